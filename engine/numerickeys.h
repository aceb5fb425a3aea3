// Numeric keys: the value of a numeric key of every captured line, read once
// per sort.
#ifndef LINARR_ENGINE_NUMERICKEYS_H
#define LINARR_ENGINE_NUMERICKEYS_H

#include "../host/widths.h"

// Reads columns begin to end of every captured line as a number. Returns a new
// array of LineCount doubles from the host, or null after showing its own
// message box.
double *BuildNumericKeyArray(SortCount begin, SortCount end);

#endif
