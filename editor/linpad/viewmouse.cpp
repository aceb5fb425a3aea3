// Linpad's text view: the mouse, which places the caret and makes the
// selection, and scrolling by the wheel and the scroll bars.
#include <algorithm>

#include "viewparts.h"

namespace linpad {

namespace {

// The place under a point of the view.
editor::Place PlaceAt(View &view, int x, int y) {
  const BufferView &buffer = Shown(view);
  size_t row = buffer.top + static_cast<size_t>(std::max(0, y) / view.cellHeight);
  row = std::min(row, Rows() - 1);
  int display = buffer.left + std::max(0, x - kMarginPixels + view.cellWidth / 2) / view.cellWidth;
  return editor::Place{row, CharacterColumn(editor::RowText(Current(), row), display)};
}

// Shows the view's place anew after a scroll, keeping the caret where it is.
void Scrolled(View &view) {
  UpdateScrollBars(view);
  InvalidateRect(view.window, nullptr, FALSE);
  PlaceCaret(view);
}

// Where the scroll bar's box is dragged to.
int TrackedPosition(const View &view, int bar) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_TRACKPOS;
  GetScrollInfo(view.window, bar, &info);
  return info.nTrackPos;
}

}  // namespace

// A click: the caret goes there; in the margin it starts a line mark, with
// Alt a block, with Shift the mark extends.
void Click(View &view, int x, int y) {
  if (CommandRunning()) return;
  SetFocus(view.window);
  SetCapture(view.window);
  view.dragging = true;
  bool alt = GetKeyState(VK_MENU) < 0, shift = GetKeyState(VK_SHIFT) < 0;
  view.altUsedByMouse = alt;
  editor::Place at = PlaceAt(view, x, y);
  BufferView &buffer = Shown(view);
  if (shift && buffer.mark != Mark::None) return MoveCaret(view, at, buffer.mark);
  buffer.mark = Mark::None;
  buffer.caret = at;
  if (alt || x < kMarginPixels)
    MoveCaret(view, at, alt ? Mark::Block : Mark::Lines);
  else
    MoveCaret(view, at, Mark::None);
}

// A drag: a mark from the click to the pointer, whole lines unless Alt made
// a block or block selection mode is on.
void Drag(View &view, int x, int y) {
  if (!view.dragging) return;
  editor::Place at = PlaceAt(view, x, y);
  const BufferView &buffer = Shown(view);
  if (at.row == buffer.caret.row && at.column == buffer.caret.column) return;
  Mark started = view.frame->blockMode ? Mark::Block : Mark::Lines;
  MoveCaret(view, at, buffer.mark == Mark::None ? started : buffer.mark);
}

// Scrolls by rows, keeping the caret where it is.
void ScrollRows(View &view, long long delta) {
  BufferView &buffer = Shown(view);
  long long top = static_cast<long long>(buffer.top) + delta;
  long long last = static_cast<long long>(Rows()) - 1;
  buffer.top = static_cast<size_t>(std::max(0LL, std::min(top, last)));
  Scrolled(view);
}

// The vertical scroll bar.
void ScrollVertically(View &view, WORD request) {
  int page = VisibleRows(view);
  switch (request) {
    case SB_LINEUP:
      return ScrollRows(view, -1);
    case SB_LINEDOWN:
      return ScrollRows(view, 1);
    case SB_PAGEUP:
      return ScrollRows(view, -page);
    case SB_PAGEDOWN:
      return ScrollRows(view, page);
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      return ScrollRows(view, static_cast<long long>(TrackedPosition(view, SB_VERT)) -
                                  static_cast<long long>(Shown(view).top));
  }
}

// The horizontal scroll bar.
void ScrollHorizontally(View &view, WORD request) {
  BufferView &buffer = Shown(view);
  int step = request == SB_LINELEFT    ? -1
             : request == SB_LINERIGHT ? 1
             : request == SB_PAGELEFT  ? -VisibleColumns(view)
             : request == SB_PAGERIGHT ? VisibleColumns(view)
                                       : 0;
  if (request == SB_THUMBTRACK || request == SB_THUMBPOSITION)
    step = TrackedPosition(view, SB_HORZ) - buffer.left;
  buffer.left = std::max(0, buffer.left + step);
  Scrolled(view);
}

}  // namespace linpad
