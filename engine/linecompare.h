// The comparison and the exchange of two captured lines.
#ifndef LINARR_ENGINE_LINECOMPARE_H
#define LINARR_ENGINE_LINECOMPARE_H

#include <assert.h>
#include <stddef.h>

#include "../host/widths.h"
#include "sortstate.h"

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

#endif
