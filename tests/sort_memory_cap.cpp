// Sorts when the host's memory runs short, on a small scale: the host refuses
// every block over a cap (as `fail alloc-over` does in a scenario), so that
// each table a sort needs is in turn the first one refused. The user must see
// the message of the step that failed, the buffer must keep every byte, and
// every block the host did hand out must be freed; with room enough the sort
// completes. bench/memory_limits.sh shows the same with millions of lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "dialog/dialogstate.h"
#include "editor/editor.h"
#include "support/sortsession.h"

namespace {

using Lines = std::vector<std::string>;

// Lines of the buffer, and the blocks a sort of it asks the host for: the
// line table (4 bytes a line), the tab table (one byte a character of the
// longest line, and one) and a numeric key's array (8 bytes a line). The
// longest line makes the tab table larger than the line table, so that a cap
// between the two refuses the tab table alone.
constexpr int kLines = 8000;
constexpr size_t kLongest = 40000;
constexpr size_t kLineTable = 4 * kLines;
constexpr size_t kTabTable = kLongest + 1;
constexpr size_t kNumericArray = 8 * kLines;

// kLines distinct lines: scrambled six-digit numbers after one long line
// that starts with a tab.
Lines Subject() {
  Lines lines;
  lines.push_back("\t" + std::string(kLongest - 1, 'z'));
  for (int k = 1; k < kLines; k++) {
    lines.push_back(std::to_string(100000 + (k * 7919L) % kLines));
  }
  return lines;
}

struct CapCase {
  const char *name;  // the case's name in the test's name
  const char *what;
  size_t cap;                      // the largest block the host still hands out
  bool numeric;                    // key 1 numeric
  std::vector<std::string> boxes;  // empty: the sort completes
};

const std::string kExceeds = "This feature is not yet implemented! (sort data exceeds memory)";

const CapCase kCaps[] = {
    {"LineTableRefused", "the line table", kLineTable - 1, false, {SortMessageBox(kExceeds), kSortFailedBox}},
    {"TabTableRefused",
     "the tab table",
     kTabTable - 1,
     false,
     {SortMessageBox("Out of memory expanding tabs, try turning this feature off..."),
      SortMessageBox("Error occurred expanding tabs, try turning this feature off..."), kSortFailedBox}},
    {"NumericArrayRefused",
     "the numeric array",
     kNumericArray - 1,
     true,
     {SortMessageBox(kExceeds),
      SortMessageBox("Out of memory creating numeric array for key 1, try turning this feature off..."),
      kSortFailedBox}},
    {"TextKeySorts", "nothing (text key)", kTabTable, false, {}},
    {"NumericKeySorts", "nothing (numeric key)", kNumericArray, true, {}},
};

// How a case shows in the test's report.
void PrintTo(const CapCase &c, std::ostream *out) { *out << c.what << " refused, cap " << c.cap; }

class MemoryCap : public ::testing::TestWithParam<CapCase> {};

TEST_P(MemoryCap, ShowsTheFailedStepsMessageAndKeepsEveryByteOrSorts) {
  const CapCase &c = GetParam();
  SortSession session;
  const Lines before = Subject();
  int buffer = editor::NewBuffer("big.txt", before);
  editor::FailAllocOver(c.cap);
  if (c.numeric) session.Check(IDC_KEY1_NUMERIC);
  session.Click(IDOK).RunSort();
  EXPECT_EQ(session.MessageBoxes(), c.boxes) << "refused: " << c.what;
  if (c.boxes.empty()) {
    // The long line comes first: its expanded tab is blanks, which come
    // before every digit, and as a number it reads 0. The numbers are
    // distinct and of one width, so text and number order agree.
    Lines sorted = before;
    std::sort(sorted.begin() + 1, sorted.end());
    EXPECT_EQ(editor::Lines(buffer), sorted);
  } else {
    EXPECT_EQ(editor::Lines(buffer), before) << "refused: " << c.what;
    EXPECT_EQ(session.Lines("dialog end"), (std::vector<std::string>{"dialog end 2"}));
  }
  EXPECT_EQ(editor::Buffers().size(), 1u);
  EXPECT_EQ(editor::LiveAllocations(), 0u) << "refused: " << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, MemoryCap, ::testing::ValuesIn(kCaps),
                         [](const ::testing::TestParamInfo<CapCase> &info) {
                           return std::string(info.param.name);
                         });

}  // namespace
