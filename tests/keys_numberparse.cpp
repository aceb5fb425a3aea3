// ParseKeyNumber: the number rule (blanks, sign, digits, the exponent letters
// e E d D), the profile's overflow value, correct rounding for any number of
// digits, and independence of the process's locale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/numbers/numberparse.h"

namespace {

// The value the profile gives a number too large for a double.
#if defined(LINARR_PROFILE16)
const double kOverflow = DBL_MAX;
#else
const double kOverflow = HUGE_VAL;
#endif

// Returns the bit pattern of a double, so that results compare exactly.
uint64_t Bits(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

struct RuleCase {
  const char *text;
  double value;
};

TEST(ParseKeyNumberTest, FollowsTheNumberRule) {
  const RuleCase cases[] = {
      {"  42 apples", 42},
      {"abc", 0},
      {"-3.5e2x", -350},
      {"1d3", 1000},
      {"1D-2", 0.01},
      {"2E+3", 2000},
      {".5", 0.5},
      {"5.", 5},
      {"5.e1", 50},
      {"1e", 1},
      {"1e+", 1},
      {"1dx", 1},
      {"1,234", 1},
      {"+", 0},
      {"-", 0},
      {".", 0},
      {"-.e5", 0},
      {"+.25", 0.25},
      {"- 5", 0},
      {"0x1A", 0},
      {"nan", 0},
      {"inf", 0},
      {"infinity", 0},
      {" \t\n\v\f\r7", 7},
      {"\xA0"
       "7",
       0},
      {"", 0},
      {"007.50", 7.5},
      {"1e999", kOverflow},
      {"-1e999", -kOverflow},
      {"1.7976931348623157e308", DBL_MAX},
      {"1.7976931348623159e308", kOverflow},
      {"1e-999", 0},
      {"4.9406564584124654e-324", 4.9406564584124654e-324},
      {"2.4703282292062327e-324", 0},
      {"2.4703282292062328e-324", 4.9406564584124654e-324},
      {"1e999999999999999999999", kOverflow},
      {"1e-999999999999999999999", 0},
  };
  for (const RuleCase &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Bits(ParseKeyNumber(c.text)), Bits(c.value)) << ParseKeyNumber(c.text) << " for " << c.value;
  }
}

TEST(ParseKeyNumberTest, ZeroKeepsItsSign) {
  EXPECT_EQ(Bits(ParseKeyNumber("-0")), Bits(-0.0));
  EXPECT_EQ(Bits(ParseKeyNumber("0.000")), Bits(0.0));
}

// Returns the exact decimal text of mantissa times two to the exponent.
std::string ExactDecimal(uint64_t mantissa, int exponent) {
  std::vector<int64_t> digits;  // least significant first
  for (; mantissa != 0; mantissa /= 10) digits.push_back(static_cast<int64_t>(mantissa % 10));
  // Times 2^k, or 5^k with k decimal places; in steps of 2^30 or 5^13.
  int remaining = std::abs(exponent);
  while (remaining > 0) {
    int step = std::min(remaining, exponent >= 0 ? 30 : 13);
    int64_t factor = 1;
    for (int n = 0; n < step; n++) factor *= exponent >= 0 ? 2 : 5;
    int64_t carry = 0;
    for (int64_t &digit : digits) {
      int64_t product = digit * factor + carry;
      digit = product % 10;
      carry = product / 10;
    }
    for (; carry != 0; carry /= 10) digits.push_back(carry % 10);
    remaining -= step;
  }
  size_t fraction = exponent >= 0 ? 0 : static_cast<size_t>(-exponent);
  while (digits.size() <= fraction) digits.push_back(0);
  std::string text;
  for (size_t i = digits.size(); i-- > 0;) {
    text += static_cast<char>('0' + digits[i]);
    if (i == fraction && i != 0) text += '.';
  }
  return text;
}

// Returns text, a decimal number, less one unit of its last digit.
std::string DecrementLastDigit(std::string text) {
  for (size_t i = text.size(); i-- > 0;) {
    if (text[i] == '.') continue;
    if (text[i] != '0') {
      text[i]--;
      return text;
    }
    text[i] = '9';
  }
  throw std::invalid_argument("cannot decrement " + text);
}

// Splits a positive finite double into mantissa times two to the exponent.
void Split(double value, uint64_t &mantissa, int &exponent) {
  uint64_t bits = Bits(value);
  int biased = static_cast<int>(bits >> 52);
  mantissa = bits & ((uint64_t(1) << 52) - 1);
  exponent = -1074;
  if (biased != 0) {
    mantissa |= uint64_t(1) << 52;
    exponent = biased - 1075;
  }
}

// Reads the exact point halfway between value and the next double up, and
// points a hair's breadth above and below it, each written with more digits
// than the reader keeps.
void ExpectHalfwayRounding(double value) {
  uint64_t mantissa;
  int exponent;
  Split(value, mantissa, exponent);
  double next = std::nextafter(value, HUGE_VAL);
  double even = (mantissa % 2 == 0) ? value : next;
  if (std::isinf(next)) next = even = kOverflow;
  std::string halfway = ExactDecimal(2 * mantissa + 1, exponent - 1);
  std::string longTail = std::string(900, '0') + "1";
  std::string above = halfway + (halfway.find('.') == std::string::npos ? "." : "") + longTail;
  std::string below = DecrementLastDigit(halfway) + (halfway.find('.') == std::string::npos ? "." : "") +
                      std::string(900, '9');
  SCOPED_TRACE(halfway.substr(0, 40));
  EXPECT_EQ(Bits(ParseKeyNumber(halfway.c_str())), Bits(even)) << "halfway goes to even";
  EXPECT_EQ(Bits(ParseKeyNumber(above.c_str())), Bits(next)) << "just above halfway";
  EXPECT_EQ(Bits(ParseKeyNumber(below.c_str())), Bits(value)) << "just below halfway";
}

TEST(ParseKeyNumberTest, RoundsHalfwayPointsToEvenAndTheirNeighboursCorrectly) {
  std::mt19937_64 random(7);
  std::vector<double> values = {1.0,
                                2.0,
                                9007199254740992.0,
                                0.1,
                                1e22,
                                1e23,
                                DBL_MIN,
                                DBL_MAX,
                                std::nextafter(DBL_MIN, 0.0),
                                std::nextafter(0.0, 1.0)};
  for (int i = 0; i < 300; i++) {
    uint64_t bits = random() % 0x7FF0000000000000ull;  // any positive finite double
    if (i % 3 == 0) bits %= uint64_t(1) << 52;         // a subnormal
    double value;
    std::memcpy(&value, &bits, sizeof value);
    if (value != 0.0) values.push_back(value);
  }
  for (double value : values) ExpectHalfwayRounding(value);
}

TEST(ParseKeyNumberTest, HalfTheSmallestSubnormalRoundsToZero) {
  std::string half = ExactDecimal(1, -1075);
  EXPECT_EQ(Bits(ParseKeyNumber(half.c_str())), Bits(0.0));
  EXPECT_EQ(Bits(ParseKeyNumber((half + "1").c_str())), Bits(std::nextafter(0.0, 1.0)));
}

TEST(ParseKeyNumberTest, LongDigitStringsKeepTheirScale) {
  const std::string zeros(1000, '0');
  struct LongCase {
    std::string text;
    double value;
  };
  const LongCase cases[] = {
      {"0." + zeros + "1e1005", 1e4},
      {"1" + zeros + "e-1000", 1.0},
      {zeros + "12.5", 12.5},
      {"9007199254740993", 9007199254740992.0},
      {"9007199254740993." + zeros + "1", 9007199254740994.0},
      {"1" + zeros, kOverflow},
      {"0." + zeros + "1", 0.0},
  };
  for (const LongCase &c : cases) {
    SCOPED_TRACE(c.text.substr(0, 30) + "... (" + std::to_string(c.text.size()) + " characters)");
    EXPECT_EQ(Bits(ParseKeyNumber(c.text.c_str())), Bits(c.value));
  }
}

TEST(ParseKeyNumberTest, ShortNumbersMissedByDoubleRoundingOnX87) {
  // The fast paths of library conversions multiply in the x87's 64-bit
  // precision and round again to 53 bits; these land one unit off there.
  EXPECT_EQ(Bits(ParseKeyNumber("-667608.993893756e26")), Bits(-6.6760899389375605e+31));
  EXPECT_EQ(Bits(ParseKeyNumber("667608.993893756e26")), Bits(6.6760899389375605e+31));
}

TEST(ParseKeyNumberTest, TheQuickPathTakesShortNumbersAndAgreesWithTheFullReader) {
  // Whether the quick path takes a text, and then the same double as the
  // full reader; ParseKeyNumber gives that double either way.
  struct QuickCase {
    std::string text;
    bool taken;
  };
  const std::string zeros(400, '0');
  const QuickCase cases[] = {
      {"3.5", true},  // an exact binary fraction: the truncated power of ten leaves it undecided
      {"12.0", true},
      {"-0.0625", true},
      {"90071992547409930e-1", true},  // 2^53 + 1, halfway, to even
      {"9007199254740993", true},
      {"9007199254740995", true},
      {"0.1", true},
      {"-667608.993893756e26", true},
      {"9999999999999999999", true},  // 19 digits
      {"99999999999999999999", false},
      {"1234567890123456789" + std::string(30, '0'), true},  // 19 digits, then zeros
      {"1234567890123456789.000000001", false},
      {"1e-400", true},  // zero
      {"-9999999999999999999e-343", true},
      {"1e400", true},  // overflow
      {"1.7976931348623157e308", true},
      {"1.7976931348623159e308", true},
      {"2.4703282292062328e-324", true},  // subnormal
      {"0." + zeros + "1", false},
      {"1" + zeros + "e-400", false},
      {"42 apples", true},
      {"abc", true},
  };
  for (const QuickCase &c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    double quick = 0.0;
    int32_t taken = ParseKeyNumberQuickly(c.text.c_str(), &quick);
    double full = ParseKeyNumberInFull(c.text.c_str());
    EXPECT_EQ(taken != 0, c.taken);
    if (taken) {
      EXPECT_EQ(Bits(quick), Bits(full)) << quick << " for " << full;
    }
    EXPECT_EQ(Bits(ParseKeyNumber(c.text.c_str())), Bits(full));
  }
}

// Returns a random number text that both the key rule and strtod read whole.
std::string RandomNumberText(std::mt19937 &random) {
  std::string text;
  const char *signs[] = {"", "+", "-"};
  text += signs[random() % 3];
  int integerDigits = static_cast<int>(random() % 22), fractionDigits = static_cast<int>(random() % 22);
  if (random() % 50 == 0) integerDigits = 400 + static_cast<int>(random() % 400);
  if (integerDigits + fractionDigits == 0) integerDigits = 1;
  for (int i = 0; i < integerDigits; i++) text += static_cast<char>('0' + random() % 10);
  if (fractionDigits > 0) text += '.';
  for (int i = 0; i < fractionDigits; i++) text += static_cast<char>('0' + random() % 10);
  if (random() % 2) text += "e" + std::to_string(static_cast<int>(random() % 700) - 350);
  return text;
}

TEST(ParseKeyNumberTest, AgreesWithTheCLibraryOnRandomNumbers) {
  // strtod in the "C" locale rounds correctly and reads this subset alike.
  ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  std::mt19937 random(11);
  for (int i = 0; i < 20000; i++) {
    std::string text = RandomNumberText(random);
    double expected = std::strtod(text.c_str(), nullptr);
    if (std::isinf(expected)) expected = expected > 0 ? kOverflow : -kOverflow;
    ASSERT_EQ(Bits(ParseKeyNumber(text.c_str())), Bits(expected)) << text;
  }
}

// Sets a locale for the process for the lifetime of the guard.
struct LocaleGuard {
  std::string previous = std::setlocale(LC_ALL, nullptr);
  ~LocaleGuard() { std::setlocale(LC_ALL, previous.c_str()); }
};

TEST(ParseKeyNumberTest, ADecimalCommaLocaleStillReadsAPoint) {
  LocaleGuard guard;
  const char *names[] = {"de_DE.UTF-8", "de_DE.utf8",  "de_DE",      "de_DE.ISO-8859-1",
                         "fr_FR.UTF-8", "fr_FR.utf8",  "fr_FR",      "nl_NL.UTF-8",
                         "es_ES.UTF-8", "it_IT.UTF-8", "ru_RU.UTF-8"};
  const char *found = nullptr;
  for (const char *name : names) {
    if (std::setlocale(LC_ALL, name) != nullptr && std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
      found = name;
      break;
    }
  }
  if (found == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed (try de_DE.UTF-8)";
  SCOPED_TRACE(found);
  ASSERT_EQ(std::strtod("1,5", nullptr), 1.5) << "the locale is in effect";
  EXPECT_EQ(ParseKeyNumber("1.5"), 1.5);
  EXPECT_EQ(ParseKeyNumber("1,5"), 1.0);
  EXPECT_EQ(ParseKeyNumber("-2.25d1"), -22.5);
}

}  // namespace
