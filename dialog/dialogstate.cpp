// The Sort Options dialog's library-lifetime state.
#include "dialogstate.h"

HINSTANCE ModuleInstance;
HWND SortDialogHandle;
BOOL HelpOpened;
BOOL SampleBusy;
BOOL CommandRunning;
