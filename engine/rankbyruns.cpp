// Ranking lines that are nearly in order.
//
// One walk along the lines keeps lists of lines in order, each not less
// than the one kept before it, and sets the others apart. A line less than
// the last kept is set apart when the line after it is not less than that
// last kept one, or one of the few after that: the line dips below an order
// that goes on after it (lines written late). Otherwise the last kept
// lines that are greater than it, when they are at most RUNS_LOOK_AHEAD,
// are set apart instead: they rose above an order that goes on below them
// (lines written early). When they are more, and the lines up to
// RUNS_FALL_LINES after it stay below the last kept one too (a few of them
// tried), the order falls there for good and the line starts a new kept
// list (a run of lines in order after another); otherwise the line is set
// apart. Lists too short to be worth a merge of their own join the lines
// set apart. The lines set apart are sorted by a heapsort, the kept lists
// are merged two by two into one, and a merge of the two visits every line
// in order, giving each its rank: one more than the line before, or the
// same when the two are equal.
//
// For example, the ranks of lines a c b d e and a b e c d: in the first, b
// dips below c while d, after it, is not below c, so b is set apart; in the
// second, c is less than e, and d, the line after it, is less than e too, so
// e is set apart, and c kept. The merges give a b c d e both times.
//
// Whichever lines are set apart, the kept lists are in order, so the ranks
// are right for every input; a range far from order sets many lines apart
// or starts many lists, and gives way to the radix sort once more than one
// line in RUNS_MOST_SET_APART is set apart or more than RUNS_MOST_MERGED
// lists are started.
#include "rankbyruns.h"

#include <assert.h>
#include <stdint.h>
#include <string.h>

#include "offsetheap.h"
#include "tuning.h"

// The lines ranked and where their ranks go.
struct NearlyOrderedLines {
  const CachedKeys *Keys;
  const RankColumns *Spans;  // the result, by offset
};

// Returns one key's order of lines a and b, both having it, in the key's
// direction; 0 for a key that is off.
static int KeyOrderOf(const KeySpec *key, const KeySlice *slices, const double *values, uint32_t a,
                      uint32_t b) {
  if (!KeyIsActive(key)) return 0;
  int order = key->Numeric ? NumberOrder(values[a], values[b]) : KeySliceOrder(&slices[a], &slices[b]);
  return key->Ascending ? order : -order;
}

// Returns CompareLines' order of lines a and b, which have every key.
static int LineOrder(const NearlyOrderedLines *lines, uint32_t a, uint32_t b) {
  const CachedKeys *keys = lines->Keys;
  int order = KeyOrderOf(&keys->Key1, keys->Slices1, keys->Values1, a, b);
  if (order != 0) return order;
  return KeyOrderOf(&keys->Key2, keys->Slices2, keys->Values2, a, b);
}

// Returns nonzero when one of the RUNS_LOOK_AHEAD lines after line x is
// not less than the kept line `last`: the order x dipped below goes on.
static SortFlag OrderGoesOnAfter(const NearlyOrderedLines *lines, uint32_t x, size_t count, uint32_t last) {
  for (uint32_t next = x + 1; next < count && next <= x + RUNS_LOOK_AHEAD; next++) {
    if (LineOrder(lines, last, next) <= 0) return 1;
  }
  return 0;
}

// Returns nonzero when the lines 1, 2, 4 and so on up to RUNS_FALL_LINES
// after line x (those there are) are all less than the kept line `last`:
// the order has fallen below it for good, as far as a few lines tell.
static SortFlag OrderStaysBelow(const NearlyOrderedLines *lines, uint32_t x, size_t count, uint32_t last) {
  for (size_t step = 1; step <= RUNS_FALL_LINES && x + step < count; step *= 2) {
    if (LineOrder(lines, last, (uint32_t)(x + step)) <= 0) return 0;
  }
  return 1;
}

// Returns how many of the last kept lines are greater than line x, counting
// no further than RUNS_LOOK_AHEAD + 1.
static size_t KeptAbove(const NearlyOrderedLines *lines, const uint32_t *offsets, size_t kept, uint32_t x) {
  size_t above = 0;
  while (above < kept && above <= RUNS_LOOK_AHEAD && LineOrder(lines, offsets[kept - 1 - above], x) > 0)
    above++;
  return above;
}

// Returns nonzero when `apart` lines set apart, with x lines of count
// walked, are more than the share allowed: of all the lines, or of those
// walked so far (and a few more), so that a range far from order gives way
// soon.
static SortFlag TooManyApart(size_t apart, size_t x, size_t count) {
  return apart > count / RUNS_MOST_SET_APART || apart > x / RUNS_MOST_SET_APART + RUNS_SET_APART_AT_FIRST;
}

// The lists of lines in order a walk keeps, one after the other from
// offsets[0] on: list k (from 1) starts at Starts[k - 1], the first at 0.
struct KeptLists {
  size_t Kept;   // lines kept in all
  size_t Lists;  // how many lists
  uint32_t Starts[RUNS_MOST_MERGED];
};

// Splits the count lines into lists kept in order, offsets[0] on, and the
// lines set apart, from offsets[count - 1] down. Returns nonzero; 0 when more
// than the share allowed were set apart, or more lists started than are
// merged.
static SortFlag KeepLinesInOrder(const NearlyOrderedLines *lines, uint32_t *offsets, size_t count,
                                 KeptLists *lists) {
  size_t kept = 0;
  size_t apart = 0;
  size_t first = 0;  // where the list kept now starts
  lists->Lists = 1;
  for (uint32_t x = 0; x < count; x++) {
    if (kept > first && LineOrder(lines, offsets[kept - 1], x) > 0) {
      if (OrderGoesOnAfter(lines, x, count, offsets[kept - 1])) {
        if (TooManyApart(++apart, x, count)) return 0;
        offsets[count - apart] = x;
        continue;
      }
      if (KeptAbove(lines, offsets + first, kept - first, x) > RUNS_LOOK_AHEAD) {
        if (!OrderStaysBelow(lines, x, count, offsets[kept - 1])) {
          if (TooManyApart(++apart, x, count)) return 0;
          offsets[count - apart] = x;
          continue;
        }
        // The order falls here for good: a new list starts.
        if (lists->Lists == RUNS_MOST_MERGED) return 0;
        lists->Starts[lists->Lists++ - 1] = (uint32_t)kept;
        first = kept;
      }
      // The lines kept last rose above the order that goes on from x.
      while (kept > first && LineOrder(lines, offsets[kept - 1], x) > 0) {
        if (TooManyApart(++apart, x, count)) return 0;
        offsets[count - apart] = offsets[--kept];
      }
    }
    offsets[kept++] = x;
  }
  lists->Kept = kept;
  return 1;
}

// Sets the span of the line at offset x to (rank, rank).
static void SetRank(const NearlyOrderedLines *lines, uint32_t x, uint32_t rank) {
  lines->Spans->Least[x] = rank;
  lines->Spans->Greatest[x] = rank;
}

// Merges the kept list, offsets[0] to offsets[kept - 1], with the sorted
// lines set apart after it, and ranks every line in the merged order.
static void RankMerged(const NearlyOrderedLines *lines, const uint32_t *offsets, size_t kept, size_t count) {
  size_t a = 0;
  size_t b = kept;
  uint32_t rank = 0;
  uint32_t previous = 0;
  for (size_t k = 0; k < count; k++) {
    uint32_t x;
    if (b == count || (a < kept && LineOrder(lines, offsets[a], offsets[b]) <= 0))
      x = offsets[a++];
    else
      x = offsets[b++];
    if (k == 0 || LineOrder(lines, previous, x) != 0) rank++;
    SetRank(lines, x, rank);
    previous = x;
  }
}

// Merges the lists of offsets from `from` into `to`, two by two; the list
// that starts at starts[k - 1] (0 for the first) ends where the next
// starts, the last at count. Leaves the starts of the merged lists in
// starts, and returns how many there are.
static size_t MergeListPairs(const NearlyOrderedLines *lines, const uint32_t *from, uint32_t *to,
                             size_t count, uint32_t *starts, size_t lists) {
  size_t merged = 0;
  for (size_t r = 0; r < lists; r += 2) {
    size_t first = r == 0 ? 0 : starts[r - 1];
    size_t middle = r + 1 < lists ? starts[r] : count;
    size_t end = r + 2 < lists ? starts[r + 1] : count;
    size_t a = first;
    size_t b = middle;
    for (size_t k = first; k < end; k++) {
      if (b == end || (a < middle && LineOrder(lines, from[a], from[b]) <= 0))
        to[k] = from[a++];
      else
        to[k] = from[b++];
    }
    if (r > 0) starts[merged - 1] = (uint32_t)first;
    merged++;
  }
  return merged;
}

// Sets apart the lines of every kept list shorter than one in
// RUNS_MOST_MERGED of the count lines: merging such a list costs a pass over
// all the kept lines, sorting its lines with those set apart much less.
// The lists left keep their order, moved up to the front. Returns nonzero;
// 0 when no list is left, or more lines are set apart than allowed.
static SortFlag SetShortListsApart(uint32_t *offsets, uint32_t *spare, size_t count, KeptLists *lists) {
  const size_t shortest = count / RUNS_MOST_MERGED;
  size_t front = 0;  // lines of the lists left, from offsets[0] on
  size_t moved = 0;  // lines of short lists, from spare[0] on
  size_t left = 0;
  for (size_t k = 0; k < lists->Lists; k++) {
    size_t first = k == 0 ? 0 : lists->Starts[k - 1];
    size_t end = k + 1 < lists->Lists ? lists->Starts[k] : lists->Kept;
    if (end - first >= shortest) {
      memmove(offsets + front, offsets + first, (end - first) * sizeof(uint32_t));
      if (left > 0) lists->Starts[left - 1] = (uint32_t)front;
      left++;
      front += end - first;
    } else {
      memcpy(spare + moved, offsets + first, (end - first) * sizeof(uint32_t));
      moved += end - first;
    }
  }
  memcpy(offsets + front, spare, moved * sizeof(uint32_t));
  lists->Kept = front;
  lists->Lists = left;
  return left > 0 && count - front <= count / RUNS_MOST_SET_APART;
}

SortFlag RankNearlyOrderedLines(const CachedKeys *keys, size_t count, const RankColumns *spans,
                                const SortSettings *settings) {
  assert(count > 0);
  for (size_t x = 0; x < count; x++) {
    if (!LineHasEveryKey(keys, (SortIndex)x) || LineEqualsEveryLine(keys, (SortIndex)x)) return 0;
  }
  uint32_t *offsets = (uint32_t *)settings->Allocate(count * sizeof(uint32_t));
  if (offsets == NULL) return 0;
  NearlyOrderedLines lines = {keys, spans};
  KeptLists lists;
  uint32_t *spare = NULL;
  SortFlag ranked = KeepLinesInOrder(&lines, offsets, count, &lists);
  if (ranked && lists.Lists > 1) {
    spare = (uint32_t *)settings->Allocate(count * sizeof(uint32_t));
    ranked = spare != NULL && SetShortListsApart(offsets, spare, count, &lists);
  }
  if (ranked) {
    // The lines set apart lie from offsets[Kept] on.
    HeapSortOffsets(offsets + lists.Kept, count - lists.Kept,
                    [&lines](uint32_t a, uint32_t b) { return LineOrder(&lines, a, b); });
    while (lists.Lists > 1) {
      lists.Lists = MergeListPairs(&lines, offsets, spare, lists.Kept, lists.Starts, lists.Lists);
      memcpy(spare + lists.Kept, offsets + lists.Kept, (count - lists.Kept) * sizeof(uint32_t));
      uint32_t *merged = spare;
      spare = offsets;
      offsets = merged;
    }
    RankMerged(&lines, offsets, lists.Kept, count);
  }
  settings->Release(offsets);
  settings->Release(spare);
  return ranked;
}
