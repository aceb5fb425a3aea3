// Reading a file into a buffer and writing a buffer to a file.
#include <cstring>
#include <fstream>
#include <limits>

#include "hoststate.h"

namespace editor {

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
  in.seekg(0);
  in.read(bytes.get(), static_cast<std::streamsize>(size));
  return in.gcount() == static_cast<std::streamsize>(size);
}

// The file name of a path, without its folders.
static std::string FileNameOf(const std::string &path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Splits a file's size bytes into pieces at "\n" and "\r\n", in place: each
// line end becomes a NUL, and the spare byte behind the bytes another one, so
// that every piece is a text ended by a NUL. crlf tells whether the first
// line end was "\r\n". Returns views of the pieces.
static std::vector<std::string_view> SplitFile(char *bytes, size_t size, bool &crlf) {
  std::vector<std::string_view> pieces;
  crlf = false;
  char *from = bytes;
  char *stop = bytes + size;
  for (char *end; (end = static_cast<char *>(std::memchr(from, '\n', static_cast<size_t>(stop - from))));) {
    bool pair = end > from && end[-1] == '\r';
    if (pieces.empty()) crlf = pair;
    char *lineEnd = pair ? end - 1 : end;
    *lineEnd = '\0';
    pieces.emplace_back(from, static_cast<size_t>(lineEnd - from));
    from = end + 1;
  }
  *stop = '\0';
  pieces.emplace_back(from, static_cast<size_t>(stop - from));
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
  bool crlf = false;
  std::vector<std::string_view> pieces = SplitFile(bytes.get(), size, crlf);
  detail::State().texts.Adopt(std::move(bytes), size + 1);
  int handle = NewBuffer(name, {}, crlf);
  detail::BufferFor(handle).pieces.assign(std::move(pieces));
  return "";
}

std::string SaveFile(const std::string &path) {
  const detail::Buffer &buffer = detail::CurrentForSetup();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return "cannot write " + path;
  const char *lineEnd = buffer.crlf ? "\r\n" : "\n";
  // Written in chunks of about kSaveChunk bytes: few writes, little memory.
  constexpr size_t kSaveChunk = 1 << 20;
  std::string chunk;
  chunk.reserve(kSaveChunk * 2);
  for (size_t k = 0; k < buffer.pieces.size() && out; k++) {
    if (k > 0) chunk += lineEnd;
    chunk += buffer.pieces.at(k);
    if (chunk.size() < kSaveChunk) continue;
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    chunk.clear();
  }
  out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  out.close();
  if (!out) return "cannot write " + path;
  return "";
}

}  // namespace editor
