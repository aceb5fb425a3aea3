// Reading a file into a buffer and writing a buffer to a file.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "hoststate.h"

namespace editor {

// Reads a whole file. Returns false when it cannot be read.
static bool ReadWholeFile(const std::string &path, std::string &bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return false;
  bytes = content.str();
  return true;
}

// The file name of a path, without its folders.
static std::string FileNameOf(const std::string &path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Splits a file's bytes into pieces at "\n" and "\r\n"; crlf tells whether
// the first line end was "\r\n".
static std::vector<std::string> SplitFile(const std::string &bytes, bool &crlf) {
  std::vector<std::string> pieces;
  pieces.reserve(static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
  crlf = false;
  size_t from = 0;
  for (size_t end = bytes.find('\n'); end != std::string::npos; end = bytes.find('\n', from)) {
    bool pair = end > from && bytes[end - 1] == '\r';
    if (pieces.empty()) crlf = pair;
    pieces.emplace_back(bytes, from, end - from - (pair ? 1 : 0));
    from = end + 1;
  }
  pieces.emplace_back(bytes, from, std::string::npos);
  return pieces;
}

std::string LoadFile(const std::string &path) { return LoadFile(path, FileNameOf(path)); }

std::string LoadFile(const std::string &path, const std::string &name) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return "cannot read " + path;
  size_t nul = bytes.find('\0');
  if (nul != std::string::npos)
    return path + " holds a NUL byte at offset " + std::to_string(nul) + "; a buffer cannot hold it";
  bool crlf = false;
  std::vector<std::string> pieces = SplitFile(bytes, crlf);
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
