// Fuzz target: a file loaded into the stand-in editor and saved again.
//
// Any bytes without a NUL load, and saving the buffer unchanged gives the same
// bytes: each line keeps its own line end ("\n", "\r\n", or none after the
// last), a lone "\r" stays text, and a UTF-8 byte-order mark is written back
// first. A file holding a NUL is refused and loads nothing. A fault aborts.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "editor/editor.h"

namespace {

[[noreturn]] void Fail(const std::string &what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

// Returns the bytes of the file at path.
std::string ReadBack(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A file of this process's own, so that parallel fuzzing jobs do not meet.
std::string OwnPath(const char *what) {
  return "/tmp/linarr-fuzz-files-" + std::to_string(getpid()) + "-" + what;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string bytes(reinterpret_cast<const char *>(data), size);
  const std::string in = OwnPath("in"), out = OwnPath("out");
  std::ofstream(in, std::ios::binary) << bytes;
  editor::Reset();
  std::string error = editor::LoadFile(in);
  bool hasNul = bytes.find('\0') != std::string::npos;
  if (hasNul != !error.empty())
    Fail("a file " + std::string(hasNul ? "with" : "without") + " a NUL: \"" + error + "\"");
  if (hasNul) {
    if (!editor::Buffers().empty()) Fail("a refused file left a buffer");
    return 0;
  }
  if (!editor::SaveFile(out).empty()) Fail("the buffer could not be saved");
  if (ReadBack(out) != bytes) Fail("the saved file differs from the loaded one");
  std::remove(in.c_str());
  std::remove(out.c_str());
  return 0;
}
