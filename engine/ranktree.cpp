// The rank tree: where a pass of a ranked partition stops, found in time
// logarithmic in the distance it moves.
//
// Each line of the range has its spans (rankorder.h), in the range's order.
// The lines fall into blocks of 2^RankBlockShift, and each block is a leaf
// of a complete binary tree whose nodes hold a least and a greatest rank,
// channel by channel, that take in every rank of the lines below them. A
// search scans the rest of its own block, climbs from the next block only
// as far as the distance needs, goes down to the first block that may hold
// what it looks for and scans it.
//
// A node's span may be wider than its lines'. An exchange widens the spans
// above the two lines it moved in, up to the first node that already takes
// them in, and leaves in place what the lines it moved out gave: a line
// sent far from its place widened every node up to the one that spans both
// places, and narrowing them again as it leaves would climb as far, at
// every exchange. A search that finds a node wider than its lines narrows
// it instead: a leaf whose block holds nothing of what was looked for is
// set from its lines, a node neither of whose children holds it from its
// children. Each narrowing takes back what some exchange left there, work
// that mending every exchange would have done at once; on lines nearly in
// order most of it is never needed, as the places a far line left take the
// next lines sent there, alike.
//
// A search keeps to the nodes whose blocks all hold lines of the range
// partitioned. Once the quicksort splits a range, every later partition
// keeps to one part, apart from the others, so no search reads a node that
// spans lines of two parts again, and a line in a part too short to be
// searched widens nothing (rankedranges.cpp). Every node still takes in
// its children's spans, whatever set them, so that a widening may stop at
// the first node that already takes its line in: a node set from its lines
// or children widens the nodes above it. The blocks at the ends of a range
// may hold lines of the next one too; their leaves are set from whatever
// spans those lines hold, and the scan of a block reads only the range's
// own lines.
//
// For example, with blocks of one line, five lines ranked 3 1 4 1 2 take
// eight leaves, 8 to 15 (the last three span nothing), and the nodes above
// them hold (least, greatest):
//
//   node 1: (1,4)
//   node 2: (1,4)                  node 3: (2,2)
//   node 4: (1,3)   node 5: (1,4)  node 6: (2,2)  node 7: nothing
//   leaves: 3  1    4  1           2  -           -  -
//
// The pivot is the last line's rank, 2. From i at leaf 8, rank 3 is above
// it: i stops at line 0. From j, line 4 is not below it, and the search
// goes on from leaf 11, whose rank 1 is: j stops at line 3. Exchanging
// lines 0 and 3 widens (once the partition ends) leaf 8 to (1,3) and leaf
// 11 to (1,3); nodes 4 and 5 already take those in. The next pass from i
// scans line 0 (now rank 1), then leaf 9 (rank 1), and stops at rank 4,
// leaf 10, line 2; from j at line 3 (now rank 3) nothing lies between: the
// pass ends, and the pivot goes to line 2, the ranks now 1 1 2 3 4. Leaf 8
// still spans rank 3: a search for a line above 2 that came down to it
// would find none in its block, set it to (1,1) and go on past it.
//
// The blocks keep the tree small: a line's spans take 8 bytes in one
// channel and 16 in three (the keyless channel is derived, ranktree.h),
// each channel in a block of its own; the tree over blocks of 4 lines 4 to
// 8 bytes a line and channel, where a leaf for every line took 16 to 32.
// Where the run's allocator refuses the tree (a heap near its end, or one
// that hands out no block that large), it is built over blocks of 8 lines,
// 16 and so on up to 256, where it takes less than half a byte a line in
// three channels: a search then scans up to two blocks of that many lines
// and an exchange widens two, a cost of the same order per pass, and
// nothing of the sort becomes quadratic.
#include "ranktree.h"

#include <assert.h>
#include <stdint.h>

#include "rankblocks.h"
#include "tuning.h"

// Sets spans to nothing in every channel.
static void SpanNothing(RankSpan *spans, size_t channels) {
  for (size_t c = 0; c < channels; c++) {
    spans[c].Least = UINT32_MAX;
    spans[c].Greatest = 0;
  }
}

// Widens a span of one channel to take in another. Returns nonzero when it
// changed.
static inline SortFlag WidenSpan(RankSpan *span, const RankSpan *other) {
  SortFlag changed = 0;
  if (other->Least < span->Least) {
    span->Least = other->Least;
    changed = 1;
  }
  if (other->Greatest > span->Greatest) {
    span->Greatest = other->Greatest;
    changed = 1;
  }
  return changed;
}

// Widens spans to take in other's, channel by channel. Returns nonzero when
// they changed.
static SortFlag TakeIn(RankSpan *spans, const RankSpan *other, size_t channels) {
  SortFlag changed = 0;
  for (size_t c = 0; c < channels; c++) changed |= WidenSpan(&spans[c], &other[c]);
  return changed;
}

// Returns the span of count lines whose least and greatest ranks are
// least[0] on and greatest[0] on.
static inline RankSpan SpanOfLines(const uint32_t *least, const uint32_t *greatest, size_t count) {
  RankSpan span = {least[0], greatest[0]};
  for (size_t k = 1; k < count; k++) {
    if (least[k] < span.Least) span.Least = least[k];
    if (greatest[k] > span.Greatest) span.Greatest = greatest[k];
  }
  return span;
}

// Returns the span of a block's lines, for a tree of one channel: a loop
// of a fixed length for a whole block of RANK_BLOCK_LINES.
static inline RankSpan BlockSpanOneChannel(const SortRun *run, size_t block) {
  size_t first = block << run->RankBlockShift;
  size_t rest = (size_t)(run->RankedHigh - run->RankedLow) + 1 - first;
  const uint32_t *least = &run->RankOrderSpans.Least[first];
  const uint32_t *greatest = &run->RankOrderSpans.Greatest[first];
  if (run->RankBlockShift == RANK_BLOCK_SHIFT && rest >= RANK_BLOCK_LINES)
    return SpanOfLines(least, greatest, RANK_BLOCK_LINES);
  size_t count = (size_t)1 << run->RankBlockShift;
  return SpanOfLines(least, greatest, rest < count ? rest : count);
}

// Sets the single span of node from its two children's, or of a leaf from
// its block's lines, for a tree of one channel. Returns nonzero when it
// changed.
static SortFlag RespanOneChannel(const SortRun *run, size_t node) {
  RankSpan span;
  if (node < run->RankLeafCount) {
    const RankSpan *children = &run->RankTree[2 * node];
    span.Least = children[0].Least < children[1].Least ? children[0].Least : children[1].Least;
    span.Greatest = children[0].Greatest > children[1].Greatest ? children[0].Greatest : children[1].Greatest;
  } else if (node - run->RankLeafCount <= BlockOf(run, run->RankedHigh)) {
    span = BlockSpanOneChannel(run, node - run->RankLeafCount);
  } else {
    SpanNothing(&span, 1);  // a leaf past the range's last block
  }
  RankSpan *held = &run->RankTree[node];
  if (held->Least == span.Least && held->Greatest == span.Greatest) return 0;
  *held = span;
  return 1;
}

// Widens the spans of every channel to take in the lines of a block, in a
// range of three channels: each line's key order and key 2 spans, and its
// key 2 span in the keyless channel when it has no key order rank.
static void TakeInBlock(const SortRun *run, size_t block, RankSpan *spans) {
  size_t first = block << run->RankBlockShift;
  size_t rest = (size_t)(run->RankedHigh - run->RankedLow) + 1 - first;
  size_t count = (size_t)1 << run->RankBlockShift;
  size_t end = first + (rest < count ? rest : count);
  const RankColumns *order = &run->RankOrderSpans;
  const RankColumns *keyTwo = &run->RankKeyTwoSpans;
  for (size_t k = first; k < end; k++) {
    RankSpan line[MOST_RANK_CHANNELS] = {
        {order->Least[k], order->Greatest[k]}, {UINT32_MAX, 0}, {keyTwo->Least[k], keyTwo->Greatest[k]}};
    if (line[KEY_ORDER_CHANNEL].Greatest == 0) line[KEYLESS_CHANNEL] = line[KEY_TWO_CHANNEL];
    TakeIn(spans, line, MOST_RANK_CHANNELS);
  }
}

// Sets node's spans from its two children's, or a leaf's from its block's
// lines. Returns nonzero when they changed.
static SortFlag Respan(const SortRun *run, size_t node) {
  if (run->RankChannels == 1) return RespanOneChannel(run, node);
  assert(run->RankChannels == MOST_RANK_CHANNELS);
  RankSpan spans[MOST_RANK_CHANNELS];
  SpanNothing(spans, MOST_RANK_CHANNELS);
  if (node < run->RankLeafCount) {
    TakeIn(spans, NodeSpans(run, 2 * node), MOST_RANK_CHANNELS);
    TakeIn(spans, NodeSpans(run, 2 * node + 1), MOST_RANK_CHANNELS);
  } else if (node - run->RankLeafCount <= BlockOf(run, run->RankedHigh)) {
    TakeInBlock(run, node - run->RankLeafCount, spans);
  }
  RankSpan *held = NodeSpans(run, node);
  SortFlag changed = 0;
  for (size_t c = 0; c < MOST_RANK_CHANNELS; c++) {
    changed |= held[c].Least != spans[c].Least || held[c].Greatest != spans[c].Greatest;
    held[c] = spans[c];
  }
  return changed;
}

SortFlag RespanNode(const SortRun *run, size_t node) { return Respan(run, node); }

// Allocates the tree over blocks of 2^shift lines of a range of count
// lines, with its channels. Returns nonzero; 0 when the allocator refuses it.
static SortFlag AllocateTreeOver(SortRun *run, size_t count, unsigned shift, size_t channels) {
  size_t blocks = ((count - 1) >> shift) + 1;
  size_t leaves = 1;
  while (leaves < blocks) leaves *= 2;
  run->RankTree = (RankSpan *)run->Settings.Allocate(2 * leaves * channels * sizeof(RankSpan));
  if (run->RankTree == NULL) return 0;
  run->RankLeafCount = leaves;
  run->RankBlockShift = shift;
  return 1;
}

// Allocates the least and the greatest ranks of count lines into columns,
// each array a block of its own. Returns nonzero; 0 when the allocator
// refuses either (what it gave stays in columns, to be freed).
static SortFlag AllocateColumns(SortRun *run, size_t count, RankColumns *columns) {
  columns->Least = (uint32_t *)run->Settings.Allocate(count * sizeof(uint32_t));
  columns->Greatest = (uint32_t *)run->Settings.Allocate(count * sizeof(uint32_t));
  return columns->Least != NULL && columns->Greatest != NULL;
}

// Frees the ranks of columns and sets them to none.
static void FreeColumns(SortRun *run, RankColumns *columns) {
  run->Settings.Release(columns->Least);
  run->Settings.Release(columns->Greatest);
  columns->Least = NULL;
  columns->Greatest = NULL;
}

SortFlag AllocateRankTree(SortRun *run, SortIndex low, SortIndex high, size_t channels) {
  assert((channels == 1 || channels == MOST_RANK_CHANNELS) && high >= low);
  size_t count = (size_t)(high - low) + 1;
  // Neither size, the lines' spans or 2 * leaves nodes, may wrap around.
  if (count > SIZE_MAX / (4 * MOST_RANK_CHANNELS * sizeof(RankSpan))) return 0;
  if (!AllocateColumns(run, count, &run->RankOrderSpans) ||
      (channels > 1 && !AllocateColumns(run, count, &run->RankKeyTwoSpans))) {
    FreeRankTree(run);
    return 0;
  }
  unsigned shift = RANK_BLOCK_SHIFT;
  while (!AllocateTreeOver(run, count, shift, channels)) {
    if (shift >= RANK_BLOCK_MOST_SHIFT) {
      FreeRankTree(run);
      return 0;
    }
    shift++;
  }
  run->RankChannels = channels;
  run->RankedLow = low;
  run->RankedHigh = high;
  return 1;
}

void BuildRankTree(SortRun *run) {
  // Every node spans nothing first, so that Respan compares what it finds
  // with a span that is set.
  for (size_t node = 0; node < 2 * run->RankLeafCount; node++)
    SpanNothing(NodeSpans(run, node), run->RankChannels);
  size_t blocks = BlockOf(run, run->RankedHigh) + 1;
  for (size_t block = 0; block < blocks; block++) Respan(run, run->RankLeafCount + block);
  for (size_t node = run->RankLeafCount - 1; node >= 1; node--) Respan(run, node);
}

void FreeRankTree(SortRun *run) {
  FreeColumns(run, &run->RankOrderSpans);
  FreeColumns(run, &run->RankKeyTwoSpans);
  run->Settings.Release(run->RankTree);
  run->RankTree = NULL;
  run->RankLeafCount = 0;
  run->RankChannels = 0;
  run->RankBlockShift = 0;
}

// Exchanges entries i and j of an array of ranks.
static void ExchangeRanks(uint32_t *ranks, size_t i, size_t j) {
  uint32_t rank = ranks[i];
  ranks[i] = ranks[j];
  ranks[j] = rank;
}

// Exchanges entries i and j of columns.
static void ExchangeSpans(const RankColumns *columns, size_t i, size_t j) {
  ExchangeRanks(columns->Least, i, j);
  ExchangeRanks(columns->Greatest, i, j);
}

void ExchangeLineSpans(const SortRun *run, SortIndex i, SortIndex j) {
  size_t a = (size_t)(i - run->RankedLow);
  size_t b = (size_t)(j - run->RankedLow);
  ExchangeSpans(&run->RankOrderSpans, a, b);
  if (run->RankKeyTwoSpans.Least != NULL) ExchangeSpans(&run->RankKeyTwoSpans, a, b);
}

// The leaves of the blocks that hold lines of low to high: every later
// search of the range, or of a part of it, keeps to the nodes whose leaves
// all lie among them, and so does a sweep that sets nodes from their
// children.
struct LeafBounds {
  size_t First;
  size_t Last;
};

// Returns the leaves of the blocks holding lines low to high.
static LeafBounds LeavesOf(const SortRun *run, SortIndex low, SortIndex high) {
  LeafBounds bounds = {run->RankLeafCount + BlockOf(run, low), run->RankLeafCount + BlockOf(run, high)};
  return bounds;
}

// Widens the nodes above node, from its parent up, to take in its spans, up
// to the first that already does: every node of the tree takes in the
// spans of its children (and so a widening may stop there).
static void WidenAbove(const SortRun *run, size_t node) {
  for (; node > 1; node >>= 1) {
    if (!TakeIn(NodeSpans(run, node >> 1), NodeSpans(run, node), run->RankChannels)) return;
  }
}

void WidenBlockOf(const SortRun *run, SortIndex x) {
  RankSpan line[MOST_RANK_CHANNELS];
  LineSpansOf(run, x, line, run->RankChannels);
  size_t leaf = run->RankLeafCount + BlockOf(run, x);
  if (TakeIn(NodeSpans(run, leaf), line, run->RankChannels)) WidenAbove(run, leaf);
}

// Sets the spans of nodes from to to of one level, for a tree of one
// channel: each leaf from its block's lines, each node above from its two
// children.
static void RespanLevelOneChannel(const SortRun *run, size_t from, size_t to) {
  RankSpan *tree = run->RankTree;
  if (from >= run->RankLeafCount && run->RankBlockShift == RANK_BLOCK_SHIFT &&
      ((to - run->RankLeafCount + 1) << RANK_BLOCK_SHIFT) <= (size_t)(run->RankedHigh - run->RankedLow) + 1) {
    // Whole blocks of RANK_BLOCK_LINES: loops of a fixed length.
    const uint32_t *least = run->RankOrderSpans.Least;
    const uint32_t *greatest = run->RankOrderSpans.Greatest;
    for (size_t node = from; node <= to; node++) {
      size_t first = (node - run->RankLeafCount) << RANK_BLOCK_SHIFT;
      tree[node] = SpanOfLines(least + first, greatest + first, RANK_BLOCK_LINES);
    }
    return;
  }
  for (size_t node = from; node <= to; node++) {
    if (node >= run->RankLeafCount) {
      tree[node] = BlockSpanOneChannel(run, node - run->RankLeafCount);
    } else {
      const RankSpan *children = &tree[2 * node];
      tree[node].Least = children[0].Least < children[1].Least ? children[0].Least : children[1].Least;
      tree[node].Greatest =
          children[0].Greatest > children[1].Greatest ? children[0].Greatest : children[1].Greatest;
    }
  }
}

void MendLines(const SortRun *run, SortIndex first, SortIndex last, SortIndex low, SortIndex high) {
  const LeafBounds bounds = LeavesOf(run, low, high);
  size_t from = run->RankLeafCount + BlockOf(run, first);
  size_t to = run->RankLeafCount + BlockOf(run, last);
  for (unsigned height = 0;; height++) {
    if (run->RankChannels == 1) {
      RespanLevelOneChannel(run, from, to);
    } else {
      for (size_t node = from; node <= to; node++) Respan(run, node);
    }
    // The parents of these nodes whose leaves all lie within bounds are set
    // next from their children; a node set from its lines or children may
    // have grown wider than its parent, which the others widen to take in.
    size_t lowest = ((bounds.First + (((size_t)2 << height) - 1)) >> (height + 1));
    size_t highest = ((bounds.Last + 1) >> (height + 1));
    size_t up = from / 2 < lowest ? lowest : from / 2;
    size_t upTo = highest == 0 ? 0 : (to / 2 > highest - 1 ? highest - 1 : to / 2);
    SortFlag goesOn = highest > 0 && up <= upTo && up >= 1;
    for (size_t node = from; node <= to && (!goesOn || node / 2 < up); node++) WidenAbove(run, node);
    for (size_t node = to; goesOn && node >= from && node / 2 > upTo; node--) WidenAbove(run, node);
    if (!goesOn) return;
    from = up;
    to = upTo;
  }
}

void WidenListedLines(const SortRun *run, const SortIndex *lines, size_t count) {
  assert(count <= MOST_LISTED_LINES && run->RankChannels == 1);
  size_t nodes[MOST_LISTED_LINES];    // the nodes of one level to widen, in order, each once
  RankSpan spans[MOST_LISTED_LINES];  // what each takes in: the spans of its listed lines
  size_t listed = 0;
  for (size_t k = 0; k < count; k++) {
    size_t leaf = run->RankLeafCount + BlockOf(run, lines[k]);
    RankSpan span = ColumnSpan(run, &run->RankOrderSpans, lines[k]);
    assert(listed == 0 || leaf >= nodes[listed - 1]);
    if (listed > 0 && nodes[listed - 1] == leaf) {
      WidenSpan(&spans[listed - 1], &span);
    } else {
      nodes[listed] = leaf;
      spans[listed++] = span;
    }
  }
  // Level by level, the parents of the nodes that widened.
  while (listed > 0) {
    size_t parents = 0;
    for (size_t k = 0; k < listed; k++) {
      if (!WidenSpan(&run->RankTree[nodes[k]], &spans[k]) || nodes[k] == 1) continue;
      size_t parent = nodes[k] >> 1;
      if (parents > 0 && nodes[parents - 1] == parent) {
        WidenSpan(&spans[parents - 1], &spans[k]);
      } else {
        nodes[parents] = parent;
        spans[parents++] = spans[k];
      }
    }
    listed = parents;
  }
}
