// Generated inputs for the benchmarks.
#include "inputs.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>

namespace bench {

namespace {

// Appends a random printable ASCII character (32..126).
void AppendPrintable(std::string &line, std::mt19937 &random) {
  line += static_cast<char>(32 + random() % 95);
}

// Appends count random printable characters.
void AppendPrintables(std::string &line, size_t count, std::mt19937 &random) {
  for (size_t i = 0; i < count; i++) AppendPrintable(line, random);
}

// Returns a number 20 columns wide, right-aligned: an integer, a decimal or
// a value with an exponent, positive or negative.
std::string RandomNumber(std::mt19937 &random) {
  char text[64];
  long whole = static_cast<long>(random() % 2000000001u) - 1000000000L;
  switch (random() % 3) {
    case 0:
      std::snprintf(text, sizeof text, "%ld", whole);
      break;
    case 1:
      std::snprintf(text, sizeof text, "%ld.%04u", whole / 1000, static_cast<unsigned>(random() % 10000));
      break;
    default:
      std::snprintf(text, sizeof text, "%.6e",
                    static_cast<double>(whole) * std::pow(10.0, double(random() % 41) - 20.0));
      break;
  }
  char field[80];
  std::snprintf(field, sizeof field, "%20s", text);
  return field;
}

// Returns one line of the kind.
std::string MakeLine(Lines kind, std::mt19937 &random) {
  static const char *const kThreeValues[] = {"alpha   ", "beta    ", "gamma   "};
  std::string line;
  switch (kind) {
    case Lines::RandomText:
      AppendPrintables(line, 20 + random() % 61, random);
      break;
    case Lines::ThreeValued:
      line = kThreeValues[random() % 3];
      AppendPrintables(line, 12 + random() % 61, random);
      break;
    case Lines::Numbers:
      line = RandomNumber(random) + " ";
      AppendPrintables(line, random() % 40, random);
      break;
    case Lines::Tabbed:
      AppendPrintables(line, 20 + random() % 61, random);
      for (int tabs = 1 + random() % 4; tabs > 0; tabs--) line[random() % 40] = '\t';
      break;
    case Lines::AllEqual:
      line = "All of these lines are alike, every one.";
      break;
  }
  return line;
}

// Makes a pool of count lines of the kind.
std::unique_ptr<LinePool> MakePool(Lines kind, size_t count) {
  std::mt19937 random(static_cast<unsigned>(count * 7 + static_cast<size_t>(kind)));
  auto pool = std::make_unique<LinePool>();
  std::vector<size_t> starts;
  for (size_t i = 0; i < count; i++) {
    std::string line = MakeLine(kind, random);
    starts.push_back(pool->bytes.size());
    pool->bytes.insert(pool->bytes.end(), line.begin(), line.end());
    pool->bytes.push_back('\0');
  }
  for (size_t start : starts) pool->lines.push_back(pool->bytes.data() + start);
  return pool;
}

// Returns the value of line i of n in the shape (see Shape).
size_t ShapeValue(Shape shape, size_t i, size_t n, std::mt19937 &random) {
  switch (shape) {
    case Shape::Random:
      return random() % n;
    case Shape::DescendingPairs:
      return n / 2 - i / 2;
    case Shape::DescendingRuns:
      return (n - i) / 100;
    case Shape::AscendingDisplaced:
      return i;
    case Shape::LargestFirst:
      return i == 0 ? n : i;
    case Shape::SmallestFirst:
      return i == 0 ? 0 : n - i;
    case Shape::OrganPipe:
      return std::min(i, n - 1 - i);
    case Shape::Sawtooth:
      return i % 1000;
    case Shape::DescendingSawtooth:
      return 999 - i % 1000;
    case Shape::FewDistinct:
      return random() % 10;
  }
  throw std::logic_error("unknown shape");
}

// Makes a pool of count seven-digit lines in the shape.
std::unique_ptr<LinePool> MakeShapePool(Shape shape, size_t count) {
  std::mt19937 random(static_cast<unsigned>(count * 11 + static_cast<size_t>(shape)));
  std::vector<size_t> values;
  for (size_t i = 0; i < count; i++) values.push_back(ShapeValue(shape, i, count, random));
  if (shape == Shape::AscendingDisplaced) {
    for (size_t k = count / 10000; k > 0; k--) std::swap(values[random() % count], values[random() % count]);
  }
  auto pool = std::make_unique<LinePool>();
  pool->bytes.resize(count * 8);
  for (size_t i = 0; i < count; i++) std::snprintf(&pool->bytes[i * 8], 8, "%07zu", values[i] % 10000000);
  for (size_t i = 0; i < count; i++) pool->lines.push_back(pool->bytes.data() + i * 8);
  return pool;
}

}  // namespace

const Shape kShapes[10] = {Shape::Random,
                           Shape::DescendingPairs,
                           Shape::DescendingRuns,
                           Shape::AscendingDisplaced,
                           Shape::LargestFirst,
                           Shape::SmallestFirst,
                           Shape::OrganPipe,
                           Shape::Sawtooth,
                           Shape::DescendingSawtooth,
                           Shape::FewDistinct};

const char *ShapeName(Shape shape) {
  switch (shape) {
    case Shape::Random:
      return "random";
    case Shape::DescendingPairs:
      return "descending-pairs";
    case Shape::DescendingRuns:
      return "descending-runs";
    case Shape::AscendingDisplaced:
      return "ascending-displaced";
    case Shape::LargestFirst:
      return "largest-first";
    case Shape::SmallestFirst:
      return "smallest-first";
    case Shape::OrganPipe:
      return "organ-pipe";
    case Shape::Sawtooth:
      return "sawtooth";
    case Shape::DescendingSawtooth:
      return "descending-sawtooth";
    case Shape::FewDistinct:
      return "few-distinct";
  }
  return "?";
}

const LinePool &ShapePool(Shape shape, size_t count) {
  static std::map<std::pair<Shape, size_t>, std::unique_ptr<LinePool>> pools;
  std::unique_ptr<LinePool> &pool = pools[{shape, count}];
  if (!pool) pool = MakeShapePool(shape, count);
  return *pool;
}

const LinePool &Pool(Lines kind, size_t count) {
  static std::map<std::pair<Lines, size_t>, std::unique_ptr<LinePool>> pools;
  std::unique_ptr<LinePool> &pool = pools[{kind, count}];
  if (!pool) pool = MakePool(kind, count);
  return *pool;
}

std::unique_ptr<LinePool> CopyInOrder(const std::vector<const char *> &lines) {
  auto pool = std::make_unique<LinePool>();
  std::vector<size_t> starts;
  for (const char *line : lines) {
    starts.push_back(pool->bytes.size());
    pool->bytes.insert(pool->bytes.end(), line, line + std::strlen(line) + 1);
  }
  for (size_t start : starts) pool->lines.push_back(pool->bytes.data() + start);
  return pool;
}

void WriteLines(const std::string &path, const std::vector<const char *> &lines) {
  std::FILE *file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw std::runtime_error("cannot write " + path);
  for (const char *line : lines) {
    std::fputs(line, file);
    std::fputc('\n', file);
  }
  if (std::fclose(file) != 0) throw std::runtime_error("cannot write " + path);
}

const std::string &ScratchDirectory() {
  static std::string directory;
  if (directory.empty()) {
    char pattern[] = "/tmp/linarr-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a scratch directory");
    directory = pattern;
    std::atexit([] { std::filesystem::remove_all(directory); });
  }
  return directory;
}

}  // namespace bench
