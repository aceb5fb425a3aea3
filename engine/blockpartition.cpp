// The quicksort's partition in blocks.
//
// It reproduces the partition as written, PartitionShaped in ordering.cpp (the
// rule every accelerated partition matches exchange for exchange), which moves
// i up past lines not greater than the pivot and j down past lines not less
// than it, and exchanges the two lines where both stop, one pass per exchange,
// until they meet. Between i and j no line has been moved yet, so the lines i
// stops at are, in ascending order, the lines greater than the pivot as they
// were before the partition, and the lines j stops at, in descending order,
// the lines less than it; the k-th exchange pairs the k-th of each, for as
// long as the one from below lies before the one from above. After m exchanges
// the pivot goes where i stops next: at the next greater line if it lies
// before the m-th exchange's upper line, else at that line itself (at high
// when m is 0); and the partition took m + 1 passes.
//
// So the lines are compared with the pivot a block at a time, noting the
// greater ones of a block from below and the lesser ones of a block from above
// without a branch on the outcome, and the exchanges are made from the two
// notes. A block read beyond where i and j meet can hold lines that were
// moved, but its notes are never used: an exchange needs a note from below
// that lies before one from above, and no moved line gives one.
//
// For example, c e a d b with the pivot b at 4, as the partition as written
// takes it:
//
//   pass 1: i stops at c (0), j at a (2): c <-> a    a e c d b
//   pass 2: i stops at e (1), j meets it: no exchange
//   then the pivot goes where i stopped: e <-> b     a b c d e
//
// In blocks: from below the lines greater than b are noted as 0 1 3 (c e
// d), from above those less than it as 2 (a). The first exchange pairs 0
// with 2; the next note from below, 1, lies before 2, the last exchange's
// upper line, so j looks for a second lesser line and finds none: pass 2,
// and i stops at 1. The pivot goes to 1, after 2 passes and 1 exchange,
// as above.
#include "blockpartition.h"

#include <assert.h>

#include "linecompare.h"
#include "sortprogress.h"
#include "tuning.h"

// The pivot's key 1 for one partition: its number or its slice, and key
// 1's slices or numbers. A local of the partition, so that the compiler
// holds it in registers.
struct BlockPivot {
  double Value;
  KeySlice Slice;
  const KeySlice *Slices;  // key 1's slices, of a text key
  const double *Values;    // key 1's numbers, of a numeric key
};

SortFlag CanPartitionInBlocks(const SortRun *run, SortIndex low, SortIndex high) {
  return run->KeyCacheHeld && !FormIsOff(run->Shape.Form1) && FormIsOff(run->Shape.Form2) &&
         !run->KeyCacheHasIncomparable && (SortCount)(high - low + 1) >= BLOCK_PARTITION_MINIMUM_LINES;
}

// Returns nonzero when line x is greater than the pivot in the direction
// of key 1, of form Form (`greater`), or less than it (not `greater`). Of a
// text key the packed first bytes decide nearly always, and only equal ones
// compare the rest. The pivot is the caller's local copy, which no note
// written to a side can change, so that it stays in registers.
template <int Form, bool Greater>
static inline SortFlag StopsAt(const BlockPivot &pivot, SortIndex x) {
  const bool above = Greater != FormIsDown(Form);  // a line above the pivot in ascending order
  if constexpr (FormIsText(Form)) {
    const KeySlice *slice = &pivot.Slices[x];
    if (slice->Prefix != pivot.Slice.Prefix)
      return above ? slice->Prefix > pivot.Slice.Prefix : slice->Prefix < pivot.Slice.Prefix;
    int order = KeySliceOrder(slice, &pivot.Slice);
    return above ? order > 0 : order < 0;
  } else {
    double value = pivot.Values[x];
    return above ? value > pivot.Value : value < pivot.Value;
  }
}

// The lines of one side that its scan stops at, noted a block at a time.
struct SideNotes {
  SortIndex Lines[PARTITION_BLOCK_LINES];  // the lines noted, in the scan's order
  SortCount Count;                         // lines noted in the present block
  SortCount Taken;                         // notes already used
  SortIndex Next;                          // the next line to compare; past the end when none is left
};

// Notes the lines greater than the pivot among the next block of lines from
// below, up to high - 1.
template <int Form>
static void NoteGreaterLines(const BlockPivot *pivot, struct SideNotes *side, SortIndex high) {
  const BlockPivot local = *pivot;
  SortIndex *lines = side->Lines;
  SortIndex end =
      side->Next + PARTITION_BLOCK_LINES < high ? (SortIndex)(side->Next + PARTITION_BLOCK_LINES) : high;
  SortCount count = 0;
  for (SortIndex x = side->Next; x < end; x++) {
    lines[count] = x;
    count = (SortCount)(count + StopsAt<Form, true>(local, x));
  }
  side->Count = count;
  side->Taken = 0;
  side->Next = end;
}

// Notes the lines less than the pivot among the next block of lines from
// above, down to low.
template <int Form>
static void NoteLesserLines(const BlockPivot *pivot, struct SideNotes *side, SortIndex low) {
  const BlockPivot local = *pivot;
  SortIndex *lines = side->Lines;
  SortIndex end = side->Next - PARTITION_BLOCK_LINES > low - 1
                      ? (SortIndex)(side->Next - PARTITION_BLOCK_LINES)
                      : (SortIndex)(low - 1);
  SortCount count = 0;
  for (SortIndex x = side->Next; x > end; x--) {
    lines[count] = x;
    count = (SortCount)(count + StopsAt<Form, false>(local, x));
  }
  side->Count = count;
  side->Taken = 0;
  side->Next = end;
}

// Returns the next line from below that i stops at, or high when there is
// none.
template <int Form>
static SortIndex NextGreaterLine(const BlockPivot *pivot, struct SideNotes *side, SortIndex high) {
  while (side->Taken == side->Count) {
    if (side->Next >= high) return high;
    NoteGreaterLines<Form>(pivot, side, high);
  }
  return side->Lines[side->Taken++];
}

// Returns the next line from above that j stops at, or low - 1 when there is
// none.
template <int Form>
static SortIndex NextLesserLine(const BlockPivot *pivot, struct SideNotes *side, SortIndex low) {
  while (side->Taken == side->Count) {
    if (side->Next < low) return (SortIndex)(low - 1);
    NoteLesserLines<Form>(pivot, side, low);
  }
  return side->Lines[side->Taken++];
}

// PartitionInBlocks for key 1 of form Form1 and key 2, off, of form Form2.
template <int Form1, int Form2>
static SortIndex PartitionShapedInBlocks(const SortRun *run, SortIndex low, SortIndex high,
                                         SortCount *passes) {
  BlockPivot pivot = BlockPivot();
  pivot.Slices = run->Keys.Slices1;
  pivot.Values = run->Keys.Values1;
  if constexpr (FormIsText(Form1))
    pivot.Slice = pivot.Slices[high];
  else
    pivot.Value = pivot.Values[high];
  struct SideNotes below = {{0}, 0, 0, low};
  struct SideNotes above = {{0}, 0, 0, (SortIndex)(high - 1)};
  SortIndex upper = high;  // the upper line of the last exchange: j
  SortIndex i;
  for (;;) {
    i = NextGreaterLine<Form1>(&pivot, &below, high);
    SortIndex j = i < upper ? NextLesserLine<Form1>(&pivot, &above, low) : (SortIndex)(low - 1);
    TickBusyCursor();
    (*passes)++;
    if (!(i < j)) break;
    SwapShaped<Form1, Form2>(run, i, j);
    upper = j;
  }
  if (i > upper) i = upper;
  if (i != high) SwapShaped<Form1, Form2>(run, i, high);
  return i;
}

// Calls PartitionShapedInBlocks for key 1's form, key 2 being off.
template <int Form2>
static SortIndex PartitionInBlocksWith(const SortRun *run, SortIndex low, SortIndex high, SortCount *passes) {
  switch (run->Shape.Form1) {
    case FORM_TEXT_UP:
      return PartitionShapedInBlocks<FORM_TEXT_UP, Form2>(run, low, high, passes);
    case FORM_TEXT_DOWN:
      return PartitionShapedInBlocks<FORM_TEXT_DOWN, Form2>(run, low, high, passes);
    case FORM_NUMBER_UP:
      return PartitionShapedInBlocks<FORM_NUMBER_UP, Form2>(run, low, high, passes);
    default:
      return PartitionShapedInBlocks<FORM_NUMBER_DOWN, Form2>(run, low, high, passes);
  }
}

SortIndex PartitionInBlocks(const SortRun *run, SortIndex low, SortIndex high, SortCount *passes) {
  assert(CanPartitionInBlocks(run, low, high));
  if (run->Shape.Form2 == FORM_OFF) return PartitionInBlocksWith<FORM_OFF>(run, low, high, passes);
  return PartitionInBlocksWith<FORM_OFF_VALUES>(run, low, high, passes);
}
