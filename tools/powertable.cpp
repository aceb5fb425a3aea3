// powertable: writes engine/numbers/numberpowers.cpp, the table of powers of five that
// the quick path of the key number reader multiplies by. It runs on the build
// machine (host compiler) and works in exact big-integer arithmetic alone.
//
//   powertable OUT.cpp           writes the table
//   powertable --check FILE.cpp  exits nonzero unless FILE.cpp is exactly
//                                what the tool writes
//
// Entry q (FIVE_POWER_MIN <= q <= FIVE_POWER_MAX) holds a 128-bit integer M
// with its top bit set and a binary scale S such that five to the q is
// M times two to the S, truncated: M = floor(5^q / 2^S). M is exact for
// 0 <= q <= FIVE_POWER_EXACT_MAX, the powers below 2^128.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The exponents the table covers. A number of at most 19 significant digits
// times ten to an exponent below -342 is under half the smallest subnormal
// double; one times ten to an exponent above 308 is beyond the largest double.
const int kLowest = -342;
const int kHighest = 308;

// A big unsigned integer, 32-bit words, least significant first, no leading
// zero word.
using Big = std::vector<uint32_t>;

[[noreturn]] void Die(const std::string &message) {
  std::cerr << "powertable: " << message << "\n";
  std::exit(1);
}

void Trim(Big &a) {
  while (!a.empty() && a.back() == 0) a.pop_back();
}

// Returns a times a small factor.
Big Times(const Big &a, uint32_t factor) {
  Big result;
  uint64_t carry = 0;
  for (uint32_t word : a) {
    carry += static_cast<uint64_t>(word) * factor;
    result.push_back(static_cast<uint32_t>(carry));
    carry >>= 32;
  }
  if (carry != 0) result.push_back(static_cast<uint32_t>(carry));
  return result;
}

// Returns five to the n.
Big FivePower(int n) {
  Big result = {1};
  for (int i = 0; i < n; i++) result = Times(result, 5);
  return result;
}

// Returns the number of bits of a.
int BitLength(const Big &a) {
  if (a.empty()) return 0;
  int length = static_cast<int>(a.size() - 1) * 32;
  for (uint32_t top = a.back(); top != 0; top >>= 1) length++;
  return length;
}

// Returns bit i of a.
int Bit(const Big &a, int i) { return i / 32 < static_cast<int>(a.size()) ? (a[i / 32] >> (i % 32)) & 1 : 0; }

// Returns a shifted right by bits (truncating), or left when bits < 0.
Big Shift(const Big &a, int bits) {
  int length = BitLength(a);
  Big result((std::max(length - bits, 0) + 31) / 32 + 1, 0);
  for (int i = 0; i < static_cast<int>(result.size()) * 32; i++) {
    int from = i + bits;
    if (from >= 0 && Bit(a, from)) result[i / 32] |= 1u << (i % 32);
  }
  Trim(result);
  return result;
}

// Returns -1, 0 or 1 as a < b, a == b, a > b.
int Compare(const Big &a, const Big &b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (size_t i = a.size(); i-- > 0;)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

// Sets a to a - b, where a >= b.
void Subtract(Big &a, const Big &b) {
  int64_t borrow = 0;
  for (size_t i = 0; i < a.size(); i++) {
    int64_t difference = static_cast<int64_t>(a[i]) - (i < b.size() ? b[i] : 0) - borrow;
    borrow = difference < 0;
    a[i] = static_cast<uint32_t>(difference + (borrow << 32));
  }
  Trim(a);
}

// Returns floor(2^power / divisor), by long division one bit at a time.
Big PowerOfTwoOver(int power, const Big &divisor) {
  Big quotient((power + 32) / 32, 0), remainder;
  for (int i = power; i >= 0; i--) {
    remainder = Shift(remainder, -1);
    if (i == power) remainder = Big{1};
    if (Compare(remainder, divisor) >= 0) {
      Subtract(remainder, divisor);
      quotient[i / 32] |= 1u << (i % 32);
    }
  }
  Trim(quotient);
  return quotient;
}

// One entry: the 128 bits as two words, the scale, and whether it is exact.
struct Entry {
  uint64_t high, low;
  int scale;
  bool exact;
};

// Returns the entry of five to the q.
Entry MakeEntry(int q) {
  Big mantissa;
  int scale = 0;
  bool exact = false;
  if (q >= 0) {
    Big power = FivePower(q);
    scale = BitLength(power) - 128;
    mantissa = Shift(power, scale);
    exact = scale <= 0 || Compare(Shift(mantissa, -scale), power) == 0;
  } else {
    Big divisor = FivePower(-q);
    int power = 127 + BitLength(divisor);
    mantissa = PowerOfTwoOver(power, divisor);
    scale = -power;
  }
  if (BitLength(mantissa) != 128) Die("entry " + std::to_string(q) + " is not 128 bits wide");
  mantissa.resize(4, 0);
  Entry entry;
  entry.high = (static_cast<uint64_t>(mantissa[3]) << 32) | mantissa[2];
  entry.low = (static_cast<uint64_t>(mantissa[1]) << 32) | mantissa[0];
  entry.scale = scale;
  entry.exact = exact;
  return entry;
}

// Returns the text of engine/numbers/numberpowers.cpp.
std::string Table() {
  std::vector<Entry> entries;
  int exactMax = -1;
  for (int q = kLowest; q <= kHighest; q++) {
    entries.push_back(MakeEntry(q));
    if (entries.back().exact && exactMax == q - 1) exactMax = q;
  }
  std::ostringstream out;
  out << "// The powers of five from 5^" << kLowest << " to 5^" << kHighest
      << " for the quick path of the key number\n"
         "// reader, written by tools/powertable.cpp in exact integer arithmetic; do\n"
         "// not edit. Entry q - FIVE_POWER_MIN is five to the q as High * 2^64 + Low\n"
         "// times two to the Scale, truncated; exact for 0 <= q <= "
      << exactMax << ".\n";
  out << "#include \"numberround.h\"\n\n";
  out << "#if FIVE_POWER_MIN != " << kLowest << " || FIVE_POWER_MAX != " << kHighest
      << " || FIVE_POWER_EXACT_MAX != " << exactMax << "\n";
  out << "#error \"numberround.h does not describe this table\"\n#endif\n\n";
  out << "const FivePower FivePowers[FIVE_POWER_MAX - FIVE_POWER_MIN + 1] = {\n";
  for (size_t i = 0; i < entries.size(); i++) {
    // The scales padded to one width, so that the comments stand in one
    // column, as clang-format aligns them.
    char scale[16], line[96];
    std::snprintf(scale, sizeof scale, "%d},", entries[i].scale);
    std::snprintf(line, sizeof line, "    {0x%016llXull, 0x%016llXull, %-6s  // 5^%d\n",
                  static_cast<unsigned long long>(entries[i].high),
                  static_cast<unsigned long long>(entries[i].low), scale, kLowest + static_cast<int>(i));
    out << line;
  }
  out << "};\n";
  return out.str();
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 2) {
    std::ofstream out(argv[1], std::ios::binary);
    out << Table();
    if (!out.flush()) Die(std::string("cannot write ") + argv[1]);
    return 0;
  }
  if (argc == 3 && std::string(argv[1]) == "--check") {
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) Die(std::string("cannot read ") + argv[2]);
    std::ostringstream text;
    text << in.rdbuf();
    if (text.str() != Table()) Die(std::string(argv[2]) + " is not the table this tool writes; run it again");
    std::cout << "powertable: " << argv[2] << " is up to date\n";
    return 0;
  }
  Die("usage: powertable OUT.cpp | powertable --check FILE.cpp");
}
