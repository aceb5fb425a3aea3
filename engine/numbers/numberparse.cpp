// The number reader of numeric keys: the value of the decimal number at the
// start of a key text, correctly rounded to a double whatever the process's
// locale.
//
// The key text is scanned by the key number rule alone: leading white space,
// an optional sign, digits with an optional fraction (or a fraction alone), and
// an optional exponent introduced by e, E, d or D. The key text never reaches
// a library reader: those accept forms the rule has not (hexadecimal, inf,
// nan, the decimal comma of a locale), refuse the exponent letters d and D,
// and on 32-bit x86 miss the nearest double for some numbers.
//
// Two scans read the rule. The quick scan gathers up to 19 significant digits
// into one integer with the number's decimal exponent, and numberround.cpp
// rounds that with a table of powers of five; nearly every key is read so.
// A number with more digits, an exponent beyond the table, or one of the rare
// cases the quick rounding cannot decide goes to the full scan, which keeps up
// to 800 significant digits and rounds them by exact big-integer arithmetic.
// Both give the same double, bit for bit.
#include "numberparse.h"

#include <assert.h>
#include <float.h>
#include <math.h>
#include <stdint.h>

#include "numberround.h"

// Significant digits kept of a number, and room for one sticky digit after
// them. Every point halfway between two neighbouring doubles is written with at
// most 767 significant digits, so 800 kept digits, plus one nonzero digit
// standing for all that were dropped when any of them was nonzero, round
// exactly as the full digit string would.
#define KEPT_DIGIT_LIMIT (ROUND_DIGIT_LIMIT - 1)
// The magnitude at which exponent and position counts stop growing, far
// beyond any exponent a double can reach, so that the counts never overflow.
#define EXPONENT_SATURATION 1000000000

// What the scan has found of one number.
struct ScannedNumber {
  char Digits[KEPT_DIGIT_LIMIT + 1];  // significant digits, the first nonzero; then the sticky digit
  int32_t DigitCount;                 // characters used in Digits
  int32_t DroppedNonzero;             // nonzero when a nonzero digit beyond the kept ones was dropped
  int32_t Scale;                      // the value is Digits as an integer times ten to the Scale
  int32_t Negative;                   // nonzero after a leading hyphen-minus
};

// Returns nonzero when ch is one of the white-space characters skipped before
// a number: space, tab, line feed, vertical tab, form feed, carriage return.
static int IsNumberSpace(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }

// Returns nonzero when ch is a decimal digit; the locale plays no part.
static int IsNumberDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Returns nonzero when ch introduces an exponent.
static int IsExponentLetter(char ch) { return ch == 'e' || ch == 'E' || ch == 'd' || ch == 'D'; }

// Returns a + b, held within plus or minus EXPONENT_SATURATION.
static int32_t AddSaturated(int32_t a, int32_t b) {
  int64_t sum = (int64_t)a + b;
  if (sum > EXPONENT_SATURATION) return EXPONENT_SATURATION;
  if (sum < -EXPONENT_SATURATION) return -EXPONENT_SATURATION;
  return (int32_t)sum;
}

// Reads an optional sign at *cursor and moves past it. Returns nonzero for a
// hyphen-minus.
static int32_t ReadSign(const char **cursor) {
  char ch = **cursor;
  if (ch == '+' || ch == '-') (*cursor)++;
  return ch == '-';
}

// Takes one mantissa digit into the scan. Leading zeros are not kept; a digit
// beyond the kept ones only marks whether something nonzero was dropped.
// Every fraction digit that is kept or leads moves the scale down, every
// integer digit that is dropped moves it up.
static void TakeDigit(ScannedNumber *number, char digit, int inFraction) {
  if (number->DigitCount == 0 && digit == '0') {
    if (inFraction) number->Scale = AddSaturated(number->Scale, -1);
  } else if (number->DigitCount < KEPT_DIGIT_LIMIT) {
    number->Digits[number->DigitCount++] = digit;
    if (inFraction) number->Scale = AddSaturated(number->Scale, -1);
  } else {
    if (digit != '0') number->DroppedNonzero = 1;
    if (!inFraction) number->Scale = AddSaturated(number->Scale, 1);
  }
}

// Takes the run of digits at *cursor into the scan and moves past it.
static void ReadDigitRun(const char **cursor, ScannedNumber *number, int inFraction) {
  for (; IsNumberDigit(**cursor); (*cursor)++) TakeDigit(number, **cursor, inFraction);
}

// Reads the exponent at cursor, if one stands there in full: a letter, an
// optional sign and at least one digit. Returns its value, or 0 when none.
static int32_t ReadExponent(const char *cursor) {
  if (!IsExponentLetter(*cursor)) return 0;
  cursor++;
  int32_t negative = ReadSign(&cursor);
  int32_t exponent = 0;
  for (; IsNumberDigit(*cursor); cursor++) {
    if (exponent <= EXPONENT_SATURATION / 10) exponent = exponent * 10 + (*cursor - '0');
  }
  if (exponent > EXPONENT_SATURATION) exponent = EXPONENT_SATURATION;
  return negative ? -exponent : exponent;
}

// Scans the number at the start of text into number. Returns nonzero when a
// number begins there, 0 when none does.
static int ScanNumber(const char *text, ScannedNumber *number) {
  const char *cursor = text;
  while (IsNumberSpace(*cursor)) cursor++;
  number->Negative = ReadSign(&cursor);
  int leadingDigit = IsNumberDigit(*cursor);
  if (!leadingDigit && !(cursor[0] == '.' && IsNumberDigit(cursor[1]))) return 0;
  ReadDigitRun(&cursor, number, 0);
  if (*cursor == '.') {
    cursor++;
    ReadDigitRun(&cursor, number, 1);
  }
  number->Scale = AddSaturated(number->Scale, ReadExponent(cursor));
  if (number->DroppedNonzero) {
    // The sticky digit, one place below the last kept one.
    number->Digits[number->DigitCount++] = '1';
    number->Scale = AddSaturated(number->Scale, -1);
  }
  return 1;
}

// Returns the value of a number too large for a double: infinity in the
// 32-bit profile, the largest finite double in the 16-bit profile, whose run
// time stops there; with the number's sign.
static double OverflowValue(int32_t negative) {
#if defined(LINARR_PROFILE16)
  double magnitude = DBL_MAX;
#else
  double magnitude = HUGE_VAL;
#endif
  return negative ? -magnitude : magnitude;
}

// Returns the double nearest to the scanned number, which has at least one
// significant digit; a number too large for a double gives the profile's
// overflow value.
static double ConvertScannedNumber(const ScannedNumber *number) {
  int32_t overflow = 0;
  double magnitude = RoundDecimalToDouble(number->Digits, number->DigitCount, number->Scale, &overflow);
  if (overflow) return OverflowValue(number->Negative);
  return number->Negative ? -magnitude : magnitude;
}

double ParseKeyNumberInFull(const char *text) {
  assert(text != NULL);
  ScannedNumber number;
  number.DigitCount = 0;
  number.DroppedNonzero = 0;
  number.Scale = 0;
  number.Negative = 0;
  if (!ScanNumber(text, &number)) return 0.0;
  if (number.DigitCount == 0) return number.Negative ? -0.0 : 0.0;
  return ConvertScannedNumber(&number);
}

// What the quick scan has found of one number.
struct ShortNumber {
  uint64_t Digits;     // the significant digits as an integer
  int32_t DigitCount;  // significant digits taken, from the first nonzero
  int32_t Scale;       // the value is Digits times ten to the Scale
  int32_t Negative;    // nonzero after a leading hyphen-minus
};

// The most leading zeros of a fraction the quick scan counts: any more and
// the number is below every exponent of the table.
#define SHORT_LEADING_ZERO_LIMIT (-FIVE_POWER_MIN)

// Takes the run of digits at *cursor into the quick scan and moves past it.
// Zeros after the 19th significant digit only move the scale: the integer
// times ten to the scale stays the number. Returns nonzero, or 0 when a
// nonzero digit follows the 19th, or the fraction has more leading zeros than
// the table reaches.
static int ReadShortDigitRun(const char **cursor, ShortNumber *number, int inFraction) {
  const char *at = *cursor;
  for (; IsNumberDigit(*at); at++) {
    uint32_t digit = (uint32_t)(*at - '0');
    if (number->DigitCount == 0 && digit == 0) {
      if (inFraction && --number->Scale < -SHORT_LEADING_ZERO_LIMIT) return 0;
    } else if (number->DigitCount < SHORT_DIGIT_LIMIT) {
      number->DigitCount++;
      number->Digits = number->Digits * 10 + digit;
      number->Scale -= inFraction;
    } else if (digit != 0) {
      return 0;
    } else if (!inFraction && ++number->Scale > FIVE_POWER_MAX) {
      return 0;
    }
  }
  *cursor = at;
  return 1;
}

// Scans the number at the start of text into number, quickly. Returns 1 when
// a number begins there and the scan took it, 0 when no number begins there,
// -1 when the number needs the full scan.
static int ScanShortNumber(const char *text, ShortNumber *number) {
  const char *cursor = text;
  while (IsNumberSpace(*cursor)) cursor++;
  number->Negative = ReadSign(&cursor);
  if (!IsNumberDigit(*cursor) && !(cursor[0] == '.' && IsNumberDigit(cursor[1]))) return 0;
  if (!ReadShortDigitRun(&cursor, number, 0)) return -1;
  if (*cursor == '.') {
    cursor++;
    if (!ReadShortDigitRun(&cursor, number, 1)) return -1;
  }
  number->Scale = AddSaturated(number->Scale, ReadExponent(cursor));
  return 1;
}

// Sets *value to the value of the short number. Returns nonzero, or 0 when
// it needs the exact rounding of the full reader.
static int ConvertShortNumber(const ShortNumber *number, double *value) {
  if (number->DigitCount == 0) {
    *value = number->Negative ? -0.0 : 0.0;
    return 1;
  }
  int32_t overflow = 0;
  double magnitude = 0.0;
  if (number->Scale > FIVE_POWER_MAX) {
    overflow = 1;  // at least 1e309
  } else if (number->Scale >= FIVE_POWER_MIN) {
    if (!RoundShortDecimalToDouble(number->Digits, number->Scale, &magnitude, &overflow)) return 0;
  }  // else below 1e-324, less than half the smallest subnormal: zero
  if (overflow) {
    *value = OverflowValue(number->Negative);
  } else {
    *value = number->Negative ? -magnitude : magnitude;
  }
  return 1;
}

int32_t ParseKeyNumberQuickly(const char *text, double *value) {
  assert(text != NULL);
  ShortNumber number = {0, 0, 0, 0};
  int found = ScanShortNumber(text, &number);
  if (found == 0) {
    *value = 0.0;
    return 1;
  }
  return found > 0 && ConvertShortNumber(&number, value);
}

double ParseKeyNumber(const char *text) {
  double value = 0.0;
  if (ParseKeyNumberQuickly(text, &value)) return value;
  return ParseKeyNumberInFull(text);
}
