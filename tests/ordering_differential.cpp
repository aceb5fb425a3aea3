// The product's ordering against the reference ordering (the line ordering as
// first written, tests/ordering_reference.cpp): on many generated inputs both
// must leave the same LineTable (line for line, not only text for text), the
// same NumericKeyArrays, the same transcript of progress texts and cursor
// steps in the same order, and the same pass counter and ring index.
//
// The inputs are random, sorted, reversed, few-valued, all-equal and partly
// sorted, and the shapes of the benchmarks' zoo made from their recipes
// (bench/shaperecipes.h): nearly sorted files, sorted runs, noise on
// descending and organ-pipe input, ties, and shapes built against the last
// line as pivot; keys are raw and tab-expanded text, numeric, descending, one
// key or two; and some lines are so long that their expansion does not fit
// the work buffer, so that their key compares equal to every other.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <set>
#include <stdexcept>
#include <sstream>

#include "engine/keycache.h"
#include "engine/ordering.h"
#include "bench/shaperecipes.h"
#include "engine/rankedranges.h"
#include "support/ordering_reference.h"
#include "support/engine_fixture.h"

namespace {

using support::EngineTest;
using support::Key;
using support::NoKey;

// The shapes of input the orderings are run on.
enum class Shape {
  Random,
  Sorted,
  Reversed,
  TwoValued,
  FewValued,
  AllEqual,
  SortedPlusTail,
  SortedWithSwaps,
  OrganPipe,
  ReversedWithTies,
  LargestFirst,
  SmallestFirst,
  Sawtooth,
  ReversedSawtooth,
  EightValued
};

const Shape kShapes[] = {Shape::Random,         Shape::Sorted,          Shape::Reversed,
                         Shape::TwoValued,      Shape::FewValued,       Shape::AllEqual,
                         Shape::SortedPlusTail, Shape::SortedWithSwaps, Shape::OrganPipe};

// The shapes on which the partitions split off almost nothing, many times in
// a row, unless the linear shortcuts take them: the ranked range's shapes.
const Shape kRankedShapes[] = {Shape::ReversedWithTies, Shape::LargestFirst,     Shape::SmallestFirst,
                               Shape::Sawtooth,         Shape::ReversedSawtooth, Shape::EightValued,
                               Shape::SortedPlusTail,   Shape::OrganPipe};

// The zoo's shapes (bench/zoo.cpp) as recipes, their sizes cut down to the
// few hundred lines of these tests: nearly sorted files, sorted runs, noise
// on descending and organ-pipe input, ties, and every partition built to
// leave 1 or 2 lines, 1/64, 1/16 or 1/4 of its range above the pivot.
const char *const kRecipeShapes[] = {"groups 2031",
                                     "alternate 18 5",
                                     "jitter 50",
                                     "swaps 0.5 1",
                                     "swaps 0.05 16",
                                     "swaps 0.01 100",
                                     "swaps 0.01 1n",
                                     "late 0.05 20",
                                     "block-reverse 8",
                                     "runs 16",
                                     "runs sqrtn",
                                     "runs 0.1n",
                                     "random; sort-blocks 32",
                                     "random; sort-classes 2",
                                     "random; sort-classes 8",
                                     "head 0.05",
                                     "tail 0.05",
                                     "tail 0.01",
                                     "jitter 50; reverse",
                                     "fold; jitter 50",
                                     "vfold",
                                     "modulo 20",
                                     "modulo 20; reverse",
                                     "few sqrtn",
                                     "jitter 50; ties 4",
                                     "ties 2; reverse",
                                     "ties 10; reverse",
                                     "reverse; rotate 1",
                                     "adversary 1 0 0",
                                     "adversary 2 1 0",
                                     "adversary 2 1 1",
                                     "adversary 0.015 1 1",
                                     "adversary 0.0625 1 1",
                                     "adversary 0.25 1 1",
                                     "adversary 0.1 0.5 0.3"};

const char *ShapeName(Shape shape) {
  switch (shape) {
    case Shape::Random:
      return "random";
    case Shape::Sorted:
      return "sorted";
    case Shape::Reversed:
      return "reversed";
    case Shape::TwoValued:
      return "two-valued";
    case Shape::FewValued:
      return "few-valued";
    case Shape::AllEqual:
      return "all-equal";
    case Shape::SortedPlusTail:
      return "sorted-plus-tail";
    case Shape::SortedWithSwaps:
      return "sorted-with-swaps";
    case Shape::OrganPipe:
      return "organ-pipe";
    case Shape::ReversedWithTies:
      return "reversed-with-ties";
    case Shape::LargestFirst:
      return "largest-first";
    case Shape::SmallestFirst:
      return "smallest-first";
    case Shape::Sawtooth:
      return "sawtooth";
    case Shape::ReversedSawtooth:
      return "reversed-sawtooth";
    case Shape::EightValued:
      return "eight-valued";
  }
  return "?";
}

// What a line generator makes: short texts over a small alphabet (many ties),
// numbers in every form the number reader knows, long lines around the
// 1,024-character work buffer, or short texts of digits and letters with
// one line in twelve too long for the work buffer, or wide lines that share
// a long tail.
enum class Content { Text, Tabbed, Numbers, Long, SomeLong, Wide };

// One differential case: the settings and the lines, captured from column 1
// as whole lines or from firstColumn as a column block.
struct Case {
  std::string what;
  KeySpec key1, key2;
  bool expandTabs = false;
  std::vector<std::string> lines;
  int32_t firstColumn = 1;
};

class OrderingDifferentialTest : public EngineTest {
 protected:
  // The settings the product's sorts of a test run with: the defaults, but
  // for the thresholds and the allocator the test sets for a while.
  SortSettings sortSettings_ = DefaultSortSettings();

  void SetUp() override {
    EngineTest::SetUp();
    editor::SetCallLogging(false);
    editor::SetTranscriptSink([this](const std::string &line) { transcript_.push_back(line); });
    LoadRingCursors();
  }

  // The outcome of one ordering: what can be observed of it.
  struct Outcome {
    std::vector<const char *> table;
    std::vector<uint64_t> values1, values2;
    std::vector<std::string> transcript;
    SortCount passes = 0, ring = 0;
  };

  // Copies a NumericKeyArray, or nothing when the key has none; bit for
  // bit, so that not-a-number values compare and -0 differs from 0.
  static std::vector<uint64_t> Values(const double *values) {
    std::vector<uint64_t> bits(values == nullptr ? 0 : SortState.LineCount);
    if (!bits.empty()) std::memcpy(bits.data(), values, bits.size() * sizeof(double));
    return bits;
  }

  // Puts the table and the value arrays back as they were before a sort.
  static void Restore(const Outcome &before) {
    std::copy(before.table.begin(), before.table.end(), SortState.LineTable);
    if (!before.values1.empty())
      std::memcpy(SortState.NumericKeys1, before.values1.data(), before.values1.size() * sizeof(double));
    if (!before.values2.empty())
      std::memcpy(SortState.NumericKeys2, before.values2.data(), before.values2.size() * sizeof(double));
  }

  // Runs one ordering from the given counters and returns what it left.
  Outcome Run(const std::function<void()> &sort, SortCount &passes, SortCount &ring, SortCount startPasses,
              SortCount startRing) {
    passes = startPasses;
    ring = startRing;
    transcript_.clear();
    sort();
    Outcome outcome;
    outcome.table.assign(SortState.LineTable, SortState.LineTable + SortState.LineCount);
    outcome.values1 = Values(SortState.NumericKeys1);
    outcome.values2 = Values(SortState.NumericKeys2);
    outcome.transcript = transcript_;
    outcome.passes = passes;
    outcome.ring = ring;
    return outcome;
  }

  // Sorts the case's lines with the reference and with the product, from the
  // same counters, and expects the same outcome.
  // `adjust`, when given, changes the tables after they were built.
  void ExpectSameOrdering(const Case &c, SortCount startPasses, SortCount startRing,
                          const std::function<void()> &adjust = nullptr) {
    SCOPED_TRACE(c.what + ", " + std::to_string(c.lines.size()) + " lines");
    UseLines(c.lines, c.firstColumn);
    UseKeys(c.key1, c.key2, c.expandTabs);
    if (adjust) adjust();
    Outcome before;
    before.table.assign(SortState.LineTable, SortState.LineTable + SortState.LineCount);
    before.values1 = Values(SortState.NumericKeys1);
    before.values2 = Values(SortState.NumericKeys2);
    Outcome expected = Run(reference::SortAllLines, reference::PassCounter, reference::CursorRingIndex,
                           startPasses, startRing);
    Restore(before);
    Outcome actual = Run([this] { SortAllLinesWith(&sortSettings_); }, PassCounter, CursorRingIndex,
                         startPasses, startRing);
    ExpectSameOutcome(expected, actual);
  }

  // Compares two outcomes, naming the first difference of each part.
  static void ExpectSameOutcome(const Outcome &expected, const Outcome &actual) {
    EXPECT_EQ(FirstDifference(expected.table, actual.table), "") << "LineTable";
    EXPECT_EQ(expected.values1, actual.values1) << "key 1 values";
    EXPECT_EQ(expected.values2, actual.values2) << "key 2 values";
    EXPECT_EQ(FirstDifference(expected.transcript, actual.transcript), "") << "transcript";
    EXPECT_EQ(expected.passes, actual.passes) << "pass counter";
    EXPECT_EQ(expected.ring, actual.ring) << "ring index";
  }

  // Returns "" when both sequences are equal, else where they first differ.
  template <typename T>
  static std::string FirstDifference(const std::vector<T> &expected, const std::vector<T> &actual) {
    size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) i++;
    if (i == expected.size() && i == actual.size()) return "";
    std::ostringstream out;
    out << "first difference at " << i << " of " << expected.size() << " expected, " << actual.size()
        << " actual";
    if (i < expected.size()) out << "; expected " << Show(expected[i]);
    if (i < actual.size()) out << "; actual " << Show(actual[i]);
    return out.str();
  }
  static std::string Show(const std::string &text) { return text; }
  static std::string Show(const char *line) { return editor::Quote(line); }

  // Returns the lines in the order the reference sorts them under the case's
  // keys, the shape every ordered input is made from.
  std::vector<std::string> ReferenceOrder(const Case &c) {
    UseLines(c.lines);
    UseKeys(c.key1, c.key2, c.expandTabs);
    reference::SortAllLines();
    std::vector<std::string> sorted = Order();
    ReleaseTables();
    return sorted;
  }

  // Returns a case of the settings' keys over `size` random lines of their
  // content in `shape`, named after them, the shape and `suffix`. (A
  // template, as the Settings of the cases are declared after the fixture.)
  template <typename KeySettings>
  Case DrawCase(const KeySettings &settings, Shape shape, size_t size, std::mt19937 &random,
                const std::string &suffix = "") {
    Case c;
    c.what = std::string(settings.what) + ", " + ShapeName(shape) + suffix;
    c.key1 = settings.key1;
    c.key2 = settings.key2;
    c.expandTabs = settings.expandTabs;
    c.lines = RandomLines(settings.content, size, random);
    MakeShape(c, shape, random);
    return c;
  }

  // Returns a case of the settings' keys over `size` random lines arranged
  // by the recipe: the line at each place is the one whose place in the
  // reference's order is the rank of the recipe's value there.
  template <typename KeySettings>
  Case DrawRecipeCase(const KeySettings &settings, const char *recipe, size_t size, std::mt19937 &random,
                      const std::string &suffix = "") {
    Case c;
    c.what = std::string(settings.what) + ", \"" + recipe + "\"" + suffix;
    c.key1 = settings.key1;
    c.key2 = settings.key2;
    c.expandTabs = settings.expandTabs;
    c.lines = RandomLines(settings.content, size, random);
    std::vector<std::string> sorted = ReferenceOrder(c);
    std::vector<uint32_t> values = shapes::MakeValues(recipe, size, static_cast<uint32_t>(random()));
    std::vector<uint32_t> ascending = values;
    std::sort(ascending.begin(), ascending.end());
    for (size_t i = 0; i < size; i++)
      c.lines[i] =
          sorted[std::lower_bound(ascending.begin(), ascending.end(), values[i]) - ascending.begin()];
    return c;
  }

  // Gives the case's lines the shape.
  void MakeShape(Case &c, Shape shape, std::mt19937 &random) {
    std::vector<std::string> &lines = c.lines;
    if (shape == Shape::Random || lines.size() < 2) return;
    if (shape == Shape::AllEqual) {
      std::fill(lines.begin(), lines.end(), lines.front());
      return;
    }
    if (shape == Shape::TwoValued || shape == Shape::FewValued || shape == Shape::EightValued) {
      size_t count = shape == Shape::TwoValued ? 2 : shape == Shape::FewValued ? 3 : 8;
      std::vector<std::string> values(lines.begin(), lines.begin() + std::min(count, lines.size()));
      for (std::string &line : lines) line = values[random() % values.size()];
      return;
    }
    lines = ReferenceOrder(c);
    ArrangeSorted(lines, shape, random);
  }

  // Arranges lines that are in order into the shape.
  static void ArrangeSorted(std::vector<std::string> &lines, Shape shape, std::mt19937 &random) {
    size_t n = lines.size();
    if (shape == Shape::ReversedWithTies) {
      // Runs of one to four equal lines, the runs in descending order.
      for (size_t i = 0; i < n;) {
        size_t run = std::min(n - i, 1 + random() % 4);
        std::fill_n(lines.begin() + i + 1, run - 1, lines[i]);
        i += run;
      }
    }
    if (shape == Shape::Reversed || shape == Shape::ReversedWithTies || shape == Shape::SmallestFirst)
      std::reverse(lines.begin(), lines.end());
    if (shape == Shape::LargestFirst || shape == Shape::SmallestFirst)
      std::rotate(lines.begin(), lines.end() - 1, lines.end());
    if (shape == Shape::SortedPlusTail) {
      size_t tail = 1 + random() % 3;
      for (size_t i = 0; i < tail && i < n; i++) std::swap(lines[n - 1 - i], lines[random() % n]);
    }
    if (shape == Shape::SortedWithSwaps) {
      for (size_t swaps = 1 + n / 20; swaps > 0; swaps--) std::swap(lines[random() % n], lines[random() % n]);
    }
    if (shape == Shape::OrganPipe) {
      std::vector<std::string> pipe;
      for (size_t i = 0; i < n; i += 2) pipe.push_back(lines[i]);
      for (size_t i = n - 1 - (n % 2 == 0 ? 0 : 1); i < n; i -= 2) pipe.push_back(lines[i]);
      lines = pipe;
    }
    if (shape == Shape::Sawtooth || shape == Shape::ReversedSawtooth) {
      // Teeth of every teeth-th line, each tooth spanning the whole order.
      size_t teeth = 2 + random() % 5;
      std::vector<std::string> saw;
      for (size_t tooth = 0; tooth < teeth; tooth++) {
        size_t begin = saw.size();
        for (size_t i = tooth; i < n; i += teeth) saw.push_back(lines[i]);
        if (shape == Shape::ReversedSawtooth) std::reverse(saw.begin() + begin, saw.end());
      }
      lines = saw;
    }
  }
};

// Returns a random line of the kind asked for.
std::string RandomLine(Content content, std::mt19937 &random) {
  std::string line;
  switch (content) {
    case Content::Text:
      for (int n = random() % 9; n > 0; n--) line += "abcB \x80\xff"[random() % 7];
      break;
    case Content::Tabbed:
      for (int n = random() % 12; n > 0; n--) line += "ab\t c"[random() % 5];
      break;
    case Content::Numbers: {
      static const char *const forms[] = {"%d", " %d.%d", "-%d.%de2x", "%dd%d", ".%d",   "%d.", "abc",
                                          "+",  "%de999", "-%de-999",  "\t%d",  "%d,%d", "0x%d"};
      char text[64];
      std::snprintf(text, sizeof text, forms[random() % 13], static_cast<int>(random() % 200),
                    static_cast<int>(random() % 100));
      line = text;
      break;
    }
    case Content::Long: {
      // Around the work buffer's 1,024 characters: without tabs, with one
      // tab somewhere, with many, short, or alike up to around the raw
      // comparison's 511 characters.
      size_t length = 1018 + random() % 10;
      for (size_t i = 0; i < length; i++) line += "ab"[random() % 2];
      int form = random() % 5;
      if (form == 4) std::fill_n(line.begin(), 505 + random() % 10, 'a');
      if (form == 1) line[random() % length] = '\t';
      if (form == 2) {
        for (size_t i = 0; i < length; i++)
          if (random() % 40 == 0) line[i] = '\t';
      }
      if (form == 3) line.resize(random() % 30);
      break;
    }
    case Content::SomeLong:
      if (random() % 12 == 0) {
        line.assign(1100, 'a');
        for (size_t i = 0; i < 6; i++) line[i] = "12ab"[random() % 4];
      } else {
        for (int n = random() % 8; n > 0; n--) line += "12ab \t"[random() % 6];
      }
      break;
    case Content::Wide: {
      // A start of up to three characters, then a tail of 70 that most
      // lines share: the others differ from it at one of a few places inside
      // and across 8-byte chunks, or end inside it.
      static const size_t differAt[] = {0, 7, 8, 21, 38, 69};
      static const size_t endAt[] = {3, 8, 30, 53};
      for (int n = random() % 4; n > 0; n--) line += "ab"[random() % 2];
      std::string tail(70, 'x');
      int form = random() % 4;
      if (form == 1) tail[differAt[random() % 6]] = "wy"[random() % 2];
      if (form == 2) tail.resize(endAt[random() % 4]);
      line += tail;
      break;
    }
  }
  return line;
}

// Returns count random lines of the kind asked for.
std::vector<std::string> RandomLines(Content content, size_t count, std::mt19937 &random) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < count; i++) lines.push_back(RandomLine(content, random));
  return lines;
}

// The key settings the cases are run with.
struct Settings {
  const char *what;
  Content content;
  KeySpec key1, key2;
  bool expandTabs;
};

const bool kDescending = false;
const bool kNumeric = true;

const Settings kSettings[] = {
    {"raw text key", Content::Text, Key(1, 3), NoKey(), false},
    {"raw text key, descending, key 2", Content::Text, Key(2, 4, kDescending), Key(1, 8), false},
    {"raw text key from column 0", Content::Text, Key(0, 2), Key(3, 5, kDescending), false},
    {"both keys off", Content::Text, NoKey(), NoKey(), false},
    {"key 1 off, key 2 on", Content::Text, NoKey(), Key(1, 2), false},
    {"expanded text key", Content::Tabbed, Key(1, 6), NoKey(), true},
    {"expanded key beyond the tabs, descending", Content::Tabbed, Key(4, 12, kDescending), Key(1, 3), true},
    {"raw key over tabs", Content::Tabbed, Key(1, 6), Key(7, 9), false},
    {"numeric key", Content::Numbers, Key(1, 12, true, kNumeric), NoKey(), false},
    {"numeric key descending, text key 2", Content::Numbers, Key(1, 6, kDescending, kNumeric), Key(1, 3),
     false},
    {"numeric key expanded, numeric key 2", Content::Numbers, Key(2, 8, true, kNumeric),
     Key(1, 3, kDescending, kNumeric), true},
    {"long lines: expansions that do not fit", Content::Long, Key(1, 1100), Key(1, 2), true},
    {"long lines: keys across the work buffer's end", Content::Long, Key(1000, 1030, kDescending), Key(3, 5),
     true},
    {"long lines: a null key alone", Content::Long, Key(1020, 1040), NoKey(), true},
    {"long lines: a key ending at column 1,023", Content::Long, Key(1, 1023), Key(2, 3), true},
    {"long lines: a key ending at column 1,024", Content::Long, Key(1015, 1024, kDescending), Key(2, 3),
     true},
    {"long lines raw: the 511 cut", Content::Long, Key(1, 700), Key(600, 601, kDescending), false},
    {"raw text key alone, descending", Content::Text, Key(2, 5, kDescending), NoKey(), false},
    {"a few long lines: key 2 beyond the work buffer", Content::SomeLong, Key(1, 3), Key(4, 2000), true},
    {"a few long lines: key 1 beyond the work buffer, descending", Content::SomeLong,
     Key(1, 2000, kDescending), Key(1, 2), true},
    {"a few long lines: numeric key 1, key 2 beyond the work buffer", Content::SomeLong,
     Key(1, 4, true, kNumeric), Key(2, 2000, kDescending), true},
    {"wide lines: long tails alike", Content::Wide, Key(1, 100), NoKey(), false},
    {"wide lines: long tails alike, descending, key 2", Content::Wide, Key(2, 90, kDescending), Key(1, 1),
     false},
};

// Returns the settings of kSettings that `what` names; a name that is not
// there stops the test program.
const Settings &SettingsNamed(const std::string &what) {
  for (const Settings &settings : kSettings)
    if (what == settings.what) return settings;
  throw std::invalid_argument("no differential settings named \"" + what + "\"");
}

TEST_F(OrderingDifferentialTest, SameOrderTextsAndTicksOnEveryShapeAndKey) {
  std::mt19937 random(20240901);
  const size_t sizes[] = {0, 1, 2, 3, 4, 5, 7, 12, 33, 64, 150};
  for (const Settings &settings : kSettings) {
    editor::SetTabs(1 + random() % 8);
    for (Shape shape : kShapes) {
      for (size_t size : sizes) {
        Case c = DrawCase(settings, shape, size, random);
        ExpectSameOrdering(c, static_cast<SortCount>(random() % 51), static_cast<SortCount>(random() % 8));
        ReleaseTables();
        if (HasFailure()) return;
      }
    }
  }
}

TEST_F(OrderingDifferentialTest, SameOrderOnLargerInputs) {
  std::mt19937 random(77);
  const Settings &text = SettingsNamed("raw text key, descending, key 2");
  const Settings &numbers = SettingsNamed("numeric key descending, text key 2");
  const Settings &tabs = SettingsNamed("expanded key beyond the tabs, descending");
  const Settings &longs = SettingsNamed("long lines: keys across the work buffer's end");
  const Settings &textAlone = SettingsNamed("raw text key");
  const Settings &descendingAlone = SettingsNamed("raw text key alone, descending");
  for (const Settings *settings : {&text, &numbers, &tabs, &longs, &textAlone, &descendingAlone}) {
    for (Shape shape : kShapes) {
      Case c = DrawCase(*settings, shape, settings->content == Content::Long ? 300 : 700, random);
      ExpectSameOrdering(c, static_cast<SortCount>(random() % 51), static_cast<SortCount>(random() % 8));
      ReleaseTables();
      if (HasFailure()) return;
    }
  }
}

// Sets the thresholds of the ranked range for as long as it lives, and puts
// the ones it found back after.
class RankedThresholds {
 public:
  RankedThresholds(SortSettings &settings, SortCount minimumLines, SortCount rankingCost,
                   SortCount linesPerPass)
      : settings_(settings),
        minimumLines_(settings.RankedMinimumLines),
        rankingCost_(settings.RankedRankingCost),
        linesPerPass_(settings.RankedLinesPerPass) {
    settings.RankedMinimumLines = minimumLines;
    settings.RankedRankingCost = rankingCost;
    settings.RankedLinesPerPass = linesPerPass;
  }
  ~RankedThresholds() {
    settings_.RankedMinimumLines = minimumLines_;
    settings_.RankedRankingCost = rankingCost_;
    settings_.RankedLinesPerPass = linesPerPass_;
  }
  RankedThresholds(const RankedThresholds &) = delete;
  RankedThresholds &operator=(const RankedThresholds &) = delete;

 private:
  SortSettings &settings_;
  SortCount minimumLines_, rankingCost_, linesPerPass_;
};

// The shapes whose partitions split off almost nothing, with every key
// setting, long enough for the quicksort to rank a range of its own accord
// (64 lines or more, once its recent partitions, splitting off less than a
// sixteenth of it, have scanned three times its lines for nothing).
TEST_F(OrderingDifferentialTest, SameOrderWhereTheQuicksortRanksARange) {
  std::mt19937 random(1913);
  for (const Settings &settings : kSettings) {
    editor::SetTabs(1 + random() % 8);
    for (Shape shape : kRankedShapes) {
      for (size_t size : {250, 600}) {
        // Long lines make the reference slow: one size is enough for them.
        if (settings.content == Content::Long && size > 250) continue;
        Case c = DrawCase(settings, shape, size, random);
        ExpectSameOrdering(c, static_cast<SortCount>(random() % 51), static_cast<SortCount>(random() % 8));
        ReleaseTables();
        if (HasFailure()) return;
      }
    }
  }
}

// The zoo's shapes with every key setting, long enough for the quicksort to
// rank ranges of its own accord.
TEST_F(OrderingDifferentialTest, SameOrderOnTheZooShapes) {
  std::mt19937 random(2023);
  for (const Settings &settings : kSettings) {
    editor::SetTabs(1 + random() % 8);
    for (const char *recipe : kRecipeShapes) {
      for (size_t size : {70, 300}) {
        // Long lines make the reference slow: one size is enough for them.
        if (settings.content == Content::Long && size > 70) continue;
        Case c = DrawRecipeCase(settings, recipe, size, random);
        ExpectSameOrdering(c, static_cast<SortCount>(random() % 51), static_cast<SortCount>(random() % 8));
        ReleaseTables();
        if (HasFailure()) return;
      }
    }
  }
}

// The zoo's shapes over 1,500 lines with key 1 alone, text and numeric, so
// that ranked ranges hold many partitions.
TEST_F(OrderingDifferentialTest, SameOrderOnLargerZooShapes) {
  std::mt19937 random(2024);
  for (const char *what :
       {"raw text key", "numeric key", "raw text key alone, descending", "wide lines: long tails alike"}) {
    for (const char *recipe : kRecipeShapes) {
      Case c = DrawRecipeCase(SettingsNamed(what), recipe, 1500, random);
      ExpectSameOrdering(c, static_cast<SortCount>(random() % 51), static_cast<SortCount>(random() % 8));
      ReleaseTables();
      if (HasFailure()) return;
    }
  }
}

// The zoo's shapes over 6,000 lines, too many for the reference's
// partitions, every range ranked from its first partition and its parts
// searched down to three lines: parts meet inside blocks of the tree, parts
// of two lines are ordered beside parts still to be searched, parts too
// short to search take lines that widen nothing, and the tree's spans grow
// wider than the lines below them, to be narrowed by the searches that find
// them so. A search that misses a line leaves the order wrong, which the
// reference's comparison finds (as it found a widening that stopped at a
// block wider than the node above it).
TEST_F(OrderingDifferentialTest, RankedPartsThatShareBlocksOfTheTreeSortInOrder) {
  std::mt19937 random(41);
  RankedThresholds early(sortSettings_, 3, 0, 64);
  for (const char *what : {"raw text key", "raw text key alone, descending"}) {
    for (const char *recipe : kRecipeShapes) {
      Case c = DrawRecipeCase(SettingsNamed(what), recipe, 6000, random, ", parts searched from 3 lines");
      SCOPED_TRACE(c.what);
      UseLines(c.lines, c.firstColumn);
      UseKeys(c.key1, c.key2, c.expandTabs);
      SortAllLinesWith(&sortSettings_);
      std::vector<std::string> sorted = Order();
      std::vector<std::string> given = c.lines;
      std::sort(sorted.begin(), sorted.end());
      std::sort(given.begin(), given.end());
      EXPECT_TRUE(sorted == given) << "the sort lost or doubled lines";
      SortIndex last = (SortIndex)(SortState.LineCount - 1);
      SortIndex x = 0;
      while (x < last && reference::CompareLines(x, (SortIndex)(x + 1)) <= 0) x++;
      EXPECT_EQ(x, last) << "lines " << x << " and " << x + 1 << " out of order";
      ReleaseTables();
      if (HasFailure()) return;
    }
  }
}

// Every range of three lines or more is ranked at its first partition, so
// that every shape and key setting passes through the ranked partition:
// searching all the way, scanning once passes come four lines apart, and
// scanning after the first pass.
TEST_F(OrderingDifferentialTest, SameOrderWhenEveryRangeIsRanked) {
  std::mt19937 random(3);
  const size_t sizes[] = {3, 4, 5, 9, 24, 60};
  for (SortCount linesPerPass : {0, 4, 60000}) {
    RankedThresholds everyRange(sortSettings_, 3, 0, linesPerPass);
    for (const Settings &settings : kSettings) {
      editor::SetTabs(1 + random() % 8);
      std::vector<Shape> shapes(std::begin(kShapes), std::end(kShapes));
      shapes.insert(shapes.end(), std::begin(kRankedShapes), std::end(kRankedShapes));
      for (Shape shape : shapes) {
        for (size_t size : sizes) {
          // Long lines make the reference slow: shorter ranges for them,
          // and only the mix of searching and scanning.
          if (settings.content == Content::Long && (size > 24 || linesPerPass != 4)) continue;
          Case c =
              DrawCase(settings, shape, size, random, ", lines per pass " + std::to_string(linesPerPass));
          ExpectSameOrdering(c, static_cast<SortCount>(random() % 51), static_cast<SortCount>(random() % 8));
          ReleaseTables();
          if (HasFailure()) return;
        }
      }
      for (const char *recipe : kRecipeShapes) {
        if (settings.content == Content::Long && linesPerPass != 4) continue;
        size_t size = settings.content == Content::Long ? 24 : 60;
        Case c = DrawRecipeCase(settings, recipe, size, random,
                                ", lines per pass " + std::to_string(linesPerPass));
        ExpectSameOrdering(c, static_cast<SortCount>(random() % 51), static_cast<SortCount>(random() % 8));
        ReleaseTables();
        if (HasFailure()) return;
      }
    }
  }
}

// Ranges ranked at every size from 3 lines, partitions that switch from
// searching to scanning after one pass or after many, and calls that rank
// after overpaying a little or a lot: so that searches run over spans of
// the tree that earlier scans and exchanges have mended.
TEST_F(OrderingDifferentialTest, SameOrderWithRankingThresholdsDrawnAtRandom) {
  std::mt19937 random(4242);
  const Settings &textAlone = SettingsNamed("raw text key");
  const Settings &numbers = SettingsNamed("numeric key");
  for (int round = 0; round < 300; round++) {
    RankedThresholds drawn(sortSettings_, static_cast<SortCount>(3 + random() % 40),
                           static_cast<SortCount>(random() % 6), static_cast<SortCount>(1 + random() % 70));
    const Settings &settings = round % 3 == 2 ? numbers : textAlone;
    const char *recipe = kRecipeShapes[random() % (sizeof kRecipeShapes / sizeof kRecipeShapes[0])];
    Case c = DrawRecipeCase(settings, recipe, 20 + random() % 400, random,
                            ", thresholds " + std::to_string(sortSettings_.RankedMinimumLines) + " " +
                                std::to_string(sortSettings_.RankedRankingCost) + " " +
                                std::to_string(sortSettings_.RankedLinesPerPass));
    ExpectSameOrdering(c, static_cast<SortCount>(random() % 51), static_cast<SortCount>(random() % 8));
    ReleaseTables();
    if (HasFailure()) return;
  }
}

// The largest LineTable the 16-bit profile can hold, 16,384 lines, ranked
// whole at its first partition: the rank tree's nodes and the indices near
// the profile's limits.
TEST_F(OrderingDifferentialTest, SameOrderWhenTheLargestTableIsRanked) {
  std::mt19937 random(16384);
  RankedThresholds everyRange(sortSettings_, 3, 0, 4);
  Case c;
  c.what = "16,384 random lines, every range ranked";
  c.key1 = Key(1, 6);
  c.key2 = Key(2, 3, kDescending);
  c.lines = RandomLines(Content::Text, 16384, random);
  ExpectSameOrdering(c, 7, 3);
}

// Tabs expand from the column where the captured text begins: column blocks
// from columns 2 to 9, under even tab stops and irregular ones, so that each
// tab's width depends on where the block begins as well as where it lands.
TEST_F(OrderingDifferentialTest, SameOrderWithTabsInColumnBlocks) {
  std::mt19937 random(909);
  const std::vector<int> irregularStops[] = {{3, 4, 9, 17}, {2, 12, 13, 30}};
  for (int32_t firstColumn : {2, 5, 9}) {
    for (int stops = 0; stops < 3; stops++) {
      if (stops == 0) editor::SetTabs(2 + random() % 7);
      if (stops > 0) editor::SetTabStops(irregularStops[stops - 1]);
      for (const char *what : {"expanded text key", "expanded key beyond the tabs, descending"}) {
        for (size_t size : {12, 60, 200}) {
          Case c = DrawCase(SettingsNamed(what), Shape::Random, size, random);
          c.what += ", a block from column " + std::to_string(firstColumn) + ", tab stops " +
                    (stops == 0 ? "even" : "irregular");
          c.firstColumn = firstColumn;
          ExpectSameOrdering(c, static_cast<SortCount>(random() % 51), static_cast<SortCount>(random() % 8));
          ReleaseTables();
          if (HasFailure()) return;
        }
      }
    }
  }
}

// CompareLines keeps its contract outside a sort, and the key cache of a
// sort compares as it does: both agree with the reference on every pair.
TEST_F(OrderingDifferentialTest, EveryPairComparesAsTheReferenceCompares) {
  std::mt19937 random(31);
  for (const Settings &settings : kSettings) {
    SCOPED_TRACE(settings.what);
    editor::SetTabs(1 + random() % 8);
    UseLines(RandomLines(settings.content, 40, random));
    UseKeys(settings.key1, settings.key2, settings.expandTabs);
    SortRun run = StartSortRun(&sortSettings_, &SortState);
    ASSERT_NE(BuildKeyCache(&run), 0);
    for (SortIndex a = 0; a < 40; a++) {
      for (SortIndex b = 0; b < 40; b++) {
        int expected = reference::CompareLines(a, b);
        ASSERT_EQ(CompareLines(a, b), expected) << a << " " << b;
        ASSERT_EQ(run.Steps.Compare(&run, a, b), expected) << a << " " << b;
      }
    }
    ReleaseKeyCache(&run);
    ReleaseTables();
  }
}

// Distinct keys in strictly decreasing order, the shape whose exchanges
// reverse the range, at sizes of both parities.
TEST_F(OrderingDifferentialTest, StrictlyDecreasingRangesOfEveryParity) {
  for (size_t n = 2; n <= 41; n++) {
    Case c;
    c.what = "strictly decreasing";
    c.key1 = Key(1, 4);
    c.key2 = NoKey();
    for (size_t i = 0; i < n; i++) {
      char text[16];
      std::snprintf(text, sizeof text, "%04zu", n - i);
      c.lines.push_back(text);
    }
    ExpectSameOrdering(c, static_cast<SortCount>(n % 51), static_cast<SortCount>(n % 8));
    ReleaseTables();
  }
}

// Makes the nth allocation from now fail (1: the next; 0: none).
int allocationsBeforeFailure = 0;
void *FailingAllocate(size_t size) {
  if (--allocationsBeforeFailure == 0) return nullptr;
  return std::malloc(size);
}

// Without room for the key cache the sort extracts its keys as it goes and
// shortcuts nothing, with the same outcome.
TEST_F(OrderingDifferentialTest, SameOrderWhenTheKeyCacheHasNoRoom) {
  std::mt19937 random(5);
  editor::SetTabs(4);
  for (int failing = 1; failing <= 3; failing++) {
    for (Shape shape : {Shape::Random, Shape::Sorted, Shape::Reversed}) {
      Case c;
      c.what = "allocation " + std::to_string(failing) + " fails, " + ShapeName(shape);
      c.key1 = Key(1, 6, kDescending);
      c.key2 = Key(2, 9);
      c.expandTabs = true;
      c.lines = RandomLines(Content::Tabbed, 200, random);
      MakeShape(c, shape, random);
      allocationsBeforeFailure = failing;
      sortSettings_.Allocate = FailingAllocate;
      ExpectSameOrdering(c, 0, 0);
      sortSettings_.Allocate = std::malloc;
      EXPECT_LE(allocationsBeforeFailure, 0) << "the cache made fewer allocations than expected";
      ReleaseTables();
    }
  }
}

// Sets one value in eight of a NumericKeyArray, when there is one, to a value
// that is not a number.
void MakeSomeValuesNotNumbers(double *values, std::mt19937 &random) {
  if (values == nullptr) return;
  for (SortCount x = 0; x < SortState.LineCount; x++)
    if (random() % 8 == 0) values[x] = std::numeric_limits<double>::quiet_NaN();
}

// A range ranked whole compares every pair of its lines as the reference
// does, whatever keys its lines lack: a line without one key's text or
// number is ranked with the others, not left to the partitions as written;
// and so it does where the run holds no key cache.
TEST_F(OrderingDifferentialTest, EveryPairOfARankedRangeComparesAsTheReferenceCompares) {
  std::mt19937 random(37);
  for (const Settings &settings : kSettings) {
    // The ranking's radix sort, or its comparisons, when the fifth block of
    // the range finds no room (the chunks of the first ranking of one
    // channel; the tree of three, then built over bigger blocks), the
    // seventh (the spare offsets of one channel's ranking; the chunks of
    // the first of three) or the eleventh (the chunks of the second ranking
    // of three). Without the key cache, the spans' blocks, the tree's, and
    // the offsets of the comparisons and their spare.
    for (int failing : {0, 5, 7, 11}) {
      for (bool cached : {true, false}) {
        SCOPED_TRACE(std::string(settings.what) + ", allocation " + std::to_string(failing) + " fails" +
                     (cached ? "" : ", no key cache"));
        editor::SetTabs(1 + random() % 8);
        UseLines(RandomLines(settings.content, 60, random));
        UseKeys(settings.key1, settings.key2, settings.expandTabs);
        MakeSomeValuesNotNumbers(SortState.NumericKeys1, random);
        MakeSomeValuesNotNumbers(SortState.NumericKeys2, random);
        SortRun run = StartSortRun(&sortSettings_, &SortState);
        if (cached) {
          ASSERT_NE(BuildKeyCache(&run), 0);
        }
        allocationsBeforeFailure = failing;
        run.Settings.Allocate = FailingAllocate;
        ASSERT_NE(EnterRankedRange(&run, 0, 59), 0);
        for (SortIndex a = 0; a < 60; a++) {
          for (SortIndex b = 0; b < 60; b++)
            ASSERT_EQ(run.Steps.Compare(&run, a, b), reference::CompareLines(a, b)) << a << " " << b;
        }
        LeaveRankedRange(&run);
        ReleaseKeyCache(&run);
        ReleaseTables();
      }
    }
  }
}

// A value that is not a number compares equal to every value, so a range
// holding one is not in order however its neighbours compare. Beside a key
// that has its text or number such a line compares by that key alone; with
// the other key off it equals every line.
TEST_F(OrderingDifferentialTest, SameOrderWithValuesThatAreNotNumbers) {
  std::mt19937 random(11);
  std::vector<Shape> shapes(std::begin(kShapes), std::end(kShapes));
  shapes.insert(shapes.end(), std::begin(kRankedShapes), std::end(kRankedShapes));
  struct NotNumbers {
    const char *what;
    KeySpec key1, key2;
  };
  const NotNumbers keys[] = {
      {"numeric key 1 alone", Key(1, 12, true, kNumeric), NoKey()},
      {"numeric key 1, text key 2", Key(1, 12, true, kNumeric), Key(1, 3, kDescending)},
      {"text key 1, numeric key 2", Key(2, 3), Key(1, 12, kDescending, kNumeric)},
      {"two numeric keys", Key(1, 12, true, kNumeric), Key(3, 5, true, kNumeric)},
  };
  for (SortCount minimumLines : {sortSettings_.RankedMinimumLines, SortCount(3)}) {
    RankedThresholds thresholds(sortSettings_, minimumLines,
                                minimumLines == 3 ? 0 : sortSettings_.RankedRankingCost,
                                sortSettings_.RankedLinesPerPass);
    for (const NotNumbers &key : keys) {
      for (Shape shape : shapes) {
        for (size_t size : {20, 90, 300}) {
          Case c;
          c.what = std::string("not-a-number values, ") + key.what + ", " + ShapeName(shape) +
                   ", ranked from " + std::to_string(minimumLines) + " lines";
          c.key1 = key.key1;
          c.key2 = key.key2;
          c.lines = RandomLines(Content::Numbers, size, random);
          MakeShape(c, shape, random);
          ExpectSameOrdering(c, 0, 0, [&random] {
            for (double *values : {SortState.NumericKeys1, SortState.NumericKeys2}) {
              if (values == nullptr) continue;
              for (int n = 1 + random() % 3; n > 0; n--)
                values[random() % SortState.LineCount] = std::numeric_limits<double>::quiet_NaN();
            }
          });
          ReleaseTables();
          if (HasFailure()) return;
        }
      }
    }
  }
}

// Without room for the ranks (their spans, the tree, or any of the work
// arrays of the ranking) the sort steps down, and the outcome stays the
// literal quicksort's: without room for a span, the key cache is freed and
// the range ranked without it; without room for the tree, a tree over
// bigger blocks; without room for the radix sort's work, the ranking by
// comparisons.
TEST_F(OrderingDifferentialTest, SameOrderWhenTheRanksHaveNoRoom) {
  std::mt19937 random(17);
  RankedThresholds everyRange(sortSettings_, 3, 0, 4);
  // The key cache takes two blocks for a raw text key alone: the marks and
  // the slices. The ranked range takes the next seven: the two columns of
  // its lines' spans, the tree, and the ranking's offsets and chunks with
  // room for moving them.
  for (int failing = 3; failing <= 9; failing++) {
    for (Shape shape : {Shape::ReversedWithTies, Shape::Random}) {
      Case c;
      c.what = "allocation " + std::to_string(failing) + " fails, " + ShapeName(shape);
      c.key1 = Key(1, 3);
      c.key2 = NoKey();
      c.lines = RandomLines(Content::Text, 120, random);
      MakeShape(c, shape, random);
      allocationsBeforeFailure = failing;
      sortSettings_.Allocate = FailingAllocate;
      ExpectSameOrdering(c, 0, 0);
      sortSettings_.Allocate = std::malloc;
      EXPECT_LE(allocationsBeforeFailure, 0) << "fewer allocations than expected";
      ReleaseTables();
    }
  }
}

// With keys that some lines lack, every allocation of the run fails in turn:
// the key cache's, the spans', the tree's, and the work of both rankings of
// a range with a line lacking key 1, which then ranks by comparisons. The
// outcome stays the literal quicksort's.
TEST_F(OrderingDifferentialTest, SameOrderWhenEachAllocationFailsWithKeysSomeLinesLack) {
  std::mt19937 random(19);
  RankedThresholds everyRange(sortSettings_, 3, 0, 4);
  for (const char *what : {"a few long lines: key 2 beyond the work buffer",
                           "a few long lines: key 1 beyond the work buffer, descending",
                           "a few long lines: numeric key 1, key 2 beyond the work buffer"}) {
    editor::SetTabs(1 + random() % 8);
    for (int failing = 1; failing <= 16; failing++) {
      Case c = DrawRecipeCase(SettingsNamed(what), "jitter 50", 150, random,
                              ", allocation " + std::to_string(failing) + " fails");
      allocationsBeforeFailure = failing;
      sortSettings_.Allocate = FailingAllocate;
      ExpectSameOrdering(c, 0, 0);
      sortSettings_.Allocate = std::malloc;
      ReleaseTables();
      if (HasFailure()) return;
    }
  }
}

// The largest block CappedAllocate hands out: this many bytes for each
// line of the table sorted, as the bench's cap on the run's heap.
size_t capBytesPerLine = 0;
void *CappedAllocate(size_t size) {
  return size > capBytesPerLine * SortState.LineCount ? nullptr : std::malloc(size);
}

// With the run's blocks capped at a few bytes a line, as on a heap near its
// end, the sort steps down rather than partition as written: at 24 bytes a
// line it has every structure; at 16 and 12 the ranking's radix sort is
// refused its chunks in three channels; at 8 and 4 the key cache (12 bytes
// a line) is refused, and ranges are ranked by comparisons that extract the
// keys, their spans in columns of 4 bytes a line and their trees over
// bigger blocks; at 2 nothing but the literal partitions is left. Each
// range ranked from its first partition, and with the default thresholds.
TEST_F(OrderingDifferentialTest, SameOrderWhenTheRunsBlocksAreCapped) {
  std::mt19937 random(23);
  std::vector<Shape> shapes(std::begin(kRankedShapes), std::end(kRankedShapes));
  shapes.insert(shapes.end(), {Shape::Random, Shape::Sorted, Shape::Reversed});
  for (size_t cap : {2, 4, 8, 12, 16, 24}) {
    capBytesPerLine = cap;
    sortSettings_.Allocate = CappedAllocate;
    for (SortCount minimumLines : {SortCount(3), sortSettings_.RankedMinimumLines}) {
      RankedThresholds thresholds(sortSettings_, minimumLines,
                                  minimumLines == 3 ? 0 : sortSettings_.RankedRankingCost,
                                  minimumLines == 3 ? 4 : sortSettings_.RankedLinesPerPass);
      for (const Settings &settings : kSettings) {
        editor::SetTabs(1 + random() % 8);
        for (Shape shape : shapes) {
          size_t size = settings.content == Content::Long ? 40 : minimumLines == 3 ? 60 : 300;
          Case c = DrawCase(settings, shape, size, random,
                            ", blocks of at most " + std::to_string(cap) + " bytes a line, ranked from " +
                                std::to_string(minimumLines) + " lines");
          ExpectSameOrdering(c, static_cast<SortCount>(random() % 51), static_cast<SortCount>(random() % 8));
          ReleaseTables();
          if (HasFailure()) break;
        }
        if (HasFailure()) break;
      }
    }
    sortSettings_.Allocate = std::malloc;
    if (HasFailure()) return;
  }
}

// Refuses the allocations whose numbers from now, counting from 1, are in
// refusedAllocations.
int allocationNumber = 0;
std::set<int> refusedAllocations;
void *RefusingAllocate(size_t size) {
  if (refusedAllocations.count(++allocationNumber) != 0) return nullptr;
  return std::malloc(size);
}

// A ranked range whose tree is refused takes one over blocks twice as
// long, up to 256 lines: the key cache takes the marks and the slices of a
// text key (the slices refused, for a run without the cache), the first
// range its spans' two columns, and then its trees are refused one to seven
// times in a row (seven times: no tree at all, and the range is partitioned
// as written, and a later range ranked).
TEST_F(OrderingDifferentialTest, SameOrderWhenTheTreeStepsUpToBiggerBlocks) {
  std::mt19937 random(29);
  RankedThresholds everyRange(sortSettings_, 3, 0, 4);
  for (bool cached : {true, false}) {
    for (int refused = 1; refused <= 7; refused++) {
      for (Shape shape : {Shape::ReversedWithTies, Shape::Sawtooth, Shape::SortedPlusTail}) {
        Case c = DrawCase(
            SettingsNamed(cached ? "raw text key" : "expanded text key"), shape, 1100, random,
            ", the tree refused " + std::to_string(refused) + " times" + (cached ? "" : ", no key cache"));
        allocationNumber = 0;
        refusedAllocations.clear();
        for (int tree = 5; tree < 5 + refused; tree++) refusedAllocations.insert(tree);
        if (!cached) refusedAllocations.insert(2);  // the key cache's slices
        sortSettings_.Allocate = RefusingAllocate;
        ExpectSameOrdering(c, 0, 0);
        sortSettings_.Allocate = std::malloc;
        ReleaseTables();
        if (HasFailure()) return;
      }
    }
  }
}

// Without room for the radix sort's chunks and then for the spare offsets
// of the ranking by comparisons, the ranking heapsorts its offsets in
// place: the key cache takes the marks and the slices of a text key, the
// range its spans' two columns, its tree, the radix sort's offsets, then
// its chunks (refused); the comparisons' offsets, then their spare
// (refused). With a numeric key, whose values are no block of the run's.
TEST_F(OrderingDifferentialTest, SameOrderWhenTheRankingHeapsortsItsOffsets) {
  std::mt19937 random(31);
  RankedThresholds everyRange(sortSettings_, 3, 0, 4);
  for (const char *what : {"raw text key", "raw text key, descending, key 2", "numeric key"}) {
    bool numeric = std::string(what) == "numeric key";
    for (Shape shape : {Shape::ReversedWithTies, Shape::Random, Shape::EightValued}) {
      Case c = DrawCase(SettingsNamed(what), shape, 300, random, ", the ranking heapsorts");
      allocationNumber = 0;
      // A numeric key alone has no slices: every block one earlier.
      refusedAllocations = numeric ? std::set<int>{6, 10} : std::set<int>{7, 11};
      if (std::string(what) == "raw text key, descending, key 2") refusedAllocations = {8, 12};
      sortSettings_.Allocate = RefusingAllocate;
      ExpectSameOrdering(c, 0, 0);
      sortSettings_.Allocate = std::malloc;
      ReleaseTables();
      if (HasFailure()) return;
    }
  }
}

}  // namespace
