// The line ordering exactly as first written, word for word, kept as the
// reference that the product's faster ordering is checked against.
//
// It runs against the same SortState and NumericKeyArrays as the product,
// expands tabs by the rule in its own words, asking the host for each tab's
// width rather than reading the product's TabWidthTable, shows the same
// progress texts through the host and steps the same BusyCursorTable; only
// its pass counter and ring index are its own, so that a test can start both
// orderings from the same counters.
#ifndef LINARR_TESTS_ORDERING_REFERENCE_H
#define LINARR_TESTS_ORDERING_REFERENCE_H

#include "host/widths.h"

namespace reference {

// Compares LineTable entries a and b by key 1, then key 2: -1, 0 or +1.
int CompareLines(SortIndex a, SortIndex b);

// Exchanges LineTable entries i and j and those of each present
// NumericKeyArray.
void SwapLines(SortIndex i, SortIndex j);

// Sorts LineTable entries low to high with the last line as pivot, showing
// one progress text per call and stepping the cursor every 50 passes.
void QuickSortLines(SortIndex low, SortIndex high, SortDepth depth);

// Sorts the whole LineTable.
void SortAllLines();

// The reference's own pass counter and ring index, as the product keeps
// PassCounter and CursorRingIndex.
extern SortCount PassCounter;
extern SortCount CursorRingIndex;

}  // namespace reference

#endif
