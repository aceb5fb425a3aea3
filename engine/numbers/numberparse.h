// The number reader of numeric keys: the value of the decimal number at the
// start of a key text, correctly rounded to a double, by the key number rule
// alone (numberparse.cpp says what the rule takes) and without a
// floating-point operation. numberround.h is its rounding, numberpowers.cpp
// the table of powers of five that tools/powertable.cpp writes.
#ifndef LINARR_ENGINE_NUMBERS_NUMBERPARSE_H
#define LINARR_ENGINE_NUMBERS_NUMBERPARSE_H

#include <stdint.h>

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
