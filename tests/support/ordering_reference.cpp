// The reference ordering: the line ordering as first written, unchanged but
// for its namespace and the reference's own pass counter and ring index, and
// the tab expansion of key texts written afresh from its rule, with nothing
// of the product's. Every comparison extracts the key texts afresh; the
// product must give exactly what this gives.

#include <assert.h>
#include <string.h>

#include <optional>
#include <string>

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

// ---- Tab expansion, from the rule --------------------------------------------
//
// With Expand Tabs a key counts the columns of the line's expanded text, in
// which each tab stands for the spaces up to the host's next tab stop after
// the column where it lands. Written here from that rule alone, asking the
// host for every tab, so that it shares neither the product's expansion nor
// the TabWidthTable the product builds: a fault in either changes the
// product's order and not this one.

// The expansion's work buffer: 1,023 expanded characters and the NUL. An
// expansion that would write its 1,024th character gives no key text.
constexpr SortCount kExpansionRoom = 1024;

// Returns how many spaces a tab stands for at the 0-based output position
// `position`: the host's next tab stop after the column there, minus that
// column. Columns count from the Selection's FirstColumn, modulo 2^32 as the
// host's 32-bit columns do.
static uint32_t SpacesOfTabAt(SortCount position) {
  uint32_t column = (uint32_t)SortState.Selection.FirstColumn + position;
  HostLong width = (HostLong)((uint32_t)HostNextTabStop((HostLong)column) - column);
  return width > 0 ? (uint32_t)width : 0;
}

// Returns columns begin to end of the line's expanded text: what there is of
// them, the empty text when begin is 0 or the text is shorter than begin.
// Returns nothing when the work buffer fills first. Step by step: the output
// position starts at 0; while it is below the end column and the NUL has not
// been read, the next character of the line is read and appended, a tab as
// its spaces and the NUL as itself; the buffer is full as soon as 1,024
// characters are in it. A whole tab is expanded before the end column is
// looked at again.
static std::optional<std::string> ExpandKeyText(const char *line, SortCount begin, SortCount end) {
  assert(line != NULL && begin <= end);
  char work[kExpansionRoom];
  SortCount position = 0;
  bool nulRead = false;
  for (const char *next = line; position < end && !nulRead; next++) {
    nulRead = *next == '\0';
    uint32_t copies = *next == '\t' ? SpacesOfTabAt(position) : 1;
    for (; copies > 0; copies--) {
      work[position++] = *next == '\t' ? ' ' : *next;
      if (position == kExpansionRoom) return std::nullopt;
    }
  }
  // The expanded text: what was appended, less the NUL.
  SortCount length = nulRead ? (SortCount)(position - 1) : position;
  if (begin == 0 || length < begin) return std::string();
  SortCount last = end < length ? end : length;
  return std::string(work + (begin - 1), work + last);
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

// Returns the order of the expanded key texts of two lines: 0 when either
// line has none.
static int ExpandedTextOrder(const char *textA, const char *textB, const KeySpec *key) {
  std::optional<std::string> keyA = ExpandKeyText(textA, key->BeginColumn, key->EndColumn);
  std::optional<std::string> keyB = ExpandKeyText(textB, key->BeginColumn, key->EndColumn);
  if (!keyA || !keyB) return 0;
  return TextOrder(keyA->c_str(), keyB->c_str());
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
