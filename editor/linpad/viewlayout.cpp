// Linpad's text view: how its rows are laid out and painted, with tabs at
// the buffer's stops and the selection over them; the scroll bars and the
// caret's place.
//
// Columns are character positions, as the extension counts them; a tab is
// one character drawn up to the next tab stop. The caret may stand past the
// end of a row, so that a column block can reach beyond short lines.
#include <algorithm>

#include "viewparts.h"

namespace linpad {

namespace {

// The row with tabs expanded to spaces, as it is drawn.
std::string Expanded(std::string_view row) {
  std::string text;
  for (char c : row) {
    if (c != '\t') {
      text += c;
      continue;
    }
    size_t stop =
        static_cast<size_t>(editor::NextTabStopOf(Current(), static_cast<int>(text.size()) + 1) - 1);
    text.append(std::max<size_t>(stop - text.size(), 1), ' ');
  }
  return text;
}

// The columns (character positions, 0-based, both included) that the mark
// covers in a row, or false when the row is not marked. A line mark covers
// the whole row.
bool MarkedColumns(const BufferView &buffer, size_t row, size_t &first, size_t &last) {
  if (buffer.mark == Mark::None) return false;
  size_t top = std::min(buffer.anchor.row, buffer.caret.row);
  size_t bottom = std::max(buffer.anchor.row, buffer.caret.row);
  if (row < top || row > bottom) return false;
  if (buffer.mark == Mark::Lines) {
    first = 0;
    last = kLastColumn;
  } else {
    first = std::min(buffer.anchor.column, buffer.caret.column);
    last = std::max(buffer.anchor.column, buffer.caret.column);
  }
  return true;
}

// Paints one row at pixel line y: the text, then the marked part over it.
void PaintRow(View &view, HDC dc, size_t row, int y, const RECT &client) {
  std::string_view text = editor::RowText(Current(), row);
  std::string drawn = Expanded(text);
  const BufferView &buffer = Shown(view);
  int x = kMarginPixels - buffer.left * view.cellWidth;
  RECT line{0, y, client.right, y + view.cellHeight};
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  ExtTextOutA(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &line, drawn.data(), static_cast<UINT>(drawn.size()),
              nullptr);
  size_t first = 0, last = 0;
  if (!MarkedColumns(buffer, row, first, last)) return;
  RECT marked = line;
  if (buffer.mark == Mark::Block) {
    marked.left = std::max<LONG>(kMarginPixels, x + DisplayColumn(text, first) * view.cellWidth);
    marked.right = x + DisplayColumn(text, last + 1) * view.cellWidth;
  } else {
    marked.left = 0;
  }
  if (marked.right <= marked.left) return;
  SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
  ExtTextOutA(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &marked, drawn.data(), static_cast<UINT>(drawn.size()),
              nullptr);
}

}  // namespace

// tabs expanded by the buffer's stops, and one column per character past the end.
int DisplayColumn(std::string_view row, size_t column) {
  int display = 0;
  size_t k = 0;
  for (; k < std::min(column, row.size()); k++)
    display = row[k] == '\t' ? editor::NextTabStopOf(Current(), display + 1) - 1 : display + 1;
  return display + static_cast<int>(column - k);
}

// The character column nearest a display column of a row.
size_t CharacterColumn(std::string_view row, int display) {
  int at = 0;
  for (size_t k = 0; k < row.size(); k++) {
    int next = row[k] == '\t' ? editor::NextTabStopOf(Current(), at + 1) - 1 : at + 1;
    if (display < next) return display - at <= next - display - 1 || next - at == 1 ? k : k + 1;
    at = next;
  }
  return row.size() + static_cast<size_t>(std::max(0, display - at));
}

// The number of whole rows the view shows, at least 1.
int VisibleRows(const View &view) {
  RECT rect;
  GetClientRect(view.window, &rect);
  return std::max(1, static_cast<int>(rect.bottom) / view.cellHeight);
}

// The number of display columns the view shows, at least 1.
int VisibleColumns(const View &view) {
  RECT rect;
  GetClientRect(view.window, &rect);
  return std::max(1, (static_cast<int>(rect.right) - kMarginPixels) / view.cellWidth);
}

// Paints the rows that the update region touches, and nothing below the text.
void PaintRows(View &view, const Painting &painting) {
  HGDIOBJ old = SelectObject(painting.dc, view.textFont);
  RECT client;
  GetClientRect(view.window, &client);
  size_t top = Shown(view).top;
  size_t rows = Rows();
  int height = view.cellHeight;
  int firstRow = static_cast<int>(painting.paint.rcPaint.top) / height;
  int lastRow = (static_cast<int>(painting.paint.rcPaint.bottom) + height - 1) / height;
  for (int k = firstRow; k < lastRow; k++) {
    size_t row = top + static_cast<size_t>(k);
    RECT line{0, k * height, client.right, (k + 1) * height};
    if (row < rows)
      PaintRow(view, painting.dc, row, k * height, client);
    else
      FillRect(painting.dc, &line, GetSysColorBrush(COLOR_WINDOW));
  }
  SelectObject(painting.dc, old);
}

// Sets the scroll bars to the buffer's rows and the view's place.
void UpdateScrollBars(View &view) {
  const BufferView &buffer = Shown(view);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  info.nMax = static_cast<int>(Rows()) - 1;
  info.nPage = static_cast<UINT>(VisibleRows(view));
  info.nPos = static_cast<int>(buffer.top);
  SetScrollInfo(view.window, SB_VERT, &info, TRUE);
  info.nMax = std::max(buffer.left + VisibleColumns(view), 255);
  info.nPage = static_cast<UINT>(VisibleColumns(view));
  info.nPos = buffer.left;
  SetScrollInfo(view.window, SB_HORZ, &info, TRUE);
}

// Puts the system caret where the buffer's caret is.
void PlaceCaret(View &view) {
  if (GetFocus() != view.window) return;
  const BufferView &buffer = Shown(view);
  std::string_view row = buffer.caret.row < Rows() ? editor::RowText(Current(), buffer.caret.row) : "";
  int x = kMarginPixels + (DisplayColumn(row, buffer.caret.column) - buffer.left) * view.cellWidth;
  int y = static_cast<int>(buffer.caret.row - buffer.top) * view.cellHeight;
  if (buffer.caret.row < buffer.top) y = -view.cellHeight * 2;
  SetCaretPos(x, y);
}

// Keeps the caret within the buffer's rows.
void ClampCaret(View &view) {
  BufferView &buffer = Shown(view);
  size_t last = Rows() - 1;
  buffer.caret.row = std::min(buffer.caret.row, last);
  buffer.anchor.row = std::min(buffer.anchor.row, last);
  buffer.top = std::min(buffer.top, last);
}

// Scrolls so that the caret is in sight.
void ScrollToCaret(View &view) {
  BufferView &buffer = Shown(view);
  size_t visible = static_cast<size_t>(VisibleRows(view));
  if (buffer.caret.row < buffer.top) buffer.top = buffer.caret.row;
  if (buffer.caret.row >= buffer.top + visible) buffer.top = buffer.caret.row - visible + 1;
  std::string_view row = editor::RowText(Current(), buffer.caret.row);
  int display = DisplayColumn(row, buffer.caret.column);
  int columns = VisibleColumns(view);
  if (display < buffer.left) buffer.left = std::max(0, display - columns / 4);
  if (display >= buffer.left + columns) buffer.left = display - columns + columns / 4 + 1;
}

}  // namespace linpad
