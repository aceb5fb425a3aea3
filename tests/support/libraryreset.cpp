// Returning the linked extension's globals to their state at load.
#include "libraryreset.h"

#include "dialog/contexthelp.h"
#include "dialog/dialogstate.h"
#include "engine/sortprogress.h"
#include "engine/sortstate.h"
#include "library/exports.h"

// Overwrites each global in place and frees nothing, so blocks that SortState points to must be
// released before the call, or their pointers are lost.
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
