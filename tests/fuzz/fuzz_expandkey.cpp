// Fuzz target: tab expansion of key texts against the rule.
//
// The input chooses the host's tab stops, the range's first column (up to the
// last 32-bit column), the longest captured line, the key's columns and a
// line. BuildTabWidthTable asks the stand-in host for the tab widths; then
// ExpandKeyText must give what the independent expansion of property_oracle.h
// gives with the same widths: the same key text, or no text when the
// expansion reaches the work buffer's 1,024 characters.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/editor.h"
#include "engine/tabexpansion.h"
#include "support/keytext.h"
#include "engine/sortstate.h"
#include "platform/standin.h"
#include "support/property_oracle.h"
#include "support/property_session.h"

namespace {

// Sets the current buffer's tab stops from the input; returns them.
oracle::TabStops ChooseTabs(property::Chooser &choose) {
  oracle::TabStops tabs;
  if (choose.Chance(60)) {
    tabs.interval = choose.Between(1, choose.Chance(10) ? 300 : 16);
    editor::SetTabs(tabs.interval);
    return tabs;
  }
  int stop = 1;
  for (int n = choose.Between(1, 4); n > 0; n--) tabs.stops.push_back(stop += choose.Between(1, 20));
  editor::SetTabStops(tabs.stops);
  return tabs;
}

// A key column: small, near the line's length, or anywhere.
SortCount ChooseColumn(property::Chooser &choose) {
  uint32_t kind = choose.Below(4);
  if (kind == 0) return static_cast<SortCount>(choose.Below(8));
  if (kind == 1) return static_cast<SortCount>(choose.Below(1100));
  if (kind == 2) return static_cast<SortCount>(1000 + choose.Below(40));
  return static_cast<SortCount>(choose.Below(0xFFFF) * (choose.Below(2) ? 0x10001u : 1u));
}

[[noreturn]] void Report(const std::string &line, SortCount begin, SortCount end, const char *got,
                         const std::optional<std::string> &wanted) {
  std::fprintf(stderr, "ExpandKeyText(%s, %u, %u) gave %s, but the rule gives %s\n",
               editor::Quote(line).c_str(), static_cast<unsigned>(begin), static_cast<unsigned>(end),
               got ? editor::Quote(got).c_str() : "null", wanted ? editor::Quote(*wanted).c_str() : "null");
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool ready = (standin::Reset(), true);
  (void)ready;
  size_t head = std::min<size_t>(size, 32);
  property::ByteChooser choose(data, head);
  editor::Reset();
  editor::NewBuffer("tabs", {});
  oracle::SortSettings settings;
  settings.tabs = ChooseTabs(choose);
  // A first column near the start, or at the last columns before 2^31 or
  // 2^32, where the columns a table asks for pass the end of 31 or 32 bits.
  uint32_t place = choose.Below(10);
  settings.firstColumn = place < 8   ? choose.Between(1, 300)
                         : place < 9 ? 2147483647 - static_cast<int64_t>(choose.Below(1100))
                                     : 4294967295 - static_cast<int64_t>(choose.Below(1100));
  std::string line(reinterpret_cast<const char *>(data) + head, size - head);
  line = line.substr(0, 1100).c_str();
  settings.longestLine = static_cast<SortCount>(std::max<size_t>(line.size(), choose.Below(1100)));
  SortCount begin = ChooseColumn(choose), end = ChooseColumn(choose);
  if (end < begin) std::swap(begin, end);

  SortState = SortStateRecord{};
  SortState.Selection.FirstColumn = static_cast<int32_t>(static_cast<uint32_t>(settings.firstColumn));
  SortState.LongestLineLength = settings.longestLine;
  SortState.ExpandTabs = 1;
  editor::SetCallLogging(false);
  // A table whose widths pass 255 is refused with a message box, which the
  // stand-in closes at once; there is nothing to expand then.
  if (BuildTabWidthTable()) {
    char *got = ExpandKeyText(line.c_str(), begin, end);
    auto width = [&settings](uint32_t position) { return oracle::TabWidthAt(settings, position); };
    std::optional<std::string> wanted = oracle::ExpandedKeyText(line, begin, end, width);
    if ((got == nullptr) != !wanted || (got && *wanted != got)) Report(line, begin, end, got, wanted);
    std::free(got);
  }
  ReleaseSortState();
  return 0;
}
