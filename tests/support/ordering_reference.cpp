// The reference ordering: the line ordering and the tab expansion of key
// texts as first written, unchanged but for their namespace, the reference's
// own pass counter and ring index, and the tab widths beyond the
// TabWidthTable, which it asks the host for instead of a table of its own.
// Every comparison extracts the key texts afresh and copies them; the product
// must give exactly what this gives.

#include <assert.h>
#include <stdlib.h>
#include <string.h>

#include <windows.h>

#include "engine/sortprogress.h"
#include "host/hostapi.h"
#include "engine/sortstate.h"
#include "ordering_reference.h"

namespace reference {

// The work buffers of a text comparison without tab expansion: a key text of
// at most 511 characters and its NUL, one buffer per line.
#define KEY_BUFFER_SIZE 512
// The longest key text compared without tab expansion.
#define KEY_TEXT_LIMIT (KEY_BUFFER_SIZE - 1)
// Partition passes between two steps of the busy cursor: often enough to
// show the sort is alive, seldom enough to cost nothing.
#define PASSES_PER_CURSOR_STEP 50

// Partition passes since the last cursor step; set only by the quicksort's
// cursor tick, never reset, so it carries over from one sort to the next.
SortCount PassCounter;
// The BusyCursorTable entry the next cursor step shows, 0 to 7; set only by
// the quicksort's cursor tick, carried over from one sort to the next.
SortCount CursorRingIndex;

// ---- Key expansion, as first written ---------------------------------------

// ExpandKeyText's work buffer: at most 1,023 expanded characters and the NUL.
#define EXPANSION_BUFFER_SIZE 1024

// Returns the width of a tab at the 0-based output position `position`: its
// TabWidthTable entry while the table reaches (it was built for the present
// LongestLineLength), else what the host reports for the column, kept within
// 0 and the work buffer's size as the table builder keeps it.
static SortCount TabWidthAtPosition(SortCount position) {
  if (position < SortState.LongestLineLength) return SortState.TabWidthTable[position + 1];
  HostLong column = HostLongAdd(SortState.Selection.FirstColumn, position);
  HostLong width = HostLongDifference(HostNextTabStop(column), column);
  if (width < 0) width = 0;
  if (width > EXPANSION_BUFFER_SIZE) width = EXPANSION_BUFFER_SIZE;
  return (SortCount)width;
}

// Appends ch at *position of the work buffer and advances the position.
// Returns nonzero while the buffer has room for more, 0 once it is full.
static SortFlag AppendToWork(char *work, SortCount *position, char ch) {
  work[(*position)++] = ch;
  return *position < EXPANSION_BUFFER_SIZE;
}

// Expands the tabs of line into work until the output position reaches end,
// a whole tab at a time, or the line's NUL has been appended. Sets *length to
// the characters expanded, the NUL not counted. Returns nonzero on success; 0
// when the buffer fills first.
static SortFlag ExpandIntoWork(const char *line, SortCount end, char *work, SortCount *length) {
  SortCount position = 0;
  for (SortCount source = 0; position < end; source++) {
    char ch = line[source];
    if (ch == '\t') {
      for (SortCount spaces = TabWidthAtPosition(position); spaces > 0; spaces--) {
        if (!AppendToWork(work, &position, ' ')) return 0;
      }
      continue;
    }
    if (!AppendToWork(work, &position, ch)) return 0;
    if (ch == '\0') {
      *length = (SortCount)(position - 1);
      return 1;
    }
  }
  *length = position;
  return 1;
}

// Returns a heap copy of columns begin to end of the expanded text in work,
// which has length characters: what there is of them, and the empty text when
// begin is 0 or beyond the text. Returns null when the heap has no room.
static char *CopyKeyColumns(const char *work, SortCount length, SortCount begin, SortCount end) {
  SortCount count = 0;
  if (begin >= 1 && begin <= length) count = (SortCount)((end < length ? end : length) - begin + 1);
  char *key = (char *)malloc((size_t)count + 1);
  if (key == NULL) return NULL;
  if (count > 0) memcpy(key, work + (begin - 1), count);
  key[count] = '\0';
  return key;
}

// Returns a new copy of columns begin to end of line after tab expansion, or
// null when the expansion does not fit the work buffer.
static char *ExpandKeyText(const char *line, SortCount begin, SortCount end) {
  assert(line != NULL && begin <= end);
  assert(SortState.TabWidthTable != NULL);
  char work[EXPANSION_BUFFER_SIZE];
  SortCount length = 0;
  if (!ExpandIntoWork(line, end, work, &length)) return NULL;
  return CopyKeyColumns(work, length, begin, end);
}

// ---- Ordering, as first written ----------------------------------------------

// Returns nonzero when the key takes part in the comparison: its begin column
// or its end column is nonzero.
static int KeyIsActive(const KeySpec *key) { return key->BeginColumn != 0 || key->EndColumn != 0; }

// Returns the sign of a strcmp result: -1, 0 or +1.
static int TextOrder(const char *a, const char *b) {
  int order = strcmp(a, b);
  return (order > 0) - (order < 0);
}

// Returns the order of two numeric key values: 0 when they are equal or
// unordered.
static int NumberOrder(double a, double b) {
  if (a > b) return 1;
  if (a < b) return -1;
  return 0;
}

// Returns the order of two key texts obtained by ExpandKeyText: 0 when either
// line had none. Both copies are made, A's first, and freed again.
static int ExpandedTextOrder(const char *textA, const char *textB, const KeySpec *key) {
  char *keyA = ExpandKeyText(textA, key->BeginColumn, key->EndColumn);
  char *keyB = ExpandKeyText(textB, key->BeginColumn, key->EndColumn);
  int order = 0;
  if (keyA != NULL && keyB != NULL) order = TextOrder(keyA, keyB);
  free(keyA);
  free(keyB);
  return order;
}

// Copies into buffer the at most length characters of text from column begin
// on, terminated; the empty text when begin is 0 or beyond the text's end.
static void CopyRawKey(const char *text, SortCount begin, SortCount length, char *buffer) {
  assert(length <= KEY_TEXT_LIMIT);
  buffer[0] = '\0';
  if (begin >= 1 && begin <= strlen(text)) {
    strncpy(buffer, text + (begin - 1), length);
    buffer[length] = '\0';
  }
}

// Returns the order of the raw key texts of two lines, each cut to at most 511
// characters.
static int RawTextOrder(const char *textA, const char *textB, const KeySpec *key) {
  SortCount length = (SortCount)(key->EndColumn - key->BeginColumn + 1);
  if (length > KEY_TEXT_LIMIT) length = KEY_TEXT_LIMIT;
  char bufferA[KEY_BUFFER_SIZE];
  char bufferB[KEY_BUFFER_SIZE];
  CopyRawKey(textA, key->BeginColumn, length, bufferA);
  CopyRawKey(textB, key->BeginColumn, length, bufferB);
  return TextOrder(bufferA, bufferB);
}

// Returns the ascending order of LineTable entries a and b on one key, as a
// number, as an expanded text or as a raw text.
static int KeyOrder(SortIndex a, SortIndex b, const KeySpec *key, const double *values) {
  if (key->Numeric) {
    assert(values != NULL);
    return NumberOrder(values[a], values[b]);
  }
  const char *textA = SortState.LineTable[a];
  const char *textB = SortState.LineTable[b];
  if (SortState.ExpandTabs) return ExpandedTextOrder(textA, textB, key);
  return RawTextOrder(textA, textB, key);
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

// Ends a partition pass: every 50 passes the busy cursor shows the next card
// of the ring. The counter is tested before it counts this pass, so the first
// step after loading comes in the 51st pass.
static void TickBusyCursor(void) {
  if (PassCounter == PASSES_PER_CURSOR_STEP) {
    SetCursor(BusyCursorTable[CursorRingIndex]);
    CursorRingIndex = (SortCount)((CursorRingIndex + 1) % BUSY_CURSOR_COUNT);
    PassCounter = 0;
  }
  PassCounter++;
}

// Partitions entries low to high, at least three, around the line at high.
// Returns the index where the pivot line ends: every line before it is not
// greater, every line after it is not less.
static SortIndex PartitionLines(SortIndex low, SortIndex high) {
  SortIndex i = low;
  SortIndex j = high;
  while (j > i) {
    while (i < j && !(CompareLines(i, high) > 0)) i++;
    while (j > i && CompareLines(j, high) >= 0) j--;
    if (j > i) SwapLines(i, j);
    TickBusyCursor();
  }
  if (i != high) SwapLines(i, high);
  return i;
}

// Shows the range a quicksort call takes up, with its depth, as the format's
// %d, %d and %ld read them.
static void ShowSortProgress(SortIndex low, SortIndex high, SortDepth depth) {
  HostShowMessageFormatted(0, "Sorting (%d - %d) Depth: %ld...", (int)low, (int)high, (long)depth);
}

void QuickSortLines(SortIndex low, SortIndex high, SortDepth depth) {
  ShowSortProgress(low, high, depth);
  while (low < high) {
    if (high - low == 1) {
      if (CompareLines(low, high) > 0) SwapLines(low, high);
      return;
    }
    SortIndex pivot = PartitionLines(low, high);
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
}

void SortAllLines(void) { QuickSortLines(0, (SortIndex)(SortState.LineCount - 1), 1); }

}  // namespace reference
