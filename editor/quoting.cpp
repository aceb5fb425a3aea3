// Quoted texts with C escapes, as scenarios and transcripts write them.
#include <cstdio>

#include "editor.h"
#include "platform/quote.h"

namespace editor {

std::string Quote(const std::string &text) { return transcript::Quote(text); }

// The value of a hexadecimal digit, or -1.
static int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads the \x escape whose digits start at text[pos]; sets pos behind them.
static char ReadHexEscape(const std::string &text, size_t &pos) {
  int value = 0, digits = 0;
  while (digits < 2 && pos < text.size() && HexDigit(text[pos]) >= 0) {
    value = value * 16 + HexDigit(text[pos++]);
    digits++;
  }
  if (digits == 0) throw std::invalid_argument("\\x needs one or two hexadecimal digits");
  if (value == 0) throw std::invalid_argument("a text cannot hold a NUL byte (\\x00)");
  return static_cast<char>(value);
}

// Reads the escape whose letter is at text[pos]; sets pos behind it.
static char ReadEscape(const std::string &text, size_t &pos) {
  if (pos >= text.size()) throw std::invalid_argument("the text ends inside an escape");
  char letter = text[pos++];
  switch (letter) {
    case '"':
      return '"';
    case '\\':
      return '\\';
    case 't':
      return '\t';
    case 'r':
      return '\r';
    case 'n':
      return '\n';
    case 'x':
      return ReadHexEscape(text, pos);
    default:
      throw std::invalid_argument(std::string("unknown escape \\") + letter);
  }
}

std::string Unquote(const std::string &text, size_t &pos) {
  if (pos >= text.size() || text[pos] != '"')
    throw std::invalid_argument("a quoted text must start with '\"'");
  std::string out;
  for (size_t k = pos + 1; k < text.size();) {
    char c = text[k++];
    if (c == '"') {
      pos = k;
      return out;
    }
    out += c == '\\' ? ReadEscape(text, k) : c;
  }
  throw std::invalid_argument("the quoted text has no closing '\"'");
}

}  // namespace editor
