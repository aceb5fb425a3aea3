// Sort preparation: from the host's selection and the dialog's controls to a
// SortState ready to be ordered.
//
// The controls are read afresh through SortDialogHandle on every call; nothing
// of an earlier sort or sample survives.
#include "preparation.h"

#include <windows.h>

#include "../dialog/dialogstate.h"
#include "../host/hostapi.h"
#include "../host/messages.h"
#include "keys.h"
#include "sortstate.h"

// Returns the check state of a button of the open dialog.
static SortFlag ReadCheck(int id) {
  return (SortFlag)SendDlgItemMessage(SortDialogHandle, id, BM_GETCHECK, 0, 0);
}

// Returns a column field of the open dialog as an unsigned number; a field that
// holds no unsigned number in range reads as 0.
static SortCount ReadColumn(int id) { return (SortCount)GetDlgItemInt(SortDialogHandle, id, NULL, FALSE); }

// Makes the range the host's selection: the whole buffer when "Sort Entire
// Buffer" is on or nothing is selected, else the user's own selection.
static void ChooseRange(void) {
  if (ReadCheck(IDC_SORT_ENTIRE_BUFFER) || HostHasSelection() == 0) SelectWholeBuffer(SELECTION_LINES);
}

// Allocates the LineTable for the range. Returns nonzero on success; 0 after
// showing the reason. A range with more lines than LineCount can count (in
// the 16-bit profile, 65,536 or more) is refused as one too big for memory,
// before anything is read: a wrapped count would capture, and then write
// back, only part of it.
static SortFlag AllocateLineTable(void) {
  const SelectionRecord *range = &SortState.Selection;
  uint32_t lines = HostLongSpan(range->FirstLine, range->LastLine);
  SortState.LineCount = TO_SORT_COUNT(lines);
  if (SortState.LineCount == lines)
    SortState.LineTable = (const char **)HostAlloc(SortState.LineCount, sizeof(const char *));
  if (SortState.LineTable != NULL) return 1;
  SortState.LineCount = 0;
  ShowSortMessage("This feature is not yet implemented! (sort data exceeds memory)");
  return 0;
}

// Reads both keys' directions, then their begin columns, then their end
// columns, in the order the dialog is read.
static void ReadKeyColumns(void) {
  SortState.Key1.Ascending = ReadCheck(IDC_KEY1_ASCENDING);
  SortState.Key2.Ascending = ReadCheck(IDC_KEY2_ASCENDING);
  SortState.Key1.BeginColumn = ReadColumn(IDC_KEY1_BEGIN);
  SortState.Key2.BeginColumn = ReadColumn(IDC_KEY2_BEGIN);
  SortState.Key1.EndColumn = ReadColumn(IDC_KEY1_END);
  SortState.Key2.EndColumn = ReadColumn(IDC_KEY2_END);
}

// Orders a key's columns and keeps it within one column more than the range
// is wide.
static void NormaliseKey(KeySpec *key, SortCount width) {
  if (key->EndColumn < key->BeginColumn) {
    SortCount begin = key->EndColumn;
    key->EndColumn = key->BeginColumn;
    key->BeginColumn = begin;
  }
  if ((SortCount)(key->EndColumn - key->BeginColumn) > width)
    key->EndColumn = (SortCount)(key->BeginColumn + width);
}

// Reads the numeric boxes and "Expand Tabs".
static void ReadKeyKinds(void) {
  SortState.Key1.Numeric = ReadCheck(IDC_KEY1_NUMERIC);
  SortState.Key2.Numeric = ReadCheck(IDC_KEY2_NUMERIC);
  SortState.ExpandTabs = ReadCheck(IDC_EXPAND_TABS);
}

// Builds the tab and numeric tables the settings ask for. Returns nonzero on
// success; 0 after the builder's message and its own.
static SortFlag BuildKeyTables(void) {
  if (SortState.ExpandTabs && !BuildTabWidthTable()) {
    ShowSortMessage("Error occurred expanding tabs, try turning this feature off...");
    return 0;
  }
  if (SortState.Key1.Numeric) {
    SortState.NumericKeys1 = BuildNumericKeyArray(SortState.Key1.BeginColumn, SortState.Key1.EndColumn);
    if (SortState.NumericKeys1 == NULL) {
      ShowSortMessage("Out of memory creating numeric array for key 1, try turning this feature off...");
      return 0;
    }
  }
  // Key 2 gets its array even when it is switched off; the ordering then
  // never reads it.
  if (SortState.Key2.Numeric) {
    SortState.NumericKeys2 = BuildNumericKeyArray(SortState.Key2.BeginColumn, SortState.Key2.EndColumn);
    if (SortState.NumericKeys2 == NULL) {
      ShowSortMessage("Out of memory creating numeric array for key 2, try turning this feature off...");
      return 0;
    }
  }
  return 1;
}

SortFlag PrepareSort(void) {
  ChooseRange();
  HostPrepareSelection();
  HostGetSelection(&SortState.Selection, 1);
  ReleaseSortState();
  if (!AllocateLineTable()) return 0;
  CaptureLines();
  ReadKeyColumns();
  const SelectionRecord *range = &SortState.Selection;
  SortCount width = TO_SORT_COUNT(HostLongSpan(range->FirstColumn, range->LastColumn));
  NormaliseKey(&SortState.Key1, width);
  NormaliseKey(&SortState.Key2, width);
  ReadKeyKinds();
  return BuildKeyTables();
}
