// Shortcuts of the quicksort over ranges whose outcome is known in advance.
//
// The quicksort takes the last line of a range as its pivot, so a range
// already in order costs it quadratic time: each partition pass compares
// every line with the pivot only to split the pivot off. Where the key cache
// proves a range's shape, the same outcome is reached in linear time, making
// the same exchanges, showing the same progress texts and stepping the cursor
// in the same passes as the partitions would:
//
// - A range in order but perhaps for its last line, the pivot p. One pass
//   moves the first line from low to high-1 that is greater than p (found by
//   binary search) to where p was, and p into its place; every line before is
//   not greater, every line after is. The part before is in order; the part
//   after is again in order but for its last line. A range wholly in order
//   splits off its last line in every call (all-equal keys included).
// - A range in strictly decreasing order. The first pass exchanges its ends;
//   the pass over the rest finds the greatest line last and splits it off; the
//   middle is again in strictly decreasing order.
//
// - A range whose lines hold exactly two keys, a lesser and a greater. With
//   a greater pivot, one pass finds every line not greater and splits the
//   pivot off. With a lesser pivot, one pass stops at the first greater line
//   and exchanges it with the pivot: the lesser lines before it are all
//   equal, the part after it again holds two keys (or one). The first
//   greater line is found by a scan that only moves forward.
//
// For example, five lines a b c e d (in order but for the last) and
// e d c b a (strictly decreasing), as SortRange has shown
// "Sorting (0 - 4) Depth: 1" for them:
//
//   a b c e d  pass 1 over 0-4: i stops at e (3), j meets it; pivot d <-> e
//   a b c d e  "Sorting (4 - 4) Depth: 2" (the part after, one line)
//              pass 1 over 0-2: i runs to c (2), no exchange, pivot stays
//              "Sorting (3 - 2) Depth: 2" (the empty part after); 0-1 in order
//   e d c b a  pass 1 over 0-4: i stops at e (0), j meets it; pivot a <-> e
//   a d c b e  "Sorting (0 - -1) Depth: 2" (the empty part before)
//              pass 1 over 1-4: i runs to e (4), the pivot itself
//              "Sorting (5 - 4) Depth: 2" (the empty part after)
//              pass 1 over 1-3: i stops at d (1); pivot b <-> d
//   a b c d e  "Sorting (1 - 0) Depth: 2"; 2-3 (c d) in order, no exchange
//
// FinishOrderedLoop finds e by binary search and makes the one exchange;
// FinishDescendingRange exchanges the ends and shows the two empty parts,
// "(low - low-1)" and "(high+1 - high)", pass by pass, without comparing.
//
// The shortcuts compare and exchange lines with the run's steps, the cached
// ones (no range is ranked while they run). The proof needs comparisons that
// are transitive. A line without a key text (its expansion did not fit) or
// with a value that is not a number compares equal to every line, so a range
// holding one is left to the partitions.
#include "predictableranges.h"

#include <assert.h>
#include <stdint.h>

#include "linecompare.h"
#include "sortprogress.h"
#include "tuning.h"

// Returns nonzero when line x has every key (LineHasEveryKey), at no cost
// when every line has.
static SortFlag IsComparable(const SortRun *run, SortIndex x) {
  return !run->KeyCacheHasIncomparable || LineHasEveryKey(&run->Keys, x);
}

// Returns nonzero when lines first to last are comparable and each is not
// greater than the next (`descending` clear), or each is greater than the
// next (`descending` set), for keys of forms Form1 and Form2. Whether each
// line is comparable is asked only when the cache holds a line that is not.
// The shortcuts run only while the key cache is held and no range is
// ranked, so the comparison is the cached one, bound to the keys' shape and
// inlined into the scan, which visits every line of a range in order.
template <int Form1, int Form2>
static SortFlag RunsInOrderShaped(const SortRun *run, SortIndex first, SortIndex last, SortFlag descending) {
  SortFlag askEach = run->KeyCacheHasIncomparable;
  for (SortIndex x = first; x < last; x++) {
    if (askEach && !IsComparable(run, (SortIndex)(x + 1))) return 0;
    int order = OrderShaped<Form1, Form2>(run, x, (SortIndex)(x + 1));
    if (descending ? order <= 0 : order > 0) return 0;
  }
  return IsComparable(run, first);
}

// RunsInOrderShaped for the run's shape.
static SortFlag RunsInOrder(const SortRun *run, SortIndex first, SortIndex last, SortFlag descending) {
  assert(run->KeyCacheHeld);
  return WithKeyShape(run->Shape, [&](auto form1, auto form2) {
    return RunsInOrderShaped<decltype(form1)::Value, decltype(form2)::Value>(run, first, last, descending);
  });
}

// Returns nonzero when lines first to last are comparable and each is not
// greater than the next.
static SortFlag NeverDescends(const SortRun *run, SortIndex first, SortIndex last) {
  return RunsInOrder(run, first, last, 0);
}

// Returns nonzero when lines first to last are comparable and each is
// greater than the next.
static SortFlag StrictlyDescends(const SortRun *run, SortIndex first, SortIndex last) {
  return RunsInOrder(run, first, last, 1);
}

// Returns where the partition of low to high puts the pivot line at high
// when the lines low to high - 1 are in order: the first of them that is
// greater than the pivot, or high when none is.
static SortIndex FirstGreaterThanPivot(const SortRun *run, SortIndex low, SortIndex high) {
  if (run->Steps.Compare(run, (SortIndex)(high - 1), high) <= 0) return high;
  SortIndex first = low;
  SortIndex last = (SortIndex)(high - 1);
  while (first < last) {
    SortIndex middle = (SortIndex)(first + (last - first) / 2);
    if (run->Steps.Compare(run, middle, high) > 0)
      last = middle;
    else
      first = (SortIndex)(middle + 1);
  }
  return first;
}

static void FinishOrderedLoop(SortRun *run, SortIndex low, SortIndex high, SortDepth depth, SortFlag wholly);

// A quicksort call of its own over lines low to high that are wholly in
// order (the part before a pivot): its progress text, then one split per
// line.
static void SortWhollyOrderedCall(SortRun *run, SortIndex low, SortIndex high, SortDepth depth) {
  ShowSortProgress(low, high, depth);
  FinishOrderedLoop(run, low, high, depth, 1);
}

// Finishes the lines low to high of a range the shortcuts recognise, as a
// quicksort call of its own at depth.
typedef void (*FinishRange)(SortRun *run, SortIndex low, SortIndex high, SortDepth depth);

static void FinishOrderedButLast(SortRun *run, SortIndex low, SortIndex high, SortDepth depth);

// The quicksort's split once its pass has put the pivot at `pivot`, the
// lines before it in order: the smaller part is sorted by a call of its own
// (the part after the pivot by `upper`), and *low to *high narrowed to the
// part the loop goes on with. Returns nonzero when that is the part before
// the pivot, in order.
static SortFlag SplitAtPivot(SortRun *run, SortIndex *low, SortIndex *high, SortIndex pivot, SortDepth depth,
                             FinishRange upper) {
  if (*high - pivot > pivot - *low) {
    SortWhollyOrderedCall(run, *low, (SortIndex)(pivot - 1), depth + 1);
    *low = (SortIndex)(pivot + 1);
    return 0;
  }
  ShowSortProgress((SortIndex)(pivot + 1), *high, depth + 1);
  upper(run, (SortIndex)(pivot + 1), *high, depth + 1);
  *high = (SortIndex)(pivot - 1);
  return 1;
}

// The quicksort's loop over lines low to high, which are in order but
// perhaps for the last one, or wholly in order when `wholly` is set; the
// call's progress text is already shown.
static void FinishOrderedLoop(SortRun *run, SortIndex low, SortIndex high, SortDepth depth, SortFlag wholly) {
  while (low < high) {
    if (high - low == 1) {
      if (!wholly && run->Steps.Compare(run, low, high) > 0) run->Steps.Swap(run, low, high);
      return;
    }
    SortIndex pivot = wholly ? high : FirstGreaterThanPivot(run, low, high);
    TickBusyCursor();
    if (pivot != high) run->Steps.Swap(run, pivot, high);
    if (SplitAtPivot(run, &low, &high, pivot, depth, FinishOrderedButLast)) wholly = 1;
  }
}

// FinishOrderedLoop of a range in order but perhaps for its last line, the
// part after a pivot, whose progress text SplitAtPivot has shown.
static void FinishOrderedButLast(SortRun *run, SortIndex low, SortIndex high, SortDepth depth) {
  FinishOrderedLoop(run, low, high, depth, 0);
}

// The quicksort's loop over lines low to high, at least three, in strictly
// decreasing order: the range comes out reversed.
static void FinishDescendingRange(SortRun *run, SortIndex low, SortIndex high, SortDepth depth) {
  while (high - low >= 2) {
    TickBusyCursor();
    run->Steps.Swap(run, low, high);
    ShowSortProgress(low, (SortIndex)(low - 1), depth + 1);
    low = (SortIndex)(low + 1);
    if (high - low == 1) return;
    TickBusyCursor();
    ShowSortProgress((SortIndex)(high + 1), high, depth + 1);
    high = (SortIndex)(high - 1);
  }
  if (high - low == 1) run->Steps.Swap(run, low, high);
}

// The mark of a line of the greater key and of the lesser key, in run->LineMarks.
#define MARK_GREATER 1
#define MARK_LESSER 0

// Returns nonzero when line x holds the greater key of a two-key range.
static SortFlag IsGreaterKey(const SortRun *run, SortIndex x) { return run->LineMarks[x] == MARK_GREATER; }

// Exchanges entries i and j of a two-key range, their marks with them.
static void ExchangeMarkedLines(SortRun *run, SortIndex i, SortIndex j) {
  run->Steps.Swap(run, i, j);
  uint8_t mark = run->LineMarks[i];
  run->LineMarks[i] = run->LineMarks[j];
  run->LineMarks[j] = mark;
}

// Returns nonzero when lines low to high are comparable and hold exactly two
// keys, and then marks each line in run->LineMarks as of the greater or the
// lesser key.
static SortFlag MarkTwoKeys(SortRun *run, SortIndex low, SortIndex high) {
  SortIndex other = -1;  // the first line whose key differs from line low's
  int otherOrder = 0;    // its order against line low
  for (SortIndex x = low; x <= high; x++) {
    if (!IsComparable(run, x)) return 0;
    int order = run->Steps.Compare(run, x, low);
    if (order != 0 && other < 0) {
      other = x;
      otherOrder = order;
    } else if (order != 0 && run->Steps.Compare(run, x, other) != 0) {
      return 0;
    }
    // Until the other key turns up, line low's key counts as the lesser.
    SortFlag greater = order == 0 ? otherOrder < 0 : order > 0;
    run->LineMarks[x] = greater ? MARK_GREATER : MARK_LESSER;
  }
  if (other < 0) return 0;
  if (otherOrder < 0) {
    for (SortIndex x = low; x < other; x++) run->LineMarks[x] = MARK_GREATER;
  }
  return 1;
}

// The quicksort's loop over lines low to high, marked as of two keys.
static void FinishTwoKeyRange(SortRun *run, SortIndex low, SortIndex high, SortDepth depth) {
  while (low < high) {
    if (high - low == 1) {
      if (IsGreaterKey(run, low) && !IsGreaterKey(run, high)) ExchangeMarkedLines(run, low, high);
      return;
    }
    TickBusyCursor();
    if (IsGreaterKey(run, high)) {
      ShowSortProgress((SortIndex)(high + 1), high, depth + 1);
      high = (SortIndex)(high - 1);
      continue;
    }
    // Lines from low on that the scan passes are all of the lesser key, and
    // they leave the range here: the scan never passes a line twice.
    SortIndex pivot = low;
    while (pivot < high && !IsGreaterKey(run, pivot)) pivot++;
    if (pivot != high) ExchangeMarkedLines(run, pivot, high);
    if (SplitAtPivot(run, &low, &high, pivot, depth, FinishTwoKeyRange)) {
      FinishOrderedLoop(run, low, high, depth, 1);
      return;
    }
  }
}

SortFlag FinishPredictableRange(SortRun *run, SortIndex low, SortIndex high, SortDepth depth) {
  assert(high - low >= 2);
  if (!run->KeyCacheHeld || high - low + 1 < SHORTCUT_MINIMUM_LINES) return 0;
  if (!IsComparable(run, low) || !IsComparable(run, (SortIndex)(low + 1))) return 0;
  if (run->Steps.Compare(run, low, (SortIndex)(low + 1)) <= 0) {
    if (NeverDescends(run, (SortIndex)(low + 1), (SortIndex)(high - 1)) && IsComparable(run, high)) {
      FinishOrderedLoop(run, low, high, depth, 0);
      return 1;
    }
  } else if (StrictlyDescends(run, (SortIndex)(low + 1), high)) {
    FinishDescendingRange(run, low, high, depth);
    return 1;
  }
  if (!MarkTwoKeys(run, low, high)) return 0;
  FinishTwoKeyRange(run, low, high, depth);
  return 1;
}
