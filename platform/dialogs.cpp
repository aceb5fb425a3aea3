// Modal dialog boxes: the dialog manager's part of DialogBoxParam, EndDialog
// and the modal loop that every dialog and message box runs.
//
// A dialog is built from a template of its module's resource script. Its
// modal loop handles every posted message, then asks the host process's
// ModalDriver for the next user action, until the dialog ends. Posted
// messages live in one queue per process (the thread's), so an inner loop
// (a message box over the dialog) also delivers the dialog's messages.
#include <strings.h>

#include <stdexcept>

#include "platformstate.h"

namespace standin::detail {

namespace {

// A fake font handle for WM_SETFONT (nothing draws text here), below the
// numbers NewHandle gives out.
constexpr WPARAM kDialogFont = 0x00F1;

// The control kind of a template control, by its class and button style.
ControlKind ControlKindOf(const ControlTemplate &item) {
  const char *name = item.className.c_str();
  if (strcasecmp(name, "EDIT") == 0) return ControlKind::Edit;
  if (strcasecmp(name, "COMBOBOX") == 0) return ControlKind::ComboBox;
  if (strcasecmp(name, "STATIC") == 0) return ControlKind::Static;
  if (strcasecmp(name, "BUTTON") != 0) Fail("control %d: unsupported class \"%s\"", item.id, name);
  switch (item.style & kBsTypeMask) {
    case kBsPushbutton:
      return ControlKind::PushButton;
    case kBsDefpushbutton:
      return ControlKind::DefPushButton;
    case kBsAutocheckbox:
      return ControlKind::CheckBox;
    case kBsAutoradiobutton:
      return ControlKind::RadioButton;
    case kBsGroupbox:
      return ControlKind::GroupBox;
  }
  Fail("control %d: unsupported button style 0x%X", item.id, item.style);
}

// Returns dialog `id` of the module's resource script, or nothing when the
// module has no such template. A script that cannot be read is a build
// fault and fails loudly.
std::optional<DialogTemplate> FindDialogTemplate(const Module &module, int id) {
  auto given = module.dialogs.find(id);
  if (given != module.dialogs.end()) return given->second;
  if (module.resources.script.empty()) return std::nullopt;
  try {
    return ParseDialogTemplate(module.resources.script, id, module.resources.includes);
  } catch (const std::exception &error) {
    Fail("dialog template %d: %s", id, error.what());
  }
}

// Creates the dialog window and its controls, in template order.
uint32_t CreateDialogWindow(const DialogTemplate &dialog, uint32_t owner, DLGPROC proc) {
  uint32_t handle = CreateTopLevel(WindowKind::Dialog, owner);
  S().windows.at(handle).proc = proc;
  S().windows.at(handle).style = dialog.style;
  S().windows.at(handle).text = dialog.caption;
  for (const ControlTemplate &item : dialog.controls)
    CreateControl(handle, ControlKindOf(item), item.id, item.style, item.text);
  return handle;
}

// Sends the dialog its first messages as the dialog manager does: the font,
// then WM_INITDIALOG with the control that would take the focus. The focus
// goes there when the procedure returns TRUE.
void InitialiseDialog(uint32_t handle, LPARAM init) {
  if (S().windows.at(handle).style & kDsSetfont) CallDialogProc(handle, WM_SETFONT, kDialogFont, FALSE);
  uint32_t firstTabStop = FirstTabStop(S().windows.at(handle));
  BOOL setFocus = CallDialogProc(handle, WM_INITDIALOG, MakeHandle<WPARAM>(firstTabStop), init);
  Window &dialog = S().windows.at(handle);
  if (setFocus && !dialog.ended) dialog.focus = FirstTabStop(dialog);
}

// Runs a dialog from its template to its end. Returns its result.
INT_PTR RunDialog(const DialogTemplate &dialogTemplate, uint32_t owner, DLGPROC proc, LPARAM init) {
  uint32_t handle = CreateDialogWindow(dialogTemplate, owner, proc);
  S().modalStack.push_back(handle);
  InitialiseDialog(handle, init);
  RunModalLoop(handle, ModalKind::Dialog);
  S().modalStack.pop_back();
  INT_PTR result = S().windows.at(handle).result;
  DestroyTopLevel(handle);
  return result;
}

// Returns the dialog box's result and notes it in the transcript.
INT_PTR EndOfDialogBox(INT_PTR result) {
  Emit("dialog end " + std::to_string(result));
  return result;
}

// DialogBoxParam and DialogBox: checks the arguments, finds the template and
// runs the dialog. Returns its result, or -1 when it cannot be created.
INT_PTR DialogBoxFromModule(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM init) {
  const Module &module = ModuleAt(HandleNumber(instance), "DialogBox");
  uintptr_t id = reinterpret_cast<uintptr_t>(name);
  if (id == 0 || id > 0xFFFF) Fail("DialogBox: the template must be named by MAKEINTRESOURCE");
  if (!proc) Fail("DialogBox: null dialog procedure");
  if (S().failNextDialog) {
    S().failNextDialog = false;
    return EndOfDialogBox(-1);
  }
  std::optional<DialogTemplate> dialogTemplate = FindDialogTemplate(module, static_cast<int>(id));
  if (!dialogTemplate) return EndOfDialogBox(-1);
  return EndOfDialogBox(RunDialog(*dialogTemplate, HandleNumber(owner), proc, init));
}

// A message box's own handling: OK (or the close box) ends it; private
// messages, such as a help request meant for a dialog, are ignored.
void MessageBoxMessage(Window &box, UINT message, WPARAM wParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
    box.ended = true;
    box.result = IDOK;
  } else if (message == WM_CLOSE) {
    box.ended = true;
    box.result = IDOK;
  } else if (message < WM_USER) {
    Fail("message box 0x%X: unexpected message 0x%04X", box.handle, static_cast<unsigned>(message));
  }
}

// Whether a message is a key message, which goes through the modal loop's
// keyboard handling rather than to a window procedure.
bool IsKeyMessage(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

// Delivers one posted message to its window, as DispatchMessage does. A
// message for a window that no longer exists is dropped.
void Dispatch(const PostedMessage &posted) {
  Window *target = FindWindow(posted.window);
  if (!target) return;
  if (IsKeyMessage(posted.message)) {
    MSG message{MakeHandle<HWND>(posted.window), posted.message, posted.wParam, posted.lParam, 0, {0, 0}};
    DeliverKey(message);
  } else if (target->kind == WindowKind::Control) {
    ControlMessage(*target, posted.message, posted.wParam, posted.lParam);
  } else if (target->kind == WindowKind::MessageBox) {
    MessageBoxMessage(*target, posted.message, posted.wParam);
  } else if (!CallDialogProc(posted.window, posted.message, posted.wParam, posted.lParam)) {
    DefaultDialogMessage(posted.window, posted.message);
  }
}

// Asks the driver for the next user action. Returns false when it has none
// (or there is no driver).
bool AskDriver(ModalKind kind, uint32_t top) {
  ModalDriver driver = S().driver;  // a copy: the driver may replace itself
  return driver && driver(kind, MakeHandle<HWND>(top));
}

// The user has no more actions: a dialog gets the close box, a message box
// is answered with OK. A dialog that does not end then would hang the
// process, so that fails loudly.
void GiveUp(uint32_t top, ModalKind kind) {
  if (kind == ModalKind::MessageBox) {
    AnswerMessageBox(MakeHandle<HWND>(top));
    return;
  }
  CloseBox(MakeHandle<HWND>(top));
  DrainQueue(top);
  if (!S().windows.at(top).ended) Fail("dialog 0x%X did not end when closed with the close box", top);
}

}  // namespace

void DefaultDialogMessage(uint32_t dialog, UINT message) {
  if (message != WM_CLOSE) return;
  Window *cancel = FindControl(S().windows.at(dialog), IDCANCEL);
  if (cancel && !cancel->enabled) return;
  uint32_t cancelHandle = cancel ? cancel->handle : 0;
#if defined(LINARR_PROFILE16)
  S().queue.push_back(PostedMessage{dialog, WM_COMMAND, IDCANCEL, MAKELONG(cancelHandle, BN_CLICKED)});
#else
  S().queue.push_back(
      PostedMessage{dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), static_cast<LPARAM>(cancelHandle)});
#endif
}

BOOL CallDialogProc(uint32_t dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DLGPROC proc = DialogAt(dialog, "CallDialogProc").proc;
  return proc(MakeHandle<HWND>(dialog), message, wParam, lParam);
}

void SendCommand(uint32_t top, int id, WORD code, uint32_t control) {
  Window &window = TopLevelAt(top, "SendCommand");
#if defined(LINARR_PROFILE16)
  WPARAM wParam = static_cast<WPARAM>(id);
  LPARAM lParam = MAKELONG(control, code);
#else
  WPARAM wParam = MAKEWPARAM(id, code);
  LPARAM lParam = static_cast<LPARAM>(control);
#endif
  if (window.kind == WindowKind::MessageBox)
    MessageBoxMessage(window, WM_COMMAND, wParam);
  else
    CallDialogProc(top, WM_COMMAND, wParam, lParam);
}

void DrainQueue(uint32_t top) {
  while (!S().queue.empty() && !S().windows.at(top).ended) {
    PostedMessage posted = S().queue.front();
    S().queue.pop_front();
    Dispatch(posted);
  }
}

void RunModalLoop(uint32_t top, ModalKind kind) {
  while (!S().windows.at(top).ended) {
    DrainQueue(top);
    if (S().windows.at(top).ended) break;
    if (!AskDriver(kind, top)) GiveUp(top, kind);
  }
}

}  // namespace standin::detail

using namespace standin;
using namespace standin::detail;

extern "C" {

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
  Window &window = DialogAt(HandleNumber(dialog), "EndDialog");
  window.ended = true;
  window.result = result;
  return TRUE;
}

#if defined(LINARR_PROFILE16)
FARPROC WINAPI MakeProcInstance(FARPROC proc, HINSTANCE instance) {
  ModuleAt(HandleNumber(instance), "MakeProcInstance");
  if (!proc) Fail("MakeProcInstance: null procedure");
  return proc;
}

int WINAPI DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc) {
  return DialogBoxFromModule(instance, name, owner, proc, 0);
}
#else
INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM init) {
  return DialogBoxFromModule(instance, name, owner, proc, init);
}
#endif

}  // extern "C"
