// The recorders: what linarr.dll calls instead of a few user32 functions once
// the host has patched its import address table.
//
// Each recorder writes the transcript line the native stand-in writes for the
// same call, in the same format, and then calls the real function, so that
// the extension sees real Windows behaviour. WinHelp is the exception: the
// real help viewer runs in another process and waits to be answered, so the
// call is only recorded unless the host asked for the real viewer. Three more
// recorders take part in the host's bookkeeping and fault injection: dialog
// boxes (the modal loop's window, "dialog end", a dialog that cannot be
// created), hooks (a hook that cannot be installed) and combo-box items.
#include <cstdio>
#include <map>

#include "importpatch.h"
#include "win32standin.h"
#include "../mainwindow.h"
#include "../transcriptwords.h"

namespace standin::win32 {

namespace {

using transcript::kButtonMask;
using transcript::kIconMask;

// Module cursors by handle, with the resource id each was loaded from.
// Set by the LoadCursor recorder, read by SetCursor and DestroyCursor.
std::map<HCURSOR, int> ModuleCursors;

// Whether WinHelp also goes to the real viewer. Set by the host's option.
bool RealHelpViewer = false;

// The transcript name of a message box's icon.
const char *IconName(UINT type) {
  const char *word = transcript::IconWord(type);
  if (!word) Fail("MessageBox: unknown icon in type 0x%X", static_cast<unsigned>(type));
  return word;
}

// The transcript word of a WinHelp command.
const char *HelpCommandName(UINT command) {
  const char *word = transcript::HelpCommandWord(command);
  if (!word) Fail("WinHelp: unsupported command 0x%X", static_cast<unsigned>(command));
  return word;
}

// The system's shared arrow and wait cursors. A shared cursor keeps its handle
// for the life of the process, so each is looked up once: under Wine a
// LoadCursor costs a round trip to the window system, and the busy cursor is
// set tens of thousands of times in a big sort.
struct SharedCursors {
  HCURSOR arrow;
  HCURSOR wait;
};
const SharedCursors &SystemCursors() {
  static const SharedCursors cursors = {LoadCursorA(nullptr, IDC_ARROW), LoadCursorA(nullptr, IDC_WAIT)};
  return cursors;
}

// The transcript line for a cursor put on screen: the system arrow is the
// cursor being restored, as in the native stand-in, where it is the cursor
// on screen before the first SetCursor.
std::string CursorLine(HCURSOR cursor) {
  if (!cursor) return "cursor none";
  if (cursor == SystemCursors().arrow) return "cursor restore";
  if (cursor == SystemCursors().wait) return "cursor wait";
  auto found = ModuleCursors.find(cursor);
  if (found != ModuleCursors.end()) return "cursor " + std::to_string(found->second);
  char line[48];
  std::snprintf(line, sizeof line, "cursor unknown %p", static_cast<void *>(cursor));
  return line;
}

int WINAPI RecordMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  if (!text) Fail("MessageBox: null text");
  if ((type & kButtonMask) != MB_OK || (type & ~(kIconMask | kButtonMask)) != 0)
    Fail("MessageBox: unsupported type 0x%X (only MB_OK with an icon)", static_cast<unsigned>(type));
  std::string title = caption ? caption : "Error";
  Emit("msgbox " + Quote(title) + " " + Quote(text) + " " + IconName(type));
  EnterModal(ModalKind::MessageBox);
  int result = MessageBoxA(owner, text, caption, type);
  LeaveModal();
  return result;
}

BOOL WINAPI RecordMessageBeep(UINT type) {
  char line[32];
  std::snprintf(line, sizeof line, "beep 0x%X", static_cast<unsigned>(type));
  Emit(line);
  return MessageBeep(type);
}

BOOL WINAPI RecordWinHelp(HWND window, LPCSTR file, UINT command, ULONG_PTR data) {
  if (!IsWindow(window)) Fail("WinHelp: %p is not a window", static_cast<void *>(window));
  if (!file) Fail("WinHelp: null help file");
  Emit("help " + Quote(file) + " " + HelpCommandName(command) + " " + std::to_string(data));
  return RealHelpViewer ? ShowInViewer(window, file, command, data) : TRUE;
}

HCURSOR WINAPI RecordLoadCursor(HINSTANCE instance, LPCSTR name) {
  HCURSOR cursor = LoadCursorA(instance, name);
  if (instance && cursor) ModuleCursors[cursor] = static_cast<int>(reinterpret_cast<uintptr_t>(name));
  return cursor;
}

HCURSOR WINAPI RecordSetCursor(HCURSOR cursor) {
  Emit(CursorLine(cursor));
  return SetCursor(cursor);
}

BOOL WINAPI RecordDestroyCursor(HCURSOR cursor) {
  auto found = ModuleCursors.find(cursor);
  if (found == ModuleCursors.end())
    Fail("DestroyCursor: %p is not a cursor loaded from the module", static_cast<void *>(cursor));
  Emit("cursor destroy " + std::to_string(found->second));
  return DestroyCursor(cursor);
}

// The owner the dialog really gets: the host editor reports its main window
// as its own small number (HostMainWindow), which stands for this process's
// main window.
HWND RealOwner(HWND owner) {
  if (owner == reinterpret_cast<HWND>(static_cast<uintptr_t>(standin::kHostMainWindow))) return MainWindow();
  return owner;
}

INT_PTR WINAPI RecordDialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM init) {
  INT_PTR result = -1;
  if (CurrentFaults().failNextDialog) {
    CurrentFaults().failNextDialog = false;
  } else {
    // The cursor on screen before the dialog is the arrow, as natively.
    SetCursor(SystemCursors().arrow);
    EnterModal(ModalKind::Dialog);
    result = DialogBoxParamA(instance, name, RealOwner(owner), proc, init);
    LeaveModal();
  }
  Emit("dialog end " + std::to_string(result));
  return result;
}

HHOOK WINAPI RecordSetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE instance, DWORD threadId) {
  if (CurrentFaults().failNextHook) {
    CurrentFaults().failNextHook = false;
    return nullptr;
  }
  return SetWindowsHookExA(idHook, proc, instance, threadId);
}

LRESULT WINAPI RecordSendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == CB_ADDSTRING) {
    LRESULT count = SendDlgItemMessageA(dialog, id, CB_GETCOUNT, 0, 0);
    if (count >= 0 && static_cast<size_t>(count) >= CurrentFaults().comboItemLimit) return CB_ERR;
  }
  return SendDlgItemMessageA(dialog, id, message, wParam, lParam);
}

// Every user32 import that is replaced, with its recorder.
const std::vector<ImportReplacement> &Recorders() {
  static const std::vector<ImportReplacement> recorders = {
      {"MessageBoxA", reinterpret_cast<void *>(RecordMessageBox)},
      {"MessageBeep", reinterpret_cast<void *>(RecordMessageBeep)},
      {"WinHelpA", reinterpret_cast<void *>(RecordWinHelp)},
      {"LoadCursorA", reinterpret_cast<void *>(RecordLoadCursor)},
      {"SetCursor", reinterpret_cast<void *>(RecordSetCursor)},
      {"DestroyCursor", reinterpret_cast<void *>(RecordDestroyCursor)},
      {"DialogBoxParamA", reinterpret_cast<void *>(RecordDialogBoxParam)},
      {"SetWindowsHookExA", reinterpret_cast<void *>(RecordSetWindowsHookEx)},
      {"SendDlgItemMessageA", reinterpret_cast<void *>(RecordSendDlgItemMessage)},
  };
  return recorders;
}

}  // namespace

std::vector<std::string> RecordImports(HMODULE module) {
  std::vector<std::string> replaced = ReplaceImports(module, "user32.dll", Recorders());
  std::vector<std::string> missing;
  for (const ImportReplacement &recorder : Recorders()) {
    bool found = false;
    for (const std::string &name : replaced) found = found || name == recorder.name;
    if (!found) missing.push_back(recorder.name);
  }
  return missing;
}

void PatchImports(HMODULE module) {
  std::vector<std::string> missing = RecordImports(module);
  if (!missing.empty())
    Fail("the module does not import %s from user32.dll by name; its calls could not be recorded",
         missing.front().c_str());
}

void PassHelpToViewer(bool pass) { RealHelpViewer = pass; }
bool HelpGoesToViewer() { return RealHelpViewer; }
void ForgetCursors() { ModuleCursors.clear(); }

}  // namespace standin::win32
