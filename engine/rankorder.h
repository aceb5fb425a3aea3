// Ranking a range of lines by their keys: the ranks the ranked range
// (rankedranges.cpp) compares its lines by, found by sorting the keys' bytes
// rather than by comparing lines.
#ifndef LINARR_ENGINE_RANKORDER_H
#define LINARR_ENGINE_RANKORDER_H

#include <stddef.h>
#include <stdint.h>

#include "../host/widths.h"
#include "linecompare.h"
#include "sortrun.h"

// Gives each of the count lines whose cached keys are `keys` (from the
// first of them on) that has what key `firstKey` (1 or 2) compares it by
// its rank among them by that key and the keys after it, in CompareLines'
// order: 1 for the least, one more for each greater line, the same for
// equal lines. The rank goes into the line's span, entry x of spans'
// columns, as (rank, rank). A line that has key 1 but lacks key 2 compares, by key 1
// alone, equal to every line of its key 1 and to the lines equal to those:
// its span is (greatest, least) of their ranks. A line without the first
// key, or equal to every line (LineEqualsEveryLine), gets no rank: (UINT32_MAX, 0). Takes
// its work from the settings' Allocate, 24 bytes a line, or without room for
// that 4 to 8 bytes a line for ranking by comparisons (rankbycomparison.h), and
// gives it back with their Release. Returns nonzero; 0 when Allocate has no
// room for either.
SortFlag RankLinesFromKey(const CachedKeys *keys, size_t count, SortCount firstKey, const RankColumns *spans,
                          const SortSettings *settings);

#endif
