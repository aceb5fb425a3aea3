// The ranked range: the quicksort's partitions over a range whose lines have
// each been given a rank once, so that a partition costs time in its passes
// rather than in its length. The range is held in the SortRun (sortrun.h),
// while its RankedRangeHeld is set.
#ifndef LINARR_ENGINE_RANKEDRANGES_H
#define LINARR_ENGINE_RANKEDRANGES_H

#include "../host/widths.h"
#include "sortrun.h"

// Ranks the lines low to high (at least three) by CompareLines and holds the
// range, with the run's steps comparing ranks. A line with no key text and
// no number for any active key compares equal to every line and is ranked as
// such; a line that lacks one key but has the other compares by that other
// key alone, and is ranked so too. With the key cache held the ranks come
// from the cached keys; without it, from comparisons that extract the keys,
// and the lines move with the steps that extract them. Without room for the
// ranks beside the key cache, it frees the key cache (the rest of the sort
// extracts its keys) and ranks without it. Returns nonzero when the range is
// held; 0, having changed nothing but that, when the run's allocator has no
// room for the least form of the ranks (ranktree.h).
SortFlag EnterRankedRange(SortRun *run, SortIndex low, SortIndex high);

// Tunes when the run ranks a range and how a ranked partition searches, for
// a run whose scans extract their keys (no key cache is held): a scan's
// comparison then costs several times what it costs over the cache, and a
// ranked pass what it always costs, so ranked passes are worth fewer lines
// of scanning.
void TuneRanksForExtractedKeys(SortRun *run);

// Frees the ranks, and sets the run's steps back to those in force before
// the range was ranked; safe when no range is held.
void LeaveRankedRange(SortRun *run);

// Partitions entries low to high of the ranked range (at least three) around
// the line at high, with the passes, exchanges and cursor steps of the
// quicksort's partition. Returns where the pivot line ends.
SortIndex PartitionRankedLines(SortRun *run, SortIndex low, SortIndex high);

#endif
