// Key slices and the key cache.
//
// DescribeKeyText finds the key text of a line as the comparison of text
// keys defines it (a strncpy of at most 511 characters into a 512-byte buffer
// without tab expansion, ExpandKeyText's columns with it) but leaves it where
// it is. The key cache
// describes every line once per sort, so that each comparison of the
// quicksort compares two slices and extracts nothing. The cache comes from
// the standard heap, not from the host, and lives only while SortAllLines
// runs; without room for it the sort runs all the same, extracting keys as
// it goes.
#include "keycache.h"

#include <assert.h>
#include <stdlib.h>
#include <string.h>

#include "keys.h"
#include "ordering.h"

// The room for expanded key texts is taken from the heap in blocks of this
// many bytes, each holding many key texts (one is at most 1,023 characters).
#define KEY_TEXT_BLOCK_SIZE 65536

KeySlice *KeySlices1;
KeySlice *KeySlices2;
uint8_t *LineMarks;
SortFlag KeyCacheHeld;
SortFlag KeyCacheHasIncomparable;
void *(*KeyCacheAllocate)(size_t size) = malloc;

// The newest block of expanded key texts, or null. The first bytes of each
// block point to the block before it, so that ReleaseKeyCache finds them all.
static char *KeyTextBlock;
// Bytes of KeyTextBlock already used, its link included.
static size_t KeyTextBlockUsed;

// Returns the first four bytes of a key text of length characters, the
// first one highest, padded with zero bytes.
static uint32_t PackKeyPrefix(const char *text, SortCount length) {
  uint32_t prefix = 0;
  for (SortCount i = 0; i < KEY_PREFIX_BYTES; i++) {
    prefix <<= 8;
    if (i < length) prefix |= (unsigned char)text[i];
  }
  return prefix;
}

// Sets slice to the length characters of text.
static void SetSlice(KeySlice *slice, const char *text, size_t length) {
  slice->Text = text;
  slice->Length = (SortCount)length;
  slice->Prefix = PackKeyPrefix(text, slice->Length);
}

// Sets slice to the columns begin to end of a text of length characters
// that needs no tab expansion: what there is of them, and the empty text
// when begin is 0 or beyond the text.
static void SliceColumns(KeySlice *slice, const char *text, size_t length, SortCount begin, size_t count) {
  if (begin >= 1 && begin <= length) {
    size_t rest = length - (begin - 1);
    SetSlice(slice, text + (begin - 1), rest < count ? rest : count);
  } else {
    SetSlice(slice, text, 0);
  }
}

// Describes a key without tab expansion: at most end - begin + 1 characters
// from column begin, cut to 511, as the strncpy into a 512-byte buffer
// leaves them.
static void DescribeRawKey(const char *line, const KeySpec *key, KeySlice *slice) {
  SortCount count = (SortCount)(key->EndColumn - key->BeginColumn + 1);
  if (count > RAW_KEY_LIMIT) count = RAW_KEY_LIMIT;
  SliceColumns(slice, line, strlen(line), key->BeginColumn, count);
}

// Marks slice as no key text: the expansion did not fit its work buffer.
static void SetNoKeyText(KeySlice *slice) {
  slice->Text = NULL;
  slice->Length = 0;
  slice->Prefix = 0;
}

// Describes a key with tab expansion. A line without a tab before the end
// column expands to itself up to there, so its key is a slice of the line;
// it has no key text only when its 1,024th expanded character (its NUL
// included) would be written, which needs an end column of 1,024 or more
// and at least 1,023 characters. Any other line is expanded into work.
// Returns nonzero when the slice lies in work.
static SortFlag DescribeExpandedKey(const char *line, const KeySpec *key, char *work, KeySlice *slice) {
  SortCount begin = key->BeginColumn;
  SortCount end = key->EndColumn;
  assert(begin <= end);
  size_t tab = strcspn(line, "\t");
  if (line[tab] == '\t' && tab < end) {
    SortCount start = 0;
    SortCount count = 0;
    if (!ExpandKeyColumns(line, begin, end, work, &start, &count)) {
      SetNoKeyText(slice);
      return 0;
    }
    SetSlice(slice, work + start, count);
    return 1;
  }
  // The characters before the first tab, or all of them: when a tab stands
  // at or after the end column, this many decide as the whole line would.
  size_t length = tab;
  if (end >= KEY_EXPANSION_BUFFER_SIZE && length >= KEY_EXPANSION_BUFFER_SIZE - 1) {
    SetNoKeyText(slice);
    return 0;
  }
  size_t shown = length < end ? length : end;
  SliceColumns(slice, line, shown, begin, shown);
  return 0;
}

SortFlag DescribeKeyText(const char *line, const KeySpec *key, char *work, KeySlice *slice) {
  assert(line != NULL && !key->Numeric);
  if (SortState.ExpandTabs) return DescribeExpandedKey(line, key, work, slice);
  DescribeRawKey(line, key, slice);
  return 0;
}

// Returns room for count bytes of expanded key text, from the newest block
// or a new one; null when the heap has no room for a new block.
static char *TakeKeyTextRoom(size_t count) {
  assert(count < KEY_TEXT_BLOCK_SIZE - sizeof(char *));
  if (KeyTextBlock == NULL || KeyTextBlockUsed + count > KEY_TEXT_BLOCK_SIZE) {
    char *block = (char *)KeyCacheAllocate(KEY_TEXT_BLOCK_SIZE);
    if (block == NULL) return NULL;
    memcpy(block, &KeyTextBlock, sizeof(char *));
    KeyTextBlock = block;
    KeyTextBlockUsed = sizeof(char *);
  }
  char *room = KeyTextBlock + KeyTextBlockUsed;
  KeyTextBlockUsed += count;
  return room;
}

// Moves a slice that points into the work buffer into the cache's own room.
// Returns nonzero; 0 when the heap has no room.
static SortFlag KeepExpandedKey(KeySlice *slice) {
  if (slice->Length == 0) {
    slice->Text = "";
    return 1;
  }
  char *room = TakeKeyTextRoom(slice->Length);
  if (room == NULL) return 0;
  memcpy(room, slice->Text, slice->Length);
  slice->Text = room;
  return 1;
}

// Describes every captured line for one text key into a new array of
// slices, or leaves *slices null for a key that is off or numeric. Returns
// nonzero; 0 when the heap has no room.
static SortFlag BuildKeySlices(const KeySpec *key, KeySlice **slices) {
  *slices = NULL;
  if (!KeyIsActive(key) || key->Numeric) return 1;
  size_t count = SortState.LineCount > 0 ? SortState.LineCount : 1;
  *slices = (KeySlice *)KeyCacheAllocate(count * sizeof(KeySlice));
  if (*slices == NULL) return 0;
  char work[KEY_EXPANSION_BUFFER_SIZE];
  for (SortCount i = 0; i < SortState.LineCount; i++) {
    KeySlice *slice = &(*slices)[i];
    if (DescribeKeyText(SortState.LineTable[i], key, work, slice) && !KeepExpandedKey(slice)) return 0;
    if (slice->Text == NULL) KeyCacheHasIncomparable = 1;
  }
  return 1;
}

// Notes a numeric key whose values are not all numbers (a NaN compares
// equal to every value).
static void NoteIncomparableValues(const KeySpec *key, const double *values) {
  if (!KeyIsActive(key) || !key->Numeric) return;
  assert(values != NULL);
  for (SortCount i = 0; i < SortState.LineCount; i++) {
    if (values[i] != values[i]) KeyCacheHasIncomparable = 1;
  }
}

SortFlag BuildKeyCache(void) {
  assert(!KeyCacheHeld);
  KeyCacheHasIncomparable = 0;
  LineMarks = (uint8_t *)KeyCacheAllocate(SortState.LineCount > 0 ? SortState.LineCount : 1);
  if (LineMarks == NULL || !BuildKeySlices(&SortState.Key1, &KeySlices1) ||
      !BuildKeySlices(&SortState.Key2, &KeySlices2)) {
    ReleaseKeyCache();
    return 0;
  }
  NoteIncomparableValues(&SortState.Key1, SortState.NumericKeys1);
  NoteIncomparableValues(&SortState.Key2, SortState.NumericKeys2);
  KeyCacheHeld = 1;
  return 1;
}

void ReleaseKeyCache(void) {
  free(LineMarks);
  free(KeySlices1);
  free(KeySlices2);
  LineMarks = NULL;
  KeySlices1 = NULL;
  KeySlices2 = NULL;
  while (KeyTextBlock != NULL) {
    char *block = KeyTextBlock;
    memcpy(&KeyTextBlock, block, sizeof(char *));
    free(block);
  }
  KeyTextBlockUsed = 0;
  KeyCacheHeld = 0;
  KeyCacheHasIncomparable = 0;
}

// Returns nonzero when line x has what key compares it by: a key text, or a
// value that is a number.
static SortFlag LineHasKey(SortIndex x, const KeySpec *key, const KeySlice *slices, const double *values) {
  if (!KeyIsActive(key)) return 1;
  if (key->Numeric) return values[x] == values[x];
  return slices[x].Text != NULL;
}

SortFlag CachedLineIsComparable(SortIndex x) {
  assert(KeyCacheHeld);
  return LineHasKey(x, &SortState.Key1, KeySlices1, SortState.NumericKeys1) &&
         LineHasKey(x, &SortState.Key2, KeySlices2, SortState.NumericKeys2);
}

// Exchanges entries i and j of an array of slices, when there is one.
static void ExchangeSlices(KeySlice *slices, SortIndex i, SortIndex j) {
  if (slices == NULL) return;
  KeySlice slice = slices[i];
  slices[i] = slices[j];
  slices[j] = slice;
}

void ExchangeCachedLines(SortIndex i, SortIndex j) {
  SwapLines(i, j);
  ExchangeSlices(KeySlices1, i, j);
  ExchangeSlices(KeySlices2, i, j);
}
