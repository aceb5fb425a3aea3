// F1 context help for the controls of the Sort Options dialog.
#ifndef LINARR_DIALOG_CONTEXTHELP_H
#define LINARR_DIALOG_CONTEXTHELP_H

#include <windows.h>

// The help file of the dialog: every WinHelp call names it alone, without a
// folder, so that the viewer looks for it as for any bare file name.
#define HELP_FILE_NAME "sort.hlp"

// The message-filter hook that Sort installed, null when installing failed.
// Set by Sort, read by FilterFunc.
extern HHOOK HookHandle;

// Opens the help topic of the control that had the focus when F1 was pressed.
// Returns TRUE when a topic was opened, FALSE after a beep for a control
// without a topic.
BOOL OnContextHelp(HWND dialog, HWND control);

#endif
