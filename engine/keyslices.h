// Key slices: the text key of a line as the comparisons see it, without a
// copy.
//
// A text key compares as strcmp of its key text would. Without tab expansion
// the key text is a piece of the line itself; with tab expansion it is too,
// unless a tab stands before the key's end column, and then the line is
// expanded into a work buffer. The comparisons of slices are in
// linecompare.h.
#ifndef LINARR_ENGINE_KEYSLICES_H
#define LINARR_ENGINE_KEYSLICES_H

#include <stddef.h>
#include <stdint.h>

#include "../host/widths.h"
#include "sortstate.h"
#include "tabexpansion.h"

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
// expanded with tabs, or no text when the expansion does not fit. Returns
// nonzero when the slice lies in work.
SortFlag DescribeKeyText(const char *line, const KeySpec *key, const TabWidths *tabs, char *work,
                         KeySlice *slice);

// Drops the first count characters, at most its length, from a slice's key
// text, packing its prefix afresh.
void DropKeyTextStart(KeySlice *slice, SortCount count);

// Returns nonzero when the key takes part in comparisons: its begin column or
// its end column is nonzero.
static inline int KeyIsActive(const KeySpec *key) { return key->BeginColumn != 0 || key->EndColumn != 0; }

#endif
