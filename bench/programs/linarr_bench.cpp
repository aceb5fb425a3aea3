// Benchmarks of the extension's ordering (SortAllLines with the tables
// PrepareSort builds for it) on generated lines, each measured against its
// peers in the same run: GNU sort on one thread with the same key, and
// std::sort of the same lines with the same order.
//
// Every sorting benchmark reports, besides its own time:
//   sort_ms  the best run of LC_ALL=C sort --parallel=1 on the same lines
//   std_ms   the best run of std::sort over the same lines, keys included
//   x_sort   the engine's time divided by sort's
//   x_std    the engine's time divided by std::sort's
//   texts    progress texts shown per sort
//
// The shape benchmarks (shape/NAME/COUNT, the zoo of zoo.h) also report
//   ns_line   nanoseconds per line
//   x_random  the time divided by the random shape's at the same count,
//             measured in the same run
//
// "number readers" times ParseKeyNumber against ParseKeyNumberInFull, the
// exact big-integer reader it falls back to (the reader of earlier releases),
// on the same 1,000,000 key texts of the numeric case; it reports
//   full_ms   the full reader's time for all of them
//   x_faster  the full reader's time divided by ParseKeyNumber's
//   quick     the share of the texts ParseKeyNumber read by its quick path
//
// The host's message line keeps the values of each progress text and formats
// only what it paints; with --format_texts it formats every text at once, as
// the stand-in editor's message line does (about 0.16 microseconds a text).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <stdexcept>

#include "bench/engine.h"
#include "engine/numbers/numberparse.h"
#include "bench/inputs.h"
#include "bench/peers.h"
#include "bench/zoo.h"

namespace {

using bench::Lines;

// The order in which the lines reach the sort.
enum class Arrangement { AsMade, Sorted, Reversed };

// One benchmark: which lines, how many, in which order, by which key; or,
// when `shape` is set, the lines of a shape of the zoo.
struct Case {
  std::string name;
  Lines lines;
  size_t count;
  Arrangement arrangement;
  bench::SortSettings settings;
  const bench::ZooShape *shape = nullptr;
};

// Returns the case's lines in the case's order: as made, or sorted by the
// std::sort peer, or that reversed (whose keys must then be distinct); laid
// out in that order, as the host holds the lines of a buffer.
std::unique_ptr<bench::LinePool> Arrange(const Case &c) {
  if (c.shape != nullptr) return bench::CopyInOrder(bench::ZooPool(*c.shape, c.count).lines);
  std::vector<const char *> lines = bench::Pool(c.lines, c.count).lines;
  if (c.arrangement == Arrangement::AsMade) return bench::CopyInOrder(lines);
  std::vector<std::string> expanded;
  std::vector<bench::PeerKey> keys = bench::PeerKeys(lines, c.settings, expanded);
  std::vector<size_t> order(lines.size());
  for (size_t i = 0; i < order.size(); i++) order[i] = i;
  std::sort(order.begin(), order.end(), [&keys](size_t a, size_t b) { return keys[a].text < keys[b].text; });
  if (c.arrangement == Arrangement::Reversed) {
    for (size_t i = 1; i < order.size(); i++)
      if (keys[order[i - 1]].text == keys[order[i]].text)
        throw std::runtime_error("reversed input with equal keys");
    std::reverse(order.begin(), order.end());
  }
  std::vector<const char *> arranged;
  for (size_t i : order) arranged.push_back(lines[i]);
  return bench::CopyInOrder(arranged);
}

// Writes the arranged lines to a file for GNU sort, once per case.
std::string InputFile(const Case &c, const std::vector<const char *> &lines) {
  static std::map<std::string, std::string> files;
  std::string &path = files[c.name];
  if (path.empty()) {
    std::string file = c.name;
    std::replace(file.begin(), file.end(), '/', '-');
    path = bench::ScratchDirectory() + "/" + file + ".txt";
    bench::WriteLines(path, lines);
  }
  return path;
}

// Sorts the case's lines in every iteration, then runs the peers and checks
// the engine's order against std::sort's.
void SortBenchmark(benchmark::State &state, Case c) {
  std::unique_ptr<bench::LinePool> pool = Arrange(c);
  const std::vector<const char *> &lines = pool->lines;
  bench::UseLightHost();
  std::vector<const char *> sorted;
  double engineSeconds = 0;
  long texts = 0;
  for (auto _ : state) {
    long before = bench::ProgressTexts();
    double seconds = bench::RunEngine(lines, c.settings, sorted);
    texts = bench::ProgressTexts() - before;
    engineSeconds += seconds;
    state.SetIterationTime(seconds);
  }
  engineSeconds /= static_cast<double>(state.iterations());
  bench::CheckOrder(lines, sorted, c.settings);
  int runs = c.count >= 1000000 ? 1 : 3;
  double gnu = bench::TimeGnuSort(bench::GnuSortKey(c.settings), InputFile(c, lines), runs);
  double peer = bench::TimeStdSort(lines, c.settings, runs);
  state.counters["sort_ms"] = gnu * 1e3;
  state.counters["std_ms"] = peer * 1e3;
  state.counters["x_sort"] = engineSeconds / gnu;
  state.counters["x_std"] = engineSeconds / peer;
  state.counters["texts"] = static_cast<double>(texts);
}

// Returns the seconds that reader takes over every text, and the sum of the
// values' bit patterns in *check.
template <typename Reader>
double TimeReader(const std::vector<std::string> &texts, Reader reader, uint64_t *check) {
  auto start = std::chrono::steady_clock::now();
  uint64_t sum = 0;
  for (const std::string &text : texts) {
    double value = reader(text.c_str());
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    sum += bits;
  }
  std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  *check = sum;
  return seconds.count();
}

// Reads the key texts of the numeric case (columns 1 to 20 of its lines) with
// both number readers in every iteration, and checks that they agree.
void NumberReaderBenchmark(benchmark::State &state, size_t count) {
  std::vector<std::string> texts;
  for (const char *line : bench::Pool(Lines::Numbers, count).lines) texts.push_back(std::string(line, 20));
  double full = 0, fast = 0;
  size_t quick = 0;
  for (auto _ : state) {
    uint64_t quickSum = 0, fullSum = 0;
    double seconds = TimeReader(texts, ParseKeyNumber, &quickSum);
    fast += seconds;
    full += TimeReader(texts, ParseKeyNumberInFull, &fullSum);
    if (quickSum != fullSum) throw std::runtime_error("the number readers disagree");
    state.SetIterationTime(seconds);
  }
  full /= static_cast<double>(state.iterations());
  fast /= static_cast<double>(state.iterations());
  double value = 0;
  for (const std::string &text : texts) quick += ParseKeyNumberQuickly(text.c_str(), &value) != 0;
  state.counters["full_ms"] = full * 1e3;
  state.counters["x_faster"] = full / fast;
  state.counters["quick"] = static_cast<double>(quick) / static_cast<double>(texts.size());
}

// Registers one case under a name, with a fixed number of iterations.
void Register(const std::string &name, Case c, int iterations) {
  c.name = name;
  std::replace(c.name.begin(), c.name.end(), ' ', '_');
  benchmark::RegisterBenchmark(c.name.c_str(), SortBenchmark, c)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(iterations);
}

// Iterations for a count of lines: fewer for the longer runs.
int IterationsFor(size_t count) { return count >= 1000000 ? 2 : count >= 100000 ? 5 : 20; }

// Returns the best seconds of `runs` sorts of the lines.
double BestEngineSeconds(const std::vector<const char *> &lines, const bench::SortSettings &settings,
                         int runs) {
  std::vector<const char *> sorted;
  double best = 1e300;
  for (int run = 0; run < runs; run++) best = std::min(best, bench::RunEngine(lines, settings, sorted));
  return best;
}

// Returns the best seconds of sorting the random shape's lines of a count,
// measured once per count and run.
double RandomShapeSeconds(size_t count, const bench::SortSettings &settings) {
  static std::map<size_t, double> seconds;
  double &best = seconds[count];
  if (best == 0) {
    std::unique_ptr<bench::LinePool> pool = bench::CopyInOrder(bench::ZooPool(bench::Zoo()[0], count).lines);
    best = BestEngineSeconds(pool->lines, settings, IterationsFor(count));
  }
  return best;
}

// Sorts a zoo shape in every iteration, checks the order and reports the
// time per line and the ratio to the random shape.
void ShapeBenchmark(benchmark::State &state, Case c) {
  std::unique_ptr<bench::LinePool> pool = Arrange(c);
  bench::UseLightHost();
  std::vector<const char *> sorted;
  double best = 1e300;
  for (auto _ : state) {
    double seconds = bench::RunEngine(pool->lines, c.settings, sorted);
    best = std::min(best, seconds);
    state.SetIterationTime(seconds);
  }
  bench::CheckOrder(pool->lines, sorted, c.settings);
  state.counters["ns_line"] = best * 1e9 / static_cast<double>(c.count);
  state.counters["x_random"] = best / RandomShapeSeconds(c.count, c.settings);
}

// Registers the zoo: every shape at each count, named "shape/NAME/COUNT",
// with the dialog's defaults.
void RegisterShapes(const bench::SortSettings &defaults) {
  for (size_t count : {100000, 1000000}) {
    for (const bench::ZooShape &shape : bench::Zoo()) {
      Case c{"", Lines::RandomText, count, Arrangement::AsMade, defaults, &shape};
      c.name = std::string("shape/") + shape.name + "/" + std::to_string(count);
      benchmark::RegisterBenchmark(c.name.c_str(), ShapeBenchmark, c)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(IterationsFor(count));
    }
  }
}

// Registers every case.
void RegisterAll() {
  const bench::SortSettings defaults = bench::DialogDefaults();
  bench::SortSettings three = defaults;
  three.key1 = bench::Key(1, 8);
  bench::SortSettings numeric = defaults;
  numeric.key1 = bench::Key(1, 20, true, true);
  for (size_t count : {10000, 100000, 1000000}) {
    std::string n = std::to_string(count);
    Register("random " + n, {"", Lines::RandomText, count, Arrangement::AsMade, defaults},
             IterationsFor(count));
    Register("sorted " + n, {"", Lines::RandomText, count, Arrangement::Sorted, defaults},
             IterationsFor(count));
    Register("reversed " + n, {"", Lines::RandomText, count, Arrangement::Reversed, defaults},
             IterationsFor(count));
  }
  Register("all-equal 1000000", {"", Lines::AllEqual, 1000000, Arrangement::AsMade, defaults}, 2);
  Register("numeric 100000", {"", Lines::Numbers, 100000, Arrangement::AsMade, numeric}, 5);
  Register("numeric 1000000", {"", Lines::Numbers, 1000000, Arrangement::AsMade, numeric}, 2);
  Register("tabs 100000", {"", Lines::Tabbed, 100000, Arrangement::AsMade, defaults}, 5);
  Register("tabs 1000000", {"", Lines::Tabbed, 1000000, Arrangement::AsMade, defaults}, 2);
  Register("three-valued 10000", {"", Lines::ThreeValued, 10000, Arrangement::AsMade, three}, 3);
  Register("three-valued 100000", {"", Lines::ThreeValued, 100000, Arrangement::AsMade, three}, 1);
  benchmark::RegisterBenchmark("number_readers_1000000", NumberReaderBenchmark, size_t{1000000})
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  RegisterShapes(defaults);
}

// Takes the benchmark's own option out of the command line: --format_texts
// makes the host format every progress text as it is shown.
void ReadOwnOptions(int &argc, char **argv) {
  int kept = 1;
  for (int k = 1; k < argc; k++) {
    if (std::string(argv[k]) == "--format_texts")
      bench::FormatEveryText(true);
    else
      argv[kept++] = argv[k];
  }
  argc = kept;
}

}  // namespace

int main(int argc, char **argv) {
  ReadOwnOptions(argc, argv);
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
