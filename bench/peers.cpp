// The peers of the benchmarks.
#include "peers.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "engine/numbers/numberparse.h"

extern char **environ;

namespace bench {

namespace {

// The field separator given to GNU sort; no generated line holds it.
const char kNoSuchField[] = "\x01";
// Tab stops of the benchmarks' host buffer: every 8 columns.
const size_t kTabInterval = 8;

// Runs a program with the C locale and waits for it; returns its seconds.
double RunTimed(const std::vector<std::string> &arguments) {
  std::vector<char *> argv;
  for (const std::string &argument : arguments) argv.push_back(const_cast<char *>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> variables = {"LC_ALL=C"};
  for (char **variable = environ; *variable != nullptr; variable++)
    if (std::strncmp(*variable, "LC_", 3) != 0 && std::strncmp(*variable, "LANG", 4) != 0)
      variables.push_back(*variable);
  std::vector<char *> envp;
  for (std::string &variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  auto start = std::chrono::steady_clock::now();
  pid_t child;
  if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
    throw std::runtime_error("cannot run " + arguments[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(arguments[0] + " failed");
  std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  return seconds.count();
}

// Returns the line with its tabs expanded at stops every 8 columns counted
// from column `first` of the buffer, as far as the end column.
std::string ExpandTabs(const char *line, size_t end, size_t first = 1) {
  std::string text;
  for (const char *c = line; *c != '\0' && text.size() < end; c++) {
    if (*c == '\t')
      text.append(kTabInterval - (first - 1 + text.size()) % kTabInterval, ' ');
    else
      text += *c;
  }
  return text;
}

// Returns columns begin to end of a text, what there is of them.
std::string_view Columns(std::string_view text, size_t begin, size_t end) {
  if (begin < 1 || begin > text.size()) return {};
  return text.substr(begin - 1, std::min(end, text.size()) - begin + 1);
}

// Returns true when key a sorts before key b under key 1 of the settings.
bool Before(const PeerKey &a, const PeerKey &b, const KeySpec &key) {
  if (key.Numeric) return key.Ascending ? a.value < b.value : b.value < a.value;
  return key.Ascending ? a.text < b.text : b.text < a.text;
}

}  // namespace

std::vector<std::string> GnuSortKey(const SortSettings &settings) {
  const KeySpec &key = settings.key1;
  std::string field = "-k1." + std::to_string(key.BeginColumn) + ",1." + std::to_string(key.EndColumn);
  if (key.Numeric) field += "g";
  if (!key.Ascending) field += "r";
  return {"-t", kNoSuchField, field};
}

double TimeGnuSort(const std::vector<std::string> &key, const std::string &input, int runs) {
  std::vector<std::string> arguments = {"sort", "--parallel=1"};
  arguments.insert(arguments.end(), key.begin(), key.end());
  arguments.insert(arguments.end(), {"-o", input + ".sorted", input});
  double best = 1e300;
  for (int run = 0; run < runs; run++) best = std::min(best, RunTimed(arguments));
  return best;
}

// Returns the key of every line under one key of the settings.
static std::vector<PeerKey> KeysOf(const std::vector<const char *> &lines, const SortSettings &settings,
                                   const KeySpec &key, std::vector<std::string> &expanded) {
  std::vector<PeerKey> keys(lines.size());
  expanded.clear();
  expanded.reserve(lines.size());
  size_t first = settings.blockFirstColumn > 0 ? settings.blockFirstColumn : 1;
  for (size_t i = 0; i < lines.size(); i++) {
    std::string_view text = lines[i];
    if (settings.expandTabs && text.find('\t') != std::string_view::npos) {
      expanded.push_back(ExpandTabs(lines[i], key.EndColumn, first));
      text = expanded.back();
    }
    text = Columns(text, key.BeginColumn, key.EndColumn);
    if (key.Numeric) {
      std::string number(text.substr(0, 78));
      keys[i].value = ParseKeyNumber(number.c_str());
    } else {
      keys[i].text = text;
    }
  }
  return keys;
}

std::vector<PeerKey> PeerKeys(const std::vector<const char *> &lines, const SortSettings &settings,
                              std::vector<std::string> &expanded) {
  return KeysOf(lines, settings, settings.key1, expanded);
}

// Sorts the line pointers by their keys with std::sort: each line is paired
// with its key (a text slice or a number), the pairs are sorted and the lines
// read back in their order.
template <typename Key>
void SortByKey(std::vector<const char *> &order, const std::vector<PeerKey> &keys, Key keyOf,
               bool ascending) {
  using Entry = std::pair<decltype(keyOf(keys[0])), const char *>;
  std::vector<Entry> entries;
  entries.reserve(order.size());
  for (size_t i = 0; i < order.size(); i++) entries.emplace_back(keyOf(keys[i]), order[i]);
  if (ascending)
    std::sort(entries.begin(), entries.end(),
              [](const Entry &a, const Entry &b) { return a.first < b.first; });
  else
    std::sort(entries.begin(), entries.end(),
              [](const Entry &a, const Entry &b) { return b.first < a.first; });
  for (size_t i = 0; i < order.size(); i++) order[i] = entries[i].second;
}

double TimeStdSort(const std::vector<const char *> &lines, const SortSettings &settings, int runs) {
  double best = 1e300;
  const KeySpec &key = settings.key1;
  for (int run = 0; run < runs; run++) {
    std::vector<const char *> order = lines;
    auto start = std::chrono::steady_clock::now();
    std::vector<std::string> expanded;
    std::vector<PeerKey> keys = PeerKeys(order, settings, expanded);
    if (key.Numeric)
      SortByKey(
          order, keys, [](const PeerKey &k) { return k.value; }, key.Ascending != 0);
    else
      SortByKey(
          order, keys, [](const PeerKey &k) { return k.text; }, key.Ascending != 0);
    std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    best = std::min(best, seconds.count());
  }
  return best;
}

void CheckOrder(const std::vector<const char *> &lines, const std::vector<const char *> &sorted,
                const SortSettings &settings) {
  std::vector<const char *> in = lines, out = sorted;
  std::sort(in.begin(), in.end());
  std::sort(out.begin(), out.end());
  if (in != out) throw std::runtime_error("the sorted table does not hold every line once");
  // A line whose expanded key does not fit the work buffer compares equal to
  // every other, which leaves no order to check but the literal one (the
  // differential test's).
  if (settings.expandTabs)
    for (const char *line : lines)
      if (std::strlen(line) >= 1023) return;
  std::vector<std::string> expanded1, expanded2;
  std::vector<PeerKey> keys1 = KeysOf(sorted, settings, settings.key1, expanded1);
  bool two = settings.key2.BeginColumn > 0;
  std::vector<PeerKey> keys2 = two ? KeysOf(sorted, settings, settings.key2, expanded2) : keys1;
  for (size_t i = 1; i < keys1.size(); i++) {
    bool wrong = Before(keys1[i], keys1[i - 1], settings.key1);
    if (two && !wrong && !Before(keys1[i - 1], keys1[i], settings.key1))
      wrong = Before(keys2[i], keys2[i - 1], settings.key2);
    if (wrong)
      throw std::runtime_error("the engine's order differs from the peer's at line " + std::to_string(i));
  }
}

}  // namespace bench
