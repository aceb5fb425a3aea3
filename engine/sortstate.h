// The sort state: the range being sorted, its captured lines, the two keys and
// the tables built for them.
//
// There is one SortState, a set of globals that lives as long as the library.
// PrepareSort fills it, the ordering reorders its LineTable, the write-back or
// the sample list reads it, and ReleaseSortState empties it again.
#ifndef LINARR_ENGINE_SORTSTATE_H
#define LINARR_ENGINE_SORTSTATE_H

#include <stddef.h>
#include <stdint.h>

#include "../host/hostapi.h"
#include "../host/widths.h"

// One sort key, as the dialog's controls set it.
struct KeySpec {
  SortCount BeginColumn;  // first column, 1-based; 0 when the field is 0, empty or not a number
  SortCount EndColumn;    // last column, inclusive
  SortFlag Ascending;     // nonzero sorts ascending, 0 descending
  SortFlag Numeric;       // nonzero compares the key as a number
};

// The one sort state of the extension.
struct SortStateRecord {
  SelectionRecord Selection;    // the range being sorted, as the host last reported it
  SortCount LineCount;          // lines in the range; 0 when no LineTable is held
  const char **LineTable;       // LineCount pointers to the host's texts, or null
  SortCount LongestLineLength;  // longest text captured since load; only ever raised
  KeySpec Key1;
  KeySpec Key2;
  SortFlag ExpandTabs;     // check state of "Expand Tabs"
  uint8_t *TabWidthTable;  // tab widths by position, when ExpandTabs is set
  double *NumericKeys1;    // key 1's value per line, when key 1 is numeric
  double *NumericKeys2;    // key 2's value per line, when key 2 is numeric
};

static_assert(sizeof(const char *) == 4, "LineTable entries are 4 bytes in both profiles");

// The sort state. Filled by PrepareSort and CaptureLines, reordered by the
// ordering, read by the write-back and the sample list, emptied by
// ReleaseSortState.
extern SortStateRecord SortState;

// Reads every line of the range through the host into the LineTable and
// raises LongestLineLength. Expects Selection, LineCount and the LineTable.
void CaptureLines(void);

// Frees the LineTable, the TabWidthTable and both NumericKeyArrays and leaves
// the state empty. Safe on an empty state.
void ReleaseSortState(void);

#endif
