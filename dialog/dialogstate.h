// State of the Sort Options dialog that lives as long as the library.
#ifndef LINARR_DIALOG_DIALOGSTATE_H
#define LINARR_DIALOG_DIALOGSTATE_H

#include <windows.h>

// The ids of the dialog templates, their controls and the card cursors, as
// the resource script names them.
#include "../resources/resourceids.h"

// The private message that FilterFunc posts for an F1 key press.
#define WM_CONTEXT_HELP (WM_USER + 10)

// Shows text in an ownerless "Vesk Sort Error!" box with the stop icon: the
// dialog's "Sort Failed!" after a failed preparation.
void ShowSortError(const char *text);

// The library's own instance, stored at load; the dialog template, the hook
// and the card cursors come from it. Set by the library entry, read by Sort
// and the dialog.
extern HINSTANCE ModuleInstance;
// The open Sort Options dialog, null when none is open. Set by SortDlgProc on
// every message, cleared by Sort.
extern HWND SortDialogHandle;
// Nonzero once the open dialog has called WinHelp; decides HELP_QUIT at the end.
extern BOOL HelpOpened;
// Nonzero while a Prepare Sample command is being handled.
extern BOOL SampleBusy;
// Nonzero while a Sort or Prepare Sample command is being handled, the
// message boxes it shows included. The boxes have no owner, so the dialog
// stays usable under them; Sort, Cancel and Prepare Sample that arrive then
// are ignored, so that one command never runs inside another.
extern BOOL CommandRunning;

#endif
