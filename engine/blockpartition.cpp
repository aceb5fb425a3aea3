// The quicksort's partition in blocks.
//
// The partition as written (ordering.cpp) moves i up past lines not greater
// than the pivot and j down past lines not less than it, and exchanges the
// two lines where both stop, one pass per exchange, until they meet. Between
// i and j no line has been moved yet, so the lines i stops at are, in
// ascending order, the lines greater than the pivot as they were before the
// partition, and the lines j stops at, in descending order, the lines less
// than it; the k-th exchange pairs the k-th of each, for as long as the one
// from below lies before the one from above. After m exchanges the pivot
// goes where i stops next: at the next greater line if it lies before the
// m-th exchange's upper line, else at that line itself (at high when m is
// 0); and the partition took m + 1 passes.
//
// So the lines are compared with the pivot a block at a time, noting the
// greater ones of a block from below and the lesser ones of a block from
// above without a branch on the outcome, and the exchanges are made from
// the two notes. A block read beyond where i and j meet can hold lines that
// were moved, but its notes are never used: an exchange needs a note from
// below that lies before one from above, and no moved line gives one.
#include "blockpartition.h"

#include "keycache.h"
#include "sortprogress.h"

// Lines compared with the pivot at a time on each side.
#define PARTITION_BLOCK_LINES 128

// The pivot's key 1 for one partition: its number or its slice, and the
// key's kind and direction.
static double PivotValue;
static KeySlice PivotSlice;
static SortFlag PivotNumeric;
static SortFlag PivotAscending;

SortFlag CanPartitionInBlocks(SortIndex low, SortIndex high) {
  const KeySpec *key = &SortState.Key1;
  SortFlag cached = key->Numeric ? SortState.NumericKeys1 != NULL : KeySlices1 != NULL;
  return KeyCacheHeld && cached && KeyIsActive(key) && !KeyIsActive(&SortState.Key2) &&
         !KeyCacheHasIncomparable && (SortCount)(high - low + 1) >= BLOCK_PARTITION_MINIMUM_LINES;
}

// Returns the order of line x against the pivot in key 1's direction. Of a
// text key the packed first bytes decide nearly always, and only equal ones
// compare the rest.
static inline int OrderAgainstPivot(SortIndex x) {
  int order;
  if (PivotNumeric) {
    order = NumberOrder(SortState.NumericKeys1[x], PivotValue);
  } else {
    const KeySlice *slice = &KeySlices1[x];
    order = (slice->Prefix > PivotSlice.Prefix) - (slice->Prefix < PivotSlice.Prefix);
    if (slice->Prefix == PivotSlice.Prefix) order = KeySliceOrder(slice, &PivotSlice);
  }
  return PivotAscending ? order : -order;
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
static void NoteGreaterLines(struct SideNotes *side, SortIndex high) {
  SortIndex end =
      side->Next + PARTITION_BLOCK_LINES < high ? (SortIndex)(side->Next + PARTITION_BLOCK_LINES) : high;
  SortCount count = 0;
  for (SortIndex x = side->Next; x < end; x++) {
    side->Lines[count] = x;
    count = (SortCount)(count + (OrderAgainstPivot(x) > 0));
  }
  side->Count = count;
  side->Taken = 0;
  side->Next = end;
}

// Notes the lines less than the pivot among the next block of lines from
// above, down to low.
static void NoteLesserLines(struct SideNotes *side, SortIndex low) {
  SortIndex end = side->Next - PARTITION_BLOCK_LINES > low - 1
                      ? (SortIndex)(side->Next - PARTITION_BLOCK_LINES)
                      : (SortIndex)(low - 1);
  SortCount count = 0;
  for (SortIndex x = side->Next; x > end; x--) {
    side->Lines[count] = x;
    count = (SortCount)(count + (OrderAgainstPivot(x) < 0));
  }
  side->Count = count;
  side->Taken = 0;
  side->Next = end;
}

// Returns the next line from below that i stops at, or high when there is
// none.
static SortIndex NextGreaterLine(struct SideNotes *side, SortIndex high) {
  while (side->Taken == side->Count) {
    if (side->Next >= high) return high;
    NoteGreaterLines(side, high);
  }
  return side->Lines[side->Taken++];
}

// Returns the next line from above that j stops at, or low - 1 when there is
// none.
static SortIndex NextLesserLine(struct SideNotes *side, SortIndex low) {
  while (side->Taken == side->Count) {
    if (side->Next < low) return (SortIndex)(low - 1);
    NoteLesserLines(side, low);
  }
  return side->Lines[side->Taken++];
}

SortIndex PartitionInBlocks(SortIndex low, SortIndex high, SortCount *passes) {
  PivotNumeric = SortState.Key1.Numeric;
  if (PivotNumeric)
    PivotValue = SortState.NumericKeys1[high];
  else
    PivotSlice = KeySlices1[high];
  PivotAscending = SortState.Key1.Ascending;
  struct SideNotes below = {{0}, 0, 0, low};
  struct SideNotes above = {{0}, 0, 0, (SortIndex)(high - 1)};
  SortIndex upper = high;  // the upper line of the last exchange: j
  SortIndex i;
  for (;;) {
    i = NextGreaterLine(&below, high);
    SortIndex j = i < upper ? NextLesserLine(&above, low) : (SortIndex)(low - 1);
    TickBusyCursor();
    (*passes)++;
    if (!(i < j)) break;
    SwapCachedLines(i, j);
    upper = j;
  }
  if (i > upper) i = upper;
  if (i != high) SwapCachedLines(i, high);
  return i;
}
