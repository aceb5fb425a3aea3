// Shape recipes: reading them and making their values.
#include "shaperecipes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>
#include <stdexcept>

namespace shapes {

namespace {

using Values = std::vector<uint32_t>;

// What a step is given: the values so far, the random source, and its
// arguments as read.
struct StepInput {
  Values &values;
  std::mt19937 &random;
  const std::vector<std::string> &arguments;
};

// ---- Arguments ------------------------------------------------------------

// Returns the text as a number, or throws naming the step.
double ReadNumber(const std::string &text, const std::string &step) {
  char *end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !std::isfinite(value))
    throw std::invalid_argument("step " + step + ": \"" + text + "\" is not a number");
  return value;
}

// Throws unless the text reads as the kind of argument.
void CheckArgument(Argument kind, const std::string &text, const std::string &step) {
  auto fail = [&](const char *what) {
    throw std::invalid_argument("step " + step + ": \"" + text + "\" is not " + what);
  };
  switch (kind) {
    case Argument::Share: {
      double share = ReadNumber(text, step);
      if (share < 0 || share > 1) fail("a share from 0 to 1");
      break;
    }
    case Argument::Size:
      if (text == "sqrtn") break;
      if (!text.empty() && text.back() == 'n') {
        double share = ReadNumber(text.substr(0, text.size() - 1), step);
        if (share <= 0 || share > 1) fail("a share of n above 0 and at most 1");
      } else if (ReadNumber(text, step) < 1 || text.find_first_not_of("0123456789") != std::string::npos) {
        fail("a count of lines, a share of n (0.01n) or sqrtn");
      }
      break;
    case Argument::Count:
      if (text.find_first_not_of("0123456789") != std::string::npos || ReadNumber(text, step) < 1)
        fail("a whole number from 1 on");
      break;
    case Argument::Amount: {
      size_t digits = text.empty() || text[0] != '-' ? 0 : 1;
      if (text.size() == digits || text.find_first_not_of("0123456789", digits) != std::string::npos)
        fail("a whole number");
      break;
    }
    case Argument::Part:
      if (ReadNumber(text, step) < 0) fail("a count of lines or a share");
      break;
    case Argument::Order: {
      std::string digits = text;
      std::sort(digits.begin(), digits.end());
      for (size_t k = 0; k < digits.size(); k++)
        if (digits[k] != static_cast<char>('0' + k)) fail("the digits 0 to k - 1, each once");
      if (digits.empty() || digits.size() > 10) fail("a permutation of 1 to 10 lines");
      break;
    }
  }
}

// Returns what a Part argument comes to out of `whole` lines: a share of
// them below 1, else a count, at most whole.
size_t PartOf(const std::string &text, size_t whole) {
  double part = std::strtod(text.c_str(), nullptr);
  if (part < 1) return static_cast<size_t>(std::floor(part * static_cast<double>(whole)));
  return std::min(whole, static_cast<size_t>(part));
}

// Returns a value kept within 0 and kLargestValue.
uint32_t Clamped(long long value) {
  return static_cast<uint32_t>(std::clamp<long long>(value, 0, kLargestValue));
}

// Returns a random whole number from low to high, both included.
long long Draw(std::mt19937 &random, long long low, long long high) {
  return std::uniform_int_distribution<long long>(low, high)(random);
}

// Returns true with the given chance.
bool Chance(std::mt19937 &random, double share) {
  return std::uniform_real_distribution<double>()(random) < share;
}

// ---- Steps that set the values --------------------------------------------

// random: the values in a random order.
void StepRandom(StepInput in) { std::shuffle(in.values.begin(), in.values.end(), in.random); }

// few K: every line one of K values, drawn at random.
void StepFew(StepInput in) {
  size_t k = SizeFor(in.arguments[0], in.values.size());
  for (uint32_t &value : in.values) value = Clamped(10 * Draw(in.random, 0, static_cast<long long>(k) - 1));
}

// modulo T: line i holds 10 * (i mod T), ascending teeth of T lines.
void StepModulo(StepInput in) {
  size_t t = SizeFor(in.arguments[0], in.values.size());
  for (size_t i = 0; i < in.values.size(); i++) in.values[i] = Clamped(10LL * static_cast<long long>(i % t));
}

// alternate A B: line i holds 2i + A when i is even, 2i + B when it is odd.
void StepAlternate(StepInput in) {
  long long even = std::atoll(in.arguments[0].c_str());
  long long odd = std::atoll(in.arguments[1].c_str());
  for (size_t i = 0; i < in.values.size(); i++)
    in.values[i] = Clamped(2LL * static_cast<long long>(i) + (i % 2 == 0 ? even : odd));
}

// ---- Steps that change the values ------------------------------------------

// jitter A: every value plus a random amount from -A to A.
void StepJitter(StepInput in) {
  long long amount = std::llabs(std::atoll(in.arguments[0].c_str()));
  for (uint32_t &value : in.values) value = Clamped(value + Draw(in.random, -amount, amount));
}

// ties Q: every value rounded down to a multiple of 10 * Q, so that Q lines
// in a row of an ascending input are equal.
void StepTies(StepInput in) {
  uint32_t step = static_cast<uint32_t>(10 * std::atoll(in.arguments[0].c_str()));
  for (uint32_t &value : in.values) value = value / step * step;
}

// ---- Steps that rearrange the lines -----------------------------------------

// reverse: the lines in the opposite order.
void StepReverse(StepInput in) { std::reverse(in.values.begin(), in.values.end()); }

// rotate K: the last K lines move to the front.
void StepRotate(StepInput in) {
  size_t k = std::min(SizeFor(in.arguments[0], in.values.size()), in.values.size());
  std::rotate(in.values.begin(), in.values.end() - static_cast<long>(k), in.values.end());
}

// swaps P D: every line, with chance P, exchanges places with one of the D
// lines after it.
void StepSwaps(StepInput in) {
  double chance = std::atof(in.arguments[0].c_str());
  size_t n = in.values.size();
  size_t distance = SizeFor(in.arguments[1], n);
  for (size_t i = 0; i < n; i++) {
    if (!Chance(in.random, chance)) continue;
    size_t j = i + static_cast<size_t>(Draw(in.random, 1, static_cast<long long>(distance)));
    if (j < n) std::swap(in.values[i], in.values[j]);
  }
}

// late P D: every line, with chance P, moves 1 to D lines later, as a late
// entry of a log does; the lines it passes move up by one.
void StepLate(StepInput in) {
  double chance = std::atof(in.arguments[0].c_str());
  size_t n = in.values.size();
  size_t distance = SizeFor(in.arguments[1], n);
  for (size_t i = n; i-- > 0;) {
    if (!Chance(in.random, chance)) continue;
    size_t j = std::min(n - 1, i + static_cast<size_t>(Draw(in.random, 1, static_cast<long long>(distance))));
    std::rotate(in.values.begin() + static_cast<long>(i), in.values.begin() + static_cast<long>(i) + 1,
                in.values.begin() + static_cast<long>(j) + 1);
  }
}

// Calls each(begin, end) for the blocks of `size` lines, the last one
// perhaps shorter.
void ForEachBlock(Values &values, size_t size,
                  const std::function<void(Values::iterator, Values::iterator)> &each) {
  for (size_t begin = 0; begin < values.size(); begin += size) {
    size_t end = std::min(values.size(), begin + size);
    each(values.begin() + static_cast<long>(begin), values.begin() + static_cast<long>(end));
  }
}

// runs R: the lines cut into runs of R, the runs in a random order.
void StepRuns(StepInput in) {
  size_t size = SizeFor(in.arguments[0], in.values.size());
  std::vector<std::pair<size_t, size_t>> runs;
  for (size_t begin = 0; begin < in.values.size(); begin += size)
    runs.push_back({begin, std::min(in.values.size(), begin + size)});
  std::shuffle(runs.begin(), runs.end(), in.random);
  Values out;
  out.reserve(in.values.size());
  for (auto run : runs)
    out.insert(out.end(), in.values.begin() + static_cast<long>(run.first),
               in.values.begin() + static_cast<long>(run.second));
  in.values = out;
}

// sort-blocks B: every block of B lines sorted ascending.
void StepSortBlocks(StepInput in) {
  ForEachBlock(in.values, SizeFor(in.arguments[0], in.values.size()),
               [](Values::iterator begin, Values::iterator end) { std::sort(begin, end); });
}

// block-reverse B: every block of B lines turned round.
void StepBlockReverse(StepInput in) {
  ForEachBlock(in.values, SizeFor(in.arguments[0], in.values.size()),
               [](Values::iterator begin, Values::iterator end) { std::reverse(begin, end); });
}

// sort-classes K: the lines i with the same i mod K sorted among
// themselves: K ascending runs, interleaved line by line.
void StepSortClasses(StepInput in) {
  size_t k = static_cast<size_t>(std::atoll(in.arguments[0].c_str()));
  for (size_t c = 0; c < k && c < in.values.size(); c++) {
    Values run;
    for (size_t i = c; i < in.values.size(); i += k) run.push_back(in.values[i]);
    std::sort(run.begin(), run.end());
    for (size_t i = c, r = 0; i < in.values.size(); i += k, r++) in.values[i] = run[r];
  }
}

// groups PERM: every whole group of k lines (k the digits of PERM) taken in
// the order PERM names: 2031 puts the third line first, then the first, the
// fourth and the second.
void StepGroups(StepInput in) {
  const std::string &order = in.arguments[0];
  size_t k = order.size();
  for (size_t begin = 0; begin + k <= in.values.size(); begin += k) {
    Values group(in.values.begin() + static_cast<long>(begin),
                 in.values.begin() + static_cast<long>(begin + k));
    for (size_t t = 0; t < k; t++) in.values[begin + t] = group[static_cast<size_t>(order[t] - '0')];
  }
}

// Exchanges each of `count` lines from `first` on with a line drawn from
// the whole input.
void ScatterLines(StepInput in, size_t first, size_t count) {
  size_t n = in.values.size();
  for (size_t k = first; k < first + count && k < n; k++)
    std::swap(in.values[k],
              in.values[static_cast<size_t>(Draw(in.random, 0, static_cast<long long>(n) - 1))]);
}

// head S: the first S * n lines exchanged with lines drawn at random.
void StepHead(StepInput in) {
  size_t count =
      static_cast<size_t>(std::atof(in.arguments[0].c_str()) * static_cast<double>(in.values.size()));
  ScatterLines(in, 0, count);
}

// tail S: the last S * n lines exchanged with lines drawn at random.
void StepTail(StepInput in) {
  size_t count =
      static_cast<size_t>(std::atof(in.arguments[0].c_str()) * static_cast<double>(in.values.size()));
  ScatterLines(in, in.values.size() - std::min(count, in.values.size()), count);
}

// fold: an organ pipe of the values: every second one ascending, then the
// others descending.
void StepFold(StepInput in) {
  Values sorted = in.values;
  std::sort(sorted.begin(), sorted.end());
  size_t n = sorted.size();
  for (size_t r = 0, out = 0; r < n; r += 2) in.values[out++] = sorted[r];
  for (size_t r = (n % 2 == 0 ? n - 1 : n - 2), out = (n + 1) / 2; out < n; r -= 2)
    in.values[out++] = sorted[r];
}

// vfold: the organ pipe upside down: each value of the organ pipe traded
// for the one as far from the top as it is from the bottom.
void StepVFold(StepInput in) {
  StepFold(in);
  Values sorted = in.values;
  std::sort(sorted.begin(), sorted.end());
  for (uint32_t &value : in.values) {
    size_t rank = static_cast<size_t>(std::lower_bound(sorted.begin(), sorted.end(), value) - sorted.begin());
    value = sorted[sorted.size() - 1 - rank];
  }
}

// One call of the adversary's quicksort: `count` lines from `low` of the
// order being built, and how many partitions its loop has made.
struct AdversaryCall {
  size_t low, count, partitions;
};

// One partition's outcome as the adversary decides it: `right` lines (a
// count, or a share of the range) end above the pivot, after exchanges for
// the share `exchanges` of the smaller part's lines, their stops spread over
// the share `spread` of each side (0: packed at its start).
struct AdversaryPolicy {
  std::string right, exchanges, spread;
};

// Makes in `order` (the input line each place holds) the exchanges of the
// partition of the count lines from low that the policy decides, as the
// quicksort's partition (the last line as pivot) will meet them: each pass
// stops on a greater line from below and a lesser one from above. Returns
// the pivot's place, counted from low.
size_t AdversaryPartition(std::vector<size_t> &order, size_t low, size_t count,
                          const AdversaryPolicy &policy) {
  size_t high = low + count - 1;
  size_t right = PartOf(policy.right, count - 1);
  size_t left = count - 1 - right;
  size_t passes =
      static_cast<size_t>(std::atof(policy.exchanges.c_str()) * static_cast<double>(std::min(left, right)));
  double spread = std::atof(policy.spread.c_str());
  if (passes > 0) {
    size_t leftWidth = std::max(passes, static_cast<size_t>(spread * static_cast<double>(left)));
    size_t rightWidth = std::max(passes, static_cast<size_t>(spread * static_cast<double>(right)));
    for (size_t k = 0; k < passes; k++)
      std::swap(order[low + k * leftWidth / passes], order[high - 1 - k * rightWidth / passes]);
  }
  if (right > 0) std::swap(order[high - right], order[high]);
  return left;
}

// Arranges the values so that the quicksort's partitions meet the outcomes
// the policy gives for each call's partition: `policyFor(k)` for its k-th.
// The calls follow the quicksort: the smaller part goes to a call of its
// own, the larger one stays in the loop.
void ArrangeAgainstQuicksort(Values &values,
                             const std::function<const AdversaryPolicy &(size_t)> &policyFor) {
  size_t n = values.size();
  std::vector<size_t> order(n);
  for (size_t x = 0; x < n; x++) order[x] = x;
  std::vector<AdversaryCall> calls = {{0, n, 0}};
  while (!calls.empty()) {
    AdversaryCall call = calls.back();
    calls.pop_back();
    while (call.count >= 2) {
      if (call.count == 2) {
        std::swap(order[call.low], order[call.low + 1]);  // two lines: the first is the greater
        break;
      }
      size_t pivot = AdversaryPartition(order, call.low, call.count, policyFor(call.partitions++));
      size_t right = call.count - 1 - pivot;
      if (right > pivot) {
        calls.push_back({call.low, pivot, 0});
        call = {call.low + pivot + 1, right, call.partitions};
      } else {
        calls.push_back({call.low + pivot + 1, right, 0});
        call.count = pivot;
      }
    }
  }
  Values sorted = values;
  std::sort(sorted.begin(), sorted.end());
  for (size_t x = 0; x < n; x++) values[order[x]] = sorted[x];
}

// adversary RIGHT EXCHANGES SPREAD: the lines arranged so that every
// partition of the quicksort (the last line of each range as its pivot)
// leaves RIGHT lines above its pivot (a count, or a share of the range)
// after exchanges for the share EXCHANGES of the smaller part's lines, their
// stops spread over the share SPREAD of each side (0: packed at its start).
void StepAdversary(StepInput in) {
  AdversaryPolicy policy{in.arguments[0], in.arguments[1], in.arguments[2]};
  ArrangeAgainstQuicksort(in.values, [&](size_t) -> const AdversaryPolicy & { return policy; });
}

// adversary-cycle R1 E1 R2 E2 SPREAD K: as adversary, with R2 and E2 for
// every K-th partition of a quicksort call's loop and R1 and E1 for the
// others, to defeat a rule that counts partitions in a row.
void StepAdversaryCycle(StepInput in) {
  const std::vector<std::string> &a = in.arguments;
  AdversaryPolicy usual{a[0], a[1], a[4]};
  AdversaryPolicy every{a[2], a[3], a[4]};
  size_t period = static_cast<size_t>(std::atoll(a[5].c_str()));
  ArrangeAgainstQuicksort(in.values, [&](size_t k) -> const AdversaryPolicy & {
    return k % period == period - 1 ? every : usual;
  });
}

// A step kind with the function that makes it.
struct StepMaker {
  StepKind kind;
  void (*make)(StepInput);
};

const std::vector<StepMaker> &Makers() {
  using A = Argument;
  static const std::vector<StepMaker> makers = {
      {{"random", {}, "the values in a random order"}, StepRandom},
      {{"few", {A::Size}, "few K: every line one of K values drawn at random"}, StepFew},
      {{"modulo", {A::Size}, "modulo T: line i holds 10 * (i mod T)"}, StepModulo},
      {{"alternate", {A::Amount, A::Amount}, "alternate A B: line i holds 2i + A when even, 2i + B when odd"},
       StepAlternate},
      {{"jitter", {A::Amount}, "jitter A: every value plus a random -A to A"}, StepJitter},
      {{"ties", {A::Count}, "ties Q: every value rounded down to a multiple of 10 * Q"}, StepTies},
      {{"reverse", {}, "the lines in the opposite order"}, StepReverse},
      {{"rotate", {A::Size}, "rotate K: the last K lines move to the front"}, StepRotate},
      {{"swaps",
        {A::Share, A::Size},
        "swaps P D: each line, with chance P, trades places with one of the D after it"},
       StepSwaps},
      {{"late", {A::Share, A::Size}, "late P D: each line, with chance P, moves 1 to D lines later"},
       StepLate},
      {{"runs", {A::Size}, "runs R: runs of R lines in a random order"}, StepRuns},
      {{"sort-blocks", {A::Size}, "sort-blocks B: every block of B lines sorted"}, StepSortBlocks},
      {{"block-reverse", {A::Size}, "block-reverse B: every block of B lines turned round"},
       StepBlockReverse},
      {{"sort-classes", {A::Count}, "sort-classes K: K ascending runs interleaved line by line"},
       StepSortClasses},
      {{"groups", {A::Order}, "groups PERM: every group of k lines in the order PERM"}, StepGroups},
      {{"head", {A::Share}, "head S: the first S * n lines traded with random ones"}, StepHead},
      {{"tail", {A::Share}, "tail S: the last S * n lines traded with random ones"}, StepTail},
      {{"fold", {}, "an organ pipe: every second value ascending, then the rest descending"}, StepFold},
      {{"vfold", {}, "the organ pipe upside down"}, StepVFold},
      {{"adversary",
        {A::Part, A::Share, A::Share},
        "adversary R E S: each partition leaves R lines above its pivot, E of the smaller part exchanged, "
        "spread over S"},
       StepAdversary},
      {{"adversary-cycle",
        {A::Part, A::Share, A::Part, A::Share, A::Share, A::Count},
        "adversary-cycle R1 E1 R2 E2 S K: as adversary, with R2 and E2 for every K-th partition of a call"},
       StepAdversaryCycle},
  };
  return makers;
}

// Returns the maker of the step named, or throws.
const StepMaker &MakerNamed(const std::string &name) {
  for (const StepMaker &maker : Makers())
    if (name == maker.kind.name) return maker;
  throw std::invalid_argument("no step named \"" + name + "\"");
}

}  // namespace

const std::vector<StepKind> &Steps() {
  static const std::vector<StepKind> kinds = [] {
    std::vector<StepKind> all;
    for (const StepMaker &maker : Makers()) all.push_back(maker.kind);
    return all;
  }();
  return kinds;
}

size_t SizeFor(const std::string &size, size_t n) {
  double lines;
  if (size == "sqrtn")
    lines = std::sqrt(static_cast<double>(n));
  else if (!size.empty() && size.back() == 'n')
    lines = std::strtod(size.c_str(), nullptr) * static_cast<double>(n);
  else
    lines = std::strtod(size.c_str(), nullptr);
  return std::max<size_t>(1, static_cast<size_t>(lines));
}

std::vector<Step> ParseRecipe(const std::string &recipe) {
  std::vector<Step> steps;
  std::stringstream text(recipe);
  std::string part;
  while (std::getline(text, part, ';')) {
    std::stringstream words(part);
    Step step;
    if (!(words >> step.name)) continue;
    for (std::string word; words >> word;) step.arguments.push_back(word);
    const StepKind &kind = MakerNamed(step.name).kind;
    if (step.arguments.size() != kind.arguments.size())
      throw std::invalid_argument("step " + step.name + " takes " + std::to_string(kind.arguments.size()) +
                                  " arguments");
    for (size_t a = 0; a < step.arguments.size(); a++)
      CheckArgument(kind.arguments[a], step.arguments[a], step.name);
    steps.push_back(step);
  }
  return steps;
}

std::string FormatRecipe(const std::vector<Step> &steps) {
  std::string recipe;
  for (const Step &step : steps) {
    if (!recipe.empty()) recipe += "; ";
    recipe += step.name;
    for (const std::string &argument : step.arguments) recipe += " " + argument;
  }
  return recipe;
}

std::vector<uint32_t> MakeValues(const std::string &recipe, size_t n, uint32_t seed) {
  std::vector<Step> steps = ParseRecipe(recipe);
  if (n > (kLargestValue - 9) / 10) throw std::invalid_argument("too many lines for nine-digit values");
  std::vector<uint32_t> values(n);
  for (size_t i = 0; i < n; i++) values[i] = static_cast<uint32_t>(10 * i);
  std::mt19937 random(seed);
  for (const Step &step : steps) MakerNamed(step.name).make({values, random, step.arguments});
  return values;
}

}  // namespace shapes
