// What the user would see of a dialog: one line per control in template
// order, with its text, its state and the focus; and the modal driver that
// answers the modal loops.
#include "platformstate.h"

namespace standin::detail {

namespace {

// The kind word of a control, or nullptr for controls that are left out
// (static texts, frames and group boxes).
const char *KindWord(const Window &control) {
  switch (control.control) {
    case ControlKind::Edit:
      return "edit";
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
      return "button";
    case ControlKind::CheckBox:
      return "check";
    case ControlKind::RadioButton:
      return "radio";
    case ControlKind::ComboBox:
      return "combo";
    case ControlKind::GroupBox:
    case ControlKind::Static:
      break;
  }
  return nullptr;
}

// The part of a control's line after its kind: the text and the state of a
// button or edit field, the drop-down state and item count of a combo box.
std::string StateWords(const Window &control) {
  if (control.control == ControlKind::ComboBox) {
    std::string words = std::string(" dropdown ") + (control.dropped ? "open" : "closed") + " items " +
                        std::to_string(control.items.size());
    return control.extendedUi ? words + " extendedui" : words;
  }
  std::string words = " " + Quote(control.text);
  if (control.check == BST_CHECKED) words += " checked";
  if (control.control == ControlKind::DefPushButton) words += " default";
  return words;
}

// The line of one control, and the lines of its list items.
void DescribeControl(const Window &top, const Window &control, std::vector<std::string> &lines) {
  const char *kind = KindWord(control);
  if (!kind) return;
  std::string line = std::to_string(control.id) + " " + kind + StateWords(control);
  if (!control.enabled) line += " disabled";
  if (top.focus == control.handle) line += " focus";
  lines.push_back(line);
  for (const std::string &item : control.items) lines.push_back("  item " + Quote(item));
}

}  // namespace

}  // namespace standin::detail

namespace standin {

using namespace detail;

void SetModalDriver(ModalDriver driver) { S().driver = std::move(driver); }

std::vector<std::string> DescribeControls(HWND dialog) {
  std::vector<std::string> lines;
  Window *top = FindWindow(HandleNumber(dialog));
  if (!top || top->kind == WindowKind::Control) return lines;
  for (uint32_t child : top->children) DescribeControl(*top, S().windows.at(child), lines);
  return lines;
}

}  // namespace standin
