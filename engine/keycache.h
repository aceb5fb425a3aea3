// The key cache: one key slice (keyslices.h) per line and text key while
// SortAllLines runs, held in its SortRun (sortrun.h). Only a line that needs its tabs expanded is expanded,
// once per sort, into memory of the cache; every other slice points into its
// line.
#ifndef LINARR_ENGINE_KEYCACHE_H
#define LINARR_ENGINE_KEYCACHE_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "../host/widths.h"
#include "keyslices.h"
#include "linecompare.h"
#include "sortrun.h"
#include "sortstate.h"

// Describes every captured line for each active text key, less the
// characters that every key text of the key begins with (they decide no
// comparison). Returns nonzero when the cache is held; 0 when the standard
// heap has no room, and then nothing is held and the comparisons extract
// their keys as they go.
SortFlag BuildKeyCache(SortRun *run);

// Frees the key cache; safe when none is held.
void ReleaseKeyCache(SortRun *run);

// Returns nonzero when line x compares transitively with every other line:
// it has a key text for each active text key and a number for each active
// numeric key. Expects the cache.
SortFlag CachedLineIsComparable(const SortRun *run, SortIndex x);

// Returns nonzero when line x compares equal to every line: some key is
// active, and it has no key text or number for any active key. Expects the
// cache.
SortFlag CachedLineIsNeutral(const SortRun *run, SortIndex x);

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
// NumericKeyArray and of the cache's slices. Inline, as SwapLines is.
static inline void SwapCachedLines(const SortRun *run, SortIndex i, SortIndex j) {
  SwapLines(i, j);
  ExchangeSlices(run->KeySlices1, i, j);
  ExchangeSlices(run->KeySlices2, i, j);
}

#endif
