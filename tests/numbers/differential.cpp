// number_differential: holds the key number reader's quick path against its
// full reader on generated number texts (tests/numbers/numbertexts.h).
//
//   number_differential [COUNT [SEED [FIRST]]]
//
// Reads texts FIRST to FIRST + COUNT - 1 of the sequence SEED (defaults
// 1,000,000, 1 and 0) with ParseKeyNumberInFull, ParseKeyNumberQuickly and
// ParseKeyNumber, and requires the same double, bit for bit, from each reader
// that takes the text. Prints how many texts of each kind the quick path
// took, and checksums of the texts and of the values, which are the same on
// every build for the same arguments. Exits nonzero on any difference, or
// when the quick path took too few of the kinds it is made for.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/numbers/numberparse.h"
#include "numbertexts.h"

namespace {

// Returns the bit pattern of a double.
uint64_t Bits(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Folds the bytes of a 64-bit value into an FNV-1a checksum.
void Fold(uint64_t &sum, uint64_t value) {
  for (int i = 0; i < 8; i++, value >>= 8) sum = (sum ^ (value & 0xFF)) * 0x100000001B3ull;
}

// Reads one of the arguments as a number, or stops with the usage.
uint64_t Argument(const char *text) {
  char *end = nullptr;
  unsigned long long value = std::strtoull(text, &end, 10);
  if (*text == '\0' || *end != '\0') {
    std::fprintf(stderr, "usage: number_differential [COUNT [SEED [FIRST]]]\n");
    std::exit(2);
  }
  return value;
}

// The least share of each kind that the quick path must take: every key as
// files hold them, nearly every short number, the binary fractions of at most
// 19 digits, and the long numbers that are 19 digits and zeros.
const double kLeastQuickShare[numbertexts::kKindCount] = {0.99, 0.99, 0.5, 0.8, 1.0, 0.2};

}  // namespace

int main(int argc, char **argv) {
  if (argc > 4) Argument("");
  uint64_t count = argc > 1 ? Argument(argv[1]) : 1000000;
  uint64_t seed = argc > 2 ? Argument(argv[2]) : 1;
  uint64_t first = argc > 3 ? Argument(argv[3]) : 0;
  uint64_t texts[numbertexts::kKindCount] = {}, quick[numbertexts::kKindCount] = {};
  uint64_t differences = 0, textSum = 0xCBF29CE484222325ull, valueSum = 0xCBF29CE484222325ull;
  for (uint64_t index = first; index < first + count; index++) {
    std::string text = numbertexts::Make(seed, index);
    int kind = static_cast<int>(index % numbertexts::kKindCount);
    double full = ParseKeyNumberInFull(text.c_str());
    double quickly = 0.0;
    int32_t taken = ParseKeyNumberQuickly(text.c_str(), &quickly);
    double value = ParseKeyNumber(text.c_str());
    texts[kind]++;
    quick[kind] += taken != 0;
    if ((taken && Bits(quickly) != Bits(full)) || Bits(value) != Bits(full)) {
      if (differences++ < 10)
        std::printf("DIFFERENT: text %llu \"%s\": full %.17g (%016llx), quick %.17g (%016llx), taken %d\n",
                    static_cast<unsigned long long>(index), text.c_str(), full,
                    static_cast<unsigned long long>(Bits(full)), quickly,
                    static_cast<unsigned long long>(Bits(quickly)), static_cast<int>(taken));
    }
    for (char ch : text) Fold(textSum, static_cast<unsigned char>(ch));
    Fold(valueSum, Bits(value));
  }
  std::printf("number texts %llu to %llu of seed %llu\n", static_cast<unsigned long long>(first),
              static_cast<unsigned long long>(first + count - 1), static_cast<unsigned long long>(seed));
  int failures = differences != 0;
  for (int kind = 0; kind < numbertexts::kKindCount; kind++) {
    double share = texts[kind] ? static_cast<double>(quick[kind]) / static_cast<double>(texts[kind]) : 1.0;
    bool enough = texts[kind] < 1000 || share >= kLeastQuickShare[kind];
    std::printf("  %-16s %10llu texts, %10llu by the quick path (%.4f)%s\n", numbertexts::KindName(kind),
                static_cast<unsigned long long>(texts[kind]), static_cast<unsigned long long>(quick[kind]),
                share, enough ? "" : "  TOO FEW");
    failures += !enough;
  }
  std::printf("differences %llu\nchecksums: texts %016llx, values %016llx\n",
              static_cast<unsigned long long>(differences), static_cast<unsigned long long>(textSum),
              static_cast<unsigned long long>(valueSum));
  return failures ? 1 : 0;
}
