// The library entry and the library globals.
//
// The system calls the entry when it loads the library; it stores the
// library's own instance, which the dialog template, the hook and the card
// cursors come from. On Windows the C run time's start-up wraps the entry: it
// initialises the run time first and refuses the load when that fails. The
// 16-bit profile has a start-up routine and an exit procedure instead.
#include "../dialog/contexthelp.h"
#include "../dialog/dialogstate.h"
#include "exports.h"

HostHandle Registration1063;
HostHandle Registration1043;

#if defined(LINARR_PROFILE16)

// Stores the instance handle once the run time's library start-up has set up
// the local heap and the run time. Returns 1, success.
int LibMain(HINSTANCE instance, WORD dataSegment, WORD heapSize, LPSTR commandLine) {
  (void)dataSegment;
  (void)heapSize;
  (void)commandLine;
  ModuleInstance = instance;
  return 1;
}

// The library's own exit routine: nothing to undo. Returns 1.
static int RunLibraryExit(int exitType) {
  (void)exitType;
  return 1;
}

// Exit procedure: runs the library's exit routine; the run time's own
// termination follows it. Returns 1 in every case.
int WEP(int exitType) {
  RunLibraryExit(exitType);
  return 1;
}

#else

// Stores the instance on process attach. Returns TRUE: by the time the entry
// runs, the run time's own start-up has succeeded.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) ModuleInstance = instance;
  return TRUE;
}

#endif
