// Linpad's text view: paints the visible rows of the current buffer with
// tabs at its stops, shows the caret and the selection, and takes the keys
// and the mouse.
//
// Columns are character positions, as the extension counts them; a tab is
// one character drawn up to the next tab stop. The caret may stand past the
// end of a row, so that a column block can reach beyond short lines.
#include <algorithm>

#include <exception>

#include "hostops.h"
#include "linpad.h"

namespace linpad {

namespace {

// Pixels left of the text: a click there, or a drag from there, takes whole lines.
constexpr int kMarginPixels = 14;
// Rows scrolled by one notch of the wheel.
constexpr int kWheelRows = 3;
// The farthest column the caret goes to, beyond any reasonable line.
constexpr size_t kLastColumn = 100000;

// The view window, made by CreateView.
HWND ViewWindow = nullptr;
// The fixed-pitch font of the text and its cell size in pixels.
HFONT TextFont = nullptr;
int CellWidth = 8;
int CellHeight = 16;
// True while the left button is held after a click in the view.
bool Dragging = false;
// True when the mouse was used with Alt held: releasing Alt then must not
// open the menu bar, as it does after Alt alone.
bool AltUsedByMouse = false;

// The current buffer, its view state, and its row count.
int Current() { return editor::CurrentBuffer(); }
BufferView &State() { return ViewOf(Current()); }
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
int VisibleRows() {
  RECT rect;
  GetClientRect(ViewWindow, &rect);
  return std::max(1, static_cast<int>(rect.bottom) / CellHeight);
}

// The number of display columns the view shows, at least 1.
int VisibleColumns() {
  RECT rect;
  GetClientRect(ViewWindow, &rect);
  return std::max(1, (static_cast<int>(rect.right) - kMarginPixels) / CellWidth);
}

// The columns (character positions, 0-based, both included) that the mark
// covers in a row, or false when the row is not marked. A line mark covers
// the whole row.
bool MarkedColumns(size_t row, size_t &first, size_t &last) {
  const BufferView &view = State();
  if (view.mark == Mark::None) return false;
  size_t top = std::min(view.anchor.row, view.caret.row);
  size_t bottom = std::max(view.anchor.row, view.caret.row);
  if (row < top || row > bottom) return false;
  if (view.mark == Mark::Lines) {
    first = 0;
    last = kLastColumn;
  } else {
    first = std::min(view.anchor.column, view.caret.column);
    last = std::max(view.anchor.column, view.caret.column);
  }
  return true;
}

// Paints one row at pixel line y: the text, then the marked part over it.
void PaintRow(HDC dc, size_t row, int y, const RECT &client) {
  std::string_view text = editor::RowText(Current(), row);
  std::string drawn = Expanded(text);
  int left = State().left;
  int x = kMarginPixels - left * CellWidth;
  RECT line{0, y, client.right, y + CellHeight};
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  ExtTextOutA(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &line, drawn.data(), static_cast<UINT>(drawn.size()),
              nullptr);
  size_t first = 0, last = 0;
  if (!MarkedColumns(row, first, last)) return;
  RECT marked = line;
  if (State().mark == Mark::Block) {
    marked.left = std::max<LONG>(kMarginPixels, x + DisplayColumn(text, first) * CellWidth);
    marked.right = x + DisplayColumn(text, last + 1) * CellWidth;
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
void OnPaint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(ViewWindow, &paint);
  HGDIOBJ old = SelectObject(dc, TextFont);
  RECT client;
  GetClientRect(ViewWindow, &client);
  size_t top = State().top;
  size_t rows = Rows();
  int firstRow = static_cast<int>(paint.rcPaint.top) / CellHeight;
  int lastRow = (static_cast<int>(paint.rcPaint.bottom) + CellHeight - 1) / CellHeight;
  for (int k = firstRow; k < lastRow; k++) {
    size_t row = top + static_cast<size_t>(k);
    RECT line{0, k * CellHeight, client.right, (k + 1) * CellHeight};
    if (row < rows)
      PaintRow(dc, row, k * CellHeight, client);
    else
      FillRect(dc, &line, GetSysColorBrush(COLOR_WINDOW));
  }
  SelectObject(dc, old);
  EndPaint(ViewWindow, &paint);
}

// Sets the scroll bars to the buffer's rows and the view's place.
void UpdateScrollBars() {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  info.nMax = static_cast<int>(Rows()) - 1;
  info.nPage = static_cast<UINT>(VisibleRows());
  info.nPos = static_cast<int>(State().top);
  SetScrollInfo(ViewWindow, SB_VERT, &info, TRUE);
  info.nMax = std::max(State().left + VisibleColumns(), 255);
  info.nPage = static_cast<UINT>(VisibleColumns());
  info.nPos = State().left;
  SetScrollInfo(ViewWindow, SB_HORZ, &info, TRUE);
}

// Puts the system caret where the buffer's caret is.
void PlaceCaret() {
  if (GetFocus() != ViewWindow) return;
  const BufferView &view = State();
  std::string_view row = view.caret.row < Rows() ? editor::RowText(Current(), view.caret.row) : "";
  int x = kMarginPixels + (DisplayColumn(row, view.caret.column) - view.left) * CellWidth;
  int y = static_cast<int>(view.caret.row - view.top) * CellHeight;
  if (view.caret.row < view.top) y = -CellHeight * 2;
  SetCaretPos(x, y);
}

// Keeps the caret within the buffer's rows.
void ClampCaret() {
  BufferView &view = State();
  size_t last = Rows() - 1;
  view.caret.row = std::min(view.caret.row, last);
  view.anchor.row = std::min(view.anchor.row, last);
  view.top = std::min(view.top, last);
}

// Scrolls so that the caret is in sight.
void ScrollToCaret() {
  BufferView &view = State();
  size_t visible = static_cast<size_t>(VisibleRows());
  if (view.caret.row < view.top) view.top = view.caret.row;
  if (view.caret.row >= view.top + visible) view.top = view.caret.row - visible + 1;
  std::string_view row = editor::RowText(Current(), view.caret.row);
  int display = DisplayColumn(row, view.caret.column);
  int columns = VisibleColumns();
  if (display < view.left) view.left = std::max(0, display - columns / 4);
  if (display >= view.left + columns) view.left = display - columns + columns / 4 + 1;
}

// Moves the caret for a key, with or without extending the mark.
void MoveCaret(editor::Place to, Mark extend) {
  BufferView &view = State();
  if (extend == Mark::None) {
    view.mark = Mark::None;
  } else if (view.mark != extend) {
    view.mark = extend;
    view.anchor = view.caret;
  }
  view.caret = to;
  SyncSelection();
  ViewChanged();
}

// The place a movement key leads to from the caret.
editor::Place Moved(UINT key, bool control) {
  editor::Place at = State().caret;
  size_t rows = Rows();
  size_t page = static_cast<size_t>(std::max(1, VisibleRows() - 1));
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
void Edit(editor::Place (*edit)(int, editor::Place)) {
  BufferView &view = State();
  view.mark = Mark::None;
  view.caret = edit(Current(), view.caret);
  SyncSelection();
  Refresh();
}

// Deletes the marked lines or block as the extension's delete does (the
// host operation itself), as one undo step; returns false with no mark.
bool DeleteMarked() {
  BufferView &view = State();
  std::optional<editor::Selection> selection = editor::ReportedSelection(Current());
  if (view.mark == Mark::None || !selection) return false;
  editor::Place start{static_cast<size_t>(selection->firstLine - 1),
                      view.mark == Mark::Block ? static_cast<size_t>(selection->firstColumn - 1) : 0};
  editor::BeginCommand();
  EditorOp_HostDeleteSelection();
  editor::EndCommand(view.caret);
  view.mark = Mark::None;
  view.caret = start;
  SyncSelection();
  Refresh();
  return true;
}

// Runs the command named Sort, or the first published one.
void RunSort() {
  const std::vector<std::string> &commands = Commands();
  for (size_t k = 0; k < commands.size(); k++)
    if (commands[k] == "Sort") return RunCommand(k);
  if (!commands.empty()) RunCommand(0);
}

// Handles a key that is not a character; returns false for keys it leaves
// to the system (Alt+F4, the menu keys).
bool OnKey(UINT key) {
  if (CommandRunning()) return true;
  bool control = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0,
       alt = GetKeyState(VK_MENU) < 0;
  if (IsMovement(key)) {
    Mark extend = Mark::None;
    if (alt && shift)
      extend = Mark::Block;
    else if (shift && (key == VK_UP || key == VK_DOWN || State().mark == Mark::Lines))
      extend = Mark::Lines;
    else if (shift && State().mark == Mark::Block)
      extend = Mark::Block;
    else if (alt)
      return false;
    MoveCaret(Moved(key, control), extend);
    return true;
  }
  if (alt) return false;
  if (control && key == 'S') return SendMessageA(Frame(), WM_COMMAND, kSave, 0), true;
  if (control && key == 'O') return SendMessageA(Frame(), WM_COMMAND, kOpen, 0), true;
  if (control && (key == 'Z' || key == 'Y')) return UndoStep(key == 'Y'), true;
  if (control && key == VK_TAB) return SendMessageA(Frame(), WM_COMMAND, kNextBuffer, 0), true;
  switch (key) {
    case VK_F9:
      RunSort();
      return true;
    case VK_RETURN:
      Edit(editor::BreakRow);
      return true;
    case VK_BACK:
      if (!DeleteMarked()) Edit(editor::DeleteBefore);
      return true;
    case VK_DELETE:
      if (!DeleteMarked()) Edit(editor::DeleteAt);
      return true;
    case VK_ESCAPE:
      MoveCaret(State().caret, Mark::None);
      return true;
  }
  return false;
}

// Types a character at the caret.
void OnCharacter(char c) {
  if (CommandRunning() || GetKeyState(VK_CONTROL) < 0) return;
  if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return;
  BufferView &view = State();
  view.mark = Mark::None;
  view.caret = editor::TypeText(Current(), view.caret, std::string_view(&c, 1));
  SyncSelection();
  Refresh();
}

// The place under a point of the view.
editor::Place PlaceAt(int x, int y) {
  size_t row = State().top + static_cast<size_t>(std::max(0, y) / CellHeight);
  row = std::min(row, Rows() - 1);
  int display = State().left + std::max(0, x - kMarginPixels + CellWidth / 2) / CellWidth;
  return editor::Place{row, CharacterColumn(editor::RowText(Current(), row), display)};
}

// A click: the caret goes there; in the margin it starts a line mark, with
// Alt a block, with Shift the mark extends.
void OnButtonDown(int x, int y) {
  if (CommandRunning()) return;
  SetFocus(ViewWindow);
  SetCapture(ViewWindow);
  Dragging = true;
  bool alt = GetKeyState(VK_MENU) < 0, shift = GetKeyState(VK_SHIFT) < 0;
  AltUsedByMouse = alt;
  editor::Place at = PlaceAt(x, y);
  BufferView &view = State();
  if (shift && view.mark != Mark::None) return MoveCaret(at, view.mark);
  view.mark = Mark::None;
  view.caret = at;
  if (alt || x < kMarginPixels)
    MoveCaret(at, alt ? Mark::Block : Mark::Lines);
  else
    MoveCaret(at, Mark::None);
}

// A drag: a mark from the click to the pointer, whole lines unless Alt made a block.
void OnMouseMove(int x, int y) {
  if (!Dragging) return;
  editor::Place at = PlaceAt(x, y);
  BufferView &view = State();
  if (at.row == view.caret.row && at.column == view.caret.column) return;
  MoveCaret(at, view.mark == Mark::None ? Mark::Lines : view.mark);
}

// Scrolls by rows, keeping the caret where it is.
void ScrollRows(long long delta) {
  BufferView &view = State();
  long long top = static_cast<long long>(view.top) + delta;
  long long last = static_cast<long long>(Rows()) - 1;
  view.top = static_cast<size_t>(std::max(0LL, std::min(top, last)));
  UpdateScrollBars();
  InvalidateRect(ViewWindow, nullptr, FALSE);
  PlaceCaret();
}

// The vertical scroll bar.
void OnVerticalScroll(WORD request) {
  int page = VisibleRows();
  switch (request) {
    case SB_LINEUP:
      return ScrollRows(-1);
    case SB_LINEDOWN:
      return ScrollRows(1);
    case SB_PAGEUP:
      return ScrollRows(-page);
    case SB_PAGEDOWN:
      return ScrollRows(page);
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_TRACKPOS;
      GetScrollInfo(ViewWindow, SB_VERT, &info);
      return ScrollRows(static_cast<long long>(info.nTrackPos) - static_cast<long long>(State().top));
    }
  }
}

// The horizontal scroll bar.
void OnHorizontalScroll(WORD request) {
  BufferView &view = State();
  int step = request == SB_LINELEFT    ? -1
             : request == SB_LINERIGHT ? 1
             : request == SB_PAGELEFT  ? -VisibleColumns()
             : request == SB_PAGERIGHT ? VisibleColumns()
                                       : 0;
  if (request == SB_THUMBTRACK || request == SB_THUMBPOSITION) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_TRACKPOS;
    GetScrollInfo(ViewWindow, SB_HORZ, &info);
    step = info.nTrackPos - view.left;
  }
  view.left = std::max(0, view.left + step);
  UpdateScrollBars();
  InvalidateRect(ViewWindow, nullptr, FALSE);
  PlaceCaret();
}

// Paints an empty view, before any buffer exists.
void PaintNothing() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(ViewWindow, &paint);
  FillRect(dc, &paint.rcPaint, GetSysColorBrush(COLOR_WINDOW));
  EndPaint(ViewWindow, &paint);
}

// Handles one message of the view window.
LRESULT HandleViewMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!Current()) {  // nothing to show or edit yet
    if (message == WM_PAINT) return PaintNothing(), 0;
    return DefWindowProcA(window, message, wParam, lParam);
  }
  switch (message) {
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_SETFOCUS:
      CreateCaret(window, nullptr, 2, CellHeight);
      PlaceCaret();
      ShowCaret(window);
      return 0;
    case WM_KILLFOCUS:
      DestroyCaret();
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (OnKey(static_cast<UINT>(wParam))) return 0;
      break;
    case WM_SYSKEYUP:
      if (wParam == VK_MENU && AltUsedByMouse) {
        AltUsedByMouse = false;
        return 0;
      }
      break;
    case WM_CHAR:
      OnCharacter(static_cast<char>(wParam));
      return 0;
    case WM_LBUTTONDOWN:
      OnButtonDown(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return 0;
    case WM_LBUTTONUP:
      Dragging = false;
      ReleaseCapture();
      return 0;
    case WM_MOUSEWHEEL:
      ScrollRows(-static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA * kWheelRows);
      return 0;
    case WM_VSCROLL:
      OnVerticalScroll(LOWORD(wParam));
      return 0;
    case WM_HSCROLL:
      OnHorizontalScroll(LOWORD(wParam));
      return 0;
    case WM_SIZE:
      if (Current()) UpdateScrollBars();
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTTAB;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// The view window's procedure: a fault of the editor core while handling a
// message is reported and the message dropped, so the buffers stay.
LRESULT CALLBACK ViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    return HandleViewMessage(window, message, wParam, lParam);
  } catch (const std::exception &fault) {
    ReportFault(fault);
    return 0;
  }
}

}  // namespace

HWND CreateView(HWND frame) {
  WNDCLASSA viewClass{};
  viewClass.lpfnWndProc = ViewProc;
  viewClass.hInstance = GetModuleHandleA(nullptr);
  viewClass.hCursor = LoadCursorA(nullptr, IDC_IBEAM);
  viewClass.lpszClassName = "LinpadView";
  RegisterClassA(&viewClass);
  TextFont = CreateFontA(-15, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "Courier New");
  if (!TextFont) TextFont = static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT));
  ViewWindow = CreateWindowA("LinpadView", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0, 0, 100,
                             100, frame, nullptr, GetModuleHandleA(nullptr), nullptr);
  HDC dc = GetDC(ViewWindow);
  HGDIOBJ old = SelectObject(dc, TextFont);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(ViewWindow, dc);
  CellWidth = std::max<int>(1, metrics.tmAveCharWidth);
  CellHeight = std::max<int>(1, metrics.tmHeight);
  return ViewWindow;
}

HWND View() { return ViewWindow; }

void SyncSelection() {
  int buffer = Current();
  if (!buffer) return;
  ClampCaret();
  const BufferView &view = State();
  // The row after the last line end is no line of the buffer's.
  size_t rows = Rows();
  int lines = static_cast<int>(rows - (rows > 1 && editor::RowText(buffer, rows - 1).empty() ? 1 : 0));
  int top = std::min(lines, static_cast<int>(std::min(view.anchor.row, view.caret.row)) + 1);
  int bottom = std::min(lines, static_cast<int>(std::max(view.anchor.row, view.caret.row)) + 1);
  if (view.mark == Mark::Lines)
    editor::SelectLines(top, bottom);
  else if (view.mark == Mark::Block)
    editor::SelectBlock(top, static_cast<int>(std::min(view.anchor.column, view.caret.column)) + 1, bottom,
                        static_cast<int>(std::max(view.anchor.column, view.caret.column)) + 1);
  else
    editor::SelectNone();
}

void ViewChanged() {
  if (!Current() || !ViewWindow) return;
  ClampCaret();
  ScrollToCaret();
  UpdateScrollBars();
  InvalidateRect(ViewWindow, nullptr, FALSE);
  PlaceCaret();
  InvalidateRect(Frame(), nullptr, FALSE);
}

void UndoStep(bool redo) {
  if (CommandRunning()) return;
  BufferView &view = State();
  editor::Place caret;
  bool done = redo ? editor::Redo(Current(), caret) : editor::Undo(Current(), caret);
  if (!done) {
    MessageBeep(MB_OK);
    return;
  }
  view.mark = Mark::None;
  view.caret = caret;
  SyncSelection();
  Refresh();
}

}  // namespace linpad
