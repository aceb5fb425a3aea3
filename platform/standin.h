// The native stand-in's own interface, for the host process only.
//
// The extension sees the stand-in only through <windows.h>. The scenario
// runner and the tests use this header to watch what the extension asks of
// the platform, to answer the modal loops as a user would, to inject faults
// and to load the extension library.
#ifndef LINARR_PLATFORM_STANDIN_H
#define LINARR_PLATFORM_STANDIN_H

#include <windows.h>
// The real <windows.h> defines FreeModule as a macro for FreeLibrary; the
// Windows form of this interface (platform/win32) keeps the name for its own.
#undef FreeModule

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "resources.h"

namespace standin {

// ---- Transcript -----------------------------------------------------------

// Receives one transcript line per observable event, without its line end:
//   msgbox "Vesk Sort" "TEXT" none        (icon: none | error | warning | question | information)
//   beep 0x30
//   help "sort.hlp" contents 0 | help "sort.hlp" context 265 | help "sort.hlp" quit 0
//   cursor wait | cursor 103 | cursor restore | cursor none
//   cursor destroy 103
//   dialog end 1
using EventSink = std::function<void(const std::string &line)>;
void SetEventSink(EventSink sink);
// Sends one line to the sink (the editor uses this too, so that both stand-ins
// write one transcript in order).
void Emit(const std::string &line);
// Receives runs of whole lines, each ended by "\n" (platform/transcriptruns.h),
// in one piece: set by a host process whose transcript takes them so, as
// linhost's standard output does.
using EventRunSink = std::function<void(std::string_view lines)>;
void SetEventRunSink(EventRunSink sink);
// Sends a run of whole lines, such as a buffer's text, to the run sink in one
// piece, or to the sink line by line when no run sink is set. Fails loudly
// when the run does not end with a line end.
void EmitLines(std::string_view lines);

// Returns text in double quotes, with C escapes: \" \\ \t \r \n and \xHH
// (two upper-case hex digits) for other bytes below 0x20 and from 0x7f.
std::string Quote(const std::string &text);

// ---- Modal loops ------------------------------------------------------------

// What a modal loop is showing when it asks for the next user action.
enum class ModalKind { Dialog, MessageBox };

// Called by a dialog's or a message box's modal loop whenever it has handled
// every posted message and waits for the user. `window` is the dialog or the
// message box. The driver performs one action with the functions below and
// returns true, or returns false when it has no more actions: a dialog is
// then cancelled as by the close box, and a message box is closed with OK.
using ModalDriver = std::function<bool(ModalKind kind, HWND window)>;
void SetModalDriver(ModalDriver driver);

// User actions, as the dialog manager would deliver them. Each returns false
// when the action is impossible (no such control, nothing open).
bool SetControlText(HWND dialog, int id, const std::string &text);  // a disabled field ignores it
bool ClickControl(HWND dialog, int id);                // a disabled control ignores the click (returns true)
bool CheckControl(HWND dialog, int id, bool checked);  // clicks when the state differs
// Gives the control the focus (id 0: keep the focus where it is) and presses
// a key: "F1" "shift+F1" "ctrl+F1" "alt+F1" "F2" "Enter" "Esc" "Tab".
bool PressKey(HWND window, int id, const std::string &key);
bool CloseBox(HWND window);       // the close box of the dialog
bool AnswerMessageBox(HWND box);  // OK
// Every control's state, one line each, the sample list included.
std::vector<std::string> DescribeControls(HWND dialog);

// The window of the innermost open modal loop, or 0.
HWND ActiveModalWindow();

// ---- Faults -----------------------------------------------------------------

void FailNextHook();    // the next SetWindowsHookEx returns null
void FailNextDialog();  // the next dialog box cannot be created (returns -1)
// From now on a combo box refuses CB_ADDSTRING (CB_ERR) once it holds `limit`
// items; Reset lifts the limit.
void LimitComboItems(size_t limit);

// ---- Modules ----------------------------------------------------------------

// Loads the extension library as the system would: maps it, runs its library
// entry (16-bit profile: its start-up routine) and returns its instance, or 0
// with the reason in `error`.
HINSTANCE LoadModule(const std::string &path, std::string &error);
// Finds an export by its export name ("_init"; "_INIT" in the 16-bit profile).
FARPROC FindExport(HINSTANCE module, const std::string &name);
// Runs the exit notification (16-bit: WEP) and unmaps the library.
void FreeModule(HINSTANCE module);

// Registers resources for a module linked into the process (the unit tests):
// the same lookup that LoadModule sets up for a library it maps.
HINSTANCE RegisterStaticModule();
// Registers a module that carries the given resources and nothing else, for
// tests of the stand-in itself. A dialog of `dialogs` is used as given, ahead
// of the resource script. The module has no exports.
HINSTANCE RegisterModuleResources(const ModuleResources &resources,
                                  const std::map<int, DialogTemplate> &dialogs = {});

// Returns everything to the state of a fresh process: no windows, hooks,
// cursors, faults, modules, sink or driver.
void Reset();

}  // namespace standin

#endif
