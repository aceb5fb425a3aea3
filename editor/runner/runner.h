// The scenario runner linhost: plays scenarios against the stand-in host and
// the extension library, printing each one's transcript.
#ifndef LINARR_EDITOR_RUNNER_RUNNER_H
#define LINARR_EDITOR_RUNNER_RUNNER_H

#include <map>
#include <string>
#include <vector>

#include "scenario.h"

namespace runner {

// How the runner was asked to play.
struct Options {
  std::string library;         // the extension library to load at `start`
  bool quietProgress = false;  // leave the progress texts out of the transcript
  bool profile = false;        // print the time each phase took to stderr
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
