// BuildNumericKeyArray: one value per captured line, the raw key's width
// rule, the expanded key, and the message when the host has no block.
#include <cmath>

#include "support/engine_fixture.h"

namespace {

using support::EngineTest;

// Captured lines are turned into numbers by BuildNumericKeyArray, mostly through a helper that
// copies the result into a vector and leaves the block to SortState. Each test calls UseLines
// first, and with tab expansion on it also builds the tab width table before asking for values.
// ReleaseTables comes before every repeated build within a test.
class NumericKeyArrayTest : public EngineTest {
 protected:
  // Builds the array for columns begin to end and returns its values; fails
  // the test when there is none.
  std::vector<double> Values(SortCount begin, SortCount end) {
    double *values = BuildNumericKeyArray(begin, end);
    EXPECT_NE(values, nullptr);
    if (values == nullptr) return {};
    // Reads LineCount doubles, so the array must hold one for each captured line.
    std::vector<double> copy(values, values + SortState.LineCount);
    SortState.NumericKeys1 = values;  // ReleaseSortState frees it
    return copy;
  }
};

TEST_F(NumericKeyArrayTest, ReadsEachLineInLineTableOrder) {
  UseLines({"10 apples", "pears", "  2.5e1", "-7"});
  // A line without a number still takes its place as 0, which keeps index and line in step.
  EXPECT_EQ(Values(1, 10), (std::vector<double>{10, 0, 25, -7}));
  EXPECT_EQ(HostCalls("312 HostAlloc 4 8"), 1u);
  EXPECT_TRUE(TranscriptOf("msgbox").empty());
}

TEST_F(NumericKeyArrayTest, ARawKeyIsReadUpTo79CharactersAndAWiderOneAs78) {
  // A one and 99 zeros: the number of digits read is the power of ten.
  UseLines({"1" + std::string(99, '0')});
  struct WidthCase {
    SortCount begin, end;
    double value;
  };
  // Columns 1 to 79 give 79 digits, hence 1e78, but 1 to 80 are cut to 78 digits and give 1e77.
  // From column 3 on there are only zeros.
  for (WidthCase c : {WidthCase{1, 78, 1e77}, WidthCase{1, 79, 1e78}, WidthCase{1, 80, 1e77},
                      WidthCase{1, 100, 1e77}, WidthCase{1, 200, 1e77}, WidthCase{3, 100, 0.0}}) {
    SCOPED_TRACE("columns " + std::to_string(c.begin) + " to " + std::to_string(c.end));
    ReleaseTables();
    EXPECT_EQ(Values(c.begin, c.end), std::vector<double>{c.value});
  }
}

TEST_F(NumericKeyArrayTest, AnExpandedKeyIsNotCut) {
  UseLines({"1" + std::string(99, '0'), "\t5"});
  SortState.ExpandTabs = 1;
  ASSERT_NE(BuildTabWidthTable(), 0);
  // All 100 digits count here, giving 1e99 where the raw key would give 1e77.
  EXPECT_EQ(Values(1, 100), (std::vector<double>{1e99, 5}));
}

TEST_F(NumericKeyArrayTest, AnExpansionThatDoesNotFitCountsAsZero) {
  UseLines({"1" + std::string(1100, '0')});
  SortState.ExpandTabs = 1;
  ASSERT_NE(BuildTabWidthTable(), 0);
  // 1,100 columns exceed the 1,024-character work buffer, so there is no key text to read. Columns
  // 1 to 5 of the same line do fit and read as 10000.
  EXPECT_EQ(Values(1, 1100), std::vector<double>{0.0});
  ReleaseTables();
  SortState.ExpandTabs = 1;
  ASSERT_NE(BuildTabWidthTable(), 0);
  EXPECT_EQ(Values(1, 5), std::vector<double>{1e4});
}

TEST_F(NumericKeyArrayTest, KeysOutsideALineReadAsZero) {
  UseLines({"12"});
  struct RangeCase {
    SortCount begin, end;
    double value;
  };
  for (bool expand : {false, true}) {
    // Begin column 0 is not moved up to 1, which would give 12. Column 3 lies just past the two
    // characters.
    for (RangeCase c :
         {RangeCase{0, 5, 0.0}, RangeCase{3, 5, 0.0}, RangeCase{2, 2, 2.0}, RangeCase{1, 1, 1.0}}) {
      SCOPED_TRACE(std::string(expand ? "expanded" : "raw") + " columns " + std::to_string(c.begin) + " to " +
                   std::to_string(c.end));
      ReleaseTables();
      SortState.ExpandTabs = expand ? 1 : 0;
      if (expand) {
        ASSERT_NE(BuildTabWidthTable(), 0);
      }
      EXPECT_EQ(Values(c.begin, c.end), std::vector<double>{c.value});
    }
  }
}

TEST_F(NumericKeyArrayTest, ASwitchedOffKeyStillGetsZeros) {
  UseLines({"1", "2", "3"});
  EXPECT_EQ(Values(0, 0), (std::vector<double>{0, 0, 0}));
}

TEST_F(NumericKeyArrayTest, NoBlockForTheArrayShowsItsMessage) {
  UseLines({"1", "2", "3"});
  // The refused request is still logged, so the count below also shows that it is not repeated.
  editor::FailAllocNth(1);
  EXPECT_EQ(BuildNumericKeyArray(1, 1), nullptr);
  EXPECT_EQ(HostCalls("312 HostAlloc 3 8"), 1u);
  EXPECT_EQ(
      TranscriptOf("msgbox"),
      std::vector<std::string>{
          "msgbox \"Vesk Sort\" \"This feature is not yet implemented! (sort data exceeds memory)\" none"});
}

}  // namespace
