// Linpad's files and buffers: opening a file (or going to the buffer that
// has it open), saving a buffer without overwriting what it should not
// (a read-only file, a file another program changed since it was read),
// closing a buffer, and asking before anything would be lost.
#include <cstring>

#include "fileidentity.h"
#include "linpad.h"
#include "win32standin.h"
// The common dialogs need <windows.h>, which linpad.h brings, before them.
#include <commdlg.h>

namespace linpad {

namespace {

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

// Says on the status bar that a buffer was not saved, before any box says
// why: a "Saved ..." of before must not stand beside the box.
void NotSaved(Frame &frame, int buffer, const std::string &path) {
  ShowMessage(frame, "Not saved: " + (path.empty() ? editor::BufferName(buffer) : path), true);
}

// Writes a buffer to a path; shows why when it cannot. A buffer saved under
// another path than its own takes that file's name, as its file it is now.
// Returns whether it was saved.
bool SaveBufferAs(Frame &frame, int buffer, const std::string &path) {
  editor::SaveNote note;
  std::string error = editor::SaveFile(buffer, path, note);
  if (!error.empty()) {
    NotSaved(frame, buffer, path);
    Ask(frame.window, "The file was not saved: " + error, MB_OK | MB_ICONERROR);
    return false;
  }
  BufferView &view = ViewOf(frame, buffer);
  if (view.path != path) editor::RenameBuffer(buffer, FileNameOf(path));
  view.path = path;
  view.disk = editor::IdentityOf(path);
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

// Asks before a buffer is saved over its own file when another program
// changed or replaced that file since Linpad read it or last saved it:
// Yes saves over it, No leaves it as it is. A file that is gone is saved
// without asking, as nothing on the disk is lost. Returns whether the save
// may go on.
bool MayReplaceChanged(const Frame &frame, const BufferView &view, const std::string &path) {
  if (path != view.path) return true;  // another file: the Save As dialog asked
  editor::FileIdentity now = editor::IdentityOf(path);
  if (!now.exists || editor::Unchanged(view.disk, now)) return true;
  return Ask(frame.window,
             path + " changed on disk since Linpad " + (view.saved ? "last saved it" : "read it") +
                 ".\n\nSave over it anyway? What the other program wrote is then lost.",
             MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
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

// The buffer whose file is the one a path names (the same file by its
// identity, or for a file not there yet the same full path), 0 for none.
int BufferWithFile(Frame &frame, const std::string &path) {
  editor::FileIdentity wanted = editor::IdentityOf(path);
  for (int buffer : editor::Buffers()) {
    const std::string &own = ViewOf(frame, buffer).path;
    if (own.empty()) continue;
    if (editor::SameFile(wanted, editor::IdentityOf(own))) return buffer;
    if (!wanted.exists && lstrcmpiA(own.c_str(), path.c_str()) == 0) return buffer;
  }
  return 0;
}

}  // namespace

bool WouldLose(Frame &frame, int buffer) {
  bool empty = editor::RowCount(buffer) == 1 && editor::RowText(buffer, 0).empty();
  return editor::Modified(buffer) || (ViewOf(frame, buffer).path.empty() && !empty);
}

bool SaveBuffer(Frame &frame, int buffer, bool askName) {
  BufferView &view = ViewOf(frame, buffer);
  std::string path = view.path;
  if (askName || path.empty())
    path = AskFileName(frame, true, FolderFor(frame, buffer), OfferedName(frame, buffer));
  DWORD attributes = INVALID_FILE_ATTRIBUTES;
  if (path.empty() || !MayReplaceChanged(frame, view, path) || !MayOverwrite(frame, path, attributes)) {
    NotSaved(frame, buffer, path);
    Refresh(frame);
    return false;
  }
  bool saved = SaveBufferAs(frame, buffer, path);
  if (saved) view.saved = true;
  // A file that was not saved keeps its read-only attribute.
  if (!saved && attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesA(path.c_str(), attributes);
  Refresh(frame);
  return saved;
}

void AskAndOpen(Frame &frame) {
  int buffer = editor::CurrentBuffer();
  std::string path = AskFileName(frame, false, buffer ? FolderFor(frame, buffer) : "", "");
  if (!path.empty()) OpenFile(frame, path);
}

bool ConfirmLosingChanges(Frame &frame) {
  for (int buffer : editor::Buffers())
    if (!MayLose(frame, buffer)) return false;
  return true;
}

bool MayLose(Frame &frame, int buffer) {
  if (!WouldLose(frame, buffer)) return true;
  ShowBuffer(frame, buffer);
  int answer = Ask(frame.window, "Save the changes to " + editor::BufferName(buffer) + "?",
                   MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDCANCEL) return false;
  return answer == IDNO || SaveBuffer(frame, buffer, false);
}

void CloseBuffer(Frame &frame, int buffer) {
  if (!MayLose(frame, buffer)) return;
  std::vector<int> buffers = editor::Buffers();
  int next = 0;  // the buffer after it, or the one before it when it is the last
  for (size_t k = 0; k < buffers.size(); k++)
    if (buffers[k] == buffer) next = k + 1 < buffers.size() ? buffers[k + 1] : k > 0 ? buffers[k - 1] : 0;
  std::string name = editor::BufferName(buffer);
  editor::CloseBuffer(buffer);
  frame.buffers.erase(buffer);
  if (next == 0) next = editor::NewBuffer("Untitled", {});
  ShowMessage(frame, "Closed " + name, true);
  ShowBuffer(frame, next);
}

void OpenFile(Frame &frame, const std::string &given) {
  // Kept in full, so that the buffer's file stays the same whatever folder
  // becomes current.
  std::string path = FullPath(given);
  if (int open = BufferWithFile(frame, path)) {
    ShowMessage(frame, path + " is open already: here it is", true);
    return ShowBuffer(frame, open);
  }
  if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    int buffer = editor::NewBuffer(FileNameOf(path), {});
    ViewOf(frame, buffer).path = path;
    ShowMessage(frame, "New file " + path, true);
    return ShowBuffer(frame, buffer);
  }
  editor::FileIdentity read = editor::IdentityOf(path);
  std::string error = editor::LoadFile(path);
  if (!error.empty()) {
    ShowMessage(frame, "Not opened: " + path, true);
    Ask(frame.window, "The file was not opened: " + error, MB_OK | MB_ICONERROR);
    return;
  }
  int buffer = editor::CurrentBuffer();
  BufferView &view = ViewOf(frame, buffer);
  view.path = path;
  view.disk = read;
  editor::MarkSaved(buffer);
  ShowMessage(frame, "Opened " + path, true);
  ShowBuffer(frame, buffer);
}

}  // namespace linpad
