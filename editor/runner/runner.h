// The scenario runner linhost: plays scenarios against the stand-in host and
// the extension library, printing each one's transcript.
#ifndef LINARR_EDITOR_RUNNER_RUNNER_H
#define LINARR_EDITOR_RUNNER_RUNNER_H

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "scenario.h"
#include "standin.h"

namespace runner {

// How the runner reaches the extension at `start`, `run` and `unload`. The
// runner itself loads the library file with the platform's loader; a test
// program that has the extension linked in supplies its own.
struct ExtensionLoader {
  // Loads the extension and runs its library entry; returns its instance, or
  // 0 with the reason in `error`.
  std::function<HINSTANCE(std::string &error)> load;
  // Finds an export by its export name; null when there is none.
  std::function<FARPROC(HINSTANCE module, const std::string &name)> find;
  // Runs the exit notification and lets the extension go.
  std::function<void(HINSTANCE module)> unload;
};

// How long the runner waits, by default, for a dialog or message box to come
// back for its next action before it gives up on the scenario, and how much
// longer for each million lines the buffers hold when a command starts, so
// that a correct sort of a big file is never stopped (a million lines take
// about 0.6 s natively and a few seconds under Wine).
constexpr double kDefaultTimeLimit = 10;
constexpr double kDefaultSecondsPerMillionLines = 30;

// How the runner was asked to play.
struct Options {
  std::string library;         // the extension library to load at `start`
  bool quietProgress = false;  // leave the progress texts out of the transcript
  bool brief = false;          // leave the export, registration and cursor lines out
  bool profile = false;        // print the time each phase took to stderr
  // Wall-clock seconds a `run` may take to open its dialog, and each dialog
  // action to come back to a waiting dialog or message box (or to end the
  // command), before the scenario fails naming the line.
  double timeLimit = kDefaultTimeLimit;
  // Seconds the limit grows by for each million lines in the buffers when a
  // command starts; 0 keeps it fixed (linhost's --time-limit does).
  double secondsPerMillionLines = 0;
  // The loader of the extension; null: the library file named above.
  const ExtensionLoader *loader = nullptr;
};

// Seconds spent per phase ("parse", "start", "run Sort", ...), and how often,
// in the order the phases first came.
struct PhaseTimes {
  std::vector<std::string> order;
  std::map<std::string, double> seconds;
  std::map<std::string, int> counts;
  void Add(const std::string &phase, double spent);
};

// Plays one scenario in a fresh host and prints its transcript, ending with
// the dump of every buffer. Throws scenario::ScenarioError naming the line of
// the command that failed.
void Play(const scenario::Scenario &scenario, const Options &options, PhaseTimes &times);

// The name under which the library of this profile exports a function: upper
// case in the 16-bit profile, as published otherwise.
std::string ExportName(const std::string &function);

}  // namespace runner

#endif
