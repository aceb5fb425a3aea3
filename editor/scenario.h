// Scenarios: the commands of one editing session, read from a text file.
//
// A scenario is read whole before it is played, so that a mistake anywhere in
// it is reported, with its file and line, before anything runs. The language:
//
//   buffer NAME                  new current buffer; its lines follow as "| text" (a lone "|" is empty)
//   load PATH                    new current buffer read from a file (relative to the scenario)
//   eol lf | crlf                tabs N | tabs C1 C2 ...
//   select none | select lines FIRST LAST | select block FL FC LL LC | select type T FL FC LL LC
//   fail alloc N | fail alloc-over BYTES | fail register EVENT | fail hook | fail dialog
//   start | run COMMAND (dialog actions follow, indented) | event NUMBER "TEXT" | unload | dump | save PATH
//
// Dialog actions: set ID TEXT, check ID, uncheck ID, click ID, key KEY [ID],
// close, show, msgbox. A line whose first non-blank is "#" is a comment, and
// so is the rest of a command line from a word starting with "#" (not in
// `set` texts or buffer lines). NAME and PATH are one word or a quoted text;
// `set` takes the rest of the line as it stands, or a quoted text. Quoted
// texts use C escapes (editor::Unquote). Scenario lines may end in "\r\n".
#ifndef LINARR_EDITOR_SCENARIO_H
#define LINARR_EDITOR_SCENARIO_H

#include <stdexcept>
#include <string>
#include <vector>

namespace scenario {

// A scenario that cannot be read or played; what() is "FILE:LINE: reason"
// (or "FILE: reason" when no line is concerned).
class ScenarioError : public std::runtime_error {
 public:
  ScenarioError(const std::string &file, int line, const std::string &reason);
  int line() const { return line_; }

 private:
  int line_;
};

// One dialog action of a `run`.
struct Action {
  enum Kind { Set, Check, Uncheck, Click, Key, Close, Show, Msgbox };
  Kind kind = Show;
  int line = 0;      // its line in the scenario file
  int id = 0;        // the control, 0 when none was given (key without ID)
  std::string text;  // set: the field's text; key: the key's name
};

// One command of a scenario.
struct Command {
  enum Kind { Buffer, Load, Eol, Tabs, Select, Fail, Start, Run, Event, Unload, Dump, Save };
  Kind kind = Dump;
  int line = 0;
  // buffer, load, save: the name or path; eol: lf or crlf; select: none,
  // lines, block or type; fail: alloc, alloc-over, register, hook, dialog or
  // save; run: the command; event: the event's text.
  std::string text;
  std::string step;                // fail save: the step that fails
  std::vector<long long> numbers;  // the numbers that follow, in order
  std::vector<std::string> lines;  // buffer: its lines
  std::vector<Action> actions;     // run: its dialog actions
};

// A whole scenario.
struct Scenario {
  std::string file;    // as given, for messages
  std::string folder;  // the folder relative paths are read from ("" for the current one)
  std::vector<Command> commands;
};

// Reads a scenario from its text; file names it in messages. Throws
// ScenarioError naming the first line that cannot be read.
Scenario Parse(const std::string &text, const std::string &file);

// Reads a scenario file. Throws ScenarioError when the file cannot be read
// or parsed.
Scenario ReadFile(const std::string &path);

// Joins a relative path to the scenario's folder; absolute paths stay.
std::string ResolvePath(const Scenario &scenario, const std::string &path);

}  // namespace scenario

#endif
