// The dialog's settings the zoo is timed under: each a name, the keys, Expand
// Tabs, the selection's type and what its lines hold beside the shape's
// nine-digit value, so that linarr_zoo and linarr_shape_search time every
// shape with two keys, keys past the 1,024-character work buffer, long
// lines, numeric keys over lines without a number, tabs expanded or not and
// column blocks, as well as with the defaults.
#ifndef LINARR_BENCH_SETTINGS_H
#define LINARR_BENCH_SETTINGS_H

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine.h"
#include "inputs.h"

namespace bench {

// How a setting writes the line of a value v (nine digits, 100,000,000 + v).
enum class LineForm {
  Digits,        // "ddddddddd"
  LongMiddle,    // the digits; line n/2 given 1,100 more characters
  LongEighths,   // the digits; every n/8-th line given 1,100 more characters
  Wide,          // the digits, then 200 characters that every line shares
  SomeNoNumber,  // the digits; one line in 8 has letters for digits (no number)
  Tabbed,        // "dddd\tddddd": a tab after the first four digits
};

// One setting of the zoo.
struct ZooSetting {
  const char *name;
  const char *holds;  // the keys and lines, in a few words
  SortSettings sort;
  LineForm form;
};

// Every setting, the dialog's defaults first.
const std::vector<ZooSetting> &Settings();

// Returns the setting named; throws std::invalid_argument for an unknown name.
const ZooSetting &SettingNamed(const std::string &name);

// Returns count lines of the recipe written in the setting's form, from the
// same values the zoo's lines have (RecipeLines).
std::unique_ptr<LinePool> SettingLines(const ZooSetting &setting, const std::string &recipe, size_t count);

}  // namespace bench

#endif
