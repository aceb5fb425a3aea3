// The steps the quicksort is made of, shared by the quicksort itself
// (ordering.cpp), its shortcuts over ranges already in order
// (orderedranges.cpp) and its partitions over ranked ranges
// (rankedranges.cpp), so that all make exactly the same comparisons,
// exchanges, progress texts and cursor steps.
//
// Comparing and exchanging two lines each have one name per layer:
// CompareLines and SwapLines are the rule itself (linecompare.h),
// CompareCachedLines and SwapCachedLines its cached form (keycache.h),
// CompareLinesForSort and SwapLinesForSort the step the quicksort takes
// (below), and CompareRankedLines and SwapRankedLines the same inside a
// ranked range (rankedranges.h).
#ifndef LINARR_ENGINE_ORDERINGSTEPS_H
#define LINARR_ENGINE_ORDERINGSTEPS_H

#include "../host/widths.h"
#include "keycache.h"
#include "linecompare.h"
#include "sortprogress.h"

// Returns CompareLines of entries a and b: from the key cache while it is
// held, else by extracting both keys.
static inline int CompareLinesForSort(SortIndex a, SortIndex b) {
  return KeyCacheHeld ? CompareCachedLines(a, b) : CompareLines(a, b);
}

// Exchanges entries i and j as SwapLines does, and the cache's slices with
// them while the cache is held.
static inline void SwapLinesForSort(SortIndex i, SortIndex j) {
  if (KeyCacheHeld)
    SwapCachedLines(i, j);
  else
    SwapLines(i, j);
}

#endif
