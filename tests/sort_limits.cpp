// Sorts at the edges of the profiles' widths: ranges whose line count wraps a
// 16-bit count, lines too long for a 16-bit length, and columns near the end
// of 32 bits. Each either sorts correctly or fails with its message and leaves
// every byte of the buffer as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "dialog/dialogstate.h"
#include "editor/editor.h"
#include "support/sortsession.h"

namespace {

using Lines = std::vector<std::string>;

// Returns count distinct five-digit lines in a scrambled order.
Lines ScrambledLines(int count) {
  Lines lines;
  lines.reserve(static_cast<size_t>(count));
  for (int k = 0; k < count; k++) lines.push_back(std::to_string(100000 + (k * 7919L) % count));
  return lines;
}

// The line table's refusal, as the user sees it.
std::vector<std::string> LineTableRefusal() {
  return {SortMessageBox("This feature is not yet implemented! (sort data exceeds memory)"), kSortFailedBox};
}

// A range of the buffer and whether the result goes into a new buffer.
struct RangeCase {
  int bufferLines;
  int firstLine, lastLine;  // 0 for no selection: the whole buffer
  bool newBuffer;
};

class LineCountLimits : public ::testing::TestWithParam<RangeCase> {};

TEST_P(LineCountLimits, AreSortedOrRefusedBeforeAnythingIsRead) {
  const RangeCase &c = GetParam();
  SortSession session;
  const Lines before = ScrambledLines(c.bufferLines);
  int buffer = editor::NewBuffer("many", before);
  if (c.firstLine != 0) editor::SelectLines(c.firstLine, c.lastLine);
  if (c.newBuffer) session.Check(IDC_CREATE_NEW_BUFFER);
  session.Click(IDOK).RunSort();
  int first = c.firstLine == 0 ? 1 : c.firstLine;
  int last = c.firstLine == 0 ? c.bufferLines : c.lastLine;
  int count = last - first + 1;
  Lines sorted(before.begin() + first - 1, before.begin() + last);
  std::sort(sorted.begin(), sorted.end());
#if defined(LINARR_PROFILE16)
  bool refused = count > 16384;  // the line table holds at most 16,384 entries
#else
  bool refused = false;
#endif
  if (refused) {
    EXPECT_EQ(session.MessageBoxes(), LineTableRefusal()) << count << " lines";
    EXPECT_EQ(editor::Lines(buffer), before);
    EXPECT_EQ(editor::Buffers().size(), 1u);
  } else if (c.newBuffer) {
    EXPECT_TRUE(session.MessageBoxes().empty());
    ASSERT_EQ(editor::Buffers().size(), 2u);
    EXPECT_EQ(editor::Lines(editor::Buffers()[1]), sorted);
    EXPECT_EQ(editor::Lines(buffer), before);
  } else {
    EXPECT_TRUE(session.MessageBoxes().empty());
    Lines after = before;
    std::copy(sorted.begin(), sorted.end(), after.begin() + first - 1);
    EXPECT_EQ(editor::Lines(buffer), after);
  }
  EXPECT_EQ(editor::LiveAllocations(), 0u);
}

// Around the line table's limit and the 16-bit count's wrap points.
const RangeCase kRanges[] = {
    {16384, 0, 0, false}, {16385, 0, 0, false}, {65535, 0, 0, false},     {65536, 0, 0, false},
    {65537, 0, 0, false}, {81920, 0, 0, false}, {65538, 2, 65537, false},  // a selection of 65,536 lines
    {65541, 0, 0, true},                                                   // into a new buffer
};

INSTANTIATE_TEST_SUITE_P(Table, LineCountLimits, ::testing::ValuesIn(kRanges));

class LineLengthLimits : public ::testing::TestWithParam<int> {};

// A line that holds a tab, then enough characters to make it length long.
TEST_P(LineLengthLimits, WithTabsAreSortedOrFailWithTheTabTablesMessage) {
  int length = GetParam();
  SortSession session;
  const Lines before{"\t" + std::string(static_cast<size_t>(length - 1), 'b'), "\ta"};
  int buffer = editor::NewBuffer("long", before);
  session.Click(IDOK).RunSort();
#if defined(LINARR_PROFILE16)
  // The tab table needs length + 1 entries of a 64 KB block.
  EXPECT_EQ(
      session.MessageBoxes(),
      (std::vector<std::string>{
          SortMessageBox("Out of memory expanding tabs, try turning this feature off..."),
          SortMessageBox("Error occurred expanding tabs, try turning this feature off..."), kSortFailedBox}));
  EXPECT_EQ(editor::Lines(buffer), before);
#else
  EXPECT_TRUE(session.MessageBoxes().empty());
  EXPECT_EQ(editor::Lines(buffer), (Lines{before[1], before[0]}));
#endif
  EXPECT_EQ(editor::LiveAllocations(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, LineLengthLimits, ::testing::Values(65535, 65536, 65537, 131072));

TEST(ColumnLimits, ABlockAtTheLastColumnsIsSortedWithoutOverflow) {
  for (int firstColumn : {INT_MAX - 1023, INT_MAX - 1, INT_MAX}) {
    SortSession session;
    const Lines before{"ccc", "aaa"};
    int buffer = editor::NewBuffer("far", before);
    editor::SelectBlock(1, firstColumn, 2, INT_MAX);
    session.Click(IDOK).RunSort();
    EXPECT_TRUE(session.MessageBoxes().empty()) << firstColumn;
    // The block holds no text, and writing none changes nothing.
    EXPECT_EQ(editor::Lines(buffer), before) << firstColumn;
  }
}

TEST(ColumnLimits, LinesWiderThanThirtyTwoBitColumnsAreReadWhole) {
  SortSession session;
  const Lines before{"zz", "\tabc", "\t\t\tyy"};
  int buffer = editor::NewBuffer("wide", before);
  editor::SetTabs(INT_MAX - 1);
  session.Check(IDC_EXPAND_TABS, false).Click(IDOK).RunSort();
  EXPECT_EQ(editor::Lines(buffer), (Lines{"\t\t\tyy", "\tabc", "zz"}));
}

}  // namespace
