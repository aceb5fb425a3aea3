// The Sort Options dialog: its defaults, its four commands and the card
// cursors.
//
// The dialog keeps no option of its own: it reads its controls into a
// SortOptions record each time a sort is prepared and hands that to
// PrepareSort. Every command runs to
// its end before the next message is handled, except under the message boxes
// a command shows: those have no owner, so the dialog stays usable under them,
// and a Sort, Cancel or Prepare Sample that arrives then is ignored
// (CommandRunning) rather than run inside the command that showed the box.
#include <windows.h>

#include "../engine/insertion.h"
#include "../engine/ordering.h"
#include "../engine/preparation.h"
#include "../engine/sortprogress.h"
#include "../engine/sortstate.h"
#include "../host/hostapi.h"
#include "contexthelp.h"
#include "dialogexports.h"
#include "dialogstate.h"

// How many sorted lines Prepare Sample lists at most.
#define SAMPLE_LINE_LIMIT 30
// The number of distinct card cursors; entries 5 to 7 of the ring repeat 3 to 1.
#define CARD_CURSOR_COUNT 5

// The card cursors in ring order of their first loads: fanned out, then the
// cards rising one after another.
static const int CardCursorIds[CARD_CURSOR_COUNT] = {IDC_CARDS_FANNED, IDC_CARDS_TWO_UP, IDC_CARDS_THREE_UP,
                                                     IDC_CARDS_FOUR_UP, IDC_CARDS_ALL_UP};

// Checks a button of the dialog.
static void CheckButton(HWND dialog, int id) { SendDlgItemMessage(dialog, id, BM_SETCHECK, BST_CHECKED, 0); }

// Loads the card cursors into the BusyCursorTable; the way back down the ring
// reuses the handles of the way up.
static void LoadCardCursors(void) {
  for (int i = 0; i < CARD_CURSOR_COUNT; i++)
    BusyCursorTable[i] = LoadCursor(ModuleInstance, MAKEINTRESOURCE(CardCursorIds[i]));
  BusyCursorTable[5] = BusyCursorTable[3];
  BusyCursorTable[6] = BusyCursorTable[2];
  BusyCursorTable[7] = BusyCursorTable[1];
}

// Releases the five loaded card cursors; the copies in entries 5 to 7 are the
// same handles and are not released twice.
static void ReleaseCardCursors(void) {
  for (int i = 0; i < CARD_CURSOR_COUNT; i++)
    if (BusyCursorTable[i] != 0) DestroyCursor(BusyCursorTable[i]);
}

// Sets the starting state of every opening. Returns TRUE, so the dialog
// manager gives the focus to the first tab stop.
static BOOL OnInitDialog(HWND dialog) {
  if (HostHasSelection()) EnableWindow(GetDlgItem(dialog, IDC_SORT_SELECTION), TRUE);
  CheckButton(dialog, HostHasSelection() ? IDC_SORT_SELECTION : IDC_SORT_ENTIRE_BUFFER);
  CheckButton(dialog, IDC_KEY1_ASCENDING);
  CheckButton(dialog, IDC_KEY2_ASCENDING);
  SetDlgItemInt(dialog, IDC_KEY1_BEGIN, 1, TRUE);
  SetDlgItemInt(dialog, IDC_KEY2_BEGIN, 0, TRUE);
  SetDlgItemInt(dialog, IDC_KEY1_END, 255, TRUE);
  SetDlgItemInt(dialog, IDC_KEY2_END, 0, TRUE);
  SendDlgItemMessage(dialog, IDC_SAMPLE_LIST, CB_SETEXTENDEDUI, TRUE, 0);
  CheckButton(dialog, IDC_EXPAND_TABS);
  SortState.LineCount = 0;
  HelpOpened = FALSE;
  LoadCardCursors();
  return TRUE;
}

void ShowSortError(const char *text) { MessageBox(0, text, "Vesk Sort Error!", MB_OK | MB_ICONERROR); }

// Returns the check state of a button of the dialog.
static SortFlag ReadCheck(HWND dialog, int id) {
  return (SortFlag)SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0);
}

// Returns a column field of the dialog as an unsigned number; a field that
// holds no unsigned number in range reads as 0.
static SortCount ReadColumn(HWND dialog, int id) { return (SortCount)GetDlgItemInt(dialog, id, NULL, FALSE); }

// Reads the settings a sort is prepared from out of the dialog's controls.
// "Descending" is never read: a key descends when "Ascending" is unchecked.
static void ReadSortOptions(HWND dialog, SortOptions *options) {
  options->EntireBuffer = ReadCheck(dialog, IDC_SORT_ENTIRE_BUFFER);
  options->Key1.Ascending = ReadCheck(dialog, IDC_KEY1_ASCENDING);
  options->Key2.Ascending = ReadCheck(dialog, IDC_KEY2_ASCENDING);
  options->Key1.BeginColumn = ReadColumn(dialog, IDC_KEY1_BEGIN);
  options->Key2.BeginColumn = ReadColumn(dialog, IDC_KEY2_BEGIN);
  options->Key1.EndColumn = ReadColumn(dialog, IDC_KEY1_END);
  options->Key2.EndColumn = ReadColumn(dialog, IDC_KEY2_END);
  options->Key1.Numeric = ReadCheck(dialog, IDC_KEY1_NUMERIC);
  options->Key2.Numeric = ReadCheck(dialog, IDC_KEY2_NUMERIC);
  options->ExpandTabs = ReadCheck(dialog, IDC_EXPAND_TABS);
}

// Prepares a sort from the dialog's present settings. Returns PrepareSort's
// result: nonzero when the state is ready, 0 after its message box.
static SortFlag PrepareSortFromDialog(HWND dialog) {
  SortOptions options;
  ReadSortOptions(dialog, &options);
  return PrepareSort(&options);
}

// Shows the wait cursor. Returns the cursor it replaced.
static HCURSOR ShowWaitCursor(void) { return SetCursor(LoadCursor(0, IDC_WAIT)); }

// After a failed preparation: releases the state, shows the failure box and
// restores the kept cursor. The dialog stays open as it was.
static void ReportFailedSort(HCURSOR keptCursor) {
  ReleaseSortState();
  ShowSortError("Sort Failed!  Cancel, or try different settings.");
  SetCursor(keptCursor);
}

// Closes the help viewer if this opening of the dialog started it.
static void CloseHelpIfOpened(HWND dialog) {
  if (HelpOpened) WinHelp(dialog, HELP_FILE_NAME, HELP_QUIT, 0);
}

// Writes the sorted lines back in place or into a new buffer, as "Create New
// Buffer" says.
static void WriteSortResult(void) {
  if (SendDlgItemMessage(SortDialogHandle, IDC_CREATE_NEW_BUFFER, BM_GETCHECK, 0, 0))
    WriteSortedLinesToNewBuffer();
  else
    ReplaceRangeWithSortedLines();
}

// Sort: prepares, orders and writes the range, then ends the dialog with
// IDOK; after a failed preparation the dialog stays open. Ignored while
// another command runs. Returns TRUE.
static BOOL OnSortCommand(HWND dialog) {
  if (CommandRunning) return TRUE;
  CommandRunning = TRUE;
  HCURSOR keptCursor = ShowWaitCursor();
  if (!PrepareSortFromDialog(dialog)) {
    ReportFailedSort(keptCursor);
    CommandRunning = FALSE;
    return TRUE;
  }
  SortAllLines();
  WriteSortResult();
  ReleaseSortState();
  CloseHelpIfOpened(dialog);
  // The kept cursor goes back first, so the cursor on screen is never one
  // that is being released.
  SetCursor(keptCursor);
  ReleaseCardCursors();
  CommandRunning = FALSE;
  EndDialog(dialog, IDOK);
  return TRUE;
}

// Cancel (also Esc and the close box): ends the dialog with IDCANCEL.
// Ignored while a command runs. Returns TRUE.
static BOOL OnCancelCommand(HWND dialog) {
  if (CommandRunning) return TRUE;
  ReleaseSortState();
  CloseHelpIfOpened(dialog);
  EndDialog(dialog, IDCANCEL);
  return TRUE;
}

// Help: opens the help contents; the dialog stays open. Returns TRUE.
static BOOL OnHelpCommand(HWND dialog) {
  HelpOpened = TRUE;
  WinHelp(dialog, HELP_FILE_NAME, HELP_CONTENTS, 0);
  return TRUE;
}

// Lists the first sorted lines in the sample list, stopping at the first line
// the list refuses.
static void FillSampleList(HWND dialog) {
  SortCount count = SortState.LineCount >= SAMPLE_LINE_LIMIT ? SAMPLE_LINE_LIMIT : SortState.LineCount;
  for (SortCount i = 0; i < count; i++) {
    LRESULT added =
        SendDlgItemMessage(dialog, IDC_SAMPLE_LIST, CB_ADDSTRING, 0, (LPARAM)SortState.LineTable[i]);
    if (added == CB_ERR) break;
  }
}

// Prepare Sample: sorts without writing and lists the first sorted lines; a
// click while a sample is being prepared, or while a Sort runs, is ignored.
// Returns TRUE.
static BOOL OnPrepareSample(HWND dialog) {
  if (SampleBusy || CommandRunning) return TRUE;
  SampleBusy = TRUE;
  CommandRunning = TRUE;
  HCURSOR keptCursor = ShowWaitCursor();
  SendDlgItemMessage(dialog, IDC_SAMPLE_LIST, CB_SHOWDROPDOWN, FALSE, 0);
  SendDlgItemMessage(dialog, IDC_SAMPLE_LIST, CB_RESETCONTENT, 0, 0);
  if (!PrepareSortFromDialog(dialog)) {
    ReportFailedSort(keptCursor);
    SampleBusy = FALSE;
    CommandRunning = FALSE;
    return TRUE;
  }
  SortAllLines();
  FillSampleList(dialog);
  ReleaseSortState();
  SendDlgItemMessage(dialog, IDC_SAMPLE_LIST, CB_SHOWDROPDOWN, TRUE, 0);
  SetCursor(keptCursor);
  SampleBusy = FALSE;
  CommandRunning = FALSE;
  return TRUE;
}

// Dispatches the four commands. The whole wParam is compared, so in the 32-bit
// profile only a click (notification code 0) selects a command. Returns TRUE
// for a command, FALSE for everything the dialog manager handles.
static BOOL OnCommand(HWND dialog, WPARAM wParam) {
  switch (wParam) {
    case IDOK:
      return OnSortCommand(dialog);
    case IDCANCEL:
      return OnCancelCommand(dialog);
    case IDC_HELP_BUTTON:
      return OnHelpCommand(dialog);
    case IDC_PREPARE_SAMPLE:
      return OnPrepareSample(dialog);
  }
  return FALSE;
}

BOOL CALLBACK SortDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  SortDialogHandle = dialog;
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog(dialog);
    case WM_COMMAND:
      return OnCommand(dialog, wParam);
    case WM_CONTEXT_HELP:
      return OnContextHelp(dialog, (HWND)wParam);
  }
  return FALSE;
}
