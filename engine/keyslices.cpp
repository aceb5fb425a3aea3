// Key slices: DescribeKeyText finds the key text of a line as the comparison
// of text keys defines it (a strncpy of at most 511 characters into a
// 512-byte buffer without tab expansion, the tab-expanded key columns with
// it) but leaves it where it is.
#include "keyslices.h"

#include <assert.h>
#include <string.h>

#include "tabexpansion.h"

// Returns the first four bytes of a key text of length characters, the
// first one highest, padded with zero bytes.
static uint32_t PackKeyPrefix(const char *text, SortCount length) {
  const unsigned char *bytes = (const unsigned char *)text;
  if (length >= KEY_PREFIX_BYTES)  // most keys: four bytes, without a test for each
    return (uint32_t)bytes[0] << 24 | (uint32_t)bytes[1] << 16 | (uint32_t)bytes[2] << 8 | (uint32_t)bytes[3];
  uint32_t prefix = 0;
  for (SortCount i = 0; i < KEY_PREFIX_BYTES; i++) {
    prefix <<= 8;
    if (i < length) prefix |= bytes[i];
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

// Returns the index of the first tab of line when it stands before column
// end (an index below end); else the length of line, or end when the line is
// longer. One strlen and one memchr over what the key can reach cost less
// than strcspn, which in some C libraries builds a table of the characters
// it looks for on every call.
static size_t TabOrLength(const char *line, SortCount end) {
  size_t length = strlen(line);
  size_t reach = length < end ? length : end;
  const char *tab = (const char *)memchr(line, '\t', reach);
  return tab != NULL ? (size_t)(tab - line) : reach;
}

// Describes a key with tab expansion. A line without a tab before the end
// column expands to itself up to there, so its key is a slice of the line;
// it has no key text only when its 1,024th expanded character (its NUL
// included) would be written, which needs an end column of 1,024 or more
// and at least 1,023 characters. Any other line is expanded into work.
// Returns nonzero when the slice lies in work.
static SortFlag DescribeExpandedKey(const char *line, const KeySpec *key, const TabWidths *tabs, char *work,
                                    KeySlice *slice) {
  SortCount begin = key->BeginColumn;
  SortCount end = key->EndColumn;
  assert(begin <= end);
  size_t tab = TabOrLength(line, end);
  if (tab < end && line[tab] == '\t') {
    SortCount start = 0;
    SortCount count = 0;
    if (!ExpandKeyColumns(line, begin, end, tabs, work, &start, &count)) {
      SetNoKeyText(slice);
      return 0;
    }
    SetSlice(slice, work + start, count);
    return 1;
  }
  // The characters before the end column, or all of them: a tab at or after
  // the end column decides nothing, and a line longer than the end column
  // decides as one of exactly that length would.
  size_t length = tab;
  if (end >= KEY_EXPANSION_BUFFER_SIZE && length >= KEY_EXPANSION_BUFFER_SIZE - 1) {
    SetNoKeyText(slice);
    return 0;
  }
  size_t shown = length < end ? length : end;
  SliceColumns(slice, line, shown, begin, shown);
  return 0;
}

SortFlag DescribeKeyText(const char *line, const KeySpec *key, const TabWidths *tabs, char *work,
                         KeySlice *slice) {
  assert(line != NULL && !key->Numeric);
  if (tabs->Expand) return DescribeExpandedKey(line, key, tabs, work, slice);
  DescribeRawKey(line, key, slice);
  return 0;
}

void DropKeyTextStart(KeySlice *slice, SortCount count) {
  assert(slice->Text != NULL && count <= slice->Length);
  SetSlice(slice, slice->Text + count, (size_t)(slice->Length - count));
}
