// Linpad's entry point inside hostapi.dll: the command line, the transcript
// and the message loop.
//
//   linpad.exe [--extension PATH] [--transcript FILE] [--quiet-progress] [FILE...]
//
// The extension is linarr.dll beside linpad.exe unless --extension names
// another. --transcript writes the lines linhost prints for the same events
// (messages, message boxes, beeps, help calls, cursors, dialog ends, the
// unload event and every buffer at exit), by the same recording of the
// extension's calls, and each text the status bar takes (`status "TEXT"`);
// --quiet-progress leaves the progress texts out of it. Each FILE opens in a
// buffer of its own; the first is shown.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "linpad.h"
#include "standin.h"
#include "win32standin.h"
#include "window.h"

namespace linpad {

namespace {

// The transcript lives as long as the process, not as a window: the editor
// core and the recording write to it from no window, and it ends with every
// buffer after the windows are gone.

// The transcript file, or null when none was asked for. Opened by
// PrepareHost, closed by FinishTranscript.
std::FILE *Transcript = nullptr;
// Whether progress texts stay out of the transcript (--quiet-progress); set
// by ReadOptions.
bool QuietProgress = false;

// Returns true for the progress texts of reading, sorting and inserting, as
// the message line and as the status bar show them.
bool IsProgressLine(const std::string &line) {
  size_t quote = line.compare(0, 9, "message \"") == 0 ? 9 : line.compare(0, 8, "status \"") == 0 ? 8 : 0;
  if (quote == 0) return false;
  for (const char *prefix : {"Sorting (", "Preparing for Sort (reading line", "Inserting (line"})
    if (line.compare(quote, std::strlen(prefix), prefix) == 0) return true;
  return false;
}

// Writes one transcript line. Each is flushed, so that a test reading the
// file sees it at once, except a buffer's rows and the busy cursor's steps,
// which come by the million; the next line carries them out.
void WriteTranscript(const std::string &line) {
  if (!Transcript || (QuietProgress && IsProgressLine(line))) return;
  std::fwrite(line.data(), 1, line.size(), Transcript);
  std::fputc('\n', Transcript);
  bool bulk = (!line.empty() && line[0] == '|') || line.compare(0, 7, "cursor ") == 0;
  if (!bulk) std::fflush(Transcript);
}

// Passes an editor line on to the transcript.
void OnEditorLine(const std::string &line) { standin::Emit(line); }

// The options of the command line.
struct Options {
  std::string extension;
  std::string transcript;
  std::vector<std::string> files;
};

// The folder of linpad.exe, with its closing backslash.
std::string ProgramFolder() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string folder = path;
  return folder.substr(0, folder.find_last_of("\\/") + 1);
}

// Reads the command line; returns false after showing why it does not read.
bool ReadOptions(int argc, char **argv, Options &options) {
  options.extension = ProgramFolder() + "linarr.dll";
  for (int k = 1; k < argc; k++) {
    std::string argument = argv[k];
    if ((argument == "--extension" || argument == "--transcript") && k + 1 < argc) {
      (argument == "--extension" ? options.extension : options.transcript) = argv[++k];
    } else if (argument == "--quiet-progress") {
      QuietProgress = true;
    } else if (argument.rfind("--", 0) == 0) {
      Ask(nullptr,
          "Unknown option: " + argument +
              "\n\nusage: linpad [--extension PATH] [--transcript FILE] [--quiet-progress] [FILE...]",
          MB_OK | MB_ICONERROR);
      return false;
    } else {
      options.files.push_back(argument);
    }
  }
  return true;
}

// Puts the extension's folder first on PATH, where the help viewer looks for
// the help file the extension names without a folder.
void LetViewerFindHelp(const std::string &extension) {
  char full[MAX_PATH] = "";
  char *name = nullptr;
  if (!GetFullPathNameA(extension.c_str(), sizeof full, full, &name) || !name) return;
  std::string folder(full, static_cast<size_t>(name - full));
  const char *path = std::getenv("PATH");
  std::string value = folder + (path ? ";" + std::string(path) : "");
  SetEnvironmentVariableA("PATH", value.c_str());
  _putenv(("PATH=" + value).c_str());
}

// Sets up the editor core and the recording for a session, with the
// transcript going to its file.
void PrepareHost(const Options &options) {
  editor::Reset();
  editor::SetCallLogging(false);
  standin::SetEventSink(WriteTranscript);
  editor::SetTranscriptSink(OnEditorLine);
  // The progress texts reach the status bar through the observer; only a
  // transcript that keeps them needs them as lines.
  editor::SetQuietProgress(QuietProgress || options.transcript.empty());
  if (!options.transcript.empty()) {
    Transcript = std::fopen(options.transcript.c_str(), "wb");
    if (!Transcript) Ask(nullptr, "Cannot write the transcript " + options.transcript, MB_OK | MB_ICONERROR);
  }
  standin::win32::PassHelpToViewer(true);
  standin::win32::LeaveHelpToPerson(true);
  LetViewerFindHelp(options.extension);
}

// Runs the message loop until the frame is gone; returns the exit code.
int RunMessageLoop() {
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return static_cast<int>(message.wParam);
}

}  // namespace

int Ask(HWND owner, const std::string &text, UINT type) {
  return MessageBoxA(owner && IsWindow(owner) ? owner : nullptr, text.c_str(), "Linpad", type);
}

void ReportFault(HWND window, const char *what) {
  static bool reporting = false;  // a fault while the box is up is not reported again
  if (reporting) return;
  reporting = true;
  Ask(GetAncestor(window, GA_ROOT),
      std::string("Linpad could not finish this action: ") + what +
          "\n\nThe buffers are kept as they are; save your work.",
      MB_OK | MB_ICONERROR);
  reporting = false;
}

// Closes the transcript after writing every buffer, as linhost ends.
void FinishTranscript() {
  editor::DumpBuffers([](const std::string &line) { standin::Emit(line); });
  if (Transcript) std::fclose(Transcript);
  Transcript = nullptr;
}

}  // namespace linpad

// Runs Linpad; returns its exit code (2 for a command line that does not read).
extern "C" int LinpadWindowsMain(int argc, char **argv) {
  using namespace linpad;
  Options options;
  if (!ReadOptions(argc, argv, options)) return 2;
  PrepareHost(options);
  Frame frame;  // the windows' state, which outlives them
  if (!CreateFrame(frame)) {
    Ask(nullptr, "Linpad's window could not be made (" + standin::win32::ErrorText(GetLastError()) + ").",
        MB_OK | MB_ICONERROR);
    FinishTranscript();
    return 1;
  }
  editor::SetMessageObserver([&frame] { MessageShown(frame); });
  standin::win32::AdoptMainWindow(frame.window);
  editor::SetMainWindow(static_cast<HostWord>(reinterpret_cast<uintptr_t>(frame.window)));
  for (const std::string &file : options.files) OpenFile(frame, file);
  std::vector<int> opened = editor::Buffers();
  if (opened.empty())
    ShowBuffer(frame, editor::NewBuffer("Untitled", {}));
  else
    ShowBuffer(frame, opened.front());
  LoadExtension(frame.window, options.extension);
  Refresh(frame);
  int code = RunMessageLoop();
  // The loop ends as the frame goes; should it fail before, the windows go
  // now, as nothing may reach their state once it is gone.
  if (frame.window) DestroyWindow(frame.window);
  editor::SetMessageObserver(nullptr);
  FinishTranscript();
  return code;
}
