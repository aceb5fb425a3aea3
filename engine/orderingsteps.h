// The steps the quicksort is made of, shared by the quicksort itself
// (ordering.cpp), its shortcuts over ranges already in order
// (orderedranges.cpp) and its partitions over ranked ranges
// (rankedranges.cpp), so that all make exactly the same comparisons,
// exchanges, progress texts and cursor steps.
#ifndef LINARR_ENGINE_ORDERINGSTEPS_H
#define LINARR_ENGINE_ORDERINGSTEPS_H

#include "../host/widths.h"
#include "keycache.h"
#include "ordering.h"
#include "sortprogress.h"

// Returns CompareLines of entries a and b: from the key cache while it is
// held, else by extracting both keys.
static inline int OrderOfLines(SortIndex a, SortIndex b) {
  return KeyCacheHeld ? CompareCachedLines(a, b) : CompareLines(a, b);
}

// Exchanges entries i and j as SwapLines does, and the cache's slices with
// them while the cache is held.
static inline void ExchangeLines(SortIndex i, SortIndex j) {
  if (KeyCacheHeld)
    ExchangeCachedLines(i, j);
  else
    SwapLines(i, j);
}

#endif
