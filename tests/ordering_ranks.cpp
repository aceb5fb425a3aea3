// The ranks the ranked range compares lines by (engine/rankorder.cpp), found
// by sorting the keys' bytes: for every pair of lines of a range, their ranks
// must compare as the key cache compares the lines, and the ranks must run
// from 1 without a gap.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/keycache.h"
#include "engine/ordering.h"
#include "engine/rankbycomparison.h"
#include "engine/rankbyruns.h"
#include "engine/rankorder.h"
#include "support/engine_fixture.h"

namespace {

// The settings the tests rank with.
const SortSettings kDefaults = DefaultSortSettings();

using support::EngineTest;
using support::Key;
using support::NoKey;

// One case: what it is, its keys and how its lines are made.
struct RankCase {
  const char *what;
  KeySpec key1, key2;
  bool expandTabs;
  std::string (*line)(std::mt19937 &random);
};

// Returns a text of 0 to `longest` characters over a small alphabet, so that
// keys tie often and end at every place inside and across 8-byte chunks.
std::string ShortText(std::mt19937 &random, size_t longest) {
  std::string text;
  for (size_t n = random() % (longest + 1); n > 0; n--) text += "ab\x80\xff"[random() % 4];
  return text;
}

// Lines of up to 20 characters.
std::string Short(std::mt19937 &random) { return ShortText(random, 20); }

// Lines in a few families that share 30 or 60 characters but not with all
// the others, then differ: their ranks take several chunks.
std::string LongCommonStarts(std::mt19937 &random) {
  static const char *const starts[] = {"", "x", "abababababababababababababababab",
                                       "abababababababababababababababac"};
  std::string line = starts[random() % 4];
  if (random() % 2) line += line;
  return line + ShortText(random, 12);
}

// Lines of a short start and a tail of 60 characters that most lines share:
// the others differ from it at one of a few places inside and across 8-byte
// chunks, or end inside it, so that groups of lines alike over a long stretch
// part where some line differs or ends, or are equal to their ends.
std::string SharedTails(std::mt19937 &random) {
  static const size_t differAt[] = {0, 5, 8, 13, 31, 47, 59};
  static const size_t endAt[] = {1, 9, 16, 24, 41};
  std::string tail(60, 'x');
  int form = random() % 4;
  if (form == 1) tail[differAt[random() % 7]] = "wy"[random() % 2];
  if (form == 2) tail.resize(endAt[random() % 5]);
  return ShortText(random, 2) + tail;
}

// Numbers: zeros of both signs, infinities, the ends of the doubles, ties,
// and as many other values of both signs.
std::string Numbers(std::mt19937 &random) {
  static const char *const numbers[] = {"0",        "-0",        "1e999", "-1e999",
                                        "4.9e-324", "-4.9e-324", "1",     "-1",
                                        "0.5",      "-0.5",      "2",     "1.7976931348623157e308",
                                        "-2.5e10",  "abc",       "3.25",  "3.2500001"};
  if (random() % 2) return std::to_string(static_cast<int>(random() % 2000001) - 1000000) + "e-3";
  return std::string(numbers[random() % 16]) + " " + ShortText(random, 3);
}

// Tabs before the key's end, so that keys are expanded.
std::string Tabbed(std::mt19937 &random) {
  std::string line = ShortText(random, 10);
  for (int tabs = random() % 3; tabs > 0; tabs--) line.insert(random() % (line.size() + 1), "\t");
  return line;
}

const bool kDescending = false;
const bool kNumeric = true;

const RankCase kCases[] = {
    {"raw text key", Key(1, 20), NoKey(), false, Short},
    {"raw text key descending", Key(1, 20, kDescending), NoKey(), false, Short},
    {"raw key inside the line", Key(3, 11), NoKey(), false, Short},
    {"keys of at most seven characters: a chunk byte that never differs", Key(1, 7), NoKey(), false, Short},
    {"two text keys, the second descending", Key(1, 2), Key(3, 40, kDescending), false, Short},
    {"key texts that share long starts", Key(1, 200), NoKey(), false, LongCommonStarts},
    {"long starts, descending, then key 2", Key(1, 100, kDescending), Key(1, 1), false, LongCommonStarts},
    {"long stretches alike", Key(1, 200), NoKey(), false, SharedTails},
    {"long stretches alike, descending, then key 2", Key(1, 200, kDescending), Key(1, 2), false, SharedTails},
    {"long stretches alike as key 2", Key(1, 1), Key(2, 200), false, SharedTails},
    {"expanded key", Key(1, 30), Key(2, 5, kDescending), true, Tabbed},
    {"numeric key", Key(1, 30, true, kNumeric), NoKey(), false, Numbers},
    {"numeric key descending, text key 2", Key(1, 30, kDescending, kNumeric), Key(1, 40), false, Numbers},
    {"text key 1, numeric key 2", Key(1, 1), Key(1, 30, true, kNumeric), false, Numbers},
    {"key 1 off, key 2 on", NoKey(), Key(2, 9), false, Short},
    {"both keys off", NoKey(), NoKey(), false, Short},
};

// How a case's lines are arranged, for each way the ranking sorts a group:
// few lines (insertion), few runs in order (merging them), runs in
// descending order (turned round, then merged), many runs with no line far
// from their place (insertion again), many runs with lines far from their
// places (the radix sort).
enum class Arrangement { AsDrawn, FewRuns, BlocksTurned, Descending, SecondHalfTurned };

// Arranges lines that are in the keys' order: three lines exchanged
// anywhere, every block of three turned round, all turned round, or the
// second half turned round (an organ pipe).
void Arrange(std::vector<std::string> &lines, Arrangement arrangement, std::mt19937 &random) {
  size_t n = lines.size();
  if (arrangement == Arrangement::FewRuns) {
    for (int swaps = 3; swaps > 0; swaps--) std::swap(lines[random() % n], lines[random() % n]);
  } else if (arrangement == Arrangement::BlocksTurned) {
    for (size_t i = 0; i + 3 <= n; i += 3) std::reverse(lines.begin() + i, lines.begin() + i + 3);
  } else if (arrangement == Arrangement::Descending) {
    std::reverse(lines.begin(), lines.end());
  } else if (arrangement == Arrangement::SecondHalfTurned) {
    std::reverse(lines.begin() + n / 2, lines.end());
  }
}

// Expects the ranks of the count lines from low to compare as the key cache
// compares the lines and to run from 1 without a gap: along the lines in
// the key cache's order, each rank is the one before, or one more where the
// line is greater.
void ExpectRanksOfTheOrder(const SortRun &run, SortIndex low, const std::vector<uint32_t> &ranks) {
  std::vector<SortIndex> order;
  for (size_t x = 0; x < ranks.size(); x++) order.push_back(static_cast<SortIndex>(low + x));
  std::stable_sort(order.begin(), order.end(),
                   [&run](SortIndex a, SortIndex b) { return run.Steps.Compare(&run, a, b) < 0; });
  uint32_t expected = 1;
  for (size_t k = 0; k < order.size(); k++) {
    if (k > 0 && run.Steps.Compare(&run, order[k - 1], order[k]) < 0) expected++;
    ASSERT_EQ(ranks[order[k] - low], expected) << "the " << k << "-th line in order, line " << order[k] - low;
  }
}

// The spans of some lines, their least and greatest ranks in arrays of
// their own as the ranking writes them.
struct Spans {
  explicit Spans(size_t count) : least(count), greatest(count), columns{least.data(), greatest.data()} {}
  std::vector<uint32_t> least, greatest;
  RankColumns columns;
};

// Returns the ranks of the count lines whose cached keys are keys, from key 1
// on, each line's span holding one rank.
std::vector<uint32_t> RanksOf(const CachedKeys &keys, size_t count) {
  Spans spans(count);
  EXPECT_NE(RankLinesFromKey(&keys, count, 1, &spans.columns, &kDefaults), 0);
  std::vector<uint32_t> ranks;
  for (size_t x = 0; x < count; x++) {
    EXPECT_EQ(spans.least[x], spans.greatest[x]) << "line " << x << " has more than one rank";
    ranks.push_back(spans.greatest[x]);
  }
  return ranks;
}

class OrderingRanksTest : public EngineTest {
 protected:
  // The run over the lines and keys in use, whose key cache the tests rank
  // from.
  SortRun run_ = SortRun();

  // Starts run_ over the lines and keys in use and builds its key cache.
  SortFlag StartRun() {
    run_ = StartSortRun(&kDefaults, &SortState);
    return BuildKeyCache(&run_);
  }

  // Releases run_'s key cache and the tables of the lines in use.
  void EndRun() {
    ReleaseKeyCache(&run_);
    ReleaseTables();
  }

  // Holds the case's lines, arranged, with its keys and the key cache.
  void UseCase(const RankCase &c, std::vector<std::string> lines, Arrangement arrangement,
               std::mt19937 &random) {
    if (arrangement != Arrangement::AsDrawn) lines = InKeyOrder(c, lines);
    Arrange(lines, arrangement, random);
    UseLines(lines);
    UseKeys(c.key1, c.key2, c.expandTabs);
    ASSERT_NE(StartRun(), 0);
  }

  // Returns the lines in the order the key cache of the case's keys gives.
  std::vector<std::string> InKeyOrder(const RankCase &c, const std::vector<std::string> &lines) {
    UseLines(lines);
    UseKeys(c.key1, c.key2, c.expandTabs);
    EXPECT_NE(StartRun(), 0);
    std::vector<SortIndex> order;
    for (size_t x = 0; x < lines.size(); x++) order.push_back(static_cast<SortIndex>(x));
    std::stable_sort(order.begin(), order.end(),
                     [this](SortIndex a, SortIndex b) { return run_.Steps.Compare(&run_, a, b) < 0; });
    EndRun();
    std::vector<std::string> sorted;
    for (SortIndex x : order) sorted.push_back(lines[x]);
    return sorted;
  }
};

TEST_F(OrderingRanksTest, RanksCompareAsTheLinesCompare) {
  std::mt19937 random(2301);
  struct Size {
    size_t lines;
    Arrangement arrangement;
  };
  // Over 4,096 runs the ranking no longer merges them; 6,200 lines stay
  // within the 16-bit profile's 8,192 numbers, and random lines have that
  // many runs only past them, for text keys alone.
  const Size sizes[] = {{1, Arrangement::AsDrawn},
                        {2, Arrangement::AsDrawn},
                        {31, Arrangement::AsDrawn},
                        {32, Arrangement::AsDrawn},
                        {300, Arrangement::AsDrawn},
                        {301, Arrangement::FewRuns},
                        {6200, Arrangement::BlocksTurned},
                        {6201, Arrangement::Descending},
                        {6202, Arrangement::SecondHalfTurned},
                        {12000, Arrangement::AsDrawn}};
  const char *const arrangements[] = {"as drawn", "few runs", "in blocks turned round", "descending",
                                      "with the second half turned round"};
  for (const RankCase &c : kCases) {
    for (const Size &size : sizes) {
      if (size.lines > 8192 && (c.key1.Numeric || c.key2.Numeric)) continue;
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(size.lines) + " lines " +
                   arrangements[static_cast<int>(size.arrangement)]);
      std::vector<std::string> lines;
      for (size_t k = 0; k < size.lines + 7; k++) lines.push_back(c.line(random));
      UseCase(c, lines, size.arrangement, random);
      if (HasFatalFailure()) return;
      // A range that does not begin at the first line.
      const SortIndex low = 7;
      ExpectRanksOfTheOrder(run_, low, RanksOf(CachedKeysOf(&run_, low), size.lines));
      EndRun();
      if (HasFailure()) return;
    }
  }
}

// Distinct keys in descending order, so that each line is a run in order of
// its own: 4,096 runs are the most the ranking merges, 4,097 go to the radix
// sort, and finding that they are one too many must not write past the
// starts of the runs it merges.
TEST_F(OrderingRanksTest, RanksOfAsManyRunsAsAreMergedAndOneMore) {
  for (size_t count : {4096, 4097}) {
    SCOPED_TRACE(std::to_string(count) + " runs of one line");
    std::vector<std::string> lines;
    for (size_t k = count; k > 0; k--) {
      char text[16];
      std::snprintf(text, sizeof text, "%05zu", k);
      lines.push_back(text);
    }
    UseLines(lines);
    UseKeys(Key(1, 5), NoKey(), false);
    ASSERT_NE(StartRun(), 0);
    ExpectRanksOfTheOrder(run_, 0, RanksOf(CachedKeysOf(&run_, 0), count));
    EndRun();
    if (HasFailure()) return;
  }
}

// Whether the ranking of nearly ordered lines takes an arrangement, when
// every line has every key.
enum class Taken { Always, Never, Either };

// How lines in the keys' order are taken out of it for the ranking of
// nearly ordered lines: lines written late or early, alone, in pairs, or in
// a row longer than that ranking undoes at once; the first line last or the
// last first; runs in order one after the other, up to as many as it
// merges and one more (runs of 31 lines are too short for it to be sure
// that a run ends where the order falls); and lines far from order, which it
// leaves to the radix sort.
struct NearlyOrdered {
  const char *what;
  Taken taken;
  void (*arrange)(std::vector<std::string> &lines, std::mt19937 &random);
};

// Deals the lines round into `runs` piles, each in order, and lays the
// piles one after the other.
void DealIntoRuns(std::vector<std::string> &lines, size_t runs) {
  std::vector<std::string> dealt;
  for (size_t pile = 0; pile < runs; pile++) {
    for (size_t k = pile; k < lines.size(); k += runs) dealt.push_back(lines[k]);
  }
  lines = dealt;
}

// Moves the line at `from` to just before the line at `to`.
void MoveLine(std::vector<std::string> &lines, size_t from, size_t to) {
  std::string line = lines[from];
  lines.erase(lines.begin() + from);
  lines.insert(lines.begin() + (to > from ? to - 1 : to), line);
}

const NearlyOrdered kNearlyOrdered[] = {
    {"in order", Taken::Always, [](std::vector<std::string> &, std::mt19937 &) {}},
    {"some lines late", Taken::Always,
     [](std::vector<std::string> &lines, std::mt19937 &random) {
       for (int k = 0; k < 20; k++) {
         size_t from = random() % (lines.size() - 60);
         MoveLine(lines, from, from + 2 + random() % 50);
       }
     }},
    {"some lines early", Taken::Always,
     [](std::vector<std::string> &lines, std::mt19937 &random) {
       for (int k = 0; k < 20; k++) {
         size_t from = 60 + random() % (lines.size() - 60);
         MoveLine(lines, from, from - 2 - random() % 50);
       }
     }},
    {"pairs and rows of six lines early", Taken::Always,
     [](std::vector<std::string> &lines, std::mt19937 &random) {
       for (size_t row : {2, 2, 3, 6, 6}) {
         size_t from = lines.size() / 2 + random() % (lines.size() / 2 - row);
         size_t to = random() % (lines.size() / 2);
         for (size_t k = 0; k < row; k++) MoveLine(lines, from + k, to + k);
       }
     }},
    {"the first line last, the last first", Taken::Always,
     [](std::vector<std::string> &lines, std::mt19937 &) { std::swap(lines.front(), lines.back()); }},
    {"two runs", Taken::Always,
     [](std::vector<std::string> &lines, std::mt19937 &) { DealIntoRuns(lines, 2); }},
    {"ten runs", Taken::Always,
     [](std::vector<std::string> &lines, std::mt19937 &) { DealIntoRuns(lines, 10); }},
    {"16 runs", Taken::Always,
     [](std::vector<std::string> &lines, std::mt19937 &) { DealIntoRuns(lines, 16); }},
    {"64 runs", Taken::Either,
     [](std::vector<std::string> &lines, std::mt19937 &) { DealIntoRuns(lines, 64); }},
    {"65 runs", Taken::Either,
     [](std::vector<std::string> &lines, std::mt19937 &) { DealIntoRuns(lines, 65); }},
    {"descending", Taken::Never,
     [](std::vector<std::string> &lines, std::mt19937 &) { std::reverse(lines.begin(), lines.end()); }},
    {"every line drawn anew", Taken::Never,
     [](std::vector<std::string> &lines, std::mt19937 &random) {
       std::shuffle(lines.begin(), lines.end(), random);
     }},
};

// Lines nearly in order are ranked by keeping those in order and merging
// the others in: ranks that compare as the lines do, wherever the lines out
// of order lie and however many lines tie; lines far from order, or some
// line without a key, are left to the radix sort with no span written.
TEST_F(OrderingRanksTest, NearlyOrderedLinesRankedByTheirRuns) {
  std::mt19937 random(2303);
  for (const RankCase &c : kCases) {
    for (const NearlyOrdered &arrangement : kNearlyOrdered) {
      SCOPED_TRACE(std::string(c.what) + ", " + arrangement.what);
      std::vector<std::string> lines;
      for (size_t k = 0; k < 2000; k++) lines.push_back(c.line(random));
      lines = InKeyOrder(c, lines);
      arrangement.arrange(lines, random);
      UseLines(lines);
      UseKeys(c.key1, c.key2, c.expandTabs);
      ASSERT_NE(StartRun(), 0);
      const CachedKeys keys = CachedKeysOf(&run_, 0);
      bool everyKey = true;
      for (size_t x = 0; x < lines.size(); x++)
        everyKey =
            everyKey && LineHasEveryKey(&keys, (SortIndex)x) && !LineEqualsEveryLine(&keys, (SortIndex)x);
      std::vector<uint32_t> least(lines.size(), 7), greatest(lines.size(), 7);
      const RankColumns spans = {least.data(), greatest.data()};
      SortFlag ranked = RankNearlyOrderedLines(&keys, lines.size(), &spans, &kDefaults);
      // With both keys off every line is equal, and every arrangement in order.
      const bool keysOff = !KeyIsActive(&c.key1) && !KeyIsActive(&c.key2);
      if (!everyKey || (arrangement.taken == Taken::Never && !keysOff)) {
        ASSERT_EQ(ranked, 0);
      } else if (arrangement.taken == Taken::Always || keysOff) {
        ASSERT_NE(ranked, 0);
      }
      ASSERT_EQ(least, greatest);
      const std::vector<uint32_t> &ranks = greatest;
      if (ranked)
        ExpectRanksOfTheOrder(run_, 0, ranks);
      else
        EXPECT_EQ(ranks, std::vector<uint32_t>(lines.size(), 7))
            << "spans written by a ranking that gave way";
      EndRun();
      if (HasFailure()) return;
    }
  }
}

// Lines of up to 20 characters, and one in ten of 1,100, too long for the
// work buffer of a tab-expanded key.
std::string SomeTooLong(std::mt19937 &random) {
  if (random() % 10 == 0) return ShortText(random, 4) + std::string(1100, 'a');
  return ShortText(random, 20);
}

// Keys that some lines lack, so that some spans hold more than one rank.
const RankCase kLackingCases[] = {
    {"key 2 past the work buffer on some lines", Key(1, 2), Key(3, 2000), true, SomeTooLong},
    {"key 1 past the work buffer on some lines, descending", Key(1, 2000, kDescending), Key(2, 3), true,
     SomeTooLong},
    {"both keys past it, key 2 descending", Key(1, 1500), Key(1, 1200, kDescending), true, SomeTooLong},
};

// The largest block allocate hands out, in bytes, and how many more blocks
// it hands out; larger ones, and any past that many, are refused.
size_t largestBlock = 0;
size_t blocksLeft = 0;
void *AllocateUpToLargest(size_t size) {
  if (size > largestBlock || blocksLeft == 0) return nullptr;
  blocksLeft--;
  return std::malloc(size);
}

// Returns the settings of kDefaults with AllocateUpToLargest handing out at
// most `blocks` blocks of at most `largest` bytes.
SortSettings UpToLargest(size_t largest, size_t blocks) {
  largestBlock = largest;
  blocksLeft = blocks;
  SortSettings settings = kDefaults;
  settings.Allocate = AllocateUpToLargest;
  return settings;
}

// Expects two rankings of count lines to have given the same spans.
void ExpectSameSpans(const Spans &expected, const Spans &found, size_t count, const char *how) {
  for (size_t x = 0; x < count; x++) {
    ASSERT_EQ(expected.least[x], found.least[x]) << how << ", line " << x;
    ASSERT_EQ(expected.greatest[x], found.greatest[x]) << how << ", line " << x;
  }
}

// Without room for the radix sort's work the lines are ranked by comparing
// them, with room for their offsets alone, and get the same spans: from key
// 1 and from key 2, with every line having its keys or some lacking one; by
// a merge sort of the offsets, by a heapsort of them without room for a
// second array, and by comparisons that extract the keys where the run
// holds no key cache.
TEST_F(OrderingRanksTest, RankingByComparisonsGivesTheSameSpans) {
  std::mt19937 random(2302);
  std::vector<RankCase> cases(std::begin(kCases), std::end(kCases));
  cases.insert(cases.end(), std::begin(kLackingCases), std::end(kLackingCases));
  for (const RankCase &c : cases) {
    for (size_t count : {1, 2, 40, 700}) {
      for (SortCount firstKey : {1, 2}) {
        if (firstKey == 2 && (c.key2.BeginColumn == 0 && c.key2.EndColumn == 0)) continue;
        SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(count) + " lines, from key " +
                     std::to_string(firstKey));
        std::vector<std::string> lines;
        for (size_t k = 0; k < count; k++) lines.push_back(c.line(random));
        UseCase(c, lines, Arrangement::AsDrawn, random);
        if (HasFatalFailure()) return;
        const CachedKeys keys = CachedKeysOf(&run_, 0);
        const size_t offsets = count * sizeof(uint32_t);
        Spans bySorting(count), byMerging(count), byHeapsort(count), byExtracting(count);
        ASSERT_NE(RankLinesFromKey(&keys, count, firstKey, &bySorting.columns, &kDefaults), 0);
        SortSettings settings = UpToLargest(offsets, SIZE_MAX);
        ASSERT_NE(RankLinesFromKey(&keys, count, firstKey, &byMerging.columns, &settings), 0);
        ExpectSameSpans(bySorting, byMerging, count, "merging");
        settings = UpToLargest(offsets, 1);
        ASSERT_NE(RankLinesByComparison(&keys, count, firstKey, &byHeapsort.columns, &settings), 0);
        ExpectSameSpans(bySorting, byHeapsort, count, "heapsort");
        SortRun uncached = StartSortRun(&kDefaults, &SortState);
        uncached.Settings = UpToLargest(offsets, SIZE_MAX);
        ASSERT_NE(RankRunLinesByComparison(&uncached, 0, count, firstKey, &byExtracting.columns), 0);
        ExpectSameSpans(bySorting, byExtracting, count, "extracting");
        settings = UpToLargest(offsets - 1, SIZE_MAX);
        EXPECT_EQ(RankLinesFromKey(&keys, count, firstKey, &byMerging.columns, &settings), 0)
            << "ranked without room for the offsets";
        EndRun();
        if (HasFailure()) return;
      }
    }
  }
}

}  // namespace
