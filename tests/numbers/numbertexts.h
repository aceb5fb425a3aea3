// Generated number texts for the differential test of the key number reader:
// the forms keys take, numbers at and around the points halfway between two
// doubles, exact binary fractions, and the edges of the double range and of
// the reader's quick path. Made with integer arithmetic alone, so that every
// build (native or Windows) makes the same texts from the same seed.
#ifndef LINARR_TESTS_NUMBERS_NUMBERTEXTS_H
#define LINARR_TESTS_NUMBERS_NUMBERTEXTS_H

#include <cstdint>
#include <string>

namespace numbertexts {

// The kinds of text, made in turn.
enum Kind { kShortRandom, kNearHalfway, kBinaryFraction, kEdge, kKeyLike, kLongRandom, kKindCount };

// Returns the name of a kind, for reports.
const char *KindName(int kind);

// Returns text number index of the sequence that seed starts; index % kKindCount
// is its kind. Equal seeds and indexes give equal texts on every build.
std::string Make(uint64_t seed, uint64_t index);

// Returns the exact decimal digits of odd times two to the power (no leading
// or trailing zeros) and sets exponent so that the value is the digits times
// ten to the exponent.
std::string ExactDecimal(uint64_t odd, int power, int &exponent);

}  // namespace numbertexts

#endif
