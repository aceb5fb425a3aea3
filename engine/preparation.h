// Sort preparation: from the dialog's controls and the host's selection to a
// SortState ready to be ordered.
#ifndef LINARR_ENGINE_PREPARATION_H
#define LINARR_ENGINE_PREPARATION_H

#include "../host/widths.h"

// Fixes the range, captures its lines, reads and normalises the keys and
// builds the tab and numeric tables. Returns 1 when the state is ready; 0
// after showing a message box, leaving what it allocated for ReleaseSortState.
SortFlag PrepareSort(void);

#endif
