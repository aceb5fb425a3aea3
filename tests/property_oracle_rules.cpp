// The property test's own model, checked against the rules' worked examples,
// so that a session is judged by a model that is right where the rules are
// spelled out.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "support/property_oracle.h"

namespace {

TEST(PropertyOracle, NumberRuleExamples) {
  // Each case gives the canonical text and its value. A "d" exponent is rewritten to "e", ".5"
  // gains a leading zero, and an exponent without digits is dropped, so "1e+" reads as "1". Text
  // with no number gives an empty string and 0.
  struct Case {
    const char *text;
    const char *canonical;
    double value;
  } cases[] = {
      {"  42 apples", "42", 42},
      {"abc", "", 0},
      {"-3.5e2x", "-3.5e2", -350},
      {"1d3", "1e3", 1000},
      {"2D-1", "2e-1", 0.2},
      {".5", "0.5", 0.5},
      {"5.", "5.", 5},
      {"1e", "1", 1},
      {"1e+", "1", 1},
      {"1,234", "1", 1},
      {"+", "", 0},
      {"-.", "", 0},
      {"+7", "7", 7},
      {"1e-999", "1e-999", 0},
      {"0x1A", "0", 0},
      {"nan", "", 0},
      {"inf", "", 0},
      {"\v\f\r\n\t 8", "8", 8},
      {"--1", "", 0},
  };
  for (const Case &test : cases) {
    EXPECT_EQ(oracle::CanonicalNumber(test.text), test.canonical) << test.text;
    // Compared exactly, without tolerance, so the model must yield the very double the literal
    // has.
    EXPECT_EQ(oracle::KeyNumber(test.text), test.value) << test.text;
  }
}

TEST(PropertyOracle, NumbersTooLargeFollowTheProfile) {
#if defined(LINARR_PROFILE16)
  // This profile clamps an overflow to the largest finite double, keeping the sign; the other lets
  // it become infinite.
  EXPECT_EQ(oracle::KeyNumber("1e999"), DBL_MAX);
  EXPECT_EQ(oracle::KeyNumber("-1e999"), -DBL_MAX);
#else
  EXPECT_TRUE(std::isinf(oracle::KeyNumber("1e999")));
  EXPECT_LT(oracle::KeyNumber("-1e999"), 0);
#endif
}

TEST(PropertyOracle, TabStopsContinueAtTheirLastInterval) {
  oracle::TabStops every4;
  every4.interval = 4;
  // With interval 4 the stops are columns 1, 5, 9 and so on; a position already on a stop moves to
  // the next.
  EXPECT_EQ(oracle::NextTabStop(every4, 1), 5);
  EXPECT_EQ(oracle::NextTabStop(every4, 5), 9);
  oracle::TabStops list;
  list.stops = {3, 10};
  EXPECT_EQ(oracle::NextTabStop(list, 1), 3);
  EXPECT_EQ(oracle::NextTabStop(list, 3), 10);
  // Past the list the last gap repeats: 10 - 3 = 7, so the stops go on at 17 and 24, and column 20
  // leads to 24.
  EXPECT_EQ(oracle::NextTabStop(list, 10), 17);
  EXPECT_EQ(oracle::NextTabStop(list, 20), 24);
  // "a" fills column 1, the tab columns 2 to 4, and "b" column 5.
  EXPECT_EQ(oracle::DisplayWidth(every4, "a\tb"), 5);
}

// Tabs every 8 columns, from column 1.
int64_t EveryEight(uint32_t position) { return 8 - position % 8; }

TEST(PropertyOracle, ExpansionExamples) {
  // At position 1 the tab is worth 8 - 1 = 7 spaces, columns 2 to 8. Columns 1 to 3 are therefore
  // "a" and two spaces, and "b" stands in column 9.
  EXPECT_EQ(oracle::ExpandedKeyText("a\tb", 1, 3, EveryEight), "a  ");
  EXPECT_EQ(oracle::ExpandedKeyText("a\tb", 9, 20, EveryEight), "b");
  EXPECT_EQ(oracle::ExpandedKeyText("ab", 5, 9, EveryEight), "");
  // Columns count from 1, so a key starting at 0 selects nothing.
  EXPECT_EQ(oracle::ExpandedKeyText("ab", 0, 9, EveryEight), "");
  // 1,023 characters and the end beyond them: the NUL would be the 1,024th.
  std::string line(1023, 'x');
  EXPECT_FALSE(oracle::ExpandedKeyText(line, 1, 1100, EveryEight).has_value());
  // The same line passes when the key stops at column 1,023, because the line's end is then not
  // reached.
  EXPECT_EQ(oracle::ExpandedKeyText(line, 1, 1023, EveryEight)->size(), 1023u);
  EXPECT_EQ(oracle::ExpandedKeyText(std::string(1022, 'x'), 1, 1100, EveryEight)->size(), 1022u);
  // A tab expanded whole past the limit.
  EXPECT_FALSE(oracle::ExpandedKeyText(std::string(1020, 'x') + "\t", 1, 1021, EveryEight).has_value());
}

TEST(PropertyOracle, ComparisonByTwoKeys) {
  oracle::SortSettings settings;
  settings.expandTabs = false;
  // The values are first column, last column, ascending and numeric.
  settings.key1 = {1, 1, true, false};
  settings.key2 = {3, 3, false, false};
  EXPECT_LT(oracle::CompareTexts("a", "b", settings), 0);
  // Key 1 ties on "b", so column 3 decides: "a" before "z" is reversed by the descending key 2.
  EXPECT_GT(oracle::CompareTexts("b1a", "b1z", settings), 0) << "key 2 descends";
  EXPECT_LT(oracle::CompareTexts("B", "a", settings), 0) << "bytes, case-sensitive";
  EXPECT_GT(oracle::CompareTexts("\xe9", "z", settings), 0) << "unsigned bytes";
  settings.key1 = {1, 3, false, true};
  // An empty second key decides nothing, so "1.0" and "1", equal as numbers, compare as 0 below.
  settings.key2 = {};
  EXPECT_LT(oracle::CompareTexts("10", "9", settings), 0) << "numeric, descending";
  EXPECT_EQ(oracle::CompareTexts("1.0", "1", settings), 0);
  // The result is the zero-based index of the first line that belongs after its successor, or -1
  // when the order holds; equal neighbours are in order.
  EXPECT_EQ(oracle::FirstOutOfOrder({"9", "10"}, settings), 0);
  EXPECT_EQ(oracle::FirstOutOfOrder({"10", "9", "9"}, settings), -1);
}

TEST(PropertyOracle, FieldsReadAsTheDialogReadsThem) {
  EXPECT_EQ(oracle::FieldValue("12"), 12u);
  EXPECT_EQ(oracle::FieldValue(" \t7"), 7u);
  // Leading blanks are skipped, but anything after the digits, even one space, makes the whole
  // field 0.
  EXPECT_EQ(oracle::FieldValue("7 "), 0u);
  EXPECT_EQ(oracle::FieldValue("12abc"), 0u);
  EXPECT_EQ(oracle::FieldValue("-2"), 0u);
  EXPECT_EQ(oracle::FieldValue(""), 0u);
  EXPECT_EQ(oracle::FieldValue("65535"), 65535u);
#if defined(LINARR_PROFILE16)
  // One past the largest 16-bit value reads as 0; the other profile has its limit at 4294967295.
  EXPECT_EQ(oracle::FieldValue("65536"), 0u);
#else
  EXPECT_EQ(oracle::FieldValue("4294967295"), 4294967295u);
  EXPECT_EQ(oracle::FieldValue("4294967296"), 0u);
#endif
}

}  // namespace
