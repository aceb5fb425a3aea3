// The blocks and nodes of the rank tree (ranktree.h), as the tree's own
// files, ranktree.cpp and ranksearch.cpp, address them.
#ifndef LINARR_ENGINE_RANKBLOCKS_H
#define LINARR_ENGINE_RANKBLOCKS_H

#include <assert.h>
#include <stddef.h>

#include "../host/widths.h"
#include "sortrun.h"

// Returns the block of line x.
static inline size_t BlockOf(const SortRun *run, SortIndex x) {
  assert(x >= run->RankedLow && x <= run->RankedHigh);
  return (size_t)(x - run->RankedLow) >> run->RankBlockShift;
}

// Returns the first line of a block.
static inline SortIndex BlockStart(const SortRun *run, size_t block) {
  return (SortIndex)(run->RankedLow + (SortIndex)(block << run->RankBlockShift));
}

// Returns the last line of a block.
static inline SortIndex BlockEnd(const SortRun *run, size_t block) {
  size_t last = ((block + 1) << run->RankBlockShift) - 1;
  size_t highest = (size_t)(run->RankedHigh - run->RankedLow);
  return (SortIndex)(run->RankedLow + (SortIndex)(last < highest ? last : highest));
}

// Returns the spans of a node of the tree, one per channel.
static inline RankSpan *NodeSpans(const SortRun *run, size_t node) {
  return &run->RankTree[node * run->RankChannels];
}

// Sets node's spans from its two children's, or a leaf's from its block's
// lines. Returns nonzero when they changed.
SortFlag RespanNode(const SortRun *run, size_t node);

#endif
