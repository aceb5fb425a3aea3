// Linpad's frame window: the menus, the title, the status bar that is the
// host's message line, the buffers, opening and saving files, and closing.
#include <cstring>

#include "hostops.h"
#include "linpad.h"
#include "win32standin.h"
// The common dialogs need <windows.h>, which linpad.h brings, before them.
#include <commdlg.h>

namespace linpad {

namespace {

// The shortest time between two paintings of the status bar while a command
// shows texts: a million progress texts then cost a million string copies
// and at most 20 paintings a second.
constexpr DWORD kStatusMilliseconds = 50;

// The frame window, made by CreateFrame.
HWND FrameWindow = nullptr;
// The font of the status bar, made with the frame.
HFONT StatusFont = nullptr;
// The status bar's height in pixels, from its font.
int StatusHeight = 22;
// The last text the extension showed; painted by PaintStatus.
std::string LastMessage;
// True when the extension showed a text that the status bar has not taken yet.
bool MessagePending = false;
// When the status bar was last painted (GetTickCount).
DWORD LastStatusPaint = 0;
// The Extensions and Buffers menus, filled by Refresh.
HMENU ExtensionsMenu = nullptr;
HMENU BuffersMenu = nullptr;

// The status bar's rectangle in the frame's client area.
RECT StatusRect() {
  RECT rect;
  GetClientRect(FrameWindow, &rect);
  rect.top = rect.bottom - StatusHeight;
  return rect;
}

// Whether a buffer holds nothing.
bool IsEmpty(int buffer) { return editor::RowCount(buffer) == 1 && editor::RowText(buffer, 0).empty(); }

// Whether closing would lose something of a buffer: changes since it was
// loaded or saved, or text that was never saved anywhere.
bool WouldLose(int buffer) {
  return editor::Modified(buffer) || (ViewOf(buffer).path.empty() && !IsEmpty(buffer));
}

// The right-hand part of the status bar: caret, selection as the extension
// will see it, tab stops and line ends.
std::string StatusFacts() {
  int buffer = editor::CurrentBuffer();
  if (buffer == 0) return "";
  const BufferView &view = ViewOf(buffer);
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
void PaintStatus(HDC dc) {
  RECT rect = StatusRect();
  FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
  HGDIOBJ old = SelectObject(dc, StatusFont);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  RECT text = rect;
  text.left += 6;
  text.right -= 6;
  std::string facts = StatusFacts();
  DrawTextA(dc, facts.c_str(), -1, &text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SIZE size{};
  GetTextExtentPoint32A(dc, facts.c_str(), static_cast<int>(facts.size()), &size);
  text.right -= size.cx + 12;
  DrawTextA(dc, LastMessage.c_str(), -1, &text,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  SelectObject(dc, old);
}

// Repaints the status bar now.
void RepaintStatus() {
  RECT rect = StatusRect();
  InvalidateRect(FrameWindow, &rect, FALSE);
  UpdateWindow(FrameWindow);
  LastStatusPaint = GetTickCount();
}

// Adds a popup menu to the bar; returns it.
HMENU AddPopup(HMENU bar, const char *title) {
  HMENU popup = CreatePopupMenu();
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), title);
  return popup;
}

// Makes the menu bar.
HMENU MakeMenus() {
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
  ExtensionsMenu = AddPopup(bar, "E&xtensions");
  BuffersMenu = AddPopup(bar, "&Buffers");
  return bar;
}

// Fills the Extensions menu with the published commands; F9 runs Sort.
void FillExtensionsMenu() {
  while (GetMenuItemCount(ExtensionsMenu) > 0) DeleteMenu(ExtensionsMenu, 0, MF_BYPOSITION);
  const std::vector<std::string> &commands = Commands();
  for (size_t k = 0; k < commands.size(); k++) {
    std::string item = "&" + commands[k] + (commands[k] == "Sort" ? "\tF9" : "");
    AppendMenuA(ExtensionsMenu, MF_STRING, kFirstCommand + k, item.c_str());
  }
  if (commands.empty()) AppendMenuA(ExtensionsMenu, MF_STRING | MF_GRAYED, 0, "(no extension loaded)");
}

// Fills the Buffers menu: every buffer, the current one checked.
void FillBuffersMenu() {
  while (GetMenuItemCount(BuffersMenu) > 0) DeleteMenu(BuffersMenu, 0, MF_BYPOSITION);
  for (int buffer : editor::Buffers()) {
    std::string item = "&" + std::to_string(buffer) + " " + editor::BufferName(buffer);
    UINT flags = MF_STRING | (buffer == editor::CurrentBuffer() ? MF_CHECKED : 0);
    AppendMenuA(BuffersMenu, flags, kFirstBuffer + static_cast<UINT>(buffer), item.c_str());
  }
  AppendMenuA(BuffersMenu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(BuffersMenu, MF_STRING, kNextBuffer, "&Next Buffer\tCtrl+Tab");
  DrawMenuBar(FrameWindow);
}

// Sets the title: the current buffer's name, a star when modified.
void UpdateTitle() {
  int buffer = editor::CurrentBuffer();
  std::string title =
      buffer ? editor::BufferName(buffer) + (WouldLose(buffer) ? " *" : "") + " - Linpad" : "Linpad";
  SetWindowTextA(FrameWindow, title.c_str());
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
std::string FolderFor(int buffer) {
  // A buffer's origin was made before it, so the walk ends.
  for (int each = buffer; each != 0; each = editor::BufferOrigin(each))
    if (!ViewOf(each).path.empty()) return FolderOf(FullPath(ViewOf(each).path));
  char folder[MAX_PATH] = "";
  DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
  return length > 0 && length < sizeof folder ? folder : "";
}

// Asks for a file name with the common dialog, opening in folder with name
// offered; returns the full path chosen, or "" when cancelled.
std::string AskFileName(bool saving, const std::string &folder, const std::string &offered) {
  char name[MAX_PATH] = "";
  lstrcpynA(name, offered.c_str(), sizeof name);
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = FrameWindow;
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
bool SaveBufferAs(int buffer, const std::string &path) {
  int current = editor::CurrentBuffer();
  EditorOp_HostSetCurrentBuffer(static_cast<HostHandle>(buffer));
  editor::SaveNote note;
  std::string error = editor::SaveFile(path, note);
  EditorOp_HostSetCurrentBuffer(static_cast<HostHandle>(current));
  if (!error.empty()) {
    Ask("The file was not saved: " + error, MB_OK | MB_ICONERROR);
    return false;
  }
  if (ViewOf(buffer).path != path) editor::RenameBuffer(buffer, FileNameOf(path));
  ViewOf(buffer).path = path;
  editor::MarkSaved(buffer);
  // The save gives a hard-linked file's name a file of its own.
  std::string links = note.otherLinks == 0 ? ""
                                           : "; the file's " + std::to_string(note.otherLinks) +
                                                 " other hard link(s) keep the old text";
  ShowMessage("Saved " + path + links, true);
  return true;
}

// The file name offered for a buffer: its file's, or for a buffer that has
// none its name without the characters a file name cannot hold, as a text
// file ("<Sort Results>" offers "Sort Results.txt").
std::string OfferedName(int buffer) {
  if (!ViewOf(buffer).path.empty()) return FileNameOf(ViewOf(buffer).path);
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
bool MayOverwrite(const std::string &path, DWORD &attributes) {
  attributes = INVALID_FILE_ATTRIBUTES;
  if (!editor::FileIsReadOnly(path)) return true;
  int answer =
      Ask(path + " is read-only.\n\nSave over it anyway? Linpad then clears its read-only attribute.",
          MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
  if (answer != IDYES) return false;
  attributes = GetFileAttributesA(path.c_str());
  if (SetFileAttributesA(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY)) return true;
  Ask("The file was not saved: the read-only attribute of " + path + " cannot be cleared (" +
          standin::win32::ErrorText(GetLastError()) + ").",
      MB_OK | MB_ICONERROR);
  return false;
}

// Saves a buffer to its file, asking for one when it has none or with
// askName (Save As), and asking before a read-only file is saved over.
bool SaveBuffer(int buffer, bool askName) {
  std::string path = ViewOf(buffer).path;
  if (askName || path.empty()) path = AskFileName(true, FolderFor(buffer), OfferedName(buffer));
  DWORD attributes = INVALID_FILE_ATTRIBUTES;
  if (path.empty() || !MayOverwrite(path, attributes)) return false;
  bool saved = SaveBufferAs(buffer, path);
  // A file that was not saved keeps its read-only attribute.
  if (!saved && attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesA(path.c_str(), attributes);
  Refresh();
  return saved;
}

// Makes the next buffer, in order of creation, current.
void NextBuffer() {
  std::vector<int> buffers = editor::Buffers();
  for (size_t k = 0; k < buffers.size(); k++)
    if (buffers[k] == editor::CurrentBuffer()) return ShowBuffer(buffers[(k + 1) % buffers.size()]);
}

// Handles a menu command.
void OnCommand(UINT id) {
  if (CommandRunning()) return;
  int buffer = editor::CurrentBuffer();
  if (id >= kFirstBuffer) return ShowBuffer(static_cast<int>(id - kFirstBuffer));
  if (id >= kFirstCommand) return RunCommand(id - kFirstCommand);
  switch (id) {
    case kOpen: {
      std::string path = AskFileName(false, buffer ? FolderFor(buffer) : "", "");
      if (!path.empty()) OpenFile(path);
      return;
    }
    case kSave:
    case kSaveAs:
      SaveBuffer(buffer, id == kSaveAs);
      return;
    case kExit:
      PostMessageA(FrameWindow, WM_CLOSE, 0, 0);
      return;
    case kUndo:
    case kRedo:
      return UndoStep(id == kRedo);
    case kTabStops:
      return AskTabStops();
    case kNextBuffer:
      return NextBuffer();
  }
}

// Closes Linpad once nothing would be lost: the extension hears that it is
// unloaded, and the frame goes.
void OnClose() {
  if (CommandRunning() || !ConfirmLosingChanges()) return;
  UnloadExtension();
  DestroyWindow(FrameWindow);
}

// Lays out the view above the status bar.
void OnSize() {
  RECT rect;
  GetClientRect(FrameWindow, &rect);
  MoveWindow(View(), 0, 0, rect.right, rect.bottom - StatusHeight, TRUE);
  InvalidateRect(FrameWindow, nullptr, FALSE);
}

// Handles one message of the frame window.
LRESULT HandleFrameMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam));
      return 0;
    case WM_SIZE:
      OnSize();
      return 0;
    case WM_SETFOCUS:
      SetFocus(View());
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      PaintStatus(dc);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// The frame window's procedure: a fault of the editor core while handling a
// message is reported and the message dropped, so the buffers stay.
LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    return HandleFrameMessage(window, message, wParam, lParam);
  } catch (const std::exception &fault) {
    ReportFault(fault);
    return 0;
  }
}

}  // namespace

HWND CreateFrame() {
  WNDCLASSA frameClass{};
  frameClass.lpfnWndProc = FrameProc;
  frameClass.hInstance = GetModuleHandleA(nullptr);
  frameClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  frameClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  frameClass.lpszClassName = "LinpadFrame";
  RegisterClassA(&frameClass);
  StatusFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  FrameWindow = CreateWindowA("LinpadFrame", "Linpad", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 800, 560,
                              nullptr, MakeMenus(), GetModuleHandleA(nullptr), nullptr);
  if (!FrameWindow) return nullptr;
  HDC dc = GetDC(FrameWindow);
  HGDIOBJ old = SelectObject(dc, StatusFont);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(FrameWindow, dc);
  StatusHeight = metrics.tmHeight + 8;
  CreateView(FrameWindow);
  OnSize();
  ShowWindow(FrameWindow, SW_SHOWNORMAL);
  UpdateWindow(FrameWindow);
  return FrameWindow;
}

HWND Frame() { return FrameWindow; }

void ShowMessage(const std::string &text, bool now) {
  LastMessage = text;
  MessagePending = false;
  if (!FrameWindow) return;
  if (now || GetTickCount() - LastStatusPaint >= kStatusMilliseconds) RepaintStatus();
}

void MessageShown() {
  MessagePending = true;
  if (FrameWindow && GetTickCount() - LastStatusPaint >= kStatusMilliseconds)
    ShowMessage(editor::LastMessage(), true);
}

void Refresh() {
  if (!FrameWindow) return;
  if (MessagePending) LastMessage = editor::LastMessage();  // the last text is always shown
  MessagePending = false;
  FillExtensionsMenu();
  FillBuffersMenu();
  UpdateTitle();
  ViewChanged();
  RepaintStatus();
}

void ShowBuffer(int buffer) {
  EditorOp_HostSetCurrentBuffer(static_cast<HostHandle>(buffer));
  Refresh();
}

bool ConfirmLosingChanges() {
  for (int buffer : editor::Buffers()) {
    if (!WouldLose(buffer)) continue;
    ShowBuffer(buffer);
    int answer =
        Ask("Save the changes to " + editor::BufferName(buffer) + "?", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return false;
    if (answer == IDYES && !SaveBuffer(buffer, false)) return false;
  }
  return true;
}

void OpenFile(const std::string &given) {
  // Kept in full, so that the buffer's file stays the same whatever folder
  // becomes current.
  std::string path = FullPath(given);
  if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    int buffer = editor::NewBuffer(FileNameOf(path), {});
    ViewOf(buffer).path = path;
    ShowMessage("New file " + path, true);
    return ShowBuffer(buffer);
  }
  std::string error = editor::LoadFile(path);
  if (!error.empty()) {
    Ask("The file was not opened: " + error, MB_OK | MB_ICONERROR);
    return;
  }
  int buffer = editor::CurrentBuffer();
  ViewOf(buffer).path = path;
  editor::MarkSaved(buffer);
  ShowBuffer(buffer);
}

}  // namespace linpad
