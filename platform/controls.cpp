// Dialog items: the controls' own handling of button and combo-box messages,
// and the dialog-item calls the extension makes (GetDlgItem, EnableWindow,
// SendDlgItemMessage, SetDlgItemInt, GetDlgItemInt, GetParent, the window id).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "platformstate.h"

namespace standin::detail {

namespace {

// The name of a message for a failure report.
std::string MessageName(UINT message) {
  char name[16];
  std::snprintf(name, sizeof name, "0x%04X", static_cast<unsigned>(message));
  return name;
}

// Checks that a BOOL-like message argument is 0 or 1.
void RequireFlag(const Window &control, UINT message, WPARAM value) {
  if (value != 0 && value != 1)
    Fail("message %s to control %d: wParam %u is neither TRUE nor FALSE", MessageName(message).c_str(),
         control.id, static_cast<unsigned>(value));
}

// BM_GETCHECK and BM_SETCHECK on a check box or radio button.
LRESULT ButtonMessage(Window &button, UINT message, WPARAM wParam) {
  bool checkable = button.control == ControlKind::CheckBox || button.control == ControlKind::RadioButton;
  if (!checkable && (message == BM_GETCHECK || message == BM_SETCHECK))
    Fail("message %s to control %d, which is not a check box or radio button", MessageName(message).c_str(),
         button.id);
  switch (message) {
    case BM_GETCHECK:
      return button.check;
    case BM_SETCHECK:
      if (wParam != BST_UNCHECKED && wParam != BST_CHECKED)
        Fail("BM_SETCHECK to control %d: state %u is not BST_CHECKED or BST_UNCHECKED", button.id,
             static_cast<unsigned>(wParam));
      button.check = static_cast<int>(wParam);
      return 0;
  }
  Fail("button %d: unknown message %s", button.id, MessageName(message).c_str());
}

// Returns where CB_ADDSTRING puts a new item: at the end, or in order for
// CBS_SORT (compared without regard to case, as the list box does).
size_t ComboInsertPosition(const Window &combo, const char *text) {
  if ((combo.style & kCbsSort) == 0) return combo.items.size();
  auto at = std::find_if(combo.items.begin(), combo.items.end(),
                         [&](const std::string &item) { return strcasecmp(item.c_str(), text) > 0; });
  return static_cast<size_t>(at - combo.items.begin());
}

// CB_ADDSTRING: the list keeps its own copy of the text. Returns the new
// item's index, or CB_ERR when the list is full.
LRESULT AddComboItem(Window &combo, LPARAM lParam) {
  const char *text = reinterpret_cast<const char *>(static_cast<uintptr_t>(static_cast<uint32_t>(lParam)));
  if (!text) Fail("CB_ADDSTRING to control %d: null text", combo.id);
  if (combo.items.size() >= S().comboItemLimit) return CB_ERR;
  size_t at = ComboInsertPosition(combo, text);
  combo.items.insert(combo.items.begin() + static_cast<std::ptrdiff_t>(at), std::string(text));
  return static_cast<LRESULT>(at);
}

// CB_GETLBTEXT: copies item wParam with its NUL into the buffer at lParam.
// Returns the text's length, or CB_ERR for an index out of range.
LRESULT CopyComboItem(Window &combo, WPARAM index, LPARAM lParam) {
  char *buffer = reinterpret_cast<char *>(static_cast<uintptr_t>(static_cast<uint32_t>(lParam)));
  if (!buffer) Fail("CB_GETLBTEXT to control %d: null buffer", combo.id);
  if (index >= combo.items.size()) return CB_ERR;
  const std::string &item = combo.items[index];
  std::memcpy(buffer, item.c_str(), item.size() + 1);
  return static_cast<LRESULT>(item.size());
}

// The combo-box messages the extension sends.
LRESULT ComboMessage(Window &combo, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case CB_ADDSTRING:
      return AddComboItem(combo, lParam);
    case CB_RESETCONTENT:
      combo.items.clear();
      return 0;
    case CB_SHOWDROPDOWN:
      RequireFlag(combo, message, wParam);
      combo.dropped = wParam != 0;
      return TRUE;
    case CB_SETEXTENDEDUI:
      RequireFlag(combo, message, wParam);
      combo.extendedUi = wParam != 0;
      return 0;
    case CB_GETCOUNT:
      return static_cast<LRESULT>(combo.items.size());
    case CB_GETLBTEXT:
      return CopyComboItem(combo, wParam, lParam);
  }
  Fail("combo box %d: unknown message %s", combo.id, MessageName(message).c_str());
}

// Reads a decimal number as GetDlgItemInt does: leading blanks, then a '-'
// only when signed, then one or more digits and nothing else, within the
// profile's range. Returns false for anything else.
bool ParseDialogNumber(const std::string &text, bool isSigned, UINT &value) {
  using SignedInt = std::make_signed_t<UINT>;
  size_t at = text.find_first_not_of(" \t");
  if (at == std::string::npos) return false;
  bool negative = isSigned && text[at] == '-';
  if (negative) at++;
  if (at == text.size()) return false;
  int64_t magnitude = 0;
  const int64_t limit = isSigned ? int64_t(std::numeric_limits<SignedInt>::max()) + (negative ? 1 : 0)
                                 : int64_t(std::numeric_limits<UINT>::max());
  for (; at < text.size(); at++) {
    if (text[at] < '0' || text[at] > '9') return false;
    magnitude = magnitude * 10 + (text[at] - '0');
    if (magnitude > limit) return false;
  }
  value = static_cast<UINT>(negative ? -magnitude : magnitude);
  return true;
}

}  // namespace

LRESULT ControlMessage(Window &control, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (control.control) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
    case ControlKind::GroupBox:
      return ButtonMessage(control, message, wParam);
    case ControlKind::ComboBox:
      return ComboMessage(control, message, wParam, lParam);
    case ControlKind::Edit:
    case ControlKind::Static:
      break;
  }
  Fail("control %d takes no message %s", control.id, MessageName(message).c_str());
}

}  // namespace standin::detail

using namespace standin;
using namespace standin::detail;

extern "C" {

HWND WINAPI GetDlgItem(HWND dialog, int id) {
  return MakeHandle<HWND>(ControlAt(HandleNumber(dialog), id, "GetDlgItem").handle);
}

BOOL WINAPI EnableWindow(HWND window, BOOL enable) {
  if (enable != TRUE && enable != FALSE) Fail("EnableWindow: %d is neither TRUE nor FALSE", int(enable));
  Window &target = WindowAt(HandleNumber(window), "EnableWindow");
  bool wasDisabled = !target.enabled;
  target.enabled = enable != FALSE;
  // A window that is disabled loses the keyboard focus; a combo box that
  // loses it closes its dropped-down list.
  if (!target.enabled && target.kind == WindowKind::Control) {
    Window &top = WindowAt(target.parent, "EnableWindow");
    if (top.focus == target.handle) {
      top.focus = 0;
      if (target.control == ControlKind::ComboBox) target.dropped = false;
    }
  }
  return wasDisabled ? TRUE : FALSE;
}

LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  return ControlMessage(ControlAt(HandleNumber(dialog), id, "SendDlgItemMessage"), message, wParam, lParam);
}

BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  using SignedInt = std::make_signed_t<UINT>;
  Window &control = ControlAt(HandleNumber(dialog), id, "SetDlgItemInt");
  control.text = isSigned ? std::to_string(static_cast<SignedInt>(value)) : std::to_string(value);
  if (control.control == ControlKind::Edit)
    SendCommand(control.parent, control.id, EN_CHANGE, control.handle);
  return TRUE;
}

UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL *translated, BOOL isSigned) {
  Window &control = ControlAt(HandleNumber(dialog), id, "GetDlgItemInt");
  UINT value = 0;
  bool ok = ParseDialogNumber(control.text, isSigned != FALSE, value);
  if (translated) *translated = ok ? TRUE : FALSE;
  return ok ? value : 0;
}

HWND WINAPI GetParent(HWND window) {
  return MakeHandle<HWND>(WindowAt(HandleNumber(window), "GetParent").parent);
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window &target = WindowAt(HandleNumber(window), "PostMessage");
  S().queue.push_back(PostedMessage{target.handle, message, wParam, lParam});
  return TRUE;
}

#if defined(LINARR_PROFILE16)
WORD WINAPI GetWindowWord(HWND window, int index) {
  if (index != GWW_ID) Fail("GetWindowWord: unsupported index %d", index);
  Window &target = WindowAt(HandleNumber(window), "GetWindowWord");
  return static_cast<WORD>(target.kind == WindowKind::Control ? target.id : 0);
}
#else
LONG WINAPI GetWindowLongA(HWND window, int index) {
  if (index != GWL_ID) Fail("GetWindowLong: unsupported index %d", index);
  Window &target = WindowAt(HandleNumber(window), "GetWindowLong");
  return target.kind == WindowKind::Control ? target.id : 0;
}
#endif

}  // extern "C"
