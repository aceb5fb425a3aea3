// The runner's time limit, with a stand-in extension whose Sort takes its
// time: a dialog or message box that comes back too late fails the scenario
// at the line that handed over the control, and one that never comes back
// ends the process from the watch thread.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "editor/editor.h"
#include "editor/runner/runner.h"
#include "host/hostapi.h"
#include "platform/standin.h"

namespace {

// What the stand-in extension's Sort does, set by each test.
enum class Behaviour { Quick, SlowBetweenBoxes, SlowWithoutDialog, Forever };
Behaviour SortBehaviour = Behaviour::Quick;

void Pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

void SlowInit() { HostExportFunction("Sort"); }

// Shows a box, takes its time, shows another; or takes its time with no box
// at all; or shows a box and never ends.
void SlowSort() {
  switch (SortBehaviour) {
    case Behaviour::Quick:
      MessageBoxA(HWND{}, "one", "slow", MB_OK);
      return;
    case Behaviour::SlowBetweenBoxes:
      MessageBoxA(HWND{}, "one", "slow", MB_OK);
      Pause(60);
      MessageBoxA(HWND{}, "two", "slow", MB_OK);
      return;
    case Behaviour::SlowWithoutDialog:
      Pause(60);
      return;
    case Behaviour::Forever:
      MessageBoxA(HWND{}, "one", "slow", MB_OK);
      for (;;) Pause(10);
  }
}

const runner::ExtensionLoader &SlowExtension() {
  static const runner::ExtensionLoader loader = [] {
    runner::ExtensionLoader made;
    made.load = [](std::string &) { return standin::RegisterModuleResources(standin::ModuleResources{}); };
    made.find = [](HINSTANCE, const std::string &name) -> FARPROC {
      if (name == runner::ExportName("_init")) return reinterpret_cast<FARPROC>(&SlowInit);
      if (name == runner::ExportName("Sort")) return reinterpret_cast<FARPROC>(&SlowSort);
      return nullptr;
    };
    made.unload = [](HINSTANCE) {};
    return made;
  }();
  return loader;
}

// Plays text with the stand-in extension and the given limit; returns the
// error, or "" when the scenario played to its end.
std::string Play(const std::string &text, double seconds) {
  editor::Reset();
  standin::Reset();
  standin::SetEventSink([](const std::string &) {});
  runner::Options options;
  options.loader = &SlowExtension();
  options.timeLimit = seconds;
  try {
    scenario::Scenario parsed = scenario::Parse(text, "slow.scn");
    runner::PhaseTimes times;
    runner::Play(parsed, options, times);
  } catch (const scenario::ScenarioError &error) {
    return error.what();
  }
  return "";
}

const char *const kScenario =
    "buffer b.txt\n"
    "| x\n"
    "start\n"
    "run Sort\n"
    "  msgbox\n";

TEST(PropertyRunnerLimits, StretchesWithinTheLimitPass) {
  SortBehaviour = Behaviour::SlowBetweenBoxes;
  EXPECT_EQ(Play(kScenario, 5), "");
  SortBehaviour = Behaviour::Quick;
  EXPECT_EQ(Play(kScenario, 5), "");
}

TEST(PropertyRunnerLimits, ATooSlowStretchFailsAtTheLineThatStartedIt) {
  struct Case {
    Behaviour behaviour;
    const char *error;
  } cases[] = {
      {Behaviour::SlowBetweenBoxes, "slow.scn:5: the action did not finish within the time limit of 0.02 s"},
      {Behaviour::SlowWithoutDialog,
       "slow.scn:4: the command did not open its dialog or end within the time limit of 0.02 s"},
  };
  for (const Case &test : cases) {
    SortBehaviour = test.behaviour;
    EXPECT_EQ(Play(kScenario, 0.02), test.error);
    EXPECT_EQ(standin::ActiveModalWindow(), HWND{}) << "the runner closes what is open";
  }
}

TEST(PropertyRunnerLimits, AStretchThatNeverEndsEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  SortBehaviour = Behaviour::Forever;
  EXPECT_EXIT(Play(kScenario, 0.05), testing::ExitedWithCode(1),
              "linhost: slow.scn:5: the action did not finish within the time limit of 0.05 s");
}

TEST(PropertyRunnerLimits, TheLimitMustBePositive) {
  EXPECT_THROW(Play(kScenario, 0), std::invalid_argument);
  EXPECT_THROW(Play(kScenario, -1), std::invalid_argument);
}

}  // namespace
