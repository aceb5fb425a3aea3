// User input, as the dialog manager delivers it: clicks on buttons, text
// typed into edit fields, keys through the message-filter hooks and the
// dialog keys (Enter, Esc, Tab), the close box and answering a message box.
#include <algorithm>

#include "keystrokes.h"
#include "platformstate.h"

namespace standin::detail {

namespace {

using keystrokes::FindKeyStroke;
using keystrokes::KeyMessages;
using keystrokes::KeyStroke;

// The top-level window that is open in a modal loop, or nullptr.
Window *OpenTopLevel(HWND handle) {
  uint32_t number = HandleNumber(handle);
  Window *window = FindWindow(number);
  if (!window || window->kind == WindowKind::Control || window->ended) return nullptr;
  const std::vector<uint32_t> &stack = S().modalStack;
  return std::find(stack.begin(), stack.end(), number) == stack.end() ? nullptr : window;
}

bool IsButton(const Window &control) {
  switch (control.control) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
      return true;
    default:
      return false;
  }
}

// Whether the control can take the keyboard focus (statics and group boxes
// cannot).
bool CanTakeFocus(const Window &control) {
  return control.enabled && control.control != ControlKind::Static &&
         control.control != ControlKind::GroupBox;
}

// The controls of the radio group that holds children[index]: from the
// nearest WS_GROUP control at or before it to the next WS_GROUP control.
std::vector<Window *> GroupOf(Window &top, size_t index) {
  size_t first = index;
  while (first > 0 && (S().windows.at(top.children[first]).style & kWsGroup) == 0) first--;
  std::vector<Window *> group{&S().windows.at(top.children[first])};
  for (size_t i = first + 1; i < top.children.size(); i++) {
    Window &control = S().windows.at(top.children[i]);
    if (control.style & kWsGroup) break;
    group.push_back(&control);
  }
  return group;
}

// The other auto radio buttons of a radio button's group.
std::vector<Window *> RadioPartners(Window &top, const Window &radio) {
  size_t index = static_cast<size_t>(std::find(top.children.begin(), top.children.end(), radio.handle) -
                                     top.children.begin());
  std::vector<Window *> partners;
  for (Window *control : GroupOf(top, index))
    if (control != &radio && control->control == ControlKind::RadioButton) partners.push_back(control);
  return partners;
}

// Gives the keyboard focus of a top-level window to a control (0 for none).
// A combo box whose list is dropped down closes it when it loses the focus,
// as the real combo box does on WM_KILLFOCUS.
void MoveFocus(Window &top, uint32_t control) {
  Window *losing = FindWindow(top.focus);
  if (losing && top.focus != control && losing->control == ControlKind::ComboBox) losing->dropped = false;
  top.focus = control;
}

// Whether a key-down goes to a combo box with its list dropped down rather
// than to the dialog manager: such a combo box takes Enter and Esc itself.
bool TakenByDroppedCombo(const Window &window, WPARAM key) {
  return window.kind == WindowKind::Control && window.control == ControlKind::ComboBox && window.dropped &&
         (key == VK_RETURN || key == VK_ESCAPE);
}

// A click on an enabled button: it takes the focus, changes its own state as
// an auto button does, and notifies its parent.
void ClickButton(Window &top, Window &button) {
  MoveFocus(top, button.handle);
  if (button.control == ControlKind::CheckBox) button.check = button.check == BST_CHECKED ? 0 : BST_CHECKED;
  if (button.control == ControlKind::RadioButton) {
    for (Window *partner : RadioPartners(top, button)) partner->check = BST_UNCHECKED;
    button.check = BST_CHECKED;
  }
  SendCommand(top.handle, button.id, BN_CLICKED, button.handle);
}

// Enter: the focused push button, or else the default push button (IDOK
// when the dialog has none). A disabled default button does nothing.
void PressEnter(Window &top) {
  Window *focus = FindWindow(top.focus);
  if (focus && focus->enabled &&
      (focus->control == ControlKind::PushButton || focus->control == ControlKind::DefPushButton)) {
    SendCommand(top.handle, focus->id, BN_CLICKED, focus->handle);
    return;
  }
  for (uint32_t child : top.children) {
    Window &control = S().windows.at(child);
    if (control.control != ControlKind::DefPushButton) continue;
    if (control.enabled) SendCommand(top.handle, control.id, BN_CLICKED, control.handle);
    return;
  }
  SendCommand(top.handle, IDOK, BN_CLICKED, 0);
}

// Esc: Cancel; a message box with only OK takes it as OK.
void PressEscape(Window &top) {
  if (top.kind == WindowKind::MessageBox) {
    SendCommand(top.handle, IDOK, BN_CLICKED, 0);
    return;
  }
  Window *cancel = FindControl(top, IDCANCEL);
  SendCommand(top.handle, IDCANCEL, BN_CLICKED, cancel ? cancel->handle : 0);
}

// Tab: the focus moves to the next enabled tab stop, wrapping round.
void MoveToNextTabStop(Window &top) {
  size_t count = top.children.size();
  auto at = std::find(top.children.begin(), top.children.end(), top.focus);
  size_t start = at == top.children.end() ? count - 1 : static_cast<size_t>(at - top.children.begin());
  for (size_t step = 1; step <= count; step++) {
    Window &control = S().windows.at(top.children[(start + step) % count]);
    if ((control.style & kWsTabstop) && CanTakeFocus(control)) {
      MoveFocus(top, control.handle);
      return;
    }
  }
}

}  // namespace

uint32_t FirstTabStop(Window &top) {
  for (uint32_t child : top.children) {
    Window &control = S().windows.at(child);
    if ((control.style & kWsTabstop) && CanTakeFocus(control)) return control.handle;
  }
  return 0;
}

void DeliverKey(MSG &message) {
  if (RunMessageFilterHooks(message)) return;
  Window *window = FindWindow(HandleNumber(message.hwnd));
  if (!window || message.message != WM_KEYDOWN) return;
  // Enter and Esc close a dropped-down list and go no further.
  if (TakenByDroppedCombo(*window, message.wParam)) {
    window->dropped = false;
    return;
  }
  Window *top = window->kind == WindowKind::Control ? FindWindow(window->parent) : window;
  if (!top || top->ended) return;
  // The dialog keys belong to the modal loop of the window they are pressed
  // in. While a message box's loop runs over a dialog, a key pressed in the
  // dialog reaches only its control, which does nothing with these keys.
  const State &state = S();
  if (state.modalStack.empty() || state.modalStack.back() != top->handle) return;
  switch (message.wParam) {
    case VK_RETURN:
      PressEnter(*top);
      break;
    case VK_ESCAPE:
      PressEscape(*top);
      break;
    case VK_TAB:
      if (!top->children.empty()) MoveToNextTabStop(*top);
      break;
  }
}

}  // namespace standin::detail

namespace standin {

using namespace detail;

bool SetControlText(HWND dialog, int id, const std::string &text) {
  Window *top = OpenTopLevel(dialog);
  Window *control = top ? FindControl(*top, id) : nullptr;
  if (!control || control->control != ControlKind::Edit) return false;
  if (!control->enabled) return true;
  control->text = text;
  SendCommand(top->handle, id, EN_CHANGE, control->handle);
  return true;
}

bool ClickControl(HWND dialog, int id) {
  Window *top = OpenTopLevel(dialog);
  Window *control = top ? FindControl(*top, id) : nullptr;
  if (!control || !IsButton(*control)) return false;
  if (control->enabled) ClickButton(*top, *control);
  return true;
}

bool CheckControl(HWND dialog, int id, bool checked) {
  Window *top = OpenTopLevel(dialog);
  Window *control = top ? FindControl(*top, id) : nullptr;
  if (!control || (control->control != ControlKind::CheckBox && control->control != ControlKind::RadioButton))
    return false;
  if ((control->check == BST_CHECKED) == checked) return true;
  if (control->control == ControlKind::CheckBox || checked) return ClickControl(dialog, id);
  std::vector<Window *> partners = RadioPartners(*top, *control);
  return !partners.empty() && ClickControl(dialog, partners.front()->id);
}

bool PressKey(HWND window, int id, const std::string &key) {
  Window *top = OpenTopLevel(window);
  const KeyStroke *stroke = FindKeyStroke(key);
  if (!top || !stroke) return false;
  if (id != 0) {
    Window *control = FindControl(*top, id);
    if (!control || !CanTakeFocus(*control)) return false;
    MoveFocus(*top, control->handle);
  }
  uint32_t topHandle = top->handle;
  for (MSG message : KeyMessages(*stroke)) {
    Window *current = FindWindow(topHandle);
    if (!current || current->ended) break;
    message.hwnd = MakeHandle<HWND>(current->focus ? current->focus : topHandle);
    DeliverKey(message);
  }
  return true;
}

bool CloseBox(HWND window) {
  Window *top = OpenTopLevel(window);
  if (!top) return false;
  if (top->kind == WindowKind::MessageBox) return AnswerMessageBox(window);
  uint32_t handle = top->handle;
  if (!CallDialogProc(handle, WM_CLOSE, 0, 0)) DefaultDialogMessage(handle, WM_CLOSE);
  return true;
}

bool AnswerMessageBox(HWND box) {
  Window *top = OpenTopLevel(box);
  if (!top || top->kind != WindowKind::MessageBox) return false;
  top->ended = true;
  top->result = IDOK;
  return true;
}

}  // namespace standin
