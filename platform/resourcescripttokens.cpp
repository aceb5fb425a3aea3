// Splits a resource script, or a file it includes, into tokens:
//   - // and /* */ comments, blanks and line ends between tokens;
//   - numbers, decimal or 0x, with an optional L or U suffix, of 32 bits;
//   - names: a letter or '_', then letters, digits and '_';
//   - strings in double quotes, with "" for a quote and the escapes
//     \\ \" \n \r \t \a \xHH \ooo, on one line;
//   - the punctuation , | ( ) { } -;
//   - a directive: '#' at the start of its line and its word, one of
//     #define, #include ("FILE" only, never <FILE>), #ifndef and #endif.
// What the directives and the other tokens mean is the reader's
// (resourcescript.cpp).
#include "resourcescripttokens.h"

#include <cctype>
#include <cstddef>
#include <set>
#include <stdexcept>
#include <utility>

namespace standin::scripttokens {

namespace {

// The place an error names: "resource script line 3" or "resourceids.h line 3".
std::string Place(const std::string &file, int line) {
  return (file.empty() ? "resource script" : file) + " line " + std::to_string(line);
}

// The directives the reader takes.
const std::set<std::string> kDirectives = {"define", "include", "ifndef", "endif"};

// Splits the text of the script or of one included file into tokens.
class Lexer {
 public:
  Lexer(const std::string &text, std::string file, int depth)
      : text_(text), file_(std::move(file)), depth_(depth) {}

  // Every token, then FileEnd (an included file) or End (the script).
  std::vector<Token> Run() {
    std::vector<Token> tokens;
    for (SkipBlanks(); at_ < text_.size(); SkipBlanks()) tokens.push_back(Next());
    // The end is reported on the last line that holds a token.
    Token end = Make(depth_ > 0 ? TokenKind::FileEnd : TokenKind::End,
                     depth_ > 0 ? "end of " + file_ : "end of script", 0);
    end.line = tokens.empty() ? 1 : tokens.back().line;
    tokens.push_back(end);
    return tokens;
  }

 private:
  [[noreturn]] void Error(int line, const std::string &message) const { ScriptError(file_, line, message); }

  Token Make(TokenKind kind, std::string text, uint32_t number) const {
    return Token{kind, std::move(text), number, line_, file_, depth_};
  }

  // Skips blanks, line ends and comments.
  void SkipBlanks() {
    while (at_ < text_.size()) {
      char c = text_[at_];
      if (c == '\n') {
        line_++, at_++, lineStart_ = true;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        at_++;
      } else if (text_.compare(at_, 2, "//") == 0) {
        while (at_ < text_.size() && text_[at_] != '\n') at_++;
      } else if (text_.compare(at_, 2, "/*") == 0) {
        SkipBlockComment();
      } else {
        return;
      }
    }
  }

  void SkipBlockComment() {
    int opened = line_;
    size_t close = text_.find("*/", at_ + 2);
    if (close == std::string::npos) Error(opened, "comment is not closed");
    for (; at_ < close + 2; at_++)
      if (text_[at_] == '\n') line_++;
  }

  Token Next() {
    bool first = lineStart_;
    lineStart_ = false;
    char c = text_[at_];
    if (c == '#') return DirectiveToken(first);
    if (std::isdigit(static_cast<unsigned char>(c))) return NumberToken();
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') return NameToken();
    if (c == '"') return StringToken();
    if (std::string(",|(){}-").find(c) != std::string::npos) {
      at_++;
      return Make(TokenKind::Punct, std::string(1, c), 0);
    }
    Error(line_, std::string("unexpected character '") + c + "'");
  }

  // '#' and the directive's word, which the token's text holds.
  Token DirectiveToken(bool first) {
    if (!first) Error(line_, "'#' in the middle of a line");
    size_t word = at_ + 1;
    while (word < text_.size() && (text_[word] == ' ' || text_[word] == '\t')) word++;
    size_t end = word;
    while (end < text_.size() && std::isalpha(static_cast<unsigned char>(text_[end]))) end++;
    std::string directive = text_.substr(word, end - word);
    if (!kDirectives.count(directive))
      Error(line_, "only #define, #include, #ifndef and #endif are read here, found #" + directive);
    at_ = end;
    if (directive == "include") {
      size_t name = at_;
      while (name < text_.size() && (text_[name] == ' ' || text_[name] == '\t')) name++;
      if (name < text_.size() && text_[name] == '<')
        Error(line_, "#include <...> names a system header, which is not read here; include \"FILE\"");
    }
    return Make(TokenKind::Hash, directive, 0);
  }

  Token NumberToken() {
    size_t start = at_;
    int base = 10;
    if (text_.compare(at_, 2, "0x") == 0 || text_.compare(at_, 2, "0X") == 0) base = 16, at_ += 2;
    uint64_t value = 0;
    size_t digits = 0;
    for (; at_ < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[at_])); at_++, digits++) {
      int digit = std::isdigit(static_cast<unsigned char>(text_[at_])) ? text_[at_] - '0'
                                                                       : std::tolower(text_[at_]) - 'a' + 10;
      if (digit >= base) Error(line_, "bad digit in number " + text_.substr(start, at_ + 1 - start));
      value = value * base + digit;
      if (value > 0xFFFFFFFFu) Error(line_, "number does not fit 32 bits");
    }
    if (digits == 0) Error(line_, "number without digits");
    while (at_ < text_.size() && std::string("lLuU").find(text_[at_]) != std::string::npos) at_++;
    if (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_'))
      Error(line_, "bad number " + text_.substr(start, at_ + 1 - start));
    return Make(TokenKind::Number, text_.substr(start, at_ - start), static_cast<uint32_t>(value));
  }

  Token NameToken() {
    size_t start = at_;
    while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_'))
      at_++;
    return Make(TokenKind::Name, text_.substr(start, at_ - start), 0);
  }

  Token StringToken() {
    Token token = Make(TokenKind::String, "", 0);
    for (at_++;; at_++) {
      if (at_ >= text_.size() || text_[at_] == '\n') Error(token.line, "string is not closed");
      char c = text_[at_];
      if (c == '"' && text_.compare(at_, 2, "\"\"") == 0) {
        token.text += '"', at_++;
      } else if (c == '"') {
        at_++;
        return token;
      } else if (c == '\\') {
        token.text += Escape(token.line);
      } else {
        token.text += c;
      }
    }
  }

  // Reads the escape at at_ (a backslash); leaves at_ on its last character.
  char Escape(int line) {
    if (++at_ >= text_.size()) Error(line, "string is not closed");
    char c = text_[at_];
    switch (c) {
      case '\\':
        return '\\';
      case '"':
        return '"';
      case 'n':
        return '\n';
      case 'r':
        return '\r';
      case 't':
        return '\t';
      case 'a':
        return '\a';
      case 'x':
        return static_cast<char>(EscapeDigits(line, 16, 2));
    }
    if (c >= '0' && c <= '7') {
      at_--;
      return static_cast<char>(EscapeDigits(line, 8, 3));
    }
    Error(line, std::string("unknown escape \\") + c);
  }

  // Reads up to `most` digits of `base` after at_; leaves at_ on the last.
  unsigned EscapeDigits(int line, int base, int most) {
    unsigned value = 0;
    int count = 0;
    for (; count < most && at_ + 1 < text_.size(); count++) {
      char d = static_cast<char>(std::tolower(text_[at_ + 1]));
      int digit = d >= '0' && d <= '9' ? d - '0' : (d >= 'a' && d <= 'f' ? d - 'a' + 10 : 99);
      if (digit >= base) break;
      value = value * base + digit, at_++;
    }
    if (count == 0 || value > 0xFF) Error(line, "bad numeric escape");
    return value;
  }

  const std::string &text_;
  const std::string file_;
  const int depth_;
  size_t at_ = 0;
  int line_ = 1;
  bool lineStart_ = true;
};

}  // namespace

[[noreturn]] void ScriptError(const std::string &file, int line, const std::string &message) {
  throw std::runtime_error(Place(file, line) + ": " + message);
}

std::vector<Token> SplitIntoTokens(const std::string &text, const std::string &file, int depth) {
  return Lexer(text, file, depth).Run();
}

}  // namespace standin::scripttokens
