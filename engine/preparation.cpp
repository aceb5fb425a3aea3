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
static SortFlag AllocateLineTable(SortStateRecord *state) {
  const SelectionRecord *range = &state->Selection;
  uint32_t lines = HostLongSpan(range->FirstLine, range->LastLine);
  state->LineCount = TO_SORT_COUNT(lines);
  if (state->LineCount == lines)
    state->LineTable = (const char **)HostAlloc(state->LineCount, sizeof(const char *));
  if (state->LineTable != NULL) return 1;
  state->LineCount = 0;
  ShowSortMessage("This feature is not yet implemented! (sort data exceeds memory)");
  return 0;
}

// Takes both keys' columns and flags from the options.
static void TakeKeys(SortStateRecord *state, const SortOptions *options) {
  state->Key1 = options->Key1;
  state->Key2 = options->Key2;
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
static SortFlag BuildKeyTables(SortStateRecord *state) {
  if (state->ExpandTabs && !BuildTabWidthTable()) {
    ShowSortMessage("Error occurred expanding tabs, try turning this feature off...");
    return 0;
  }
  if (state->Key1.Numeric) {
    state->NumericKeys1 = BuildNumericKeyArray(state->Key1.BeginColumn, state->Key1.EndColumn);
    if (state->NumericKeys1 == NULL) {
      ShowSortMessage("Out of memory creating numeric array for key 1, try turning this feature off...");
      return 0;
    }
  }
  // Key 2 gets its array even when it is switched off; the ordering then
  // never reads it.
  if (state->Key2.Numeric) {
    state->NumericKeys2 = BuildNumericKeyArray(state->Key2.BeginColumn, state->Key2.EndColumn);
    if (state->NumericKeys2 == NULL) {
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
  if (!AllocateLineTable(&SortState)) return 0;
  CaptureLines();
  TakeKeys(&SortState, options);
  const SelectionRecord *range = &SortState.Selection;
  SortCount width = TO_SORT_COUNT(HostLongSpan(range->FirstColumn, range->LastColumn));
  NormaliseKey(&SortState.Key1, width);
  NormaliseKey(&SortState.Key2, width);
  SortState.ExpandTabs = options->ExpandTabs;
  return BuildKeyTables(&SortState);
}
