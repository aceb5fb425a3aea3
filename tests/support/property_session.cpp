// Drawing random Sort sessions, working out what they must do, and writing
// them as scenarios; see property_session.h.
#include "property_session.h"

#include <algorithm>
#include <sstream>

#include "dialog/dialogstate.h"
#include "editor/editor.h"

namespace property {

uint32_t ByteChooser::Below(uint32_t n) {
  uint32_t value = 0;
  for (int k = 0; k < 2; k++) value = (value << 8) | (next_ < size_ ? data_[next_++] : 0);
  return value % n;
}

// ---- Drawing lines ----------------------------------------------------------------

namespace {

// Characters of the random words: letters of both cases, digits, signs,
// exponent letters, blanks, tabs, the other white space the number rule
// skips, and bytes from 128 to 255.
const std::string kWordAlphabet = "abcxyzABCXYZ0123456789 .-+eEdD\t\v\f,\x80\xa0\xe9\xfe\xff";

std::string DrawWord(Chooser &choose, int longest) {
  std::string word;
  for (int n = choose.Between(0, longest); n > 0; n--)
    word += kWordAlphabet[choose.Below(kWordAlphabet.size())];
  return word;
}

std::string DrawDigits(Chooser &choose, int most) {
  std::string digits;
  for (int n = choose.Between(0, most); n > 0; n--) digits += static_cast<char>('0' + choose.Below(10));
  return digits;
}

// A number in one of the forms the rule reads (or nearly): white space, a
// sign, digits with a fraction, an exponent with any of its letters, and
// some text after it.
std::string DrawNumberText(Chooser &choose) {
  static const char *const kSpaces[] = {"", "", " ", "  ", "\t", "\v", " \f"};
  static const char *const kSigns[] = {"", "", "", "-", "+", "--", "+-"};
  static const char *const kTails[] = {"", "", " apples", "x", ",5", "e", "E+", "d-", ".", "..1", "\t7"};
  std::string text = kSpaces[choose.Below(7)];
  text += kSigns[choose.Below(7)];
  text += DrawDigits(choose, 5);
  if (choose.Chance(40)) text += "." + DrawDigits(choose, 4);
  if (choose.Chance(30)) {
    text += "eEdD"[choose.Below(4)];
    text += kSigns[choose.Below(7)];
    text += choose.Chance(10) ? "999" : DrawDigits(choose, 3);
  }
  return text + kTails[choose.Below(11)];
}

// A line with tabs between short pieces.
std::string DrawTabbedLine(Chooser &choose) {
  std::string line;
  for (int n = choose.Between(1, 5); n > 0; n--)
    line += DrawWord(choose, 4) + std::string(choose.Between(1, 3), '\t');
  return line + DrawWord(choose, 4);
}

// A long line: past the 511-character cut of raw text keys, and with tabs
// sometimes past the 1,024-character expansion limit.
std::string DrawLongLine(Chooser &choose) {
  std::string line = DrawWord(choose, 6);
  int length = choose.Between(480, 1100);
  bool tabs = choose.Chance(50);
  char fill = "aZ9 \xe9"[choose.Below(5)];
  while (static_cast<int>(line.size()) < length) line += tabs && choose.Chance(3) ? '\t' : fill;
  return line + DrawWord(choose, 4);
}

// A number with a long run of digits, past the 78 or 79 characters a raw
// numeric key reads.
std::string DrawLongNumber(Chooser &choose) {
  std::string digits = DrawDigits(choose, 100);
  if (!digits.empty() && choose.Chance(30)) digits.insert(choose.Below(digits.size()), ".");
  return (choose.Chance(20) ? "-" : "") + digits;
}

// The lengths at which the rules cut: the raw numeric key's 78 and 79
// characters, the raw text key's 511, and the expansion's 1,023 (a longer
// expansion has no key text).
const int kCutLengths[] = {77, 78, 79, 80, 510, 511, 512, 513, 1021, 1022, 1023, 1024};

// A line without tabs just below, at or above one of the cuts.
std::string DrawLineAtACut(Chooser &choose) {
  std::string line = DrawWord(choose, 3);
  line.resize(kCutLengths[choose.Below(12)], "x0 \xe9"[choose.Below(4)]);
  return line;
}

// An earlier line with one character changed, often right at a cut, so that
// two keys differ only where a rule may stop reading.
std::string DrawNearCopy(Chooser &choose, const std::string &earlier) {
  std::string line = earlier;
  if (line.empty()) return "a";
  size_t at =
      choose.Chance(60) ? static_cast<size_t>(kCutLengths[choose.Below(12)]) - 1 : choose.Below(line.size());
  if (at >= line.size()) at = line.size() - 1;
  line[at] = "1a\x80 "[choose.Below(4)];
  return line;
}

std::string DrawLine(Chooser &choose, const std::vector<std::string> &earlier) {
  uint32_t kind = choose.Below(100);
  if (kind < 27) return DrawWord(choose, 16);
  if (kind < 50) return DrawNumberText(choose);
  if (kind < 58) return "";
  if (kind < 66 && !earlier.empty()) return earlier[choose.Below(earlier.size())];
  if (kind < 74 && !earlier.empty()) return DrawNearCopy(choose, earlier[choose.Below(earlier.size())]);
  if (kind < 85) return DrawTabbedLine(choose);
  if (kind < 88) return DrawLongLine(choose);
  if (kind < 92) return DrawLongNumber(choose);
  if (kind < 95) return DrawLineAtACut(choose);
  return DrawWord(choose, 40);
}

std::vector<std::string> DrawLines(Chooser &choose) {
  uint32_t size = choose.Below(100);
  int count = size < 8    ? 0
              : size < 70 ? choose.Between(1, 8)
              : size < 93 ? choose.Between(9, 24)
                          : choose.Between(25, 60);
  std::vector<std::string> lines;
  while (static_cast<int>(lines.size()) < count) lines.push_back(DrawLine(choose, lines));
  return lines;
}

// ---- Drawing the rest -------------------------------------------------------------

void DrawTabs(Chooser &choose, Plan &plan) {
  plan.customTabs = choose.Chance(40);
  if (!plan.customTabs) return;
  static const int kIntervals[] = {1, 2, 3, 4, 5, 8, 13, 40, 255, 256, 300};
  if (choose.Chance(70)) {
    plan.tabs.interval = kIntervals[choose.Below(11)];
    return;
  }
  // At least two stops: "tabs N" with one number sets an interval.
  int stop = 1;
  for (int n = choose.Between(2, 3); n > 0; n--) {
    stop += choose.Chance(10) ? choose.Between(250, 310) : choose.Between(1, 12);
    plan.tabs.stops.push_back(stop);
  }
}

void DrawSelection(Chooser &choose, Plan &plan) {
  int lineCount = std::max<int>(1, static_cast<int>(plan.lines.size()));
  uint32_t kind = choose.Below(100);
  plan.selection = kind < 30   ? SelectionKind::None
                   : kind < 60 ? SelectionKind::Lines
                   : kind < 90 ? SelectionKind::Block
                               : SelectionKind::OtherType;
  static const int kOtherTypes[] = {0, 1, 2, 5, 7};
  plan.selectionType = plan.selection == SelectionKind::OtherType ? kOtherTypes[choose.Below(5)]
                       : plan.selection == SelectionKind::Block   ? 4
                                                                  : 3;
  plan.firstLine = choose.Between(1, lineCount);
  plan.lastLine = choose.Between(plan.firstLine, lineCount);
  plan.firstColumn = choose.Between(1, 14);
  plan.lastColumn = plan.firstColumn + (choose.Chance(10) ? choose.Between(20, 1500) : choose.Between(0, 12));
}

// A text typed into a column field: numbers in and beyond the lines, 0,
// nothing, numbers out of range, and texts that are not numbers.
std::string DrawFieldText(Chooser &choose) {
  static const char *const kOdd[] = {"",    "0",  "4294967295", "4294967296", "65535", "65536", "12abc", " 7",
                                     "\t3", "-2", "5 ",         "007",        "+4",    "3.0",   "1e2"};
  uint32_t kind = choose.Below(100);
  if (kind < 35) return std::to_string(choose.Between(1, 12));
  if (kind < 55) return std::to_string(choose.Between(13, 40));
  if (kind < 65) return std::to_string(choose.Between(100, 1200));
  return kOdd[choose.Below(15)];
}

// Key 1 over a width right at one of the cuts.
void DrawKeyAtACut(Chooser &choose, Plan &plan) {
  static const int kWidths[] = {78, 79, 80, 511, 512, 513, 1023, 1024};
  int begin = choose.Between(1, 3);
  plan.setField[0] = plan.setField[1] = true;
  plan.fields[0] = std::to_string(begin);
  plan.fields[1] = std::to_string(begin + kWidths[choose.Below(8)] - 1);
}

void DrawDialog(Chooser &choose, Plan &plan) {
  for (int k = 0; k < 4; k++) {
    plan.setField[k] = choose.Chance(k < 2 ? 60 : 45);
    if (plan.setField[k]) plan.fields[k] = DrawFieldText(choose);
  }
  if (choose.Chance(15)) DrawKeyAtACut(choose, plan);
  plan.key1Descending = choose.Chance(25);
  plan.key1Numeric = choose.Chance(30);
  plan.key2Descending = choose.Chance(25);
  plan.key2Numeric = choose.Chance(30);
  plan.expandTabs = !choose.Chance(30);
  plan.newBuffer = choose.Chance(30);
  plan.checkEntireBuffer = choose.Chance(25);
  plan.checkSelection = choose.Chance(10);
  plan.sampleFirst = choose.Chance(25);
  uint32_t ending = choose.Below(100);
  plan.ending = ending < 70   ? Ending::SortClick
                : ending < 80 ? Ending::SortEnter
                : ending < 87 ? Ending::CancelClick
                : ending < 94 ? Ending::CancelEsc
                              : Ending::CloseBox;
  plan.retry = choose.Chance(50);
}

void DrawFaults(Chooser &choose, Plan &plan) {
  if (choose.Chance(4)) plan.failRegister = choose.Chance(50) ? 1063 : 1043;
  plan.failHook = choose.Chance(4);
  plan.failDialogFirst = choose.Chance(4);
  if (choose.Chance(5)) plan.failAllocOver = choose.Between(0, 600);
  plan.unloadAtEnd = choose.Chance(15);
}

// Lines and a key aimed at one cut: a raw numeric key read to its 78th or
// 79th character, a raw text key compared to its 511th, or an expansion that
// just fits its 1,023 characters or just does not. The lines share a long
// start and differ one character before, at or after the cut. The numbers are
// zeros but for that character, so that it counts however far it stands.
void DrawCutLines(Chooser &choose, Plan &plan, uint32_t family, int width) {
  static const int kExpandedLengths[] = {1021, 1022, 1023, 1024};
  size_t length = family == 2 ? static_cast<size_t>(kExpandedLengths[choose.Below(4)]) : width + 3;
  std::string base(length, family == 0 ? '0' : 'm');
  if (family == 2) {
    // A tab first, so that the expansion is done; the lines are whole-line
    // ranges, whose tab widths count from column 1.
    int64_t tab = oracle::NextTabStop(plan.tabs, 1) - 1;
    base = "\t" + base.substr(0, length > static_cast<size_t>(tab) ? length - tab : 0);
  }
  plan.lines.clear();
  for (int n = choose.Between(2, 8); n > 0; n--) {
    std::string line = base;
    size_t at =
        family == 2 ? 1 + choose.Below(static_cast<uint32_t>(line.size() - 1)) : width - 4 + choose.Below(5);
    line[at] = family == 0 ? static_cast<char>('1' + choose.Below(9)) : "alz"[choose.Below(3)];
    plan.lines.push_back(line);
  }
}

void DrawCutSession(Chooser &choose, Plan &plan) {
  static const int kNumberWidths[] = {77, 78, 79, 80};
  static const int kTextWidths[] = {510, 511, 512, 513};
  uint32_t family = choose.Below(3);
  int width = family == 0   ? kNumberWidths[choose.Below(4)]
              : family == 1 ? kTextWidths[choose.Below(4)]
                            : 1100;
  DrawCutLines(choose, plan, family, width);
  DrawSelection(choose, plan);
  if (family == 2 && plan.selection == SelectionKind::Block) {
    plan.selection = SelectionKind::Lines;
    plan.selectionType = 3;
  }
  plan.setField[0] = plan.setField[1] = true;
  plan.fields[0] = "1";
  plan.fields[1] = std::to_string(width);
  plan.key1Numeric = family == 0;
  plan.expandTabs = family == 2 || choose.Chance(20);
}

// The line counts and lengths around which the 16-bit profile's counts wrap
// or its 64 KB blocks run out: 16,384 lines fill the line table, and 65,536
// of anything no longer fit a 16-bit count.
const int kWrapSizes[] = {16383, 16384, 16385, 65535, 65536, 65537};

// A session at the edge of a width: a range of a wrapping number of lines, a
// line of a wrapping length with a tab in it, or a column block at the last
// 32-bit columns. Each must sort correctly or fail with its message, and
// lose nothing either way.
void DrawWrapSession(Chooser &choose, Plan &plan, bool largeRanges) {
  uint32_t family = choose.Below(3);
  if (family == 0 && !largeRanges) family = 2;
  int size = kWrapSizes[choose.Below(6)];
  if (family == 0) {
    plan.lines.clear();
    for (int k = 0; k < size; k++) plan.lines.push_back(std::to_string(100000 + (k * 7919L) % size));
    plan.selection = choose.Chance(50) ? SelectionKind::None : SelectionKind::Lines;
    plan.selectionType = 3;
    plan.firstLine = choose.Between(1, 2);
    plan.lastLine = static_cast<int>(plan.lines.size()) - choose.Between(0, 1);
  } else if (family == 1) {
    plan.lines = {"\t" + std::string(static_cast<size_t>(size - 1), "b\t"[choose.Below(2)]), "\ta", "c"};
    plan.selection = SelectionKind::None;
  } else {
    plan.selection = SelectionKind::Block;
    plan.selectionType = 4;
    plan.firstLine = 1;
    plan.lastLine = std::max<int>(1, static_cast<int>(plan.lines.size()));
    plan.lastColumn = 2147483647 - static_cast<int>(choose.Below(3));
    plan.firstColumn = plan.lastColumn - static_cast<int>(choose.Below(1100));
  }
}

}  // namespace

// Makes the sorted buffer a file with mixed line ends: each line's own, the
// last one perhaps without, and now and then a byte-order mark.
void DrawFileLineEnds(Chooser &choose, Plan &plan) {
  plan.fromFile = true;
  bool mixed = choose.Chance(60);
  bool style = choose.Chance(50);
  plan.lineCrlf.clear();
  for (size_t k = 0; k < plan.lines.size(); k++) plan.lineCrlf.push_back(mixed ? choose.Chance(50) : style);
  // An empty last line is one only when a line end follows it.
  plan.lastLineEnded = plan.lines.back().empty() || choose.Chance(60);
  plan.byteOrderMark = choose.Chance(20);
  // The style is the first line end's; a file without one has "\n".
  plan.crlf = (plan.lines.size() > 1 || plan.lastLineEnded) && plan.lineCrlf[0];
}

Plan DrawPlan(Chooser &choose, const std::string &name, const DrawOptions &options) {
  Plan plan;
  plan.name = name;
  plan.bystander = choose.Chance(15);
  if (plan.bystander)
    for (int n = choose.Between(1, 4); n > 0; n--) plan.bystanderLines.push_back(DrawWord(choose, 10));
  plan.lines = DrawLines(choose);
  plan.crlf = choose.Chance(40);
  DrawTabs(choose, plan);
  DrawSelection(choose, plan);
  DrawFaults(choose, plan);
  DrawDialog(choose, plan);
  if (choose.Chance(12)) DrawCutSession(choose, plan);
  if (choose.Below(50) == 0) DrawWrapSession(choose, plan, options.largeRanges);
  if (options.files && !plan.lines.empty() && choose.Chance(15)) DrawFileLineEnds(choose, plan);
  return plan;
}

// ---- The expected outcome -----------------------------------------------------------

namespace {

// The transcript line of a "Vesk Sort" message box.
std::string SortBox(const std::string &text) {
  return "msgbox \"Vesk Sort\" " + editor::Quote(text) + " none";
}

const char *const kFailedBox =
    "msgbox \"Vesk Sort Error!\" \"Sort Failed!  Cancel, or try different settings.\" error";
const char *const kNoMemory = "This feature is not yet implemented! (sort data exceeds memory)";
const char *const kTabsNoMemory = "Out of memory expanding tabs, try turning this feature off...";
const char *const kTabsTooWide =
    "Sort only supports tab offsets smaller than 255 columns, tabs must be in smaller increments";
const char *const kTabsFailed = "Error occurred expanding tabs, try turning this feature off...";

// The lines of the sorted buffer as the host holds them.
std::vector<std::string> HostLines(const Plan &plan) {
  return plan.lines.empty() ? std::vector<std::string>{""} : plan.lines;
}

// The widest of lines first to last in display columns, at least 1.
int64_t WidestLine(const Plan &plan, int64_t first, int64_t last) {
  std::vector<std::string> lines = HostLines(plan);
  int64_t widest = 1;
  for (int64_t line = first; line <= last; line++)
    widest = std::max(widest, oracle::DisplayWidth(plan.tabs, lines[line - 1]));
  return widest;
}

// True when "Sort Entire Buffer" is checked when the sort is prepared.
bool EntireBufferChecked(const Plan &plan) {
  if (plan.selection == SelectionKind::None) return true;  // "Sort Selection" is disabled
  return plan.checkEntireBuffer && !plan.checkSelection;
}

// Fixes the range as PrepareSort finds it and captures its texts.
void ExpectRange(const Plan &plan, Expectation &expect) {
  std::vector<std::string> lines = HostLines(plan);
  bool whole = EntireBufferChecked(plan);
  expect.block = !whole && plan.selection == SelectionKind::Block;
  expect.wholeBuffer = whole;
  expect.type = whole ? 3 : plan.selectionType;
  expect.firstLine = whole ? 1 : plan.firstLine;
  expect.lastLine = whole ? static_cast<int64_t>(lines.size()) : plan.lastLine;
  expect.firstColumn = expect.block ? plan.firstColumn : 1;
  expect.lastColumn = expect.block ? plan.lastColumn : WidestLine(plan, expect.firstLine, expect.lastLine);
  for (int64_t line = expect.firstLine; line <= expect.lastLine; line++) {
    const std::string &text = lines[line - 1];
    size_t from = static_cast<size_t>(expect.firstColumn - 1);
    size_t width = static_cast<size_t>(expect.lastColumn - expect.firstColumn + 1);
    expect.captured.push_back(from < text.size() ? text.substr(from, width) : "");
  }
}

// Reads one key from the dialog's fields and puts its columns in order
// within the range's width, in the profile's widths.
oracle::Key ReadKey(const std::string &begin, const std::string &end, bool descending, bool numeric,
                    SortCount width) {
  oracle::Key key;
  key.begin = oracle::FieldValue(begin);
  key.end = oracle::FieldValue(end);
  key.ascending = !descending;
  key.numeric = numeric;
  if (key.end < key.begin) std::swap(key.begin, key.end);
  if (static_cast<SortCount>(key.end - key.begin) > width)
    key.end = static_cast<SortCount>(key.begin + width);
  return key;
}

oracle::SortSettings ExpectSettings(const Plan &plan, const Expectation &expect, bool expandTabs) {
  oracle::SortSettings settings;
  SortCount width =
      static_cast<SortCount>(TO_SORT_COUNT(expect.lastColumn) - TO_SORT_COUNT(expect.firstColumn) + 1);
  settings.key1 = ReadKey(plan.fields[0], plan.fields[1], plan.key1Descending, plan.key1Numeric, width);
  settings.key2 = ReadKey(plan.fields[2], plan.fields[3], plan.key2Descending, plan.key2Numeric, width);
  settings.expandTabs = expandTabs;
  settings.firstColumn = expect.firstColumn;
  settings.tabs = plan.tabs;
  for (const std::string &text : expect.captured)
    settings.longestLine = std::max<SortCount>(settings.longestLine, SaturateSortCount(text.size()));
  return settings;
}

// The host's allocations as the session's faults let them through.
struct Allocations {
  const Plan &plan;
  int made = 0;
  // Counts one HostAlloc of `bytes`; returns false when it is refused.
  bool Take(int64_t bytes) {
    made++;
    if (plan.failAllocNth == made) return false;
#if defined(LINARR_PROFILE16)
    if (bytes > 65536) return false;  // the 16-bit host's blocks hold at most 64 KB
#endif
    return plan.failAllocOver < 0 || bytes <= plan.failAllocOver;
  }
};

// True when a tab at some position of the TabWidthTable is over 255 wide.
bool TabTableTooWide(const oracle::SortSettings &settings) {
  for (uint32_t position = 0; position < settings.longestLine; position++)
    if (oracle::TabWidthAt(settings, position) > 255) return true;
  return false;
}

// One PrepareSort, with the boxes it shows when it fails.
Attempt ExpectAttempt(const oracle::SortSettings &settings, int64_t lineCount, Allocations &allocations,
                      bool sample) {
  Attempt attempt;
  attempt.sample = sample;
  attempt.expandTabs = settings.expandTabs;
  auto fail = [&attempt](std::initializer_list<std::string> texts) {
    for (const std::string &text : texts) attempt.boxes.push_back(SortBox(text));
    attempt.boxes.push_back(kFailedBox);
    return attempt;
  };
  // A range that LineCount cannot count, and a tab table whose count does
  // not fit a host count, are refused without asking the host.
  if (lineCount > SORT_COUNT_MAX || !allocations.Take(lineCount * 4)) return fail({kNoMemory});
  if (settings.expandTabs) {
    int64_t tabEntries = static_cast<int64_t>(settings.longestLine) + 1;
    if (tabEntries > static_cast<HostWord>(~HostWord{0}) || !allocations.Take(tabEntries))
      return fail({kTabsNoMemory, kTabsFailed});
    if (TabTableTooWide(settings)) {
      attempt.tabsFailed = true;
      return fail({kTabsTooWide, kTabsFailed});
    }
  }
  if (settings.key1.numeric && !allocations.Take(lineCount * 8))
    return fail(
        {kNoMemory, "Out of memory creating numeric array for key 1, try turning this feature off..."});
  if (settings.key2.numeric && !allocations.Take(lineCount * 8))
    return fail(
        {kNoMemory, "Out of memory creating numeric array for key 2, try turning this feature off..."});
  attempt.succeeds = true;
  return attempt;
}

}  // namespace

Expectation Expect(const Plan &plan) {
  Expectation expect;
  expect.registerBox = plan.failRegister == 1063;
  expect.withdrawn = plan.unloadAtEnd && plan.failRegister != 1063;
  ExpectRange(plan, expect);
  int64_t lineCount = expect.lastLine - expect.firstLine + 1;
  Allocations allocations{plan};
  oracle::SortSettings settings = ExpectSettings(plan, expect, plan.expandTabs);
  if (plan.sampleFirst) {
    expect.attempts.push_back(ExpectAttempt(settings, lineCount, allocations, true));
    expect.sampleSettings = settings;
  }
  bool sorts = plan.ending == Ending::SortClick || plan.ending == Ending::SortEnter;
  if (sorts) {
    expect.attempts.push_back(ExpectAttempt(settings, lineCount, allocations, false));
    if (!expect.attempts.back().succeeds && plan.retry) {
      if (expect.attempts.back().tabsFailed) settings.expandTabs = false;
      expect.attempts.push_back(ExpectAttempt(settings, lineCount, allocations, false));
    }
    expect.sorted = expect.attempts.back().succeeds;
  }
  expect.settings = settings;
  expect.prepared = !expect.attempts.empty();
  expect.dialogResult = expect.sorted ? 1 : 2;
  expect.allocations = allocations.made;
  return expect;
}

// ---- The scenario -------------------------------------------------------------------

namespace {

void WriteBuffer(std::ostringstream &out, const std::string &name, const std::vector<std::string> &lines) {
  out << "buffer " << name << "\n";
  for (const std::string &line : lines) out << (line.empty() ? "|" : "| " + line) << "\n";
}

void WriteTabsAndSelection(std::ostringstream &out, const Plan &plan) {
  // A loaded file's style is its first line end's.
  if (plan.crlf && !plan.fromFile) out << "eol crlf\n";
  if (plan.customTabs) {
    out << "tabs";
    if (plan.tabs.stops.empty()) out << " " << plan.tabs.interval;
    for (int stop : plan.tabs.stops) out << " " << stop;
    out << "\n";
  }
  switch (plan.selection) {
    case SelectionKind::None:
      return;
    case SelectionKind::Lines:
      out << "select lines " << plan.firstLine << " " << plan.lastLine << "\n";
      return;
    case SelectionKind::Block:
      out << "select block " << plan.firstLine << " " << plan.firstColumn << " " << plan.lastLine << " "
          << plan.lastColumn << "\n";
      return;
    case SelectionKind::OtherType:
      out << "select type " << plan.selectionType << " " << plan.firstLine << " " << plan.firstColumn << " "
          << plan.lastLine << " " << plan.lastColumn << "\n";
      return;
  }
}

void WriteSettings(std::ostringstream &out, const Plan &plan) {
  const int ids[] = {IDC_KEY1_BEGIN, IDC_KEY1_END, IDC_KEY2_BEGIN, IDC_KEY2_END};
  for (int k = 0; k < 4; k++)
    if (plan.setField[k]) out << "  set " << ids[k] << " " << editor::Quote(plan.fields[k]) << "\n";
  if (plan.key1Descending) out << "  check " << IDC_KEY1_DESCENDING << "\n";
  if (plan.key1Numeric) out << "  check " << IDC_KEY1_NUMERIC << "\n";
  if (plan.key2Descending) out << "  check " << IDC_KEY2_DESCENDING << "\n";
  if (plan.key2Numeric) out << "  check " << IDC_KEY2_NUMERIC << "\n";
  if (!plan.expandTabs) out << "  uncheck " << IDC_EXPAND_TABS << "\n";
  if (plan.newBuffer) out << "  check " << IDC_CREATE_NEW_BUFFER << "\n";
  if (plan.checkEntireBuffer) out << "  check " << IDC_SORT_ENTIRE_BUFFER << "\n";
  if (plan.checkSelection) out << "  check " << IDC_SORT_SELECTION << "\n";
}

void WriteAnswers(std::ostringstream &out, const Attempt &attempt) {
  for (size_t k = 0; k < attempt.boxes.size(); k++) out << "  msgbox\n";
}

void WriteEnding(std::ostringstream &out, const Plan &plan) {
  switch (plan.ending) {
    case Ending::SortClick:
      out << "  click " << IDOK << "\n";
      return;
    case Ending::SortEnter:
      out << "  key Enter " << IDC_KEY1_BEGIN << "\n";
      return;
    case Ending::CancelClick:
      out << "  click " << IDCANCEL << "\n";
      return;
    case Ending::CancelEsc:
      out << "  key Esc\n";
      return;
    case Ending::CloseBox:
      out << "  close\n";
      return;
  }
}

// The dialog actions of the session's run of Sort.
void WriteRun(std::ostringstream &out, const Plan &plan, const Expectation &expect) {
  out << "run Sort\n";
  WriteSettings(out, plan);
  size_t next = 0;
  if (plan.sampleFirst) {
    out << "  click " << IDC_PREPARE_SAMPLE << "\n";
    WriteAnswers(out, expect.attempts[next++]);
    out << "  show\n";
  }
  WriteEnding(out, plan);
  if (next < expect.attempts.size()) WriteAnswers(out, expect.attempts[next++]);
  if (next < expect.attempts.size()) {
    if (expect.attempts[next - 1].tabsFailed) out << "  uncheck " << IDC_EXPAND_TABS << "\n";
    out << "  click " << IDOK << "\n";
    WriteAnswers(out, expect.attempts[next++]);
  }
}

}  // namespace

std::string SubjectFileName(const Plan &plan) { return plan.name + ".txt"; }

std::string SubjectFileBytes(const Plan &plan) {
  std::string bytes = plan.byteOrderMark ? "\xEF\xBB\xBF" : "";
  for (size_t k = 0; k < plan.lines.size(); k++) {
    bytes += plan.lines[k];
    if (k + 1 < plan.lines.size() || plan.lastLineEnded) bytes += plan.lineCrlf[k] ? "\r\n" : "\n";
  }
  return bytes;
}

std::string ScenarioText(const Plan &plan, const Expectation &expect) {
  std::ostringstream out;
  out << "# " << plan.name << ": a random Sort session of the property test.\n";
  if (plan.bystander) WriteBuffer(out, "bystander.txt", plan.bystanderLines);
  if (plan.fromFile)
    out << "load " << SubjectFileName(plan) << "\n";
  else
    WriteBuffer(out, "subject.txt", plan.lines);
  WriteTabsAndSelection(out, plan);
  if (plan.failRegister != 0) out << "fail register " << plan.failRegister << "\n";
  out << "start\n";
  if (plan.failHook) out << "fail hook\n";
  if (plan.failDialogFirst) out << "fail dialog\nrun Sort\n";
  if (plan.failAllocOver >= 0) out << "fail alloc-over " << plan.failAllocOver << "\n";
  if (plan.failAllocNth > 0) out << "fail alloc " << plan.failAllocNth << "\n";
  WriteRun(out, plan, expect);
  if (plan.unloadAtEnd) out << "unload\n";
  return out.str();
}

}  // namespace property
