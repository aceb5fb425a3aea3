// Nothing lost: thousands of random Sort sessions, each played by the
// scenario runner in a fresh host and judged against the rules; every
// allocation a session makes is failed in turn in a session of its own.
//
// LINARR_PROPERTY_SEEDS sets how many seeds are drawn (1,000 unless given);
// LINARR_PROPERTY_KEEP names a folder where every failing session is written
// as a scenario, to be replayed with linhost; LINARR_PROPERTY_WRITE a folder
// where every session is written, with the transcript the runner printed in
// the test (NAME.scn, NAME.out), so that linhost can be checked to print the
// same (tests/extra.sh).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "support/property_check.h"
#include "support/property_session.h"

namespace {

using property::Expectation;
using property::Plan;

// A number from the environment, or fallback.
unsigned EnvironmentNumber(const char *name, unsigned fallback) {
  const char *value = std::getenv(name);
  return value && *value ? static_cast<unsigned>(std::strtoul(value, nullptr, 10)) : fallback;
}

// What the sessions came to, for the summary line.
struct Figures {
  unsigned sessions = 0;
  unsigned faultsInjected = 0;
  unsigned otherFaults = 0;  // failed registrations, hooks, dialogs and size limits
  unsigned sorted = 0;
  unsigned failedAttempts = 0;
  unsigned dataLost = 0;
};

// Plays one session; reports it with its seed and scenario when a rule broke.
bool PlayOne(const Plan &plan, unsigned seed, bool logCalls, Figures &figures, int *allocations) {
  Expectation expect = property::Expect(plan);
  std::string text = property::ScenarioText(plan, expect);
  property::Verdict verdict = property::PlayAndJudge(plan, expect, text, logCalls);
  figures.sessions++;
  figures.otherFaults +=
      (plan.failRegister != 0) + plan.failHook + plan.failDialogFirst + (plan.failAllocOver >= 0);
  if (expect.sorted) figures.sorted++;
  for (const property::Attempt &attempt : expect.attempts) figures.failedAttempts += attempt.succeeds ? 0 : 1;
  if (allocations) *allocations = verdict.allocations;
  if (const char *folder = std::getenv("LINARR_PROPERTY_WRITE")) {
    std::string base = std::string(folder) + "/" + plan.name;
    std::ofstream(base + ".scn", std::ios::binary) << text;
    if (plan.fromFile)
      std::ofstream(std::string(folder) + "/" + property::SubjectFileName(plan), std::ios::binary)
          << property::SubjectFileBytes(plan);
    std::ofstream out(base + ".out", std::ios::binary);
    for (const std::string &line : verdict.transcript) out << line << '\n';
  }
  if (verdict.faults.empty()) return true;
  figures.dataLost++;
  std::string report;
  for (const std::string &fault : verdict.faults) report += "  " + fault + "\n";
  ADD_FAILURE() << "seed " << seed << ", session " << plan.name << ":\n"
                << report << "scenario (" << plan.name << ".scn):\n"
                << text;
  if (const char *keep = std::getenv("LINARR_PROPERTY_KEEP")) {
    std::ofstream(std::string(keep) + "/" + plan.name + ".scn", std::ios::binary) << text;
    if (plan.fromFile)
      std::ofstream(std::string(keep) + "/" + property::SubjectFileName(plan), std::ios::binary)
          << property::SubjectFileBytes(plan);
  }
  return false;
}

TEST(PropertySessions, RandomSessionsLoseNothingUnderEveryAllocationFault) {
  unsigned seeds = EnvironmentNumber("LINARR_PROPERTY_SEEDS", 1000);
  Figures figures;
  auto start = std::chrono::steady_clock::now();
  int failures = 0;
  for (unsigned seed = 1; seed <= seeds && failures < 5; seed++) {
    property::SeededChooser choose(seed);
    Plan plan = property::DrawPlan(choose, "property_seed_" + std::to_string(seed));
    int allocations = 0;
    if (!PlayOne(plan, seed, true, figures, &allocations)) failures++;
    for (int k = 1; k <= allocations && failures < 5; k++) {
      Plan faulted = plan;
      faulted.failAllocNth = k;
      faulted.name = plan.name + "_alloc_" + std::to_string(k);
      figures.faultsInjected++;
      if (!PlayOne(faulted, seed, false, figures, nullptr)) failures++;
    }
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "property: %u seeds, %u sessions, %u allocation faults and %u other faults injected, %u sorts done, %u "
      "failed attempts checked, %u sessions lost data, %.1f s\n",
      seeds, figures.sessions, figures.faultsInjected, figures.otherFaults, figures.sorted,
      figures.failedAttempts, figures.dataLost, seconds);
}

}  // namespace
