// The runner's time limit, with a stand-in extension whose Sort takes its
// time: a dialog or message box that comes back too late fails the scenario
// at the line whose work was running, and one that never comes back ends the
// process from the watch thread with the same message.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "editor/editor.h"
#include "editor/runner/runner.h"
#include "host/hostapi.h"
#include "platform/resources.h"
#include "platform/standin.h"

namespace {

// What the stand-in extension's Sort does, set by each test: boxes without
// a dialog, or a dialog whose Sort button takes its time.
enum class Behaviour {
  Quick,
  SlowBetweenBoxes,
  SlowWithoutDialog,
  Forever,
  DialogSlowClick,
  DialogSlowAfterBox,
  DialogClickForever
};
Behaviour SortBehaviour = Behaviour::Quick;
// The stand-in extension's module, made by its loader.
HINSTANCE SlowModule{};

void Pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

void SlowInit() { HostExportFunction("Sort"); }

// The dialog's Sort button (1): takes its time, after a box or not, then ends
// the dialog; or never ends.
BOOL CALLBACK SlowDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND || LOWORD(wParam) != 1) return message == WM_INITDIALOG;
  if (SortBehaviour == Behaviour::DialogSlowAfterBox) MessageBoxA(HWND{}, "one", "slow", MB_OK);
  if (SortBehaviour == Behaviour::DialogClickForever)
    for (;;) Pause(10);
  Pause(60);
  EndDialog(dialog, 1);
  return TRUE;
}

// Shows a box, takes its time, shows another; or takes its time with no box
// at all; or shows a box and never ends; or runs the dialog.
void SlowSort() {
  switch (SortBehaviour) {
    case Behaviour::DialogSlowClick:
    case Behaviour::DialogSlowAfterBox:
    case Behaviour::DialogClickForever:
#if defined(LINARR_PROFILE16)
      DialogBox(SlowModule, MAKEINTRESOURCE(1), HWND{}, SlowDialogProc);
#else
      DialogBoxParam(SlowModule, MAKEINTRESOURCE(1), HWND{}, SlowDialogProc, 0);
#endif
      return;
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
    made.load = [](std::string &) {
      std::optional<standin::DialogTemplate> dialog = standin::ParseDialogTemplate(
          "1 DIALOG 0, 0, 100, 40\nBEGIN\n  CONTROL \"\", 1010, \"EDIT\", 0x10000, 5, 5, 40, 12\n"
          "  CONTROL \"Sort\", 1, \"BUTTON\", 0x10001, 5, 20, 40, 14\nEND\n",
          1);
      if (!dialog) return HINSTANCE{};
      SlowModule = standin::RegisterModuleResources(standin::ModuleResources{}, {{1, *dialog}});
      return SlowModule;
    };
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

// Dialog sessions: an action before the slow one, or none; a box that the
// slow click opens and the scenario closes.
const char *const kSetThenClick =
    "buffer b.txt\n"
    "| x\n"
    "start\n"
    "run Sort\n"
    "  set 1010 \"5\"\n"
    "  click 1\n";
const char *const kClickOnly =
    "buffer b.txt\n"
    "| x\n"
    "start\n"
    "run Sort\n"
    "  click 1\n";
const char *const kClickThenBox =
    "buffer b.txt\n"
    "| x\n"
    "start\n"
    "run Sort\n"
    "  click 1\n"
    "  msgbox\n";

TEST(PropertyRunnerLimits, ATooSlowStretchFailsAtTheLineWhoseWorkWasRunning) {
  struct Case {
    Behaviour behaviour;
    const char *scenario;
    const char *error;
  } cases[] = {
      // After the box that the command opened is closed, the command runs on.
      {Behaviour::SlowBetweenBoxes, kScenario,
       "slow.scn:4: the command did not open its dialog or end within the time limit of 0.02 s"},
      {Behaviour::SlowWithoutDialog, kScenario,
       "slow.scn:4: the command did not open its dialog or end within the time limit of 0.02 s"},
      // The click runs the slow work, not the action before it nor the run.
      {Behaviour::DialogSlowClick, kSetThenClick,
       "slow.scn:6: click 1 did not finish within the time limit of 0.02 s; the dialog was open"},
      {Behaviour::DialogSlowClick, kClickOnly,
       "slow.scn:5: click 1 did not finish within the time limit of 0.02 s; the dialog was open"},
      // The click's work goes on after its box is closed.
      {Behaviour::DialogSlowAfterBox, kClickThenBox,
       "slow.scn:5: click 1 did not finish within the time limit of 0.02 s; the dialog was open"},
  };
  for (const Case &test : cases) {
    SortBehaviour = test.behaviour;
    EXPECT_EQ(Play(test.scenario, 0.02), test.error) << test.scenario;
    EXPECT_EQ(standin::ActiveModalWindow(), HWND{}) << "the runner closes what is open";
  }
}

TEST(PropertyRunnerLimits, AStretchThatNeverEndsEndsTheProcessNamingItsLine) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  SortBehaviour = Behaviour::Forever;
  EXPECT_EXIT(
      Play(kScenario, 0.05), testing::ExitedWithCode(1),
      "linhost: slow.scn:4: the command did not open its dialog or end within the time limit of 0.05 s");
  SortBehaviour = Behaviour::DialogClickForever;
  EXPECT_EXIT(
      Play(kSetThenClick, 0.05), testing::ExitedWithCode(1),
      "linhost: slow.scn:6: click 1 did not finish within the time limit of 0.05 s; the dialog was open");
}

TEST(PropertyRunnerLimits, TheLimitMustBePositive) {
  EXPECT_THROW(Play(kScenario, 0), std::invalid_argument);
  EXPECT_THROW(Play(kScenario, -1), std::invalid_argument);
}

}  // namespace
