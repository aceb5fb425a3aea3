// Generated inputs for the benchmarks: lines kept together in one pool, as
// a host keeps its texts, and the order in which a sort meets them.
#ifndef LINARR_BENCH_INPUTS_H
#define LINARR_BENCH_INPUTS_H

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace bench {

// Lines of text, each NUL-terminated inside one pool.
struct LinePool {
  std::vector<char> bytes;
  std::vector<const char *> lines;  // in the order the lines were made
};

// The kinds of line the benchmarks sort.
enum class Lines {
  RandomText,   // printable ASCII 32..126, 20 to 80 characters
  ThreeValued,  // an 8-column key of one of three values, then random text
  Numbers,      // a 20-column number (integer, decimal or with an exponent), then text
  Tabbed,       // random text with tabs among the first 40 characters
  AllEqual,     // one line of 40 characters, repeated
};

// Returns the pool of count lines of the kind, made once per kind and count
// (from a fixed seed) and kept for the rest of the run.
const LinePool &Pool(Lines kind, size_t count);

// Returns a new pool holding copies of the lines in the given order, laid
// out one after another as a host lays out the lines of its buffer.
std::unique_ptr<LinePool> CopyInOrder(const std::vector<const char *> &lines);

// Writes the lines, each followed by "\n", to a file; throws on failure.
void WriteLines(const std::string &path, const std::vector<const char *> &lines);

// A directory for the run's files, made on first use and removed at exit.
const std::string &ScratchDirectory();

}  // namespace bench

#endif
