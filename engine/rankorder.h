// Ranking a range of lines by their keys: the ranks the ranked range
// (rankedranges.cpp) compares its lines by, found by sorting the keys' bytes
// rather than by comparing lines.
#ifndef LINARR_ENGINE_RANKORDER_H
#define LINARR_ENGINE_RANKORDER_H

#include <stddef.h>
#include <stdint.h>

#include "../host/widths.h"
#include "linecompare.h"

// Sets ranks[x], for each of the count lines whose cached keys are `keys`
// (from the first of them on), to the line's rank among them by
// CompareLines: 1 for the least, one more for each greater line, the same
// for equal lines; 0 for a line that compares equal to every line
// (KeysAreNeutral), which takes no part. Takes its work from allocate.
// Returns nonzero; 0 when some line compares with others intransitively (it
// lacks its key text or number for one active key but not for every one),
// or allocate has no room for the work.
SortFlag RankLinesByKeys(const CachedKeys *keys, size_t count, uint32_t *ranks,
                         void *(*allocate)(size_t size));

#endif
