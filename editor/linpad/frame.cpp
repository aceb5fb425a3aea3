// Linpad's frame window: the menus, the title, the status bar that is the
// host's message line, the buffers, opening and saving files, and closing.
#include <cstring>

#include "hostops.h"
#include "linpad.h"
#include "win32standin.h"
#include "window.h"
// The common dialogs need <windows.h>, which linpad.h brings, before them.
#include <commdlg.h>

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

// Whether a buffer holds nothing.
bool IsEmpty(int buffer) { return editor::RowCount(buffer) == 1 && editor::RowText(buffer, 0).empty(); }

// Whether closing would lose something of a buffer: changes since it was
// loaded or saved, or text that was never saved anywhere.
bool WouldLose(Frame &frame, int buffer) {
  return editor::Modified(buffer) || (ViewOf(frame, buffer).path.empty() && !IsEmpty(buffer));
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
  AppendMenuA(file, MF_STRING, kSaveAs, "Save &As...");
  AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(file, MF_STRING, kExit, "E&xit\tAlt+F4");
  HMENU edit = AddPopup(bar, "&Edit");
  AppendMenuA(edit, MF_STRING, kUndo, "&Undo\tCtrl+Z");
  AppendMenuA(edit, MF_STRING, kRedo, "&Redo\tCtrl+Y");
  HMENU view = AddPopup(bar, "&View");
  AppendMenuA(view, MF_STRING, kTabStops, "&Tab Stops...");
  frame.extensionsMenu = AddPopup(bar, "E&xtensions");
  frame.buffersMenu = AddPopup(bar, "&Buffers");
  return bar;
}

// Fills the Extensions menu with the published commands; F9 runs Sort.
void FillExtensionsMenu(const Frame &frame) {
  HMENU menu = frame.extensionsMenu;
  while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, 0, MF_BYPOSITION);
  const std::vector<std::string> &commands = Commands();
  for (size_t k = 0; k < commands.size(); k++) {
    std::string item = "&" + commands[k] + (commands[k] == "Sort" ? "\tF9" : "");
    AppendMenuA(menu, MF_STRING, kFirstCommand + k, item.c_str());
  }
  if (commands.empty()) AppendMenuA(menu, MF_STRING | MF_GRAYED, 0, "(no extension loaded)");
}

// Fills the Buffers menu: every buffer, the current one checked.
void FillBuffersMenu(const Frame &frame) {
  HMENU menu = frame.buffersMenu;
  while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, 0, MF_BYPOSITION);
  for (int buffer : editor::Buffers()) {
    std::string item = "&" + std::to_string(buffer) + " " + editor::BufferName(buffer);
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

// The full form of a path, so that it names the same file whatever folder
// is current later; the path as it is when the system cannot say.
std::string FullPath(const std::string &path) {
  char full[MAX_PATH] = "";
  DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
  return length > 0 && length < sizeof full ? std::string(full, length) : path;
}

// The folder of a path, without its closing separator, and its file name.
std::string FolderOf(const std::string &path) { return path.substr(0, path.find_last_of("\\/")); }
std::string FileNameOf(const std::string &path) { return path.substr(path.find_last_of("\\/") + 1); }

// The folder the file dialogs open in for a buffer: its file's, or for a
// buffer the extension made (which has no file), that of the buffer it was
// made from; the folder Linpad was started in when none of them has a file.
std::string FolderFor(Frame &frame, int buffer) {
  // A buffer's origin was made before it, so the walk ends.
  for (int each = buffer; each != 0; each = editor::BufferOrigin(each))
    if (!ViewOf(frame, each).path.empty()) return FolderOf(FullPath(ViewOf(frame, each).path));
  char folder[MAX_PATH] = "";
  DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
  return length > 0 && length < sizeof folder ? folder : "";
}

// Asks for a file name with the common dialog, opening in folder with name
// offered; returns the full path chosen, or "" when cancelled.
std::string AskFileName(const Frame &frame, bool saving, const std::string &folder,
                        const std::string &offered) {
  char name[MAX_PATH] = "";
  lstrcpynA(name, offered.c_str(), sizeof name);
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = frame.window;
  dialog.lpstrFilter = "All files (*.*)\0*.*\0Text files (*.txt)\0*.txt\0";
  dialog.lpstrFile = name;
  dialog.nMaxFile = sizeof name;
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  // The current folder stays: the buffers' paths are full, but Linpad's
  // own command line was read against it.
  dialog.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | (saving ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  BOOL chosen = saving ? GetSaveFileNameA(&dialog) : GetOpenFileNameA(&dialog);
  return chosen ? FullPath(name) : "";
}

// Writes a buffer to a path; shows why when it cannot. A buffer saved under
// another path than its own takes that file's name, as its file it is now.
// Returns whether it was saved.
bool SaveBufferAs(Frame &frame, int buffer, const std::string &path) {
  editor::SaveNote note;
  std::string error = editor::SaveFile(buffer, path, note);
  if (!error.empty()) {
    Ask(frame.window, "The file was not saved: " + error, MB_OK | MB_ICONERROR);
    return false;
  }
  BufferView &view = ViewOf(frame, buffer);
  if (view.path != path) editor::RenameBuffer(buffer, FileNameOf(path));
  view.path = path;
  editor::MarkSaved(buffer);
  ShowMessage(frame, "Saved " + path, true);
  return true;
}

// The file name offered for a buffer: its file's, or for a buffer that has
// none its name without the characters a file name cannot hold, as a text
// file ("<Sort Results>" offers "Sort Results.txt").
std::string OfferedName(Frame &frame, int buffer) {
  const std::string &path = ViewOf(frame, buffer).path;
  if (!path.empty()) return FileNameOf(path);
  std::string name;
  for (char c : editor::BufferName(buffer))
    if (!std::strchr("<>:\"/\\|?*", c)) name += c;
  if (name.empty()) name = "Untitled";
  return name.find('.') == std::string::npos ? name + ".txt" : name;
}

// Asks before a read-only file is saved over, as Windows editors do; Yes
// clears its read-only attribute for good (as the "Overwrite" of Windows
// editors does), No leaves it unsaved. Returns whether the save may go on;
// attributes holds what the file had, for putting back after a failed save.
bool MayOverwrite(const Frame &frame, const std::string &path, DWORD &attributes) {
  attributes = INVALID_FILE_ATTRIBUTES;
  if (!editor::FileIsReadOnly(path)) return true;
  int answer =
      Ask(frame.window,
          path + " is read-only.\n\nSave over it anyway? Linpad then clears its read-only attribute.",
          MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
  if (answer != IDYES) return false;
  attributes = GetFileAttributesA(path.c_str());
  if (SetFileAttributesA(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY)) return true;
  Ask(frame.window,
      "The file was not saved: the read-only attribute of " + path + " cannot be cleared (" +
          standin::win32::ErrorText(GetLastError()) + ").",
      MB_OK | MB_ICONERROR);
  return false;
}

// Saves a buffer to its file, asking for one when it has none or with
// askName (Save As), and asking before a read-only file is saved over.
bool SaveBuffer(Frame &frame, int buffer, bool askName) {
  std::string path = ViewOf(frame, buffer).path;
  if (askName || path.empty())
    path = AskFileName(frame, true, FolderFor(frame, buffer), OfferedName(frame, buffer));
  DWORD attributes = INVALID_FILE_ATTRIBUTES;
  if (path.empty() || !MayOverwrite(frame, path, attributes)) return false;
  bool saved = SaveBufferAs(frame, buffer, path);
  // A file that was not saved keeps its read-only attribute.
  if (!saved && attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesA(path.c_str(), attributes);
  Refresh(frame);
  return saved;
}

// Makes the next buffer, in order of creation, current.
void NextBuffer(Frame &frame) {
  std::vector<int> buffers = editor::Buffers();
  for (size_t k = 0; k < buffers.size(); k++)
    if (buffers[k] == editor::CurrentBuffer()) return ShowBuffer(frame, buffers[(k + 1) % buffers.size()]);
}

// File > Open: asks for a file, in the folder of the current buffer's, and opens it.
void AskAndOpen(Frame &frame) {
  int buffer = editor::CurrentBuffer();
  std::string path = AskFileName(frame, false, buffer ? FolderFor(frame, buffer) : "", "");
  if (!path.empty()) OpenFile(frame, path);
}

// Runs a menu command, or the command of a key that stands for one.
void RunMenuCommand(Frame &frame, UINT id) {
  if (id >= kFirstBuffer) return ShowBuffer(frame, static_cast<int>(id - kFirstBuffer));
  if (id >= kFirstCommand) return RunCommand(frame, id - kFirstCommand);
  switch (id) {
    case kOpen:
      return AskAndOpen(frame);
    case kSave:
    case kSaveAs:
      SaveBuffer(frame, editor::CurrentBuffer(), id == kSaveAs);
      return;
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

// WM_DESTROY: with the frame goes Linpad: the message loop ends.
LRESULT OnDestroy(Frame &, const Message &) {
  PostQuitMessage(0);
  return 0;
}

// The frame's handlers, by message.
constexpr Handler<Frame> kFrameHandlers[] = {
    {WM_COMMAND, OnCommand}, {WM_SIZE, OnSize},   {WM_SETFOCUS, OnSetFocus},
    {WM_PAINT, OnPaint},     {WM_CLOSE, OnClose}, {WM_DESTROY, OnDestroy},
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
  frame.lastMessage = text;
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
  if (frame.messagePending) frame.lastMessage = editor::LastMessage();  // the last text is always shown
  frame.messagePending = false;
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

bool ConfirmLosingChanges(Frame &frame) {
  for (int buffer : editor::Buffers()) {
    if (!WouldLose(frame, buffer)) continue;
    ShowBuffer(frame, buffer);
    int answer = Ask(frame.window, "Save the changes to " + editor::BufferName(buffer) + "?",
                     MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return false;
    if (answer == IDYES && !SaveBuffer(frame, buffer, false)) return false;
  }
  return true;
}

void OpenFile(Frame &frame, const std::string &given) {
  // Kept in full, so that the buffer's file stays the same whatever folder
  // becomes current.
  std::string path = FullPath(given);
  if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    int buffer = editor::NewBuffer(FileNameOf(path), {});
    ViewOf(frame, buffer).path = path;
    ShowMessage(frame, "New file " + path, true);
    return ShowBuffer(frame, buffer);
  }
  std::string error = editor::LoadFile(path);
  if (!error.empty()) {
    Ask(frame.window, "The file was not opened: " + error, MB_OK | MB_ICONERROR);
    return;
  }
  int buffer = editor::CurrentBuffer();
  ViewOf(frame, buffer).path = path;
  editor::MarkSaved(buffer);
  ShowBuffer(frame, buffer);
}

}  // namespace linpad
