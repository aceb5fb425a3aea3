// BuildTabWidthTable: the widths it asks the host for, counted from the
// selection's first column, the limit of 255 and its two messages.
#include "support/engine_fixture.h"
#include "support/keytext.h"

namespace {

using support::EngineTest;

class TabWidthTableTest : public EngineTest {};

const char *const kTabLimitText =
    "Sort only supports tab offsets smaller than 255 columns, tabs must be in smaller increments";

TEST_F(TabWidthTableTest, HoldsTheWidthAtEachPositionCountedFromTheFirstColumn) {
  editor::SetTabs(8);
  UseLines({"abc", "a"}, 5);
  ASSERT_NE(BuildTabWidthTable(), 0);
  // Positions 0, 1, 2 stand at columns 5, 6, 7; the next stop is 9.
  EXPECT_EQ(SortState.TabWidthTable[1], 4);
  EXPECT_EQ(SortState.TabWidthTable[2], 3);
  EXPECT_EQ(SortState.TabWidthTable[3], 2);
  EXPECT_EQ(HostCalls("312 HostAlloc 4 1"), 1u) << "L + 1 entries of one byte";
  EXPECT_EQ(editor::MessageLine(), std::vector<std::string>{"Calculating Tab Offsets..."});
  EXPECT_TRUE(TranscriptOf("msgbox").empty());
}

TEST_F(TabWidthTableTest, EmptyLinesGiveOneEntryAndAskNoTabStop) {
  UseLines({"", ""});
  ASSERT_EQ(SortState.LongestLineLength, 0u);
  EXPECT_NE(BuildTabWidthTable(), 0);
  EXPECT_NE(SortState.TabWidthTable, nullptr);
  EXPECT_EQ(HostCalls("312 HostAlloc 1 1"), 1u);
  EXPECT_EQ(HostCalls("60 "), 0u);
}

// A tab stop `distance` columns beyond column 4, the last position of a
// four-character line; the stops before it are 3, 2 and 1 columns away.
struct WidthLimitCase {
  int distance;
  bool accepted;
};

TEST_F(TabWidthTableTest, AcceptsWidth255AndStopsAtTheFirstWiderOne) {
  for (WidthLimitCase c : {WidthLimitCase{255, true}, WidthLimitCase{256, false}}) {
    SCOPED_TRACE("distance " + std::to_string(c.distance));
    transcript_.clear();
    ReleaseTables();
    editor::SetTabStops({4, 4 + c.distance});
    UseLines({"abcd"});
    EXPECT_EQ(BuildTabWidthTable() != 0, c.accepted);
    ASSERT_NE(SortState.TabWidthTable, nullptr) << "the table stays after a failed build";
    EXPECT_EQ(SortState.TabWidthTable[1], 3);
    EXPECT_EQ(SortState.TabWidthTable[2], 2);
    EXPECT_EQ(SortState.TabWidthTable[3], 1);
    if (c.accepted) {
      EXPECT_EQ(SortState.TabWidthTable[4], 255);
      EXPECT_TRUE(TranscriptOf("msgbox").empty());
    } else {
      EXPECT_EQ(TranscriptOf("msgbox"),
                std::vector<std::string>{"msgbox \"Vesk Sort\" \"" + std::string(kTabLimitText) + "\" none"});
    }
  }
}

TEST_F(TabWidthTableTest, AnEarlierLongerLineKeepsTheTableLongAndChecked) {
  // Only two characters now, but a line of six was captured before: the
  // width at column 5 is still asked for, and it is too wide.
  editor::SetTabStops({5, 300});
  UseLines({"ab"});
  SortState.LongestLineLength = 6;
  EXPECT_EQ(BuildTabWidthTable(), 0);
  EXPECT_EQ(HostCalls("312 HostAlloc 7 1"), 1u);
  EXPECT_EQ(HostCalls("60 "), 5u) << "columns 1 to 5, then the build stops";
  EXPECT_EQ(TranscriptOf("msgbox").size(), 1u);
}

TEST_F(TabWidthTableTest, NoBlockForTheTableShowsTheOutOfMemoryMessage) {
  UseLines({"a\tb"});
  editor::FailAllocNth(1);
  EXPECT_EQ(BuildTabWidthTable(), 0);
  EXPECT_EQ(SortState.TabWidthTable, nullptr);
  EXPECT_EQ(HostCalls("60 "), 0u);
  EXPECT_EQ(editor::MessageLine(), std::vector<std::string>{"Calculating Tab Offsets..."});
  EXPECT_EQ(
      TranscriptOf("msgbox"),
      std::vector<std::string>{
          "msgbox \"Vesk Sort\" \"Out of memory expanding tabs, try turning this feature off...\" none"});
}

TEST_F(TabWidthTableTest, AsksForEveryPositionTheWorkBufferHoldsSoExpansionAsksNothing) {
  // Positions 0 to 2 fill the table; 3 to 1,023 are asked for as well, for
  // tabs that earlier tabs push past the longest line.
  UseLines({"a\tb"});
  ASSERT_NE(BuildTabWidthTable(), 0);
  EXPECT_EQ(HostCalls("60 "), 1024u);
  editor::ClearCallLog();
  char *key = ExpandKeyText("\t\t\t\tx", 1, 40);
  ASSERT_NE(key, nullptr);
  free(key);
  EXPECT_TRUE(editor::CallLog().empty());
}

}  // namespace
