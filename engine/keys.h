// Key extraction: tab widths, tab-expanded key texts and numeric key values.
#ifndef LINARR_ENGINE_KEYS_H
#define LINARR_ENGINE_KEYS_H

#include "../host/widths.h"

// Asks the host how wide a tab is at each position of the longest captured
// line and keeps the answers in the SortState's TabWidthTable. Returns nonzero
// on success; 0 after showing its own message box.
SortFlag BuildTabWidthTable(void);

// The size of the work buffer of a tab expansion: at most 1,023 expanded
// characters and the NUL. An expansion that reaches this many characters
// before it stops has no key text.
#define KEY_EXPANSION_BUFFER_SIZE 1024

// Expands the tabs of line into work, which holds KEY_EXPANSION_BUFFER_SIZE
// characters, with the TabWidthTable's widths, a whole tab at a time, until
// the end column or the line's end: sets *start and *count to where columns
// begin to end lie in work (a count of 0 when begin is 0 or beyond the text). Returns nonzero on
// success; 0 when the expansion does not fit the work buffer (no key text).
SortFlag ExpandKeyColumns(const char *line, SortCount begin, SortCount end, char *work, SortCount *start,
                          SortCount *count);

// Reads columns begin to end of every captured line as a number. Returns a new
// array of LineCount doubles from the host, or null after showing its own
// message box.
double *BuildNumericKeyArray(SortCount begin, SortCount end);

// Returns the value of the decimal number at the start of text (after blanks),
// or 0.0 when none begins there.
double ParseKeyNumber(const char *text);

// The two halves of ParseKeyNumber, which tests and benchmarks hold against
// each other. ParseKeyNumberQuickly reads numbers of at most 19 significant
// digits with a moderate exponent (nearly all keys): it returns nonzero and
// sets *value when it has read the number, 0 when the number needs the full
// reader. ParseKeyNumberInFull reads any number, keeping up to 800 digits in
// exact big-integer arithmetic. Both give what ParseKeyNumber gives.
int32_t ParseKeyNumberQuickly(const char *text, double *value);
double ParseKeyNumberInFull(const char *text);

#endif
