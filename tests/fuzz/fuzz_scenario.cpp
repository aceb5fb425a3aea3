// Fuzz target: the scenario reader, and the runner on whatever reads.
//
// Any text either reads as a scenario or is refused with a ScenarioError
// whose message begins with the file and a line of the text ("fuzz.scn:3: ")
// or with the file alone; nothing else may escape the reader. A scenario that
// reads is then played by the runner's player against the linked extension
// (without `load` and `save`, which would reach the file system): it must play
// to its end or fail with a ScenarioError, and leave no dialog open.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/editor.h"
#include "platform/standin.h"
#include "support/property_check.h"
#include "runner.h"
#include "scenario.h"

namespace {

[[noreturn]] void Fail(const std::string &what, const std::string &text) {
  std::fprintf(stderr, "%s\nscenario:\n%s\n", what.c_str(), text.c_str());
  std::abort();
}

// Checks that a refusal names the file and a line the text has.
void CheckRefusal(const scenario::ScenarioError &error, const std::string &text) {
  std::string message = error.what();
  size_t lines = 1;
  for (char c : text) lines += c == '\n';
  bool named = message.rfind("fuzz.scn:", 0) == 0;
  if (!named) Fail("a refusal does not name the file: " + message, text);
  if (error.line() < 0 || static_cast<size_t>(error.line()) > lines)
    Fail("a refusal names line " + std::to_string(error.line()) + " of " + std::to_string(lines) + ": " +
             message,
         text);
  std::string prefix = error.line() > 0 ? "fuzz.scn:" + std::to_string(error.line()) + ": " : "fuzz.scn: ";
  if (message.rfind(prefix, 0) != 0) Fail("a refusal is not \"FILE:LINE: reason\": " + message, text);
}

// True when the scenario reaches the file system.
bool TouchesFiles(const scenario::Scenario &parsed) {
  for (const scenario::Command &command : parsed.commands)
    if (command.kind == scenario::Command::Load || command.kind == scenario::Command::Save) return true;
  return false;
}

void PlayParsed(const scenario::Scenario &parsed, const std::string &text) {
  editor::Reset();
  standin::Reset();
  editor::SetCallLogging(false);
  editor::SetQuietProgress(true);
  standin::SetEventSink([](const std::string &) {});
  runner::Options options;
  options.loader = &property::LinkedExtension();
  options.quietProgress = true;
  options.timeLimit = 5;
  try {
    runner::PhaseTimes times;
    runner::Play(parsed, options, times);
  } catch (const scenario::ScenarioError &error) {
    CheckRefusal(error, text);
  }
  if (standin::ActiveModalWindow() != HWND{}) Fail("a dialog or message box is still open", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);
  scenario::Scenario parsed;
  try {
    parsed = scenario::Parse(text, "fuzz.scn");
  } catch (const scenario::ScenarioError &error) {
    CheckRefusal(error, text);
    return 0;
  }
  if (!TouchesFiles(parsed)) PlayParsed(parsed, text);
  return 0;
}
