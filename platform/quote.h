// Quoting of texts in transcripts and scenarios: C escapes, so that any text
// fits on one line and reads back byte for byte. Header-only and portable, so
// that the native stand-in, the Windows stand-in and the editor core share it.
#ifndef LINARR_PLATFORM_QUOTE_H
#define LINARR_PLATFORM_QUOTE_H

#include <cstdio>
#include <string>

namespace transcript {

// Returns the escape of one byte inside a quoted text, or the byte itself:
// \" \\ \t \r \n, and \xHH for other bytes below 0x20 and from 0x7f.
inline std::string EscapeByte(unsigned char byte) {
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

// Returns text in double quotes with its bytes escaped.
inline std::string Quote(const std::string &text) {
  std::string quoted = "\"";
  for (char c : text) quoted += EscapeByte(static_cast<unsigned char>(c));
  return quoted + "\"";
}

}  // namespace transcript

#endif
