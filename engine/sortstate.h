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

// The size of the work buffer of a tab expansion: at most 1,023 expanded
// characters and the NUL. An expansion that reaches this many characters
// before it stops has no key text.
#define KEY_EXPANSION_BUFFER_SIZE 1024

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
  // The LongestLineLength the TabWidthTable was built for: positions below it
  // have a table entry, positions from it on take OverflowTabWidths.
  SortCount TabWidthTableLength;
  // Tab widths for the output positions the TabWidthTable does not reach.
  // Tabs expanded earlier in a line can push a later tab beyond the longest
  // raw line, past the table's last entry; such a tab takes the width the
  // host reports for its column, without the table's limit of 255.
  // BuildTabWidthTable asks for these widths too, so that expansion during
  // the comparisons makes no host call. Entry p serves output position p,
  // from TabWidthTableLength up to the last position the work buffer holds; a
  // width is kept only up to the buffer's size, as a wider tab fills the
  // buffer all the same.
  SortCount OverflowTabWidths[KEY_EXPANSION_BUFFER_SIZE];
  double *NumericKeys1;  // key 1's value per line, when key 1 is numeric
  double *NumericKeys2;  // key 2's value per line, when key 2 is numeric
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
