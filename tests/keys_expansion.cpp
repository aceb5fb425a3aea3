// ExpandKeyText: tab expansion through the TabWidthTable, the key columns of
// the expanded text, and the 1,024-character work buffer.
#include <cstdlib>
#include <optional>

#include "support/engine_fixture.h"
#include "support/keytext.h"

namespace {

using support::EngineTest;

class ExpandKeyTextTest : public EngineTest {
 protected:
  // Captures line alone, builds the TabWidthTable for it and returns its key
  // text over columns begin to end, or nothing for a null result.
  std::optional<std::string> Expand(const std::string &line, SortCount begin, SortCount end,
                                    int32_t firstColumn = 1) {
    ReleaseTables();
    UseLines({line}, firstColumn);
    if (BuildTabWidthTable() == 0) throw std::runtime_error("the tab table was not built");
    return KeyOf(line, begin, end);
  }

  // Returns the key text of line with the table as it stands.
  static std::optional<std::string> KeyOf(const std::string &line, SortCount begin, SortCount end) {
    char *key = ExpandKeyText(line.c_str(), begin, end);
    if (key == nullptr) return std::nullopt;
    std::string text = key;
    free(key);
    return text;
  }
};

struct ExpansionCase {
  const char *what;
  std::string line;
  SortCount begin, end;
  std::optional<std::string> key;
};

std::string Spaces(size_t n) { return std::string(n, ' '); }

TEST_F(ExpandKeyTextTest, KeyColumnsOfTheExpandedLine) {
  editor::SetTabs(8);
  const std::string tabs128(128, '\t');  // 1,024 columns with stops every 8
  const ExpansionCase cases[] = {
      {"a tab reaches the next stop", "a\tb", 1, 3, "a  "},
      {"columns after the tab", "a\tb", 9, 20, "b"},
      {"the whole expanded line", "a\tb", 1, 9, "a" + Spaces(7) + "b"},
      {"begin column 0 gives the empty text", "a\tb", 0, 5, ""},
      {"a line shorter than the begin column", "a\tb", 10, 12, ""},
      {"one column inside the tab", "a\tb", 2, 2, " "},
      {"a tab crossing the end column is cut", "\tx", 1, 3, Spaces(3)},
      {"a line ending before the end column", "abc", 2, 100, "bc"},
      {"a tab pushed past the longest line", "\t\tz", 1, 17, Spaces(16) + "z"},
      {"1,023 characters, end column 1,023", std::string(1023, 'x'), 1, 1023, std::string(1023, 'x')},
      {"1,023 characters, end column beyond", std::string(1023, 'x'), 1, 1024, std::nullopt},
      {"1,023 characters, key far beyond", std::string(1023, 'x'), 5, 2000, std::nullopt},
      {"expansion stops at end column 1,016", tabs128, 1, 1016, Spaces(1016)},
      {"a whole tab is expanded before the end column counts", tabs128, 1017, 1017, std::nullopt},
  };
  for (const ExpansionCase &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Expand(c.line, c.begin, c.end), c.key);
  }
}

TEST_F(ExpandKeyTextTest, CountsTabWidthsFromTheSelectionsFirstColumn) {
  editor::SetTabs(8);
  EXPECT_EQ(Expand("\tb", 1, 10, 5), Spaces(4) + "b");
}

TEST_F(ExpandKeyTextTest, ATabOfWidthZeroVanishes) {
  ASSERT_EQ(Expand("a\tb", 1, 3), "a  ");
  SortState.TabWidthTable[2] = 0;
  EXPECT_EQ(KeyOf("a\tb", 1, 3), "ab");
}

TEST_F(ExpandKeyTextTest, BeyondTheTableATabTakesTheHostsWidthWithoutTheLimit) {
  // Positions 0 to 2 are in the table (8, 7 and 6 columns to the stop at 9).
  // The second tab stands at position 8, column 9, beyond the table: the next
  // stop is 400, 391 columns on, which the table could not hold.
  editor::SetTabStops({9, 400});
  EXPECT_EQ(Expand("\t\tz", 1, 400), Spaces(399) + "z");
}

TEST_F(ExpandKeyTextTest, ASecondBuildReplacesTheWidthsBeyondTheTable) {
  editor::SetTabs(8);
  ASSERT_EQ(Expand("\t\tz", 1, 20), Spaces(16) + "z");
  editor::SetTabs(4);
  EXPECT_EQ(Expand("\t\tz", 1, 20), Spaces(8) + "z");
}

}  // namespace
