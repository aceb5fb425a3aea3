// Reading a file into a buffer and writing a buffer to a file.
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
  std::vector<std::string> pieces(1);
  bool seenLineEnd = false;
  crlf = false;
  for (size_t k = 0; k < bytes.size(); k++) {
    bool pair = bytes[k] == '\r' && k + 1 < bytes.size() && bytes[k + 1] == '\n';
    if (bytes[k] != '\n' && !pair) {
      pieces.back() += bytes[k];
      continue;
    }
    if (!seenLineEnd) crlf = pair;
    seenLineEnd = true;
    if (pair) k++;
    pieces.emplace_back();
  }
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
  for (size_t k = 0; k < buffer.pieces.size(); k++) {
    if (k > 0) out << lineEnd;
    out << buffer.pieces.at(k);
  }
  out.close();
  if (!out) return "cannot write " + path;
  return "";
}

}  // namespace editor
