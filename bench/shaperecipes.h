// Shape recipes: the arrangement of an input's lines written as a short
// text of steps, so that the shape zoo (zoo.h), the search for slow shapes
// (programs/linarr_shape_search.cpp) and the differential test of the
// ordering all make a shape the same way, and a shape the search finds can
// be written down and taken into the zoo as it is.
//
// A recipe makes n values, one per line, from the sorted values 10 * i
// (room between them for noise), applying its steps in order; steps are
// separated by ';', each a name and its arguments:
//
//   jitter 50; fold        ascending with noise of -50 to 50, folded into
//                          an organ pipe
//
// A size argument is a count of lines ("1000"), a share of n ("0.01n") or
// the square root of n ("sqrtn"). The steps and their arguments are listed
// by Steps(); MakeValues explains each.
#ifndef LINARR_BENCH_SHAPERECIPES_H
#define LINARR_BENCH_SHAPERECIPES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace shapes {

// The largest value a recipe makes: nine-digit lines 100,000,000 + value
// stay nine digits wide.
constexpr uint32_t kLargestValue = 899999999;

// What one argument of a step means, for reading it and for the search's
// mutations.
enum class Argument {
  Share,   // a share from 0 to 1
  Size,    // lines: a count, a share of n ("0.01n") or "sqrtn"
  Count,   // a whole number from 1 on
  Amount,  // a signed whole number of value units (a line is 10 apart from the next)
  Part,    // of a range the adversary partitions: a count of lines (1 or more) or a share (below 1)
  Order,   // the digits 0 to k - 1 in some order: a permutation of k lines
};

// One kind of step.
struct StepKind {
  const char *name;
  std::vector<Argument> arguments;
  const char *meaning;  // one line, for the tools' help
};

// Every kind of step, in the order the tools list them.
const std::vector<StepKind> &Steps();

// One step of a recipe as written: its name and its arguments' texts.
struct Step {
  std::string name;
  std::vector<std::string> arguments;
};

// Reads a recipe into its steps; throws std::invalid_argument naming the
// fault when a step is unknown or an argument does not read as its kind.
std::vector<Step> ParseRecipe(const std::string &recipe);

// Writes steps back as a recipe that ParseRecipe reads.
std::string FormatRecipe(const std::vector<Step> &steps);

// Returns the n values of the recipe, drawn from the seed (the same recipe,
// n and seed always give the same values); throws std::invalid_argument as
// ParseRecipe does.
std::vector<uint32_t> MakeValues(const std::string &recipe, size_t n, uint32_t seed);

// Returns what a size argument ("1000", "0.01n", "sqrtn") comes to for n
// lines, at least 1.
size_t SizeFor(const std::string &size, size_t n);

}  // namespace shapes

#endif
