// CompareLines and SwapLines: text keys as unsigned bytes, the 511-character
// cut, tab-expanded keys, numeric keys, each key's own direction, and the
// numeric values travelling with their lines.
#include "support/engine_fixture.h"

namespace {

using support::EngineTest;
using support::Key;
using support::NoKey;

// Cases are filled by position, so the tables below depend on this field order. The expected value
// is matched exactly as -1, 0 or 1, not merely by its sign.
struct CompareCase {
  const char *what;
  std::string a, b;
  KeySpec key1, key2;
  bool expandTabs;
  int expected;
};

class CompareLinesTest : public EngineTest {
 protected:
  // Returns CompareLines of the two lines under the case's settings.
  int Compare(const CompareCase &c) {
    // One fixture serves a whole table of cases, so the previous case's tables are released before
    // new ones are set up.
    ReleaseTables();
    UseLines({c.a, c.b});
    UseKeys(c.key1, c.key2, c.expandTabs);
    return CompareLines(0, 1);
  }
};

// Key takes an ascending flag as its third argument, which is why descending is false; an
// ascending numeric key spells out true there to reach the fourth.
const bool kDescending = false;
const bool kNumeric = true;

TEST_F(CompareLinesTest, TextKeysCompareUnsignedBytes) {
  // The expanded cases count on stops every 8 columns: in "a\tb" the tab fills columns 2 to 8 and
  // b lands in column 9.
  editor::SetTabs(8);
  // One more letter after these falls in column 512 or 511, the first place past the cut and the
  // last before it.
  const std::string a511(511, 'a'), a510(510, 'a');
  // Where a key must be passed over, key 2 is chosen to give the opposite answer. For the
  // 1,100-character lines, key 1 would give 1 if it compared b with a; the descending key 2 gives
  // -1, which shows that key 1 counted as equal.
  const CompareCase cases[] = {
      {"lower first", "apple", "banana", Key(1, 1), NoKey(), false, -1},
      {"higher after", "banana", "apple", Key(1, 3), NoKey(), false, 1},
      {"upper-case B before lower-case a", "B", "a", Key(1, 1), NoKey(), false, -1},
      {"a byte above 127 after every ASCII byte", "\x80", "z", Key(1, 1), NoKey(), false, 1},
      {"byte 255 after byte 1", "\xff", "\x01", Key(1, 1), NoKey(), false, 1},
      {"a prefix sorts first", "ab", "abc", Key(1, 10), NoKey(), false, -1},
      {"a line ending before the key is empty there", "ab", "abcd", Key(3, 4), NoKey(), false, -1},
      {"equal begin and end columns compare one character", "ax", "ay", Key(1, 1), NoKey(), false, 0},
      {"begin column 0 gives both lines the empty key", "bx", "ay", Key(0, 3), NoKey(), false, 0},
      {"begin column 0 passes to key 2", "b x", "a y", Key(0, 3), Key(3, 3), false, -1},
      {"a key wider than 511 columns compares 511", a511 + "b", a511 + "a", Key(1, 600), NoKey(), false, 0},
      {"the 511th character still counts", a510 + "b", a510 + "a", Key(1, 600), NoKey(), false, 1},
      {"the 512th character decides through key 2", a511 + "b", a511 + "a", Key(1, 600), Key(512, 512), false,
       1},
      {"both keys off: equal", "zzz", "aaa", NoKey(), NoKey(), false, 0},
      {"key 1 off passes to key 2", "zb", "aa", NoKey(), Key(2, 2), false, 1},
      {"raw: a tab is byte 9", "a\tb", "a b", Key(3, 3), NoKey(), false, 0},
      {"expanded: column 3 of the tab is a space", "a\tb", "a b", Key(3, 3), NoKey(), true, -1},
      {"expanded: the tab reaches column 9", "a\tb", "a       c", Key(9, 9), NoKey(), true, -1},
      {"an expansion that does not fit is equal, key 2 decides", std::string(1100, 'b'),
       std::string(1100, 'a'), Key(1, 1100), Key(1, 1, kDescending), true, -1},
      {"expanded keys are not cut at 511", std::string(600, 'a') + "b", std::string(600, 'a') + "a",
       Key(1, 700), NoKey(), true, 1},
  };
  for (const CompareCase &c : cases) {
    // Names the case in a failure message; a failed EXPECT does not stop the loop, so the
    // remaining cases still run.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Compare(c), c.expected);
  }
}

// A direction must turn only its own key's result. With a1 and a2, the descending key 1 ties and
// the ascending key 2 still gives -1.
TEST_F(CompareLinesTest, EachKeyHasItsOwnDirection) {
  const CompareCase cases[] = {
      {"descending reverses key 1", "apple", "banana", Key(1, 1, kDescending), NoKey(), false, 1},
      {"key 1 descending decides first", "b1", "a2", Key(1, 1, kDescending), Key(2, 2), false, -1},
      {"key 2 ascending among equal key 1", "a1", "a2", Key(1, 1, kDescending), Key(2, 2), false, -1},
      {"key 2 descending among equal key 1", "a1", "a2", Key(1, 1), Key(2, 2, kDescending), false, 1},
      {"key 2 is not consulted while key 1 differs", "a z", "b a", Key(1, 1), Key(3, 3), false, -1},
  };
  for (const CompareCase &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Compare(c), c.expected);
  }
}

// The expanded case holds for tab stops up to 11 columns apart, since the 3 then still falls
// within columns 1 to 12.
TEST_F(CompareLinesTest, NumericKeysCompareValues) {
  const CompareCase cases[] = {
      {"as numbers 10 is after 9", "10", "9", Key(1, 2, true, kNumeric), NoKey(), false, 1},
      {"as text 10 is before 9", "10", "9", Key(1, 2), NoKey(), false, -1},
      {"descending puts the largest first", "10", "9", Key(1, 2, kDescending, kNumeric), NoKey(), false, -1},
      {"equal values fall through to key 2", "5.0 b", "005 a", Key(1, 3, true, kNumeric), Key(5, 5), false,
       1},
      {"text that is no number is 0", "x", "-1", Key(1, 2, true, kNumeric), NoKey(), false, 1},
      {"numeric key 2", "a 2", "a 10", Key(1, 1), Key(3, 4, true, kNumeric), false, -1},
      {"numeric and expanded", "\t3", "        12", Key(1, 12, true, kNumeric), NoKey(), true, -1},
  };
  for (const CompareCase &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Compare(c), c.expected);
  }
}

// Key 1 ties on the same character, so the result 0 also has to come through the numeric key 2.
TEST_F(CompareLinesTest, ALineComparedWithItselfIsEqual) {
  UseLines({"b 2", "a 1"});
  UseKeys(Key(1, 1), Key(3, 3, true, kNumeric), true);
  EXPECT_EQ(CompareLines(0, 0), 0);
  EXPECT_EQ(CompareLines(1, 1), 0);
}

TEST_F(CompareLinesTest, ComparisonsLeaveNoHeapCopyAndMakeNoHostCall) {
  UseLines({"a\tb", "a\tc"});
  UseKeys(Key(1, 20), NoKey(), true);
  // Cleared after the set-up, so that only calls made during the comparison can appear in the log.
  editor::ClearCallLog();
  EXPECT_EQ(CompareLines(0, 1), -1);
  EXPECT_TRUE(editor::CallLog().empty());
  // The sanitizers' leak check sees a copy that was not freed.
}

class SwapLinesTest : public EngineTest {};

TEST_F(SwapLinesTest, NumericValuesTravelWithTheirLines) {
  UseLines({"1 10", "2 20", "3 30"});
  UseKeys(Key(1, 1, true, kNumeric), Key(3, 4, true, kNumeric));
  // Swapping the outer two lines leaves the middle one in place, so a wrong index would show in
  // the order or in either value array.
  SwapLines(0, 2);
  EXPECT_EQ(Order(), (std::vector<std::string>{"3 30", "2 20", "1 10"}));
  EXPECT_EQ(std::vector<double>(SortState.NumericKeys1, SortState.NumericKeys1 + 3),
            (std::vector<double>{3, 2, 1}));
  EXPECT_EQ(std::vector<double>(SortState.NumericKeys2, SortState.NumericKeys2 + 3),
            (std::vector<double>{30, 20, 10}));
}

TEST_F(SwapLinesTest, OnlyTheArraysOfNumericKeysMove) {
  UseLines({"1", "2"});
  UseKeys(Key(1, 1), Key(1, 1, true, kNumeric));
  // The higher index comes first here, unlike in the test above; the exchange must not depend on
  // the order of its arguments.
  SwapLines(1, 0);
  EXPECT_EQ(Order(), (std::vector<std::string>{"2", "1"}));
  // A text key has no value array, so its pointer is null and must stay so; SwapLines has to
  // decide for each key separately whether there are values to exchange.
  EXPECT_EQ(SortState.NumericKeys1, nullptr);
  EXPECT_EQ(std::vector<double>(SortState.NumericKeys2, SortState.NumericKeys2 + 2),
            (std::vector<double>{2, 1}));
}

}  // namespace
