// Linpad's text view: its window and messages, and what the rest of Linpad
// asks of it. The view paints the visible rows of the current buffer
// (viewlayout.cpp), takes the keys (viewkeys.cpp) and the mouse
// (viewmouse.cpp).
#include <algorithm>

#include "viewparts.h"

namespace linpad {

namespace {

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
  editor::Spot spot;
  bool done = redo ? editor::Redo(Current(), spot) : editor::Undo(Current(), spot);
  if (!done) {
    MessageBeep(MB_OK);
    return;
  }
  // The caret and the selection come back with the text; the status bar
  // says so, not what happened before the step (a "Saved ..." of the text
  // now undone).
  GoTo(Shown(view), spot);
  SyncSelection(view);
  ShowMessage(*view.frame, redo ? "Redone" : "Undone", true);
  Refresh(*view.frame);
}

void ToggleBlockMode(View &view) {
  if (CommandRunning()) return;
  Frame &frame = *view.frame;
  frame.blockMode = !frame.blockMode;
  // A selection being made becomes one of the other kind over the same corners.
  BufferView &buffer = Shown(view);
  if (buffer.mark != Mark::None) buffer.mark = frame.blockMode ? Mark::Block : Mark::Lines;
  SyncSelection(view);
  ShowMessage(frame,
              frame.blockMode ? "Block selection: Shift and a drag make a column block"
                              : "Line selection: Shift and a drag select whole lines",
              true);
  Refresh(frame);
}

}  // namespace linpad
