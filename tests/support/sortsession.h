// A whole Sort session in-process: the extension linked into the test, the
// stand-in host editor and the stand-in platform, with the dialog driven by a
// list of user actions as the scenario runner drives it.
#ifndef LINARR_TESTS_SORTSESSION_H
#define LINARR_TESTS_SORTSESSION_H

#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

// One host session with the extension freshly loaded and _init called.
class SortSession {
 public:
  SortSession();
  ~SortSession();

  // Queues a user action in the dialog (run when its modal loop waits).
  SortSession &Set(int id, const std::string &text);
  SortSession &Check(int id, bool checked = true);
  SortSession &Click(int id);
  SortSession &Key(int id, const std::string &key);
  // Queues an action run while a message box is open (a click on the dialog
  // under an ownerless box, or a key in the box itself).
  SortSession &InBox(std::function<void(HWND box)> action);
  // Queues any action on the open dialog.
  SortSession &Do(std::function<void(HWND dialog)> action);

  // Runs the Sort command. Message boxes that no InBox action is queued for
  // are answered with OK; a dialog whose actions ran out is cancelled.
  void RunSort();

  // Every transcript line since the session began, platform and editor alike.
  const std::vector<std::string> &Transcript() const { return transcript_; }
  // The transcript lines that start with prefix, in order.
  std::vector<std::string> Lines(const std::string &prefix) const;
  // The message boxes shown, as `msgbox` transcript lines.
  std::vector<std::string> MessageBoxes() const { return Lines("msgbox "); }

 private:
  struct Action {
    bool inBox;
    std::function<void(HWND)> run;
  };
  bool Drive(bool inBox, HWND window);

  std::deque<Action> actions_;
  std::vector<std::string> transcript_;
};

// Returns a message box transcript line for a "Vesk Sort" box.
std::string SortMessageBox(const std::string &text);
// The dialog's failure box, as a transcript line.
extern const char *const kSortFailedBox;

#endif
