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
  // The remainder runs from 0 to 94, so the characters run from 32 to 126: no NUL that would end a
  // line early, and no tab or newline.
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
  // The remainder runs from 0 to 2000000000, which puts whole between -1000000000 and 1000000000.
  long whole = static_cast<long>(random() % 2000000001u) - 1000000000L;
  switch (random() % 3) {
    case 0:
      std::snprintf(text, sizeof text, "%ld", whole);
      break;
    case 1:
      // The division drops the last three digits toward zero, and the decimals are drawn
      // separately: whole = -1234567 with a draw of 42 gives "-1234.0042".
      std::snprintf(text, sizeof text, "%ld.%04u", whole / 1000, static_cast<unsigned>(random() % 10000));
      break;
    default:
      std::snprintf(text, sizeof text, "%.6e",
                    static_cast<double>(whole) * std::pow(10.0, double(random() % 41) - 20.0));
      break;
  }
  char field[80];
  // The longest text has 13 characters, such as "-1000000.0042", so padding always gives exactly
  // 20 and the number fills columns 1 to 20 of its line.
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
  // The seed depends only on count and kind, so each run of the program gets the same lines: 10000
  // lines of Numbers (2) give 70002.
  std::mt19937 random(static_cast<unsigned>(count * 7 + static_cast<size_t>(kind)));
  auto pool = std::make_unique<LinePool>();
  // Offsets are kept while bytes grows, since growth may move the buffer and leave earlier
  // pointers dangling. Pointers are taken only after the last append.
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

}  // namespace

const LinePool &Pool(Lines kind, size_t count) {
  static std::map<std::pair<Lines, size_t>, std::unique_ptr<LinePool>> pools;
  // A first request inserts a null pointer here, which the next line fills. Later insertions into
  // the map leave the pool where it is, so returned references and line pointers stay good.
  std::unique_ptr<LinePool> &pool = pools[{kind, count}];
  if (!pool) pool = MakePool(kind, count);
  return *pool;
}

std::unique_ptr<LinePool> CopyInOrder(const std::vector<const char *> &lines) {
  auto pool = std::make_unique<LinePool>();
  std::vector<size_t> starts;
  for (const char *line : lines) {
    starts.push_back(pool->bytes.size());
    // The extra 1 copies the terminating NUL along with the text.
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
  // Closing writes out what is still buffered, so a failure of that last write surfaces only here.
  if (std::fclose(file) != 0) throw std::runtime_error("cannot write " + path);
}

const std::string &ScratchDirectory() {
  static std::string directory;
  if (directory.empty()) {
    // mkdtemp replaces the X's in place, so this must be a writable array.
    char pattern[] = "/tmp/linarr-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a scratch directory");
    directory = pattern;
    // Registered after the static string is constructed, the handler runs before that string is
    // destroyed and can still read the path.
    std::atexit([] { std::filesystem::remove_all(directory); });
  }
  return directory;
}

}  // namespace bench
