// Quoting of texts in transcripts and scenarios: C escapes, so that any text
// fits on one line and reads back byte for byte. Header-only and portable, so
// that the native stand-in, the Windows stand-in and the editor core share it.
#ifndef LINARR_PLATFORM_QUOTE_H
#define LINARR_PLATFORM_QUOTE_H

#include <cstdarg>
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

// Returns text with each byte that does not print (below 0x20, from 0x7f)
// written as its escape and every other byte as it is: for error messages,
// which show a scenario's or a file's bytes among words of their own.
inline std::string EscapeUnprintable(const std::string &text) {
  std::string escaped;
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F)
      escaped += c;
    else
      escaped += EscapeByte(byte);
  }
  return escaped;
}

// Returns the text that a printf format makes of its arguments, with its
// unprintable bytes escaped as EscapeUnprintable does.
inline std::string EscapedFormat(const char *format, va_list arguments) {
  va_list measured;
  va_copy(measured, arguments);
  int length = std::vsnprintf(nullptr, 0, format, measured);
  va_end(measured);
  if (length < 0) return EscapeUnprintable(format);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(&text[0], text.size(), format, arguments);
  text.resize(static_cast<size_t>(length));
  return EscapeUnprintable(text);
}

// Returns text in double quotes with its bytes escaped.
inline std::string Quote(const std::string &text) {
  std::string quoted = "\"";
  for (char c : text) quoted += EscapeByte(static_cast<unsigned char>(c));
  return quoted + "\"";
}

}  // namespace transcript

#endif
