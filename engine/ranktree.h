// The rank tree of a ranked range (rankedranges.h): the spans of every line
// of the range (rankorder.h), and a tree of the least and greatest rank of
// every run of blocks of RANK_BLOCK_LINES lines, so that the first line
// above a pivot, or the last below it, is found in time logarithmic in the
// distance. Held in the SortRun (sortrun.h).
#ifndef LINARR_ENGINE_RANKTREE_H
#define LINARR_ENGINE_RANKTREE_H

#include <stddef.h>
#include <stdint.h>

#include "../host/widths.h"
#include "sortrun.h"

// The spans each line and each node holds, its channels. A range whose
// lines all have key 1 (or that has no line lacking key 1 but having key 2)
// needs only the first.
enum RankChannel {
  KEY_ORDER_CHANNEL,  // ranks by key 1 then key 2 of the lines with key 1 (rankorder.h)
  KEYLESS_CHANNEL,    // key 2 ranks of the lines without key 1
  KEY_TWO_CHANNEL,    // key 2 ranks of every line with key 2
  MOST_RANK_CHANNELS
};

// What the lines are compared with while one line is the pivot: a line is
// greater than the pivot when in some channel its greatest is above Above,
// and less when its least is below Below. UINT32_MAX and 0 compare with no
// line.
struct RankPivot {
  uint32_t Above[MOST_RANK_CHANNELS];
  uint32_t Below[MOST_RANK_CHANNELS];
};

// Returns nonzero when the spans (of a line or a node) hold a line greater
// than the pivot.
static inline SortFlag SpansAbove(const RankSpan *spans, size_t channels, const RankPivot *pivot) {
  if (spans[0].Greatest > pivot->Above[0]) return 1;
  for (size_t c = 1; c < channels; c++) {
    if (spans[c].Greatest > pivot->Above[c]) return 1;
  }
  return 0;
}

// Returns nonzero when the spans hold a line less than the pivot.
static inline SortFlag SpansBelow(const RankSpan *spans, size_t channels, const RankPivot *pivot) {
  if (spans[0].Least < pivot->Below[0]) return 1;
  for (size_t c = 1; c < channels; c++) {
    if (spans[c].Least < pivot->Below[c]) return 1;
  }
  return 0;
}

// Returns the spans of line x of the ranked range, RankChannels of them.
static inline RankSpan *LineSpans(const SortRun *run, SortIndex x) {
  return &run->RankLineSpans[(size_t)(x - run->RankedLow) * run->RankChannels];
}

// Allocates the line spans and the tree of lines low to high with the
// channels given, and sets the run's range to them. Returns nonzero; 0, with
// nothing held, when the standard heap has no room.
SortFlag AllocateRankTree(SortRun *run, SortIndex low, SortIndex high, size_t channels);

// Sets every node of the tree from the line spans, once they are ranked.
void BuildRankTree(SortRun *run);

// Frees the line spans and the tree; safe when none is held.
void FreeRankTree(SortRun *run);

// Returns the first line from i on, before j, that is greater than the
// pivot; j when there is none: in a partition of a range that ends at high.
SortIndex FirstLineAbove(const SortRun *run, SortIndex i, SortIndex j, SortIndex high,
                         const RankPivot *pivot);

// Returns the last line from j back, after i, that is less than the pivot;
// i when there is none: in a partition of a range that starts at low.
SortIndex LastLineBelow(const SortRun *run, SortIndex j, SortIndex i, SortIndex low, const RankPivot *pivot);

// Exchanges the spans of lines i and j, leaving the tree to be mended.
void ExchangeLineSpans(const SortRun *run, SortIndex i, SortIndex j);

// Mends the tree above the block of line x, whose spans changed in a
// partition of lines low to high: the block's leaf and the nodes above it
// whose leaves all hold lines of that range.
void MendBlockOf(const SortRun *run, SortIndex x, SortIndex low, SortIndex high);

// The most lines MendListedLines takes at once.
#define MOST_LISTED_LINES 128

// Mends the tree above the blocks of `count` lines (at most
// MOST_LISTED_LINES, in order), whose spans changed in a partition of lines
// low to high, as MendBlockOf does for each, each node once.
void MendListedLines(const SortRun *run, const SortIndex *lines, size_t count, SortIndex low, SortIndex high);

// Mends the tree above the blocks of lines first to last, changed in a
// partition of lines low to high, as MendBlockOf does.
void MendLines(const SortRun *run, SortIndex first, SortIndex last, SortIndex low, SortIndex high);

#endif
