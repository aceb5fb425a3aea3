// Reading a file into a buffer and writing a buffer to a file.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "chunkwriter.h"
#include "filereplace.h"
#include "hoststate.h"

namespace editor {

// Readies a fresh block for the file read into it: small pages, each made
// present in one call before the read. A file is loaded when a user has just
// opened it, often after a pause in which the system gave its free memory
// back (to a hypervisor, or by compaction); a large page touched for the
// first time then costs about 5 to 12 ms per 2 MB on our machine, against
// about 1 ms for the same 2 MB of small pages, and the sort's reads all over
// the block gained nothing measurable from the larger pages. Small pages are
// also what a Windows process gets without asking for more. Making them
// present before the read (MADV_POPULATE_WRITE, Linux 5.14) spares a fault
// inside the read for each of them, about a sixth of the read; older systems
// refuse the advice, and the read then faults them in as it goes. Only hints:
// nothing else changes.
static void PrepareFileBlock(char *block, size_t size) {
#if defined(__linux__)
  const uintptr_t page = 4096;
  uintptr_t start = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
  uintptr_t end = (reinterpret_cast<uintptr_t>(block) + size) & ~(page - 1);
  if (end <= start) return;
  madvise(reinterpret_cast<void *>(start), end - start, MADV_NOHUGEPAGE);
#if defined(MADV_POPULATE_WRITE)
  madvise(reinterpret_cast<void *>(start), end - start, MADV_POPULATE_WRITE);
#endif
#else
  (void)block;
  (void)size;
#endif
}

// Reads a whole file into a new block with one byte to spare behind it.
// Returns false when it cannot be read.
static bool ReadWholeFile(const std::string &path, std::unique_ptr<char[]> &bytes, size_t &size) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  std::streamoff length = in.tellg();
  if (length < 0 || static_cast<unsigned long long>(length) >= std::numeric_limits<size_t>::max())
    return false;
  size = static_cast<size_t>(length);
  bytes.reset(new char[size + 1]);
  PrepareFileBlock(bytes.get(), size + 1);
  in.seekg(0);
  in.read(bytes.get(), static_cast<std::streamsize>(size));
  return in.gcount() == static_cast<std::streamsize>(size);
}

// The file name of a path, without its folders.
static std::string FileNameOf(const std::string &path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The UTF-8 byte-order mark, which some editors put at the start of a file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Splits the size bytes from `from` into pieces at "\n" and "\r\n", in place:
// each line end becomes a NUL, and the spare byte behind the bytes another
// one, so that every piece is a text ended by a NUL. Each piece keeps the kind
// of line end that followed it; crlf tells whether the first was "\r\n".
// Returns the pieces.
static std::vector<StoredLine> SplitFile(char *from, size_t size, bool &crlf) {
  std::vector<StoredLine> pieces;
  // Room for lines of 32 bytes and more: the vector then seldom grows and
  // copies itself, and the room that short lines leave unused is never
  // touched, so it costs no memory.
  pieces.reserve(size / 32 + 1);
  crlf = false;
  char *stop = from + size;
  for (char *end; (end = static_cast<char *>(std::memchr(from, '\n', static_cast<size_t>(stop - from))));) {
    bool pair = end > from && end[-1] == '\r';
    if (pieces.empty()) crlf = pair;
    char *lineEnd = pair ? end - 1 : end;
    *lineEnd = '\0';
    pieces.push_back({std::string_view(from, static_cast<size_t>(lineEnd - from)), pair});
    from = end + 1;
  }
  *stop = '\0';
  pieces.push_back({std::string_view(from, static_cast<size_t>(stop - from)), crlf});
  return pieces;
}

std::string LoadFile(const std::string &path) { return LoadFile(path, FileNameOf(path)); }

std::string LoadFile(const std::string &path, const std::string &name) {
  std::unique_ptr<char[]> bytes;
  size_t size = 0;
  if (!ReadWholeFile(path, bytes, size)) return "cannot read " + path;
  const void *nul = std::memchr(bytes.get(), '\0', size);
  if (nul != nullptr)
    return path + " holds a NUL byte at offset " +
           std::to_string(static_cast<const char *>(nul) - bytes.get()) + "; a buffer cannot hold it";
  bool mark = std::string_view(bytes.get(), size).substr(0, kByteOrderMark.size()) == kByteOrderMark;
  size_t skipped = mark ? kByteOrderMark.size() : 0;
  bool crlf = false;
  std::vector<StoredLine> pieces = SplitFile(bytes.get() + skipped, size - skipped, crlf);
  detail::State().texts.Adopt(std::move(bytes), size + 1);
  int handle = NewBuffer(name, {}, crlf);
  detail::Buffer &buffer = detail::BufferFor(handle);
  buffer.pieces.assign(std::move(pieces));
  buffer.byteOrderMark = mark;
  return "";
}

// Copies a file's lines with their line ends into chunks, a run of lines at
// a time. Lines that lie one after another in the pool, each followed by the
// room of its line end, as the lines of a loaded file lie (a NUL where its
// "\n" was, a NUL and the "\n" where "\r\n" was) and as texts copied into
// the pool one after another lie (a NUL between two), are one run: one copy,
// and then each line end written over its room. A save of a million lines
// then costs a copy per megabyte instead of one per line.
class LineRuns {
 public:
  explicit LineRuns(ChunkWriter &chunks) : chunks_(chunks) {}

  // Adds a line and the line end written after it ("" for none).
  void Add(std::string_view text, std::string_view end) {
    size_t bytes = text.size() + end.size();
    bool follows = start_ != nullptr && text.data() == end_ && bytes <= ChunkWriter::kChunkBytes - Length() &&
                   bytes <= static_cast<size_t>(blockEnd_ - end_);
    if (!follows) {
      Flush();
      std::string_view block = detail::State().texts.BlockHolding(text.data());
      // A text outside the pool, or whose line end's room would leave its
      // block, is copied as it is.
      if (block.empty() || bytes > static_cast<size_t>(block.data() + block.size() - text.data())) {
        chunks_.Append({text, end});
        return;
      }
      start_ = end_ = text.data();
      blockEnd_ = block.data() + block.size();
    }
    end_ += text.size();
    if (!end.empty()) ends_.push_back(static_cast<uint32_t>(Length() << 1 | (end.size() == 2)));
    end_ += end.size();
  }

  // Copies the run gathered so far, if any, into the chunks.
  void Flush() {
    if (start_ == nullptr) return;
    char *to = chunks_.Room(Length());
    std::memcpy(to, start_, Length());
    for (uint32_t mark : ends_) {
      char *room = to + (mark >> 1);
      if (mark & 1) *room++ = '\r';
      *room = '\n';
    }
    ends_.clear();
    start_ = end_ = blockEnd_ = nullptr;
  }

 private:
  // Bytes of the run so far.
  size_t Length() const { return static_cast<size_t>(end_ - start_); }

  ChunkWriter &chunks_;
  const char *start_ = nullptr;     // the run's first byte in the pool, null for no run
  const char *end_ = nullptr;       // one past its last byte, its last line end's room included
  const char *blockEnd_ = nullptr;  // one past the pool block that holds it
  // Each line end of the run: where its room begins, counted from start_,
  // times two, plus 1 for "\r\n" (a run is at most a chunk long).
  std::vector<uint32_t> ends_;
};

// Hands the bytes a file of buffer holds to write, in chunks of about a
// megabyte (ChunkWriter): few writes, little memory. Stops early when write
// returns false.
static void WriteFileBytes(const detail::Buffer &buffer, const std::function<bool(std::string_view)> &write) {
  ChunkWriter chunks(write);
  if (buffer.byteOrderMark) chunks.Append(kByteOrderMark);
  LineRuns runs(chunks);
  // Each line end belongs to the piece before it, and the last piece has none.
  const StoredLine *before = nullptr;
  buffer.pieces.forEach([&runs, &before](const StoredLine &piece) {
    if (before != nullptr)
      runs.Add(before->text, before->crlf ? std::string_view("\r\n") : std::string_view("\n"));
    before = &piece;
  });
  if (before != nullptr) runs.Add(before->text, "");
  runs.Flush();
  chunks.Finish();
}

std::string FileBytes(int buffer) {
  std::string bytes;
  WriteFileBytes(detail::BufferFor(buffer), [&bytes](std::string_view chunk) {
    bytes += chunk;
    return true;
  });
  return bytes;
}

std::string SaveFile(const std::string &path) {
  SaveNote note;
  return SaveFile(path, note);
}

std::string SaveFile(const std::string &path, SaveNote &note) {
  return SaveFile(detail::CurrentForSetup().handle, path, note);
}

std::string SaveFile(int handle, const std::string &path, SaveNote &note) {
  const detail::Buffer &buffer = detail::BufferFor(handle);
  std::optional<SaveStep> fail = std::exchange(detail::State().failSave, std::nullopt);
  return detail::ReplaceFileContents(
      path, [&buffer](const std::function<bool(std::string_view)> &write) { WriteFileBytes(buffer, write); },
      fail, note);
}

bool FileIsReadOnly(const std::string &path) { return detail::ReadOnlyFile(path); }

void FailSave(SaveStep step) { detail::State().failSave = step; }

std::optional<SaveStep> SaveStepNamed(const std::string &name) {
  static const std::pair<const char *, SaveStep> steps[] = {
      {"create", SaveStep::Create},  {"mode", SaveStep::Mode},   {"backup", SaveStep::Backup},
      {"write", SaveStep::Write},    {"flush", SaveStep::Flush}, {"replace", SaveStep::Replace},
      {"restore", SaveStep::Restore}};
  for (const auto &[text, step] : steps)
    if (name == text) return step;
  return std::nullopt;
}

}  // namespace editor
