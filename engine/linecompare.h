// The comparison and the exchange of two captured lines.
#ifndef LINARR_ENGINE_LINECOMPARE_H
#define LINARR_ENGINE_LINECOMPARE_H

#include "../host/widths.h"

// Compares LineTable entries a and b by key 1, then key 2. Returns -1 when a
// sorts first, +1 when it sorts after, 0 when they are equal on every active key.
int CompareLines(SortIndex a, SortIndex b);

// Exchanges LineTable entries i and j, and the same entries of each present
// NumericKeyArray.
void SwapLines(SortIndex i, SortIndex j);

#endif
