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
//   linarr_zoo curve [--counts N,N,...] [--runs R] [--setting NAME|all]
//                    [--alloc-over BYTES] [--heap-over BYTES] [SHAPE|RECIPE ...]
//       sorts every shape named (all of them by default) at each count with
//       the dialog's defaults or the setting named (bench/settings.h; "all"
//       takes each in turn; `linarr_zoo settings` lists them), best of R
//       runs (3 by default; 1 from 10,000,000 lines on), checks the order,
//       and prints the time per line, its ratio to the random shape's at the
//       same count under the same setting, and how much faster than log n
//       the time per line grew from the first count to the last: (t/n at the
//       last count ÷ t/n at the first) ÷ (log n at the last ÷ log n at the
//       first), 1.00 when it grew as log n. With --alloc-over the host
//       refuses every block over BYTES times the line count once the
//       LineTable is held, as its `fail alloc-over` does; a sort the host
//       refuses prints "refused"; with --heap-over the run's own allocator
//       (the key cache's and the ranked range's) refuses every block over
//       BYTES times the line count. A last line per setting names the shape
//       with the highest ratio to random and the one whose time grew most.
//   linarr_zoo settings
//       every setting: its name and its keys and lines
//   write and time take --setting NAME before their arguments too.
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
#include "bench/settings.h"
#include "bench/shaperecipes.h"
#include "bench/zoo.h"

namespace {

// The setting every sort of this run takes, and the host's limit.
const bench::ZooSetting *setting = &bench::Settings()[0];
size_t allocOverPerLine = 0;
size_t heapOverPerLine = 0;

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
  std::unique_ptr<bench::LinePool> pool = bench::SettingLines(*setting, ShapeOrRecipe(shape).recipe, count);
  bench::WriteLines(path, pool->lines);
  return 0;
}

// Returns the best seconds of `runs` sorts of the recipe's lines, after
// checking their order; a negative number when the host refused the sort.
double TimeShape(const std::string &recipe, size_t count, int runs) {
  std::unique_ptr<bench::LinePool> pool = bench::SettingLines(*setting, recipe, count);
  bench::SortSettings settings = setting->sort;
  settings.allocOverPerLine = allocOverPerLine;
  settings.heapOverPerLine = heapOverPerLine;
  std::vector<const char *> sorted;
  double best = 1e300;
  for (int run = 0; run < runs; run++) {
    bench::UseLightHost();
    try {
      best = std::min(best, bench::RunEngine(pool->lines, settings, sorted));
    } catch (const std::runtime_error &refused) {
      if (allocOverPerLine == 0) throw;
      return -1;
    }
  }
  bench::CheckOrder(pool->lines, sorted, settings);
  return best;
}

// Prints every setting.
int ListSettings() {
  for (const bench::ZooSetting &each : bench::Settings()) std::printf("%-22s %s\n", each.name, each.holds);
  return 0;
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

// Prints a time against random's, or "refused".
void PrintTime(double seconds, double random, size_t count) {
  if (seconds < 0 || random < 0)
    std::printf(" %18s", seconds < 0 ? "refused" : "random refused");
  else
    std::printf(" %9.1f (x%5.2f)", seconds / static_cast<double>(count) * 1e9, seconds / random);
  std::fflush(stdout);
}

// Prints the curve of each shape over the counts under the current setting.
void CurveOfSetting(const std::vector<size_t> &counts, int runs, const std::vector<Named> &named) {
  std::map<size_t, double> random;
  std::string limits;
  if (allocOverPerLine > 0)
    limits += ", host blocks of at most " + std::to_string(allocOverPerLine) + " bytes a line";
  if (heapOverPerLine > 0)
    limits += ", the run's blocks of at most " + std::to_string(heapOverPerLine) + " bytes a line";
  std::printf("setting %s: %s%s\n", setting->name, setting->holds, limits.c_str());
  std::printf("%-22s", "ns per line (x random)");
  for (size_t count : counts) std::printf(" %18zu", count);
  std::printf("  growth over log n  (over random's)\n");
  std::string worstName, fastestName;
  double worst = 0, fastest = 0, randomGrowth = 0;
  for (const Named &shape : named) {
    std::printf("%-22s", shape.name.c_str());
    std::vector<double> times;
    double highest = 0;
    for (size_t count : counts) {
      int tries = count >= 10000000 ? 1 : runs;
      if (random[count] == 0) random[count] = TimeShape(bench::Zoo()[0].recipe, count, tries);
      times.push_back(shape.name == "random" ? random[count] : TimeShape(shape.recipe, count, tries));
      PrintTime(times.back(), random[count], count);
      if (times.back() > 0 && random[count] > 0) highest = std::max(highest, times.back() / random[count]);
    }
    if (times.front() <= 0 || times.back() <= 0) {
      std::printf("\n");
      continue;
    }
    double logs =
        std::log(static_cast<double>(counts.back())) / std::log(static_cast<double>(counts.front()));
    double growth = times.back() / static_cast<double>(counts.back()) /
                    (times.front() / static_cast<double>(counts.front())) / logs;
    if (shape.name == "random") randomGrowth = growth;
    double relative = random[counts.front()] > 0 && random[counts.back()] > 0
                          ? (times.back() / random[counts.back()]) / (times.front() / random[counts.front()])
                          : 0;
    std::printf("  %.2f  (%.2f)\n", growth, relative);
    if (highest > worst) worst = highest, worstName = shape.name;
    if (relative > fastest) fastest = relative, fastestName = shape.name;
  }
  std::printf(
      "worst of %s: %s at x%.2f random; fastest growth against random: %s (%.2f); random's growth %.2f\n\n",
      setting->name, worstName.c_str(), worst, fastestName.c_str(), fastest, randomGrowth);
}

// Prints the curves under the settings named.
int Curve(const std::vector<size_t> &counts, int runs, const std::string &settingName,
          std::vector<Named> named) {
  if (named.empty())
    for (const bench::ZooShape &shape : bench::Zoo()) named.push_back({shape.name, shape.recipe});
  for (const bench::ZooSetting &each : bench::Settings()) {
    if (settingName != "all" && settingName != each.name) continue;
    setting = &each;
    CurveOfSetting(counts, runs, named);
  }
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: linarr_zoo list\n"
               "       linarr_zoo write SHAPE|RECIPE COUNT PATH\n"
               "       linarr_zoo time SHAPE|RECIPE COUNT [RUNS]\n"
               "       linarr_zoo curve [--counts N,N,...] [--runs R] [--setting NAME|all]\n"
               "                        [--alloc-over BYTES] [--heap-over BYTES] [SHAPE|RECIPE ...]\n"
               "       linarr_zoo settings\n");
  return 2;
}

int Run(std::vector<std::string> args) {
  std::string settingName = "defaults";
  std::vector<std::string> rest;
  for (size_t a = 0; a < args.size(); a++) {
    if (args[a] == "--setting" && a + 1 < args.size())
      settingName = args[++a];
    else if (args[a] == "--alloc-over" && a + 1 < args.size())
      allocOverPerLine = std::stoul(args[++a]);
    else if (args[a] == "--heap-over" && a + 1 < args.size())
      heapOverPerLine = std::stoul(args[++a]);
    else
      rest.push_back(args[a]);
  }
  args = rest;
  if (settingName != "all") setting = &bench::SettingNamed(settingName);
  if (args.empty()) return Usage();
  if (args[0] == "list" && args.size() == 1) return List();
  if (args[0] == "settings" && args.size() == 1) return ListSettings();
  if (settingName == "all" && args[0] != "curve") return Usage();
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
  return Curve(counts, runs, settingName, named);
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
