// The extension's ordering run on generated lines.
#include "engine.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "editor.h"
#include "engine/numerickeys.h"
#include "engine/tabexpansion.h"
#include "engine/ordering.h"
#include "host/hostapi.h"
#include "standin.h"

namespace bench {

namespace {

// The quicksort's progress text, the one formatted text the ordering shows.
const char kProgressFormat[] = "Sorting (%d - %d) Depth: %ld...";

// Formatted texts shown since UseLightHost.
long progressTexts = 0;
// True when the light host formats every text as it is shown.
bool formatEveryText = false;

// The latest progress text as the light host keeps it: its values, to be
// formatted when the message line is next painted.
struct {
  int low, high;
  long depth;
} latestProgress;

// The light host's HostShowMessageFormatted: keeps the values of a progress
// text (or, with formatEveryText, formats it at once, as a host that paints
// every text would) and counts it.
void LightShowMessageFormatted(HostShort zero, const char *format, ...) {
  if (zero != 0 || format == nullptr) throw std::logic_error("HostShowMessageFormatted misused");
  va_list values;
  va_start(values, format);
  if (!formatEveryText && std::strcmp(format, kProgressFormat) == 0) {
    latestProgress.low = va_arg(values, int);
    latestProgress.high = va_arg(values, int);
    latestProgress.depth = va_arg(values, long);
  } else {
    char text[256];
    std::vsnprintf(text, sizeof text, format, values);
  }
  va_end(values);
  progressTexts++;
}

// Fills the SortState with the lines as CaptureLines leaves them: a range
// of whole lines from line 1 (or a column block from the settings' column),
// the LineTable from the host.
void CaptureForBench(const std::vector<const char *> &lines, const SortSettings &settings) {
  ReleaseSortState();
  bool block = settings.blockFirstColumn > 0;
  SortState.Selection.Type = block ? SELECTION_COLUMN_BLOCK : SELECTION_LINES;
  SortState.Selection.FirstLine = 1;
  SortState.Selection.LastLine = static_cast<int32_t>(lines.size());
  SortState.Selection.FirstColumn = block ? settings.blockFirstColumn : 1;
  SortState.Selection.LastColumn = SortState.Selection.FirstColumn + 254;
  SortState.LineCount = static_cast<SortCount>(lines.size());
  SortState.LineTable = static_cast<const char **>(HostAlloc(SortState.LineCount, sizeof(const char *)));
  if (SortState.LineTable == nullptr) throw std::runtime_error("the host has no LineTable this large");
  std::memcpy(SortState.LineTable, lines.data(), lines.size() * sizeof(const char *));
  for (const char *line : lines) {
    SortCount length = static_cast<SortCount>(std::strlen(line));
    if (length > SortState.LongestLineLength) SortState.LongestLineLength = length;
  }
}

// Builds the tables PrepareSort builds for the settings.
void BuildTables(const SortSettings &settings) {
  SortState.Key1 = settings.key1;
  SortState.Key2 = settings.key2;
  SortState.ExpandTabs = settings.expandTabs ? 1 : 0;
  if (settings.expandTabs && !BuildTabWidthTable()) throw std::runtime_error("BuildTabWidthTable failed");
  if (settings.key1.Numeric) {
    SortState.NumericKeys1 = BuildNumericKeyArray(settings.key1.BeginColumn, settings.key1.EndColumn);
    if (SortState.NumericKeys1 == nullptr) throw std::runtime_error("BuildNumericKeyArray failed");
  }
  if (settings.key2.Numeric) {
    SortState.NumericKeys2 = BuildNumericKeyArray(settings.key2.BeginColumn, settings.key2.EndColumn);
    if (SortState.NumericKeys2 == nullptr) throw std::runtime_error("BuildNumericKeyArray failed");
  }
}

// The largest block the capped allocator gives, in bytes.
size_t heapCap = 0;

// The standard heap's allocator, refusing every block over heapCap bytes.
void *CappedAllocate(size_t size) { return size > heapCap ? nullptr : std::malloc(size); }

// Runs SortAllLines, or with a capped allocator when the settings ask.
void Sort(const SortSettings &settings, size_t lines) {
  if (settings.heapOverPerLine == 0) return SortAllLines();
  ::SortSettings run = DefaultSortSettings();
  heapCap = settings.heapOverPerLine * lines;
  run.Allocate = &CappedAllocate;
  SortAllLinesWith(&run);
}

}  // namespace

SortSettings DialogDefaults() {
  SortSettings settings;
  settings.key1 = Key(1, 255);
  settings.key2 = Key(0, 0);
  settings.expandTabs = true;
  return settings;
}

void UseLightHost() {
  ReleaseSortState();
  SortState = SortStateRecord();
  editor::Reset();
  standin::Reset();
  editor::SetCallLogging(false);
  editor::NewBuffer("bench", {""});
  HostOrdinalTable[HostOrdinal_HostShowMessageFormatted] =
      reinterpret_cast<HostProc>(&LightShowMessageFormatted);
  progressTexts = 0;
}

long ProgressTexts() { return progressTexts; }

void FormatEveryText(bool on) { formatEveryText = on; }

double RunEngine(const std::vector<const char *> &lines, const SortSettings &settings,
                 std::vector<const char *> &sorted) {
  CaptureForBench(lines, settings);
  if (settings.allocOverPerLine > 0) editor::FailAllocOver(settings.allocOverPerLine * lines.size());
  auto start = std::chrono::steady_clock::now();
  BuildTables(settings);
  Sort(settings, lines.size());
  std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  sorted.assign(SortState.LineTable, SortState.LineTable + SortState.LineCount);
  ReleaseSortState();
  return seconds.count();
}

}  // namespace bench
