// The editor as a person uses it: rows, edits at a place, undo steps and the
// modified state. See useredits.h.
//
// Every change is one primitive: a run of rows replaced by other rows. A
// step keeps where the run starts, the rows that were there and how many
// rows replaced them; applying it swaps the two, so the same step serves
// undo and redo. Rows are views of the text pool, which keeps every text
// until Reset, so a step holds no copy of any text.
#include <algorithm>
#include <map>
#include <sstream>

#include "hoststate.h"
#include "useredits.h"

namespace editor {
namespace detail {

namespace {

using RowList = UserEdits::RowList;
using Step = UserEdits::Step;
using History = UserEdits::History;

// The undo histories, kept with the rest of the host's state.
UserEdits &Edits() { return State().edits; }

// The id of the text a history leads to now.
unsigned long CurrentId(const History &history) { return history.done.empty() ? 0 : history.done.back().id; }

// Row k of a buffer with its line end.
StoredLine RowAt(const Buffer &buffer, size_t k) {
  return StoredLine{buffer.pieces.at(k), buffer.pieces.crlf(k)};
}

// The rows of a buffer.
RowList RowsOf(const Buffer &buffer) {
  RowList rows(buffer.pieces.size());
  for (size_t k = 0; k < rows.size(); k++) rows[k] = RowAt(buffer, k);
  return rows;
}

// Replaces count rows from first with rows; returns the rows it removed.
RowList SwapRows(Buffer &buffer, size_t first, size_t count, const RowList &rows) {
  RowList removed(count);
  for (size_t k = 0; k < count; k++) removed[k] = RowAt(buffer, first + k);
  buffer.pieces.erase(first, count);
  for (size_t k = 0; k < rows.size(); k++) buffer.pieces.insert(first + k, rows[k].text, rows[k].crlf);
  return removed;
}

// Applies a step to a buffer, turning it into its own inverse.
void Apply(Buffer &buffer, Step &step) {
  RowList removed = SwapRows(buffer, step.first, step.count, step.rows);
  step.count = step.rows.size();
  step.rows = std::move(removed);
  buffer.hasSelection = false;
  buffer.marking = false;
}

// Pushes a new step that has been applied already; the steps taken back can
// no longer be redone.
void Record(int handle, Step step) {
  History &history = Edits().histories[handle];
  for (const Step &gone : history.undone)
    if (gone.id == history.savedId) history.savedReachable = false;
  history.undone.clear();
  step.id = Edits().nextId++;
  history.done.push_back(std::move(step));
}

// Replaces count rows from first with rows as one new step, a person's edit
// from place `at` that leaves the caret at `behind`.
void Change(int handle, size_t first, size_t count, RowList rows, Place at, Place behind,
            bool typing = false) {
  Buffer &buffer = BufferFor(handle);
  Step step;
  step.first = first;
  step.count = rows.size();
  step.rows = SwapRows(buffer, first, count, rows);
  step.before = SpotAt(at);
  step.after = SpotAt(behind);
  step.typing = typing;
  buffer.hasSelection = false;
  Record(handle, std::move(step));
}

// The text of a row padded with spaces to reach a column.
std::string Padded(std::string_view row, size_t column) {
  std::string text(row);
  if (text.size() < column) text.append(column - text.size(), ' ');
  return text;
}

}  // namespace

}  // namespace detail

using detail::Buffer;
using detail::BufferFor;

// The undo history of a buffer.
static detail::History &HistoryOf(int buffer) { return detail::Edits().histories[buffer]; }

size_t RowCount(int buffer) { return BufferFor(buffer).pieces.size(); }

std::string_view RowText(int buffer, size_t row) { return BufferFor(buffer).pieces.at(row); }

int NextTabStopOf(int buffer, int column) {
  return static_cast<int>(detail::NextTabStop(BufferFor(buffer).tabs, column));
}

std::string TabStopsText(int buffer) {
  const detail::TabStops &tabs = BufferFor(buffer).tabs;
  if (tabs.stops.empty()) return std::to_string(tabs.interval);
  std::string text;
  for (int stop : tabs.stops) text += (text.empty() ? "" : ",") + std::to_string(stop);
  return text;
}

std::string SetTabStopsText(int buffer, const std::string &text) {
  std::string spaced = text;
  std::replace(spaced.begin(), spaced.end(), ',', ' ');
  std::istringstream words(spaced);
  std::vector<int> numbers;
  std::string word;
  while (words >> word) {
    if (word.find_first_not_of("0123456789") != std::string::npos || word.size() > 6)
      return "\"" + word + "\" is not a column number";
    numbers.push_back(std::stoi(word));
  }
  if (numbers.empty()) return "give a tab width, such as 4, or a list of columns, such as 5,9,20";
  // A single number is a width, as the host's own setup checks it; more are columns.
  Buffer &target = BufferFor(buffer);
  try {
    if (numbers.size() == 1)
      detail::CheckTabInterval(numbers[0]);
    else
      detail::CheckTabStops(numbers);
  } catch (const std::invalid_argument &fault) {
    return fault.what();
  }
  target.tabs = numbers.size() == 1 ? detail::TabStops{numbers[0], {}} : detail::TabStops{8, numbers};
  return "";
}

// The line end that follows a row, and the style of the buffer for a line
// end a person adds.
static bool EndOf(int buffer, size_t row) { return BufferFor(buffer).pieces.crlf(row); }
static bool StyleOf(int buffer) { return BufferFor(buffer).crlf; }

Place TypeText(int buffer, Place at, std::string_view text) {
  if (text.empty()) return at;
  std::string row = detail::Padded(RowText(buffer, at.row), at.column);
  row.insert(at.column, text);
  Place behind{at.row, at.column + text.size()};
  std::string_view kept = detail::State().texts.Add(row);
  detail::History &history = HistoryOf(buffer);
  if (!history.done.empty() && history.undone.empty() && history.done.back().typing &&
      history.done.back().first == at.row && detail::CurrentId(history) != history.savedId) {
    // The run of typing goes on: its step holds the row as it was before the run.
    BufferFor(buffer).pieces.set(at.row, kept);
    history.done.back().after = SpotAt(behind);
    return behind;
  }
  detail::Change(buffer, at.row, 1, {{kept, EndOf(buffer, at.row)}}, at, behind, true);
  return behind;
}

Place BreakRow(int buffer, Place at) {
  std::string_view row = RowText(buffer, at.row);
  size_t cut = std::min(at.column, row.size());
  Place behind{at.row + 1, 0};
  detail::Change(buffer, at.row, 1,
                 {{row.substr(0, cut), StyleOf(buffer)}, {row.substr(cut), EndOf(buffer, at.row)}}, at,
                 behind);
  return behind;
}

Place DeleteBefore(int buffer, Place at) {
  std::string_view row = RowText(buffer, at.row);
  if (at.column > row.size()) return Place{at.row, at.column - 1};
  if (at.column > 0) {
    std::string_view kept = detail::State().texts.Add({row.substr(0, at.column - 1), row.substr(at.column)});
    Place behind{at.row, at.column - 1};
    detail::Change(buffer, at.row, 1, {{kept, EndOf(buffer, at.row)}}, at, behind);
    return behind;
  }
  if (at.row == 0) return at;
  std::string_view above = RowText(buffer, at.row - 1);
  Place behind{at.row - 1, above.size()};
  detail::Change(buffer, at.row - 1, 2, {{detail::State().texts.Add({above, row}), EndOf(buffer, at.row)}},
                 at, behind);
  return behind;
}

Place DeleteAt(int buffer, Place at) {
  std::string_view row = RowText(buffer, at.row);
  if (at.column < row.size()) {
    std::string_view kept = detail::State().texts.Add({row.substr(0, at.column), row.substr(at.column + 1)});
    detail::Change(buffer, at.row, 1, {{kept, EndOf(buffer, at.row)}}, at, at);
    return at;
  }
  if (at.row + 1 >= RowCount(buffer)) return at;
  std::string joined = detail::Padded(row, at.column) + std::string(RowText(buffer, at.row + 1));
  detail::Change(buffer, at.row, 2, {{detail::State().texts.Add(joined), EndOf(buffer, at.row + 1)}}, at, at);
  return at;
}

void BeginCommand(const SpotOf &spots) {
  detail::UserEdits &edits = detail::Edits();
  edits.commandStart.clear();
  edits.commandSpots.clear();
  for (int handle : Buffers()) {
    edits.commandStart[handle] = detail::RowsOf(BufferFor(handle));
    edits.commandSpots[handle] = spots(handle);
  }
}

void EndCommand(const SpotOf &spots) {
  detail::UserEdits &edits = detail::Edits();
  for (auto &[handle, before] : edits.commandStart) {
    detail::RowList after = detail::RowsOf(BufferFor(handle));
    auto same = [](const StoredLine &a, const StoredLine &b) {
      return a.text.data() == b.text.data() && a.text.size() == b.text.size() && a.crlf == b.crlf;
    };
    size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && same(before[prefix], after[prefix])) prefix++;
    size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           same(before[before.size() - 1 - suffix], after[after.size() - 1 - suffix]))
      suffix++;
    if (prefix == before.size() && prefix == after.size()) continue;  // unchanged
    detail::Step step;
    step.first = prefix;
    step.rows.assign(before.begin() + static_cast<std::ptrdiff_t>(prefix),
                     before.end() - static_cast<std::ptrdiff_t>(suffix));
    step.count = after.size() - prefix - suffix;
    step.before = edits.commandSpots[handle];
    step.after = spots(handle);
    detail::Record(handle, std::move(step));
  }
  edits.commandStart.clear();
  edits.commandSpots.clear();
}

bool Undo(int buffer, Spot &spot) {
  detail::History &history = HistoryOf(buffer);
  if (history.done.empty()) return false;
  detail::Step step = std::move(history.done.back());
  history.done.pop_back();
  detail::Apply(BufferFor(buffer), step);
  spot = step.before;
  step.typing = false;
  history.undone.push_back(std::move(step));
  return true;
}

bool Redo(int buffer, Spot &spot) {
  detail::History &history = HistoryOf(buffer);
  if (history.undone.empty()) return false;
  detail::Step step = std::move(history.undone.back());
  history.undone.pop_back();
  detail::Apply(BufferFor(buffer), step);
  spot = step.after;
  history.done.push_back(std::move(step));
  return true;
}

bool Modified(int buffer) {
  BufferFor(buffer);
  const detail::History &history = HistoryOf(buffer);
  return !history.savedReachable || detail::CurrentId(history) != history.savedId;
}

void MarkSaved(int buffer) {
  BufferFor(buffer);
  detail::History &history = HistoryOf(buffer);
  history.savedId = detail::CurrentId(history);
  history.savedReachable = true;
  if (!history.done.empty()) history.done.back().typing = false;  // later typing is a new step
}

}  // namespace editor
