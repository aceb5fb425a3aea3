// The texts, names and write loop that the POSIX and the Windows saves share.
#include "savesteps.h"

namespace editor::detail {

namespace {

// The longest file name that still gets a temporary file named after it:
// every system allows 255 bytes (or characters) in a name, and the ending
// ".saving-PROCESS-N" and the leading dot take at most 30 of them.
constexpr size_t kLongestNamedTemporary = 200;

// What a step does, as a failure names it.
const char *StepText(SaveStep step) {
  switch (step) {
    case SaveStep::Create:
      return "making a temporary file beside it";
    case SaveStep::Mode:
      return "giving the new text the file's owner and permissions";
    case SaveStep::Backup:
      return "keeping a copy of its old text";
    case SaveStep::Write:
      return "writing the text";
    case SaveStep::Flush:
      return "flushing the text to the disk";
    case SaveStep::Replace:
      return "putting the new text in the file's place";
    case SaveStep::Restore:
      return "putting the old text back";
  }
  return "saving";
}

}  // namespace

std::string Refusal(const std::string &path, const std::string &reason) {
  return "cannot save " + path + ": " + reason;
}

std::string StepFailure(const std::string &path, SaveStep step, const std::string &reason, bool existed) {
  return Refusal(path, std::string(StepText(step)) + ": " + reason +
                           (existed ? "; the file is as it was" : "; no file was made"));
}

std::string FailureWithCopyKept(const std::string &path, SaveStep step, const std::string &reason,
                                const std::string &restoreReason, const std::string &copy) {
  return Refusal(path, std::string(StepText(step)) + ": " + reason +
                           "; its old text could not be put back (" + restoreReason +
                           ") and is kept whole in " + copy);
}

std::pair<std::string, std::string> SplitPath(const std::string &path, const char *separators) {
  size_t slash = path.find_last_of(separators);
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

std::string TemporaryName(const std::string &folder, const std::string &name, unsigned long process, int n) {
  std::string ending = ".saving-" + std::to_string(process) + "-" + std::to_string(n);
  if (name.size() > kLongestNamedTemporary) return folder + ".linarr" + ending;
  return folder + "." + name + ending;
}

bool WriteChunks(const TextProducer &produce, const std::function<bool(std::string_view)> &writeAll,
                 bool inject, unsigned long fullDisk, const SystemErrors &errors, uint64_t &written) {
  bool ok = true;
  unsigned long error = 0;
  written = 0;
  produce([&](std::string_view chunk) {
    if (inject) chunk = chunk.substr(0, chunk.size() / 2);
    ok = writeAll(chunk);
    if (ok) written += chunk.size();
    if (ok && inject) {
      errors.set(fullDisk);
      ok = false;
    }
    if (!ok) error = errors.get();
    return ok;
  });
  if (ok && inject) {  // an empty text has no chunk
    errors.set(fullDisk);
    return false;
  }
  if (!ok) errors.set(error);
  return ok;
}

}  // namespace editor::detail
