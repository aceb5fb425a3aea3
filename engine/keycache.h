// Key slices: the text key of a line as the comparisons see it, without a
// copy, and the key cache that holds one slice per line and text key while
// SortAllLines runs.
//
// A text key compares as strcmp of its key text would. Without tab expansion
// the key text is a piece of the line itself; with tab expansion it is too,
// unless a tab stands before the key's end column. So a slice points into the
// line where it can, and only a line that needs its tabs expanded is expanded,
// once per sort, into memory of the key cache. Comparisons then compare
// slices: their first four bytes packed into one number, then the rest with
// memcmp and the lengths.
#ifndef LINARR_ENGINE_KEYCACHE_H
#define LINARR_ENGINE_KEYCACHE_H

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

// The key cache's slices of key 1 and key 2, in LineTable order, moved along
// by ExchangeCachedLines; null for a key that is off or numeric, and while no
// cache is held. Set by BuildKeyCache, freed by ReleaseKeyCache.
extern KeySlice *KeySlices1;
extern KeySlice *KeySlices2;
// One byte per line for the shortcuts of the quicksort to mark lines with
// (orderedranges.cpp), held with the cache; its bytes mean something only to
// the shortcut that has just set them.
extern uint8_t *LineMarks;
// Nonzero while the key cache is held, from BuildKeyCache to ReleaseKeyCache.
extern SortFlag KeyCacheHeld;
// Nonzero when some line of the cache has no key text for an active text key
// or a value that is not a number for an active numeric key: comparisons with
// such a line are not transitive.
extern SortFlag KeyCacheHasIncomparable;
// The standard heap's allocator as the key cache and the ranked range
// (rankedranges.cpp) call it; the tests replace it to make their
// allocations fail.
extern void *(*KeyCacheAllocate)(size_t size);

// Describes every captured line for each active text key. Returns nonzero
// when the cache is held; 0 when the standard heap has no room, and then
// nothing is held and the comparisons extract their keys as they go.
SortFlag BuildKeyCache(void);

// Frees the key cache; safe when none is held.
void ReleaseKeyCache(void);

// Returns nonzero when line x compares transitively with every other line:
// it has a key text for each active text key and a number for each active
// numeric key. Expects the cache.
SortFlag CachedLineIsComparable(SortIndex x);

// Returns one key's ascending order of entries a and b, from the cache.
static inline int CachedKeyOrder(SortIndex a, SortIndex b, const KeySpec *key, const KeySlice *slices,
                                 const double *values) {
  if (key->Numeric) return NumberOrder(values[a], values[b]);
  return KeySliceOrder(&slices[a], &slices[b]);
}

// Returns what CompareLines returns for entries a and b, from the cache.
static inline int CompareCachedLines(SortIndex a, SortIndex b) {
  // A line's keys equal themselves, null keys and NaN values included; a
  // partition pass compares its pivot with itself.
  if (a == b) return 0;
  int result = 0;
  if (KeyIsActive(&SortState.Key1)) {
    result = CachedKeyOrder(a, b, &SortState.Key1, KeySlices1, SortState.NumericKeys1);
    if (!SortState.Key1.Ascending) result = -result;
    if (result != 0) return result;
  }
  if (KeyIsActive(&SortState.Key2)) {
    result = CachedKeyOrder(a, b, &SortState.Key2, KeySlices2, SortState.NumericKeys2);
    if (!SortState.Key2.Ascending) result = -result;
  }
  return result;
}

// Exchanges entries i and j of the LineTable, of each present
// NumericKeyArray and of the cache's slices.
void ExchangeCachedLines(SortIndex i, SortIndex j);

#endif
