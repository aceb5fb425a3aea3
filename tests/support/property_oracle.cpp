// The independent model of keys and comparisons; see property_oracle.h.
#include "property_oracle.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace oracle {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Copies the run of digits at text[at] to out; returns the position behind it.
size_t CopyDigits(const char *text, size_t at, std::string &out) {
  while (IsDigit(text[at])) out += text[at++];
  return at;
}

// The C locale, whatever the process's locale is.
locale_t CLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

}  // namespace

std::string CanonicalNumber(const char *text) {
  size_t at = 0;
  while (IsSpace(text[at])) at++;
  std::string number;
  if (text[at] == '+' || text[at] == '-') {
    if (text[at] == '-') number += '-';
    at++;
  }
  bool leading = IsDigit(text[at]);
  if (!leading && !(text[at] == '.' && IsDigit(text[at + 1]))) return "";
  at = CopyDigits(text, at, number);
  if (!leading) number += '0';
  if (text[at] == '.') {
    number += '.';
    at = CopyDigits(text, at + 1, number);
  }
  char letter = text[at];
  if (letter == 'e' || letter == 'E' || letter == 'd' || letter == 'D') {
    size_t digits = at + 1;
    std::string sign;
    if (text[digits] == '+' || text[digits] == '-') sign = text[digits++];
    if (IsDigit(text[digits])) {
      number += "e" + sign;
      CopyDigits(text, digits, number);
    }
  }
  return number;
}

double KeyNumber(const char *text) {
  std::string number = CanonicalNumber(text);
  if (number.empty()) return 0.0;
  double value = strtod_l(number.c_str(), nullptr, CLocale());
#if defined(LINARR_PROFILE16)
  if (std::isinf(value)) value = value > 0 ? DBL_MAX : -DBL_MAX;
#endif
  return value;
}

int64_t NextTabStop(const TabStops &tabs, int64_t column) {
  auto onGrid = [column](int64_t start, int64_t step) {
    if (column < start) return start;
    return start + ((column - start) / step + 1) * step;
  };
  if (tabs.stops.empty()) return onGrid(1 + tabs.interval, tabs.interval);
  for (int stop : tabs.stops)
    if (stop > column) return stop;
  int64_t last = tabs.stops.back();
  int64_t previous = tabs.stops.size() > 1 ? tabs.stops[tabs.stops.size() - 2] : 1;
  return onGrid(last, last - previous);
}

int64_t DisplayWidth(const TabStops &tabs, const std::string &line) {
  int64_t column = 1;
  for (char c : line) column = c == '\t' ? NextTabStop(tabs, column) : column + 1;
  return column - 1;
}

std::optional<std::string> ExpandedKeyText(const std::string &line, SortCount begin, SortCount end,
                                           const std::function<int64_t(uint32_t position)> &tabWidth) {
  // The expansion runs while the output is short of the end column and the
  // line goes on; a tab is expanded whole, and the line's end counts as one
  // character of the output.
  std::string out;
  size_t source = 0;
  bool ended = false;
  while (out.size() < end && !ended) {
    char c = source < line.size() ? line[source] : '\0';
    if (c == '\t') {
      for (int64_t n = tabWidth(static_cast<uint32_t>(out.size())); n > 0; n--) {
        out += ' ';
        if (out.size() >= kExpansionLimit) return std::nullopt;
      }
    } else {
      out += c;
      if (out.size() >= kExpansionLimit) return std::nullopt;
      ended = c == '\0';
    }
    source++;
  }
  if (ended) out.pop_back();
  if (begin == 0 || out.size() < begin) return std::string();
  return out.substr(begin - 1, static_cast<size_t>(end) - begin + 1);
}

int64_t TabWidthAt(const SortSettings &settings, uint32_t position) {
  // The host's columns are 32-bit: a column past the last one counts from 0
  // again, for the host and the extension alike.
  int64_t column = static_cast<uint32_t>(settings.firstColumn + position);
  return NextTabStop(settings.tabs, column) - column;
}

namespace {

// The raw key text of a line without tab expansion: up to `width`
// characters from column begin, empty when the line is shorter than begin.
std::string RawKeyText(const std::string &line, SortCount begin, SortCount width) {
  if (begin == 0 || begin > line.size()) return "";
  return line.substr(begin - 1, width);
}

// The raw text width of a key: end - begin + 1 in the profile's width.
SortCount KeyWidth(const Key &key) { return static_cast<SortCount>(key.end - key.begin + 1); }

// The longest raw text key the comparison compares, and the raw number
// widths of the numeric array: a key over 79 characters is read as 78.
constexpr SortCount kRawTextLimit = 511;
constexpr SortCount kRawNumberLimit = 79;
constexpr SortCount kRawNumberCut = 78;

}  // namespace

KeyValue ValueOf(const std::string &line, const Key &key, const SortSettings &settings) {
  KeyValue value;
  value.numeric = key.numeric;
  std::string text;
  if (settings.expandTabs) {
    auto width = [&settings](uint32_t position) { return TabWidthAt(settings, position); };
    std::optional<std::string> expanded = ExpandedKeyText(line, key.begin, key.end, width);
    if (!expanded) {
      // No key text: an equal key, or the value 0.0.
      value.comparable = key.numeric;
      return value;
    }
    text = *expanded;
  } else if (key.numeric) {
    SortCount width = KeyWidth(key);
    text = RawKeyText(line, key.begin, width > kRawNumberLimit ? kRawNumberCut : width);
  } else {
    SortCount width = KeyWidth(key);
    text = RawKeyText(line, key.begin, width > kRawTextLimit ? kRawTextLimit : width);
  }
  if (key.numeric)
    value.number = KeyNumber(text.c_str());
  else
    value.text = text;
  return value;
}

namespace {

// One key's ascending order of two values: strcmp's sign on unsigned bytes
// for texts, the numbers' order (0 when equal) for numbers.
int OrderOfValues(const KeyValue &a, const KeyValue &b) {
  if (!a.comparable || !b.comparable) return 0;
  if (a.numeric) return (a.number > b.number) - (a.number < b.number);
  int order = std::strcmp(a.text.c_str(), b.text.c_str());
  return (order > 0) - (order < 0);
}

// One key's order of two texts, reversed when the key descends.
int OrderByKey(const std::string &a, const std::string &b, const Key &key, const SortSettings &settings) {
  int order = OrderOfValues(ValueOf(a, key, settings), ValueOf(b, key, settings));
  return key.ascending ? order : -order;
}

}  // namespace

int CompareTexts(const std::string &a, const std::string &b, const SortSettings &settings) {
  int result = 0;
  if (settings.key1.Active()) result = OrderByKey(a, b, settings.key1, settings);
  if (result == 0 && settings.key2.Active()) result = OrderByKey(a, b, settings.key2, settings);
  return result;
}

int FirstOutOfOrder(const std::vector<std::string> &texts, const SortSettings &settings) {
  for (size_t i = 0; i + 1 < texts.size(); i++)
    if (CompareTexts(texts[i], texts[i + 1], settings) > 0) return static_cast<int>(i);
  return -1;
}

SortCount FieldValue(const std::string &text) {
  size_t at = text.find_first_not_of(" \t");
  if (at == std::string::npos) return 0;
  uint64_t value = 0;
  for (; at < text.size(); at++) {
    if (!IsDigit(text[at])) return 0;
    value = value * 10 + static_cast<uint64_t>(text[at] - '0');
    if (value > std::numeric_limits<SortCount>::max()) return 0;
  }
  return static_cast<SortCount>(value);
}

}  // namespace oracle
