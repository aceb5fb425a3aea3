// Tab expansion of key texts: the widths of the tabs of one sort, asked of
// the host once, and the expansion of a line's key columns with them.
#ifndef LINARR_ENGINE_TABEXPANSION_H
#define LINARR_ENGINE_TABEXPANSION_H

#include "../host/widths.h"
#include "sortstate.h"

// Asks the host how wide a tab is at each position of the longest captured
// line and keeps the answers in the SortState's TabWidthTable. Returns nonzero
// on success; 0 after showing its own message box.
SortFlag BuildTabWidthTable(void);

// The tab widths of one sort, as BuildTabWidthTable left them in the
// SortState, handed down to what expands a key: a sort run holds one.
struct TabWidths {
  SortFlag Expand;                  // "Expand Tabs" is on: the table below is built
  const uint8_t *Table;             // the TabWidthTable
  SortCount TableLength;            // the LongestLineLength it was built for
  const SortCount *OverflowWidths;  // the widths past its last entry
};

// Returns the tab widths of state.
TabWidths TabWidthsOf(const SortStateRecord *state);

// Expands the tabs of line into work, which holds KEY_EXPANSION_BUFFER_SIZE
// characters (sortstate.h), with the widths of tabs, a whole tab at a time, until
// the end column or the line's end: sets *start and *count to where columns
// begin to end lie in work (a count of 0 when begin is 0 or beyond the text). Returns nonzero on
// success; 0 when the expansion does not fit the work buffer (no key text).
SortFlag ExpandKeyColumns(const char *line, SortCount begin, SortCount end, const TabWidths *tabs, char *work,
                          SortCount *start, SortCount *count);

#endif
