// linarr_shape_search: looks for input shapes on which the ordering's time
// per line grows fastest with the line count, by hand (minutes to hours;
// never part of the test command).
//
//   linarr_shape_search [--generations G] [--keep K] [--children C]
//                       [--counts N1,N2] [--runs R] [--cost time|instructions]
//                       [--score growth|random] [--seed S] [--setting NAME]
//                       [--alloc-over BYTES] [--heap-over BYTES] [RECIPE ...]
//   linarr_shape_search measure SETTING HOST-BYTES HEAP-BYTES RECIPE COUNT
//
// A shape is a recipe (shaperecipes.h). The search starts from the zoo's
// recipes, those given and a few drawn at random; in each generation it
// scores every new shape, keeps the K with the highest score and makes C new
// ones from them: an argument changed, a step added, dropped or replaced, or
// the steps of two shapes joined. A shape's score is how much faster than
// log n its cost per line grows from N1 to N2 lines (20,000 and 160,000 by
// default): (cost/N2 ÷ cost/N1) ÷ (log N2 ÷ log N1), 1.00 for a cost that
// grows as n log n; beside it the search prints the cost at N2 divided by
// the random shape's, which --score random makes the score instead. The cost is either the best time of R
// sorts (3 by default; pin the process to a core), or, with --cost instructions, the instructions the sort
// executes under valgrind's callgrind (the `measure` form run as a child), which gives the same count every
// time.
//
// Every sort runs under the setting named (bench/settings.h: the keys, Expand
// Tabs, the selection and what the lines hold; the dialog's defaults unless
// given; `linarr_zoo settings` lists them), with --alloc-over under a host
// that refuses every block over BYTES times the line count once the
// LineTable is held (a shape whose sort the host refuses is dropped), and with
// --heap-over under a run whose own allocator (the key cache's and the ranked
// range's) refuses every block over BYTES times the line count.
// Every sort's order is checked against std::sort's. The search prints each
// generation's best and, at the end, the shapes kept, best first, ready to be
// taken into the zoo (zoo.cpp).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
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

// The search's settings, from the command line.
struct Options {
  int generations = 20;
  size_t keep = 8;
  size_t children = 16;
  size_t small = 20000;
  size_t large = 160000;
  int runs = 3;
  bool instructions = false;
  bool againstRandom = false;  // score by the cost against the random shape's
  uint32_t seed = 1;
  std::string setting = "defaults";
  size_t allocOverPerLine = 0;
  size_t heapOverPerLine = 0;
  std::vector<std::string> recipes;
  std::string self;  // this program, for the measure children
};

// A shape the search has scored.
struct Scored {
  std::string recipe;
  double score = 0;    // growth of the cost per line over log n
  double perLine = 0;  // cost per line at the larger count
  double random = 0;   // the cost at the larger count divided by the random shape's
};

// ---- Costs ------------------------------------------------------------------

// Sorts the recipe's lines once under the setting and checks the order;
// returns the seconds.
double SortOnce(const std::string &setting, size_t allocOverPerLine, size_t heapOverPerLine,
                const std::string &recipe, size_t count) {
  const bench::ZooSetting &zooSetting = bench::SettingNamed(setting);
  std::unique_ptr<bench::LinePool> pool = bench::SettingLines(zooSetting, recipe, count);
  bench::SortSettings settings = zooSetting.sort;
  settings.allocOverPerLine = allocOverPerLine;
  settings.heapOverPerLine = heapOverPerLine;
  std::vector<const char *> sorted;
  bench::UseLightHost();
  double seconds = bench::RunEngine(pool->lines, settings, sorted);
  bench::CheckOrder(pool->lines, sorted, settings);
  return seconds;
}

// Returns the instructions of one sort of the recipe's lines, counted by
// callgrind from the start of SortAllLines to its end in a child process.
// The name is matched whole: a pattern such as SortAllLines* would also match
// SortAllLinesWith, which SortAllLines calls, and the second toggle would
// stop the count at once.
double CountInstructions(const Options &options, const std::string &recipe, size_t count) {
  char name[] = "/tmp/linarr-search-XXXXXX";
  int file = mkstemp(name);
  if (file < 0) throw std::runtime_error("cannot make a file for callgrind");
  close(file);
  std::string out = std::string("--callgrind-out-file=") + name;
  std::string countText = std::to_string(count);
  std::string capText = std::to_string(options.allocOverPerLine);
  std::string heapText = std::to_string(options.heapOverPerLine);
  pid_t child = fork();
  if (child == 0) {
    std::freopen("/dev/null", "w", stderr);
    execlp("valgrind", "valgrind", "--tool=callgrind", "--collect-atstart=no",
           "--toggle-collect=SortAllLines()", out.c_str(), options.self.c_str(), "measure",
           options.setting.c_str(), capText.c_str(), recipe.c_str(), countText.c_str(), (char *)nullptr);
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("callgrind failed on \"" + recipe + "\"");
  std::ifstream report(name);
  double total = 0;
  for (std::string line; std::getline(report, line);)
    if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0)
      total = std::stod(line.substr(line.find(':') + 1));
  std::remove(name);
  if (total <= 0) throw std::runtime_error("callgrind counted nothing for \"" + recipe + "\"");
  return total;
}

// Returns the cost of sorting count lines of the recipe.
double Cost(const Options &options, const std::string &recipe, size_t count) {
  if (options.instructions) return CountInstructions(options, recipe, count);
  double best = 1e300;
  for (int run = 0; run < options.runs; run++)
    best = std::min(
        best, SortOnce(options.setting, options.allocOverPerLine, options.heapOverPerLine, recipe, count));
  return best;
}

// Scores a recipe.
Scored Score(const Options &options, const std::string &recipe) {
  static double random = Cost(options, "random", options.large);
  double small = Cost(options, recipe, options.small) / static_cast<double>(options.small);
  double large = Cost(options, recipe, options.large);
  double logs = std::log(static_cast<double>(options.large)) / std::log(static_cast<double>(options.small));
  double perLine = large / static_cast<double>(options.large);
  return {recipe, perLine / small / logs, perLine, large / random};
}

// ---- Mutations ----------------------------------------------------------------

// Returns a number as a short text.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", value);
  return text;
}

// Returns a factor from 1/4 to 4, drawn evenly in its logarithm.
double Factor(std::mt19937 &random) {
  return std::exp2(std::uniform_real_distribution<double>(-2, 2)(random));
}

// Returns an argument of the kind: drawn afresh, or, when `from` is given,
// near it.
std::string DrawArgument(shapes::Argument kind, std::mt19937 &random, const std::string *from) {
  using shapes::Argument;
  std::uniform_real_distribution<double> unit;
  switch (kind) {
    case Argument::Share:
      if (from == nullptr || unit(random) < 0.3) return Number(std::pow(unit(random), 3));
      return Number(std::min(1.0, std::atof(from->c_str()) * Factor(random)));
    case Argument::Size: {
      double pick = unit(random);
      if (pick < 0.15) return "sqrtn";
      if (pick < 0.35) return Number(std::max(1e-5, std::pow(unit(random), 3))) + "n";
      double base =
          from != nullptr && std::isdigit(static_cast<unsigned char>((*from)[0])) && from->back() != 'n'
              ? std::atof(from->c_str())
              : std::exp2(std::uniform_real_distribution<double>(0, 14)(random));
      return std::to_string(std::max<long>(1, std::lround(base * Factor(random))));
    }
    case Argument::Count: {
      double base = from != nullptr ? std::atof(from->c_str())
                                    : std::exp2(std::uniform_real_distribution<double>(0, 7)(random));
      return std::to_string(std::clamp<long>(std::lround(base * Factor(random)), 1, 512));
    }
    case Argument::Amount: {
      double base = from != nullptr ? std::atof(from->c_str())
                                    : std::exp2(std::uniform_real_distribution<double>(0, 10)(random));
      long amount = std::lround(base * Factor(random)) + std::uniform_int_distribution<long>(-3, 3)(random);
      return std::to_string(amount);
    }
    case Argument::Part: {
      if (unit(random) < 0.5) return Number(std::pow(unit(random), 2) * 0.5);
      return std::to_string(std::uniform_int_distribution<int>(0, 8)(random));
    }
    case Argument::Order: {
      std::string order;
      size_t k = std::uniform_int_distribution<size_t>(2, 8)(random);
      for (size_t d = 0; d < k; d++) order += static_cast<char>('0' + d);
      std::shuffle(order.begin(), order.end(), random);
      return order;
    }
  }
  return "1";
}

// Returns a step of a kind drawn at random, with arguments drawn afresh.
shapes::Step DrawStep(std::mt19937 &random) {
  const std::vector<shapes::StepKind> &kinds = shapes::Steps();
  const shapes::StepKind &kind = kinds[std::uniform_int_distribution<size_t>(0, kinds.size() - 1)(random)];
  shapes::Step step{kind.name, {}};
  for (shapes::Argument argument : kind.arguments)
    step.arguments.push_back(DrawArgument(argument, random, nullptr));
  return step;
}

// Returns the kind of a step.
const shapes::StepKind &KindOf(const shapes::Step &step) {
  for (const shapes::StepKind &kind : shapes::Steps())
    if (step.name == kind.name) return kind;
  throw std::logic_error("unknown step " + step.name);
}

// Returns a shape made from `parent` (and, for a join, `other`) by one
// mutation drawn at random.
std::string Mutate(const std::string &parent, const std::string &other, std::mt19937 &random) {
  std::vector<shapes::Step> steps = shapes::ParseRecipe(parent);
  auto anyStep = [&](size_t size) { return std::uniform_int_distribution<size_t>(0, size - 1)(random); };
  int kind = std::uniform_int_distribution<int>(0, 9)(random);
  if (steps.empty() || kind == 0) {
    steps.insert(steps.begin() + static_cast<long>(steps.empty() ? 0 : anyStep(steps.size() + 1)),
                 DrawStep(random));
  } else if (kind == 1 && steps.size() > 1) {
    steps.erase(steps.begin() + static_cast<long>(anyStep(steps.size())));
  } else if (kind == 2) {
    steps[anyStep(steps.size())] = DrawStep(random);
  } else if (kind == 3) {
    std::vector<shapes::Step> more = shapes::ParseRecipe(other);
    steps.insert(steps.end(), more.begin(), more.end());
  } else {
    shapes::Step &step = steps[anyStep(steps.size())];
    const shapes::StepKind &stepKind = KindOf(step);
    if (step.arguments.empty()) {
      step = DrawStep(random);
    } else {
      size_t a = anyStep(step.arguments.size());
      step.arguments[a] = DrawArgument(stepKind.arguments[a], random, &step.arguments[a]);
    }
  }
  if (steps.size() > 4) steps.erase(steps.begin(), steps.end() - 4);
  return shapes::FormatRecipe(steps);
}

// Returns nonzero when a recipe is cheap enough to make at the larger count:
// a late step moves lines one by one.
bool Affordable(const std::string &recipe, size_t count) {
  for (const shapes::Step &step : shapes::ParseRecipe(recipe)) {
    if (step.name != "late") continue;
    double moves = std::atof(step.arguments[0].c_str()) * static_cast<double>(count);
    if (moves * static_cast<double>(shapes::SizeFor(step.arguments[1], count)) > 2e8) return false;
  }
  return true;
}

// ---- The search -----------------------------------------------------------

// Scores the recipes not scored before and adds them to `scored`.
void ScoreAll(const Options &options, const std::vector<std::string> &recipes, std::set<std::string> &seen,
              std::vector<Scored> &scored) {
  auto score = [&options](const Scored &shape) { return options.againstRandom ? shape.random : shape.score; };
  for (const std::string &recipe : recipes) {
    if (!seen.insert(recipe).second || !Affordable(recipe, options.large)) continue;
    try {
      scored.push_back(Score(options, recipe));
    } catch (const std::invalid_argument &) {
      // a mutation made a recipe that does not read: dropped
    } catch (const std::runtime_error &refused) {
      if (options.allocOverPerLine == 0) throw;  // else the host refused the sort: dropped
    }
  }
  std::sort(scored.begin(), scored.end(),
            [&](const Scored &a, const Scored &b) { return score(a) > score(b); });
}

// Prints one scored shape.
void Print(const Scored &shape) {
  std::printf("  %6.2f  %8.3g per line  x%5.2f random  %s\n", shape.score, shape.perLine, shape.random,
              shape.recipe.c_str());
  std::fflush(stdout);
}

int Search(const Options &options) {
  std::mt19937 random(options.seed);
  std::vector<std::string> first = options.recipes;
  for (const bench::ZooShape &shape : bench::Zoo()) first.push_back(shape.recipe);
  for (int k = 0; k < 8; k++) first.push_back(shapes::FormatRecipe({DrawStep(random), DrawStep(random)}));
  std::set<std::string> seen;
  std::vector<Scored> kept;
  ScoreAll(options, first, seen, kept);
  for (int generation = 1; generation <= options.generations; generation++) {
    if (kept.size() > options.keep) kept.resize(options.keep);
    std::vector<std::string> children;
    for (size_t c = 0; c < options.children; c++) {
      const Scored &parent = kept[std::uniform_int_distribution<size_t>(0, kept.size() - 1)(random)];
      const Scored &other = kept[std::uniform_int_distribution<size_t>(0, kept.size() - 1)(random)];
      children.push_back(Mutate(parent.recipe, other.recipe, random));
    }
    ScoreAll(options, children, seen, kept);
    std::printf("generation %d, best:\n", generation);
    Print(kept.front());
  }
  std::printf(
      "setting %s%s\n", options.setting.c_str(),
      options.allocOverPerLine > 0
          ? (", host blocks of at most " + std::to_string(options.allocOverPerLine) + " bytes a line").c_str()
          : "");
  std::printf(
      "kept, best first (growth of the cost per line over log n, %zu to %zu lines; cost per line; "
      "cost against the random shape's):\n",
      options.small, options.large);
  for (size_t k = 0; k < kept.size() && k < options.keep; k++) Print(kept[k]);
  return 0;
}

// Reads "N1,N2".
void ReadCounts(const std::string &text, Options &options) {
  size_t comma = text.find(',');
  if (comma == std::string::npos) throw std::invalid_argument("--counts takes N1,N2");
  options.small = std::stoul(text.substr(0, comma));
  options.large = std::stoul(text.substr(comma + 1));
  if (options.small < 100 || options.large <= options.small) throw std::invalid_argument("--counts: N1 < N2");
}

int Run(int argc, char **argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 6 && args[0] == "measure") {
    SortOnce(args[1], std::stoul(args[2]), std::stoul(args[3]), args[4], std::stoul(args[5]));
    return 0;
  }
  Options options;
  options.self = argv[0];
  for (size_t a = 0; a < args.size(); a++) {
    bool more = a + 1 < args.size();
    if (args[a] == "--generations" && more)
      options.generations = std::stoi(args[++a]);
    else if (args[a] == "--keep" && more)
      options.keep = std::max<size_t>(1, std::stoul(args[++a]));
    else if (args[a] == "--children" && more)
      options.children = std::stoul(args[++a]);
    else if (args[a] == "--counts" && more)
      ReadCounts(args[++a], options);
    else if (args[a] == "--runs" && more)
      options.runs = std::max(1, std::stoi(args[++a]));
    else if (args[a] == "--cost" && more)
      options.instructions = args[++a] == "instructions";
    else if (args[a] == "--score" && more)
      options.againstRandom = args[++a] == "random";
    else if (args[a] == "--setting" && more)
      options.setting = bench::SettingNamed(args[++a]).name;
    else if (args[a] == "--alloc-over" && more)
      options.allocOverPerLine = std::stoul(args[++a]);
    else if (args[a] == "--heap-over" && more)
      options.heapOverPerLine = std::stoul(args[++a]);
    else if (args[a] == "--seed" && more)
      options.seed = static_cast<uint32_t>(std::stoul(args[++a]));
    else if (args[a].rfind("--", 0) == 0)
      throw std::invalid_argument("unknown option " + args[a]);
    else
      options.recipes.push_back((shapes::ParseRecipe(args[a]), args[a]));
  }
  return Search(options);
}

}  // namespace

int main(int argc, char **argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception &error) {
    std::fprintf(stderr, "linarr_shape_search: %s\n", error.what());
    return 1;
  }
}
