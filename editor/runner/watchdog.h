// The runner's time limit: whatever the extension does with the control it
// is handed, the runner never hangs.
//
// While a command of the scenario runs, the extension has the control; it
// hands it back to the runner when a dialog or message box waits for the
// next action, or when the command returns. Each such stretch is timed on the
// wall clock. The runner checks the time whenever it gets the control back,
// and reports a stretch that took longer than the limit as a scenario error
// naming the line whose work was running: the dialog action being performed,
// or, once a message box that an action closed is gone, the action or command
// that had opened the box. A stretch that never comes back is caught by a
// watch thread: one second after the limit it prints the same error and ends
// the process with status 1.
#ifndef LINARR_EDITOR_RUNNER_WATCHDOG_H
#define LINARR_EDITOR_RUNNER_WATCHDOG_H

#include <chrono>
#include <string>

#include "scenario.h"

namespace runner {

// What runs in a stretch: the scenario line, what did not happen when the
// stretch is too long ("the command did not end"), and a note the error adds
// after the limit ("the dialog was open"), empty for none.
struct Stretch {
  int line = 0;
  std::string what;
  std::string note;
};

class Watchdog {
 public:
  // A watchdog whose stretches may last `seconds` (more than 0).
  explicit Watchdog(double seconds);
  // Disarms the watchdog.
  ~Watchdog();
  Watchdog(const Watchdog &) = delete;
  Watchdog &operator=(const Watchdog &) = delete;

  // Starts a stretch: the extension now has the control, because of line
  // `line` of `file`. `what` is what did not happen when the stretch is too
  // long ("the command did not end"); the error adds the limit and the note.
  void Arm(const std::string &file, int line, const std::string &what, const std::string &note = "");
  // Starts a stretch of `file` afresh, for what `stretch` describes.
  void Arm(const std::string &file, const Stretch &stretch);
  // What the present (or last) stretch is for.
  const Stretch &Current() const { return stretch_; }
  // Ends the stretch: the runner has the control back for good.
  void Disarm();
  // True when the present stretch has lasted longer than the limit.
  bool Expired() const;
  // The error that reports the present stretch as too long.
  scenario::ScenarioError Failure() const;

 private:
  double seconds_;
  bool armed_ = false;
  std::chrono::steady_clock::time_point start_;
  std::string file_;
  Stretch stretch_;
};

// The limit as the error messages write it: "10 s", "0.5 s".
std::string DescribeSeconds(double seconds);

}  // namespace runner

#endif
