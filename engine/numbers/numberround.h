// Correct rounding of a decimal number to a double, for the key number reader:
// a quick path for numbers of at most 19 significant digits, and the exact
// path by big-integer arithmetic that takes any number.
#ifndef LINARR_ENGINE_NUMBERROUND_H
#define LINARR_ENGINE_NUMBERROUND_H

#include <stdint.h>

// The most significant digits RoundDecimalToDouble takes: the reader keeps 800
// and one sticky digit.
#define ROUND_DIGIT_LIMIT 801

// Returns the double nearest to the positive decimal number whose digits are
// digits[0] to digits[count - 1] (ASCII, the first nonzero) times ten to the
// exponent, halfway cases to even. A number beyond the largest double sets
// *overflow to 1 and gives infinity; one too small for the smallest gives 0.0.
double RoundDecimalToDouble(const char *digits, int32_t count, int32_t exponent, int32_t *overflow);

// The most significant digits RoundShortDecimalToDouble takes: every integer
// of 19 digits is below 2^64.
#define SHORT_DIGIT_LIMIT 19

// The exponents RoundShortDecimalToDouble takes. Below the lowest, a number
// of 19 digits is less than half the smallest subnormal; above the highest,
// every number is beyond the largest double.
#define FIVE_POWER_MIN (-342)
#define FIVE_POWER_MAX 308
// The highest power of five that the table holds exactly (below 2^128).
#define FIVE_POWER_EXACT_MAX 55

// Five to the power q as High * 2^64 + Low times two to the Scale, where the
// top bit of High is set, truncated toward zero.
struct FivePower {
  uint64_t High;
  uint64_t Low;
  int32_t Scale;
};

// Entry q - FIVE_POWER_MIN is five to the q (engine/numberpowers.cpp, written
// by tools/powertable.cpp).
extern const FivePower FivePowers[FIVE_POWER_MAX - FIVE_POWER_MIN + 1];

// Rounds digits (nonzero, at most 19 decimal digits) times ten to the exponent
// (FIVE_POWER_MIN to FIVE_POWER_MAX) to the nearest double, halfway cases to
// even, as RoundDecimalToDouble does, by 64-bit integer arithmetic alone.
// Returns nonzero and sets *value (and *overflow, as RoundDecimalToDouble
// does) when it could tell the result; 0, leaving both alone, in the rare
// cases where the truncated powers leave it undecided.
int32_t RoundShortDecimalToDouble(uint64_t digits, int32_t exponent, double *value, int32_t *overflow);

#endif
