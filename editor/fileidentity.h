// What names a file on the disk and tells whether it changed: the file
// itself (its device and index, so that two names of one file, and one
// name given two ways, are known as the same file), its size and its last
// write time. An editor window compares them to know a file it has open
// already, and a file that another program changed since it was read.
#ifndef LINARR_EDITOR_FILEIDENTITY_H
#define LINARR_EDITOR_FILEIDENTITY_H

#include <cstdint>
#include <string>

namespace editor {

// A file as the system knows it at one moment.
struct FileIdentity {
  bool exists = false;   // false when the path names no file that can be looked at
  uint64_t device = 0;   // its device (on Windows its volume's serial number)
  uint64_t index = 0;    // its number on that device (the inode; on Windows the file index)
  uint64_t size = 0;     // bytes
  int64_t modified = 0;  // its last write, in the system's finest unit (ns, on Windows 100 ns)
};

// The file a path names now, links followed.
FileIdentity IdentityOf(const std::string &path);
// Whether both name one existing file.
bool SameFile(const FileIdentity &a, const FileIdentity &b);
// Whether a file is as it was: both absent, or the same file with the same
// size and last write time.
bool Unchanged(const FileIdentity &was, const FileIdentity &is);

}  // namespace editor

#endif
