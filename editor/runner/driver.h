// Answering the modal loops of the platform stand-in: the dialog actions of
// one `run`, one per call, and message boxes closed with OK when no action
// is left.
#ifndef LINARR_EDITOR_RUNNER_DRIVER_H
#define LINARR_EDITOR_RUNNER_DRIVER_H

#include <optional>
#include <string>
#include <vector>

#include "scenario.h"
#include "standin.h"
#include "watchdog.h"

namespace runner {

class ActionDriver {
 public:
  // Plays the actions of a `run` at line runLine of file (none for the
  // driver that serves everything outside a run). With a watchdog, every
  // action starts a stretch of it, and a stretch that has lasted too long
  // when a modal loop asks fails the run.
  ActionDriver(const std::string &file, int runLine, std::vector<scenario::Action> actions,
               Watchdog *watchdog = nullptr);

  // What the platform calls when a modal loop waits for the user. Performs
  // the next action and returns true, or returns false when none is left:
  // a dialog is then cancelled (and that is printed), a message box closed
  // with OK. After an action failed, or the time limit passed, it returns
  // false until every loop has closed.
  bool Answer(standin::ModalKind kind, HWND window);

  // Called when the command has returned: a stretch that lasted too long
  // fails the run.
  void CommandReturned();

  // Throws the error of an action that failed, or names the first action
  // left when the dialog closed before it.
  void Finish() const;

 private:
  // A modal loop that has waited for the user in this run, and the stretch
  // that was running when it first waited (what runs again once it closes).
  struct Frame {
    HWND window;
    Stretch outer;
  };

  void Perform(const scenario::Action &action, standin::ModalKind kind, HWND window);
  HWND Dialog() const;
  bool OutOfActions(standin::ModalKind kind, const Stretch &outer);
  Frame &FrameOf(HWND window);

  std::string file_;
  int runLine_;
  std::vector<scenario::Action> actions_;
  size_t next_ = 0;            // the next action to perform
  HWND dialog_{};              // the dialog of this run, once it has asked
  int idleAnswers_ = 0;        // calls answered with false
  Watchdog *watchdog_;         // times the stretches of this run, or null
  std::vector<Frame> frames_;  // the modal loops seen, outermost first
  std::optional<scenario::ScenarioError> error_;
};

// Installs a driver as the platform's modal driver for as long as it lives,
// and an idle driver (no actions) again afterwards.
class DriverScope {
 public:
  DriverScope(ActionDriver &driver, const std::string &file);
  ~DriverScope();
  DriverScope(const DriverScope &) = delete;
  DriverScope &operator=(const DriverScope &) = delete;

 private:
  std::string file_;
};

// Installs the driver that answers modal loops outside any `run`.
void InstallIdleDriver(const std::string &file);

}  // namespace runner

#endif
