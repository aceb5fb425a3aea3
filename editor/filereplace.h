// Replacing a file's contents so that a save never tears the file nor makes
// it another file: natively (filereplace_posix.cpp) a save goes through a
// rename where that keeps everything the file is, and otherwise writes the
// file in place with a private copy of its old text on the disk; in the
// Windows build (filereplace_windows.cpp) a file that exists is always
// written in place so. What both share is in savesteps.h.
//
// This is the editor core's one piece that talks to the file system beyond
// plain reading; it is separate so that the rest stays portable.
#ifndef LINARR_EDITOR_FILEREPLACE_H
#define LINARR_EDITOR_FILEREPLACE_H

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "editor.h"

namespace editor::detail {

// Hands each chunk of the new text to the writer it is given; stops when the
// writer returns false.
using TextProducer = std::function<void(const std::function<bool(std::string_view)> &write)>;

// Replaces the contents of the file at path with what produce writes, or
// makes the file when there is none. A symbolic link is followed: its target
// gets the new text and the link stays a link; one that leads nowhere is
// refused, as is a file the saver may not write. The file keeps its owner,
// permissions, extended attributes and hard links (on Windows its
// attributes, ACLs and streams), and nobody reads the new text at any moment
// who may not read the old. note says which way the file was written.
// Returns "" or the reason, naming the file and what the system said; on any
// failure the file is as it was and no file of the save's is left, but for
// the copy of the old text when it could not be put back (the reason names
// it). `fail` makes that step fail as the system would.
std::string ReplaceFileContents(const std::string &path, const TextProducer &produce,
                                std::optional<SaveStep> fail, SaveNote &note);

// Whether the file at path exists and may not be written (editor::FileIsReadOnly).
bool ReadOnlyFile(const std::string &path);

}  // namespace editor::detail

#endif
