// Nothing lost: random buffers, selections and key settings, sorted in place,
// keep exactly the range's lines (or block texts) and leave the rest of the
// buffer byte for byte as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "dialog/dialogstate.h"
#include "editor/editor.h"
#include "support/sortsession.h"

namespace {

using Lines = std::vector<std::string>;

// Returns a random line: printable text, blanks, tabs and bytes 128 to 255.
std::string RandomLine(std::mt19937 &random) {
  static const std::string alphabet = "abcAB 01.9-+e\t\x80\xe9\xff";
  std::string line;
  for (int n = (int)(random() % 24); n > 0; n--) line += alphabet[random() % alphabet.size()];
  return line;
}

// The range one round sorts, in the host's terms.
struct Range {
  int kind;  // 0: no selection, 1: lines, 2: block, 3: another selection type
  int firstLine, firstColumn, lastLine, lastColumn;
};

Range RandomRange(std::mt19937 &random, int lineCount) {
  Range range{(int)(random() % 4), 1, 1, lineCount, 1};
  range.firstLine = 1 + (int)(random() % lineCount);
  range.lastLine = range.firstLine + (int)(random() % (lineCount - range.firstLine + 1));
  range.firstColumn = 1 + (int)(random() % 12);
  range.lastColumn = range.firstColumn + (int)(random() % 10);
  return range;
}

void ApplyRange(const Range &range) {
  switch (range.kind) {
    case 1:
      editor::SelectLines(range.firstLine, range.lastLine);
      break;
    case 2:
      editor::SelectBlock(range.firstLine, range.firstColumn, range.lastLine, range.lastColumn);
      break;
    case 3:
      editor::SelectType(2, range.firstLine, range.firstColumn, range.lastLine, range.lastColumn);
      break;
  }
}

// Sets random keys, directions, kinds and tab expansion in the dialog.
void RandomSettings(std::mt19937 &random, SortSession &session, std::ostream &description) {
  const int fields[] = {IDC_KEY1_BEGIN, IDC_KEY1_END, IDC_KEY2_BEGIN, IDC_KEY2_END};
  const int boxes[] = {IDC_KEY1_DESCENDING, IDC_KEY1_NUMERIC, IDC_KEY2_DESCENDING,
                       IDC_KEY2_NUMERIC,    IDC_EXPAND_TABS,  IDC_SORT_ENTIRE_BUFFER};
  for (int id : fields) {
    std::string value = std::to_string(random() % 30);
    session.Set(id, value);
    description << " set " << id << " " << value;
  }
  for (int id : boxes) {
    bool on = random() % 2 == 0;
    session.Check(id, on);
    description << (on ? " check " : " uncheck ") << id;
  }
}

// The text of the columns first to last of line (1-based), as far as it goes.
std::string Columns(const std::string &line, int first, int last) {
  if ((int)line.size() < first) return "";
  return line.substr(first - 1, last - first + 1);
}

// Checks a block sort: outside the block every line is as it was (a line that
// gets text past its end is padded with blanks), and the block texts are the
// old ones in some order.
void ExpectBlockKept(const Lines &before, const Lines &after, const Range &range) {
  ASSERT_EQ(after.size(), before.size());
  std::vector<std::string> oldTexts, newTexts;
  for (int line = 1; line <= (int)before.size(); line++) {
    const std::string &old = before[line - 1], &now = after[line - 1];
    if (line < range.firstLine || line > range.lastLine) {
      EXPECT_EQ(now, old) << "line " << line;
      continue;
    }
    std::string prefix = old.substr(0, std::min<size_t>(old.size(), range.firstColumn - 1));
    std::string suffix = (int)old.size() > range.lastColumn ? old.substr(range.lastColumn) : "";
    oldTexts.push_back(Columns(old, range.firstColumn, range.lastColumn));
    std::string padded = prefix + std::string(range.firstColumn - 1 - prefix.size(), ' ');
    std::string text;
    if (now == prefix + suffix) {
      text = "";
    } else {
      ASSERT_EQ(now.compare(0, padded.size(), padded), 0) << "line " << line << ": " << now;
      ASSERT_GE(now.size(), padded.size() + suffix.size()) << "line " << line;
      ASSERT_EQ(now.substr(now.size() - suffix.size()), suffix) << "line " << line;
      text = now.substr(padded.size(), now.size() - padded.size() - suffix.size());
    }
    newTexts.push_back(text);
  }
  std::sort(oldTexts.begin(), oldTexts.end());
  std::sort(newTexts.begin(), newTexts.end());
  EXPECT_EQ(newTexts, oldTexts);
}

// Checks a line sort: the lines outside the range are as they were and the
// range holds the same lines in some order.
void ExpectLinesKept(const Lines &before, const Lines &after, int first, int last) {
  ASSERT_EQ(after.size(), before.size());
  for (int line = 1; line <= (int)before.size(); line++) {
    if (line >= first && line <= last) continue;
    EXPECT_EQ(after[line - 1], before[line - 1]) << "line " << line;
  }
  Lines oldRange(before.begin() + first - 1, before.begin() + last);
  Lines newRange(after.begin() + first - 1, after.begin() + last);
  std::sort(oldRange.begin(), oldRange.end());
  std::sort(newRange.begin(), newRange.end());
  EXPECT_EQ(newRange, oldRange);
}

TEST(SortSafety, RandomInPlaceSortsKeepEveryByte) {
  for (unsigned seed = 1; seed <= 300; seed++) {
    std::mt19937 random(seed);
    SortSession session;
    Lines before;
    for (int n = 1 + (int)(random() % 30); n > 0; n--) before.push_back(RandomLine(random));
    int buffer = editor::NewBuffer("random", before, random() % 2 == 0);
    Range range = RandomRange(random, (int)before.size());
    ApplyRange(range);
    std::ostringstream description;
    description << "seed " << seed << " range kind " << range.kind << " " << range.firstLine << ","
                << range.firstColumn << "-" << range.lastLine << "," << range.lastColumn;
    RandomSettings(random, session, description);
    SCOPED_TRACE(description.str());
    bool wholeBuffer = false;
    session.Do([&wholeBuffer](HWND dialog) {
      wholeBuffer = SendDlgItemMessage(dialog, IDC_SORT_ENTIRE_BUFFER, BM_GETCHECK, 0, 0) != 0;
    });
    session.Click(IDOK).RunSort();
    Lines after = editor::Lines(buffer);
    if (range.kind == 0 || wholeBuffer)
      ExpectLinesKept(before, after, 1, (int)before.size());
    else if (range.kind == 2)
      ExpectBlockKept(before, after, range);
    else
      ExpectLinesKept(before, after, range.firstLine, range.lastLine);
    EXPECT_EQ(editor::LiveAllocations(), 0u);
    if (HasFailure()) break;
  }
}

}  // namespace
