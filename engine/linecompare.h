// The comparison and the exchange of two captured lines, in every form the
// sort holds them in, as one unit: the rule's entry points CompareLines and
// SwapLines, which extract each key as they go (linecompare.cpp), and the
// same comparison and exchange over the key cache of a run (keycache.h),
// which compare slices of the lines and extract nothing.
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

// Returns the steps of a run without the key cache: CompareLines and
// SwapLines.
LineSteps ExtractingSteps(void);

// Returns one key's ascending order of entries a and b, from the cache.
static inline int CachedKeyOrder(SortIndex a, SortIndex b, const KeySpec *key, const KeySlice *slices,
                                 const double *values) {
  if (key->Numeric) return NumberOrder(values[a], values[b]);
  return KeySliceOrder(&slices[a], &slices[b]);
}

// Returns what CompareLines returns for entries a and b, from the cache.
static inline int CompareCachedLines(const SortRun *run, SortIndex a, SortIndex b) {
  // A line's keys equal themselves, null keys and NaN values included; a
  // partition pass compares its pivot with itself.
  if (a == b) return 0;
  int result = 0;
  if (KeyIsActive(&SortState.Key1)) {
    result = CachedKeyOrder(a, b, &SortState.Key1, run->KeySlices1, SortState.NumericKeys1);
    if (!SortState.Key1.Ascending) result = -result;
    if (result != 0) return result;
  }
  if (KeyIsActive(&SortState.Key2)) {
    result = CachedKeyOrder(a, b, &SortState.Key2, run->KeySlices2, SortState.NumericKeys2);
    if (!SortState.Key2.Ascending) result = -result;
  }
  return result;
}

// Exchanges entries i and j of an array of slices, when there is one.
static inline void ExchangeSlices(KeySlice *slices, SortIndex i, SortIndex j) {
  if (slices == NULL) return;
  KeySlice slice = slices[i];
  slices[i] = slices[j];
  slices[j] = slice;
}

// Exchanges entries i and j of the LineTable, of each present
// NumericKeyArray and of the cache's slices.
static inline void SwapCachedLines(const SortRun *run, SortIndex i, SortIndex j) {
  SwapLines(i, j);
  ExchangeSlices(run->KeySlices1, i, j);
  ExchangeSlices(run->KeySlices2, i, j);
}

// Returns the steps of a run whose key cache is held: CompareCachedLines and
// SwapCachedLines.
static inline LineSteps CachedSteps(void) {
  LineSteps steps = {CompareCachedLines, SwapCachedLines};
  return steps;
}

// Returns nonzero when line x has what key compares it by in the cache: a
// key text, or a value that is a number; always for a key that is off.
static inline SortFlag CachedLineHasKey(SortIndex x, const KeySpec *key, const KeySlice *slices,
                                        const double *values) {
  if (!KeyIsActive(key)) return 1;
  if (key->Numeric) return values[x] == values[x];
  return slices[x].Text != NULL;
}

// The cached keys of some lines, from the first of them on: each key's
// slices, of a text key, or its numbers, of a numeric key; null for a key
// that is off.
struct CachedKeys {
  const KeySlice *Slices1;
  const double *Values1;
  const KeySlice *Slices2;
  const double *Values2;
};

// Returns nonzero when line x of keys compares transitively with every
// other line: it has a key text for each active text key and a number for
// each active numeric key.
static inline SortFlag KeysAreComparable(const CachedKeys *keys, SortIndex x) {
  return CachedLineHasKey(x, &SortState.Key1, keys->Slices1, keys->Values1) &&
         CachedLineHasKey(x, &SortState.Key2, keys->Slices2, keys->Values2);
}

// Returns nonzero when line x of a run compares transitively with every
// other line (KeysAreComparable). Expects the cache.
static inline SortFlag CachedLineIsComparable(const SortRun *run, SortIndex x) {
  assert(run->KeyCacheHeld);
  CachedKeys keys = {run->KeySlices1, SortState.NumericKeys1, run->KeySlices2, SortState.NumericKeys2};
  return KeysAreComparable(&keys, x);
}

// Returns nonzero when line x of keys compares equal to every line: some key
// is active, and it has no key text or number for any active key.
static inline SortFlag KeysAreNeutral(const CachedKeys *keys, SortIndex x) {
  const KeySpec *key1 = &SortState.Key1;
  const KeySpec *key2 = &SortState.Key2;
  if (!KeyIsActive(key1) && !KeyIsActive(key2)) return 0;
  return (!KeyIsActive(key1) || !CachedLineHasKey(x, key1, keys->Slices1, keys->Values1)) &&
         (!KeyIsActive(key2) || !CachedLineHasKey(x, key2, keys->Slices2, keys->Values2));
}

#endif
