// Linpad's frame window: the menus, the title, the status bar that is the
// host's message line, going from buffer to buffer, and closing. Opening,
// saving and closing files is filecommands.cpp's.
#include "hostops.h"
#include "linpad.h"
#include "standin.h"
#include "window.h"

namespace linpad {

namespace {

// The shortest time between two paintings of the status bar while a command
// shows texts: a million progress texts then cost a million string copies
// and at most 20 paintings a second.
constexpr DWORD kStatusMilliseconds = 50;

// The status bar's rectangle in the frame's client area.
RECT StatusRect(const Frame &frame) {
  RECT rect;
  GetClientRect(frame.window, &rect);
  rect.top = rect.bottom - frame.statusHeight;
  return rect;
}

// Makes a text the status bar's message; a text that differs from the one
// before goes to the transcript as `status "TEXT"`, so that tests can see
// what the bar says.
void SetStatusText(Frame &frame, const std::string &text) {
  if (text != frame.lastMessage) standin::Emit("status " + editor::Quote(text));
  frame.lastMessage = text;
}

// The right-hand part of the status bar: caret, selection as the extension
// will see it, tab stops and line ends.
std::string StatusFacts(Frame &frame) {
  int buffer = editor::CurrentBuffer();
  if (buffer == 0) return "";
  const BufferView &view = ViewOf(frame, buffer);
  std::string facts =
      "Ln " + std::to_string(view.caret.row + 1) + ", Col " + std::to_string(view.caret.column + 1);
  if (std::optional<editor::Selection> s = editor::ReportedSelection(buffer))
    facts += "    Lines " + std::to_string(s->firstLine) + "-" + std::to_string(s->lastLine) + ", columns " +
             std::to_string(s->firstColumn) + "-" + std::to_string(s->lastColumn) + " (type " +
             std::to_string(s->type) + ")";
  facts += "    Tabs " + editor::TabStopsText(buffer);
  facts += editor::BufferCrlf(buffer) ? "    CRLF" : "    LF";
  if (frame.blockMode) facts += "    Block";
  return facts;
}

// Paints the status bar: the last message on the left, the facts on the right.
void PaintStatus(Frame &frame, HDC dc) {
  RECT rect = StatusRect(frame);
  FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
  HGDIOBJ old = SelectObject(dc, frame.statusFont);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  RECT text = rect;
  text.left += 6;
  text.right -= 6;
  if (!CommandRunning()) frame.paintedFacts = StatusFacts(frame);
  const std::string &facts = frame.paintedFacts;
  DrawTextA(dc, facts.c_str(), -1, &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SIZE size{};
  GetTextExtentPoint32A(dc, facts.c_str(), static_cast<int>(facts.size()), &size);
  text.right -= size.cx + 12;
  DrawTextA(dc, frame.lastMessage.c_str(), -1, &text,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  SelectObject(dc, old);
}

// Repaints the status bar now.
void RepaintStatus(Frame &frame) {
  RECT rect = StatusRect(frame);
  InvalidateRect(frame.window, &rect, FALSE);
  UpdateWindow(frame.window);
  frame.lastStatusPaint = GetTickCount();
}

// Adds a popup menu to the bar; returns it.
HMENU AddPopup(HMENU bar, const char *title) {
  HMENU popup = CreatePopupMenu();
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), title);
  return popup;
}

// Makes the menu bar; the frame keeps the menus that Refresh fills.
HMENU MakeMenus(Frame &frame) {
  HMENU bar = CreateMenu();
  HMENU file = AddPopup(bar, "&File");
  AppendMenuA(file, MF_STRING, kOpen, "&Open...\tCtrl+O");
  AppendMenuA(file, MF_STRING, kSave, "&Save\tCtrl+S");
  AppendMenuA(file, MF_STRING, kSaveAs, "Save &As...\tCtrl+Shift+S");
  AppendMenuA(file, MF_STRING, kClose, "&Close\tCtrl+W");
  AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(file, MF_STRING, kExit, "E&xit\tAlt+F4");
  HMENU edit = AddPopup(bar, "&Edit");
  AppendMenuA(edit, MF_STRING, kUndo, "&Undo\tCtrl+Z");
  AppendMenuA(edit, MF_STRING, kRedo, "&Redo\tCtrl+Y");
  AppendMenuA(edit, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(edit, MF_STRING, kBlockMode, "&Block Selection\tCtrl+B");
  frame.editMenu = edit;
  HMENU view = AddPopup(bar, "&View");
  AppendMenuA(view, MF_STRING, kTabStops, "&Tab Stops...");
  frame.extensionsMenu = AddPopup(bar, "E&xtensions");
  frame.buffersMenu = AddPopup(bar, "&Buffers");
  return bar;
}

// A text as a menu shows it: an "&" in it is shown, not taken as a mnemonic.
std::string MenuText(const std::string &text) {
  std::string shown;
  for (char c : text) shown += c == '&' ? "&&" : std::string(1, c);
  return shown;
}

// Fills the Extensions menu with the published commands; F9 runs Sort.
void FillExtensionsMenu(const Frame &frame) {
  HMENU menu = frame.extensionsMenu;
  while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, 0, MF_BYPOSITION);
  const std::vector<std::string> &commands = Commands();
  for (size_t k = 0; k < commands.size(); k++) {
    std::string item = "&" + MenuText(commands[k]) + (commands[k] == "Sort" ? "\tF9" : "");
    AppendMenuA(menu, MF_STRING, kFirstCommand + k, item.c_str());
  }
  if (commands.empty()) AppendMenuA(menu, MF_STRING | MF_GRAYED, 0, "(no extension loaded)");
}

// The Buffers menu's item for the buffer at a place in it (1 for the
// first): numbered by place, the first nine with their digit as mnemonic
// and the tenth with 0; later ones have none, rather than one that another
// item has too.
std::string BufferItem(size_t place, int buffer) {
  std::string number = std::to_string(place);
  if (place <= 9) number = "&" + number;
  if (place == 10) number = "1&0";
  return number + " " + MenuText(editor::BufferName(buffer));
}

// Fills the Buffers menu: every buffer, the current one checked.
void FillBuffersMenu(const Frame &frame) {
  HMENU menu = frame.buffersMenu;
  while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, 0, MF_BYPOSITION);
  size_t place = 0;
  for (int buffer : editor::Buffers()) {
    std::string item = BufferItem(++place, buffer);
    UINT flags = MF_STRING | (buffer == editor::CurrentBuffer() ? MF_CHECKED : 0);
    AppendMenuA(menu, flags, kFirstBuffer + static_cast<UINT>(buffer), item.c_str());
  }
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING, kNextBuffer, "&Next Buffer\tCtrl+Tab");
  DrawMenuBar(frame.window);
}

// Sets the title: the current buffer's name, a star when modified.
void UpdateTitle(Frame &frame) {
  int buffer = editor::CurrentBuffer();
  std::string title =
      buffer ? editor::BufferName(buffer) + (WouldLose(frame, buffer) ? " *" : "") + " - Linpad" : "Linpad";
  SetWindowTextA(frame.window, title.c_str());
}

// Makes the next buffer, in order of creation, current.
void NextBuffer(Frame &frame) {
  std::vector<int> buffers = editor::Buffers();
  for (size_t k = 0; k < buffers.size(); k++)
    if (buffers[k] == editor::CurrentBuffer())
      return SwitchToBuffer(frame, buffers[(k + 1) % buffers.size()]);
}

// Runs a menu command, or the command of a key that stands for one.
void RunMenuCommand(Frame &frame, UINT id) {
  if (id >= kFirstBuffer) return SwitchToBuffer(frame, static_cast<int>(id - kFirstBuffer));
  if (id >= kFirstCommand) return RunCommand(frame, id - kFirstCommand);
  switch (id) {
    case kOpen:
      return AskAndOpen(frame);
    case kSave:
    case kSaveAs:
      SaveBuffer(frame, editor::CurrentBuffer(), id == kSaveAs);
      return;
    case kClose:
      return CloseBuffer(frame, editor::CurrentBuffer());
    case kExit:
      PostMessageA(frame.window, WM_CLOSE, 0, 0);
      return;
    case kUndo:
    case kRedo:
      return UndoStep(frame.view, id == kRedo);
    case kTabStops:
      return AskTabStops(frame);
    case kNextBuffer:
      return NextBuffer(frame);
    case kBlockMode:
      return ToggleBlockMode(frame.view);
  }
}

// Lays out the view above the status bar.
void LayOut(Frame &frame) {
  RECT rect;
  GetClientRect(frame.window, &rect);
  MoveWindow(frame.view.window, 0, 0, rect.right, rect.bottom - frame.statusHeight, TRUE);
  InvalidateRect(frame.window, nullptr, FALSE);
}

// ---- The frame's messages ---------------------------------------------------------

// WM_COMMAND: a menu command; none while a command of the extension runs.
LRESULT OnCommand(Frame &frame, const Message &message) {
  if (!CommandRunning()) RunMenuCommand(frame, LOWORD(message.wParam));
  return 0;
}

// WM_SIZE: the view and the status bar take the new size.
LRESULT OnSize(Frame &frame, const Message &) {
  LayOut(frame);
  return 0;
}

// WM_SETFOCUS: the keyboard goes on to the view.
LRESULT OnSetFocus(Frame &frame, const Message &) {
  SetFocus(frame.view.window);
  return 0;
}

// WM_PAINT: the status bar; the view paints itself.
LRESULT OnPaint(Frame &frame, const Message &) {
  Painting painting(frame.window);
  PaintStatus(frame, painting.dc);
  return 0;
}

// WM_CLOSE: closes Linpad once nothing would be lost: the extension hears
// that it is unloaded, and the frame goes.
LRESULT OnClose(Frame &frame, const Message &) {
  if (CommandRunning() || !ConfirmLosingChanges(frame)) return 0;
  UnloadExtension(frame.window);
  DestroyWindow(frame.window);
  return 0;
}

// WM_ENTERIDLE: the dialog of a command waits for the person. A text of
// work in progress ("Preparing for Sort...") would then stand on the status
// bar as if the work went on; it is finished, and the bar says so.
LRESULT OnEnterIdle(Frame &frame, const Message &message) {
  if (message.wParam != MSGF_DIALOGBOX || !CommandRunning()) return 0;
  std::string text = frame.messagePending ? editor::LastMessage() : frame.lastMessage;
  const std::string going = "...";
  if (text.size() >= going.size() && text.compare(text.size() - going.size(), going.size(), going) == 0)
    text += " done";
  if (frame.messagePending || text != frame.lastMessage) ShowMessage(frame, text, true);
  return 0;
}

// WM_DESTROY: with the frame goes Linpad: the message loop ends.
LRESULT OnDestroy(Frame &, const Message &) {
  PostQuitMessage(0);
  return 0;
}

// The frame's handlers, by message.
constexpr Handler<Frame> kFrameHandlers[] = {
    {WM_COMMAND, OnCommand}, {WM_SIZE, OnSize},       {WM_SETFOCUS, OnSetFocus},   {WM_PAINT, OnPaint},
    {WM_CLOSE, OnClose},     {WM_DESTROY, OnDestroy}, {WM_ENTERIDLE, OnEnterIdle},
};

}  // namespace

BufferView &ViewOf(Frame &frame, int buffer) { return frame.buffers[buffer]; }

editor::Spot SpotOf(const BufferView &view) { return editor::Spot{view.caret, view.anchor, view.mark}; }

void GoTo(BufferView &view, const editor::Spot &spot) {
  view.caret = spot.caret;
  view.anchor = spot.anchor;
  view.mark = spot.mark;
}

editor::SpotOf SpotsOf(Frame &frame) {
  return [&frame](int buffer) { return SpotOf(ViewOf(frame, buffer)); };
}

bool CreateFrame(Frame &frame) {
  const char *name = "LinpadFrame";
  if (!RegisterWindowClass(name, WindowProcedure<Frame, kFrameHandlers>, IDC_ARROW, IDI_APPLICATION))
    return false;
  frame.statusFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  HMENU menus = MakeMenus(frame);
  if (!CreateWindowA(name, "Linpad", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 800, 560, nullptr, menus,
                     GetModuleHandleA(nullptr), &frame)) {
    DestroyMenu(menus);
    return false;
  }
  frame.statusHeight = FontMetrics(frame.window, frame.statusFont).tmHeight + 8;
  if (!CreateView(frame)) {
    DestroyWindow(frame.window);
    return false;
  }
  LayOut(frame);
  ShowWindow(frame.window, SW_SHOWNORMAL);
  UpdateWindow(frame.window);
  return true;
}

void ShowMessage(Frame &frame, const std::string &text, bool now) {
  SetStatusText(frame, text);
  frame.messagePending = false;
  if (!frame.window) return;
  if (now || GetTickCount() - frame.lastStatusPaint >= kStatusMilliseconds) RepaintStatus(frame);
}

void MessageShown(Frame &frame) {
  frame.messagePending = true;
  if (frame.window && GetTickCount() - frame.lastStatusPaint >= kStatusMilliseconds)
    ShowMessage(frame, editor::LastMessage(), true);
}

void Refresh(Frame &frame) {
  if (!frame.window) return;
  if (frame.messagePending) SetStatusText(frame, editor::LastMessage());  // the last text is always shown
  frame.messagePending = false;
  CheckMenuItem(frame.editMenu, kBlockMode, frame.blockMode ? MF_CHECKED : MF_UNCHECKED);
  FillExtensionsMenu(frame);
  FillBuffersMenu(frame);
  UpdateTitle(frame);
  ViewChanged(frame.view);
  RepaintStatus(frame);
}

void ShowBuffer(Frame &frame, int buffer) {
  EditorOp_HostSetCurrentBuffer(static_cast<HostHandle>(buffer));
  Refresh(frame);
}

void SwitchToBuffer(Frame &frame, int buffer) {
  const std::string &path = ViewOf(frame, buffer).path;
  ShowMessage(frame, path.empty() ? editor::BufferName(buffer) : path, true);
  ShowBuffer(frame, buffer);
}

}  // namespace linpad
