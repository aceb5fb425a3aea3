// Linpad: a small Windows editor over the host's editor core, which loads the
// extension as the host editor does. Shared by Linpad's source files.
//
// Linpad lives in hostapi.dll beside the editor core and the scenario runner,
// so that the host operations the extension imports by ordinal act on the
// buffers Linpad shows; linpad.exe only calls LinpadWindowsMain (ordinal 2).
// The frame window (frame.cpp) holds the menus and paints the status bar, the
// host's message line; the view (view.cpp) paints the current buffer's visible
// rows and takes the keyboard and the mouse; extension.cpp loads the library,
// runs its commands and unloads it; main.cpp reads the command line and writes
// the transcript.
#ifndef LINARR_EDITOR_LINPAD_LINPAD_H
#define LINARR_EDITOR_LINPAD_LINPAD_H

#include <windows.h>

#include <exception>
#include <string>
#include <vector>

#include "editor.h"
#include "useredits.h"

namespace linpad {

// How the selection of a buffer is being made.
enum class Mark {
  None,
  Lines,  // whole lines from the anchor's row to the caret's (type 3)
  Block,  // the columns and rows between the anchor and the caret, both included (type 4)
};

// What Linpad keeps of one buffer beside the editor core's text.
struct BufferView {
  std::string path;  // the file it was loaded from or saved to, "" for none
  editor::Place caret;
  editor::Place anchor;  // where the selection began
  Mark mark = Mark::None;
  size_t top = 0;  // the first row shown
  int left = 0;    // the first display column shown, 0-based
};

// Menu command identifiers. A published command k is kFirstCommand + k, a
// buffer with handle h is kFirstBuffer + h.
enum MenuId : UINT {
  kOpen = 100,
  kSave,
  kSaveAs,
  kExit,
  kUndo,
  kRedo,
  kTabStops,
  kNextBuffer,
  kFirstCommand = 1000,
  kFirstBuffer = 2000,
};

// The view state of a buffer, made on first use.
BufferView &ViewOf(int buffer);

// ---- main.cpp -----------------------------------------------------------------

// Shows a message box over the frame (or with no owner before it exists)
// with Linpad's title; returns the button pressed.
int Ask(const std::string &text, UINT type);

// Reports a fault of the editor core that stopped an action; the buffers stay.
void ReportFault(const std::exception &fault);

// ---- extension.cpp --------------------------------------------------------------

// Loads the extension library, records its user32 calls and calls its
// _init. A library that cannot be loaded, has no _init or does not register
// gets a message box saying so; Linpad goes on without it. Returns whether
// the library stays loaded.
bool LoadExtension(const std::string &path);
// The commands the extension published, in the order published.
const std::vector<std::string> &Commands();
// Runs a published command over the current buffer as one undo step.
void RunCommand(size_t index);
// True while a command runs.
bool CommandRunning();
// Sends event 1063 with the library's path and unloads it; nothing when none
// is loaded.
void UnloadExtension();

// ---- frame.cpp -------------------------------------------------------------------

// Makes the frame window with its menus and the view; returns it.
HWND CreateFrame();
HWND Frame();
// Shows a text of Linpad's own in the status bar: painted at most every
// 50 ms, or at once with `now`.
void ShowMessage(const std::string &text, bool now);
// The extension showed a text on the editor's message line: the status bar
// takes the last one at most every 50 ms, and always at Refresh.
void MessageShown();
// Shows the last text again and brings the title, the menus, the view and the
// status bar up to date with the editor core.
void Refresh();
// Makes a buffer current and shows it.
void ShowBuffer(int buffer);
// Asks about each modified buffer; returns false when the user cancels.
bool ConfirmLosingChanges();
// Loads a file into a new buffer and shows it; a refused file gets a message
// box. An absent file opens as an empty buffer to be saved under that path.
void OpenFile(const std::string &path);

// ---- tabdialog.cpp ---------------------------------------------------------------

// Asks for the current buffer's tab stops (a width, or a list of columns)
// and sets them; a text that does not read is shown and asked again.
void AskTabStops();

// ---- view.cpp ---------------------------------------------------------------------

// Makes the text view inside the frame; returns it.
HWND CreateView(HWND frame);
HWND View();
// Gives the current buffer's mark to the editor core as its selection, so
// the extension sees it (type 3 or 4 with its columns).
void SyncSelection();
// Scrolls the caret into sight and repaints the view.
void ViewChanged();
// The frame's menu commands that act on the view.
void UndoStep(bool redo);

}  // namespace linpad

#endif
