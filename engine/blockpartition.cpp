// The quicksort's partition in blocks.
//
// It reproduces the partition as written, PartitionWith in ordering.cpp (the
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

#include "linecompare.h"
#include "sortprogress.h"
#include "tuning.h"

// The pivot's key 1 for one partition: its number or its slice, and the
// key's kind and direction. A local of the partition, so that the compiler
// holds it in registers.
struct BlockPivot {
  double Value;
  KeySlice Slice;
  SortFlag Numeric;
  SortFlag Ascending;
  const KeySlice *Slices;  // key 1's slices, of a text key
};

SortFlag CanPartitionInBlocks(const SortRun *run, SortIndex low, SortIndex high) {
  const KeySpec *key = &SortState.Key1;
  SortFlag cached = key->Numeric ? SortState.NumericKeys1 != NULL : run->KeySlices1 != NULL;
  return run->KeyCacheHeld && cached && KeyIsActive(key) && !KeyIsActive(&SortState.Key2) &&
         !run->KeyCacheHasIncomparable && (SortCount)(high - low + 1) >= BLOCK_PARTITION_MINIMUM_LINES;
}

// Returns the order of line x against the pivot in key 1's direction. Of a
// text key the packed first bytes decide nearly always, and only equal ones
// compare the rest.
static inline int OrderAgainstBlockPivot(const BlockPivot *pivot, SortIndex x) {
  int order;
  if (pivot->Numeric) {
    order = NumberOrder(SortState.NumericKeys1[x], pivot->Value);
  } else {
    const KeySlice *slice = &pivot->Slices[x];
    order = (slice->Prefix > pivot->Slice.Prefix) - (slice->Prefix < pivot->Slice.Prefix);
    if (slice->Prefix == pivot->Slice.Prefix) order = KeySliceOrder(slice, &pivot->Slice);
  }
  return pivot->Ascending ? order : -order;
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
static void NoteGreaterLines(const BlockPivot *pivot, struct SideNotes *side, SortIndex high) {
  SortIndex end =
      side->Next + PARTITION_BLOCK_LINES < high ? (SortIndex)(side->Next + PARTITION_BLOCK_LINES) : high;
  SortCount count = 0;
  for (SortIndex x = side->Next; x < end; x++) {
    side->Lines[count] = x;
    count = (SortCount)(count + (OrderAgainstBlockPivot(pivot, x) > 0));
  }
  side->Count = count;
  side->Taken = 0;
  side->Next = end;
}

// Notes the lines less than the pivot among the next block of lines from
// above, down to low.
static void NoteLesserLines(const BlockPivot *pivot, struct SideNotes *side, SortIndex low) {
  SortIndex end = side->Next - PARTITION_BLOCK_LINES > low - 1
                      ? (SortIndex)(side->Next - PARTITION_BLOCK_LINES)
                      : (SortIndex)(low - 1);
  SortCount count = 0;
  for (SortIndex x = side->Next; x > end; x--) {
    side->Lines[count] = x;
    count = (SortCount)(count + (OrderAgainstBlockPivot(pivot, x) < 0));
  }
  side->Count = count;
  side->Taken = 0;
  side->Next = end;
}

// Returns the next line from below that i stops at, or high when there is
// none.
static SortIndex NextGreaterLine(const BlockPivot *pivot, struct SideNotes *side, SortIndex high) {
  while (side->Taken == side->Count) {
    if (side->Next >= high) return high;
    NoteGreaterLines(pivot, side, high);
  }
  return side->Lines[side->Taken++];
}

// Returns the next line from above that j stops at, or low - 1 when there is
// none.
static SortIndex NextLesserLine(const BlockPivot *pivot, struct SideNotes *side, SortIndex low) {
  while (side->Taken == side->Count) {
    if (side->Next < low) return (SortIndex)(low - 1);
    NoteLesserLines(pivot, side, low);
  }
  return side->Lines[side->Taken++];
}

SortIndex PartitionInBlocks(const SortRun *run, SortIndex low, SortIndex high, SortCount *passes) {
  BlockPivot pivot = BlockPivot();
  pivot.Numeric = SortState.Key1.Numeric;
  pivot.Value = pivot.Numeric ? SortState.NumericKeys1[high] : 0;
  pivot.Slices = run->KeySlices1;
  if (!pivot.Numeric) pivot.Slice = pivot.Slices[high];
  pivot.Ascending = SortState.Key1.Ascending;
  struct SideNotes below = {{0}, 0, 0, low};
  struct SideNotes above = {{0}, 0, 0, (SortIndex)(high - 1)};
  SortIndex upper = high;  // the upper line of the last exchange: j
  SortIndex i;
  for (;;) {
    i = NextGreaterLine(&pivot, &below, high);
    SortIndex j = i < upper ? NextLesserLine(&pivot, &above, low) : (SortIndex)(low - 1);
    TickBusyCursor();
    (*passes)++;
    if (!(i < j)) break;
    SwapCachedLines(run, i, j);
    upper = j;
  }
  if (i > upper) i = upper;
  if (i != high) SwapCachedLines(run, i, high);
  return i;
}
