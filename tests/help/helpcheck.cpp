// helpcheck.exe: opens a help file in the real WinHelp viewer the way the
// Sort Options dialog does, and reads back what the viewer shows.
//
//   helpcheck HELPFILE HOLDFILE RELEASEFILE KEY=TITLE...
//
// KEY is "contents" (WinHelp with HELP_CONTENTS) or a context number
// (HELP_CONTEXT). For each pair it calls WinHelp and waits until the first
// line of the viewer's text is TITLE, printing what it saw. Then it opens the
// first pair's topic again, prints where the viewer's window is, creates
// HOLDFILE and waits for RELEASEFILE (so that a picture of the window can be
// taken), sends HELP_QUIT and checks that the viewer has closed. Exits 0 when every check held, 1 otherwise.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr DWORD kWaitMs = 15000;  // longest wait for the viewer to show a topic or to close
constexpr DWORD kPollMs = 100;

// One topic to open and the title it must show.
struct Expectation {
  std::string key;
  std::string title;
};

HWND viewerText;  // set by FindTextWindow

BOOL CALLBACK FindTextWindow(HWND window, LPARAM) {
  char className[64];
  GetClassNameA(window, className, sizeof className);
  if (std::string(className).find("RichEdit") == 0) {
    viewerText = window;
    return FALSE;
  }
  return TRUE;
}

// Returns the first line of the viewer's text, or "" while there is none.
std::string ViewerFirstLine() {
  HWND viewer = FindWindowA("MS_WINHELP", nullptr);
  if (!viewer) return "";
  viewerText = nullptr;
  EnumChildWindows(viewer, FindTextWindow, 0);
  if (!viewerText) return "";
  char text[4096] = "";
  SendMessageA(viewerText, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  std::string all(text);
  return all.substr(0, all.find_first_of("\r\n"));
}

// Opens one topic and waits for its title; returns whether it came.
bool ShowTopic(HWND owner, const char *helpFile, const Expectation &expect) {
  bool contents = expect.key == "contents";
  UINT command = contents ? HELP_CONTENTS : HELP_CONTEXT;
  ULONG_PTR data = contents ? 0 : std::stoul(expect.key);
  WinHelpA(owner, helpFile, command, data);
  std::string seen;
  for (DWORD waited = 0; waited < kWaitMs; waited += kPollMs) {
    seen = ViewerFirstLine();
    if (seen == expect.title) break;
    Sleep(kPollMs);
  }
  bool ok = seen == expect.title;
  std::printf("%s %s: \"%s\"%s\n", ok ? "ok" : "WRONG", expect.key.c_str(), seen.c_str(),
              ok ? "" : (" expected \"" + expect.title + "\"").c_str());
  std::fflush(stdout);
  return ok;
}

// Prints where the viewer's window is ("window X Y WIDTH HEIGHT"), creates
// holdFile, then waits for releaseFile; returns whether it came.
bool HoldForPicture(const char *holdFile, const char *releaseFile) {
  RECT frame{};
  HWND viewer = FindWindowA("MS_WINHELP", nullptr);
  if (!viewer || !GetWindowRect(viewer, &frame)) return false;
  std::printf("window %ld %ld %ld %ld\n", frame.left, frame.top, frame.right - frame.left,
              frame.bottom - frame.top);
  std::fflush(stdout);
  HANDLE hold =
      CreateFileA(holdFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hold == INVALID_HANDLE_VALUE) return false;
  CloseHandle(hold);
  for (DWORD waited = 0; waited < kWaitMs; waited += kPollMs) {
    if (GetFileAttributesA(releaseFile) != INVALID_FILE_ATTRIBUTES) return true;
    Sleep(kPollMs);
  }
  return false;
}

// Sends HELP_QUIT and waits for the viewer to go; returns whether it went.
bool QuitViewer(HWND owner, const char *helpFile) {
  WinHelpA(owner, helpFile, HELP_QUIT, 0);
  for (DWORD waited = 0; waited < kWaitMs; waited += kPollMs) {
    if (!FindWindowA("MS_WINHELP", nullptr)) return true;
    Sleep(kPollMs);
  }
  return false;
}

// Reads the KEY=TITLE arguments; returns false on a malformed one.
bool ReadExpectations(int argc, char **argv, std::vector<Expectation> &expectations) {
  for (int i = 4; i < argc; ++i) {
    std::string argument = argv[i];
    std::size_t equals = argument.find('=');
    if (equals == std::string::npos || equals == 0) return false;
    std::string key = argument.substr(0, equals);
    if (key != "contents" && key.find_first_not_of("0123456789") != std::string::npos) return false;
    expectations.push_back({key, argument.substr(equals + 1)});
  }
  return !expectations.empty();
}

}  // namespace

int main(int argc, char **argv) {
  std::vector<Expectation> expectations;
  if (argc < 5 || !ReadExpectations(argc, argv, expectations)) {
    std::fprintf(stderr, "usage: helpcheck HELPFILE HOLDFILE RELEASEFILE KEY=TITLE...\n");
    return 1;
  }
  const char *helpFile = argv[1];
  HWND owner = CreateWindowA("STATIC", "helpcheck", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  bool ok = owner != nullptr;
  for (const Expectation &expect : expectations) ok = ShowTopic(owner, helpFile, expect) && ok;
  ok = ShowTopic(owner, helpFile, expectations.front()) && ok;
  if (!HoldForPicture(argv[2], argv[3])) {
    std::printf("WRONG: no release after the picture\n");
    ok = false;
  }
  bool closed = QuitViewer(owner, helpFile);
  std::printf("%s quit: the viewer %s\n", closed ? "ok" : "WRONG", closed ? "closed" : "is still open");
  return ok && closed ? 0 : 1;
}
