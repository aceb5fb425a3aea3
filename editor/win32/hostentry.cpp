// The Windows host's entry point inside hostapi.dll.
//
// On Windows the whole stand-in host lives in hostapi.dll: the editor core
// that the extension reaches through the ordinal exports, the scenario runner
// and the Windows stand-in that watches the extension. linhost.exe only calls
// LinhostWindowsMain (ordinal 1), so that the runner and the extension share
// one editor. This entry takes the options that only the Windows host has,
// puts standard output and standard error in binary mode (transcripts end
// their lines with "\n" alone, as natively) and runs the runner's main.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

#include "win32standin.h"

// The runner's main, renamed for this build.
int LinhostRunnerMain(int argc, char **argv);

namespace {

// Takes --screenshot FILE and --real-help out of the command line and applies
// them. Returns the arguments left for the runner, or false after printing
// why the command line does not read.
bool TakeWindowsOptions(int argc, char **argv, std::vector<char *> &rest) {
  rest.push_back(argv[0]);
  for (int k = 1; k < argc; k++) {
    std::string argument = argv[k];
    if (argument == "--screenshot") {
      if (k + 1 >= argc) {
        std::fputs("linhost: --screenshot needs a file name\n", stderr);
        return false;
      }
      standin::win32::SetScreenshotPath(argv[++k]);
    } else if (argument == "--real-help") {
      standin::win32::PassHelpToViewer(true);
    } else {
      rest.push_back(argv[k]);
    }
  }
  rest.push_back(nullptr);
  return true;
}

}  // namespace

// Runs linhost with the Windows host's options: --screenshot FILE saves the
// open dialog as a PNG picture each time it waits for the user; --real-help
// passes WinHelp calls to the real help viewer as well and prints the title
// of the topic it then shows (the viewer finds the help file in the current
// folder or on PATH). Returns the runner's exit status (2 for a command line
// that does not read).
extern "C" int LinhostWindowsMain(int argc, char **argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::vector<char *> rest;
  if (!TakeWindowsOptions(argc, argv, rest)) return 2;
  return LinhostRunnerMain(static_cast<int>(rest.size()) - 1, rest.data());
}
