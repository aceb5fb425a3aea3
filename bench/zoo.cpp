// The shape zoo.
#include "zoo.h"

#include <cstdio>
#include <map>

#include "shaperecipes.h"

namespace bench {

namespace {

// Returns the seed of a recipe's draws for a count of lines: the same
// recipe and count always give the same lines (FNV-1a of both).
uint32_t SeedFor(const std::string &recipe, size_t count) {
  // The 32-bit state carries over from byte to byte, so the order of characters counts. Changing
  // the start value, the multiplier or the text below changes the lines of every recipe that draws
  // at random.
  uint32_t hash = 2166136261u;
  // The slash keeps recipe and count apart: without it "rotate 1" with 10 lines and "rotate 11"
  // with 0 would both hash "rotate 110". The recipe counts as written, so even an extra space
  // between steps gives another seed.
  std::string text = recipe + "/" + std::to_string(count);
  // Unsigned char keeps bytes above 127 from being sign-extended into the upper bits of the hash,
  // which would make the seed depend on the platform's char. The product wraps modulo 2^32, as the
  // hash intends.
  for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
  return hash;
}

}  // namespace

// The table is built on the first call and then stays for the run, so references and pointers to
// its rows remain valid. Recipes are not parsed here: a mistyped step shows only when RecipeLines
// makes that shape.
const std::vector<ZooShape> &Zoo() {
  // Names must be unique: ZooShapeNamed returns the first match, and ZooPool keeps its lines by
  // name and count, so a second row of the same name would get the first one's lines.
  static const std::vector<ZooShape> zoo = {
      {"random", "random", "0, 10, 20, ... in a random order"},
      {"sorted", "", "10i, ascending"},
      {"reversed", "reverse", "descending"},
      // Nearly sorted, as real files are.
      {"groups-2031", "groups 2031", "groups of 4 lines in the order 2, 0, 3, 1"},
      {"even-odd", "alternate 18 5", "2i + 18 when i is even, 2i + 5 when odd"},
      {"noise-50", "jitter 50", "10i plus a random -50 to 50"},
      {"adjacent-swaps", "swaps 0.5 1", "ascending, each line traded with the next one at odds of 1 in 2"},
      {"near-swaps", "swaps 0.05 16", "ascending, 5 % of lines traded with one of the 16 after"},
      {"mid-swaps", "swaps 0.01 1000", "ascending, 1 % of lines traded with one of the 1,000 after"},
      {"far-swaps", "swaps 0.0001 1n", "ascending, 0.01 % of lines traded with any line after"},
      {"late-lines", "late 0.01 100", "ascending, 1 % of lines moved up to 100 lines later"},
      {"late-2pc", "late 0.02 1000", "ascending, 2 % of lines moved up to 1,000 lines later, as in a log"},
      {"moved-1pc", "swaps 0.005 1n",
       "ascending, 1 % of lines out of place: 0.5 % traded with any line after"},
      {"block-reverse-8", "block-reverse 8", "ascending blocks of 8 lines, each turned round"},
      // Sorted runs.
      {"runs-1000", "runs 1000", "ascending runs of 1,000 lines in a random order"},
      {"runs-sqrt", "runs sqrtn", "ascending runs of sqrt(n) lines in a random order"},
      {"runs-10", "runs 0.1n", "10 ascending runs in a random order"},
      {"sorted-blocks", "random; sort-blocks 1000", "random values, each block of 1,000 lines sorted"},
      {"sorted-runs-10", "random; sort-blocks 0.1n", "10 sorted runs of random values, one after another"},
      {"interleaved-2", "random; sort-classes 2", "2 ascending runs of random values, line by line"},
      {"interleaved-64", "random; sort-classes 64", "64 ascending runs of random values, line by line"},
      {"head-1pc", "head 0.01", "ascending, the first 1 % of lines random"},
      {"tail-1pc", "tail 0.01", "ascending, the last 1 % of lines random"},
      {"tail-few", "tail 0.00001", "ascending, the last 0.001 % of lines random (10 of a million)"},
      // Descending and organ pipes, with noise.
      {"descending-noise", "jitter 50; reverse", "10(n - i) plus a random -50 to 50"},
      {"organ-pipe", "fold", "ascending to the middle, then descending"},
      {"organ-pipe-noise", "fold; jitter 50", "the organ pipe plus a random -50 to 50"},
      {"v-shape", "vfold", "descending to the middle, then ascending"},
      {"sawtooth", "modulo 1000", "10(i mod 1,000): ascending teeth"},
      {"descending-sawtooth", "modulo 1000; reverse", "descending teeth of 1,000 lines"},
      // Ties.
      {"few-10", "few 10", "one of 10 values at random"},
      {"few-sqrt", "few sqrtn", "one of sqrt(n) values at random"},
      {"ties-4", "ties 4", "ascending, runs of 4 equal lines"},
      {"noise-ties", "jitter 50; ties 4", "noise-50 with its values rounded down to a multiple of 40"},
      {"descending-pairs", "ties 2; reverse", "descending, every value twice"},
      {"descending-runs-100", "ties 100; reverse", "descending, runs of 100 equal lines"},
      // Built against the last line as pivot.
      {"largest-first", "rotate 1", "the largest line first, then ascending"},
      {"smallest-first", "reverse; rotate 1", "the smallest line first, then descending"},
      {"adversary-top-1", "adversary 1 0 0", "every partition leaves 1 line above its pivot, no exchange"},
      {"adversary-top-2", "adversary 2 1 0",
       "every partition leaves 2 lines above its pivot after 2 exchanges"},
      {"adversary-top-2-far", "adversary 2 1 1", "the same, the exchanges spread over the whole range"},
      {"adversary-64th", "adversary 0.015 1 1",
       "every partition leaves 1/64 above its pivot, as many exchanges"},
      {"adversary-16th", "adversary 0.0625 1 1",
       "every partition leaves 1/16 above its pivot, as many exchanges"},
      {"adversary-quarter", "adversary 0.25 1 1",
       "every partition leaves 1/4 above its pivot, as many exchanges"},
      // Found by linarr_shape_search.
      {"adversary-16th-some", "adversary 0.0625 0.27 1",
       "every partition leaves 1/16 above its pivot, a quarter of them exchanged"},
      {"adversary-64th-near", "adversary 0.015 1 0.25",
       "every partition leaves 1/64 above its pivot, as many exchanges, a quarter of each side apart"},
      {"adversary-cycle", "adversary-cycle 1 0 0.07 0 0 3",
       "two partitions in three leave 1 line above the pivot, the third 7 %, no exchange"},
  };
  return zoo;
}

// The result points into the table Zoo() keeps, so the caller must not free it. The name has to
// match exactly, case included.
const ZooShape *ZooShapeNamed(const std::string &name) {
  for (const ZooShape &shape : Zoo())
    if (name == shape.name) return &shape;
  return nullptr;
}

std::unique_ptr<LinePool> RecipeLines(const std::string &recipe, size_t count) {
  // This comes before any pool exists, since it throws std::invalid_argument for a bad recipe or
  // for more than 89,999,999 lines.
  std::vector<uint32_t> values = shapes::MakeValues(recipe, count, SeedFor(recipe, count));
  auto pool = std::make_unique<LinePool>();
  // The largest value, 899,999,999, gives 999,999,999, still nine digits. With equal widths, the
  // lines order the same as text and as numbers.
  const size_t width = 10;  // nine digits and the NUL
  // The buffer gets its full size once, before addresses into it are taken below; growing it later
  // could move it and leave them dangling.
  pool->bytes.resize(count * width);
  for (size_t i = 0; i < count; i++)
    std::snprintf(&pool->bytes[i * width], width, "%09u", 100000000u + values[i]);
  // Line i starts at byte 10 * i: for three lines the offsets are 0, 10 and 20.
  for (size_t i = 0; i < count; i++) pool->lines.push_back(pool->bytes.data() + i * width);
  return pool;
}

// Nothing is ever erased, so the returned reference holds until the program ends, at the cost of
// keeping every pool in memory. The static map has no lock, so calls must not overlap between
// threads.
const LinePool &ZooPool(const ZooShape &shape, size_t count) {
  static std::map<std::pair<std::string, size_t>, std::unique_ptr<LinePool>> pools;
  // A new key gets an empty pointer here. If RecipeLines then throws, the entry stays empty and
  // the next call tries again.
  std::unique_ptr<LinePool> &pool = pools[{shape.name, count}];
  if (!pool) pool = RecipeLines(shape.recipe, count);
  return *pool;
}

}  // namespace bench
