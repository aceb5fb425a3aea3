// Sort preparation: from the dialog's settings and the host's selection to a
// SortState ready to be ordered.
#ifndef LINARR_ENGINE_PREPARATION_H
#define LINARR_ENGINE_PREPARATION_H

#include "../host/widths.h"
#include "sortstate.h"

// The settings a sort is prepared from, as the dialog's controls hold them
// when Sort or Prepare Sample is pressed. The dialog reads them afresh for
// every preparation; nothing of them is kept between runs.
struct SortOptions {
  SortFlag EntireBuffer;  // check state of "Sort Entire Buffer"
  KeySpec Key1;           // key 1's fields and buttons, before normalising
  KeySpec Key2;           // key 2's, likewise
  SortFlag ExpandTabs;    // check state of "Expand Tabs"
};

// Fixes the range, captures its lines, takes and normalises the keys of
// options and builds the tab and numeric tables. Returns 1 when the state is
// ready; 0 after showing a message box, leaving what it allocated for
// ReleaseSortState.
SortFlag PrepareSort(const SortOptions *options);

#endif
