// User actions on the real dialog and message boxes, played with the window
// messages a user's input would cause, and the description of a dialog's
// controls in the native stand-in's words.
//
// Clicks are BM_CLICK sent to the button, which takes the focus, changes its
// own state and notifies the dialog, as a mouse click does. Text goes in with
// SetDlgItemText, the focus moves with WM_NEXTDLGCTL, and keys are posted to
// the focused control, so that the dialog's modal loop takes them through the
// message-filter hooks and the dialog manager.
#include <cstdio>

#include "win32standin.h"
#include "../keystrokes.h"

namespace standin::win32 {

namespace {

using keystrokes::KeyStroke;

// The kinds of control an action or a description tells apart.
enum class Kind { Edit, PushButton, CheckBox, RadioButton, ComboBox, Other };

// The kind of a control, by its window class and button style.
Kind KindOf(HWND control) {
  char name[32] = "";
  GetClassNameA(control, name, sizeof name);
  if (lstrcmpiA(name, "Edit") == 0) return Kind::Edit;
  if (lstrcmpiA(name, "ComboBox") == 0) return Kind::ComboBox;
  if (lstrcmpiA(name, "Button") != 0) return Kind::Other;
  switch (GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
      return Kind::PushButton;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
      return Kind::CheckBox;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return Kind::RadioButton;
  }
  return Kind::Other;
}

// The modal entry of a window that is open in a modal loop, or null.
ModalEntry *OpenModal(HWND window) { return window && IsWindow(window) ? FindModal(window) : nullptr; }

// The control of an open dialog with that id, or null.
HWND OpenControl(HWND dialog, int id) { return OpenModal(dialog) ? GetDlgItem(dialog, id) : nullptr; }

// The dialog's children in template order, which is their order as siblings.
std::vector<HWND> Children(HWND dialog) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    children.push_back(child);
  return children;
}

// The other radio buttons of a radio button's group: from the nearest
// WS_GROUP control at or before it up to the next WS_GROUP control.
std::vector<HWND> RadioPartners(HWND dialog, HWND radio) {
  std::vector<HWND> children = Children(dialog);
  size_t index = 0;
  while (index < children.size() && children[index] != radio) index++;
  size_t first = index;
  while (first > 0 && !(GetWindowLongA(children[first], GWL_STYLE) & WS_GROUP)) first--;
  std::vector<HWND> partners;
  for (size_t i = first; i < children.size(); i++) {
    if (i > first && (GetWindowLongA(children[i], GWL_STYLE) & WS_GROUP)) break;
    if (children[i] != radio && KindOf(children[i]) == Kind::RadioButton) partners.push_back(children[i]);
  }
  return partners;
}

// Whether a control can take the keyboard focus (statics and group boxes cannot).
bool CanTakeFocus(HWND control) { return IsWindowEnabled(control) && KindOf(control) != Kind::Other; }

// Posts the messages of one key stroke to `target`.
void PostKeyStroke(HWND target, const KeyStroke &stroke) {
  for (const MSG &message : keystrokes::KeyMessages(stroke))
    PostMessageA(target, message.message, message.wParam, message.lParam);
}

// The text of a window.
std::string WindowText(HWND window) {
  int length = GetWindowTextLengthA(window);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  GetWindowTextA(window, &text[0], length + 1);
  text.resize(static_cast<size_t>(length));
  return text;
}

// The items of a combo box's list, in list order.
std::vector<std::string> ComboItems(HWND combo) {
  std::vector<std::string> items;
  LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; i++) {
    LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, i, 0);
    std::string item(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(&item[0]));
    item.resize(static_cast<size_t>(length > 0 ? length : 0));
    items.push_back(item);
  }
  return items;
}

// The words after a control's kind: the text and state of a button or edit
// field, the drop-down state and item count of a combo box.
std::string StateWords(HWND dialog, HWND control, Kind kind) {
  if (kind == Kind::ComboBox) {
    bool dropped = SendMessageA(control, CB_GETDROPPEDSTATE, 0, 0) != 0;
    std::string words = std::string(" dropdown ") + (dropped ? "open" : "closed") + " items " +
                        std::to_string(SendMessageA(control, CB_GETCOUNT, 0, 0));
    return SendMessageA(control, CB_GETEXTENDEDUI, 0, 0) ? words + " extendedui" : words;
  }
  std::string words = " " + Quote(WindowText(control));
  if ((kind == Kind::CheckBox || kind == Kind::RadioButton) &&
      SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED)
    words += " checked";
  LRESULT defaultId = SendMessageA(dialog, DM_GETDEFID, 0, 0);
  if (kind == Kind::PushButton && HIWORD(defaultId) == DC_HASDEFID &&
      LOWORD(defaultId) == GetDlgCtrlID(control))
    words += " default";
  return words;
}

// The kind word of a control, or null for the controls a description leaves out.
const char *KindWord(Kind kind) {
  switch (kind) {
    case Kind::Edit:
      return "edit";
    case Kind::PushButton:
      return "button";
    case Kind::CheckBox:
      return "check";
    case Kind::RadioButton:
      return "radio";
    case Kind::ComboBox:
      return "combo";
    case Kind::Other:
      break;
  }
  return nullptr;
}

}  // namespace

}  // namespace standin::win32

namespace standin {

using namespace win32;

bool SetControlText(HWND dialog, int id, const std::string &text) {
  HWND control = OpenControl(dialog, id);
  if (!control || KindOf(control) != Kind::Edit) return false;
  if (IsWindowEnabled(control)) SetDlgItemTextA(dialog, id, text.c_str());
  return true;
}

bool ClickControl(HWND dialog, int id) {
  HWND control = OpenControl(dialog, id);
  Kind kind = control ? KindOf(control) : Kind::Other;
  if (kind != Kind::PushButton && kind != Kind::CheckBox && kind != Kind::RadioButton) return false;
  if (IsWindowEnabled(control)) SendMessageA(control, BM_CLICK, 0, 0);
  return true;
}

bool CheckControl(HWND dialog, int id, bool checked) {
  HWND control = OpenControl(dialog, id);
  Kind kind = control ? KindOf(control) : Kind::Other;
  if (kind != Kind::CheckBox && kind != Kind::RadioButton) return false;
  if ((SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED) == checked) return true;
  if (kind == Kind::CheckBox || checked) return ClickControl(dialog, id);
  std::vector<HWND> partners = RadioPartners(dialog, control);
  return !partners.empty() && ClickControl(dialog, GetDlgCtrlID(partners.front()));
}

bool PressKey(HWND window, int id, const std::string &key) {
  const KeyStroke *stroke = keystrokes::FindKeyStroke(key);
  ModalEntry *entry = OpenModal(window);
  if (!entry || !stroke) return false;
  if (id != 0) {
    HWND control = GetDlgItem(window, id);
    if (!control || !CanTakeFocus(control)) return false;
    SendMessageA(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
  }
  HWND focus = RememberedFocus(*entry);
  PostKeyStroke(focus ? focus : window, *stroke);
  return true;
}

bool CloseBox(HWND window) {
  ModalEntry *entry = OpenModal(window);
  if (!entry) return false;
  if (entry->kind == ModalKind::MessageBox) return AnswerMessageBox(window);
  SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  return true;
}

bool AnswerMessageBox(HWND box) {
  ModalEntry *entry = OpenModal(box);
  if (!entry || entry->kind != ModalKind::MessageBox) return false;
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
  return true;
}

std::vector<std::string> DescribeControls(HWND dialog) {
  std::vector<std::string> lines;
  if (!dialog || !IsWindow(dialog)) return lines;
  ModalEntry *entry = FindModal(dialog);
  HWND focus = entry ? RememberedFocus(*entry) : GetFocus();
  for (HWND control : Children(dialog)) {
    Kind kind = KindOf(control);
    const char *word = KindWord(kind);
    if (!word) continue;
    std::string line = std::to_string(GetDlgCtrlID(control)) + " " + word + StateWords(dialog, control, kind);
    if (!IsWindowEnabled(control)) line += " disabled";
    if (control == focus) line += " focus";
    lines.push_back(line);
    if (kind == Kind::ComboBox)
      for (const std::string &item : ComboItems(control)) lines.push_back("  item " + Quote(item));
  }
  return lines;
}

}  // namespace standin
