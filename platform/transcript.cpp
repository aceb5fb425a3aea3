// The transcript: one line per observable event, sent to the host process's
// sink, and the quoting that makes any text fit on one line.
#include <cstdio>

#include "platformstate.h"

namespace standin {

using namespace detail;

void SetEventSink(EventSink sink) { S().sink = std::move(sink); }

void Emit(const std::string &line) {
  if (line.find('\n') != std::string::npos) Fail("Emit: transcript line holds a line end: %s", line.c_str());
  if (S().sink) S().sink(line);
}

// Returns the escape of one byte inside a quoted text, or the byte itself.
static std::string EscapeByte(unsigned char byte) {
  switch (byte) {
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    case '\t':
      return "\\t";
    case '\r':
      return "\\r";
    case '\n':
      return "\\n";
  }
  if (byte >= 0x20 && byte < 0x7F) return std::string(1, static_cast<char>(byte));
  char escape[5];
  std::snprintf(escape, sizeof escape, "\\x%02X", byte);
  return escape;
}

std::string Quote(const std::string &text) {
  std::string quoted = "\"";
  for (char c : text) quoted += EscapeByte(static_cast<unsigned char>(c));
  return quoted + "\"";
}

}  // namespace standin
