// Line ordering: a recursive quicksort with the last line of each range as
// pivot puts the LineTable in the order of CompareLines (linecompare.cpp),
// moving the NumericKeyArray entries along with their lines.
//
// The quicksort shows each range it takes up on the host's message line, and
// every 50 partition passes it turns the busy cursor to the next card of the
// BusyCursorTable ring.
//
// SortAllLines holds what one sort needs in a SortRun (sortrun.h) on its
// stack and passes it down. It describes every line's text keys once in the key cache
// (keycache.cpp), so that the quicksort's comparisons compare slices of the
// lines and extract nothing, each partition loop bound to the keys' shape
// (linecompare.h); ranges already in order or in strictly
// decreasing order are finished in linear time (predictableranges.cpp), and a
// range whose partitions keep scanning lines for few passes is ranked once,
// so that each of its partitions costs time in its passes rather than its
// length (rankedranges.cpp); a partition on key 1 alone compares its
// lines with the pivot a block at a time, without a mispredicted branch per
// comparison (blockpartition.cpp). None of them changes what is observed: the
// order, the exchanges, the progress texts and the cursor steps are those
// of the quicksort as it is written here.
#include "ordering.h"

#include <assert.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "../host/hostapi.h"
#include "blockpartition.h"
#include "keycache.h"
#include "linecompare.h"
#include "predictableranges.h"
#include "rankedranges.h"
#include "sortprogress.h"
#include "sortrun.h"
#include "sortstate.h"
#include "tuning.h"

// The quicksort's partition as written, for keys of forms Form1 and Form2:
// i moves up past lines not greater than the pivot at high, j down past
// lines not less than it, the two lines where both stop are exchanged, one
// pass each, until they meet; then the pivot goes where i stopped. The
// pivot stays at high until the end: no exchange inside the passes reaches
// it, and it compares equal with itself.
template <int Form1, int Form2>
static SortIndex PartitionShaped(const SortRun *run, SortIndex low, SortIndex high, SortCount *passes) {
  SortIndex i = low;
  SortIndex j = high;
  while (j > i) {
    while (i < j && !(OrderShaped<Form1, Form2>(run, i, high) > 0)) i++;
    while (j > i && (j == high || OrderShaped<Form1, Form2>(run, j, high) >= 0)) j--;
    if (j > i) SwapShaped<Form1, Form2>(run, i, j);
    TickBusyCursor();
    (*passes)++;
  }
  if (i != high) SwapShaped<Form1, Form2>(run, i, high);
  return i;
}

// The same partition with the run's steps, which extract the keys as they
// go, when no key cache is held.
static SortIndex PartitionExtracting(const SortRun *run, SortIndex low, SortIndex high, SortCount *passes) {
  CompareStep compare = run->Steps.Compare;
  SwapStep swap = run->Steps.Swap;
  SortIndex i = low;
  SortIndex j = high;
  while (j > i) {
    while (i < j && !(compare(run, i, high) > 0)) i++;
    while (j > i && compare(run, j, high) >= 0) j--;
    if (j > i) swap(run, i, j);
    TickBusyCursor();
    (*passes)++;
  }
  if (i != high) swap(run, i, high);
  return i;
}

// Partitions entries low to high, at least three, around the line at high,
// and adds the passes it made to *passes. Returns the index where the pivot
// line ends: every line before it is not greater, every line after it is
// not less.
static SortIndex PartitionLines(const SortRun *run, SortIndex low, SortIndex high, SortCount *passes) {
  if (!run->KeyCacheHeld) return PartitionExtracting(run, low, high, passes);
  if (CanPartitionInBlocks(run, low, high)) return PartitionInBlocks(run, low, high, passes);
  return WithKeyShape(run->Shape, [&](auto form1, auto form2) {
    return PartitionShaped<decltype(form1)::Value, decltype(form2)::Value>(run, low, high, passes);
  });
}

// Orders the two lines low and high that are all that is left of a
// quicksort call's range.
static void OrderTwoLines(const SortRun *run, SortIndex low, SortIndex high) {
  if (run->Steps.Compare(run, low, high) > 0) run->Steps.Swap(run, low, high);
}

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
// But where a ranked range would hold a line that lacks key 1 (its ranks
// in three channels, ranked twice and dearer to search and mend), an
// unbalanced partition that splits off at least half as many lines as the
// call's partitions have split off before it (*splitOff, which counts its
// pivot and smaller part in) adds nothing: parts that grow that fast (an
// organ pipe's double from one partition to the next) are soon balanced,
// in fewer scans than such ranks cost, and at most about log1.5 of the
// range's lines partitions of a call grow so.
static unsigned long AddWastedScan(const SortRun *run, unsigned long wasted, unsigned long *splitOff,
                                   SortIndex low, SortIndex high, SortIndex pivot, SortCount passes) {
  unsigned long lines = (unsigned long)(high - low) + 1;
  unsigned long smaller = (unsigned long)(pivot - low < high - pivot ? pivot - low : high - pivot);
  unsigned long ranked = (unsigned long)passes * run->Settings.RankedLinesPerPass;
  unsigned long before = *splitOff;
  *splitOff += smaller + 1;
  if (smaller * RANKED_UNBALANCED_SHARE >= lines || ranked >= lines) return wasted / 2;
  if (run->KeyCacheLacksKeyOne && before > 0 && 2 * (smaller + 1) >= before) return wasted;
  return wasted + (unsigned long)((uint64_t)(lines - ranked) * WASTE_PER_SCAN / lines);
}

// Returns nonzero when a quicksort call should rank what is left of its
// range, low to high: no range is ranked yet, the range is long enough, and
// the call's recent partitions have `wasted` (in WASTE_PER_SCAN-ths of a
// scan of the range, AddWastedScan) as many scans as RankedRankingCost.
static SortFlag WorthRanking(const SortRun *run, SortIndex low, SortIndex high, unsigned long wasted) {
  unsigned long lines = (unsigned long)(high - low) + 1;
  return !run->RankedRangeHeld && lines >= run->Settings.RankedMinimumLines &&
         wasted >= (unsigned long)run->Settings.RankedRankingCost * WASTE_PER_SCAN;
}

// QuickSortLines within a run.
static void SortRange(SortRun *run, SortIndex low, SortIndex high, SortDepth depth) {
  ShowSortProgress(low, high, depth);
  SortFlag ranking = 0;        // this call ranked its range and leaves it at its end
  unsigned long wasted = 0;    // what its recent partitions scanned for nothing, in scans / 256
  unsigned long splitOff = 0;  // lines its partitions split off, pivots included
  while (low < high) {
    if (high - low == 1) {
      OrderTwoLines(run, low, high);
      break;
    }
    if (!run->RankedRangeHeld && FinishPredictableRange(run, low, high, depth)) break;
    if (WorthRanking(run, low, high, wasted)) {
      ranking = EnterRankedRange(run, low, high);
      wasted = 0;
    }
    SortIndex pivot;
    if (run->RankedRangeHeld) {
      pivot = PartitionRankedLines(run, low, high);
    } else {
      SortCount passes = 0;
      pivot = PartitionLines(run, low, high, &passes);
      wasted = AddWastedScan(run, wasted, &splitOff, low, high, pivot, passes);
    }
    // The smaller part is sorted by the recursive call, the larger one by
    // this loop, so that calls never nest deeper than log2 of the lines + 1.
    if (high - pivot > pivot - low) {
      SortRange(run, low, (SortIndex)(pivot - 1), depth + 1);
      low = (SortIndex)(pivot + 1);
    } else {
      SortRange(run, (SortIndex)(pivot + 1), high, depth + 1);
      high = (SortIndex)(pivot - 1);
    }
  }
  if (ranking) LeaveRankedRange(run);
}

SortSettings DefaultSortSettings(void) {
  SortSettings settings = {RANKED_MINIMUM_LINES, RANKED_RANKING_COST, RANKED_LINES_PER_PASS, malloc, free};
  return settings;
}

SortRun StartSortRun(const SortSettings *settings, SortStateRecord *state) {
  SortRun run;
  memset(&run, 0, sizeof run);
  run.Settings = *settings;
  PointRunAt(&run, state);
  return run;
}

// No call of the product comes here: the sort command enters at
// SortAllLines, which sorts through SortRange with the key cache. This entry
// keeps the name and meaning the quicksort has always had, for a caller
// that sorts part of the LineTable; with no key cache held, the run
// extracts the keys at every comparison.
void QuickSortLines(SortIndex low, SortIndex high, SortDepth depth) {
  SortSettings settings = DefaultSortSettings();
  SortRun run = StartSortRun(&settings, &SortState);
  SortRange(&run, low, high, depth);
}

// The key cache is built before the quicksort and freed after it; without
// room for it the quicksort extracts the keys at every comparison, and
// ranks its ranges sooner (rankedranges.h).
void SortAllLinesWith(const SortSettings *settings) {
  SortRun run = StartSortRun(settings, &SortState);
  SortFlag cached = BuildKeyCache(&run);
  if (!cached) TuneRanksForExtractedKeys(&run);
  SortRange(&run, 0, (SortIndex)(run.LineCount - 1), 1);
  if (cached) ReleaseKeyCache(&run);
}

void SortAllLines(void) {
  SortSettings settings = DefaultSortSettings();
  SortAllLinesWith(&settings);
}
