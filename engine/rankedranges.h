// The ranked range: the quicksort's partitions over a range whose lines have
// each been given a rank once, so that a partition costs time in its passes
// rather than in its length. The range is held in the SortRun (sortrun.h),
// while its RankedRangeHeld is set.
#ifndef LINARR_ENGINE_RANKEDRANGES_H
#define LINARR_ENGINE_RANKEDRANGES_H

#include "../host/widths.h"
#include "sortrun.h"

// AddWastedScan's unit: a whole scan of a range.
#define WASTE_PER_SCAN 256

// Returns what a quicksort call's recent partitions wasted, in
// WASTE_PER_SCAN-ths of a scan of the range, after one more: a partition of
// low to high that left its pivot at `pivot` after `passes` passes, and that
// split off less than one line in RANKED_UNBALANCED_SHARE, leaving nearly
// all of the range to the next partition, adds the share of its lines
// beyond what ranked passes would have cost (the run's RankedLinesPerPass
// lines a pass); any other partition halves what was wasted before, as the
// range it leaves is much shorter or ranked passes would cost it as much.
unsigned long AddWastedScan(const SortRun *run, unsigned long wasted, SortIndex low, SortIndex high,
                            SortIndex pivot, SortCount passes);

// Ranks the lines low to high (at least three) by CompareLines and holds the
// range, with the run's steps comparing ranks, when a quicksort call should:
// no range is ranked yet, the range is at least RankedMinimumLines long, and
// the call's recent partitions have wasted (*wasted, from AddWastedScan) as
// many scans as RankedRankingCost; it then sets *wasted to 0. A line with no
// key text and no number for any active key compares equal to every line and
// is ranked as such. Returns nonzero when the range is held; 0, having
// changed nothing else, when it is not worth it, the key cache is not held,
// some line of the range compares with others intransitively (it lacks its
// key text, or has a value that is not a number, for one key but not for
// every key), or the standard heap has no room.
SortFlag RankWhenWorthIt(SortRun *run, SortIndex low, SortIndex high, unsigned long *wasted);

// Frees the ranks, and sets the run's steps back to the cached ones; safe
// when no range is held.
void LeaveRankedRange(SortRun *run);

// Partitions entries low to high of the ranked range (at least three) around
// the line at high, with the passes, exchanges and cursor steps of the
// quicksort's partition. Returns where the pivot line ends.
SortIndex PartitionRankedLines(SortRun *run, SortIndex low, SortIndex high);

#endif
