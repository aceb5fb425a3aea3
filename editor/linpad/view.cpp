// Linpad's text view: paints the visible rows of the current buffer with
// tabs at its stops, shows the caret and the selection, and takes the keys
// and the mouse.
//
// Columns are character positions, as the extension counts them; a tab is
// one character drawn up to the next tab stop. The caret may stand past the
// end of a row, so that a column block can reach beyond short lines.
#include <algorithm>

#include "hostops.h"
#include "linpad.h"
#include "window.h"

namespace linpad {

namespace {

// Pixels left of the text: a click there, or a drag from there, takes whole lines.
constexpr int kMarginPixels = 14;
// Rows scrolled by one notch of the wheel.
constexpr int kWheelRows = 3;
// The farthest column the caret goes to, beyond any reasonable line.
constexpr size_t kLastColumn = 100000;

// The current buffer, what Linpad keeps of it (its place, its mark), and its row count.
int Current() { return editor::CurrentBuffer(); }
BufferView &Shown(View &view) { return ViewOf(*view.frame, Current()); }
size_t Rows() { return editor::RowCount(Current()); }

// The display column (0-based) at which character `column` of a row starts:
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
  editor::BeginCommand();
  EditorOp_HostDeleteSelection();
  editor::EndCommand(buffer.caret);
  buffer.mark = Mark::None;
  buffer.caret = start;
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
// made) and Alt+Shift a block; returns false for Alt alone, which is the
// system's.
bool MovementKey(View &view, UINT key, bool control, bool shift, bool alt) {
  Mark mark = Shown(view).mark;
  Mark extend = Mark::None;
  if (alt && shift)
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
bool ControlKey(View &view, UINT key) {
  HWND frame = view.frame->window;
  if (key == 'S') return SendMessageA(frame, WM_COMMAND, kSave, 0), true;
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

// Handles a key that is not a character; returns false for keys it leaves
// to the system (Alt+F4, the menu keys).
bool OnKey(View &view, UINT key) {
  if (CommandRunning()) return true;
  bool control = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0,
       alt = GetKeyState(VK_MENU) < 0;
  if (IsMovement(key)) return MovementKey(view, key, control, shift, alt);
  if (alt) return false;
  if (control && ControlKey(view, key)) return true;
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

// The place under a point of the view.
editor::Place PlaceAt(View &view, int x, int y) {
  const BufferView &buffer = Shown(view);
  size_t row = buffer.top + static_cast<size_t>(std::max(0, y) / view.cellHeight);
  row = std::min(row, Rows() - 1);
  int display = buffer.left + std::max(0, x - kMarginPixels + view.cellWidth / 2) / view.cellWidth;
  return editor::Place{row, CharacterColumn(editor::RowText(Current(), row), display)};
}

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

// A drag: a mark from the click to the pointer, whole lines unless Alt made a block.
void Drag(View &view, int x, int y) {
  if (!view.dragging) return;
  editor::Place at = PlaceAt(view, x, y);
  const BufferView &buffer = Shown(view);
  if (at.row == buffer.caret.row && at.column == buffer.caret.column) return;
  MoveCaret(view, at, buffer.mark == Mark::None ? Mark::Lines : buffer.mark);
}

// Shows the view's place anew after a scroll, keeping the caret where it is.
void Scrolled(View &view) {
  UpdateScrollBars(view);
  InvalidateRect(view.window, nullptr, FALSE);
  PlaceCaret(view);
}

// Scrolls by rows, keeping the caret where it is.
void ScrollRows(View &view, long long delta) {
  BufferView &buffer = Shown(view);
  long long top = static_cast<long long>(buffer.top) + delta;
  long long last = static_cast<long long>(Rows()) - 1;
  buffer.top = static_cast<size_t>(std::max(0LL, std::min(top, last)));
  Scrolled(view);
}

// Where the scroll bar's box is dragged to.
int TrackedPosition(const View &view, int bar) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_TRACKPOS;
  GetScrollInfo(view.window, bar, &info);
  return info.nTrackPos;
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

// ---- The view's messages --------------------------------------------------------

// The point of a mouse message, in the view's pixels.
int PointX(const Message &message) { return static_cast<short>(LOWORD(message.lParam)); }
int PointY(const Message &message) { return static_cast<short>(HIWORD(message.lParam)); }

// A handler that acts on the current buffer: before there is one, the
// message takes the system's default handling.
template <LRESULT (*handle)(View &, const Message &)>
LRESULT WithBuffer(View &view, const Message &message) {
  return Current() ? handle(view, message) : PassOn(message);
}

// WM_PAINT: the rows in the update region; only the background before there
// is a buffer.
LRESULT OnPaint(View &view, const Message &) {
  Painting painting(view.window);
  if (Current())
    PaintRows(view, painting);
  else
    FillRect(painting.dc, &painting.paint.rcPaint, GetSysColorBrush(COLOR_WINDOW));
  return 0;
}

// WM_SETFOCUS: the caret shows at its place.
LRESULT OnSetFocus(View &view, const Message &) {
  CreateCaret(view.window, nullptr, 2, view.cellHeight);
  PlaceCaret(view);
  ShowCaret(view.window);
  return 0;
}

// WM_KILLFOCUS: the caret goes with the keyboard.
LRESULT OnKillFocus(View &, const Message &) {
  DestroyCaret();
  return 0;
}

// WM_KEYDOWN and WM_SYSKEYDOWN: a key that is not a character; what Linpad
// leaves to the system (Alt+F4, the menu keys) goes on to it.
LRESULT OnKeyDown(View &view, const Message &message) {
  return OnKey(view, static_cast<UINT>(message.wParam)) ? 0 : PassOn(message);
}

// WM_SYSKEYUP: Alt released after the mouse used it does not open the menu bar.
LRESULT OnSystemKeyUp(View &view, const Message &message) {
  if (message.wParam != VK_MENU || !view.altUsedByMouse) return PassOn(message);
  view.altUsedByMouse = false;
  return 0;
}

// WM_CHAR: a character typed.
LRESULT OnCharacter(View &view, const Message &message) {
  TypeCharacter(view, static_cast<char>(message.wParam));
  return 0;
}

// WM_LBUTTONDOWN, WM_MOUSEMOVE and WM_LBUTTONUP: a click and a drag.
LRESULT OnButtonDown(View &view, const Message &message) {
  Click(view, PointX(message), PointY(message));
  return 0;
}
LRESULT OnMouseMove(View &view, const Message &message) {
  Drag(view, PointX(message), PointY(message));
  return 0;
}
LRESULT OnButtonUp(View &view, const Message &) {
  view.dragging = false;
  ReleaseCapture();
  return 0;
}

// WM_MOUSEWHEEL: a notch scrolls kWheelRows rows.
LRESULT OnWheel(View &view, const Message &message) {
  ScrollRows(view, -static_cast<short>(HIWORD(message.wParam)) / WHEEL_DELTA * kWheelRows);
  return 0;
}

// WM_VSCROLL and WM_HSCROLL: the scroll bars.
LRESULT OnVerticalScroll(View &view, const Message &message) {
  ScrollVertically(view, LOWORD(message.wParam));
  return 0;
}
LRESULT OnHorizontalScroll(View &view, const Message &message) {
  ScrollHorizontally(view, LOWORD(message.wParam));
  return 0;
}

// WM_SIZE: the scroll bars take the new number of rows and columns shown.
LRESULT OnSize(View &view, const Message &) {
  UpdateScrollBars(view);
  return 0;
}

// WM_GETDLGCODE: every key comes to the view, Tab and Enter among them.
LRESULT OnGetDialogCode(View &, const Message &) { return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTTAB; }

// WM_DESTROY: the font the view made goes with it.
LRESULT OnDestroy(View &view, const Message &message) {
  if (view.textFont != GetStockObject(ANSI_FIXED_FONT)) DeleteObject(view.textFont);
  view.textFont = nullptr;
  return PassOn(message);
}

// The view's handlers, by message.
constexpr Handler<View> kViewHandlers[] = {
    {WM_PAINT, OnPaint},
    {WM_SETFOCUS, WithBuffer<OnSetFocus>},
    {WM_KILLFOCUS, WithBuffer<OnKillFocus>},
    {WM_KEYDOWN, WithBuffer<OnKeyDown>},
    {WM_SYSKEYDOWN, WithBuffer<OnKeyDown>},
    {WM_SYSKEYUP, WithBuffer<OnSystemKeyUp>},
    {WM_CHAR, WithBuffer<OnCharacter>},
    {WM_LBUTTONDOWN, WithBuffer<OnButtonDown>},
    {WM_MOUSEMOVE, WithBuffer<OnMouseMove>},
    {WM_LBUTTONUP, WithBuffer<OnButtonUp>},
    {WM_MOUSEWHEEL, WithBuffer<OnWheel>},
    {WM_VSCROLL, WithBuffer<OnVerticalScroll>},
    {WM_HSCROLL, WithBuffer<OnHorizontalScroll>},
    {WM_SIZE, WithBuffer<OnSize>},
    {WM_GETDLGCODE, WithBuffer<OnGetDialogCode>},
    {WM_DESTROY, OnDestroy},
};

}  // namespace

bool CreateView(Frame &frame) {
  const char *name = "LinpadView";
  if (!RegisterWindowClass(name, WindowProcedure<View, kViewHandlers>, IDC_IBEAM, nullptr)) return false;
  View &view = frame.view;
  view.frame = &frame;
  view.textFont = CreateFontA(-15, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "Courier New");
  if (!view.textFont) view.textFont = static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT));
  if (!CreateWindowA(name, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0, 0, 100, 100, frame.window,
                     nullptr, GetModuleHandleA(nullptr), &view))
    return false;
  TEXTMETRICA metrics = FontMetrics(view.window, view.textFont);
  view.cellWidth = std::max<int>(1, metrics.tmAveCharWidth);
  view.cellHeight = std::max<int>(1, metrics.tmHeight);
  return true;
}

void SyncSelection(View &view) {
  int buffer = Current();
  if (!buffer) return;
  ClampCaret(view);
  const BufferView &marked = Shown(view);
  // The row after the last line end is no line of the buffer's.
  size_t rows = Rows();
  int lines = static_cast<int>(rows - (rows > 1 && editor::RowText(buffer, rows - 1).empty() ? 1 : 0));
  int top = std::min(lines, static_cast<int>(std::min(marked.anchor.row, marked.caret.row)) + 1);
  int bottom = std::min(lines, static_cast<int>(std::max(marked.anchor.row, marked.caret.row)) + 1);
  if (marked.mark == Mark::Lines)
    editor::SelectLines(top, bottom);
  else if (marked.mark == Mark::Block)
    editor::SelectBlock(top, static_cast<int>(std::min(marked.anchor.column, marked.caret.column)) + 1,
                        bottom, static_cast<int>(std::max(marked.anchor.column, marked.caret.column)) + 1);
  else
    editor::SelectNone();
}

void ViewChanged(View &view) {
  if (!Current() || !view.window) return;
  ClampCaret(view);
  ScrollToCaret(view);
  UpdateScrollBars(view);
  InvalidateRect(view.window, nullptr, FALSE);
  PlaceCaret(view);
  InvalidateRect(view.frame->window, nullptr, FALSE);
}

void UndoStep(View &view, bool redo) {
  if (CommandRunning()) return;
  BufferView &buffer = Shown(view);
  editor::Place caret;
  bool done = redo ? editor::Redo(Current(), caret) : editor::Undo(Current(), caret);
  if (!done) {
    MessageBeep(MB_OK);
    return;
  }
  buffer.mark = Mark::None;
  buffer.caret = caret;
  SyncSelection(view);
  Refresh(*view.frame);
}

}  // namespace linpad
