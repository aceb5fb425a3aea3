// The linked extension, loaded afresh: its globals back to their state at load, then its entry.
#include "linkedlibrary.h"

#include "dialog/contexthelp.h"
#include "dialog/dialogstate.h"
#include "engine/sortprogress.h"
#include "engine/sortstate.h"
#include "library/exports.h"
#include "platform/standin.h"

// Gives a test a newly loaded extension: the globals are zeroed, a module is registered, and the
// profile's entry runs last with that module's instance.
void ForgetLibraryState() {
  SortState = SortStateRecord{};
  PassCounter = 0;
  CursorRingIndex = 0;
  SortDialogHandle = 0;
  HelpOpened = FALSE;
  SampleBusy = FALSE;
  CommandRunning = FALSE;
  for (HCURSOR &cursor : BusyCursorTable) cursor = 0;
  Registration1063 = 0;
  Registration1043 = 0;
  HookHandle = nullptr;
  ModuleInstance = 0;
}

HINSTANCE LoadLinkedLibrary() {
  // Has to precede the entry, since a later reset would wipe anything the entry stores in these
  // globals.
  ForgetLibraryState();
  HINSTANCE instance = standin::RegisterStaticModule();
#if defined(LINARR_PROFILE16)
  LibMain(instance, 0, 0, const_cast<char *>(""));
#else
  DllMain(instance, DLL_PROCESS_ATTACH, nullptr);
#endif
  return instance;
}
