// linarr_zoo: the shape zoo by hand.
//
//   linarr_zoo list
//       every shape: its name, its recipe and what its lines hold
//   linarr_zoo write SHAPE|RECIPE COUNT PATH
//       writes COUNT lines of a shape (or of a recipe, shaperecipes.h) to a
//       file, each ended by "\n": the input of bench/session.sh
//   linarr_zoo time SHAPE|RECIPE COUNT [RUNS]
//       sorts COUNT lines of a shape RUNS times (default 3) and prints the
//       best time alone: for a profiler
//   linarr_zoo curve [--counts N,N,...] [--runs R] [SHAPE|RECIPE ...]
//       sorts every shape named (all of them by default) at each count with
//       the dialog's defaults (best of R runs, 3 by default; 1 from
//       10,000,000 lines on), checks the order, and prints the time per
//       line, its ratio to the random shape's at the same count, and how
//       much faster than log n the time per line grew from the first count
//       to the last: (t/n at the last count ÷ t/n at the first) ÷
//       (log n at the last ÷ log n at the first), 1.00 when it grew as log n.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/engine.h"
#include "bench/inputs.h"
#include "bench/peers.h"
#include "bench/shaperecipes.h"
#include "bench/zoo.h"

namespace {

// A shape named on the command line: a zoo shape or a recipe.
struct Named {
  std::string name;
  std::string recipe;
};

// Returns the zoo shape of that name, or else the text read as a recipe.
Named ShapeOrRecipe(const std::string &text) {
  if (const bench::ZooShape *shape = bench::ZooShapeNamed(text)) return {shape->name, shape->recipe};
  shapes::ParseRecipe(text);  // throws when it is no recipe either
  return {text, text};
}

// Prints every shape of the zoo.
int List() {
  for (const bench::ZooShape &shape : bench::Zoo())
    std::printf("%-22s %-32s %s\n", shape.name, shape.recipe[0] ? shape.recipe : "(sorted)", shape.holds);
  return 0;
}

// Writes the lines of a shape to a file.
int Write(const std::string &shape, size_t count, const std::string &path) {
  std::unique_ptr<bench::LinePool> pool = bench::RecipeLines(ShapeOrRecipe(shape).recipe, count);
  bench::WriteLines(path, pool->lines);
  return 0;
}

// Returns the best seconds of `runs` sorts of the recipe's lines, after
// checking their order.
double TimeShape(const std::string &recipe, size_t count, int runs) {
  std::unique_ptr<bench::LinePool> pool = bench::RecipeLines(recipe, count);
  bench::SortSettings settings = bench::DialogDefaults();
  std::vector<const char *> sorted;
  double best = 1e300;
  for (int run = 0; run < runs; run++) {
    bench::UseLightHost();
    best = std::min(best, bench::RunEngine(pool->lines, settings, sorted));
  }
  bench::CheckOrder(pool->lines, sorted, settings);
  return best;
}

// Prints the best time of sorting count lines of a shape.
int Time(const std::string &shape, size_t count, int runs) {
  std::printf("%s, %zu lines: %.1f ms\n", shape.c_str(), count,
              TimeShape(ShapeOrRecipe(shape).recipe, count, runs) * 1e3);
  return 0;
}

// Reads "N,N,..." into counts.
std::vector<size_t> ReadCounts(const std::string &text) {
  std::vector<size_t> counts;
  std::stringstream list(text);
  for (std::string count; std::getline(list, count, ',');) counts.push_back(std::stoul(count));
  if (counts.empty()) throw std::invalid_argument("no counts");
  return counts;
}

// Prints the curve of each shape over the counts.
int Curve(const std::vector<size_t> &counts, int runs, std::vector<Named> named) {
  if (named.empty())
    for (const bench::ZooShape &shape : bench::Zoo()) named.push_back({shape.name, shape.recipe});
  std::map<size_t, double> random;
  std::printf("%-22s", "ns per line (x random)");
  for (size_t count : counts) std::printf(" %18zu", count);
  std::printf("  growth over log n\n");
  for (const Named &shape : named) {
    std::printf("%-22s", shape.name.c_str());
    std::vector<double> perLine;
    for (size_t count : counts) {
      int tries = count >= 10000000 ? 1 : runs;
      if (random[count] == 0) random[count] = TimeShape(bench::Zoo()[0].recipe, count, tries);
      double seconds = TimeShape(shape.recipe, count, tries);
      perLine.push_back(seconds / static_cast<double>(count));
      std::printf(" %9.1f (x%5.2f)", perLine.back() * 1e9, seconds / random[count]);
      std::fflush(stdout);
    }
    double logs =
        std::log(static_cast<double>(counts.back())) / std::log(static_cast<double>(counts.front()));
    std::printf("  %.2f\n", perLine.back() / perLine.front() / logs);
  }
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: linarr_zoo list\n"
               "       linarr_zoo write SHAPE|RECIPE COUNT PATH\n"
               "       linarr_zoo time SHAPE|RECIPE COUNT [RUNS]\n"
               "       linarr_zoo curve [--counts N,N,...] [--runs R] [SHAPE|RECIPE ...]\n");
  return 2;
}

int Run(const std::vector<std::string> &args) {
  if (args.empty()) return Usage();
  if (args[0] == "list" && args.size() == 1) return List();
  if (args[0] == "write" && args.size() == 4) return Write(args[1], std::stoul(args[2]), args[3]);
  if (args[0] == "time" && (args.size() == 3 || args.size() == 4))
    return Time(args[1], std::stoul(args[2]), args.size() == 4 ? std::max(1, std::stoi(args[3])) : 3);
  if (args[0] != "curve") return Usage();
  std::vector<size_t> counts = {100000, 1000000};
  int runs = 3;
  std::vector<Named> named;
  for (size_t a = 1; a < args.size(); a++) {
    if (args[a] == "--counts" && a + 1 < args.size())
      counts = ReadCounts(args[++a]);
    else if (args[a] == "--runs" && a + 1 < args.size())
      runs = std::max(1, std::stoi(args[++a]));
    else
      named.push_back(ShapeOrRecipe(args[a]));
  }
  return Curve(counts, runs, named);
}

}  // namespace

int main(int argc, char **argv) {
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception &error) {
    std::fprintf(stderr, "linarr_zoo: %s\n", error.what());
    return 1;
  }
}
