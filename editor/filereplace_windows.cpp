// Saving a file in the Windows build (hostapi.dll), with Win32's calls.
//
// A file that exists is written in place: a file that takes another's place
// through a rename is a new file, with the ACLs its folder gives, no
// alternate streams, and (under Wine) the Unix owner, group and permission
// bits of a new file, none of which Win32 lets a save check or give back
// everywhere. So a private copy of the old text is flushed to the disk first
// (beside the file, or in the user's temporary folder when the file's folder
// is not writable); then the file itself is written, cut to its new length
// and flushed, and the copy is removed. A write that fails puts the old text
// back from the copy; a machine that stops half way leaves the copy whole.
//
// A new file is written into a temporary file beside it that takes its name
// once flushed, without replacing anything that came to that name meanwhile.
#if defined(_WIN32)

#include <windows.h>

#include <cstring>
#include <utility>
#include <vector>

#include "filereplace.h"
#include "savesteps.h"

namespace editor::detail {

namespace {

// The bytes a copy of the old text moves at a time.
constexpr DWORD kCopyBytes = 1 << 20;

// The system's text for an error code, without its line end and full stop.
std::string ErrorText(DWORD code) {
  char text[512] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                 sizeof text, nullptr);
  std::string result = text;
  while (!result.empty() && std::strchr(" .\r\n", result.back())) result.pop_back();
  return result.empty() ? "error " + std::to_string(code) : result;
}

// The text of the last error.
std::string LastErrorText() { return ErrorText(GetLastError()); }

// The path the wide calls take for a path in the ANSI code page: made whole
// and given the "\\?\" prefix, so that a name of every length the system
// allows can be saved, not only those of paths under MAX_PATH characters.
std::wstring WidePath(const std::string &path) {
  int size = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
  std::wstring given(size > 0 ? static_cast<size_t>(size) : 1, L'\0');
  MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, given.data(), size);
  DWORD length = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
  if (length == 0) return given.c_str();
  std::wstring whole(length, L'\0');
  length = GetFullPathNameW(given.c_str(), length, whole.data(), nullptr);
  whole.resize(length);
  if (whole.rfind(L"\\\\?\\", 0) == 0 || whole.rfind(L"\\\\.\\", 0) == 0) return whole;
  if (whole.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + whole.substr(2);
  return L"\\\\?\\" + whole;
}

// The last error, as the shared write loop keeps it.
const SystemErrors kLastError = {[] { return static_cast<unsigned long>(GetLastError()); },
                                 [](unsigned long code) { SetLastError(static_cast<DWORD>(code)); }};

// True when the test asked this step to fail; sets the last error as the
// system would for such a failure.
bool Injected(std::optional<SaveStep> fail, SaveStep step) {
  if (fail != step) return false;
  switch (step) {
    case SaveStep::Create:
    case SaveStep::Mode:
      SetLastError(ERROR_ACCESS_DENIED);
      break;
    case SaveStep::Backup:
    case SaveStep::Write:
      SetLastError(ERROR_DISK_FULL);
      break;
    case SaveStep::Flush:
    case SaveStep::Restore:
      SetLastError(ERROR_WRITE_FAULT);
      break;
    case SaveStep::Replace:
      SetLastError(ERROR_SHARING_VIOLATION);
      break;
  }
  return true;
}

// A file a save opened or made: closed when the save is done, and removed
// then unless it became the file or is kept (path cleared).
struct SaveFileHandle {
  std::string path;  // the file to remove when done, or ""
  HANDLE handle = INVALID_HANDLE_VALUE;
  ~SaveFileHandle() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    if (!path.empty()) DeleteFileW(WidePath(path).c_str());
  }
};

// A security descriptor that lets only the saver's own account at a file,
// with no entry inherited from its folder: the copy of a file's old text
// must not be readable by anyone who may not read the file. (Wine makes
// such a file 0600.) Not to be copied: attributes points into it.
struct PrivateSecurity {
  std::vector<unsigned char> user;  // the process token's TOKEN_USER
  std::vector<DWORD> list;          // the ACL, DWORD-aligned as it must be
  SECURITY_DESCRIPTOR descriptor{};
  SECURITY_ATTRIBUTES attributes{};
};

// Fills security with a descriptor that allows the process's user all
// access and nobody else any; returns false with the last error set.
bool MakePrivateSecurity(PrivateSecurity &security) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  security.user.resize(size == 0 ? 1 : size);
  BOOL got = GetTokenInformation(token, TokenUser, security.user.data(), size, &size);
  CloseHandle(token);
  if (!got) return false;
  PSID sid = reinterpret_cast<TOKEN_USER *>(security.user.data())->User.Sid;
  DWORD listSize = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid);
  security.list.assign(listSize / sizeof(DWORD) + 1, 0);
  PACL list = reinterpret_cast<PACL>(security.list.data());
  security.attributes = {sizeof(SECURITY_ATTRIBUTES), &security.descriptor, FALSE};
  return InitializeAcl(list, listSize, ACL_REVISION) &&
         AddAccessAllowedAce(list, ACL_REVISION, FILE_ALL_ACCESS, sid) &&
         InitializeSecurityDescriptor(&security.descriptor, SECURITY_DESCRIPTOR_REVISION) &&
         SetSecurityDescriptorDacl(&security.descriptor, TRUE, list, FALSE) &&
         SetSecurityDescriptorControl(&security.descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
}

// Whether something the system cannot open stands at path: a symbolic link
// that leads nowhere, which a new file must not replace. A file made there
// now is a new file of the save's own, gone again when it is closed.
bool NameTaken(const std::string &path) {
  HANDLE probe = CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (probe == INVALID_HANDLE_VALUE)
    return GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS;
  CloseHandle(probe);
  return false;
}

// Finds whether a file is at path (a symbolic link is followed); returns ""
// or why the save is refused: a link that leads nowhere, a folder, a
// read-only file.
std::string LookAtFile(const std::string &path, bool &existed) {
  DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
  existed = attributes != INVALID_FILE_ATTRIBUTES;
  if (!existed) {
    DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
      return "cannot look at it (" + ErrorText(error) + ")";
    if (error == ERROR_FILE_NOT_FOUND && NameTaken(path)) return "the symbolic link leads to no file";
    return "";
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return "it is not a plain file";
  if (attributes & FILE_ATTRIBUTE_READONLY) return "it is read-only";
  return "";
}

// Makes a new file in folder named after the file called name, for reading
// and writing, with the security given (null: what the folder gives a new
// file); returns false with the last error set.
bool CreateTemporary(const std::string &folder, const std::string &name, SECURITY_ATTRIBUTES *security,
                     SaveFileHandle &file) {
  for (int n = 1; n <= kTemporaryNames; n++) {
    std::string candidate = TemporaryName(folder, name, GetCurrentProcessId(), n);
    HANDLE handle = CreateFileW(WidePath(candidate).c_str(), GENERIC_READ | GENERIC_WRITE, 0, security,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      file.path = candidate;
      file.handle = handle;
      return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}

// Writes bytes whole to the file; returns false with the last error set.
bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD piece = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), piece, &written, nullptr)) return false;
    if (written == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

// Writes what produce gives to the file from where it stands; returns false
// with the last error set (see WriteChunks for inject).
bool WriteText(HANDLE file, const TextProducer &produce, bool inject) {
  uint64_t written = 0;
  return WriteChunks(
      produce, [file](std::string_view chunk) { return WriteAll(file, chunk); }, inject, ERROR_DISK_FULL,
      kLastError, written);
}

// Moves the file's position to its start; returns false with the last error.
bool Rewind(HANDLE file) { return SetFilePointer(file, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER; }

// Copies the whole of from (from its start) to the start of to; returns
// false with the last error set.
bool CopyBytes(HANDLE from, HANDLE to) {
  if (!Rewind(from) || !Rewind(to)) return false;
  std::vector<char> bytes(kCopyBytes);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(from, bytes.data(), kCopyBytes, &got, nullptr)) return false;
    if (got == 0) return true;
    if (!WriteAll(to, std::string_view(bytes.data(), got))) return false;
  }
}

// Saves a new file: a temporary file beside it takes its name once flushed.
std::string SaveNewFile(const std::string &path, const TextProducer &produce, std::optional<SaveStep> fail) {
  auto fails = [&](SaveStep step) { return StepFailure(path, step, LastErrorText(), false); };
  auto [folder, name] = SplitPath(path, "\\/");
  SaveFileHandle temporary;
  if (Injected(fail, SaveStep::Create) || !CreateTemporary(folder, name, nullptr, temporary))
    return fails(SaveStep::Create);
  if (!WriteText(temporary.handle, produce, fail == SaveStep::Write)) return fails(SaveStep::Write);
  if (Injected(fail, SaveStep::Flush) || !FlushFileBuffers(temporary.handle)) return fails(SaveStep::Flush);
  CloseHandle(std::exchange(temporary.handle, INVALID_HANDLE_VALUE));
  if (Injected(fail, SaveStep::Replace) ||
      !MoveFileExW(WidePath(temporary.path).c_str(), WidePath(path).c_str(), MOVEFILE_WRITE_THROUGH))
    return fails(SaveStep::Replace);
  temporary.path.clear();
  return "";
}

// Makes the private file that keeps the old text of path during a save in
// place: beside it, or in the user's temporary folder when its folder may
// not be written; returns false with the last error set.
bool CreateCopyOfOldText(const std::string &path, SaveFileHandle &copy) {
  PrivateSecurity security;
  if (!MakePrivateSecurity(security)) return false;
  auto [folder, name] = SplitPath(path, "\\/");
  if (CreateTemporary(folder, name, &security.attributes, copy)) return true;
  if (GetLastError() != ERROR_ACCESS_DENIED && GetLastError() != ERROR_WRITE_PROTECT) return false;
  char temporaryFolder[MAX_PATH + 1] = "";
  DWORD length = GetTempPathA(sizeof temporaryFolder, temporaryFolder);
  if (length == 0 || length > MAX_PATH) return false;
  return CreateTemporary(temporaryFolder, name, &security.attributes, copy);
}

// Cuts the file at length bytes; returns false with the last error set.
bool CutAt(HANDLE file, LARGE_INTEGER length) {
  return SetFilePointerEx(file, length, nullptr, FILE_BEGIN) && SetEndOfFile(file);
}

// Writes the new text over the file's own bytes, cuts the file to the new
// length and flushes it; returns false with the last error set and step the
// step that failed.
bool OverwriteFile(HANDLE file, const TextProducer &produce, std::optional<SaveStep> fail, SaveStep &step) {
  step = SaveStep::Write;
  bool inject = fail == SaveStep::Write || fail == SaveStep::Restore;
  if (!Rewind(file) || !WriteText(file, produce, inject) || !SetEndOfFile(file)) return false;
  step = SaveStep::Flush;
  return !Injected(fail, SaveStep::Flush) && FlushFileBuffers(file);
}

// Puts the old text back into the file from its copy: its bytes from the
// start, the old length, flushed. Returns false with the last error set.
bool PutOldTextBack(HANDLE file, HANDLE copy, LARGE_INTEGER length, std::optional<SaveStep> fail) {
  return !Injected(fail, SaveStep::Restore) && CopyBytes(copy, file) && CutAt(file, length) &&
         FlushFileBuffers(file);
}

// Saves a file that exists by writing it in place, its old text kept in a
// private copy on the disk until the new one is whole (see the top of the
// file).
std::string SaveInPlace(const std::string &path, const TextProducer &produce, std::optional<SaveStep> fail) {
  SaveFileHandle file;
  file.handle = CreateFileW(WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file.handle == INVALID_HANDLE_VALUE) return Refusal(path, "cannot open it (" + LastErrorText() + ")");
  LARGE_INTEGER length{};
  if (!GetFileSizeEx(file.handle, &length))
    return Refusal(path, "cannot look at it (" + LastErrorText() + ")");
  SaveFileHandle copy;
  if (Injected(fail, SaveStep::Create) || !CreateCopyOfOldText(path, copy))
    return StepFailure(path, SaveStep::Create, LastErrorText(), true);
  if (Injected(fail, SaveStep::Backup) || !CopyBytes(file.handle, copy.handle) ||
      !FlushFileBuffers(copy.handle))
    return StepFailure(path, SaveStep::Backup, LastErrorText(), true);
  SaveStep step = SaveStep::Write;
  if (OverwriteFile(file.handle, produce, fail, step)) return "";
  std::string why = LastErrorText();
  if (PutOldTextBack(file.handle, copy.handle, length, fail)) return StepFailure(path, step, why, true);
  std::string kept = copy.path;
  copy.path.clear();
  return FailureWithCopyKept(path, step, why, LastErrorText(), kept);
}

}  // namespace

std::string ReplaceFileContents(const std::string &path, const TextProducer &produce,
                                std::optional<SaveStep> fail, SaveNote &note) {
  note = SaveNote();
  bool existed = false;
  if (std::string error = LookAtFile(path, existed); !error.empty()) return Refusal(path, error);
  if (!existed) return SaveNewFile(path, produce, fail);
  note.inPlace = true;
  return SaveInPlace(path, produce, fail);
}

bool ReadOnlyFile(const std::string &path) {
  DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

}  // namespace editor::detail

#endif
