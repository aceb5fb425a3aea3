// The key text of a line as the product's tab expansion gives it, in the
// form the rule describes: a new heap copy of the key columns, or null.
#ifndef LINARR_TESTS_SUPPORT_KEYTEXT_H
#define LINARR_TESTS_SUPPORT_KEYTEXT_H

#include "host/widths.h"

// Returns a new copy, from the standard heap, of columns begin to end of line
// after tab expansion by the SortState's TabWidthTable (ExpandKeyColumns), or
// null when the expansion does not fit the work buffer or no heap is left.
// The caller frees it.
char *ExpandKeyText(const char *line, SortCount begin, SortCount end);

#endif
