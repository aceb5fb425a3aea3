// The Windows form of the stand-in's host-side interface (standin.h), shared
// by its source files.
//
// On Windows the extension calls the real user32 and kernel32. The stand-in
// watches it from outside: when the host loads linarr.dll, the entries of the
// DLL's import address table for the calls that show in the transcript (and
// the few that take part in fault injection) are replaced by recorders that
// write the transcript line and then call the real function. The host's main
// window runs a tick that drives the modal loops of the dialog and of the
// message boxes: whenever the innermost one has nothing left to do, the
// scenario's next user action is played with real window messages.
#ifndef LINARR_PLATFORM_WIN32_WIN32STANDIN_H
#define LINARR_PLATFORM_WIN32_WIN32STANDIN_H

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "fail.h"
#include "standin.h"

namespace standin::win32 {

// Returns "error CODE: the system's text for it", without its line end.
std::string ErrorText(DWORD code);

// ---- The host's main window and the modal loops ----------------------------

// The host's main window, created on first use: the owner of the dialog and
// the window that carries the driving tick.
HWND MainWindow();

// Makes a window the host made itself the host's main window, for a host
// whose user answers the modal loops (Linpad): it owns the dialog, and no
// tick drives anything, as the window does not answer the tick's message.
// Called before anything asks for MainWindow.
void AdoptMainWindow(HWND window);

// A modal loop that a recorder has entered: a dialog box or a message box.
// Its window is known once the system has created it.
struct ModalEntry {
  ModalKind kind;
  HWND window = nullptr;
  bool acting = false;  // the driver is playing an action on this window
  bool gaveUp = false;  // the driver had no more actions and the dialog was closed
  // The control of this window that has the keyboard focus, or had it last
  // when another window (a message box over the dialog) took the focus; null
  // when none has it.
  HWND focus = nullptr;
};

// Called by the recorders around the real DialogBoxParam and MessageBox: the
// loop that is entered, and its end.
void EnterModal(ModalKind kind);
void LeaveModal();
// The innermost modal loop, or null when none is open.
ModalEntry *InnermostModal();
// The control of a modal window that has the focus, or had it last: the
// window's remembered focus, brought up to date first when the focus is in
// the window now.
HWND RememberedFocus(ModalEntry &entry);
// The open modal loop of a window, or null.
ModalEntry *FindModal(HWND window);
// Asks for a tick: the driver is consulted once the thread's queue holds no
// posted or sent message.
void RequestTick();

// ---- Recording and faults ----------------------------------------------------

// Replaces the import address table entries of `module` for the recorded
// user32 functions. Fails loudly when the module imports none of them.
void PatchImports(HMODULE module);

// The same for a host that loads any library a user names: replaces what
// the module imports and returns the names of the recorded functions it does
// not import, whose calls then go unrecorded.
std::vector<std::string> RecordImports(HMODULE module);

// Fault switches the recorders consume.
struct Faults {
  bool failNextHook = false;
  bool failNextDialog = false;
  size_t comboItemLimit = static_cast<size_t>(-1);
};
Faults &CurrentFaults();

// When set, WinHelp calls also go to the real help viewer; otherwise they are
// only recorded. Off by default.
void PassHelpToViewer(bool pass);
bool HelpGoesToViewer();
// Passes one WinHelp call to the real viewer, failing loudly when the viewer
// could not find the file or does not answer in time, and writes what the
// viewer then shows: `viewer "TITLE"`, or after HELP_QUIT `viewer closed`.
// Returns what WinHelp returned.
BOOL ShowInViewer(HWND window, LPCSTR file, UINT command, ULONG_PTR data);
// For a host whose user answers the viewer (Linpad): WinHelp calls then go
// to the viewer without the time limit and without looking for the file
// first, so that a missing file or a slow viewer shows the viewer's own box
// to the person instead of ending the process. Off by default.
void LeaveHelpToPerson(bool on);

// Names the cursor handles the recorders have seen: the system arrow and wait
// cursors and the module cursors by resource id.
void ForgetCursors();

// ---- Pictures ---------------------------------------------------------------

// When a path is set, the open dialog is saved there as a PNG picture each
// time it waits for the next user action (so the file shows the last state
// before the dialog ended).
void SetScreenshotPath(const std::string &path);
const std::string &ScreenshotPath();
// Saves the picture of a window, as the window itself draws it, as a PNG
// file. Returns false with the reason in `error`.
bool SaveWindowPicture(HWND window, const std::string &path, std::string &error);

}  // namespace standin::win32

#endif
