// Replacing a file's contents through a temporary file beside it: natively
// with the POSIX calls, in the Windows build (hostapi.dll) with Win32's.
// Each step can be made to fail as the system would fail it, so that tests
// reach every way out.
#include "filereplace.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace editor::detail {

namespace {

// How many names a temporary file tries before it gives up: a name is taken
// when another save of the same file, at the same moment, holds it.
constexpr int kTemporaryNames = 100;

// What a step does, as a failure names it.
const char *StepText(SaveStep step) {
  switch (step) {
    case SaveStep::Create:
      return "making a temporary file beside it";
    case SaveStep::Mode:
      return "giving the new text the file's permissions";
    case SaveStep::Write:
      return "writing the text";
    case SaveStep::Flush:
      return "flushing the text to the disk";
    case SaveStep::Replace:
      return "putting the new text in the file's place";
  }
  return "saving";
}

// A save of path that was refused before anything was written.
std::string Refusal(const std::string &path, const std::string &reason) {
  return "cannot save " + path + ": " + reason;
}

// A save of path that failed at a step, for the system's reason.
std::string StepFailure(const std::string &path, SaveStep step, const std::string &reason, bool existed) {
  return Refusal(path, std::string(StepText(step)) + ": " + reason +
                           (existed ? "; the file is as it was" : "; no file was made"));
}

// The part of path before its file name, with its closing separator ("" for
// a bare name), and the file name.
std::pair<std::string, std::string> SplitPath(const std::string &path, const char *separators) {
  size_t slash = path.find_last_of(separators);
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// The name of the nth temporary file a save of the file at folder + name
// tries: hidden beside it, and told apart by the process and the try.
std::string TemporaryName(const std::string &folder, const std::string &name, unsigned long process, int n) {
  return folder + "." + name + ".saving-" + std::to_string(process) + "-" + std::to_string(n);
}

}  // namespace

#if !defined(_WIN32)

namespace {

// The system's text for an error number.
std::string ErrorText(int code) { return std::strerror(code); }

// True when the test asked this step to fail; sets errno as the system
// would for such a failure.
bool Injected(std::optional<SaveStep> fail, SaveStep step) {
  if (fail != step) return false;
  switch (step) {
    case SaveStep::Create:
      errno = EACCES;
      break;
    case SaveStep::Mode:
      errno = EPERM;
      break;
    case SaveStep::Write:
      errno = ENOSPC;
      break;
    case SaveStep::Flush:
      errno = EIO;
      break;
    case SaveStep::Replace:
      errno = EBUSY;
      break;
  }
  return true;
}

// A save's temporary file: closed, and removed unless it took the file's place.
struct Temporary {
  std::string path;  // "" once it is the file
  int fd = -1;
  ~Temporary() {
    if (fd >= 0) close(fd);
    if (!path.empty()) unlink(path.c_str());
  }
};

// The file a save of path writes: path itself, or the file a symbolic link
// at path leads to, so that the link stays a link. Returns "" or the reason.
std::string FollowLink(const std::string &path, std::string &target) {
  target = path;
  struct stat link {};
  if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return "";
  char *real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return "the symbolic link leads to no file (" + ErrorText(errno) + ")";
  target = real;
  std::free(real);
  return "";
}

// Makes a new temporary file beside target; returns false with errno set.
bool CreateTemporary(const std::string &target, std::optional<SaveStep> fail, Temporary &temporary) {
  if (Injected(fail, SaveStep::Create)) return false;
  auto [folder, name] = SplitPath(target, "/");
  for (int n = 1; n <= kTemporaryNames; n++) {
    std::string candidate = TemporaryName(folder, name, static_cast<unsigned long>(getpid()), n);
    // 0666 as any new file: the umask takes off what it takes off.
    int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      temporary.path = candidate;
      temporary.fd = fd;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// Gives the temporary file the old file's owner, where the saver may, and
// its permission bits; returns false with errno set.
bool KeepMode(int fd, const struct stat &old, std::optional<SaveStep> fail) {
  if (Injected(fail, SaveStep::Mode)) return false;
  // A saver who may not give a file away keeps the new one as his own; the
  // owner goes first, as a change of owner clears the set-user-id bit.
  if (old.st_uid != geteuid() || old.st_gid != getegid())
    if (fchown(fd, old.st_uid, old.st_gid) != 0) errno = 0;
  return fchmod(fd, old.st_mode & 07777) == 0;
}

// Writes bytes whole to fd; returns false with errno set.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Writes what produce gives to fd; returns false with errno set. An
// injected failure comes after half of the first chunk, as a full disk's.
bool WriteText(int fd, const TextProducer &produce, std::optional<SaveStep> fail) {
  bool injected = fail == SaveStep::Write;
  bool written = true;
  int error = 0;
  produce([&](std::string_view chunk) {
    written = injected ? WriteAll(fd, chunk.substr(0, chunk.size() / 2)) && !Injected(fail, SaveStep::Write)
                       : WriteAll(fd, chunk);
    if (!written) error = errno;
    return written;
  });
  if (written && injected) return !Injected(fail, SaveStep::Write);  // an empty text has no chunk
  errno = error;
  return written;
}

// Flushes the temporary file to the disk and closes it; returns false with
// errno set.
bool Flush(Temporary &temporary, std::optional<SaveStep> fail) {
  if (Injected(fail, SaveStep::Flush)) return false;
  if (fsync(temporary.fd) != 0) return false;
  int fd = temporary.fd;
  temporary.fd = -1;
  return close(fd) == 0;
}

// Flushes the folder of target, so that the renaming is on the disk too. The
// file is saved whatever this answers.
void SyncFolder(const std::string &target) {
  std::string folder = SplitPath(target, "/").first;
  int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (fsync(fd) != 0) errno = 0;
  close(fd);
}

}  // namespace

std::string ReplaceFileContents(const std::string &path, const TextProducer &produce,
                                std::optional<SaveStep> fail, SaveNote &note) {
  note = SaveNote();
  std::string target;
  if (std::string error = FollowLink(path, target); !error.empty()) return Refusal(path, error);
  struct stat old {};
  bool existed = stat(target.c_str(), &old) == 0;
  if (!existed && errno != ENOENT) return Refusal(path, "cannot look at it (" + ErrorText(errno) + ")");
  if (existed && !S_ISREG(old.st_mode)) return Refusal(path, "it is not a plain file");
  if (existed && access(target.c_str(), W_OK) != 0)
    return Refusal(path, "it is read-only (" + ErrorText(errno) + ")");
  Temporary temporary;
  if (!CreateTemporary(target, fail, temporary))
    return StepFailure(path, SaveStep::Create, ErrorText(errno), existed);
  if (existed && !KeepMode(temporary.fd, old, fail))
    return StepFailure(path, SaveStep::Mode, ErrorText(errno), existed);
  if (!WriteText(temporary.fd, produce, fail))
    return StepFailure(path, SaveStep::Write, ErrorText(errno), existed);
  if (!Flush(temporary, fail)) return StepFailure(path, SaveStep::Flush, ErrorText(errno), existed);
  if (Injected(fail, SaveStep::Replace) || rename(temporary.path.c_str(), target.c_str()) != 0)
    return StepFailure(path, SaveStep::Replace, ErrorText(errno), existed);
  temporary.path.clear();
  SyncFolder(target);
  if (existed && old.st_nlink > 1) note.otherLinks = static_cast<unsigned>(old.st_nlink - 1);
  return "";
}

bool ReadOnlyFile(const std::string &path) {
  struct stat file {};
  return stat(path.c_str(), &file) == 0 && access(path.c_str(), W_OK) != 0;
}

#else  // the Windows build

namespace {

// The system's text for an error code, without its line end and full stop.
std::string ErrorText(DWORD code) {
  char text[512] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                 sizeof text, nullptr);
  std::string result = text;
  while (!result.empty() && std::strchr(" .\r\n", result.back())) result.pop_back();
  return result.empty() ? "error " + std::to_string(code) : result;
}

// True when the test asked this step to fail; sets the last error as the
// system would for such a failure.
bool Injected(std::optional<SaveStep> fail, SaveStep step) {
  if (fail != step) return false;
  switch (step) {
    case SaveStep::Create:
    case SaveStep::Mode:
      SetLastError(ERROR_ACCESS_DENIED);
      break;
    case SaveStep::Write:
      SetLastError(ERROR_DISK_FULL);
      break;
    case SaveStep::Flush:
      SetLastError(ERROR_WRITE_FAULT);
      break;
    case SaveStep::Replace:
      SetLastError(ERROR_SHARING_VIOLATION);
      break;
  }
  return true;
}

// A save's temporary file: closed, and removed unless it took the file's place.
struct Temporary {
  std::string path;  // "" once it is the file
  HANDLE handle = INVALID_HANDLE_VALUE;
  ~Temporary() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    if (!path.empty()) DeleteFileA(path.c_str());
  }
};

// The path the system gives a handle, without the "\\?\" that long paths
// begin with; "" when it gives none.
std::string FinalPath(HANDLE file) {
  char name[4 * MAX_PATH] = "";
  DWORD length = GetFinalPathNameByHandleA(file, name, sizeof name, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length == 0 || length >= sizeof name) return "";
  std::string path(name, length);
  if (path.rfind("\\\\?\\UNC\\", 0) == 0) return "\\\\" + path.substr(8);
  if (path.rfind("\\\\?\\", 0) == 0) return path.substr(4);
  return path;
}

// The file a save of path writes: path itself, or the file a symbolic link
// at path leads to, so that the link stays a link; and how many names the
// file has (0 when there is no file).
void FollowLink(const std::string &path, std::string &target, DWORD &links) {
  target = path;
  links = 0;
  HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  std::string final = FinalPath(file);
  if (!final.empty()) target = final;
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileInformationByHandle(file, &information)) links = information.nNumberOfLinks;
  CloseHandle(file);
}

// Makes a new temporary file beside target; returns false with the last
// error set.
bool CreateTemporary(const std::string &target, std::optional<SaveStep> fail, Temporary &temporary) {
  if (Injected(fail, SaveStep::Create)) return false;
  auto [folder, name] = SplitPath(target, "\\/");
  for (int n = 1; n <= kTemporaryNames; n++) {
    std::string candidate = TemporaryName(folder, name, GetCurrentProcessId(), n);
    HANDLE handle =
        CreateFileA(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      temporary.path = candidate;
      temporary.handle = handle;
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

// Writes what produce gives to the file; returns false with the last error
// set. An injected failure comes after half of the first chunk, as a full
// disk's.
bool WriteText(HANDLE file, const TextProducer &produce, std::optional<SaveStep> fail) {
  bool injected = fail == SaveStep::Write;
  bool written = true;
  DWORD error = 0;
  produce([&](std::string_view chunk) {
    written = injected ? WriteAll(file, chunk.substr(0, chunk.size() / 2)) && !Injected(fail, SaveStep::Write)
                       : WriteAll(file, chunk);
    if (!written) error = GetLastError();
    return written;
  });
  if (written && injected) return !Injected(fail, SaveStep::Write);  // an empty text has no chunk
  SetLastError(error);
  return written;
}

// Flushes the temporary file to the disk and closes it; returns false with
// the last error set.
bool Flush(Temporary &temporary, std::optional<SaveStep> fail) {
  if (Injected(fail, SaveStep::Flush)) return false;
  if (!FlushFileBuffers(temporary.handle)) return false;
  HANDLE handle = temporary.handle;
  temporary.handle = INVALID_HANDLE_VALUE;
  return CloseHandle(handle) != 0;
}

// Gives the temporary file the attributes of the old file that a new file
// does not have by itself (hidden, system, not indexed); returns false with
// the last error set.
bool KeepAttributes(const std::string &temporary, DWORD old, std::optional<SaveStep> fail) {
  if (Injected(fail, SaveStep::Mode)) return false;
  DWORD kept = old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
  if (kept == 0) return true;
  return SetFileAttributesA(temporary.c_str(), kept | (old & FILE_ATTRIBUTE_ARCHIVE)) != 0;
}

}  // namespace

std::string ReplaceFileContents(const std::string &path, const TextProducer &produce,
                                std::optional<SaveStep> fail, SaveNote &note) {
  note = SaveNote();
  std::string target;
  DWORD links = 0;
  FollowLink(path, target, links);
  DWORD old = GetFileAttributesA(target.c_str());
  bool existed = old != INVALID_FILE_ATTRIBUTES;
  if (!existed && GetLastError() != ERROR_FILE_NOT_FOUND && GetLastError() != ERROR_PATH_NOT_FOUND)
    return Refusal(path, "cannot look at it (" + ErrorText(GetLastError()) + ")");
  if (existed && (old & FILE_ATTRIBUTE_DIRECTORY)) return Refusal(path, "it is not a plain file");
  if (existed && (old & FILE_ATTRIBUTE_READONLY)) return Refusal(path, "it is read-only");
  Temporary temporary;
  if (!CreateTemporary(target, fail, temporary))
    return StepFailure(path, SaveStep::Create, ErrorText(GetLastError()), existed);
  if (!WriteText(temporary.handle, produce, fail))
    return StepFailure(path, SaveStep::Write, ErrorText(GetLastError()), existed);
  if (!Flush(temporary, fail)) return StepFailure(path, SaveStep::Flush, ErrorText(GetLastError()), existed);
  if (existed && !KeepAttributes(temporary.path, old, fail))
    return StepFailure(path, SaveStep::Mode, ErrorText(GetLastError()), existed);
  if (Injected(fail, SaveStep::Replace) || !MoveFileExA(temporary.path.c_str(), target.c_str(),
                                                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return StepFailure(path, SaveStep::Replace, ErrorText(GetLastError()), existed);
  temporary.path.clear();
  if (existed && links > 1) note.otherLinks = links - 1;
  return "";
}

bool ReadOnlyFile(const std::string &path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

#endif

}  // namespace editor::detail
