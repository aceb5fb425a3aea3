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
// RankLinesFromKey (rankorder.h) gives them, the same ones, by a heapsort
// of their offsets. Takes count offsets from the settings' Allocate and
// gives them back with their Release. Returns nonzero; 0 when Allocate has
// no room for them.
SortFlag RankLinesByComparison(const CachedKeys *keys, size_t count, SortCount firstKey, RankSpan *spans,
                               size_t stride, const SortSettings *settings);

// RankLinesByComparison over the count lines from low of a run that holds
// no key cache, each comparison extracting the keys' texts as the rule's
// does (linecompare.h); the spans go into spans[0] on, one a line. Takes
// count offsets from the run's Allocate. Returns nonzero; 0 when it has no
// room for them.
SortFlag RankRunLinesByComparison(const SortRun *run, SortIndex low, size_t count, SortCount firstKey,
                                  RankSpan *spans);

#endif
