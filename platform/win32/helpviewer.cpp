// The real help viewer, for the host's --real-help option: WinHelp calls are
// passed on to it, with a time limit, and what it shows afterwards is read
// back from its window into the transcript.
//
// WinHelp starts the viewer (winhlp32.exe) in a process of its own and sends
// it each request with a message that does not return until the viewer has
// handled it. The viewer looks the help file up in the current folder and on
// PATH, not beside the library that asked, and a file it cannot find makes it
// wait in an error box for a user, with our WinHelp call waiting on it. So the
// file is looked up first by the viewer's rules, and a watchdog ends the
// process when a call does not return in time, instead of hanging.
//
// Once a request is handled the viewer shows its topic: the first line of the
// text in its RichEdit child is the topic's title, printed as
// `viewer "TITLE"`. After HELP_QUIT the viewer's window must go away:
// `viewer closed`.
#include <cstdlib>

#include "win32standin.h"

namespace standin::win32 {

namespace {

// The viewer's main window class.
constexpr const char *kViewerClass = "MS_WINHELP";
// The class of the child that holds the topic's text.
constexpr const char *kViewerTextClass = "RichEdit20A";
// Longest wait for one WinHelp call to return. The first call starts the
// viewer, which takes about a second in a fresh Wine prefix; the limit stays
// under the runner's own time limit for an action (10 s unless changed), so
// that a viewer that does not answer is named as the reason.
constexpr DWORD kCallLimitMilliseconds = 8000;
// Longest wait for the viewer's window to go after HELP_QUIT.
constexpr DWORD kQuitLimitMilliseconds = 5000;
constexpr DWORD kPollMilliseconds = 50;

// True when a person answers the viewer (LeaveHelpToPerson): no time limit,
// no looking for the file first.
bool PersonAnswers = false;

// What the watchdog thread reports when the call it guards overruns.
struct Watch {
  HANDLE done;       // set by the caller once the call has returned
  UINT command;      // the guarded WinHelp command
  const char *file;  // the help file it names
};

// The watchdog: waits for the guarded call to return; ends the process,
// saying why, when it does not return in time. Returns 0.
DWORD WINAPI WatchHelpCall(LPVOID parameter) {
  const Watch *watch = static_cast<const Watch *>(parameter);
  if (WaitForSingleObject(watch->done, kCallLimitMilliseconds) == WAIT_OBJECT_0) return 0;
  Fail(
      "WinHelp(%s, command 0x%X) did not return within %lu s: the help viewer is not answering "
      "(it may be showing an error box)",
      watch->file, watch->command, static_cast<unsigned long>(kCallLimitMilliseconds / 1000));
}

// Whether the viewer will find the help file: in the current folder, or in
// a folder on PATH (the viewer's own folder and the system folders are not
// where a help file is put).
bool ViewerFindsFile(const char *file) {
  if (GetFileAttributesA(file) != INVALID_FILE_ATTRIBUTES) return true;
  const char *path = std::getenv("PATH");
  char found[MAX_PATH];
  return path && SearchPathA(path, file, nullptr, MAX_PATH, found, nullptr) != 0;
}

// The first child of `window`, at any depth, of the viewer's text class.
HWND FindTextChild(HWND window) {
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[64] = "";
    GetClassNameA(child, name, sizeof name);
    if (lstrcmpiA(name, kViewerTextClass) == 0) return child;
    if (HWND inner = FindTextChild(child)) return inner;
  }
  return nullptr;
}

// The first line of the text the viewer shows, or "" when no viewer window
// or no text is there.
std::string ShownTitle() {
  HWND viewer = FindWindowA(kViewerClass, nullptr);
  HWND text = viewer ? FindTextChild(viewer) : nullptr;
  if (!text) return "";
  char buffer[1024] = "";
  SendMessageA(text, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
  std::string all = buffer;
  return all.substr(0, all.find_first_of("\r\n"));
}

// Waits for the viewer's window to go; returns whether it went in time.
bool ViewerCloses() {
  for (DWORD waited = 0; waited < kQuitLimitMilliseconds; waited += kPollMilliseconds) {
    if (!FindWindowA(kViewerClass, nullptr)) return true;
    Sleep(kPollMilliseconds);
  }
  return false;
}

// Calls the real WinHelp under the watchdog. Returns what it returned.
BOOL CallWithTimeLimit(HWND window, LPCSTR file, UINT command, ULONG_PTR data) {
  Watch watch{CreateEventA(nullptr, TRUE, FALSE, nullptr), command, file};
  if (!watch.done) Fail("WinHelp: no event for the watchdog (error %lu)", GetLastError());
  HANDLE watchdog = CreateThread(nullptr, 0, WatchHelpCall, &watch, 0, nullptr);
  if (!watchdog) Fail("WinHelp: the watchdog thread could not start (error %lu)", GetLastError());
  BOOL result = WinHelpA(window, file, command, data);
  SetEvent(watch.done);
  WaitForSingleObject(watchdog, INFINITE);
  CloseHandle(watchdog);
  CloseHandle(watch.done);
  return result;
}

// Writes what the viewer shows after a call: `viewer "TITLE"`, or after
// HELP_QUIT whether its window went.
void EmitShown(UINT command) {
  if (command == HELP_QUIT)
    Emit(ViewerCloses() ? "viewer closed" : "viewer still open");
  else
    Emit("viewer " + Quote(ShownTitle()));
}

}  // namespace

void LeaveHelpToPerson(bool on) { PersonAnswers = on; }

BOOL ShowInViewer(HWND window, LPCSTR file, UINT command, ULONG_PTR data) {
  if (PersonAnswers) {
    BOOL result = WinHelpA(window, file, command, data);
    EmitShown(command);
    return result;
  }
  if (command != HELP_QUIT && !ViewerFindsFile(file))
    Fail(
        "WinHelp: the help viewer looks for %s in the current folder and on PATH, and it is in neither; "
        "run from the folder that holds it, or put that folder on PATH",
        file);
  BOOL result = CallWithTimeLimit(window, file, command, data);
  EmitShown(command);
  return result;
}

}  // namespace standin::win32
