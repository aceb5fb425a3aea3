// State of the Sort Options dialog that lives as long as the library.
#ifndef LINARR_DIALOG_DIALOGSTATE_H
#define LINARR_DIALOG_DIALOGSTATE_H

#include <windows.h>

// Control ids of dialog template 101.
#define IDC_KEY2_BEGIN 1005
#define IDC_KEY2_END 1006
#define IDC_KEY2_ASCENDING 1007
#define IDC_KEY2_DESCENDING 1008
#define IDC_KEY2_NUMERIC 1009
#define IDC_KEY1_BEGIN 1010
#define IDC_SORT_SELECTION 1011
#define IDC_SORT_ENTIRE_BUFFER 1012
#define IDC_KEY1_END 1014
#define IDC_SAMPLE_LIST 1015
#define IDC_CREATE_NEW_BUFFER 1016
#define IDC_KEY1_ASCENDING 1017
#define IDC_KEY1_DESCENDING 1018
#define IDC_KEY1_NUMERIC 1019
#define IDC_HELP_BUTTON 1020
#define IDC_PREPARE_SAMPLE 1021
#define IDC_EXPAND_TABS 1023

// Resource ids.
#define IDD_SORT_OPTIONS 101
#define IDD_SORT_OPTIONS_DESCRIBED 102
#define IDB_CARD_TRAY 102
#define IDC_CARDS_FANNED 103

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
