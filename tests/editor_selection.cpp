// Selections as the stand-in editor reports them: the LastColumn of whole
// lines, other types as lines, column blocks, and the whole-buffer steps.
#include "support/editor_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Lines, their tab stops (empty: every 8 columns; one value: that interval;
// more: explicit stops) and the LastColumn a line selection of all of them
// must report.
struct WidthCase {
  Lines lines;
  std::vector<int> tabs;
  HostLong lastColumn;
};

const WidthCase kWidths[] = {
    {{"abc", "abcdefgh", "a"}, {}, 8},
    {{"", ""}, {}, 1},           // at least 1
    {{"a\tb"}, {}, 9},           // the tab runs from column 2 to 9
    {{"a\tb"}, {4}, 5},          // ... or to 5
    {{"\t\t\tx"}, {3, 10}, 17},  // 3, 10, then the last interval again: 17
    {{"\t"}, {5}, 5},            // every 5 columns: the tab runs to column 6
    {{"ab\t", "abcdefghij"}, {}, 10},
    // A tab makes a line wider than the longest line beside it.
    {{"abcdefgh", "a\tb", "abcd"}, {}, 9},
    // Wider than 32-bit columns: the last column, which still covers every
    // character of the line.
    {{"zz", "\tabc"}, {2147483646}, 2147483647},
    {{"\t\t\t"}, {1000000000}, 2147483647},
};

void PrintTo(const WidthCase &c, std::ostream *out) { *out << ::testing::PrintToString(c.lines); }

class LineSelectionWidth : public EditorTest, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(LineSelectionWidth, IsTheWidestLineWithTabsExpanded) {
  const WidthCase &c = GetParam();
  editor::NewBuffer("tabs", c.lines);
  if (c.tabs.size() == 1) editor::SetTabs(c.tabs[0]);
  if (c.tabs.size() > 1) editor::SetTabStops(c.tabs);
  editor::SelectLines(1, static_cast<int>(c.lines.size()));
  editor::Selection record = QuerySelection();
  EXPECT_EQ(record.type, 3);
  EXPECT_EQ(record.firstColumn, 1);
  EXPECT_EQ(record.lastColumn, c.lastColumn);
}

INSTANTIATE_TEST_SUITE_P(Table, LineSelectionWidth, ::testing::ValuesIn(kWidths));

TEST_F(EditorTest, OnlyTheSelectedLinesCountForTheWidth) {
  editor::NewBuffer("part", {"a very long line indeed", "ab", "abcd", "another long line"});
  editor::SelectLines(2, 3);
  editor::Selection record = QuerySelection();
  EXPECT_EQ(record.firstLine, 2);
  EXPECT_EQ(record.lastLine, 3);
  EXPECT_EQ(record.lastColumn, 4);
}

TEST_F(EditorTest, OtherTypesAreReportedAsWholeLines) {
  editor::NewBuffer("typed", {"abcdefgh", "abcdefghijkl"});
  editor::SelectType(7, 1, 5, 2, 6);
  editor::Selection record = QuerySelection();
  EXPECT_EQ(record.type, 7) << "the type is kept";
  EXPECT_EQ(record.firstColumn, 1) << "but every line is read whole";
  EXPECT_EQ(record.lastColumn, 12);
  EditorOp_HostDeleteSelection();
  EXPECT_EQ(CurrentLines(), Lines{""}) << "and deleted whole";
}

TEST_F(EditorTest, ColumnBlocksAreReportedAsSet) {
  editor::NewBuffer("block", {"abcdefgh", "ab"});
  editor::SelectBlock(1, 3, 2, 5);
  editor::Selection record = QuerySelection();
  EXPECT_EQ(record.type, 4);
  EXPECT_EQ(record.firstLine, 1);
  EXPECT_EQ(record.firstColumn, 3);
  EXPECT_EQ(record.lastLine, 2);
  EXPECT_EQ(record.lastColumn, 5);
}

TEST_F(EditorTest, NoSelectionUntilOneIsMadeAndNoneAfterDeleting) {
  editor::NewBuffer("plain", {"a", "b"});
  EXPECT_EQ(EditorOp_HostHasSelection(), 0);
  editor::SelectLines(1, 1);
  EXPECT_NE(EditorOp_HostHasSelection(), 0);
  EditorOp_HostDeleteSelection();
  EXPECT_EQ(EditorOp_HostHasSelection(), 0);
  EditorOp_HostDeleteSelection();  // nothing left to delete
  EXPECT_EQ(CurrentLines(), Lines{"b"});
}

TEST_F(EditorTest, WholeBufferStepsSelectEveryLineAsLines) {
  editor::NewBuffer("whole", {"b", "a\tlonger", "c"});
  editor::SelectBlock(2, 2, 2, 3);
  SelectWholeBufferSteps(3);
  editor::Selection record = QuerySelection();
  EXPECT_EQ(record.type, 3);
  EXPECT_EQ(record.firstLine, 1);
  EXPECT_EQ(record.lastLine, 3);
  EXPECT_EQ(record.firstColumn, 1);
  EXPECT_EQ(record.lastColumn, 14);  // "a", the tab to column 9, "longer"
}

TEST_F(EditorTest, WholeBufferStepsForABlockReachTheWidestLineInCharacters) {
  editor::NewBuffer("whole", {"b", "a\tlonger", "c"});
  SelectWholeBufferSteps(4);
  editor::Selection record = QuerySelection();
  EXPECT_EQ(record.type, 4);
  EXPECT_EQ(record.firstLine, 1);
  EXPECT_EQ(record.lastLine, 3);
  EXPECT_EQ(record.firstColumn, 1);
  EXPECT_EQ(record.lastColumn, 8);  // a tab is one column in the buffer
}

TEST_F(EditorTest, WholeBufferStepsOnAnEmptyBufferSelectItsOneLine) {
  editor::NewBuffer("empty", {});
  SelectWholeBufferSteps(4);
  editor::Selection record = QuerySelection();
  EXPECT_EQ(record.firstLine, 1);
  EXPECT_EQ(record.lastLine, 1);
  EXPECT_EQ(record.lastColumn, 1);
}

TEST_F(EditorTest, PrepareSelectionEndsASelectionBeingMarked) {
  editor::NewBuffer("marking", {"a", "b", "c"});
  EditorOp_HostGotoBufferStart();
  EditorOp_HostBeginSelection(3);
  EditorOp_HostGotoPosition(2, 1);
  editor::Selection record = QuerySelection();
  EXPECT_EQ(record.firstLine, 1);
  EXPECT_EQ(record.lastLine, 2);
}

TEST_F(EditorTest, SelectionMisuseAndBadSetupAreCaught) {
  editor::NewBuffer("three", {"a", "b", "c"});
  EXPECT_THROW(EditorOp_HostEndSelection(), editor::HostMisuse);
  SelectionRecord record{};
  EXPECT_THROW(EditorOp_HostGetSelection(&record, 2), editor::HostMisuse);
  EXPECT_THROW(editor::SelectLines(2, 4), std::invalid_argument);
  EXPECT_THROW(editor::SelectLines(0, 1), std::invalid_argument);
  EXPECT_THROW(editor::SelectBlock(1, 5, 2, 4), std::invalid_argument);
}

// Column, interval or stops, and the next stop the host must give.
struct StopCase {
  std::vector<int> tabs;  // as in WidthCase
  HostLong column, next;
};

TEST_F(EditorTest, NextTabStopIsAlwaysAfterTheColumn) {
  const StopCase stops[] = {
      {{}, 1, 9},     {{}, 8, 9},      {{}, 9, 17},      {{3}, 1, 4},      {{3}, 4, 7},    {{5, 9}, 1, 5},
      {{5, 9}, 5, 9}, {{5, 9}, 9, 13}, {{5, 9}, 12, 13}, {{5, 9}, 13, 17}, {{5, 9}, 0, 5},
  };
  editor::NewBuffer("stops", {"a"});
  for (const StopCase &c : stops) {
    if (c.tabs.empty()) editor::SetTabs(8);
    if (c.tabs.size() == 1) editor::SetTabs(c.tabs[0]);
    if (c.tabs.size() > 1) editor::SetTabStops(c.tabs);
    EXPECT_EQ(EditorOp_HostNextTabStop(c.column), c.next) << "column " << c.column;
  }
  editor::SetTabStops({4});  // a single stop repeats its distance from column 1
  EXPECT_EQ(EditorOp_HostNextTabStop(1), 4);
  EXPECT_EQ(EditorOp_HostNextTabStop(4), 7);
  EXPECT_THROW(editor::SetTabStops({5, 5}), std::invalid_argument);
  EXPECT_THROW(editor::SetTabStops({1}), std::invalid_argument);
  EXPECT_THROW(editor::SetTabs(0), std::invalid_argument);
  // The first stop must be a 32-bit column.
  EXPECT_THROW(editor::SetTabs(2147483647), std::invalid_argument);
  EXPECT_NO_THROW(editor::SetTabs(2147483646));
}

TEST_F(EditorTest, StopsBeyondThirtyTwoBitsComeBackSoThatTheWidthIsTrue) {
  editor::NewBuffer("far", {"a"});
  // Columns are read as unsigned; the stop comes back modulo 2^32, so that
  // stop minus column in 32-bit arithmetic is the tab's width.
  const uint32_t columns[] = {2147483647u, 2147483648u, 4294967290u, 4294967295u};
  for (uint32_t column : columns) {
    HostLong stop = EditorOp_HostNextTabStop(static_cast<HostLong>(column));
    uint32_t width = static_cast<uint32_t>(stop) - column;
    EXPECT_EQ(width, 8 - (column - 1) % 8) << column;
  }
}

TEST_F(EditorTest, ASelectionTypeTheRecordCannotHoldIsRefused) {
  editor::NewBuffer("types", {"a", "b"});
  EXPECT_NO_THROW(editor::SelectType(32767, 1, 1, 2, 1));
  EXPECT_NO_THROW(editor::SelectType(-32768, 1, 1, 2, 1));
#if defined(LINARR_PROFILE16)
  // 65540 would reach the extension as 4, a column block, while the host
  // treated it as lines.
  EXPECT_THROW(editor::SelectType(65540, 1, 1, 2, 1), std::invalid_argument);
  EXPECT_THROW(editor::SelectType(32768, 1, 1, 2, 1), std::invalid_argument);
#else
  EXPECT_NO_THROW(editor::SelectType(65540, 1, 1, 2, 1));
#endif
}

TEST_F(EditorTest, TheWholeBufferStepsGoToTheHostInTheirOrder) {
  editor::NewBuffer("order", {"a"});
  editor::ClearCallLog();
  SelectWholeBufferSteps(3);
  EXPECT_EQ(editor::CallLog(), (std::vector<std::string>{"339 HostClearSelection", "329 HostGotoBufferStart",
                                                         "263 HostBeginSelection 3", "326 HostGotoBufferEnd",
                                                         "327 HostEndSelection"}));
}

}  // namespace
