// Fuzz target: whole Sort sessions drawn from the input.
//
// The input's bytes are the choices of a property session (property_session.h):
// the buffer and its lines, tab stops, the selection, faults, the dialog's
// settings and clicks, and one allocation to fail. The session is played by
// the scenario runner's player against the linked extension and judged as
// the property test judges it; a broken rule prints the scenario and aborts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "support/property_check.h"
#include "support/property_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  property::ByteChooser choose(data, size);
  // Ranges of 65,536 lines take a second each, and a fuzz target writes no
  // files: the property test draws both.
  property::Plan plan = property::DrawPlan(choose, "fuzz_sort", property::DrawOptions{false, false});
  plan.failAllocNth = choose.Chance(60) ? choose.Between(1, 5) : 0;
  property::Expectation expect = property::Expect(plan);
  std::string text = property::ScenarioText(plan, expect);
  property::Verdict verdict = property::PlayAndJudge(plan, expect, text, true);
  if (verdict.faults.empty()) return 0;
  std::fprintf(stderr, "a session broke the rules:\n");
  for (const std::string &fault : verdict.faults) std::fprintf(stderr, "  %s\n", fault.c_str());
  std::fprintf(stderr, "scenario:\n%s", text.c_str());
  std::abort();
}
