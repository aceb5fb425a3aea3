// Correct rounding of decimal numbers to doubles, for the key number reader.
//
// The exact path holds the number as an exact fraction of two big integers,
// and finds the 64 leading bits of its binary value by long division,
// together with a sticky bit that tells whether anything was left over.
//
// The quick path takes numbers of at most 19 significant digits, whose
// digits fit one 64-bit word: it multiplies them by a 128-bit power of five
// from a table and reads the same 64 leading bits and sticky bit off the
// 192-bit product. The table's powers are exact up to 5^55 and truncated
// beyond; a truncated power leaves the product a little low, by less than one
// unit of its lowest 64 bits, so the leading bits are certain unless the 64
// bits below them are all ones, and then the quick path gives the number up
// (or, for a number that is an exact binary fraction, divides it exactly).
//
// Either way the bits are rounded to the 53 of a double (fewer for a
// subnormal result), halfway cases to even, and put together into the
// double's bit pattern. No floating-point operation takes part, so the result
// is the same whatever the processor and its settings: the x87 unit of 32-bit
// x86 rounds the fast paths of the library conversions twice, to 64 bits and
// then to 53, and so misses the nearest double for some short numbers, which
// is why none of them is used.
#include "numberround.h"

#include <assert.h>
#include <math.h>
#include <string.h>

// Words of a big integer: 4,096 bits. The largest values held are ten to the
// 1,126th shifted left by 63 bits (a number of 801 digits whose first digit
// stands near the smallest subnormal), about 3,805 bits.
#define BIG_WORDS 128
// The leading power of ten beyond which every number overflows a double ...
#define LEAD_EXPONENT_OVERFLOW 309
// ... and below which every number rounds to zero: it is less than half the
// smallest subnormal, 4.9E-324.
#define LEAD_EXPONENT_UNDERFLOW (-325)
// Decimal digits taken into a big integer at a time, and ten to that power.
#define DIGIT_CHUNK 9
#define DIGIT_CHUNK_FACTOR 1000000000u
// The bit pattern of infinity; every larger pattern is no finite double.
#define DOUBLE_INFINITY_BITS 0x7FF0000000000000ull

// A big unsigned integer: Count words, least significant first, with no
// leading zero word (zero has Count 0).
struct BigNumber {
  uint32_t Words[BIG_WORDS];
  int32_t Count;
};

// Sets number to value.
static void BigSetSmall(BigNumber *number, uint32_t value) {
  number->Words[0] = value;
  number->Count = value != 0;
}

// Sets number to number times factor plus addend.
static void BigMultiplyAdd(BigNumber *number, uint32_t factor, uint32_t addend) {
  uint64_t carry = addend;
  for (int32_t i = 0; i < number->Count; i++) {
    carry += (uint64_t)number->Words[i] * factor;
    number->Words[i] = (uint32_t)carry;
    carry >>= 32;
  }
  if (carry != 0) {
    assert(number->Count < BIG_WORDS);
    number->Words[number->Count++] = (uint32_t)carry;
  }
}

// Sets number to the integer written by count ASCII digits.
static void BigFromDigits(BigNumber *number, const char *digits, int32_t count) {
  BigSetSmall(number, 0);
  for (int32_t start = 0; start < count; start += DIGIT_CHUNK) {
    uint32_t chunk = 0;
    uint32_t factor = 1;
    for (int32_t i = start; i < count && i < start + DIGIT_CHUNK; i++) {
      chunk = chunk * 10 + (uint32_t)(digits[i] - '0');
      factor *= 10;
    }
    BigMultiplyAdd(number, factor, chunk);
  }
}

// Multiplies number by ten to the power, which is not negative.
static void BigMultiplyPow10(BigNumber *number, int32_t power) {
  assert(power >= 0);
  for (; power >= DIGIT_CHUNK; power -= DIGIT_CHUNK) BigMultiplyAdd(number, DIGIT_CHUNK_FACTOR, 0);
  uint32_t factor = 1;
  for (; power > 0; power--) factor *= 10;
  BigMultiplyAdd(number, factor, 0);
}

// Returns the number of bits of a 32-bit value, 0 for 0.
static int32_t WordBitLength(uint32_t word) {
  int32_t length = 0;
  for (; word != 0; word >>= 1) length++;
  return length;
}

// Returns the number of bits of number, 0 for zero.
static int32_t BigBitLength(const BigNumber *number) {
  if (number->Count == 0) return 0;
  return (number->Count - 1) * 32 + WordBitLength(number->Words[number->Count - 1]);
}

// Returns bit index of number (0 the least significant); 0 beyond its end.
static uint32_t BigBit(const BigNumber *number, int32_t index) {
  assert(index >= 0);
  if (index / 32 >= number->Count) return 0;
  return (number->Words[index / 32] >> (index % 32)) & 1;
}

// Returns nonzero when any bit of number below index is set.
static int BigAnyBitBelow(const BigNumber *number, int32_t index) {
  for (int32_t i = 0; i < index / 32 && i < number->Count; i++) {
    if (number->Words[i] != 0) return 1;
  }
  if (index % 32 == 0 || index / 32 >= number->Count) return 0;
  return (number->Words[index / 32] & ((1u << (index % 32)) - 1)) != 0;
}

// Multiplies number by two to the bits, which are not negative.
static void BigShiftLeft(BigNumber *number, int32_t bits) {
  assert(bits >= 0);
  if (number->Count == 0) return;
  int32_t wordShift = bits / 32;
  int32_t bitShift = bits % 32;
  int32_t count = number->Count + wordShift + 1;
  assert(count <= BIG_WORDS);
  for (int32_t i = count - 1; i >= 0; i--) {
    int32_t from = i - wordShift;
    uint32_t high = from >= 0 && from < number->Count ? number->Words[from] : 0;
    uint32_t low = from >= 1 && from - 1 < number->Count ? number->Words[from - 1] : 0;
    number->Words[i] = bitShift == 0 ? high : (high << bitShift) | (low >> (32 - bitShift));
  }
  number->Count = count;
  while (number->Count > 0 && number->Words[number->Count - 1] == 0) number->Count--;
}

// Halves number, dropping its lowest bit.
static void BigShiftRightOne(BigNumber *number) {
  for (int32_t i = 0; i < number->Count; i++) {
    uint32_t next = i + 1 < number->Count ? number->Words[i + 1] : 0;
    number->Words[i] = (number->Words[i] >> 1) | (next << 31);
  }
  if (number->Count > 0 && number->Words[number->Count - 1] == 0) number->Count--;
}

// Returns -1, 0 or +1 as a is less than, equal to or greater than b.
static int BigCompare(const BigNumber *a, const BigNumber *b) {
  if (a->Count != b->Count) return a->Count < b->Count ? -1 : 1;
  for (int32_t i = a->Count - 1; i >= 0; i--) {
    if (a->Words[i] != b->Words[i]) return a->Words[i] < b->Words[i] ? -1 : 1;
  }
  return 0;
}

// Subtracts b from a, which is not less than b.
static void BigSubtract(BigNumber *a, const BigNumber *b) {
  assert(BigCompare(a, b) >= 0);
  uint32_t borrow = 0;
  for (int32_t i = 0; i < a->Count; i++) {
    uint64_t subtrahend = (uint64_t)(i < b->Count ? b->Words[i] : 0) + borrow;
    borrow = a->Words[i] < subtrahend;
    a->Words[i] = (uint32_t)((uint64_t)a->Words[i] - subtrahend);
  }
  while (a->Count > 0 && a->Words[a->Count - 1] == 0) a->Count--;
}

// Returns the 64 leading bits of number, which is not zero, and sets *scale
// so that number is about the result times two to the -scale; *sticky is set
// when bits below them were dropped.
static uint64_t BigLeadingBits(const BigNumber *number, int32_t *scale, int *sticky) {
  int32_t length = BigBitLength(number);
  assert(length > 0);
  uint64_t bits = 0;
  for (int32_t i = length - 1; i >= length - 64; i--) bits = (bits << 1) | (i >= 0 ? BigBit(number, i) : 0);
  *scale = 64 - length;
  *sticky = length > 64 && BigAnyBitBelow(number, length - 64);
  return bits;
}

// Returns the 62 to 64 leading bits of numerator / denominator by long
// division, and sets *scale so that the fraction is about the result times
// two to the -scale; *sticky is set when a remainder was left. Both numbers
// are used up.
static uint64_t BigDivideLeadingBits(BigNumber *numerator, BigNumber *denominator, int32_t *scale,
                                     int *sticky) {
  // With this scale the quotient lies in [2^62, 2^64).
  *scale = 63 + BigBitLength(denominator) - BigBitLength(numerator);
  if (*scale >= 0) BigShiftLeft(numerator, *scale);
  if (*scale < 0) BigShiftLeft(denominator, -*scale);
  BigShiftLeft(denominator, 63);
  uint64_t quotient = 0;
  for (int bit = 63; bit >= 0; bit--) {
    quotient <<= 1;
    if (BigCompare(numerator, denominator) >= 0) {
      BigSubtract(numerator, denominator);
      quotient |= 1;
    }
    if (bit > 0) BigShiftRightOne(denominator);
  }
  *sticky = numerator->Count != 0;
  return quotient;
}

// Returns the index of the highest set bit of bits, which is not zero.
static int32_t TopBitIndex(uint64_t bits) {
  assert(bits != 0);
  return 63 - __builtin_clzll(bits);
}

// Returns the bit pattern of the double nearest to bits times two to the
// -scale, where sticky tells that the exact value is a little above that;
// halfway cases go to even. Sets *overflow when that is beyond the largest
// double.
static uint64_t RoundToDoubleBits(uint64_t bits, int32_t scale, int sticky, int32_t *overflow) {
  int32_t top = TopBitIndex(bits);
  int32_t lead = top - scale;  // the value lies in [2^lead, 2^(lead + 1))
  if (lead > 1023) {
    *overflow = 1;
    return DOUBLE_INFINITY_BITS;
  }
  int32_t keep = lead >= -1022 ? 53 : lead + 1075;  // significant bits a double has there
  if (keep < 0) return 0;
  int32_t drop = top + 1 - keep;
  uint64_t mantissa = drop >= 64 ? 0 : bits >> drop;
  uint64_t rest = drop >= 64 ? bits : bits & ((1ull << drop) - 1);
  uint64_t half = 1ull << (drop - 1);
  if (rest > half || (rest == half && (sticky || (mantissa & 1)))) mantissa++;
  // A normal double's exponent field counts from 1,023; the mantissa's own
  // leading bit adds one to it, and a carry out of the mantissa one more.
  uint64_t pattern = keep == 53 ? ((uint64_t)(lead + 1022) << 52) + mantissa : mantissa;
  if (pattern >= DOUBLE_INFINITY_BITS) {
    *overflow = 1;
    return DOUBLE_INFINITY_BITS;
  }
  return pattern;
}

// Returns the double whose bit pattern is pattern.
static double DoubleOfBits(uint64_t pattern) {
  double value = 0.0;
  memcpy(&value, &pattern, sizeof value);
  return value;
}

double RoundDecimalToDouble(const char *digits, int32_t count, int32_t exponent, int32_t *overflow) {
  assert(count >= 1 && count <= ROUND_DIGIT_LIMIT && digits[0] != '0');
  *overflow = 0;
  int32_t lead = exponent + count - 1;
  if (lead > LEAD_EXPONENT_OVERFLOW) {
    *overflow = 1;
    return HUGE_VAL;
  }
  if (lead < LEAD_EXPONENT_UNDERFLOW) return 0.0;
  BigNumber numerator;
  BigFromDigits(&numerator, digits, count);
  int32_t scale = 0;
  int sticky = 0;
  uint64_t bits = 0;
  if (exponent >= 0) {
    BigMultiplyPow10(&numerator, exponent);
    bits = BigLeadingBits(&numerator, &scale, &sticky);
  } else {
    BigNumber denominator;
    BigSetSmall(&denominator, 1);
    BigMultiplyPow10(&denominator, -exponent);
    bits = BigDivideLeadingBits(&numerator, &denominator, &scale, &sticky);
  }
  return DoubleOfBits(RoundToDoubleBits(bits, scale, sticky, overflow));
}

// Sets *high and *low to the 128-bit product of a and b, from four products
// of 32-bit halves: 32-bit x86 has no wider multiplication.
static void MultiplyWide(uint64_t a, uint64_t b, uint64_t *high, uint64_t *low) {
  uint64_t aLow = (uint32_t)a, aHigh = a >> 32, bLow = (uint32_t)b, bHigh = b >> 32;
  uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh, highLow = aHigh * bLow;
  uint64_t cross = (lowLow >> 32) + (uint32_t)lowHigh + (uint32_t)highLow;
  *low = (cross << 32) | (uint32_t)lowLow;
  *high = aHigh * bHigh + (lowHigh >> 32) + (highLow >> 32) + (cross >> 32);
}

// The most decimal places a number of at most 19 digits can have and still
// be an exact binary fraction: its digits must then be a multiple of five to
// that power, and 5^28 is beyond 2^64.
#define DYADIC_PLACES_MAX 27

// Returns the bit pattern of the double nearest to digits times ten to the
// -places (1 to DYADIC_PLACES_MAX) when that number is an exact binary
// fraction, digits / 5^places times two to the -places; sets *found to 0 and
// returns 0 when it is not.
static uint64_t RoundDyadicShortDecimal(uint64_t digits, int32_t places, int32_t *found) {
  assert(places >= 1 && places <= DYADIC_PLACES_MAX);
  uint64_t power = 1;
  for (int32_t i = 0; i < places; i++) power *= 5;
  *found = digits % power == 0;
  if (!*found) return 0;
  uint64_t whole = digits / power;
  int32_t shift = __builtin_clzll(whole);
  int32_t overflow = 0;
  return RoundToDoubleBits(whole << shift, places + shift, 0, &overflow);
}

int32_t RoundShortDecimalToDouble(uint64_t digits, int32_t exponent, double *value, int32_t *overflow) {
  assert(digits != 0 && digits <= 9999999999999999999ull);
  assert(exponent >= FIVE_POWER_MIN && exponent <= FIVE_POWER_MAX);
  const FivePower *power = &FivePowers[exponent - FIVE_POWER_MIN];
  int32_t shift = __builtin_clzll(digits);
  uint64_t normal = digits << shift;  // top bit set: the product has 191 or 192 bits
  uint64_t top = 0, upper = 0, lower = 0, lowest = 0;
  MultiplyWide(normal, power->High, &top, &upper);
  MultiplyWide(normal, power->Low, &lower, &lowest);
  upper += lower;  // the 64 bits below the leading ones; a carry goes up
  top += upper < lower;
  int32_t exact = exponent >= 0 && exponent <= FIVE_POWER_EXACT_MAX;
  if (!exact && upper == UINT64_MAX) {
    // The missing part of a truncated power could carry into the leading
    // bits, or the number could be an exact halfway point.
    if (exponent >= 0 || exponent < -DYADIC_PLACES_MAX) return 0;
    int32_t found = 0;
    uint64_t pattern = RoundDyadicShortDecimal(digits, -exponent, &found);
    if (!found) return 0;
    *overflow = 0;
    *value = DoubleOfBits(pattern);
    return 1;
  }
  // A truncated power leaves a remainder below the leading bits, never zero.
  int sticky = exact ? upper != 0 || lowest != 0 : 1;
  *overflow = 0;
  *value = DoubleOfBits(RoundToDoubleBits(top, -(128 + power->Scale + exponent - shift), sticky, overflow));
  return 1;
}
