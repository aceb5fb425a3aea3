// What both halves of a save share (the POSIX one and the Windows one): the
// texts that say why a save failed, the names of its temporary files, and the
// one loop that writes the new text and can be made to fail half way.
#ifndef LINARR_EDITOR_SAVESTEPS_H
#define LINARR_EDITOR_SAVESTEPS_H

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "filereplace.h"

namespace editor::detail {

// How many names a temporary file tries before it gives up: a name is taken
// when another save of the same file, at the same moment, holds it.
constexpr int kTemporaryNames = 100;

// A save of path that was refused before anything was written.
std::string Refusal(const std::string &path, const std::string &reason);

// A save of path that failed at a step, for the system's reason; the file is
// as it was (or, when there was none, none was made).
std::string StepFailure(const std::string &path, SaveStep step, const std::string &reason, bool existed);

// A save in place whose write failed at step, for reason, and whose old text
// could not be put back, for restoreReason: the copy that holds the old text
// whole is kept, and named, so that the user can take it back.
std::string FailureWithCopyKept(const std::string &path, SaveStep step, const std::string &reason,
                                const std::string &restoreReason, const std::string &copy);

// The part of path before its file name, with its closing separator ("" for
// a bare name), and the file name.
std::pair<std::string, std::string> SplitPath(const std::string &path, const char *separators);

// The name of the nth temporary file that a save of the file called name
// tries in folder (which ends with its separator or is ""): hidden, named
// after the file and told apart by the process and the try. A file name too
// long to carry such an ending gives the temporary file a short name of its
// own, so that every name the system allows can be saved.
std::string TemporaryName(const std::string &folder, const std::string &name, unsigned long process, int n);

// How one system reports its errors: errno natively, the last error on
// Windows. The write loop keeps a failed write's error through the calls
// that come after it.
struct SystemErrors {
  unsigned long (*get)();
  void (*set)(unsigned long code);
};

// Hands each chunk that produce gives to writeAll and counts the bytes in
// written. When inject is set the first chunk is cut after its first half
// and fails as a full disk's write would (errors.set(fullDisk)), so that a
// failed save leaves a torn file behind it to mend. Returns false with the
// system's error set when a write failed.
bool WriteChunks(const TextProducer &produce, const std::function<bool(std::string_view)> &writeAll,
                 bool inject, unsigned long fullDisk, const SystemErrors &errors, uint64_t &written);

}  // namespace editor::detail

#endif
