// Ranking a range of lines by comparing them: what the ranked range falls
// back on when the standard heap has no room for the radix sort's work
// (rankorder.cpp) or for the key cache, as it needs room for nothing but the
// lines' offsets.
#ifndef LINARR_ENGINE_RANKBYCOMPARISON_H
#define LINARR_ENGINE_RANKBYCOMPARISON_H

#include <stddef.h>

#include "../host/widths.h"
#include "linecompare.h"
#include "sortrun.h"

// Gives the count lines whose cached keys are `keys` the spans that
// RankLinesFromKey (rankorder.h) gives them, the same ones, by a merge sort
// of their offsets, or a heapsort of them without room for a second array.
// Takes one or two arrays of count offsets from the settings' Allocate and
// gives them back with their Release. Returns nonzero; 0 when Allocate has
// no room for the first.
SortFlag RankLinesByComparison(const CachedKeys *keys, size_t count, SortCount firstKey,
                               const RankColumns *spans, const SortSettings *settings);

// RankLinesByComparison over the count lines from low of a run that holds
// no key cache, each comparison extracting the keys' texts as the rule's
// does (linecompare.h); the spans go into spans from their first entry on.
// Takes its offsets from the run's Allocate. Returns nonzero; 0 when it has
// no room for them.
SortFlag RankRunLinesByComparison(const SortRun *run, SortIndex low, size_t count, SortCount firstKey,
                                  const RankColumns *spans);

#endif
