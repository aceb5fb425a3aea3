// The comparison and the exchange of two captured lines, as one unit: the
// rule's entry points CompareLines and SwapLines over the SortState, which
// extract each key as they go (linecompare.cpp), the same steps over a run's
// lines, and what the key cache of a run (keycache.h) compares and tests;
// the comparison and exchange over the cache, bound to the keys' shape, are
// in keyshape.h.
//
// A text key compares as strcmp of its key text would; the key text is a
// slice of the line itself, or of the line expanded into a work buffer
// (keyslices.h). Two slices compare by their first four bytes packed into one
// number, then by the rest with memcmp and by their lengths. A numeric key
// compares the numbers of its NumericKeyArray.
#ifndef LINARR_ENGINE_LINECOMPARE_H
#define LINARR_ENGINE_LINECOMPARE_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "../host/widths.h"
#include "keyslices.h"
#include "sortrun.h"
#include "sortstate.h"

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

// Compares LineTable entries a and b by key 1, then key 2. Returns -1 when a
// sorts first, +1 when it sorts after, 0 when they are equal on every active key.
int CompareLines(SortIndex a, SortIndex b);

// Exchanges entries i and j of a NumericKeyArray.
static inline void SwapValues(double *values, SortIndex i, SortIndex j) {
  assert(values != NULL);
  double value = values[i];
  values[i] = values[j];
  values[j] = value;
}

// Exchanges LineTable entries i and j, and the same entries of each present
// NumericKeyArray. Inline, as the quicksort's partitions exchange lines in
// their innermost loops.
static inline void SwapLines(SortIndex i, SortIndex j) {
  assert(i != j);
  const char *line = SortState.LineTable[i];
  SortState.LineTable[i] = SortState.LineTable[j];
  SortState.LineTable[j] = line;
  if (SortState.Key1.Numeric) SwapValues(SortState.NumericKeys1, i, j);
  if (SortState.Key2.Numeric) SwapValues(SortState.NumericKeys2, i, j);
}

// Points run at the lines and keys of state (the entry points hand it the
// SortState), with the steps that extract the keys.
void PointRunAt(SortRun *run, SortStateRecord *state);

// Returns the steps of a run without the key cache: the rule's comparison
// and exchange over the run's lines, extracting the keys as they go.
LineSteps ExtractingSteps(void);

// Returns the keys of a run's lines from line low on.
static inline CachedKeys CachedKeysOf(const SortRun *run, SortIndex low) {
  const CachedKeys *keys = &run->Keys;
  CachedKeys from = {keys->Key1,
                     keys->Key2,
                     keys->Slices1 != NULL ? keys->Slices1 + low : NULL,
                     keys->Values1 != NULL ? keys->Values1 + low : NULL,
                     keys->Slices2 != NULL ? keys->Slices2 + low : NULL,
                     keys->Values2 != NULL ? keys->Values2 + low : NULL};
  return from;
}

// Exchanges entries i and j of an array of slices.
static inline void ExchangeSlices(KeySlice *slices, SortIndex i, SortIndex j) {
  KeySlice slice = slices[i];
  slices[i] = slices[j];
  slices[j] = slice;
}

// Returns nonzero when line x has what key compares it by in the cache: a
// key text, or a value that is a number; always for a key that is off.
static inline SortFlag CachedLineHasKey(SortIndex x, const KeySpec *key, const KeySlice *slices,
                                        const double *values) {
  if (!KeyIsActive(key)) return 1;
  if (key->Numeric) return values[x] == values[x];
  return slices[x].Text != NULL;
}

// The two tests every shortcut and ranking asks of a line, here alone.
//
// Returns nonzero when line x has every key: a key text for each active
// text key and a number for each active numeric key, so that it compares
// transitively with every other line.
static inline SortFlag LineHasEveryKey(const CachedKeys *keys, SortIndex x) {
  return CachedLineHasKey(x, &keys->Key1, keys->Slices1, keys->Values1) &&
         CachedLineHasKey(x, &keys->Key2, keys->Slices2, keys->Values2);
}

// Returns nonzero when line x compares equal to every line: some key is
// active, and it has no key text or number for any active key.
static inline SortFlag LineEqualsEveryLine(const CachedKeys *keys, SortIndex x) {
  const KeySpec *key1 = &keys->Key1;
  const KeySpec *key2 = &keys->Key2;
  if (!KeyIsActive(key1) && !KeyIsActive(key2)) return 0;
  return (!KeyIsActive(key1) || !CachedLineHasKey(x, key1, keys->Slices1, keys->Values1)) &&
         (!KeyIsActive(key2) || !CachedLineHasKey(x, key2, keys->Slices2, keys->Values2));
}

#endif
