// The ranked range: the quicksort's partitions over a range whose lines have
// each been given a rank once, so that a partition costs time in its passes
// rather than in its length.
#ifndef LINARR_ENGINE_RANKEDRANGES_H
#define LINARR_ENGINE_RANKEDRANGES_H

#include "../host/widths.h"

// Nonzero while a ranked range is held, from EnterRankedRange to
// LeaveRankedRange; every quicksort step inside it then goes through the
// ranks.
extern SortFlag RankedRangeHeld;

// The shortest range worth ranking: shorter ones cost little however they
// are partitioned. The tests lower it, with the two below, to send small
// ranges through every path of the ranked partition.
extern SortCount RankedMinimumLines;
// What ranking a range costs, as a number of scans of it: a quicksort call
// ranks what is left of its range once its partitions have cost this many
// scans of it more than ranked partitions would have.
extern SortCount RankedRankingCost;
// Lines a linear scan can pass for the cost of one ranked pass: a partition
// whose passes come this close together scans the rest of the way.
extern SortCount RankedLinesPerPass;

// Returns the lines a partition of low to high that made `passes` passes
// scanned beyond what a ranked partition would have cost: its lines less
// RankedLinesPerPass for each pass, and 0 when that is less.
unsigned long OverpaidWithoutRanks(SortIndex low, SortIndex high, SortCount passes);

// Ranks the lines low to high (at least three) by CompareLines and holds the
// range. Returns nonzero when it is held; 0, having changed nothing, when
// the key cache is not held, some line of the range compares with others
// intransitively (no key text, or a value that is not a number), or the
// standard heap has no room.
SortFlag EnterRankedRange(SortIndex low, SortIndex high);

// Frees the ranks; safe when no range is held.
void LeaveRankedRange(void);

// CompareLines of entries a and b of the ranked range, by their ranks.
int CompareRankedLines(SortIndex a, SortIndex b);

// Exchanges entries i and j of the ranked range as SwapLinesForSort does, and
// their ranks with them.
void SwapRankedLines(SortIndex i, SortIndex j);

// Partitions entries low to high of the ranked range (at least three) around
// the line at high, with the passes, exchanges and cursor steps of the
// quicksort's partition. Returns where the pivot line ends.
SortIndex PartitionRankedLines(SortIndex low, SortIndex high);

#endif
