// Capturing the range's lines and writing them back: what is read from where,
// and the progress texts every 50 lines, counted in the lines of the buffer
// being read or written.
#include <gtest/gtest.h>

#include <algorithm>

#include "dialog/dialogstate.h"
#include "editor/editor.h"
#include "engine/preparation.h"
#include "engine/sortstate.h"
#include "support/sortsession.h"

namespace {

using Lines = std::vector<std::string>;

// Returns count lines numbered from first, "line 0011" and so on.
Lines NumberedLines(int first, int count) {
  Lines lines;
  char text[32];
  for (int n = first; n < first + count; n++) {
    std::snprintf(text, sizeof text, "line %04d", n);
    lines.push_back(text);
  }
  return lines;
}

// Returns how many host calls in the call log start with prefix.
size_t CallsStartingWith(const std::string &prefix) {
  const Lines &log = editor::CallLog();
  return (size_t)std::count_if(log.begin(), log.end(),
                               [&](const std::string &call) { return call.rfind(prefix, 0) == 0; });
}

// Returns the message-line texts that start with prefix.
Lines MessagesStartingWith(const std::string &prefix) {
  Lines found;
  for (const std::string &text : editor::MessageLine())
    if (text.rfind(prefix, 0) == 0) found.push_back(text);
  return found;
}

struct ProgressCase {
  const char *name;
  int firstLine;
  int lineCount;
  bool newBuffer;
  Lines reading;
  Lines inserting;
};

TEST(CaptureAndInsertion, ProgressTextsComeEveryFiftyLinesOfTheBufferConcerned) {
  const ProgressCase cases[] = {
      {"49 lines", 1, 49, false, {}, {}},
      {"120 lines from line 11, in place",
       11,
       120,
       false,
       {"Preparing for Sort (reading line 60)...", "Preparing for Sort (reading line 110)..."},
       {"Inserting (line 60)...", "Inserting (line 110)..."}},
      {"120 lines from line 11, into a new buffer",
       11,
       120,
       true,
       {"Preparing for Sort (reading line 60)...", "Preparing for Sort (reading line 110)..."},
       {"Inserting (line 50)...", "Inserting (line 100)..."}},
  };
  for (const ProgressCase &c : cases) {
    SortSession session;
    editor::NewBuffer("numbered", NumberedLines(1, 140));
    editor::SelectLines(c.firstLine, c.firstLine + c.lineCount - 1);
    if (c.newBuffer) session.Check(IDC_CREATE_NEW_BUFFER);
    int updatesBefore = editor::DisplayUpdates();
    session.Click(IDOK).RunSort();
    EXPECT_EQ(MessagesStartingWith("Preparing for Sort"), [&] {
      Lines all{"Preparing for Sort..."};
      all.insert(all.end(), c.reading.begin(), c.reading.end());
      return all;
    }()) << c.name;
    EXPECT_EQ(MessagesStartingWith("Inserting"), c.inserting) << c.name;
    // One refresh after each progress text, and one before a new buffer is written.
    EXPECT_EQ(editor::DisplayUpdates() - updatesBefore, (int)c.inserting.size() + (c.newBuffer ? 1 : 0))
        << c.name;
  }
}

TEST(CaptureAndInsertion, ABlockIsReadFromItsFirstColumnAndLinesFromColumnOne) {
  for (bool block : {true, false}) {
    SortSession session;
    editor::NewBuffer("cols", {"abcdefgh", "ABCDEFGH"});
    if (block)
      editor::SelectBlock(1, 3, 2, 5);
    else
      editor::SelectType(2, 1, 3, 2, 5);
    session.Click(IDC_PREPARE_SAMPLE).Do([block](HWND dialog) {
      char first[32] = "", second[32] = "";
      SendDlgItemMessage(dialog, IDC_SAMPLE_LIST, CB_GETLBTEXT, 0, (LPARAM)first);
      SendDlgItemMessage(dialog, IDC_SAMPLE_LIST, CB_GETLBTEXT, 1, (LPARAM)second);
      // A block gives width characters from its first column; whole lines are
      // read from column 1, and the host reports them with their full width.
      EXPECT_STREQ(first, block ? "CDE" : "ABCDEFGH");
      EXPECT_STREQ(second, block ? "cde" : "abcdefgh");
    });
    session.RunSort();
  }
}

TEST(CaptureAndInsertion, TheLongestLineEverCapturedIsNeverForgotten) {
  SortSession session;
  editor::NewBuffer("long", {std::string(300, 'x'), "short"});
  session.Click(IDC_PREPARE_SAMPLE).Do([](HWND) { editor::NewBuffer("short", {"b", "a"}); });
  session.Click(IDC_PREPARE_SAMPLE).RunSort();
  EXPECT_GE(SortState.LongestLineLength, 300u);
}

TEST(CaptureAndInsertion, ReleasingTwiceFreesNothingTheSecondTime) {
  SortSession session;
  editor::NewBuffer("release", {"b", "a"});
  size_t freesAfterFirst = 0, freesAfterSecond = 0;
  session.Do([&](HWND) {
    SortOptions options{};  // the whole buffer; key 1 off, key 2 off
    options.EntireBuffer = 1;
    options.ExpandTabs = 1;
    ASSERT_EQ(PrepareSort(&options), 1);
    ReleaseSortState();
    freesAfterFirst = CallsStartingWith("313 ");
    ReleaseSortState();
    freesAfterSecond = CallsStartingWith("313 ");
  });
  session.RunSort();
  EXPECT_EQ(freesAfterFirst, 2u);  // the line table and the tab table
  EXPECT_EQ(freesAfterSecond, freesAfterFirst);
  EXPECT_EQ(SortState.LineTable, nullptr);
  EXPECT_EQ(SortState.LineCount, 0u);
}

}  // namespace
