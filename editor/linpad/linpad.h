// Linpad: a small Windows editor over the host's editor core, which loads the
// extension as the host editor does. Shared by Linpad's source files.
//
// Linpad lives in hostapi.dll beside the editor core and the scenario runner,
// so that the host operations the extension imports by ordinal act on the
// buffers Linpad shows; linpad.exe only calls LinpadWindowsMain (ordinal 2).
// The frame window (frame.cpp) holds the menus and paints the status bar, the
// host's message line; filecommands.cpp opens, saves and closes the buffers'
// files; the view (view.cpp, with viewlayout.cpp, viewkeys.cpp and
// viewmouse.cpp) paints the current buffer's visible rows and takes the
// keyboard and the mouse; both windows run under one window procedure
// (window.h), which reaches each window's state from its handle;
// extension.cpp loads the library, runs its commands and unloads it; main.cpp
// reads the command line and writes the transcript.
#ifndef LINARR_EDITOR_LINPAD_LINPAD_H
#define LINARR_EDITOR_LINPAD_LINPAD_H

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "editor.h"
#include "fileidentity.h"
#include "useredits.h"

namespace linpad {

// How the selection of a buffer is being made (whole lines or a block).
using editor::Mark;

// What Linpad keeps of one buffer beside the editor core's text.
struct BufferView {
  std::string path;  // the file it was loaded from or saved to, "" for none
  // The file as it was when Linpad last read or saved it, to know whether
  // another program changed it since; whether that was a save.
  editor::FileIdentity disk;
  bool saved = false;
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
  kClose,
  kExit,
  kUndo,
  kRedo,
  kBlockMode,
  kTabStops,
  kNextBuffer,
  kFirstCommand = 1000,
  kFirstBuffer = 2000,
};

struct Frame;

// The text view's state, which its window procedure reaches from its handle;
// part of the frame's, as the view lives exactly as long as its frame.
struct View {
  HWND window = nullptr;   // the view, set as it is made and cleared as it goes
  Frame *frame = nullptr;  // the frame it lies in, which holds the buffers' views
  // The fixed-pitch font of the text, made with the view, and its cell size in pixels.
  HFONT textFont = nullptr;
  int cellWidth = 8;
  int cellHeight = 16;
  // True while the left button is held after a click in the view.
  bool dragging = false;
  // True when the mouse was used with Alt held: releasing Alt then must not
  // open the menu bar, as it does after Alt alone.
  bool altUsedByMouse = false;
};

// The frame window's state, which its window procedure reaches from its
// handle: the view inside it, the status bar, the menus Refresh fills and
// what Linpad keeps of each buffer. LinpadWindowsMain holds it for as long
// as the message loop runs, which is longer than the windows live.
struct Frame {
  HWND window = nullptr;  // the frame, set as it is made and cleared as it goes
  View view;
  // The font of the status bar and the bar's height in pixels, from the font.
  HFONT statusFont = nullptr;
  int statusHeight = 22;
  // The last text shown on the status bar; painted by PaintStatus.
  std::string lastMessage;
  // True when the extension showed a text that the status bar has not taken yet.
  bool messagePending = false;
  // When the status bar was last painted (GetTickCount).
  DWORD lastStatusPaint = 0;
  // The facts the status bar painted last (StatusFacts). While a command
  // runs they stay as they were when it began: the selection's width is
  // measured over all its lines, and a sort of a million lines, which
  // selects them all, paints twenty times a second.
  std::string paintedFacts;
  // The Edit, Extensions and Buffers menus, which Refresh brings up to date.
  HMENU editMenu = nullptr;
  HMENU extensionsMenu = nullptr;
  HMENU buffersMenu = nullptr;
  // Block selection mode (Edit > Block Selection, Ctrl+B): Shift with the
  // arrows and a drag make a column block, for desktops whose window
  // manager takes Alt+Shift+arrows and Alt+drag for itself.
  bool blockMode = false;
  // The view of each buffer, by its handle, made on first use.
  std::map<int, BufferView> buffers;
};

// The view of a buffer, made on first use.
BufferView &ViewOf(Frame &frame, int buffer);
// Where a buffer's caret and selection stand, and going back there (undo).
editor::Spot SpotOf(const BufferView &view);
void GoTo(BufferView &view, const editor::Spot &spot);
// Each buffer's spot in the frame, for the editor core's undo steps.
editor::SpotOf SpotsOf(Frame &frame);

// ---- main.cpp -----------------------------------------------------------------

// Shows a message box over the owner (none when it is null or gone) with
// Linpad's title; returns the button pressed.
int Ask(HWND owner, const std::string &text, UINT type);

// ---- extension.cpp --------------------------------------------------------------

// Loads the extension library, records its user32 calls and calls its
// _init. A library that cannot be loaded, has no _init or does not register
// gets a message box over the owner saying so; Linpad goes on without it.
// Returns whether the library stays loaded.
bool LoadExtension(HWND owner, const std::string &path);
// The commands the extension published, in the order published.
const std::vector<std::string> &Commands();
// Runs a published command over the frame's current buffer as one undo step.
void RunCommand(Frame &frame, size_t index);
// True while a command runs.
bool CommandRunning();
// Sends event 1063 with the library's path and unloads it; nothing when none
// is loaded. A failure of the event is shown over the owner.
void UnloadExtension(HWND owner);

// ---- frame.cpp -------------------------------------------------------------------

// Makes the frame window with its menus and the view, over the frame's
// state, and shows it; returns false when a window could not be made.
bool CreateFrame(Frame &frame);
// Shows a text of Linpad's own in the status bar: painted at most every
// 50 ms, or at once with `now`.
void ShowMessage(Frame &frame, const std::string &text, bool now);
// The extension showed a text on the editor's message line: the status bar
// takes the last one at most every 50 ms, and always at Refresh.
void MessageShown(Frame &frame);
// Shows the last text again and brings the title, the menus, the view and the
// status bar up to date with the editor core.
void Refresh(Frame &frame);
// Makes a buffer current and shows it.
void ShowBuffer(Frame &frame, int buffer);
// The buffer a person goes to (the Buffers menu, Ctrl+Tab): shown, with its
// file named on the status bar.
void SwitchToBuffer(Frame &frame, int buffer);

// ---- filecommands.cpp -------------------------------------------------------------

// Whether closing would lose something of a buffer: changes since it was
// loaded or saved, or text that was never saved anywhere.
bool WouldLose(Frame &frame, int buffer);
// Asks about a buffer that would lose something (Yes saves it); returns
// false when the user cancels or the save fails.
bool MayLose(Frame &frame, int buffer);
// Asks about each modified buffer; returns false when the user cancels.
bool ConfirmLosingChanges(Frame &frame);
// Saves a buffer to its file, asking for one when it has none or with
// askName (Save As), and asking before a read-only file or one that another
// program changed since is saved over. Returns whether it was saved.
bool SaveBuffer(Frame &frame, int buffer, bool askName);
// File > Open: asks for a file, in the folder of the current buffer's, and opens it.
void AskAndOpen(Frame &frame);
// Opens a file: the buffer that has it open already when there is one,
// else a new buffer; a refused file gets a message box. An absent file
// opens as an empty buffer to be saved under that path.
void OpenFile(Frame &frame, const std::string &path);
// Closes a buffer after asking when it would lose something; the next
// buffer is shown, a new empty one when it was the last.
void CloseBuffer(Frame &frame, int buffer);

// ---- tabdialog.cpp ---------------------------------------------------------------

// Asks for the current buffer's tab stops (a width, or a list of columns)
// and sets them; a text that does not read is shown and asked again.
void AskTabStops(Frame &frame);

// ---- view.cpp ---------------------------------------------------------------------

// Makes the text view inside the frame, over the frame's view state; returns
// false when it could not be made.
bool CreateView(Frame &frame);
// Gives the current buffer's mark to the editor core as its selection, so
// the extension sees it (type 3 or 4 with its columns).
void SyncSelection(View &view);
// Scrolls the caret into sight and repaints the view.
void ViewChanged(View &view);
// The frame's menu commands that act on the view.
void UndoStep(View &view, bool redo);
void ToggleBlockMode(View &view);

}  // namespace linpad

#endif
