// The extension's ordering run on generated lines, against the stand-in
// host with a light message line.
#ifndef LINARR_BENCH_ENGINE_H
#define LINARR_BENCH_ENGINE_H

#include <cstddef>
#include <vector>

#include "engine/sortstate.h"
#include "sortkey.h"

namespace bench {

// The dialog's settings that the ordering depends on.
struct SortSettings {
  KeySpec key1{};
  KeySpec key2{};
  bool expandTabs = false;
  // The first column of a column block the lines were captured from; 0 for
  // a selection of whole lines.
  SortCount blockFirstColumn = 0;
  // With n lines, the host refuses every block over n times this many bytes
  // once the LineTable is held (its `fail alloc-over`); 0 refuses none.
  size_t allocOverPerLine = 0;
  // With n lines, the run's own allocator (the key cache's and the ranked
  // range's, from the standard heap) refuses every block over n times this
  // many bytes; 0 refuses none.
  size_t heapOverPerLine = 0;
};

// The dialog's defaults: key 1 over columns 1 to 255, ascending, as text;
// key 2 off; Expand Tabs on.
SortSettings DialogDefaults();

// Makes a fresh stand-in host for the engine: one buffer with tab stops
// every 8 columns, no call log, and a message line that counts each
// formatted text and keeps the values of the latest progress text, to be
// formatted when the line is painted.
void UseLightHost();

// Makes the light host format every text at once instead.
void FormatEveryText(bool on);

// The progress texts the light host has been shown since UseLightHost.
long ProgressTexts();

// Sorts the lines, given in the order they were captured, as the dialog's
// Sort does after PrepareSort: the LineTable is filled as CaptureLines
// leaves it (not timed), then the TabWidthTable and NumericKeyArrays are
// built and SortAllLines runs (timed). Returns the seconds of the timed part
// and leaves the final order in `sorted`.
double RunEngine(const std::vector<const char *> &lines, const SortSettings &settings,
                 std::vector<const char *> &sorted);

}  // namespace bench

#endif
