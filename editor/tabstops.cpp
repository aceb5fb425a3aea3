// Tab stops of a buffer: where the next stop after a column is.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "hoststate.h"

namespace editor {
namespace detail {

// Clamps a 64-bit column to what the host can hand out.
static HostLong ClampColumn(int64_t column) {
  return static_cast<HostLong>(std::min<int64_t>(column, std::numeric_limits<HostLong>::max()));
}

// The first stop after column on a grid of stops at start + k * step.
static HostLong NextOnGrid(int64_t start, int64_t step, HostLong column) {
  if (column < start) return ClampColumn(start);
  int64_t steps = (static_cast<int64_t>(column) - start) / step + 1;
  return ClampColumn(start + steps * step);
}

HostLong NextTabStop(const TabStops &tabs, HostLong column) {
  if (tabs.stops.empty()) return NextOnGrid(1 + tabs.interval, tabs.interval, column);
  auto stop = std::upper_bound(tabs.stops.begin(), tabs.stops.end(), column);
  if (stop != tabs.stops.end()) return *stop;
  // Past the list: its last interval repeats; a single stop counts from column 1.
  int last = tabs.stops.back();
  int previous = tabs.stops.size() > 1 ? tabs.stops[tabs.stops.size() - 2] : 1;
  return NextOnGrid(last, last - previous, column);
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
