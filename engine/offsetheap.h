// A heapsort of line offsets, in place: what the rankings by comparison
// sort their offsets with when they have room for nothing more
// (rankbycomparison.cpp), or when the offsets are few (rankbyruns.cpp).
// `order(a, b)` is negative when offset a sorts before b, zero when they
// are equal; a template, so that each ranking's comparison is inlined.
#ifndef LINARR_ENGINE_OFFSETHEAP_H
#define LINARR_ENGINE_OFFSETHEAP_H

#include <stddef.h>
#include <stdint.h>

// Moves the offset at root down the heap of the first count offsets until
// neither child sorts after it.
template <typename Order>
static inline void SiftOffsetDown(uint32_t *offsets, size_t root, size_t count, const Order &order) {
  for (;;) {
    size_t child = 2 * root + 1;
    if (child >= count) return;
    if (child + 1 < count && order(offsets[child], offsets[child + 1]) < 0) child++;
    if (order(offsets[root], offsets[child]) >= 0) return;
    uint32_t offset = offsets[root];
    offsets[root] = offsets[child];
    offsets[child] = offset;
    root = child;
  }
}

// Sorts count offsets in the order `order` gives.
template <typename Order>
static inline void HeapSortOffsets(uint32_t *offsets, size_t count, const Order &order) {
  for (size_t k = count / 2; k-- > 0;) SiftOffsetDown(offsets, k, count, order);
  for (size_t end = count; end-- > 1;) {
    uint32_t offset = offsets[0];
    offsets[0] = offsets[end];
    offsets[end] = offset;
    SiftOffsetDown(offsets, 0, end, order);
  }
}

#endif
