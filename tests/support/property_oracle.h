// An independent model of what a sort compares: the number rule, tab
// expansion, key texts and the comparison of two lines, written from the
// rules alone, to judge the extension's results by.
//
// Nothing here calls the extension. The number rule is judged by the C
// library's strtod in the C locale, given only the canonical text of the
// number the rule accepts (sign, digits, fraction and an "e" exponent), so
// that none of strtod's own forms (hexadecimal, inf, nan) can slip in.
#ifndef LINARR_TESTS_PROPERTY_ORACLE_H
#define LINARR_TESTS_PROPERTY_ORACLE_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/widths.h"

namespace oracle {

// ---- Numbers --------------------------------------------------------------

// The number at the start of text (after white space) as the key number rule
// reads it, in canonical form: an optional "-", the digits, "." and the
// fraction digits when there are any, then "e", the exponent's sign and
// digits when an exponent letter (e, E, d, D) is followed by digits. Returns
// "" when no number begins there.
std::string CanonicalNumber(const char *text);

// The value the rule gives text: strtod of the canonical number in the C
// locale; 0.0 when none begins; a number too large for a double is infinity
// in the 32-bit profile and the largest finite double in the 16-bit profile.
double KeyNumber(const char *text);

// ---- Tab stops and expansion ----------------------------------------------

// Tab stops as the stand-in host sets them: every `interval` columns from
// 1 + interval, or the explicit increasing `stops`, continued at their last
// interval (a single stop counts from column 1).
struct TabStops {
  int interval = 8;
  std::vector<int> stops;
};

// The first tab stop after column.
int64_t NextTabStop(const TabStops &tabs, int64_t column);

// The width of a line in display columns, tabs expanded by the stops.
int64_t DisplayWidth(const TabStops &tabs, const std::string &line);

// The number of characters the expansion of a key may reach before it has
// no key text: its work buffer's 1,024 characters.
constexpr uint32_t kExpansionLimit = 1024;

// The key text of columns begin to end of line after tab expansion, where a
// tab at output position p (0-based) expands to tabWidth(p) spaces; nothing
// when the expansion reaches kExpansionLimit characters before it stops.
std::optional<std::string> ExpandedKeyText(const std::string &line, SortCount begin, SortCount end,
                                           const std::function<int64_t(uint32_t position)> &tabWidth);

// ---- Keys and the comparison ----------------------------------------------

// One sort key after preparation: begin not above end, clamped to the range.
struct Key {
  SortCount begin = 0;
  SortCount end = 0;
  bool ascending = true;
  bool numeric = false;
  bool Active() const { return begin != 0 || end != 0; }
};

// What the comparison of two captured texts depends on.
struct SortSettings {
  Key key1, key2;
  bool expandTabs = true;
  int64_t firstColumn = 1;    // the range's FirstColumn, where tab widths are counted from
  TabStops tabs;              // the buffer's stops
  SortCount longestLine = 0;  // LongestLineLength when the TabWidthTable was built
};

// The text to compare of one captured text for one key, or the number:
// `comparable` is false when the text has no key text (its expansion did not
// fit), which compares equal with everything.
struct KeyValue {
  bool comparable = true;
  bool numeric = false;
  double number = 0;
  std::string text;
};

// The width of a tab at output position p of a captured text.
int64_t TabWidthAt(const SortSettings &settings, uint32_t position);

// Returns the value of captured text `line` for key.
KeyValue ValueOf(const std::string &line, const Key &key, const SortSettings &settings);

// Compares two captured texts by key 1, then key 2: -1, 0 or +1.
int CompareTexts(const std::string &a, const std::string &b, const SortSettings &settings);

// Returns the first index i at which texts[i] compares greater than
// texts[i + 1], or -1 when every neighbouring pair is in order.
int FirstOutOfOrder(const std::vector<std::string> &texts, const SortSettings &settings);

// ---- Dialog fields ----------------------------------------------------------

// What an edit field of the dialog reads as an unsigned number: after
// leading blanks only decimal digits, at most the profile's largest count;
// 0 for anything else.
SortCount FieldValue(const std::string &text);

}  // namespace oracle

#endif
