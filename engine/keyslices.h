// Key slices: the text key of a line as the comparisons see it, without a
// copy.
//
// A text key compares as strcmp of its key text would. Without tab expansion
// the key text is a piece of the line itself; with tab expansion it is too,
// unless a tab stands before the key's end column, and then the line is
// expanded into a work buffer. Comparisons compare slices: their first four
// bytes packed into one number, then the rest with memcmp and the lengths.
#ifndef LINARR_ENGINE_KEYSLICES_H
#define LINARR_ENGINE_KEYSLICES_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "../host/widths.h"
#include "sortstate.h"

// The longest key text compared without tab expansion: a raw key is what a
// 512-byte work buffer holds, 511 characters and a NUL.
#define RAW_KEY_LIMIT 511

// Bytes of a key text packed into KeySlice.Prefix.
#define KEY_PREFIX_BYTES 4

// The key text of one line for one key. A key text holds no NUL, so the
// zero bytes that pad a short Prefix sort before every byte of a longer text,
// as strcmp puts a prefix first.
struct KeySlice {
  const char *Text;  // the key text's first character; null when the line has no key text
  uint32_t Prefix;   // the key text's first four bytes, the first one highest, zero-padded
  SortCount Length;  // characters of the key text
};

// Describes the text key `key` of line: a slice of line, or of work (which
// holds KEY_EXPANSION_BUFFER_SIZE characters) when its tabs had to be
// expanded, or no text when the expansion does not fit. Returns nonzero when
// the slice lies in work.
SortFlag DescribeKeyText(const char *line, const KeySpec *key, char *work, KeySlice *slice);

// Drops the first count characters, at most its length, from a slice's key
// text, packing its prefix afresh.
void DropKeyTextStart(KeySlice *slice, SortCount count);

// Returns nonzero when the key takes part in comparisons: its begin column or
// its end column is nonzero.
static inline int KeyIsActive(const KeySpec *key) { return key->BeginColumn != 0 || key->EndColumn != 0; }

// Returns the order of two numeric key values: 0 when equal or unordered.
static inline int NumberOrder(double a, double b) { return (a > b) - (a < b); }

// Returns the order of two key texts as strcmp's sign: -1, 0 or +1; 0 also
// when either line has no key text.
static inline int KeySliceOrder(const KeySlice *a, const KeySlice *b) {
  if (a->Text == NULL || b->Text == NULL) return 0;
  if (a->Prefix != b->Prefix) return a->Prefix < b->Prefix ? -1 : 1;
  SortCount shorter = a->Length < b->Length ? a->Length : b->Length;
  if (shorter > KEY_PREFIX_BYTES) {
    int order = memcmp(a->Text + KEY_PREFIX_BYTES, b->Text + KEY_PREFIX_BYTES, shorter - KEY_PREFIX_BYTES);
    if (order != 0) return order < 0 ? -1 : 1;
  }
  return (a->Length > b->Length) - (a->Length < b->Length);
}

#endif
