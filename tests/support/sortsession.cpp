// The in-process Sort session of the tests.
#include "sortsession.h"

#include <stdexcept>

#include "dialog/dialogstate.h"
#include "editor/editor.h"
#include "engine/ordering.h"
#include "engine/sortstate.h"
#include "library/exports.h"
#include "platform/standin.h"
#include "support/linkedlibrary.h"

// Plays a queue of user actions into the modal loops that a Sort command opens, and keeps what the
// platform and the editor report in one transcript. Set, Check, Click and Key go through Do into
// the same queue as InBox, so the order of the calls is the order of play. During RunSort the
// modal driver calls Drive, which takes actions from the front.
const char *const kSortFailedBox =
    "msgbox \"Vesk Sort Error!\" \"Sort Failed!  Cancel, or try different settings.\" error";

std::string SortMessageBox(const std::string &text) {
  return "msgbox \"Vesk Sort\" " + standin::Quote(text) + " none";
}

// The sinks are set before _init, so lines reported while it runs are recorded too. They and the
// driver hold this object's address, so it must stay in place.
SortSession::SortSession() {
  editor::Reset();
  standin::Reset();
  auto record = [this](const std::string &line) { transcript_.push_back(line); };
  standin::SetEventSink(record);
  editor::SetTranscriptSink(record);
  LoadLinkedLibrary();
  _init();
  standin::SetModalDriver([this](standin::ModalKind kind, HWND window) {
    return Drive(kind == standin::ModalKind::MessageBox, window);
  });
}

SortSession::~SortSession() {
  ReleaseSortState();
  standin::Reset();
  editor::Reset();
}

SortSession &SortSession::Do(std::function<void(HWND)> action) {
  actions_.push_back({false, std::move(action)});
  return *this;
}

SortSession &SortSession::InBox(std::function<void(HWND)> action) {
  actions_.push_back({true, std::move(action)});
  return *this;
}

SortSession &SortSession::Set(int id, const std::string &text) {
  return Do([id, text](HWND dialog) {
    if (!standin::SetControlText(dialog, id, text)) throw std::runtime_error("set: no edit field");
  });
}

SortSession &SortSession::Check(int id, bool checked) {
  return Do([id, checked](HWND dialog) {
    if (!standin::CheckControl(dialog, id, checked)) throw std::runtime_error("check: no button");
  });
}

SortSession &SortSession::Click(int id) {
  return Do([id](HWND dialog) {
    if (!standin::ClickControl(dialog, id)) throw std::runtime_error("click: no button");
  });
}

SortSession &SortSession::Key(int id, const std::string &key) {
  return Do([id, key](HWND dialog) {
    if (!standin::PressKey(dialog, id, key)) throw std::runtime_error("key: no control");
  });
}

// Plays the next action that suits the modal loop asking. Returns false when
// there is none: the platform then closes a message box with OK, and a
// dialog is cancelled as by its close box.
bool SortSession::Drive(bool inBox, HWND window) {
  // Only the front counts: a message box gets the default answer while a dialog action is in
  // front, even if an InBox action waits behind it.
  if (actions_.empty() || actions_.front().inBox != inBox) return false;
  // Removed before it runs, since a click may open a message box whose loop calls Drive again and
  // needs the next action.
  Action action = std::move(actions_.front());
  actions_.pop_front();
  action.run(inBox ? window : SortDialogHandle);
  return true;
}

void SortSession::RunSort() { Sort(); }

std::vector<std::string> SortSession::Lines(const std::string &prefix) const {
  std::vector<std::string> lines;
  // A line shorter than the prefix doesn't match; an empty prefix matches every line.
  for (const std::string &line : transcript_)
    if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
  return lines;
}
