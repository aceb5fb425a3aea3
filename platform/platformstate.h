// The stand-in's own state: every window, hook, cursor and module it gives
// out, the posted-message queue and the observers the host process installed.
//
// One State object models one process. Handles are small integers drawn from
// one counter, so that a handle of one kind is never a valid handle of another
// (a cursor passed as a window is caught). Everything that looks a handle up
// fails loudly when it is not what the caller claims: the stand-in exists to
// catch the extension's faults, not to forgive them.
#ifndef LINARR_PLATFORM_PLATFORMSTATE_H
#define LINARR_PLATFORM_PLATFORMSTATE_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "fail.h"
#include "resources.h"
#include "standin.h"

namespace standin::detail {

// Converts between handle numbers and the profile's handle types, which are
// pointers in the 32-bit profile and 16-bit integers in the 16-bit profile.
template <class Handle>
Handle MakeHandle(uint32_t number) {
  if constexpr (std::is_pointer_v<Handle>)
    return reinterpret_cast<Handle>(static_cast<uintptr_t>(number));
  else
    return static_cast<Handle>(number);
}
template <class Handle>
uint32_t HandleNumber(Handle handle) {
  if constexpr (std::is_pointer_v<Handle>)
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle));
  else
    return static_cast<uint32_t>(handle);
}

enum class WindowKind { Dialog, MessageBox, Control };
enum class ControlKind { Edit, PushButton, DefPushButton, CheckBox, RadioButton, GroupBox, Static, ComboBox };

// A window: a dialog box, a message box, or a control inside one of them.
struct Window {
  uint32_t handle = 0;
  WindowKind kind = WindowKind::Control;
  // Control: its dialog or message box. Top-level: the owner as given, which
  // may be a window of the host that the stand-in does not know.
  uint32_t parent = 0;
  // Controls.
  ControlKind control = ControlKind::Static;
  int id = 0;
  uint32_t style = 0;
  bool enabled = true;
  int check = BST_UNCHECKED;
  std::string text;
  std::vector<std::string> items;  // combo box list, in list order
  bool dropped = false;            // combo box drop-down open
  bool extendedUi = false;         // combo box extended user interface
  // Top-level windows.
  std::vector<uint32_t> children;  // controls in template order (the tab order)
  uint32_t focus = 0;              // the control with the keyboard focus, 0 for none
  DLGPROC proc = nullptr;          // dialog procedure (dialogs only)
  bool ended = false;              // EndDialog called, or the message box answered
  INT_PTR result = 0;
};

// A message posted with PostMessage, waiting in the thread's queue.
struct PostedMessage {
  uint32_t window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// A cursor handle: a shared system cursor or one loaded from a module.
struct Cursor {
  bool system = false;
  int resourceId = 0;  // module cursors: the resource id; system: the IDC_ value
  bool destroyed = false;
};

// An installed message-filter hook.
struct Hook {
  uint32_t handle;
  HOOKPROC proc;
};

// A module: a library mapped with dlopen, or the running program itself.
struct Module {
  void *library = nullptr;  // dlopen handle; for the program, dlopen(nullptr)
  bool mapped = false;      // true when LoadModule mapped it (FreeModule unmaps)
  ModuleResources resources;
  std::map<int, DialogTemplate> dialogs;  // templates given as parsed, ahead of the script
};

// Everything a fresh process starts with. Reset replaces it whole.
struct State {
  uint32_t nextHandle;
  std::map<uint32_t, Window> windows;
  std::deque<PostedMessage> queue;
  std::vector<uint32_t> modalStack;  // innermost last
  std::vector<Hook> hooks;           // most recently installed first
  std::map<uint32_t, Cursor> cursors;
  uint32_t currentCursor = 0;
  uint32_t arrowCursor = 0;
  uint32_t waitCursor = 0;
  std::map<uint32_t, Module> modules;
  bool failNextHook = false;
  bool failNextDialog = false;
  size_t comboItemLimit = std::numeric_limits<size_t>::max();
  EventSink sink;
  EventRunSink runSink;
  ModalDriver driver;
};

// The process's state, created on first use.
State &S();

// Returns a handle number that no live object uses.
uint32_t NewHandle();

// Lookups that fail loudly, naming the caller, when the handle is not a live
// object of the wanted kind.
Window &WindowAt(uint32_t handle, const char *caller);
Window &TopLevelAt(uint32_t handle, const char *caller);  // a dialog or message box
Window &DialogAt(uint32_t handle, const char *caller);    // a dialog box
Window &ControlAt(uint32_t dialog, int id, const char *caller);
Module &ModuleAt(uint32_t handle, const char *caller);
// Nonnull when the handle is a live window.
Window *FindWindow(uint32_t handle);
// The control of a top-level window with that id, or nullptr.
Window *FindControl(Window &top, int id);

// Creates a top-level window and returns its handle.
uint32_t CreateTopLevel(WindowKind kind, uint32_t owner);
// Creates a control of a top-level window and returns its handle.
uint32_t CreateControl(uint32_t top, ControlKind kind, int id, uint32_t style, const std::string &text);
// Destroys a top-level window with its controls.
void DestroyTopLevel(uint32_t handle);

// Runs the modal loop of a top-level window until it has ended: posted
// messages first, then the driver. A dialog that the driver gives up on is
// closed with the close box; a message box is answered with OK.
void RunModalLoop(uint32_t top, ModalKind kind);
// Dispatches every posted message, stopping early when `top` has ended.
void DrainQueue(uint32_t top);

// The message-filter hooks, with code MSGF_DIALOGBOX. Returns true when a hook
// swallowed the message.
bool RunMessageFilterHooks(MSG &message);

// A control's own handling of a message sent or posted to it.
LRESULT ControlMessage(Window &control, UINT message, WPARAM wParam, LPARAM lParam);
// Sends WM_COMMAND to a top-level window as a control notifies its parent.
void SendCommand(uint32_t top, int id, WORD code, uint32_t control);
// Calls a dialog's procedure and returns what it returned.
BOOL CallDialogProc(uint32_t dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The default dialog procedure's part after the dialog's own procedure
// returned FALSE: WM_CLOSE posts Cancel (unless Cancel is disabled),
// everything else is left alone.
void DefaultDialogMessage(uint32_t dialog, UINT message);
// A key message as the modal loop takes it: the hooks, then the dialog manager.
void DeliverKey(MSG &message);

// The first enabled WS_TABSTOP control of a top-level window, or 0.
uint32_t FirstTabStop(Window &top);

// Creates the system cursors of a fresh process.
void CreateSystemCursors(State &state);

}  // namespace standin::detail

#endif
