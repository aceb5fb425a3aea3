// Playing a property session with the scenario runner's own player, against
// the extension linked into the program, and judging what it did.
#ifndef LINARR_TESTS_PROPERTY_CHECK_H
#define LINARR_TESTS_PROPERTY_CHECK_H

#include <string>
#include <vector>

#include "property_session.h"
#include "editor/runner/runner.h"

namespace property {

// The loader that hands the runner the extension linked into this program:
// every load stands for a fresh one, with the library's globals as at load.
const runner::ExtensionLoader &LinkedExtension();

// What one played session came to.
struct Verdict {
  std::vector<std::string> faults;      // every broken rule, one line each; empty when all held
  std::vector<std::string> transcript;  // what the runner printed
  int allocations = 0;                  // HostAlloc calls made (when calls were logged)
};

// Plays the scenario text of plan (with the outcome expect) in a fresh host
// and checks every rule of a session against it. With logCalls the host's
// calls are logged, so that allocations are counted and line ends checked.
Verdict PlayAndJudge(const Plan &plan, const Expectation &expect, const std::string &text, bool logCalls);

}  // namespace property

#endif
