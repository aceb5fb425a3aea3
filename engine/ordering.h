// Line ordering: the quicksort over the LineTable (the comparison and the
// exchange of two lines are in linecompare.h).
#ifndef LINARR_ENGINE_ORDERING_H
#define LINARR_ENGINE_ORDERING_H

#include "../host/widths.h"
#include "sortrun.h"
#include "sortstate.h"

// Returns the settings of tuning.h with the standard heap.
SortSettings DefaultSortSettings(void);

// Returns a run with the given settings over the lines and keys of state
// (the entry points hand it the SortState), that holds nothing yet: its
// steps extract the keys at every comparison.
SortRun StartSortRun(const SortSettings *settings, SortStateRecord *state);

// Sorts LineTable entries low to high, both included; depth feeds the progress
// text only.
void QuickSortLines(SortIndex low, SortIndex high, SortDepth depth);

// Sorts the whole LineTable.
void SortAllLines(void);

// SortAllLines with other settings than DefaultSortSettings() (sortrun.h), for
// the tests.
void SortAllLinesWith(const SortSettings *settings);

#endif
