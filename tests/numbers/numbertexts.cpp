// Generated number texts for the differential test of the key number reader.
#include "numbertexts.h"

#include <vector>

namespace numbertexts {

namespace {

// A small random generator (splitmix64) whose sequence is fixed by its seed
// on every build, unlike the standard distributions.
struct Random {
  uint64_t state;
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Returns a number from 0 to bound - 1.
  int Below(int bound) { return static_cast<int>(Next() % static_cast<uint64_t>(bound)); }
  // Returns a number from low to high, both included.
  int Between(int low, int high) { return low + Below(high - low + 1); }
  // Returns one of the texts.
  template <size_t N>
  const char *Pick(const char *const (&texts)[N]) {
    return texts[Below(static_cast<int>(N))];
  }
};

const char *const kSigns[] = {"", "", "+", "-", "-"};
const char *const kLetters[] = {"e", "E", "d", "D"};
const char *const kExponentSigns[] = {"", "+", "-"};
const char *const kTails[] = {"x", " 12", "e", "e+", "d-", ",5", ".5", "e5x", "  apples"};

// Returns count random decimal digits, the first nonzero when leading is set.
std::string RandomDigits(Random &random, int count, bool leading) {
  std::string digits;
  for (int i = 0; i < count; i++)
    digits += static_cast<char>('0' + (i == 0 && leading ? random.Between(1, 9) : random.Below(10)));
  return digits;
}

// Returns an exponent part: a letter, maybe a sign, and the value's digits.
std::string ExponentText(Random &random, int value) {
  std::string sign = value < 0 ? "-" : random.Pick(kExponentSigns);
  if (sign == "-" && value > 0) sign = "+";
  int magnitude = value < 0 ? -value : value;
  std::string zeros = random.Below(8) == 0 ? "00" : "";
  return random.Pick(kLetters) + sign + zeros + std::to_string(magnitude);
}

// Writes digits times ten to the exponent in one of the number's forms: with
// a point after the first digit and an exponent, as an integer with an
// exponent, or with the point placed so that no exponent is needed when that
// is short.
std::string Written(Random &random, const std::string &digits, int exponent) {
  int count = static_cast<int>(digits.size());
  switch (random.Below(3)) {
    case 0:
      return digits.substr(0, 1) + (count > 1 ? "." + digits.substr(1) : "") +
             ExponentText(random, exponent + count - 1);
    case 1:
      return digits + ExponentText(random, exponent);
    default:
      if (exponent >= 0 && exponent <= 25) return digits + std::string(exponent, '0');
      if (exponent < 0 && -exponent <= count) {
        return digits.substr(0, count + exponent) + "." + digits.substr(count + exponent);
      }
      if (exponent < 0 && -exponent <= count + 25) return "0." + std::string(-exponent - count, '0') + digits;
      return digits + ExponentText(random, exponent);
  }
}

// Adds one unit to the last digit of a digit string (which may grow by one digit).
std::string Incremented(std::string digits) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      digits[i]++;
      return digits;
    }
    digits[i] = '0';
  }
  return "1" + digits;
}

// Short numbers in every written form: 1 to 19 significant digits, leading
// zeros, points anywhere, exponents over the whole range and beyond.
std::string ShortRandom(Random &random) {
  int count = random.Between(1, 19);
  std::string digits = RandomDigits(random, count, true);
  if (random.Below(6) == 0) {
    int kept = random.Between(1, count);
    digits =
        digits.substr(0, static_cast<size_t>(kept)) + std::string(static_cast<size_t>(count - kept), '0');
  }
  std::string text = random.Below(8) == 0 ? " \t" : "";
  text += random.Pick(kSigns);
  if (random.Below(8) == 0) text += std::string(static_cast<size_t>(random.Between(1, 3)), '0');
  int point = random.Between(0, count);
  if (point == 0 && random.Below(2) == 0) {
    text += "0." + std::string(static_cast<size_t>(random.Below(30)), '0') + digits;
  } else if (point == count) {
    text += digits + (random.Below(2) ? "." : "");
  } else {
    text += digits.substr(0, point) + "." + digits.substr(point);
  }
  if (random.Below(2) == 0) text += ExponentText(random, random.Between(-360, 345));
  if (random.Below(4) == 0) text += random.Pick(kTails);
  return text;
}

// The points halfway between two doubles, and the decimals of 15 to 19
// digits just below and just above them; some doubles' own leading digits.
std::string NearHalfway(Random &random) {
  uint64_t bits = random.Next() % 0x7FF0000000000000ull;
  if (random.Below(8) == 0) bits %= 1ull << 52;  // a subnormal
  int biased = static_cast<int>(bits >> 52);
  uint64_t mantissa = bits & ((1ull << 52) - 1);
  int power = -1074;
  if (biased != 0) {
    mantissa |= 1ull << 52;
    power = biased - 1075;
  }
  int variant = random.Below(4);
  int exponent = 0;
  std::string digits = variant == 3 ? ExactDecimal(mantissa == 0 ? 1 : mantissa, power, exponent)
                                    : ExactDecimal(2 * mantissa + 1, power - 1, exponent);
  int keep = variant == 0 ? 19 : random.Between(15, 19);
  if (variant == 3) keep = random.Between(15, 17);
  if (static_cast<int>(digits.size()) > keep) {
    exponent += static_cast<int>(digits.size()) - keep;
    digits.resize(static_cast<size_t>(keep));
    if (variant == 2) digits = Incremented(digits);
  }
  return random.Pick(kSigns) + Written(random, digits, exponent);
}

// Exact binary fractions such as 3.5, 12.250 or 35e-1: short decimals whose
// value is a double or a point halfway between two.
std::string BinaryFraction(Random &random) {
  int bits = random.Between(1, 54);
  uint64_t whole = (random.Next() >> (64 - bits)) | 1;
  int places = random.Between(0, 27);
  int exponent = 0;
  std::string digits = ExactDecimal(whole, -places, exponent);
  int zeros = random.Below(4);
  digits += std::string(static_cast<size_t>(zeros), '0');
  exponent -= zeros;
  return random.Pick(kSigns) + Written(random, digits, exponent);
}

// The edges: integers around powers of two and ten, the ends of the
// exponent table, and texts with no number or a zero.
std::string Edge(Random &random) {
  static const char *const kFixed[] = {"0",     "-0",    "0e999",  "0.000",  "",       "abc",    "+",
                                       ".",     "-.5",   "1e",     "5.e-1",  "-.e5",   "0x1A",   "nan",
                                       "1e309", "1e308", "1e-342", "1e-343", "1e-324", "2e-324", "3e-324"};
  switch (random.Below(4)) {
    case 0:
      return random.Pick(kFixed);
    case 1: {
      int power = random.Between(50, 64);
      uint64_t value = (power == 64 ? 0 : 1ull << power) + static_cast<uint64_t>(random.Between(-3, 3));
      if (power == 64) return random.Below(2) ? "18446744073709551615" : "18446744073709551616";
      return std::to_string(value);
    }
    case 2: {
      int power = random.Between(15, 20);
      std::string nines(static_cast<size_t>(power), '9');
      return random.Below(2) ? nines : Incremented(nines).substr(0, static_cast<size_t>(power)) + "1";
    }
    default: {
      int count = random.Between(1, 19);
      int lead = random.Below(2) ? random.Between(-346, -338) : random.Between(304, 312);
      return random.Pick(kSigns) + Written(random, RandomDigits(random, count, true), lead - count + 1);
    }
  }
}

// Keys as files hold them, right-aligned in 20 columns: integers, decimals
// with four places, and seven digits with a two-digit exponent.
std::string KeyLike(Random &random) {
  std::string sign = random.Below(2) ? "-" : "";
  std::string text;
  switch (random.Below(3)) {
    case 0:
      text = sign + std::to_string(random.Between(0, 999999999));
      break;
    case 1:
      text = sign + std::to_string(random.Between(0, 999999)) + "." + RandomDigits(random, 4, false);
      break;
    default: {
      int exponent = random.Between(-30, 30);
      std::string digits = RandomDigits(random, 7, true);
      text = sign + digits.substr(0, 1) + "." + digits.substr(1) + (exponent < 0 ? "e-" : "e+") +
             (exponent > -10 && exponent < 10 ? "0" : "") +
             std::to_string(exponent < 0 ? -exponent : exponent);
    }
  }
  if (text.size() < 20) text = std::string(20 - text.size(), ' ') + text;
  return text + " " + RandomDigits(random, random.Below(6), false);
}

// Numbers of 20 to 40 digits, some of them 19 digits and zeros: the full
// reader's part, next to the quick path's limit.
std::string LongRandom(Random &random) {
  int count = random.Between(20, 40);
  std::string digits = RandomDigits(random, count, true);
  if (random.Below(3) == 0) digits = digits.substr(0, 19) + std::string(static_cast<size_t>(count - 19), '0');
  return random.Pick(kSigns) + Written(random, digits, random.Between(-350, 300));
}

}  // namespace

const char *KindName(int kind) {
  static const char *const kNames[kKindCount] = {"short random", "near halfway", "binary fraction",
                                                 "edge",         "key-like",     "long random"};
  return kind >= 0 && kind < kKindCount ? kNames[kind] : "?";
}

std::string ExactDecimal(uint64_t odd, int power, int &exponent) {
  // Base 10^9 words, least significant first.
  const uint32_t kBase = 1000000000u;
  std::vector<uint32_t> words = {static_cast<uint32_t>(odd % kBase),
                                 static_cast<uint32_t>(odd / kBase % kBase),
                                 static_cast<uint32_t>(odd / kBase / kBase)};
  // Times 2^power, or 5^-power with -power decimal places, in steps of 2^28
  // or 5^13 that keep each word's product within 64 bits.
  int remaining = power < 0 ? -power : power;
  while (remaining > 0) {
    int step = remaining < (power >= 0 ? 28 : 13) ? remaining : (power >= 0 ? 28 : 13);
    uint64_t factor = 1;
    for (int i = 0; i < step; i++) factor *= power >= 0 ? 2 : 5;
    uint64_t carry = 0;
    for (uint32_t &word : words) {
      carry += word * factor;
      word = static_cast<uint32_t>(carry % kBase);
      carry /= kBase;
    }
    for (; carry != 0; carry /= kBase) words.push_back(static_cast<uint32_t>(carry % kBase));
    remaining -= step;
  }
  while (words.size() > 1 && words.back() == 0) words.pop_back();
  std::string digits = std::to_string(words.back());
  for (size_t i = words.size() - 1; i-- > 0;) {
    std::string word = std::to_string(words[i]);
    digits += std::string(9 - word.size(), '0') + word;
  }
  exponent = power < 0 ? power : 0;
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    exponent++;
  }
  return digits;
}

std::string Make(uint64_t seed, uint64_t index) {
  Random random = {seed * 0x2545F4914F6CDD1Dull ^ (index + 1) * 0x9E3779B97F4A7C15ull};
  random.Next();
  switch (static_cast<int>(index % kKindCount)) {
    case kShortRandom:
      return ShortRandom(random);
    case kNearHalfway:
      return NearHalfway(random);
    case kBinaryFraction:
      return BinaryFraction(random);
    case kEdge:
      return Edge(random);
    case kKeyLike:
      return KeyLike(random);
    default:
      return LongRandom(random);
  }
}

}  // namespace numbertexts
