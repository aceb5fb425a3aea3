// Saving a file natively, with the POSIX calls. A save chooses one of two
// ways per file:
//
// - Through a rename, where that keeps everything the file is besides its
//   bytes: the new text goes into a temporary file beside the file that
//   only the saver may read, which gets the file's owner, group, extended
//   attributes (ACLs, security labels) and permission bits before the first
//   byte is written, is flushed, and takes the file's place in one step. At
//   every moment the name holds the whole old text or the whole new one.
// - In place, where a rename would lose something: a file with other hard
//   links, a folder the saver may not write, an owner or an attribute the
//   saver may not give. A private copy of the old text is flushed to the disk
//   first (beside the file, or in the temporary folder when the file's folder
//   is not writable); then the file itself is written, cut to its new length
//   and flushed, and the copy is removed. A write that fails puts the old text
//   back from the copy; a machine that stops half way leaves the copy whole.
#if !defined(_WIN32)

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <vector>

#include "filereplace.h"
#include "savesteps.h"

namespace editor::detail {

namespace {

// The bytes a copy of the old text moves at a time.
constexpr size_t kCopyBytes = 1 << 20;

// The system's text for an error number.
std::string ErrorText(int code) { return std::strerror(code); }

// errno, as the shared write loop keeps it.
const SystemErrors kErrno = {[] { return static_cast<unsigned long>(errno); },
                             [](unsigned long code) { errno = static_cast<int>(code); }};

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
    case SaveStep::Backup:
    case SaveStep::Write:
      errno = ENOSPC;
      break;
    case SaveStep::Flush:
    case SaveStep::Restore:
      errno = EIO;
      break;
    case SaveStep::Replace:
      errno = EBUSY;
      break;
  }
  return true;
}

// A file a save opened or made: closed when the save is done, and removed
// then unless it became the file or is kept (path cleared).
struct SaveFileHandle {
  std::string path;  // the file to remove when done, or ""
  int fd = -1;
  ~SaveFileHandle() {
    if (fd >= 0) close(fd);
    if (!path.empty()) unlink(path.c_str());
  }
};

// What a save knows of the file before it writes anything.
struct OldFile {
  std::string target;  // where the text goes: the path, or a link's target
  bool existed = false;
  struct stat facts {};
};

// Finds where a save of path writes (a symbolic link's target, so that the
// link stays a link) and what is there; returns "" or why the save is
// refused: a link that leads nowhere, something other than a plain file, a
// file the saver may not write.
std::string LookAtFile(const std::string &path, OldFile &old) {
  old.target = path;
  struct stat link {};
  if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    char *real = realpath(path.c_str(), nullptr);
    if (real == nullptr) return "the symbolic link leads to no file (" + ErrorText(errno) + ")";
    old.target = real;
    std::free(real);
  }
  old.existed = stat(old.target.c_str(), &old.facts) == 0;
  if (!old.existed && errno != ENOENT) return "cannot look at it (" + ErrorText(errno) + ")";
  if (old.existed && !S_ISREG(old.facts.st_mode)) return "it is not a plain file";
  if (old.existed && access(old.target.c_str(), W_OK) != 0)
    return "it is read-only (" + ErrorText(errno) + ")";
  return "";
}

// The folder part of target as a path of its own ("." for a bare name).
std::string FolderOf(const std::string &target) {
  std::string folder = SplitPath(target, "/").first;
  return folder.empty() ? "." : folder;
}

// Makes a new file named after the file called name in folder, with the
// permission bits mode (less the umask); returns false with errno set.
bool CreateTemporary(const std::string &folder, const std::string &name, mode_t mode, SaveFileHandle &file) {
  for (int n = 1; n <= kTemporaryNames; n++) {
    std::string candidate = TemporaryName(folder, name, static_cast<unsigned long>(getpid()), n);
    int fd = open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      file.path = candidate;
      file.fd = fd;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// The names of the extended attributes of the file at path (or of the open
// file fd when path is empty); false with errno set when they cannot be read.
bool AttributeNames(const std::string &path, int fd, std::vector<std::string> &names) {
  names.clear();
  ssize_t size = path.empty() ? flistxattr(fd, nullptr, 0) : listxattr(path.c_str(), nullptr, 0);
  if (size < 0) return errno == ENOTSUP;  // a file system without them: none
  std::vector<char> list(static_cast<size_t>(size) + 1);
  size = path.empty() ? flistxattr(fd, list.data(), list.size())
                      : listxattr(path.c_str(), list.data(), list.size());
  if (size < 0) return false;
  for (const char *name = list.data(); name < list.data() + size; name += std::strlen(name) + 1)
    names.emplace_back(name);
  return true;
}

// Gives the open file to every extended attribute of the file at from, with
// its value, and takes away those it has and from has not (an ACL the folder
// gave it, say); false with errno set when one cannot be read or given.
bool CopyAttributes(const std::string &from, int to) {
  std::vector<std::string> names, own;
  if (!AttributeNames(from, -1, names) || !AttributeNames("", to, own)) return false;
  for (const std::string &name : names) {
    ssize_t size = getxattr(from.c_str(), name.c_str(), nullptr, 0);
    std::vector<char> value(size > 0 ? static_cast<size_t>(size) : 1);
    if (size < 0 || (size = getxattr(from.c_str(), name.c_str(), value.data(), value.size())) < 0)
      return false;
    if (fsetxattr(to, name.c_str(), value.data(), static_cast<size_t>(size), 0) != 0) return false;
  }
  for (const std::string &name : own)
    if (std::find(names.begin(), names.end(), name) == names.end() && fremovexattr(to, name.c_str()) != 0)
      return false;
  return true;
}

// Gives the temporary file fd what the old file is besides its bytes: its
// owner and group (the owner first, as a change of owner clears the
// set-user-id bit), its extended attributes, then its permission bits.
// Returns false with errno set when the saver may not give one of them.
bool GiveIdentity(int fd, const OldFile &old) {
  return fchown(fd, old.facts.st_uid, old.facts.st_gid) == 0 && CopyAttributes(old.target, fd) &&
         fchmod(fd, old.facts.st_mode & 07777) == 0;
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

// Writes what produce gives to fd from where it stands, counting the bytes
// in written; returns false with errno set (see WriteChunks for inject).
bool WriteText(int fd, const TextProducer &produce, bool inject, uint64_t &written) {
  return WriteChunks(
      produce, [fd](std::string_view chunk) { return WriteAll(fd, chunk); }, inject, ENOSPC, kErrno, written);
}

// Copies the whole of from (from its start) to the start of to; returns
// false with errno set.
bool CopyBytes(int from, int to) {
  if (lseek(from, 0, SEEK_SET) != 0 || lseek(to, 0, SEEK_SET) != 0) return false;
  std::vector<char> bytes(kCopyBytes);
  for (;;) {
    ssize_t got = read(from, bytes.data(), bytes.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (!WriteAll(to, std::string_view(bytes.data(), static_cast<size_t>(got)))) return false;
  }
}

// Flushes the folder of target, so that a renaming is on the disk too. The
// file is saved whatever this answers.
void SyncFolder(const std::string &target) {
  int fd = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (fsync(fd) != 0) errno = 0;
  close(fd);
}

// How a save through a rename ended.
enum class RenameOutcome {
  Saved,              // the file holds the new text
  Failed,             // nothing changed; error says why
  WouldLoseSomething  // nothing changed: a rename would lose the owner or an attribute
};

// Saves through a temporary file that takes the file's place (see the top
// of the file). The temporary file of a file that exists is private until
// it has the file's owner and permissions, so that nobody reads the new text
// who may not read the old one.
RenameOutcome SaveThroughRename(const std::string &path, const OldFile &old, const TextProducer &produce,
                                std::optional<SaveStep> fail, std::string &error) {
  auto fails = [&](SaveStep step) {
    error = StepFailure(path, step, ErrorText(errno), old.existed);
    return RenameOutcome::Failed;
  };
  SaveFileHandle temporary;
  auto [folder, name] = SplitPath(old.target, "/");
  // A new file gets 0666 less the umask, as any new file does.
  if (Injected(fail, SaveStep::Create) ||
      !CreateTemporary(folder, name, old.existed ? 0600 : 0666, temporary))
    return fails(SaveStep::Create);
  if (Injected(fail, SaveStep::Mode)) return fails(SaveStep::Mode);
  if (old.existed && !GiveIdentity(temporary.fd, old)) return RenameOutcome::WouldLoseSomething;
  uint64_t written = 0;
  if (!WriteText(temporary.fd, produce, fail == SaveStep::Write, written)) return fails(SaveStep::Write);
  if (Injected(fail, SaveStep::Flush) || fsync(temporary.fd) != 0) return fails(SaveStep::Flush);
  if (Injected(fail, SaveStep::Replace) || rename(temporary.path.c_str(), old.target.c_str()) != 0)
    return fails(SaveStep::Replace);
  temporary.path.clear();
  SyncFolder(old.target);
  return RenameOutcome::Saved;
}

// Makes the private file (0600) that keeps the old text of target during a
// save in place: beside it, or in the temporary folder ($TMPDIR, /tmp) when
// its folder is not writable; returns false with errno set.
bool CreateCopyOfOldText(const std::string &target, SaveFileHandle &copy) {
  auto [folder, name] = SplitPath(target, "/");
  if (CreateTemporary(folder, name, 0600, copy)) return true;
  if (errno != EACCES && errno != EPERM && errno != EROFS) return false;
  const char *temporaryFolder = std::getenv("TMPDIR");
  std::string elsewhere = temporaryFolder != nullptr && *temporaryFolder != '\0' ? temporaryFolder : "/tmp";
  return CreateTemporary(elsewhere + "/", name, 0600, copy);
}

// Puts the old text back into the file from its copy: its bytes from the
// start, the old length, flushed. Returns false with errno set.
bool PutOldTextBack(int file, int copy, off_t length, std::optional<SaveStep> fail) {
  return !Injected(fail, SaveStep::Restore) && CopyBytes(copy, file) && ftruncate(file, length) == 0 &&
         fsync(file) == 0;
}

// Writes the new text over the file's own bytes, cuts the file to the new
// length and flushes it; returns false with errno set and step the step
// that failed.
bool OverwriteFile(int fd, const TextProducer &produce, std::optional<SaveStep> fail, SaveStep &step) {
  step = SaveStep::Write;
  uint64_t written = 0;
  bool inject = fail == SaveStep::Write || fail == SaveStep::Restore;
  if (lseek(fd, 0, SEEK_SET) != 0 || !WriteText(fd, produce, inject, written)) return false;
  if (ftruncate(fd, static_cast<off_t>(written)) != 0) return false;
  step = SaveStep::Flush;
  return !Injected(fail, SaveStep::Flush) && fsync(fd) == 0;
}

// Saves by writing the file in place, its old text kept in a private copy
// on the disk until the new one is whole (see the top of the file).
std::string SaveInPlace(const std::string &path, const OldFile &old, const TextProducer &produce,
                        std::optional<SaveStep> fail) {
  SaveFileHandle file;
  file.fd = open(old.target.c_str(), O_RDWR | O_CLOEXEC);
  if (file.fd < 0 && errno == EACCES)
    return Refusal(path, "it cannot be read, so no copy of its old text can be kept while it is written");
  if (file.fd < 0) return Refusal(path, "cannot open it (" + ErrorText(errno) + ")");
  SaveFileHandle copy;
  if (Injected(fail, SaveStep::Create) || !CreateCopyOfOldText(old.target, copy))
    return StepFailure(path, SaveStep::Create, ErrorText(errno), true);
  if (Injected(fail, SaveStep::Backup) || !CopyBytes(file.fd, copy.fd) || fsync(copy.fd) != 0)
    return StepFailure(path, SaveStep::Backup, ErrorText(errno), true);
  SaveStep step = SaveStep::Write;
  if (OverwriteFile(file.fd, produce, fail, step)) return "";
  std::string why = ErrorText(errno);
  if (PutOldTextBack(file.fd, copy.fd, old.facts.st_size, fail)) return StepFailure(path, step, why, true);
  std::string kept = copy.path;
  copy.path.clear();
  return FailureWithCopyKept(path, step, why, ErrorText(errno), kept);
}

}  // namespace

std::string ReplaceFileContents(const std::string &path, const TextProducer &produce,
                                std::optional<SaveStep> fail, SaveNote &note) {
  note = SaveNote();
  OldFile old;
  if (std::string error = LookAtFile(path, old); !error.empty()) return Refusal(path, error);
  bool renameMayKeepAll = old.facts.st_nlink <= 1 && access(FolderOf(old.target).c_str(), W_OK | X_OK) == 0;
  if (!old.existed || renameMayKeepAll) {
    std::string error;
    if (SaveThroughRename(path, old, produce, fail, error) != RenameOutcome::WouldLoseSomething) return error;
  }
  note.inPlace = true;
  return SaveInPlace(path, old, produce, fail);
}

bool ReadOnlyFile(const std::string &path) {
  struct stat file {};
  return stat(path.c_str(), &file) == 0 && access(path.c_str(), W_OK) != 0;
}

}  // namespace editor::detail

#endif
