// Tab stops of a buffer: where the next stop after a column is.
//
// Stops are found in 64-bit arithmetic, so that no stop overflows however wide
// the tabs or long the line. The host operation exchanges columns as 32-bit
// values: it reads a column as unsigned (1 to 4294967295) and hands the stop
// back modulo 2^32, so that the stop minus the column, in 32-bit arithmetic,
// is the tab's true width even where the stop itself lies beyond 32 bits.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "hoststate.h"

namespace editor {
namespace detail {

// The first stop after column on a grid of stops at start + k * step.
static int64_t NextOnGrid(int64_t start, int64_t step, int64_t column) {
  if (column < start) return start;
  int64_t steps = (column - start) / step + 1;
  return start + steps * step;
}

int64_t NextStopAfter(const TabStops &tabs, int64_t column) {
  if (tabs.stops.empty()) return NextOnGrid(1 + static_cast<int64_t>(tabs.interval), tabs.interval, column);
  auto stop = std::upper_bound(tabs.stops.begin(), tabs.stops.end(), column,
                               [](int64_t value, int element) { return value < element; });
  if (stop != tabs.stops.end()) return *stop;
  // Past the list: its last interval repeats; a single stop counts from column 1.
  int64_t last = tabs.stops.back();
  int64_t previous = tabs.stops.size() > 1 ? tabs.stops[tabs.stops.size() - 2] : 1;
  return NextOnGrid(last, last - previous, column);
}

HostLong NextTabStop(const TabStops &tabs, HostLong column) {
  int64_t stop = NextStopAfter(tabs, static_cast<uint32_t>(column));
  return static_cast<HostLong>(static_cast<uint32_t>(stop));
}

void CheckTabInterval(int interval) {
  if (interval < 1)
    throw std::invalid_argument("tab interval must be at least 1: " + std::to_string(interval));
  if (interval > std::numeric_limits<HostLong>::max() - 1)
    throw std::invalid_argument("tab interval " + std::to_string(interval) +
                                " puts the first stop beyond the last column, " +
                                std::to_string(std::numeric_limits<HostLong>::max()));
}

void CheckTabStops(const std::vector<int> &stops) {
  if (stops.empty()) throw std::invalid_argument("tab stops: the list is empty");
  int previous = 1;
  for (int stop : stops) {
    if (stop <= previous)
      throw std::invalid_argument("tab stops must increase and lie after column 1: " + std::to_string(stop));
    previous = stop;
  }
}

}  // namespace detail
}  // namespace editor
