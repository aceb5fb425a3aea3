// The rank tree of a ranked range (rankedranges.h): the spans of every line
// of the range (rankorder.h), and a tree of spans that take in the ranks of
// every run of blocks of lines, so that the first line above a pivot, or the
// last below it, is found in time logarithmic in the distance. Held in the
// SortRun (sortrun.h).
#ifndef LINARR_ENGINE_RANKTREE_H
#define LINARR_ENGINE_RANKTREE_H

#include <stddef.h>
#include <stdint.h>

#include "../host/widths.h"
#include "sortrun.h"

// The spans each node holds, its channels. A range whose lines all have
// key 1 (or that has no line lacking key 1 but having key 2) needs only the
// first. A line keeps the first and the third; its keyless channel is its
// key 2 ranks when it has no rank in the first, and nothing otherwise.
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

// Returns the span of line x of the ranked range in columns.
static inline RankSpan ColumnSpan(const SortRun *run, const RankColumns *columns, SortIndex x) {
  size_t k = (size_t)(x - run->RankedLow);
  RankSpan span = {columns->Least[k], columns->Greatest[k]};
  return span;
}

// Sets spans to the spans of line x in the range's RankChannels channels:
// its key order span, and in a range of three its key 2 ranks, once in the
// keyless channel when it has no key order rank (it lacks key 1) and once
// in the key 2 channel.
static inline void LineSpansOf(const SortRun *run, SortIndex x, RankSpan *spans, size_t channels) {
  spans[KEY_ORDER_CHANNEL] = ColumnSpan(run, &run->RankOrderSpans, x);
  if (channels == 1) return;
  const RankSpan keyTwo = ColumnSpan(run, &run->RankKeyTwoSpans, x);
  SortFlag hasKeyOne = spans[KEY_ORDER_CHANNEL].Greatest != 0;
  spans[KEYLESS_CHANNEL].Least = hasKeyOne ? UINT32_MAX : keyTwo.Least;
  spans[KEYLESS_CHANNEL].Greatest = hasKeyOne ? 0 : keyTwo.Greatest;
  spans[KEY_TWO_CHANNEL] = keyTwo;
}

// Returns nonzero when line x is greater than the pivot, in a range of
// `channels` channels: by its greatest ranks alone (a line has no key
// order rank, and so a keyless one, exactly when its greatest there is 0).
// Inline, so that a range of one channel gets loops of its own.
static inline SortFlag LineAbove(const SortRun *run, SortIndex x, const RankPivot *pivot, size_t channels) {
  size_t k = (size_t)(x - run->RankedLow);
  uint32_t order = run->RankOrderSpans.Greatest[k];
  if (order > pivot->Above[KEY_ORDER_CHANNEL]) return 1;
  if (channels == 1) return 0;
  uint32_t keyTwo = run->RankKeyTwoSpans.Greatest[k];
  return (order == 0 && keyTwo > pivot->Above[KEYLESS_CHANNEL]) || keyTwo > pivot->Above[KEY_TWO_CHANNEL];
}

// Returns nonzero when line x is less than the pivot (LineAbove): by its
// least ranks alone (a line without a key order rank has UINT32_MAX there).
static inline SortFlag LineBelow(const SortRun *run, SortIndex x, const RankPivot *pivot, size_t channels) {
  size_t k = (size_t)(x - run->RankedLow);
  uint32_t order = run->RankOrderSpans.Least[k];
  if (order < pivot->Below[KEY_ORDER_CHANNEL]) return 1;
  if (channels == 1) return 0;
  uint32_t keyTwo = run->RankKeyTwoSpans.Least[k];
  return (order == UINT32_MAX && keyTwo < pivot->Below[KEYLESS_CHANNEL]) ||
         keyTwo < pivot->Below[KEY_TWO_CHANNEL];
}

// Allocates the line spans and the tree of lines low to high with the
// channels given, and sets the run's range to them: a tree over blocks of
// RANK_BLOCK_LINES lines, or where the run's allocator refuses it, over
// blocks of twice as many, and so on up to 2^RANK_BLOCK_MOST_SHIFT (tuning.h).
// Returns nonzero; 0, with nothing held, when the allocator has no room for
// the spans or for the smallest tree.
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

// Exchanges the spans of lines i and j, leaving the tree to be widened.
void ExchangeLineSpans(const SortRun *run, SortIndex i, SortIndex j);

// Widens the span of the block of line x, whose spans changed, and of the
// nodes above it, up to the first that already takes in x's spans: every
// node stays true of the lines below it, if wider than it need be, and a
// search narrows a node it finds too wide.
void WidenBlockOf(const SortRun *run, SortIndex x);

// The most lines WidenListedLines takes at once.
#define MOST_LISTED_LINES 128

// Widens the tree of one channel above the blocks of `count` lines (at most
// MOST_LISTED_LINES, in order), whose spans changed, as WidenBlockOf does
// for each, each node once.
void WidenListedLines(const SortRun *run, const SortIndex *lines, size_t count);

// Sets the tree over the blocks of lines first to last, changed in a
// partition of lines low to high, from their lines, and the nodes above
// them whose leaves all hold lines of that range from their children; the
// nodes above those are widened to take them in.
void MendLines(const SortRun *run, SortIndex first, SortIndex last, SortIndex low, SortIndex high);

#endif
