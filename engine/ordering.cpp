// Line ordering: a recursive quicksort with the last line of each range as
// pivot puts the LineTable in the order of CompareLines (linecompare.cpp),
// moving the NumericKeyArray entries along with their lines.
//
// The quicksort shows each range it takes up on the host's message line, and
// every 50 partition passes it turns the busy cursor to the next card of the
// BusyCursorTable ring.
//
// SortAllLines describes every line's text keys once in the key cache
// (keycache.cpp), so that the quicksort's comparisons compare slices of the
// lines and extract nothing; ranges already in order or in strictly
// decreasing order are finished in linear time (orderedranges.cpp), and a
// range whose partitions keep scanning lines for few passes is ranked once,
// so that each of its partitions costs time in its passes rather than its
// length (rankedranges.cpp); a partition on key 1 alone compares its
// lines with the pivot a block at a time, without a mispredicted branch per
// comparison (blockpartition.cpp). None of them changes what is observed: the
// order, the exchanges, the progress texts and the cursor steps are those
// of the quicksort as it is written here.
#include "ordering.h"

#include <assert.h>

#include "../host/hostapi.h"
#include "blockpartition.h"
#include "keycache.h"
#include "keys.h"
#include "orderedranges.h"
#include "orderingsteps.h"
#include "rankedranges.h"
#include "sortstate.h"

// Returns nonzero when the comparisons can take PartitionOnTextKey1: the key
// cache is held, key 1 is a text key and key 2 is off, so that CompareLines
// is key 1's order of the two slices.
static SortFlag OnlyTextKey1(void) {
  return KeyCacheHeld && KeySlices1 != NULL && !KeyIsActive(&SortState.Key2);
}

// Returns CompareLines of entry x, not the pivot, and the pivot whose key 1
// slice is pivot, when OnlyTextKey1 holds.
static inline int OrderAgainstPivot(SortIndex x, const KeySlice *pivot) {
  int order = KeySliceOrder(&KeySlices1[x], pivot);
  return SortState.Key1.Ascending ? order : -order;
}

// PartitionLines when OnlyTextKey1 holds: the same passes, comparisons,
// exchanges and cursor steps, with the pivot's slice at hand. The pivot
// stays at high until the end: no exchange inside the passes reaches it.
static SortIndex PartitionOnTextKey1(SortIndex low, SortIndex high, SortCount *passes) {
  const KeySlice pivot = KeySlices1[high];
  SortIndex i = low;
  SortIndex j = high;
  while (j > i) {
    while (i < j && !(OrderAgainstPivot(i, &pivot) > 0)) i++;
    // The pivot compares equal with itself.
    while (j > i && (j == high || OrderAgainstPivot(j, &pivot) >= 0)) j--;
    if (j > i) SwapCachedLines(i, j);
    TickBusyCursor();
    (*passes)++;
  }
  if (i != high) SwapCachedLines(i, high);
  return i;
}

// Partitions entries low to high, at least three, around the line at high,
// and adds the passes it made to *passes. Returns the index where the pivot
// line ends: every line before it is not greater, every line after it is
// not less.
static SortIndex PartitionLines(SortIndex low, SortIndex high, SortCount *passes) {
  if (CanPartitionInBlocks(low, high)) return PartitionInBlocks(low, high, passes);
  if (OnlyTextKey1()) return PartitionOnTextKey1(low, high, passes);
  SortIndex i = low;
  SortIndex j = high;
  while (j > i) {
    while (i < j && !(CompareLinesForSort(i, high) > 0)) i++;
    while (j > i && CompareLinesForSort(j, high) >= 0) j--;
    if (j > i) SwapLinesForSort(i, j);
    TickBusyCursor();
    (*passes)++;
  }
  if (i != high) SwapLinesForSort(i, high);
  return i;
}

// Orders the two lines low and high that are all that is left of a
// quicksort call's range.
static void OrderTwoLines(SortIndex low, SortIndex high) {
  if (RankedRangeHeld) {
    if (CompareRankedLines(low, high) > 0) SwapRankedLines(low, high);
  } else if (CompareLinesForSort(low, high) > 0) {
    SwapLinesForSort(low, high);
  }
}

// Returns nonzero when a quicksort call should rank what is left of its
// range, low to high: no range is ranked yet, the range is long enough, and
// the call's partitions have cost `overpaid` lines of scanning more than
// ranked partitions would have, as much as ranking the range costs. So a
// call never pays more than twice what the better of the two would have
// cost it.
static SortFlag WorthRanking(SortIndex low, SortIndex high, unsigned long overpaid) {
  unsigned long lines = (unsigned long)(high - low) + 1;
  return !RankedRangeHeld && lines >= RankedMinimumLines && overpaid >= RankedRankingCost * lines;
}

void QuickSortLines(SortIndex low, SortIndex high, SortDepth depth) {
  ShowSortProgress(low, high, depth);
  SortFlag ranking = 0;        // this call ranked its range and leaves it at its end
  unsigned long overpaid = 0;  // what its partitions cost beyond ranked ones, in lines
  while (low < high) {
    if (high - low == 1) {
      OrderTwoLines(low, high);
      break;
    }
    if (!RankedRangeHeld && FinishPredictableRange(low, high, depth)) break;
    if (WorthRanking(low, high, overpaid)) {
      ranking = EnterRankedRange(low, high);
      overpaid = 0;
    }
    SortIndex pivot;
    if (RankedRangeHeld) {
      pivot = PartitionRankedLines(low, high);
    } else {
      SortCount passes = 0;
      pivot = PartitionLines(low, high, &passes);
      overpaid += OverpaidWithoutRanks(low, high, passes);
    }
    // The smaller part is sorted by the recursive call, the larger one by
    // this loop, so that calls never nest deeper than log2 of the lines + 1.
    if (high - pivot > pivot - low) {
      QuickSortLines(low, (SortIndex)(pivot - 1), depth + 1);
      low = (SortIndex)(pivot + 1);
    } else {
      QuickSortLines((SortIndex)(pivot + 1), high, depth + 1);
      high = (SortIndex)(pivot - 1);
    }
  }
  if (ranking) LeaveRankedRange();
}

// The key cache is built before the quicksort and freed after it; without
// room for it the quicksort extracts the keys at every comparison.
void SortAllLines(void) {
  SortFlag cached = BuildKeyCache();
  QuickSortLines(0, (SortIndex)(SortState.LineCount - 1), 1);
  if (cached) ReleaseKeyCache();
}
