// Linpad's text view: the keys, which move the caret, make the selection,
// edit the buffer and stand for menu commands.
#include <algorithm>

#include "hostops.h"
#include "viewparts.h"

namespace linpad {

namespace {

// The place a movement key leads to from the caret.
editor::Place Moved(View &view, UINT key, bool control) {
  editor::Place at = Shown(view).caret;
  size_t rows = Rows();
  size_t page = static_cast<size_t>(std::max(1, VisibleRows(view) - 1));
  std::string_view row = editor::RowText(Current(), at.row);
  switch (key) {
    case VK_LEFT:
      if (at.column > 0) at.column--;
      break;
    case VK_RIGHT:
      at.column = std::min(at.column + 1, kLastColumn);
      break;
    case VK_UP:
      if (at.row > 0) at.row--;
      break;
    case VK_DOWN:
      if (at.row + 1 < rows) at.row++;
      break;
    case VK_HOME:
      at = control ? editor::Place{0, 0} : editor::Place{at.row, 0};
      break;
    case VK_END:
      at = control ? editor::Place{rows - 1, editor::RowText(Current(), rows - 1).size()}
                   : editor::Place{at.row, row.size()};
      break;
    case VK_PRIOR:
      at.row = at.row > page ? at.row - page : 0;
      break;
    case VK_NEXT:
      at.row = std::min(at.row + page, rows - 1);
      break;
  }
  return at;
}

// Whether a key moves the caret.
bool IsMovement(UINT key) {
  return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN || key == VK_HOME ||
         key == VK_END || key == VK_PRIOR || key == VK_NEXT;
}

// An edit at the caret by a key; the mark goes.
void Edit(View &view, editor::Place (*edit)(int, editor::Place)) {
  BufferView &buffer = Shown(view);
  buffer.mark = Mark::None;
  buffer.caret = edit(Current(), buffer.caret);
  SyncSelection(view);
  Refresh(*view.frame);
}

// Deletes the marked lines or block as the extension's delete does (the
// host operation itself), as one undo step; returns false with no mark.
bool DeleteMarked(View &view) {
  BufferView &buffer = Shown(view);
  std::optional<editor::Selection> selection = editor::ReportedSelection(Current());
  if (buffer.mark == Mark::None || !selection) return false;
  editor::Place start{static_cast<size_t>(selection->firstLine - 1),
                      buffer.mark == Mark::Block ? static_cast<size_t>(selection->firstColumn - 1) : 0};
  editor::BeginCommand(SpotsOf(*view.frame));
  EditorOp_HostDeleteSelection();
  buffer.mark = Mark::None;
  buffer.caret = start;
  editor::EndCommand(SpotsOf(*view.frame));
  SyncSelection(view);
  Refresh(*view.frame);
  return true;
}

// Runs the command named Sort, or the first published one.
void RunSort(View &view) {
  const std::vector<std::string> &commands = Commands();
  for (size_t k = 0; k < commands.size(); k++)
    if (commands[k] == "Sort") return RunCommand(*view.frame, k);
  if (!commands.empty()) RunCommand(*view.frame, 0);
}

// A movement key, with Shift extending a line mark (a block one already
// made, or any in block selection mode) and Alt+Shift a block; returns false
// for Alt alone, which is the system's.
bool MovementKey(View &view, UINT key, bool control, bool shift, bool alt) {
  Mark mark = Shown(view).mark;
  Mark extend = Mark::None;
  if ((alt && shift) || (shift && view.frame->blockMode))
    extend = Mark::Block;
  else if (shift && (key == VK_UP || key == VK_DOWN || mark == Mark::Lines))
    extend = Mark::Lines;
  else if (shift && mark == Mark::Block)
    extend = Mark::Block;
  else if (alt)
    return false;
  MoveCaret(view, Moved(view, key, control), extend);
  return true;
}

// A key with Ctrl that stands for a menu command; returns false for any other.
bool ControlKey(View &view, UINT key, bool shift) {
  HWND frame = view.frame->window;
  if (key == 'S') return SendMessageA(frame, WM_COMMAND, shift ? kSaveAs : kSave, 0), true;
  if (key == 'W' || key == VK_F4) return SendMessageA(frame, WM_COMMAND, kClose, 0), true;
  if (key == 'B') return ToggleBlockMode(view), true;
  if (key == 'O') return SendMessageA(frame, WM_COMMAND, kOpen, 0), true;
  if (key == 'Z' || key == 'Y') return UndoStep(view, key == 'Y'), true;
  if (key == VK_TAB) return SendMessageA(frame, WM_COMMAND, kNextBuffer, 0), true;
  return false;
}

// F9 and the keys that edit or drop the mark; returns false for any other.
bool EditingKey(View &view, UINT key) {
  switch (key) {
    case VK_F9:
      RunSort(view);
      return true;
    case VK_RETURN:
      Edit(view, editor::BreakRow);
      return true;
    case VK_BACK:
      if (!DeleteMarked(view)) Edit(view, editor::DeleteBefore);
      return true;
    case VK_DELETE:
      if (!DeleteMarked(view)) Edit(view, editor::DeleteAt);
      return true;
    case VK_ESCAPE:
      MoveCaret(view, Shown(view).caret, Mark::None);
      return true;
  }
  return false;
}

}  // namespace

// Moves the caret for a key, with or without extending the mark.
void MoveCaret(View &view, editor::Place to, Mark extend) {
  BufferView &buffer = Shown(view);
  if (extend == Mark::None) {
    buffer.mark = Mark::None;
  } else if (buffer.mark != extend) {
    buffer.mark = extend;
    buffer.anchor = buffer.caret;
  }
  buffer.caret = to;
  SyncSelection(view);
  ViewChanged(view);
}

// Handles a key that is not a character; returns false for keys it leaves
// to the system (Alt+F4, the menu keys).
bool OnKey(View &view, UINT key) {
  if (CommandRunning()) return true;
  bool control = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0,
       alt = GetKeyState(VK_MENU) < 0;
  if (IsMovement(key)) return MovementKey(view, key, control, shift, alt);
  if (alt) return false;
  if (control && ControlKey(view, key, shift)) return true;
  return EditingKey(view, key);
}

// Types a character at the caret.
void TypeCharacter(View &view, char c) {
  if (CommandRunning() || GetKeyState(VK_CONTROL) < 0) return;
  if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return;
  BufferView &buffer = Shown(view);
  buffer.mark = Mark::None;
  buffer.caret = editor::TypeText(Current(), buffer.caret, std::string_view(&c, 1));
  SyncSelection(view);
  Refresh(*view.frame);
}

}  // namespace linpad
