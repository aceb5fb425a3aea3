// The shape zoo: the input shapes the benchmarks sort, each a recipe
// (shaperecipes.h) over nine-digit lines, so that every shape a real file
// has, and every shape built against the quicksort's last-line pivot, is
// timed the same way: by the engine benchmark (shape/NAME/COUNT), by
// linarr_zoo's curve of time per line, and by whole sessions
// (bench/zoo_sessions.sh).
#ifndef LINARR_BENCH_ZOO_H
#define LINARR_BENCH_ZOO_H

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "inputs.h"

namespace bench {

// One shape of the zoo.
struct ZooShape {
  const char *name;    // as the tools and the README's table name it
  const char *recipe;  // how its values are made
  const char *holds;   // what its lines hold, in a few words
};

// Every shape, random first, in the order of the README's table.
const std::vector<ZooShape> &Zoo();

// Returns the shape named, or null.
const ZooShape *ZooShapeNamed(const std::string &name);

// Returns count lines of the recipe, each its value as a nine-digit number
// (100,000,000 + value) that is its own key, drawn from a seed fixed for the
// recipe and count.
std::unique_ptr<LinePool> RecipeLines(const std::string &recipe, size_t count);

// The same lines, made once per shape and count and kept for the run.
const LinePool &ZooPool(const ZooShape &shape, size_t count);

}  // namespace bench

#endif
