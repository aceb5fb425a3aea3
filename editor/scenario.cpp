// Reading scenarios: lines into commands, with an error naming the line for
// anything that does not read.
#include "scenario.h"

#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>

#include "editor.h"

namespace scenario {

// A line of 0 or less leaves the number out of the message, which ReadFile uses for a file it
// cannot read; line_ still keeps the value it was given.
ScenarioError::ScenarioError(const std::string &file, int line, const std::string &reason)
    : std::runtime_error(file + (line > 0 ? ":" + std::to_string(line) : "") + ": " + reason), line_(line) {}

namespace {

// The dialog keys a `key` action may press.
const char *const kKeys[] = {"F1", "shift+F1", "ctrl+F1", "alt+F1", "F2", "Enter", "Esc", "Tab"};

// A "\r" is no blank here: SplitLines has already taken off the one at a line's end, and one
// elsewhere counts as part of a word.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The words of a line from pos on: blank-separated, a quoted text being one
// word, up to a word that starts with '#'.
std::vector<std::string> SplitWords(const std::string &line, size_t pos) {
  // For example, `load "a b" # old` gives the two words load and a b. The result is empty when
  // only blanks or a comment follow pos.
  std::vector<std::string> words;
  while (true) {
    while (pos < line.size() && IsBlank(line[pos])) pos++;
    // '#' is looked for only where a word begins, so a#b stays one word.
    if (pos >= line.size() || line[pos] == '#') return words;
    if (line[pos] == '"') {
      // Unquote moves pos behind the quoted text, so the next check sees the character that
      // follows it and the loop goes on from there.
      words.push_back(editor::Unquote(line, pos));
      if (pos < line.size() && !IsBlank(line[pos]))
        throw std::invalid_argument("a quoted text must end its word");
      continue;
    }
    // A quote opens a quoted text only at the start of a word; inside a bare word it is an
    // ordinary character, so a"b c" reads as the two words a"b and c".
    size_t end = pos;
    while (end < line.size() && !IsBlank(line[end])) end++;
    words.push_back(line.substr(pos, end - pos));
    pos = end;
  }
}

// Reads a decimal integer within [low, high]; `what` names it in the error.
long long ReadNumber(const std::string &word, long long low, long long high, const std::string &what) {
  // digits is the index of the first digit, 1 behind a minus sign. A lone "-" fails the size check
  // below, and a leading "+" fails the digit check.
  size_t digits = word.size() > 0 && word[0] == '-' ? 1 : 0;
  // At most 18 digits, leading zeros included, always fit a long long, so std::stoll below cannot
  // throw std::out_of_range, which Parse does not catch.
  bool wellFormed = word.size() > digits && word.size() - digits <= 18;
  for (size_t k = digits; wellFormed && k < word.size(); k++) wellFormed = word[k] >= '0' && word[k] <= '9';
  if (!wellFormed) throw std::invalid_argument(what + " must be a number, not \"" + word + "\"");
  long long value = std::stoll(word);
  if (value < low || value > high)
    throw std::invalid_argument(what + " must lie from " + std::to_string(low) + " to " +
                                std::to_string(high) + ", not " + word);
  return value;
}

// Checks that a command or action has exactly `count` words after its verb.
void ExpectWords(const std::vector<std::string> &words, size_t count, const std::string &usage) {
  // The verb is in words too, hence the one added: `eol lf` has two words and is checked with a
  // count of 1.
  if (words.size() != count + 1) throw std::invalid_argument("usage: " + usage);
}

// Reads words[first...] as numbers within [low, high].
std::vector<long long> ReadNumbers(const std::vector<std::string> &words, size_t first, long long low,
                                   long long high, const std::string &what) {
  std::vector<long long> numbers;
  for (size_t k = first; k < words.size(); k++) numbers.push_back(ReadNumber(words[k], low, high, what));
  return numbers;
}

// Values read within these two bounds can later be narrowed to int without loss. They are long
// long to match the bounds ReadNumber takes, which must also hold the larger limit of alloc-over.
constexpr long long kIntMax = std::numeric_limits<int>::max();
constexpr long long kIntMin = std::numeric_limits<int>::min();

// select none | lines F L | block FL FC LL LC | type T FL FC LL LC
void ParseSelect(const std::vector<std::string> &words, Command &command) {
  const std::string usage =
      "select none | select lines F L | select block FL FC LL LC | select type T FL FC LL LC";
  if (words.size() < 2) throw std::invalid_argument("usage: " + usage);
  command.text = words[1];
  // The count is of the numbers behind the selection kind. An unknown kind also lands on 5, so the
  // next line has to tell it from "type".
  size_t count = command.text == "none" ? 0 : command.text == "lines" ? 2 : command.text == "block" ? 4 : 5;
  if (command.text != "type" && count == 5) throw std::invalid_argument("usage: " + usage);
  // One more than count, because the selection kind is a word as well: `select block 1 2 3 4` has
  // six words, a count of 4 plus the kind plus the verb.
  ExpectWords(words, count + 1, usage);
  command.numbers = ReadNumbers(words, 2, kIntMin, kIntMax, "a selection value");
}

// fail alloc N | fail alloc-over BYTES | fail register EVENT | fail hook | fail dialog | fail save STEP
void ParseFail(const std::vector<std::string> &words, Command &command) {
  const std::string usage =
      "fail alloc N | fail alloc-over BYTES | fail register EVENT | fail hook | fail dialog | "
      "fail save create|mode|write|flush|replace";
  if (words.size() < 2) throw std::invalid_argument("usage: " + usage);
  command.text = words[1];
  // These two take nothing further, so numbers and step stay empty. Returning here keeps them from
  // the check for a third word.
  if (command.text == "hook" || command.text == "dialog") return ExpectWords(words, 1, usage);
  ExpectWords(words, 2, usage);
  if (command.text == "alloc") {
    command.numbers = ReadNumbers(words, 2, 1, kIntMax, "the allocation to fail");
  } else if (command.text == "alloc-over") {
    // The limit is 4294967295, beyond what an int holds, so this value must stay in a wide type
    // when it is taken from numbers.
    command.numbers = ReadNumbers(words, 2, 0, std::numeric_limits<uint32_t>::max(), "the size");
  } else if (command.text == "register") {
    // The whole int range is let through, negative numbers included, as for the event command.
    command.numbers = ReadNumbers(words, 2, kIntMin, kIntMax, "the event");
  } else if (command.text == "save" && editor::SaveStepNamed(words[2])) {
    // The step was checked in the condition above, so a misspelt one falls through to the usage
    // error while the scenario is being read, not when it is played.
    command.step = words[2];
  } else {
    throw std::invalid_argument("usage: " + usage);
  }
}

// Reads a command line other than `set`; the verb is words[0].
Command ParseCommand(const std::vector<std::string> &words, int line) {
  Command command;
  command.line = line;
  // words is never empty here: ParseLine skips blank and comment lines, and passes on only lines
  // whose first character starts a word.
  const std::string &verb = words[0];
  if (verb == "buffer" || verb == "load" || verb == "save" || verb == "run") {
    command.kind = verb == "buffer" ? Command::Buffer
                   : verb == "load" ? Command::Load
                   : verb == "save" ? Command::Save
                                    : Command::Run;
    ExpectWords(words, 1, verb + (verb == "buffer" ? " NAME" : verb == "run" ? " COMMAND" : " PATH"));
    command.text = words[1];
  } else if (verb == "eol") {
    command.kind = Command::Eol;
    ExpectWords(words, 1, "eol lf | eol crlf");
    if (words[1] != "lf" && words[1] != "crlf") throw std::invalid_argument("usage: eol lf | eol crlf");
    command.text = words[1];
  } else if (verb == "tabs") {
    command.kind = Command::Tabs;
    if (words.size() < 2) throw std::invalid_argument("usage: tabs N | tabs C1 C2 ...");
    // One number and a list of stops are stored alike, so whoever plays the command tells the two
    // forms apart by how many numbers there are.
    command.numbers = ReadNumbers(words, 1, 1, kIntMax, "a tab stop");
  } else if (verb == "select") {
    command.kind = Command::Select;
    ParseSelect(words, command);
  } else if (verb == "fail") {
    command.kind = Command::Fail;
    ParseFail(words, command);
  } else if (verb == "event") {
    command.kind = Command::Event;
    ExpectWords(words, 2, "event NUMBER \"TEXT\"");
    command.numbers = {ReadNumber(words[1], kIntMin, kIntMax, "the event")};
    command.text = words[2];
  } else if (verb == "start" || verb == "unload" || verb == "dump") {
    command.kind = verb == "start" ? Command::Start : verb == "unload" ? Command::Unload : Command::Dump;
    ExpectWords(words, 0, verb);
  } else {
    throw std::invalid_argument("unknown command \"" + verb + "\"");
  }
  return command;
}

// Reads a control id.
int ReadId(const std::string &word) { return static_cast<int>(ReadNumber(word, 1, 65535, "a control id")); }

// Reads `set ID TEXT`: TEXT is the rest of the line after one blank, or a
// quoted text.
Action ParseSet(const std::string &line, size_t pos) {
  Action action;
  action.kind = Action::Set;
  // Works on the raw line, since splitting into words would lose the blanks of the text. With two
  // blanks behind the ID, `set 12  two` sets " two": one blank separates, the other belongs to the
  // text.
  pos += 3;  // behind "set"
  while (pos < line.size() && IsBlank(line[pos])) pos++;
  size_t end = pos;
  while (end < line.size() && !IsBlank(line[end])) end++;
  if (end == pos) throw std::invalid_argument("usage: set ID TEXT");
  action.id = ReadId(line.substr(pos, end - pos));
  // Without anything behind the ID the text stays empty, which is how a scenario sets a field to
  // nothing.
  if (end >= line.size()) return action;
  std::string rest = line.substr(end + 1);
  if (rest.empty() || rest[0] != '"') {
    action.text = rest;
    return action;
  }
  size_t quoted = 0;
  action.text = editor::Unquote(rest, quoted);
  // Behind the closing quote only blanks or a comment may follow; SplitWords returns no words for
  // either.
  if (!SplitWords(rest, quoted).empty()) throw std::invalid_argument("usage: set ID \"TEXT\"");
  return action;
}

// Reads an indented dialog action.
Action ParseAction(const std::string &line, size_t pos) {
  std::vector<std::string> words = SplitWords(line, pos);
  // The caller passes the position of a character that is neither blank nor '#', so there is at
  // least one word.
  const std::string &verb = words[0];
  if (verb == "set") return ParseSet(line, pos);
  Action action;
  if (verb == "check" || verb == "uncheck" || verb == "click") {
    action.kind = verb == "check" ? Action::Check : verb == "uncheck" ? Action::Uncheck : Action::Click;
    ExpectWords(words, 1, verb + " ID");
    action.id = ReadId(words[1]);
  } else if (verb == "key") {
    action.kind = Action::Key;
    if (words.size() != 2 && words.size() != 3) throw std::invalid_argument("usage: key KEY [ID]");
    action.text = words[1];
    bool known = false;
    for (const char *key : kKeys) known = known || action.text == key;
    if (!known)
      throw std::invalid_argument("unknown key \"" + action.text +
                                  "\" (F1 shift+F1 ctrl+F1 alt+F1 F2 Enter Esc Tab)");
    // ReadId accepts 1 to 65535, so an id of 0 keeps its meaning of "none given".
    if (words.size() == 3) action.id = ReadId(words[2]);
  } else if (verb == "close" || verb == "show" || verb == "msgbox") {
    action.kind = verb == "close" ? Action::Close : verb == "show" ? Action::Show : Action::Msgbox;
    ExpectWords(words, 0, verb);
  } else {
    throw std::invalid_argument("unknown dialog action \"" + verb + "\"");
  }
  return action;
}

// Reads a buffer line: "| text" or a lone "|".
std::string ParseBufferLine(const std::string &line) {
  if (line.size() == 1) return "";
  if (line[1] != ' ') throw std::invalid_argument("a buffer line is \"| text\" or a lone \"|\"");
  // Only the one blank behind the bar is dropped, so further indentation is part of the buffer's
  // text. For "| " alone this gives an empty line, the same as a lone "|".
  return line.substr(2);
}

// Reads one line of the scenario into the commands read so far.
void ParseLine(const std::string &line, int number, std::vector<Command> &commands) {
  size_t pos = 0;
  while (pos < line.size() && IsBlank(line[pos])) pos++;
  // Such lines leave the last command as it is, so they may stand between buffer lines or dialog
  // actions without ending the block.
  if (pos == line.size() || line[pos] == '#') return;
  // Points into the vector, so it must not be used after the push_back at the end, which may move
  // the commands.
  Command *last = commands.empty() ? nullptr : &commands.back();
  // Tested on the first character and before the indentation, so a buffer line needs its bar in
  // the first column; an indented one is read as a dialog action and refused.
  if (line[0] == '|') {
    if (last == nullptr || last->kind != Command::Buffer)
      throw std::invalid_argument("a buffer line must follow a buffer command");
    last->lines.push_back(ParseBufferLine(line));
  } else if (pos > 0) {
    if (last == nullptr || last->kind != Command::Run)
      throw std::invalid_argument("an indented dialog action must follow a run command");
    last->actions.push_back(ParseAction(line, pos));
    // ParseAction does not know the line number, so it is filled in once the action is stored.
    last->actions.back().line = number;
  } else {
    std::vector<std::string> words = SplitWords(line, 0);
    // Catches a forgotten indentation, which ParseCommand would otherwise report as an unknown
    // command.
    for (const char *action : {"set", "check", "uncheck", "click", "key", "close", "show", "msgbox"})
      if (words[0] == action)
        throw std::invalid_argument("the dialog action \"" + words[0] +
                                    "\" must be indented under a run command");
    commands.push_back(ParseCommand(words, number));
  }
}

// Splits a scenario's text into lines, dropping a "\r" before each "\n".
std::vector<std::string> SplitLines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // getline yields no extra line after a final "\n", so "a\r\n" is the single line "a".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

Scenario Parse(const std::string &text, const std::string &file) {
  Scenario scenario;
  scenario.file = file;
  size_t slash = file.find_last_of("/\\");
  // Without a slash the folder stays empty, which ResolvePath takes to mean that paths are used as
  // they are; "a/b/s.txt" gives "a/b".
  if (slash != std::string::npos) scenario.folder = file.substr(0, slash);
  std::vector<std::string> lines = SplitLines(text);
  for (size_t k = 0; k < lines.size(); k++) {
    int number = static_cast<int>(k) + 1;
    if (lines[k].find('\0') != std::string::npos)
      throw ScenarioError(file, number, "the line holds a NUL byte");
    // The readers throw std::invalid_argument with the bare reason, and only here are file and
    // line added. The first such error ends the reading, and no partial scenario is returned.
    try {
      ParseLine(lines[k], number, scenario.commands);
    } catch (const std::invalid_argument &error) {
      throw ScenarioError(file, number, error.what());
    }
  }
  return scenario;
}

Scenario ReadFile(const std::string &path) {
  // Binary mode delivers the bytes unchanged on every platform; SplitLines deals with "\r\n"
  // itself.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScenarioError(path, 0, "cannot read the scenario");
  std::ostringstream text;
  // A folder opens like a file and fails at the first read.
  if (in.peek() != std::char_traits<char>::eof()) text << in.rdbuf();
  // Reaching the end does not set the bad state, so an empty file is no error and gives a scenario
  // without commands.
  if (in.bad()) throw ScenarioError(path, 0, "cannot read the scenario");
  return Parse(text.str(), path);
}

std::string ResolvePath(const Scenario &scenario, const std::string &path) {
  // Both slashes and a drive prefix such as "C:" count as absolute on every platform, so a
  // scenario's paths are judged alike wherever it is played.
  bool absolute = !path.empty() && (path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':'));
  // Joining to an empty folder would turn "x.txt" into "/x.txt", a path from the root.
  if (absolute || scenario.folder.empty()) return path;
  return scenario.folder + "/" + path;
}

}  // namespace scenario
