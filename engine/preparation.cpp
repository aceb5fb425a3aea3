// Sort preparation: from the host's selection and the dialog's settings to a
// SortState ready to be ordered.
//
// The dialog hands its settings over in a SortOptions record, read from its
// controls for this preparation; nothing of an earlier sort or sample
// survives.
#include "preparation.h"

#include "../host/hostapi.h"
#include "hoststeps.h"
#include "numerickeys.h"
#include "tabexpansion.h"
#include "sortmessage.h"

// Makes the range the host's selection: the whole buffer when "Sort Entire
// Buffer" is on or nothing is selected, else the user's own selection.
static void ChooseRange(const SortOptions *options) {
  if (options->EntireBuffer || HostHasSelection() == 0) SelectWholeBuffer(SELECTION_LINES);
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

// Takes both keys' columns and flags from the options.
static void TakeKeys(const SortOptions *options) {
  SortState.Key1 = options->Key1;
  SortState.Key2 = options->Key2;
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

SortFlag PrepareSort(const SortOptions *options) {
  ChooseRange(options);
  HostPrepareSelection();
  HostGetSelection(&SortState.Selection, 1);
  ReleaseSortState();
  if (!AllocateLineTable()) return 0;
  CaptureLines();
  TakeKeys(options);
  const SelectionRecord *range = &SortState.Selection;
  SortCount width = TO_SORT_COUNT(HostLongSpan(range->FirstColumn, range->LastColumn));
  NormaliseKey(&SortState.Key1, width);
  NormaliseKey(&SortState.Key2, width);
  SortState.ExpandTabs = options->ExpandTabs;
  return BuildKeyTables();
}
