// Replacing a file's contents so that a failed save never tears it: the new
// bytes go into a temporary file beside the file, are flushed to the disk,
// and only then take the file's place in one step (rename natively,
// MoveFileEx with write-through on Windows). Until that step the file is
// untouched; after it the file holds the whole new text.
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
// gets the new text and the link stays a link. The new file keeps the old
// one's permission bits (on Windows its attributes). A file the saver may not
// write (read-only) is refused. Returns "" or the reason, naming the file and
// what the system said; on any failure the file is as it was and the
// temporary file is gone. `fail` makes that step fail as the system would.
std::string ReplaceFileContents(const std::string &path, const TextProducer &produce,
                                std::optional<SaveStep> fail, SaveNote &note);

// Whether the file at path exists and may not be written (editor::FileIsReadOnly).
bool ReadOnlyFile(const std::string &path);

}  // namespace editor::detail

#endif
