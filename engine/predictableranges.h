// Shortcuts of the quicksort over ranges whose outcome is known in advance.
#ifndef LINARR_ENGINE_PREDICTABLERANGES_H
#define LINARR_ENGINE_PREDICTABLERANGES_H

#include "../host/widths.h"
#include "sortrun.h"

// Finishes the quicksort's loop over entries low to high (at least three
// lines, its progress text already shown) in linear time when the range is in
// order but perhaps for its last line, in strictly decreasing order, or holds
// exactly two keys, with
// the same exchanges, progress texts and cursor steps as the partition passes
// would make. Returns nonzero when it did; 0, having changed nothing, when
// the range has neither shape or its order cannot be proved from the key
// cache (no cache, or lines whose comparisons are not transitive).
SortFlag FinishPredictableRange(SortRun *run, SortIndex low, SortIndex high, SortDepth depth);

#endif
