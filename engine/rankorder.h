// Ranking a range of lines by their keys: the ranks the ranked range
// (rankedranges.cpp) compares its lines by, found by sorting the keys' bytes
// rather than by comparing lines.
#ifndef LINARR_ENGINE_RANKORDER_H
#define LINARR_ENGINE_RANKORDER_H

#include <stddef.h>
#include <stdint.h>

#include "../host/widths.h"
#include "sortrun.h"

// Sets ranks[x], for each of the count lines from low, to the line's rank
// among them by CompareLines: 1 for the least, one more for each greater
// line, the same for equal lines; 0 for a line that compares equal to every
// line (CachedLineIsNeutral), which takes no part. Expects the run's key
// cache, and lines that are neutral or compare transitively (each has its
// key text or a number for every active key). Returns nonzero; 0 when the
// standard heap has no room for the work.
SortFlag RankLinesByKeys(const SortRun *run, SortIndex low, size_t count, uint32_t *ranks);

#endif
