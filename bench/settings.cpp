// The settings the zoo is timed under.
#include "settings.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "sortkey.h"
#include "zoo.h"

namespace bench {

namespace {

// Returns settings with the keys and Expand Tabs given, over whole lines.
SortSettings Keys(KeySpec key1, KeySpec key2, bool expandTabs = true) {
  // Fields not set here, such as blockFirstColumn, keep what a default-constructed SortSettings
  // holds; InBlock changes that one afterwards on its own copy.
  SortSettings settings;
  settings.key1 = key1;
  settings.key2 = key2;
  settings.expandTabs = expandTabs;
  return settings;
}

// The same settings over a column block from column 13 to 60: the lines are
// the block's texts, and tab stops count from the block's first column.
SortSettings InBlock(SortSettings settings) {
  settings.blockFirstColumn = 13;
  return settings;
}

// Returns the text of a line of the form for the value's digits, line i of n.
std::string FormLine(LineForm form, const char *digits, size_t i, size_t n) {
  // The text is copied first, so the pool that digits points into stays as RecipeLines made it.
  std::string line = digits;
  switch (form) {
    case LineForm::Digits:
      break;
    case LineForm::LongMiddle:
      if (i == n / 2) line.append(1100, 'x');
      break;
    case LineForm::LongEighths:
      if (i % std::max<size_t>(1, n / 8) == 0) line.append(1100, 'x');
      break;
    case LineForm::Wide:
      line.append(200, '.');
      break;
    case LineForm::SomeNoNumber:
      if (i % 8 == 7)
        for (char &c : line) c = static_cast<char>('a' + (c - '0'));
      // 0 to 9 become a to j, so 100000042 turns into baaaaaaec and such lines keep their order
      // among themselves. This holds only while the line is all digits.
      break;
    case LineForm::Tabbed:
      line.insert(4, "\t");
      break;
  }
  return line;
}

}  // namespace

const std::vector<ZooSetting> &Settings() {
  // Built once, on the first call, and never changed, so the pointers and references callers keep
  // to its elements stay valid. linarr_zoo takes element 0 while its globals are initialized,
  // before main.
  static const std::vector<ZooSetting> settings = {
      {"defaults", "key 1 columns 1-255, Expand Tabs on", DialogDefaults(), LineForm::Digits},
      {"two-keys", "key 1 columns 1-4, key 2 5-9", Keys(Key(1, 4), Key(5, 9)), LineForm::Digits},
      {"two-keys-desc", "key 1 columns 1-4 descending, key 2 5-9", Keys(Key(1, 4, false), Key(5, 9)),
       LineForm::Digits},
      {"key-past-1024", "key 1 columns 1-2000", Keys(Key(1, 2000), Key(0, 0)), LineForm::Digits},
      {"long-lacks-key2", "key 1 1-9, key 2 10-2000, line n/2 1,109 characters",
       Keys(Key(1, 9), Key(10, 2000)), LineForm::LongMiddle},
      {"long-lacks-key1", "key 1 1-2000, key 2 1-9, line n/2 1,109 characters", Keys(Key(1, 2000), Key(1, 9)),
       LineForm::LongMiddle},
      {"long-eighths", "key 1 1-2000, key 2 1-9, every n/8-th line 1,109 characters",
       Keys(Key(1, 2000), Key(1, 9)), LineForm::LongEighths},
      {"wide-lines", "key 1 1-255, lines of 209 characters", DialogDefaults(), LineForm::Wide},
      {"numeric-no-number", "numeric key 1 1-9, one line in 8 without a number",
       Keys(Key(1, 9, true, true), Key(0, 0)), LineForm::SomeNoNumber},
      {"numeric-no-number-k2", "numeric key 1 1-9, key 2 1-9, one line in 8 without a number",
       Keys(Key(1, 9, true, true), Key(1, 9)), LineForm::SomeNoNumber},
      {"numeric-long", "numeric key 1 1-9, key 2 1-2000, line n/2 1,109 characters",
       Keys(Key(1, 9, true, true), Key(1, 2000)), LineForm::LongMiddle},
      {"tabs-expanded", "a tab after 4 digits, key 1 1-255, Expand Tabs on", DialogDefaults(),
       LineForm::Tabbed},
      {"tabs-raw", "a tab after 4 digits, key 1 1-255, Expand Tabs off", Keys(Key(1, 255), Key(0, 0), false),
       LineForm::Tabbed},
      {"block-tabs", "a column block from column 13, a tab after 4 digits, Expand Tabs on",
       InBlock(DialogDefaults()), LineForm::Tabbed},
      {"block-two-keys", "a column block from column 13, key 1 1-4, key 2 5-9",
       InBlock(Keys(Key(1, 4), Key(5, 9))), LineForm::Digits},
  };
  return settings;
}

const ZooSetting &SettingNamed(const std::string &name) {
  // "all" is no entry here and would throw, so linarr_zoo handles that word before calling.
  for (const ZooSetting &setting : Settings())
    if (name == setting.name) return setting;
  throw std::invalid_argument("no setting " + name);
}

std::unique_ptr<LinePool> SettingLines(const ZooSetting &setting, const std::string &recipe, size_t count) {
  std::unique_ptr<LinePool> digits = RecipeLines(recipe, count);
  if (setting.form == LineForm::Digits) return digits;
  std::vector<std::string> texts;
  size_t bytes = 0;
  for (size_t i = 0; i < count; i++) {
    texts.push_back(FormLine(setting.form, digits->lines[i], i, count));
    // The extra byte is for the terminating zero.
    bytes += texts.back().size() + 1;
  }
  auto pool = std::make_unique<LinePool>();
  // Sized in full before any pointer is taken, because growing it later could move the bytes and
  // leave pool->lines dangling.
  pool->bytes.resize(bytes);
  size_t at = 0;
  for (const std::string &text : texts) {
    std::memcpy(&pool->bytes[at], text.c_str(), text.size() + 1);
    at += text.size() + 1;
  }
  // Line starts are found again by their zeros: tabbed lines of 10 characters start at 0, 11, 22.
  // A count of 0 leaves lines empty.
  for (at = 0; at < bytes; at += std::strlen(&pool->bytes[at]) + 1) pool->lines.push_back(&pool->bytes[at]);
  return pool;
}

}  // namespace bench
