// A sort key written in one call, the one way the benchmarks' settings and
// the unit tests' cases make their keys.
#ifndef LINARR_BENCH_SORTKEY_H
#define LINARR_BENCH_SORTKEY_H

#include "engine/sortstate.h"

namespace bench {

// Returns a key over columns begin to end, ascending or descending, as text
// or as a number.
inline KeySpec Key(SortCount begin, SortCount end, bool ascending = true, bool numeric = false) {
  KeySpec key{};
  key.BeginColumn = begin;
  key.EndColumn = end;
  key.Ascending = ascending ? 1 : 0;
  key.Numeric = numeric ? 1 : 0;
  return key;
}

}  // namespace bench

#endif
