// QuickSortLines and SortAllLines: the order they leave, the progress text of
// every call, the depth of the recursion, the busy-cursor tick every 50
// passes across sorts, and large random tables.
#include <algorithm>
#include <cstdio>
#include <map>
#include <random>

#include "engine/numbers/numberparse.h"
#include "support/engine_fixture.h"

namespace {

using support::EngineTest;
using support::Key;
using support::kRingCursorBase;
using support::NoKey;

class QuickSortTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    editor::SetCallLogging(false);
  }

  // The progress texts shown so far, one per quicksort call.
  static std::vector<std::string> ProgressTexts() {
    std::vector<std::string> texts;
    for (const std::string &text : editor::MessageLine()) {
      if (text.compare(0, 9, "Sorting (") == 0) texts.push_back(text);
    }
    return texts;
  }

  // The deepest depth the progress texts show.
  static long DeepestCall() {
    long deepest = 0;
    for (const std::string &text : ProgressTexts()) {
      int low, high;
      long depth;
      if (std::sscanf(text.c_str(), "Sorting (%d - %d) Depth: %ld...", &low, &high, &depth) != 3)
        ADD_FAILURE() << "unreadable progress text: " << text;
      deepest = std::max(deepest, depth);
    }
    return deepest;
  }

  // Sorts the lines with key 1 over column 1, key 2 off, and returns them.
  std::vector<std::string> SortByFirstColumn(const std::vector<std::string> &lines) {
    UseLines(lines);
    UseKeys(Key(1, 1), NoKey());
    SortAllLines();
    return Order();
  }
};

// Returns count lines "0000", "0001", ... in ascending order.
std::vector<std::string> AscendingLines(int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; i++) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d", i);
    lines.push_back(text);
  }
  return lines;
}

TEST_F(QuickSortTest, IsNotStable) {
  EXPECT_EQ(SortByFirstColumn({"b1", "b2", "a"}), (std::vector<std::string>{"a", "b2", "b1"}));
  EXPECT_EQ(ProgressTexts(),
            (std::vector<std::string>{"Sorting (0 - 2) Depth: 1...", "Sorting (0 - -1) Depth: 2..."}));
}

TEST_F(QuickSortTest, EqualPartsRecurseIntoTheRightPart) {
  // The pivot b ends in the middle: one line on each side.
  EXPECT_EQ(SortByFirstColumn({"c", "a", "b"}), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(ProgressTexts(),
            (std::vector<std::string>{"Sorting (0 - 2) Depth: 1...", "Sorting (2 - 2) Depth: 2..."}));
}

TEST_F(QuickSortTest, EmptyAndOneLineTablesOnlyShowTheirText) {
  EXPECT_EQ(SortByFirstColumn({}), std::vector<std::string>{});
  EXPECT_EQ(ProgressTexts(), std::vector<std::string>{"Sorting (0 - -1) Depth: 1..."});
  EXPECT_EQ(SortByFirstColumn({"x"}), std::vector<std::string>{"x"});
  EXPECT_EQ(ProgressTexts(),
            (std::vector<std::string>{"Sorting (0 - -1) Depth: 1...", "Sorting (0 - 0) Depth: 1..."}));
}

TEST_F(QuickSortTest, TwoLinesAreExchangedOnlyWhenOutOfOrderAndMakeNoPass) {
  SortCount passes = PassCounter;
  EXPECT_EQ(SortByFirstColumn({"b", "a"}), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(SortByFirstColumn({"a", "b"}), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(SortByFirstColumn({"a1", "a2"}), (std::vector<std::string>{"a1", "a2"}));
  EXPECT_EQ(PassCounter, passes);
  EXPECT_EQ(ProgressTexts().size(), 3u);
}

TEST_F(QuickSortTest, LinesThatAllCompareEqualStayAsCaptured) {
  const std::vector<std::string> lines = {"d", "b", "e", "a", "c", "b", "a"};
  UseLines(lines);
  UseKeys(NoKey(), NoKey());
  SortAllLines();
  EXPECT_EQ(Order(), lines);
  UseKeys(Key(9, 9), NoKey());  // every key text empty
  SortAllLines();
  EXPECT_EQ(Order(), lines);
}

TEST_F(QuickSortTest, OrderedReversedAndEqualRangesSplitOffOnePivotPerCall) {
  const int n = 40;
  std::vector<std::string> ascending = AscendingLines(n), descending = ascending, equal(n, "same");
  std::reverse(descending.begin(), descending.end());
  for (const auto &lines : {ascending, descending, equal}) {
    SCOPED_TRACE(lines.front());
    editor::Reset();
    editor::NewBuffer("keys", {""});
    UseLines(lines);
    UseKeys(Key(1, 4), NoKey());
    SortAllLines();
    EXPECT_EQ(ProgressTexts().size(), static_cast<size_t>(n - 1));
    EXPECT_LE(DeepestCall(), 2);
    std::vector<std::string> sorted = lines;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Order(), sorted);
  }
}

TEST_F(QuickSortTest, RecursionStaysWithinLog2OfTheLines) {
  std::mt19937 random(3);
  std::vector<std::string> lines = AscendingLines(4096);
  std::shuffle(lines.begin(), lines.end(), random);
  UseLines(lines);
  UseKeys(Key(1, 4), NoKey());
  SortAllLines();
  EXPECT_LE(DeepestCall(), 13);
  EXPECT_EQ(Order(), AscendingLines(4096));
}

class BusyCursorTest : public QuickSortTest {
 protected:
  void SetUp() override {
    QuickSortTest::SetUp();
    LoadRingCursors();
    // As after loading the library.
    PassCounter = 0;
    CursorRingIndex = 0;
  }

  // Sorts count lines already in order: every call over three lines or more
  // makes exactly one pass, count - 2 passes in all.
  void SortOrderedLines(int count) {
    UseLines(AscendingLines(count));
    UseKeys(Key(1, 4), NoKey());
    SortAllLines();
  }

  // The cursor transcript line of BusyCursorTable entry i.
  static std::string Entry(int i) { return "cursor " + std::to_string(kRingCursorBase + i); }
};

TEST_F(BusyCursorTest, TheFirstStepComesInThe51stPass) {
  SortOrderedLines(52);  // 50 passes
  EXPECT_TRUE(TranscriptOf("cursor").empty());
  EXPECT_EQ(PassCounter, 50u);
  SortOrderedLines(3);  // the 51st pass, in another sort
  EXPECT_EQ(TranscriptOf("cursor"), std::vector<std::string>{Entry(0)});
  EXPECT_EQ(PassCounter, 1u);
  EXPECT_EQ(CursorRingIndex, 1u);
}

TEST_F(BusyCursorTest, StepsEvery50PassesInRingOrderAcrossSorts) {
  SortOrderedLines(53);   // 51 passes: entry 0
  SortOrderedLines(502);  // 500 more: passes 101, 151, ... 551
  std::vector<std::string> expected;
  for (int step = 0; step < 11; step++) expected.push_back(Entry(step % 8));
  EXPECT_EQ(TranscriptOf("cursor"), expected);
  EXPECT_EQ(CursorRingIndex, 3u);
}

TEST_F(BusyCursorTest, TheRingWrapsFromEntry7ToEntry0) {
  PassCounter = 50;
  CursorRingIndex = 7;
  SortOrderedLines(3);
  EXPECT_EQ(TranscriptOf("cursor"), std::vector<std::string>{Entry(7)});
  EXPECT_EQ(CursorRingIndex, 0u);
}

// The most lines a profile's sort reaches: the 16-bit host's LineTable
// holds 16,384 entries.
#if defined(LINARR_PROFILE16)
const int kLargeTable = 16384;
#else
const int kLargeTable = 100000;
#endif

// Returns a random line: a key of three letters from a small alphabet, so
// that many lines tie on key 1, and a number for key 2.
std::string RandomLine(std::mt19937 &random) {
  std::string line;
  for (int i = 0; i < 3; i++) line += "abcAB\x80\xff"[random() % 7];
  line += ' ';
  line += std::to_string(static_cast<int>(random() % 2000001) - 1000000);
  if (random() % 4 == 0) line += "." + std::to_string(random() % 1000);
  return line;
}

TEST_F(QuickSortTest, LargeRandomTablesEndOrderedWithTheirValues) {
  std::mt19937 random(2024);
  std::vector<std::string> lines;
  for (int i = 0; i < kLargeTable; i++) lines.push_back(RandomLine(random));
  UseLines(lines);
  SortState.Key1 = Key(1, 3);
  SortState.Key2 = Key(5, 20, false, true);
  // The fixture's own value array: the 16-bit host has no block this large.
  std::vector<double> values;
  std::map<const char *, double> valueOfLine;
  for (SortCount i = 0; i < SortState.LineCount; i++) {
    values.push_back(ParseKeyNumber(SortState.LineTable[i] + 4));
    valueOfLine[SortState.LineTable[i]] = values.back();
  }
  SortState.NumericKeys2 = values.data();
  SortAllLines();
  for (SortCount i = 0; i + 1 < SortState.LineCount; i++) {
    ASSERT_LE(CompareLines(static_cast<SortIndex>(i), static_cast<SortIndex>(i + 1)), 0) << "at " << i;
  }
  for (SortCount i = 0; i < SortState.LineCount; i++) {
    ASSERT_EQ(values[i], valueOfLine.at(SortState.LineTable[i])) << "at " << i;
  }
  std::vector<std::string> sortedOut = Order(), sortedIn = lines;
  std::sort(sortedOut.begin(), sortedOut.end());
  std::sort(sortedIn.begin(), sortedIn.end());
  EXPECT_EQ(sortedOut, sortedIn) << "every line once";
  SortState.NumericKeys2 = nullptr;
}

TEST_F(QuickSortTest, ExpandedTextKeysSortRandomLines) {
  editor::SetTabs(4);
  std::mt19937 random(99);
  std::vector<std::string> lines;
  for (int i = 0; i < 2000; i++) {
    std::string line;
    for (int j = 0; j < 6; j++) line += "ab\t "[random() % 4];
    lines.push_back(line);
  }
  UseLines(lines);
  UseKeys(Key(2, 9, false), Key(1, 12), true);
  SortAllLines();
  for (SortCount i = 0; i + 1 < SortState.LineCount; i++) {
    ASSERT_LE(CompareLines(static_cast<SortIndex>(i), static_cast<SortIndex>(i + 1)), 0) << "at " << i;
  }
}

}  // namespace
