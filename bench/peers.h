// The peers every benchmark is measured against in the same run: GNU sort
// on one thread with the same key, and std::sort of the same line pointers
// with a comparator that gives the same order, the in-process limit.
#ifndef LINARR_BENCH_PEERS_H
#define LINARR_BENCH_PEERS_H

#include <string>
#include <vector>

#include "engine.h"

namespace bench {

// The key options of GNU sort for key 1 of the settings: a field separator
// that the lines do not hold, so that field 1 is the whole line, and
// -k1.BEGIN,1.END, with -g for a numeric key.
std::vector<std::string> GnuSortKey(const SortSettings &settings);

// Returns the best wall-clock seconds of `runs` runs of
// `LC_ALL=C sort --parallel=1 KEY -o OUTPUT INPUT`; throws when sort fails.
double TimeGnuSort(const std::vector<std::string> &key, const std::string &input, int runs);

// An ordering key of one line, as the extension compares it: the key text
// (tabs expanded at stops every 8 columns when the settings say so) or the
// number.
struct PeerKey {
  std::string_view text;
  double value = 0;
};

// Returns the key of key 1 of the settings for every line; `expanded` keeps
// the texts of expanded keys.
std::vector<PeerKey> PeerKeys(const std::vector<const char *> &lines, const SortSettings &settings,
                              std::vector<std::string> &expanded);

// Returns the best seconds of `runs` runs of std::sort over the line
// pointers, the keys made afresh in each run, as the engine makes its own.
double TimeStdSort(const std::vector<const char *> &lines, const SortSettings &settings, int runs);

// Throws unless `sorted` holds every line of `lines` once, in order by key 1
// of the settings as the std::sort peer orders them.
void CheckOrder(const std::vector<const char *> &lines, const std::vector<const char *> &sorted,
                const SortSettings &settings);

}  // namespace bench

#endif
