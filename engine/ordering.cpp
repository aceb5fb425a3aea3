// Line ordering: CompareLines orders two captured lines by key 1 and then by
// key 2, and a recursive quicksort with the last line of each range as pivot
// puts the LineTable in that order, moving the NumericKeyArray entries along
// with their lines.
//
// The quicksort shows each range it takes up on the host's message line, and
// every 50 partition passes it turns the busy cursor to the next card of the
// BusyCursorTable ring.
//
// SortAllLines describes every line's text keys once in the key cache
// (keycache.cpp), so that the quicksort's comparisons compare slices of the
// lines and extract nothing; ranges already in order or in strictly
// decreasing order are finished in linear time (orderedranges.cpp), and a
// range whose partitions keep splitting off almost nothing is ranked once,
// so that each of its partitions costs time in its passes rather than its
// length (rankedranges.cpp). None of them changes what is observed: the
// order, the exchanges, the progress texts and the cursor steps are those
// of the quicksort as it is written here.
#include "ordering.h"

#include <assert.h>

#include "../host/hostapi.h"
#include "keycache.h"
#include "keys.h"
#include "orderedranges.h"
#include "orderingsteps.h"
#include "rankedranges.h"
#include "sortstate.h"

// Returns the ascending order of LineTable entries a and b on one key: the
// numbers, or the key texts as strcmp orders them, described in place and
// copied nowhere (a line whose tabs need expanding is expanded into a work
// buffer of this call).
static int KeyOrder(SortIndex a, SortIndex b, const KeySpec *key, const double *values) {
  if (key->Numeric) {
    assert(values != NULL);
    return NumberOrder(values[a], values[b]);
  }
  char workA[KEY_EXPANSION_BUFFER_SIZE];
  char workB[KEY_EXPANSION_BUFFER_SIZE];
  KeySlice sliceA;
  KeySlice sliceB;
  DescribeKeyText(SortState.LineTable[a], key, workA, &sliceA);
  DescribeKeyText(SortState.LineTable[b], key, workB, &sliceB);
  return KeySliceOrder(&sliceA, &sliceB);
}

// Returns key's order of entries a and b in the key's own direction.
static int DirectedKeyOrder(SortIndex a, SortIndex b, const KeySpec *key, const double *values) {
  int order = KeyOrder(a, b, key, values);
  return key->Ascending ? order : -order;
}

int CompareLines(SortIndex a, SortIndex b) {
  assert(a >= 0 && (SortCount)a < SortState.LineCount);
  assert(b >= 0 && (SortCount)b < SortState.LineCount);
  int result = 0;
  int consultKey2 = 1;
  if (KeyIsActive(&SortState.Key1)) {
    result = DirectedKeyOrder(a, b, &SortState.Key1, SortState.NumericKeys1);
    consultKey2 = result == 0;
  }
  if (consultKey2 && KeyIsActive(&SortState.Key2))
    result = DirectedKeyOrder(a, b, &SortState.Key2, SortState.NumericKeys2);
  return result;
}

// Exchanges entries i and j of a NumericKeyArray.
static void SwapValues(double *values, SortIndex i, SortIndex j) {
  assert(values != NULL);
  double value = values[i];
  values[i] = values[j];
  values[j] = value;
}

void SwapLines(SortIndex i, SortIndex j) {
  assert(i != j);
  const char *line = SortState.LineTable[i];
  SortState.LineTable[i] = SortState.LineTable[j];
  SortState.LineTable[j] = line;
  if (SortState.Key1.Numeric) SwapValues(SortState.NumericKeys1, i, j);
  if (SortState.Key2.Numeric) SwapValues(SortState.NumericKeys2, i, j);
}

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
static SortIndex PartitionOnTextKey1(SortIndex low, SortIndex high) {
  const KeySlice pivot = KeySlices1[high];
  SortIndex i = low;
  SortIndex j = high;
  while (j > i) {
    while (i < j && !(OrderAgainstPivot(i, &pivot) > 0)) i++;
    // The pivot compares equal with itself.
    while (j > i && (j == high || OrderAgainstPivot(j, &pivot) >= 0)) j--;
    if (j > i) ExchangeCachedLines(i, j);
    TickBusyCursor();
  }
  if (i != high) ExchangeCachedLines(i, high);
  return i;
}

// Partitions entries low to high, at least three, around the line at high.
// Returns the index where the pivot line ends: every line before it is not
// greater, every line after it is not less.
static SortIndex PartitionLines(SortIndex low, SortIndex high) {
  if (OnlyTextKey1()) return PartitionOnTextKey1(low, high);
  SortIndex i = low;
  SortIndex j = high;
  while (j > i) {
    while (i < j && !(OrderOfLines(i, high) > 0)) i++;
    while (j > i && OrderOfLines(j, high) >= 0) j--;
    if (j > i) ExchangeLines(i, j);
    TickBusyCursor();
  }
  if (i != high) ExchangeLines(i, high);
  return i;
}

// Orders the two lines low and high that are all that is left of a
// quicksort call's range.
static void OrderTwoLines(SortIndex low, SortIndex high) {
  if (RankedRangeHeld) {
    if (RankedOrder(low, high) > 0) ExchangeRankedLines(low, high);
  } else if (OrderOfLines(low, high) > 0) {
    ExchangeLines(low, high);
  }
}

// Returns nonzero when a quicksort call should rank what is left of its
// range, low to high: no range is ranked yet, the range is long enough, and
// `unbalanced` partitions in a row have split off almost nothing.
static SortFlag WorthRanking(SortIndex low, SortIndex high, SortCount unbalanced) {
  return !RankedRangeHeld && unbalanced >= RankedUnbalancedLimit &&
         (SortCount)(high - low + 1) >= RankedMinimumLines;
}

void QuickSortLines(SortIndex low, SortIndex high, SortDepth depth) {
  ShowSortProgress(low, high, depth);
  SortFlag ranking = 0;      // this call ranked its range and leaves it at its end
  SortCount unbalanced = 0;  // partitions in a row that split off almost nothing
  while (low < high) {
    if (high - low == 1) {
      OrderTwoLines(low, high);
      break;
    }
    if (!RankedRangeHeld && FinishOrderedRange(low, high, depth)) break;
    if (WorthRanking(low, high, unbalanced)) {
      ranking = EnterRankedRange(low, high);
      unbalanced = 0;
    }
    SortIndex pivot = RankedRangeHeld ? PartitionRankedLines(low, high) : PartitionLines(low, high);
    unbalanced = SplitsOffLittle(low, high, pivot) ? (SortCount)(unbalanced + 1) : 0;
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
