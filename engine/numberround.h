// Correct rounding of a decimal number to a double, by exact integer
// arithmetic alone, for the key number reader.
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

#endif
