// The rank tree's searches: where a pass of a ranked partition stops. The
// tree, its spans and the worked example are in ranktree.cpp.
//
// A search scans the rest of its own block, climbs from the next block only
// as far as the distance needs, goes down to the first block that may hold
// what it looks for and scans it. A node's span may be wider than its
// lines': a block that holds nothing of what was looked for is set from its
// lines, a node neither of whose children holds it from its children, and
// the search goes on past it.
#include <stddef.h>
#include <stdint.h>

#include "inlining.h"
#include "rankblocks.h"
#include "ranktree.h"

// Returns the first leaf from `from` on, before `limit`, whose span holds a
// line above the pivot; limit when there is none. It climbs from `from`
// only as far as the distance it passes needs, and only to nodes whose
// leaves all lie up to `last`, the last leaf of the range partitioned: a
// node over lines past the range takes them in too, and would send the
// search to them, while the leaves after limit that such a node spans hold
// lines of the same range, and may send the search past limit. A node's span may be wider than its
// children's: when neither child holds a line above, the node is narrowed to them and passed. Inline, so that
// a tree of one channel gets a loop of its own.
static ALWAYS_INLINE size_t FirstLeafAboveIn(const SortRun *run, size_t from, size_t limit, size_t last,
                                             const RankPivot *pivot, size_t channels) {
  const RankSpan *tree = run->RankTree;
  size_t node = from;
  unsigned height = 0;  // node spans the leaves node << height to ((node + 1) << height) - 1
  for (;;) {
    if (SpansAbove(&tree[node * channels], channels, pivot)) {
      // Down to the first leaf whose span holds a line above, unless a node
      // on the way has no child that does.
      while (height > 0) {
        node *= 2;
        height--;
        if (SpansAbove(&tree[node * channels], channels, pivot)) continue;
        node++;
        if (SpansAbove(&tree[node * channels], channels, pivot)) continue;
        node >>= 1;
        height++;
        RespanNode(run, node);
        break;
      }
      if (height == 0) return node < limit ? node : limit;
    }
    // Up while node is a right child, then on to the next node, or to the
    // first part of it that ends by the last leaf.
    while ((node & 1) == 1) {
      node >>= 1;
      height++;
    }
    node++;
    if ((node << height) >= limit) return limit;
    while ((((node + 1) << height) - 1) > last) {
      node *= 2;
      height--;
    }
  }
}

// Returns the last leaf from `from` back, after `limit`, whose span holds a
// line below the pivot; limit when there is none. It climbs only to nodes
// whose leaves all lie from `first`, the first leaf of the range
// partitioned, and narrows a node neither of whose children holds a line
// below, as FirstLeafAboveIn does.
static ALWAYS_INLINE size_t LastLeafBelowIn(const SortRun *run, size_t from, size_t limit, size_t first,
                                            const RankPivot *pivot, size_t channels) {
  const RankSpan *tree = run->RankTree;
  size_t node = from;
  unsigned height = 0;
  for (;;) {
    if (SpansBelow(&tree[node * channels], channels, pivot)) {
      // Down to the last leaf whose span holds a line below, unless a node
      // on the way has no child that does.
      while (height > 0) {
        node = 2 * node + 1;
        height--;
        if (SpansBelow(&tree[node * channels], channels, pivot)) continue;
        node--;
        if (SpansBelow(&tree[node * channels], channels, pivot)) continue;
        node >>= 1;
        height++;
        RespanNode(run, node);
        break;
      }
      if (height == 0) return node > limit ? node : limit;
    }
    // Up while node is a left child, then on to the node before, or to the
    // last part of it that starts from the first leaf.
    while ((node & 1) == 0 && node > 1) {
      node >>= 1;
      height++;
    }
    if (node == 1) return limit;
    node--;
    if ((((node + 1) << height) - 1) <= limit) return limit;
    while ((node << height) < first) {
      node = 2 * node + 1;
      height--;
    }
  }
}

// FirstLeafAboveIn with the tree's channels.
static size_t FirstLeafAbove(const SortRun *run, size_t from, size_t limit, size_t last,
                             const RankPivot *pivot) {
  if (run->RankChannels == 1) return FirstLeafAboveIn(run, from, limit, last, pivot, 1);
  return FirstLeafAboveIn(run, from, limit, last, pivot, run->RankChannels);
}

// LastLeafBelowIn with the tree's channels.
static size_t LastLeafBelow(const SortRun *run, size_t from, size_t limit, size_t first,
                            const RankPivot *pivot) {
  if (run->RankChannels == 1) return LastLeafBelowIn(run, from, limit, first, pivot, 1);
  return LastLeafBelowIn(run, from, limit, first, pivot, run->RankChannels);
}

// Returns the first line from `from` to `to`, both included, above the
// pivot; to + 1 when there is none.
static inline SortIndex ScanAboveIn(const SortRun *run, SortIndex from, SortIndex to, const RankPivot *pivot,
                                    size_t channels) {
  SortIndex x = from;
  while (x <= to && !LineAbove(run, x, pivot, channels)) x++;
  return x;
}

// ScanAboveIn with the tree's channels.
static SortIndex ScanAbove(const SortRun *run, SortIndex from, SortIndex to, const RankPivot *pivot) {
  if (run->RankChannels == 1) return ScanAboveIn(run, from, to, pivot, 1);
  return ScanAboveIn(run, from, to, pivot, run->RankChannels);
}

// Returns the last line from `from` back to `to`, both included, below the
// pivot; to - 1 when there is none.
static SortIndex ScanBelow(const SortRun *run, SortIndex from, SortIndex to, const RankPivot *pivot) {
  SortIndex x = from;
  while (x >= to && !LineBelow(run, x, pivot, run->RankChannels)) x--;
  return x;
}

SortIndex FirstLineAbove(const SortRun *run, SortIndex i, SortIndex j, SortIndex high,
                         const RankPivot *pivot) {
  if (i >= j) return j;
  size_t block = BlockOf(run, i);
  SortIndex end = BlockEnd(run, block);
  if (end >= j - 1) return ScanAbove(run, i, (SortIndex)(j - 1), pivot);
  SortIndex x = ScanAbove(run, i, end, pivot);
  if (x <= end) return x;
  size_t limit = run->RankLeafCount + BlockOf(run, (SortIndex)(j - 1)) + 1;
  size_t last = run->RankLeafCount + BlockOf(run, high);
  for (size_t from = run->RankLeafCount + block + 1;;) {
    size_t leaf = FirstLeafAbove(run, from, limit, last, pivot);
    if (leaf == limit) return j;
    size_t found = leaf - run->RankLeafCount;
    end = BlockEnd(run, found);
    if (end > j - 1) end = (SortIndex)(j - 1);
    x = ScanAbove(run, BlockStart(run, found), end, pivot);
    // The block of j - 1 may hold lines above from j on, which are not i's.
    if (x <= end || leaf + 1 == limit) return x;
    // A leaf wider than its lines, all of the range: narrowed, and passed.
    RespanNode(run, leaf);
    from = leaf + 1;
  }
}

SortIndex LastLineBelow(const SortRun *run, SortIndex j, SortIndex i, SortIndex low, const RankPivot *pivot) {
  if (j <= i) return i;
  size_t block = BlockOf(run, j);
  SortIndex start = BlockStart(run, block);
  if (start <= i + 1) return ScanBelow(run, j, (SortIndex)(i + 1), pivot);
  SortIndex x = ScanBelow(run, j, start, pivot);
  if (x >= start) return x;
  // The leaves after limit are the blocks from that of line i + 1 on.
  size_t limit = run->RankLeafCount + BlockOf(run, (SortIndex)(i + 1)) - 1;
  size_t first = run->RankLeafCount + BlockOf(run, low);
  for (size_t from = run->RankLeafCount + block - 1;;) {
    size_t leaf = LastLeafBelow(run, from, limit, first, pivot);
    if (leaf == limit) return i;
    size_t found = leaf - run->RankLeafCount;
    start = BlockStart(run, found);
    if (start < i + 1) start = (SortIndex)(i + 1);
    x = ScanBelow(run, BlockEnd(run, found), start, pivot);
    // The block of i + 1 may hold lines below up to i, which are not j's.
    if (x >= start || leaf - 1 == limit) return x;
    RespanNode(run, leaf);
    from = leaf - 1;
  }
}
