// Whole sorts through the stand-in host: from the dialog's controls to the
// edited buffer, in place and into a new buffer, and every way preparation
// can fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "dialog/dialogstate.h"
#include "editor/editor.h"
#include "engine/sortstate.h"
#include "library/exports.h"
#include "support/testfiles.h"
#include "support/sortsession.h"

namespace {

using Lines = std::vector<std::string>;

// Returns how often the call log holds a line that starts with prefix.
int CallsStartingWith(const std::string &prefix) {
  const auto &log = editor::CallLog();
  // Starting rfind at 0 lets it match only at the front, so a prefix found later in a logged call
  // does not count.
  return (int)std::count_if(log.begin(), log.end(),
                            [&](const std::string &call) { return call.rfind(prefix, 0) == 0; });
}

TEST(WholeSort, LineRangeInPlaceSortsOnlyTheRange) {
  SortSession session;
  int buffer = editor::NewBuffer("list", {"zulu", "delta", "alpha", "charlie", "bravo", "echo"});
  editor::SelectLines(2, 5);
  session.Click(IDOK).RunSort();
  EXPECT_EQ(editor::Lines(buffer), (Lines{"zulu", "alpha", "bravo", "charlie", "delta", "echo"}));
  EXPECT_EQ(session.Lines("message \"Sort complete\"").size(), 1u);
  EXPECT_EQ(editor::LiveAllocations(), 0u);
}

// Columns 7 to 9 hold ccc, aaa and bbb. Only those three characters move between rows; the keepN
// text before them and the tail after them stay on their own lines.
TEST(WholeSort, ColumnBlockGoesBackAtItsColumnWithoutLineEnds) {
  SortSession session;
  int buffer = editor::NewBuffer("block", {"keep1 ccc tail", "keep2 aaa tail", "keep3 bbb tail"});
  editor::SelectBlock(1, 7, 3, 9);
  session.Click(IDOK).RunSort();
  EXPECT_EQ(editor::Lines(buffer), (Lines{"keep1 aaa tail", "keep2 bbb tail", "keep3 ccc tail"}));
  // A block's rows already have their line ends, so an inserted one would split a row.
  EXPECT_EQ(CallsStartingWith("32 HostInsertText \"\\n\""), 0);
}

TEST(WholeSort, NewBufferHoldsTheSortedLinesSelectedWholeAndLeavesTheSourceAlone) {
  SortSession session;
  const Lines source{"b", "c", "a"};
  int buffer = editor::NewBuffer("source", source);
  editor::SelectLines(1, 3);
  session.Check(IDC_CREATE_NEW_BUFFER).Click(IDOK).RunSort();
  EXPECT_EQ(editor::Lines(buffer), source);
  // Stops the test here if no second buffer exists, because the next line indexes entry 1.
  ASSERT_EQ(editor::Buffers().size(), 2u);
  int results = editor::Buffers()[1];
  EXPECT_EQ(editor::BufferName(results), "<Sort Results>");
  EXPECT_EQ(editor::CurrentBuffer(), results);
  EXPECT_EQ(editor::Lines(results), (Lines{"a", "b", "c"}));
  auto selection = editor::ReportedSelection(results);
  ASSERT_TRUE(selection.has_value());
  // Whole lines are reported as type 3; the column block test below expects 4 for the same steps.
  EXPECT_EQ(selection->type, 3);
  EXPECT_EQ(selection->firstLine, 1);
}

TEST(WholeSort, ColumnBlockIntoNewBufferIsWrittenAtColumnOneAndSelectedAsABlock) {
  SortSession session;
  editor::NewBuffer("source", {"xx 3 yy", "xx 1 yy", "xx 2 yy"});
  editor::SelectBlock(1, 4, 3, 4);
  session.Check(IDC_CREATE_NEW_BUFFER).Click(IDOK).RunSort();
  int results = editor::Buffers()[1];
  EXPECT_EQ(editor::Lines(results), (Lines{"1", "2", "3"}));
  auto selection = editor::ReportedSelection(results);
  ASSERT_TRUE(selection.has_value());
  EXPECT_EQ(selection->type, 4);
}

TEST(WholeSort, LineEndsFollowTheBuffersStyleAskedAfreshForEveryLine) {
  for (bool crlf : {false, true}) {
    SortSession session;
    editor::NewBuffer("eol", {"b", "a"}, crlf);
    session.Click(IDOK).RunSort();
    // The log shows line ends escaped, hence the doubled backslashes. The opening quote is part of
    // the prefix, so the \n form cannot match a logged \r\n.
    const char *lineEnd = crlf ? "32 HostInsertText \"\\r\\n\"" : "32 HostInsertText \"\\n\"";
    EXPECT_EQ(CallsStartingWith(lineEnd), 2) << "crlf " << crlf;
    // Two lines sorted give two calls, not one for the whole sort. The space after 73 keeps longer
    // numbers that begin with 73 out of the count. Both rounds expect 2, so the log must not carry
    // over from one session to the next.
    EXPECT_EQ(CallsStartingWith("73 "), 2) << "crlf " << crlf;
  }
}

TEST(WholeSort, LinesOutsideTheRangeKeepTheirOwnLineEnds) {
  std::string path = TestFilePath("whole_sort_mixed");
  // Binary mode keeps the mixed line ends as written on every platform. The unnamed stream is
  // destroyed at the end of the statement, which closes the file before LoadFile reads it.
  std::ofstream(path, std::ios::binary) << "keep\r\nc\nb\r\na\nkeep too\r\n";
  SortSession session;
  ASSERT_EQ(editor::LoadFile(path), "");
  editor::SelectLines(2, 4);
  session.Click(IDOK).RunSort();
  ASSERT_EQ(editor::SaveFile(path), "");
  std::ifstream in(path, std::ios::binary);
  std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The sorted lines get the buffer's line end, the file's first.
  EXPECT_EQ(saved, "keep\r\na\r\nb\r\nc\r\nkeep too\r\n");
}

TEST(WholeSort, SortAndCancelCommandsUnderAFailureBoxDoNothing) {
  SortSession session;
  int buffer = editor::NewBuffer("keys", {"c", "a", "b"});
  editor::FailAllocNth(2);  // the tab table
  // Under each box the dialog gets the commands that Enter, Esc and the close
  // box give it (a key pressed in a control under the box reaches only the
  // control, so the commands are sent as the dialog manager would).
  auto commandsToTheDialog = [](HWND) {
    // TRUE means the dialog claims the command even though it does not act on it. IDCANCEL is the
    // telling one: if obeyed, it would end the dialog under the box.
    for (WPARAM command : {IDOK, IDCANCEL, IDC_PREPARE_SAMPLE})
      EXPECT_EQ(SortDlgProc(SortDialogHandle, WM_COMMAND, command, 0), TRUE) << command;
  };
  session.Click(IDOK).InBox(commandsToTheDialog);
  // The first OK fails and raises three boxes, each paired with one InBox step. The fault hits a
  // single allocation, so the second OK finds memory and sorts.
  session.InBox(commandsToTheDialog).InBox(commandsToTheDialog).Click(IDOK).RunSort();
  EXPECT_EQ(
      session.MessageBoxes(),
      (std::vector<std::string>{
          SortMessageBox("Out of memory expanding tabs, try turning this feature off..."),
          SortMessageBox("Error occurred expanding tabs, try turning this feature off..."), kSortFailedBox}));
  // One sort, after the boxes, and one end of the dialog.
  EXPECT_EQ(session.Lines("message \"Sorting (0 - 2) Depth: 1...\"").size(), 1u);
  // A single end with result 1 shows that none of the three IDCANCEL commands closed the dialog.
  EXPECT_EQ(session.Lines("dialog end"), (std::vector<std::string>{"dialog end 1"}));
  EXPECT_EQ(editor::Lines(buffer), (Lines{"a", "b", "c"}));
  EXPECT_EQ(editor::LiveAllocations(), 0u);
}

TEST(WholeSort, NoSelectionSortsTheWholeBufferWhateverTheRangeButtonsSay) {
  SortSession session;
  int buffer = editor::NewBuffer("all", {"c", "a", "b"});
  session.Click(IDOK).RunSort();
  EXPECT_EQ(editor::Lines(buffer), (Lines{"a", "b", "c"}));
}

TEST(WholeSort, EntireBufferButtonReplacesTheUsersSelection) {
  SortSession session;
  int buffer = editor::NewBuffer("all", {"c", "a", "b"});
  editor::SelectLines(1, 2);
  session.Check(IDC_SORT_ENTIRE_BUFFER).Click(IDOK).RunSort();
  EXPECT_EQ(editor::Lines(buffer), (Lines{"a", "b", "c"}));
}

// Key columns as the user types them, and the key they give.
struct KeyColumnCase {
  // Printed with a failed expectation to tell which row of the table it came from.
  const char *name;
  const char *begin;
  const char *end;
  int blockLastColumn;  // the block starts at column 10
  SortCount expectedBegin;
  SortCount expectedEnd;
};

// A block from column 10 to 14 is 5 wide, and the end column may exceed the begin column by at
// most that width: 1 to 255 becomes 1 to 6, and 30 to 2 is first swapped to 2 to 30, then cut to 2
// to 7.
TEST(WholeSort, KeyColumnsAreOrderedClampedAndReadAsUnsignedNumbers) {
  const KeyColumnCase cases[] = {
      {"swapped", "20", "10", 40, 10, 20},
      {"clamped to the block's width plus one", "1", "255", 14, 1, 6},
      {"swapped, then clamped", "30", "2", 14, 2, 7},
      {"empty fields switch the key off", "", "", 40, 0, 0},
      {"text reads as zero", "x", "3", 40, 0, 3},
      {"negative reads as zero", "-2", "4", 40, 0, 4},
  };
  for (const KeyColumnCase &c : cases) {
    SortSession session;
    // Three equal lines, since only the key columns left in SortState after the run matter here,
    // not the order.
    editor::NewBuffer("keys", Lines(3, "0123456789abcdefghij"));
    editor::SelectBlock(1, 10, 3, c.blockLastColumn);
    session.Set(IDC_KEY1_BEGIN, c.begin).Set(IDC_KEY1_END, c.end).Click(IDOK).RunSort();
    EXPECT_EQ(SortState.Key1.BeginColumn, c.expectedBegin) << c.name;
    EXPECT_EQ(SortState.Key1.EndColumn, c.expectedEnd) << c.name;
  }
}

// An empty field and "0" both read as zero, which takes key 1 out of the comparison. Every pair
// then ties, and as only strictly greater lines are exchanged, nothing moves.
TEST(WholeSort, BothKeysOffKeepTheCapturedOrder) {
  SortSession session;
  const Lines lines{"c", "a", "b"};
  int buffer = editor::NewBuffer("off", lines);
  editor::SelectLines(1, 3);
  session.Set(IDC_KEY1_BEGIN, "").Set(IDC_KEY1_END, "0").Click(IDOK).RunSort();
  EXPECT_EQ(editor::Lines(buffer), (Lines{"c", "a", "b"}));
}

// A failure of preparation, forced by a fault, with the boxes the user sees.
struct FailureCase {
  const char *name;
  // Dialog steps added to the session before the fault and OK, such as ticking a numeric key.
  std::function<void(SortSession &)> settings;
  // Picks the allocation that fails by its place in the order line table, tab table, key 1
  // numbers, key 2 numbers. With tab expansion off, the key 1 numbers move up from third to
  // second.
  std::function<void()> fault;
  // The expected boxes in the order shown, from the specific reason to the general failure box.
  std::vector<std::string> boxes;
};

TEST(WholeSort, EveryFailureShowsItsReasonsThenTheFailureBoxAndChangesNothing) {
  // Also the first box in both numeric key cases, where a key's number array is what fails, not
  // the line table.
  const std::string lineTable = "This feature is not yet implemented! (sort data exceeds memory)";
  // clang-format off
  const FailureCase cases[] = {
      {"line table", [](SortSession &) {}, [] { editor::FailAllocNth(1); },
       {SortMessageBox(lineTable), kSortFailedBox}},
      {"tab table", [](SortSession &) {}, [] { editor::FailAllocNth(2); },
       {SortMessageBox("Out of memory expanding tabs, try turning this feature off..."),
        SortMessageBox("Error occurred expanding tabs, try turning this feature off..."), kSortFailedBox}},
      {"tab wider than 255", [](SortSession &) {}, [] { editor::SetTabStops({2, 300}); },
       {SortMessageBox("Sort only supports tab offsets smaller than 255 columns, tabs must be in smaller "
                       "increments"),
        SortMessageBox("Error occurred expanding tabs, try turning this feature off..."), kSortFailedBox}},
      {"key 1 numbers", [](SortSession &s) { s.Check(IDC_KEY1_NUMERIC).Check(IDC_EXPAND_TABS, false); },
       [] { editor::FailAllocNth(2); },
       {SortMessageBox(lineTable),
        SortMessageBox("Out of memory creating numeric array for key 1, try turning this feature off..."),
        kSortFailedBox}},
      {"key 2 numbers",
       [](SortSession &s) { s.Check(IDC_KEY1_NUMERIC).Check(IDC_KEY2_NUMERIC); },
       [] { editor::FailAllocNth(4); },
       {SortMessageBox(lineTable),
        SortMessageBox("Out of memory creating numeric array for key 2, try turning this feature off..."),
        kSortFailedBox}},
  };
  // clang-format on
  for (const FailureCase &c : cases) {
    SortSession session;
    // Out of order on purpose: a sort that went ahead despite the failure would put "a" first and
    // be noticed.
    const Lines lines{"b\tx", "a", "c"};
    int buffer = editor::NewBuffer("fail", lines);
    editor::SelectLines(1, 3);
    c.settings(session);
    // The fault is a step of its own directly before OK, so it is in place when preparation
    // starts.
    session.Do([&c](HWND) { c.fault(); }).Click(IDOK).RunSort();
    EXPECT_EQ(session.MessageBoxes(), c.boxes) << c.name;
    EXPECT_EQ(editor::Lines(buffer), lines) << c.name;
    // Blocks obtained before the failing one must be given back too; when the key 2 numbers fail,
    // that is three of them.
    EXPECT_EQ(editor::LiveAllocations(), 0u) << c.name;
    // The pointer must be cleared along with the block, or the state would still refer to freed
    // memory.
    EXPECT_EQ(SortState.LineTable, nullptr) << c.name;
    EXPECT_EQ(session.Lines("message \"Sort cancelled\"").size(), 1u) << c.name;
  }
}

TEST(WholeSort, AFailedSortLeavesTheDialogOpenForASecondTryThatSucceeds) {
  SortSession session;
  int buffer = editor::NewBuffer("retry", {"b", "a"});
  editor::SelectLines(1, 2);
  // Only the first allocation after the fault is set fails, so the first OK loses its line table
  // and the second runs normally in the same dialog.
  session.Do([](HWND) { editor::FailAllocNth(1); }).Click(IDOK).Click(IDOK).RunSort();
  // Both boxes belong to the first try, the reason and then the general failure; the second try
  // adds none.
  EXPECT_EQ(session.MessageBoxes().size(), 2u);
  EXPECT_EQ(session.Lines("dialog end").back(), "dialog end 1");
  EXPECT_EQ(editor::Lines(buffer), (Lines{"a", "b"}));
}

}  // namespace
