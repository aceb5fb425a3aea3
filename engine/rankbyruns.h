// Ranking a range of lines that is nearly in order already: the lines that
// keep their order are taken as they stand, the few that break it are
// sorted apart, and the two are merged, in comparisons of the order of the
// range's length rather than the radix sort's passes over every chunk of
// every key (rankorder.cpp).
#ifndef LINARR_ENGINE_RANKBYRUNS_H
#define LINARR_ENGINE_RANKBYRUNS_H

#include <stddef.h>

#include "../host/widths.h"
#include "linecompare.h"
#include "sortrun.h"

// Gives the count lines whose cached keys are `keys` the spans that
// RankLinesFromKey (rankorder.h) gives them from key 1 on, when every line
// has every key and at most one line in RUNS_MOST_SET_APART breaks the
// order of the lines kept before it. Takes count offsets from the
// settings' Allocate and gives them back with their Release. Returns
// nonzero when it ranked the lines; 0, with no span written, when some line
// lacks a key, too many break the order, or Allocate has no room.
SortFlag RankNearlyOrderedLines(const CachedKeys *keys, size_t count, const RankColumns *spans,
                                const SortSettings *settings);

#endif
