// The modal driver: one dialog action per call of a modal loop.
#include "driver.h"

#include <memory>
#include <stdexcept>

namespace runner {

using scenario::Action;
using scenario::ScenarioError;
using standin::ModalKind;

// How many times a run answers "no more actions" before it gives up on a
// dialog that will not close; a dialog closes at the first answer.
constexpr int kIdleAnswerLimit = 100;

// The action as the scenario writes it, without its text: "click 1",
// "key Enter 1010", "msgbox".
static std::string ActionWords(const Action &action) {
  static const char *const names[] = {"set", "check", "uncheck", "click", "key", "close", "show", "msgbox"};
  std::string words = names[action.kind];
  if (action.kind == Action::Key) words += " " + action.text;
  if (action.id != 0) words += " " + std::to_string(action.id);
  return words;
}

// True when an action on a message box closes it: OK, or Enter or Esc at its
// focus.
static bool ClosesBox(const Action &action, ModalKind kind) {
  if (kind != ModalKind::MessageBox) return false;
  if (action.kind == Action::Msgbox) return true;
  return action.kind == Action::Key && action.id == 0 && (action.text == "Enter" || action.text == "Esc");
}

ActionDriver::ActionDriver(const std::string &file, int runLine, std::vector<Action> actions,
                           Watchdog *watchdog)
    : file_(file), runLine_(runLine), actions_(std::move(actions)), watchdog_(watchdog) {}

bool ActionDriver::Answer(ModalKind kind, HWND window) {
  if (kind == ModalKind::Dialog && dialog_ == HWND{}) dialog_ = window;
  // Copied: a loop nested in the action below may add frames.
  Stretch outer = FrameOf(window).outer;
  if (!error_ && watchdog_ && watchdog_->Expired()) {
    error_.emplace(watchdog_->Failure());
    // The loops still have to close; that is timed afresh.
    watchdog_->Arm(file_, runLine_, "the dialog did not close after the time limit had passed");
  }
  if (error_ || next_ >= actions_.size()) return OutOfActions(kind, outer);
  const Action &action = actions_[next_++];
  // The action's own work (a click that sorts runs inside it) is its stretch.
  if (watchdog_)
    watchdog_->Arm(file_, action.line, ActionWords(action) + " did not finish",
                   dialog_ != HWND{} ? "the dialog was open" : "");
  try {
    Perform(action, kind, window);
  } catch (const std::exception &failure) {
    // Unwind the modal loops by answering false; Finish reports it.
    error_.emplace(file_, action.line, failure.what());
    return false;
  }
  // Once the box is gone, what runs is the work that had opened it.
  if (watchdog_ && ClosesBox(action, kind)) watchdog_->Arm(file_, outer);
  return true;
}

// The frame of a modal window: found, which drops the frames of the loops
// inside it (they have closed, as this one waits again), or made, keeping the
// stretch that was running when the window first waited.
ActionDriver::Frame &ActionDriver::FrameOf(HWND window) {
  for (size_t k = frames_.size(); k-- > 0;) {
    if (frames_[k].window != window) continue;
    frames_.resize(k + 1);
    return frames_[k];
  }
  frames_.push_back(Frame{window, watchdog_ ? watchdog_->Current() : Stretch{}});
  return frames_.back();
}

void ActionDriver::CommandReturned() {
  if (!error_ && watchdog_ && watchdog_->Expired()) error_.emplace(watchdog_->Failure());
}

// Answers false: the platform cancels a dialog and closes a message box.
// The time that follows belongs to the cancelled command, or to the work
// that had opened the box.
bool ActionDriver::OutOfActions(ModalKind kind, const Stretch &outer) {
  if (++idleAnswers_ > kIdleAnswerLimit)
    throw ScenarioError(file_, runLine_, "the dialog does not close when it is cancelled");
  if (error_) return false;
  if (kind == ModalKind::Dialog) {
    standin::Emit("dialog cancelled by runner");
    if (watchdog_)
      watchdog_->Arm(file_, runLine_, "the command did not end after the runner cancelled its dialog");
  } else if (watchdog_) {
    watchdog_->Arm(file_, outer);
  }
  return false;
}

void ActionDriver::Finish() const {
  if (error_) throw *error_;
  if (next_ < actions_.size())
    throw ScenarioError(file_, actions_[next_].line, "the dialog had closed before this action");
}

// The dialog the actions go to, also while a message box is open over it.
HWND ActionDriver::Dialog() const {
  if (dialog_ == HWND{}) throw std::runtime_error("no dialog is open");
  return dialog_;
}

// Throws unless a platform action succeeded.
static void Require(bool done, const std::string &what) {
  if (!done) throw std::runtime_error(what);
}

void ActionDriver::Perform(const Action &action, ModalKind kind, HWND window) {
  std::string id = std::to_string(action.id);
  switch (action.kind) {
    case Action::Set:
      return Require(standin::SetControlText(Dialog(), action.id, action.text),
                     "cannot set the text of control " + id);
    case Action::Check:
    case Action::Uncheck:
      return Require(standin::CheckControl(Dialog(), action.id, action.kind == Action::Check),
                     "cannot check or uncheck control " + id);
    case Action::Click:
      return Require(standin::ClickControl(Dialog(), action.id), "cannot click control " + id);
    case Action::Key:
      // Without an id the key goes to the focus of the innermost modal window.
      if (action.id == 0)
        return Require(standin::PressKey(window, 0, action.text), "cannot press " + action.text);
      return Require(standin::PressKey(Dialog(), action.id, action.text),
                     "cannot press " + action.text + " on control " + id);
    case Action::Close:
      return Require(standin::CloseBox(Dialog()), "cannot close the dialog");
    case Action::Show:
      for (const std::string &line : standin::DescribeControls(Dialog())) standin::Emit("  " + line);
      return;
    case Action::Msgbox:
      if (kind != ModalKind::MessageBox) throw std::runtime_error("msgbox: no message box is open");
      return Require(standin::AnswerMessageBox(window), "cannot answer the message box");
  }
}

DriverScope::DriverScope(ActionDriver &driver, const std::string &file) : file_(file) {
  standin::SetModalDriver([&driver](ModalKind kind, HWND window) { return driver.Answer(kind, window); });
}

DriverScope::~DriverScope() { InstallIdleDriver(file_); }

void InstallIdleDriver(const std::string &file) {
  auto idle = std::make_shared<ActionDriver>(file, 0, std::vector<Action>());
  standin::SetModalDriver([idle](ModalKind kind, HWND window) { return idle->Answer(kind, window); });
}

}  // namespace runner
