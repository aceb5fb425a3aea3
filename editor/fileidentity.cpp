// A file's identity, size and last write time, from the system. See
// fileidentity.h.
#include "fileidentity.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace editor {

#if defined(_WIN32)

// Opens the file for no access at all, which reading its facts needs, and
// which neither a read-only file nor one that others have open refuses;
// BACKUP_SEMANTICS lets a folder be opened too.
FileIdentity IdentityOf(const std::string &path) {
  FileIdentity identity;
  HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return identity;
  BY_HANDLE_FILE_INFORMATION facts{};
  if (GetFileInformationByHandle(file, &facts)) {
    identity.exists = true;
    identity.device = facts.dwVolumeSerialNumber;
    identity.index = uint64_t{facts.nFileIndexHigh} << 32 | facts.nFileIndexLow;
    identity.size = uint64_t{facts.nFileSizeHigh} << 32 | facts.nFileSizeLow;
    identity.modified = static_cast<int64_t>(uint64_t{facts.ftLastWriteTime.dwHighDateTime} << 32 |
                                             facts.ftLastWriteTime.dwLowDateTime);
  }
  CloseHandle(file);
  return identity;
}

#else

FileIdentity IdentityOf(const std::string &path) {
  FileIdentity identity;
  struct stat facts {};
  if (stat(path.c_str(), &facts) != 0) return identity;
  identity.exists = true;
  identity.device = static_cast<uint64_t>(facts.st_dev);
  identity.index = static_cast<uint64_t>(facts.st_ino);
  identity.size = static_cast<uint64_t>(facts.st_size);
  identity.modified = static_cast<int64_t>(facts.st_mtim.tv_sec) * 1000000000 + facts.st_mtim.tv_nsec;
  return identity;
}

#endif

bool SameFile(const FileIdentity &a, const FileIdentity &b) {
  return a.exists && b.exists && a.device == b.device && a.index == b.index;
}

bool Unchanged(const FileIdentity &was, const FileIdentity &is) {
  if (!was.exists || !is.exists) return was.exists == is.exists;
  return SameFile(was, is) && was.size == is.size && was.modified == is.modified;
}

}  // namespace editor
