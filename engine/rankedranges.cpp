// The ranked range: the quicksort's partitions in time of their passes.
//
// The quicksort takes the last line of a range as its pivot, so a range
// whose last line is nearly its least or its greatest (lines in descending
// order with ties, the largest line first and the rest ascending, lines in
// order but for a few, with noise, or in small groups out of order) splits
// off almost nothing per partition, and each partition compares every line
// of the range with the pivot: quadratic time.
//
// When the lines of a range compare transitively, CompareLines is a total
// preorder on them, so each line can be given a rank once (equal lines the
// same rank; rankorder.cpp) and every comparison with the pivot becomes a
// comparison of ranks. A partition pass moves i right past the lines not
// greater than the pivot and j left past the lines not less: it lands on the
// first rank above the pivot's from i, and on the last rank below it from j.
// A tree of spans that take in the ranks of every run of blocks of lines
// (ranktree.cpp, with a worked example) finds both in time logarithmic in
// the distance, and an exchange widens only the two blocks and the spans
// above them that do not yet take in what it moved there. The passes, their exchanges and their cursor steps
// are exactly those of the partition as written (PartitionShaped in ordering.cpp): only the way each inner
// loop finds where it stops differs.
//
// A line that lacks one key's text or number but has the other's compares
// with every line by the key it has alone, so CompareLines over such lines
// is no preorder, and their comparisons with a pivot are answered in
// channels, each node holding one span per channel:
// - in the key order channel, a line with both keys has its rank (r, r); a
//   line with key 1 and no key 2, equal by key 1 to the lines ranked lo to
//   hi, has (hi, lo): above a pivot of rank r when lo > r, below it when
//   hi < r;
// - when some line lacks key 1 but has key 2, two channels more hold key 2
//   ranks: of the lines without key 1, and of every line with key 2.
// A pivot compares a line by the channel of the keys both have: a pivot
// with both keys the key order channel and the keyless lines' key 2; a
// pivot with key 1 alone the key order channel with its (hi, lo), so a
// line is above it when the line's greatest is above hi; a pivot without
// key 1 the key 2 ranks of every line. The passes stay exactly those of
// the partition as written.
//
// What a partition costs, so that no input costs much more than the
// partitions of random lines:
// - A ranked partition searches pass by pass for as long as its passes have
//   cost less than scanning the lines still between i and j would (a pass
//   costs about RankedLinesPerPass lines of scanning), then scans the rest
//   over the ranks and mends the tree over the span it scanned, and never
//   over more (or widens it above the lines it exchanged, when they are so
//   few that it costs less). So it costs O((passes + 1) log n), and never more than a few
//   scans of its range.
// - The quicksort's exchanges add up to O(n log n) over a sort (each moves a
//   line across the place where the pivot ends, and the smaller part bounds
//   what a partition can exchange), and it makes at most n partitions: so a
//   sort whose long ranges are ranked costs O(n log^2 n) on every input.
// - A quicksort call (ordering.cpp, which keeps the count) ranks what is left
//   of its range once its recent partitions, each leaving nearly all of the
//   range to the next one (they split off less than a sixteenth), have
//   scanned RankedRankingCost times its lines beyond what ranked passes would
//   have cost: a range that keeps being partitioned whole will go on being
//   partitioned whole, and repays the ranking many times. A partition that
//   splits off more shortens what is left, and with it what the ranks could
//   save, and so does one whose passes are so many that ranked passes would
//   cost as much as its scan: each halves what was counted before. (An organ
//   pipe alternates the two, and its partitions in blocks cost less than
//   ranked ones; a few random lines at the end of a sorted file make balanced
//   partitions with few passes, and are not worth ranking either.) Every call
//   inside a ranked range partitions over the same tree, each over its own
//   span of it, and the ranks are freed when the call that ranked the range
//   ends.
// - A part of the range shorter than RankedMinimumLines is partitioned by
//   scanning its ranks, and its nodes are left as they are: the quicksort
//   sorts such a part to the end before any other, so no search reads them
//   again. On lines nearly in order most partitions are of such parts (the
//   few lines split off above each pivot), and searching and mending the
//   tree for them cost a tenth of such a sort. For the same reason a line
//   that a partition sends into such a part widens no span of the tree.
//
// Without the ranks, 100,000 lines in descending pairs took about 7 s
// instead of 25 ms, and in noisy groups with ties about 3 s instead of 14 ms.
//
// The ranks need no key cache: without room for one, a range is ranked by
// comparisons that extract the keys (rankbycomparison.cpp) and its lines
// move with the steps that extract them; once ranked, a partition compares
// nothing but ranks. So a sort that cannot get the cache's 12 bytes a line
// still ranks its unbalanced ranges (50,000 lines in groups of four out of
// order took 14 s without them, 53 ms with them), and the least memory a
// ranked range takes is its spans, the smallest tree and its offsets
// (ranktree.h).
#include "rankedranges.h"

#include <assert.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "keycache.h"
#include "linecompare.h"
#include "rankbycomparison.h"
#include "rankorder.h"
#include "ranktree.h"
#include "sortprogress.h"
#include "tuning.h"

// Exchanges entries i and j of the ranked range with the exchange in force
// before it was ranked, and their ranks with them, leaving the tree to be
// widened.
static void ExchangeRankedLines(const SortRun *run, SortIndex i, SortIndex j) {
  run->UnrankedSteps.Swap(run, i, j);
  ExchangeLineSpans(run, i, j);
}

// Exchanges entries i and j, i before j, of the ranked range and widens the
// tree above them: the ranked range's SwapStep, which the
// quicksort makes outside a partition only to order the two lines left of a
// range.
static void SwapRankedLines(const SortRun *run, SortIndex i, SortIndex j) {
  ExchangeRankedLines(run, i, j);
  WidenBlockOf(run, i);
  WidenBlockOf(run, j);
}

// Returns nonzero when line x compares equal to every line
// (LineEqualsEveryLine), as its ranks say: it spans no rank in any channel.
static SortFlag RanksEqualEveryLine(const SortRun *run, SortIndex x) {
  RankSpan spans[MOST_RANK_CHANNELS];
  LineSpansOf(run, x, spans, run->RankChannels);
  for (size_t c = 0; c < run->RankChannels; c++) {
    if (spans[c].Greatest != 0) return 0;
  }
  return 1;
}

// Returns what the lines are compared with when line x is the pivot: a line
// with both keys compares with the lines that have key 1 by the key order
// and with the lines without it by key 2 alone; one that lacks key 1
// compares with every line by key 2 alone; one that lacks key 2 compares by
// key 1 alone, which its span in the key order channel says.
static RankPivot PivotOf(const SortRun *run, SortIndex x) {
  RankSpan spans[MOST_RANK_CHANNELS];
  LineSpansOf(run, x, spans, run->RankChannels);
  RankPivot pivot;
  pivot.Above[KEY_ORDER_CHANNEL] = spans[KEY_ORDER_CHANNEL].Least;
  pivot.Below[KEY_ORDER_CHANNEL] = spans[KEY_ORDER_CHANNEL].Greatest;
  if (run->RankChannels == 1) return pivot;
  SortFlag hasKeyOne = spans[KEY_ORDER_CHANNEL].Greatest != 0;
  const RankSpan *keyTwo = &spans[KEY_TWO_CHANNEL];
  pivot.Above[KEYLESS_CHANNEL] = hasKeyOne ? keyTwo->Least : UINT32_MAX;
  pivot.Below[KEYLESS_CHANNEL] = hasKeyOne ? keyTwo->Greatest : 0;
  pivot.Above[KEY_TWO_CHANNEL] = hasKeyOne ? UINT32_MAX : keyTwo->Least;
  pivot.Below[KEY_TWO_CHANNEL] = hasKeyOne ? 0 : keyTwo->Greatest;
  return pivot;
}

// CompareLines of entries a and b of the ranked range, by their ranks: the
// ranked range's CompareStep.
static int CompareRankedLines(const SortRun *run, SortIndex a, SortIndex b) {
  RankPivot pivot = PivotOf(run, b);
  RankSpan spans[MOST_RANK_CHANNELS];
  LineSpansOf(run, a, spans, run->RankChannels);
  return SpansAbove(spans, run->RankChannels, &pivot) - SpansBelow(spans, run->RankChannels, &pivot);
}

// Lines exchanged so few that widening the tree above each on its own costs
// less than widening above them all level by level.
#define FEW_LISTED_LINES 4

// The lines a partition of the ranked range exchanged, listed in order so
// that the tree above them is widened once, when the partition ends and
// each line's part is known. Its own searches need nothing widened before:
// i only moves up and j only down, so a node left as it was above a line
// that j passed hides only lines past j from i's searches, and one above a
// line that i passed only lines before i from j's. The lines i stopped at
// are listed from the front, those j stopped at from the back, each before
// those listed there before.
struct ExchangedLines {
  SortIndex Lines[MOST_LISTED_LINES];
  size_t Front;    // lines listed from the front
  size_t Back;     // lines listed from the back
  size_t Budget;   // exchanges a scan may still list before one sweep costs less
  SortFlag Swept;  // the partition mends what it scanned with one sweep, and lists no more
};

// Returns nonzero when the lines first to last, a part a partition leaves,
// will be searched again: a part shorter than RankedMinimumLines is
// partitioned by scanning its ranks, and so is every part of it.
static SortFlag PartIsSearched(const SortRun *run, SortIndex first, SortIndex last) {
  return last >= first && (SortCount)(last - first) + 1 >= run->Settings.RankedMinimumLines;
}

// Widens the tree above count lines, in order, whose spans changed, for the
// searches of the range first to last that holds them (WidenBlockOf); a
// range that will not be searched again is left as it is.
static void WidenLinesOf(const SortRun *run, const SortIndex *lines, size_t count, SortIndex first,
                         SortIndex last) {
  if (!PartIsSearched(run, first, last)) return;
  if (run->RankChannels == 1 && count > FEW_LISTED_LINES) {
    WidenListedLines(run, lines, count);
    return;
  }
  // So few that their paths up the tree seldom meet: each on its own.
  for (size_t k = 0; k < count; k++) WidenBlockOf(run, lines[k]);
}

// Widens the tree of a partition of low to high above the lines listed,
// before its pivot has found its place, and empties the list.
static void WidenExchanged(const SortRun *run, ExchangedLines *exchanged, SortIndex low, SortIndex high) {
  const SortIndex *back = exchanged->Lines + MOST_LISTED_LINES - exchanged->Back;
  memmove(exchanged->Lines + exchanged->Front, back, exchanged->Back * sizeof(SortIndex));
  WidenLinesOf(run, exchanged->Lines, exchanged->Front + exchanged->Back, low, high);
  exchanged->Front = 0;
  exchanged->Back = 0;
}

// Exchanges lines i and j of a partition of low to high, i before j and
// both between those exchanged before, and lists them; a full list is
// widened first.
static void ExchangeListed(const SortRun *run, ExchangedLines *exchanged, SortIndex i, SortIndex j,
                           SortIndex low, SortIndex high) {
  ExchangeRankedLines(run, i, j);
  if (exchanged->Swept) return;
  if (exchanged->Front + exchanged->Back + 2 > MOST_LISTED_LINES) WidenExchanged(run, exchanged, low, high);
  exchanged->Lines[exchanged->Front++] = i;
  exchanged->Lines[MOST_LISTED_LINES - ++exchanged->Back] = j;
}

// Ends a partition of low to high that left its pivot at `at`: the pivot's
// exchange, and the widening of the tree above every line it exchanged
// listed, each for the part it lies in: the lines i stopped at lie before
// `at`, those j stopped at from `at` on. A part too short to be searched
// again takes its lines without widening anything. Two lines need none. The pivot at `at` lies in neither
// part: a node of a part that also spans its block still holds that
// block's lines of the part. The line the pivot sent to high is the pivot
// of the next partition of whatever range holds it, and no search reads a
// range's last line through the tree: j's first search scans its block.
static void EndListedPartition(const SortRun *run, ExchangedLines *exchanged, SortIndex low, SortIndex high,
                               SortIndex at) {
  if (at != high) ExchangeRankedLines(run, at, high);
  if (exchanged->Swept) return;
  WidenLinesOf(run, exchanged->Lines, exchanged->Front, low, (SortIndex)(at - 1));
  const SortIndex *back = exchanged->Lines + MOST_LISTED_LINES - exchanged->Back;
  size_t upper = exchanged->Back;
  if (upper > 0 && back[0] == at) {
    back++;
    upper--;
  }
  assert(upper == 0 || back[0] > at);
  WidenLinesOf(run, back, upper, (SortIndex)(at + 1), high);
  exchanged->Front = 0;
  exchanged->Back = 0;
}

// Mends the tree over lines first to last, which a partition of low to high
// scanned and left its pivot at `at` among them, for the part each lies in
// (EndListedPartition).
static void SweepParts(const SortRun *run, SortIndex first, SortIndex last, SortIndex low, SortIndex high,
                       SortIndex at) {
  if (at > first && PartIsSearched(run, low, (SortIndex)(at - 1)))
    MendLines(run, first, (SortIndex)(at - 1), low, (SortIndex)(at - 1));
  if (at < last && PartIsSearched(run, (SortIndex)(at + 1), high))
    MendLines(run, (SortIndex)(at + 1), last, (SortIndex)(at + 1), high);
}

// The passes of a partition of low to high from i and j on, over the line
// spans, each exchange listed until the scan's budget runs out. Returns
// where the pivot ends, before its exchange. Inline, so that a tree of one
// channel gets loops of its own.
static inline SortIndex ScanPassesIn(SortRun *run, SortIndex low, SortIndex high, SortIndex i, SortIndex j,
                                     const RankPivot *pivot, size_t channels, ExchangedLines *exchanged) {
  while (j > i) {
    while (i < j && !LineAbove(run, i, pivot, channels)) i++;
    while (j > i && !LineBelow(run, j, pivot, channels)) j--;
    if (j > i) {
      if (exchanged->Budget == 0)
        exchanged->Swept = 1;
      else
        exchanged->Budget--;
      ExchangeListed(run, exchanged, i, j, low, high);
    }
    TickBusyCursor();
  }
  return i;
}

// The rest of a partition of low to high whose passes have come so close
// together that scanning is cheaper than searching: the same passes from
// i and j on, over the line spans, then, when `mend` is set, the tree's
// widening above the lines exchanged, when they are so few that it costs
// less than one sweep over the span scanned (every exchange lies inside
// it), or else that sweep, each for the part it lies in. Returns where the
// pivot ends.
static SortIndex ScanRestOfPartition(SortRun *run, SortIndex low, SortIndex high, SortIndex i, SortIndex j,
                                     const RankPivot *pivot, ExchangedLines *exchanged, SortFlag mend) {
  exchanged->Budget = (((size_t)(j - i) >> run->RankBlockShift) + 1) / SWEPT_BLOCKS_PER_WIDENED_LINE;
  exchanged->Swept = !mend;
  SortIndex at = run->RankChannels == 1
                     ? ScanPassesIn(run, low, high, i, j, pivot, 1, exchanged)
                     : ScanPassesIn(run, low, high, i, j, pivot, run->RankChannels, exchanged);
  SortFlag swept = exchanged->Swept;
  // What the searches listed before the scan, and the scan's own first
  // exchanges, then, when it stopped listing, the sweep over what it
  // scanned.
  exchanged->Swept = !mend;
  EndListedPartition(run, exchanged, low, high, at);
  if (swept && mend) SweepParts(run, i, j, low, high, at);
  return at;
}

// Returns nonzero when a partition that has made `passes` ranked passes
// should scan the `lines` lines left between i and j: the passes have cost
// what scanning that many lines costs (never when RankedLinesPerPass is 0).
static SortFlag ScanningIsCheaper(const SortRun *run, uint32_t passes, SortCount lines) {
  if (run->Settings.RankedLinesPerPass == 0) return 0;
  return passes >=
         ((uint32_t)lines + run->Settings.RankedLinesPerPass - 1) / run->Settings.RankedLinesPerPass;
}

SortIndex PartitionRankedLines(SortRun *run, SortIndex low, SortIndex high) {
  assert(run->RankedRangeHeld && low >= run->RankedLow && high <= run->RankedHigh && high - low >= 2);
  // A pivot equal to every line: i passes every line, in one pass.
  if (RanksEqualEveryLine(run, high)) {
    TickBusyCursor();
    return high;
  }
  const RankPivot pivot = PivotOf(run, high);
  // A range shorter than the shortest worth ranking costs little to scan,
  // and the quicksort sorts it to the end before it partitions any other:
  // no search reads its nodes again, and they are left unmended.
  ExchangedLines exchanged;
  exchanged.Front = 0;
  exchanged.Back = 0;
  exchanged.Budget = 0;
  exchanged.Swept = 0;
  if ((SortCount)(high - low) + 1 < run->Settings.RankedMinimumLines)
    return ScanRestOfPartition(run, low, high, low, high, &pivot, &exchanged, 0);
  SortIndex i = low;
  SortIndex j = high;
  uint32_t passes = 0;
  while (j > i) {
    if (ScanningIsCheaper(run, passes, (SortCount)(j - i)))
      return ScanRestOfPartition(run, low, high, i, j, &pivot, &exchanged, 1);
    // While i < j and line i is not greater than the pivot, i moves on;
    // the pivot itself is not less than itself, so j passes it.
    i = FirstLineAbove(run, i, j, high, &pivot);
    if (j > i) j = LastLineBelow(run, j, i, low, &pivot);
    if (j > i) ExchangeListed(run, &exchanged, i, j, low, high);
    TickBusyCursor();
    passes++;
  }
  EndListedPartition(run, &exchanged, low, high, i);
  return i;
}

// Returns nonzero when line x has what key `number` (1 or 2) compares it
// by: from the key cache when it is held, else from its key text extracted
// (RunLineHasKey, linecompare.h).
static SortFlag LineHasKeyNumbered(const SortRun *run, SortIndex x, SortCount number) {
  const CachedKeys *keys = &run->Keys;
  if (number == 1) return RunLineHasKey(run, x, &keys->Key1, keys->Slices1, keys->Values1);
  return RunLineHasKey(run, x, &keys->Key2, keys->Slices2, keys->Values2);
}

// Returns nonzero when some line of low to high lacks key 1 but has key 2,
// and so compares with every line by key 2 alone: the range's tree needs
// every channel. With the key cache held, only a cache that noted such
// lines is searched.
static SortFlag SomeLineLacksKeyOne(const SortRun *run, SortIndex low, SortIndex high) {
  const CachedKeys *keys = &run->Keys;
  if (!KeyIsActive(&keys->Key1) || !KeyIsActive(&keys->Key2)) return 0;
  if (run->KeyCacheHeld && !run->KeyCacheHasIncomparable) return 0;
  for (SortIndex x = low; x <= high; x++) {
    if (!LineHasKeyNumbered(run, x, 1) && LineHasKeyNumbered(run, x, 2)) return 1;
  }
  return 0;
}

// Gives the count lines from low, ranked from key firstKey (1 or 2), their
// spans in spans from their first entry on: by the radix sort or the comparisons of
// RankLinesFromKey (rankorder.h) over the key cache, or without one by
// comparisons that extract the keys. Returns nonzero; 0 when the run's
// allocator has no room for the work.
static SortFlag RankFromKey(SortRun *run, SortIndex low, size_t count, SortCount firstKey,
                            const RankColumns *spans) {
  if (!run->KeyCacheHeld) return RankRunLinesByComparison(run, low, count, firstKey, spans);
  const CachedKeys keys = CachedKeysOf(run, low);
  return RankLinesFromKey(&keys, count, firstKey, spans, &run->Settings);
}

// Gives each of the count lines from low its spans: its rank by key 1 and
// key 2 (rankorder.h) and, when the tree has every channel, its key 2 rank
// among all lines (its keyless channel follows from the two, ranktree.h).
// Returns nonzero; 0 when the allocator has no room for the work.
static SortFlag RankLines(SortRun *run, SortIndex low, size_t count) {
  if (!RankFromKey(run, low, count, 1, &run->RankOrderSpans)) return 0;
  return run->RankChannels == 1 || RankFromKey(run, low, count, 2, &run->RankKeyTwoSpans);
}

// Allocates and ranks the spans and the tree of lines low to high. Returns
// nonzero; 0, holding nothing, when the run's allocator has no room.
static SortFlag HoldRanks(SortRun *run, SortIndex low, SortIndex high) {
  size_t channels = SomeLineLacksKeyOne(run, low, high) ? MOST_RANK_CHANNELS : 1;
  if (!AllocateRankTree(run, low, high, channels)) return 0;
  if (!RankLines(run, low, (size_t)(high - low) + 1)) {
    FreeRankTree(run);
    return 0;
  }
  BuildRankTree(run);
  return 1;
}

SortFlag EnterRankedRange(SortRun *run, SortIndex low, SortIndex high) {
  assert(!run->RankedRangeHeld && high - low >= 2);
  if (!HoldRanks(run, low, high)) {
    // The key cache takes 12 bytes a line a text key, more than the least
    // ranks of any range: without it the sort extracts its keys, but no
    // range it ranks turns quadratic.
    if (!run->KeyCacheHeld) return 0;
    ReleaseKeyCache(run);
    TuneRanksForExtractedKeys(run);
    if (!HoldRanks(run, low, high)) return 0;
  }
  run->RankedRangeHeld = 1;
  run->UnrankedSteps = run->Steps;
  run->Steps.Compare = CompareRankedLines;
  run->Steps.Swap = SwapRankedLines;
  return 1;
}

void TuneRanksForExtractedKeys(SortRun *run) {
  run->Settings.RankedLinesPerPass /= RANKED_EXTRACTING_PASS_SHARE;
}

void LeaveRankedRange(SortRun *run) {
  FreeRankTree(run);
  run->RankedRangeHeld = 0;
  run->Steps = run->UnrankedSteps;
}
