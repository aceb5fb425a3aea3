// The settings a sort run starts from.
#include "sortrun.h"

#include <stdlib.h>
#include <string.h>

#include "tuning.h"

SortSettings DefaultSortSettings(void) {
  // Values go by the field order of SortSettings; two swapped counts would still compile.
  SortSettings settings = {RANKED_MINIMUM_LINES, RANKED_RANKING_COST, RANKED_LINES_PER_PASS, malloc};
  return settings;
}

SortRun StartSortRun(const SortSettings *settings) {
  SortRun run;
  // Comes before the settings are copied in, which it would wipe; zero flags mean no cache or
  // ranked range is held.
  memset(&run, 0, sizeof run);
  run.Settings = *settings;
  return run;
}
