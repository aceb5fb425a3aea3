// The native resource reader: finds the resources compiled into a module and
// reads dialog templates out of the resource script, as the Windows loader and
// the dialog manager read the templates that windres compiled into the DLL.
//
// The script language read here is the subset Linarr's script uses:
//   #define NAME EXPRESSION                  numeric constants
//   ID DIALOG x, y, w, h                     (or DIALOGEX, with an optional help id)
//     STYLE EXPRESSION | CAPTION "text" | FONT size, "name"[, weight, italic, charset]
//   BEGIN (or {) ... END (or })
//     CONTROL "text", id, class, style, x, y, w, h[, exstyle]
//   ID CURSOR "file" | ID BITMAP "file"       resource files, skipped here
// with // and /* */ comments, expressions of numbers (decimal or 0x, with an
// optional L or U suffix), defined names, unary minus, | and parentheses, and
// strings with "" for a quote and the escapes \\ \" \n \r \t \a \xHH \ooo.
//
// Styles follow what windres writes: a dialog without STYLE gets WS_POPUP |
// WS_BORDER | WS_SYSMENU; CAPTION adds WS_CAPTION, FONT adds DS_SETFONT; every
// CONTROL gets WS_CHILD | WS_VISIBLE. Known window classes are upper-cased.
#include <dlfcn.h>

#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "../resources/nativeresources.h"
#include "resources.h"

namespace standin {

namespace {

// ---- Tokens -----------------------------------------------------------------

enum class TokenKind { Number, Name, String, Punct, Hash, End };

// One token of the script; `line` is 1-based.
struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;     // the name, the punctuation, or the string's contents
  uint32_t number = 0;  // a number's value
  int line = 0;
};

[[noreturn]] void ScriptError(int line, const std::string &message) {
  throw std::runtime_error("resource script line " + std::to_string(line) + ": " + message);
}

// Splits the script into tokens.
class Lexer {
 public:
  explicit Lexer(const std::string &script) : text_(script) {}

  std::vector<Token> Run() {
    std::vector<Token> tokens;
    for (SkipBlanks(); at_ < text_.size(); SkipBlanks()) tokens.push_back(Next());
    // The end is reported on the last line that holds a token.
    tokens.push_back(Token{TokenKind::End, "end of script", 0, tokens.empty() ? 1 : tokens.back().line});
    return tokens;
  }

 private:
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
    if (close == std::string::npos) ScriptError(opened, "comment is not closed");
    for (; at_ < close + 2; at_++)
      if (text_[at_] == '\n') line_++;
  }

  Token Next() {
    bool first = lineStart_;
    lineStart_ = false;
    char c = text_[at_];
    if (c == '#') {
      if (!first) ScriptError(line_, "'#' in the middle of a line");
      size_t word = at_ + 1;
      while (word < text_.size() && (text_[word] == ' ' || text_[word] == '\t')) word++;
      size_t end = word;
      while (end < text_.size() && std::isalpha(static_cast<unsigned char>(text_[end]))) end++;
      if (text_.compare(word, end - word, "define") != 0 || end - word != 6)
        ScriptError(line_, "only #define is read here, found #" + text_.substr(word, end - word));
      at_ = end;
      return Token{TokenKind::Hash, "#define", 0, line_};
    }
    if (std::isdigit(static_cast<unsigned char>(c))) return NumberToken();
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') return NameToken();
    if (c == '"') return StringToken();
    if (std::string(",|(){}-").find(c) != std::string::npos) {
      at_++;
      return Token{TokenKind::Punct, std::string(1, c), 0, line_};
    }
    ScriptError(line_, std::string("unexpected character '") + c + "'");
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
      if (digit >= base) ScriptError(line_, "bad digit in number " + text_.substr(start, at_ + 1 - start));
      value = value * base + digit;
      if (value > 0xFFFFFFFFu) ScriptError(line_, "number does not fit 32 bits");
    }
    if (digits == 0) ScriptError(line_, "number without digits");
    while (at_ < text_.size() && std::string("lLuU").find(text_[at_]) != std::string::npos) at_++;
    if (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_'))
      ScriptError(line_, "bad number " + text_.substr(start, at_ + 1 - start));
    return Token{TokenKind::Number, text_.substr(start, at_ - start), static_cast<uint32_t>(value), line_};
  }

  Token NameToken() {
    size_t start = at_;
    while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_'))
      at_++;
    return Token{TokenKind::Name, text_.substr(start, at_ - start), 0, line_};
  }

  Token StringToken() {
    int line = line_;
    std::string value;
    for (at_++;; at_++) {
      if (at_ >= text_.size() || text_[at_] == '\n') ScriptError(line, "string is not closed");
      char c = text_[at_];
      if (c == '"' && text_.compare(at_, 2, "\"\"") == 0) {
        value += '"', at_++;
      } else if (c == '"') {
        at_++;
        return Token{TokenKind::String, value, 0, line};
      } else if (c == '\\') {
        value += Escape(line);
      } else {
        value += c;
      }
    }
  }

  // Reads the escape at at_ (a backslash); leaves at_ on its last character.
  char Escape(int line) {
    if (++at_ >= text_.size()) ScriptError(line, "string is not closed");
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
    ScriptError(line, std::string("unknown escape \\") + c);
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
    if (count == 0 || value > 0xFF) ScriptError(line, "bad numeric escape");
    return value;
  }

  const std::string &text_;
  size_t at_ = 0;
  int line_ = 1;
  bool lineStart_ = true;
};

// ---- Parser -------------------------------------------------------------------

// Style bits windres adds on its own.
constexpr uint32_t kDefaultDialogStyle = kWsPopup | kWsBorder | kWsSysmenu;
constexpr uint32_t kControlStyle = kWsChild | kWsVisible;

// Reads the statements of a script (or of one directive line) from tokens.
class Parser {
 public:
  Parser(std::vector<Token> tokens, std::map<std::string, uint32_t> &defines)
      : tokens_(std::move(tokens)), defines_(defines) {}

  // Reads the whole script and returns its dialogs by id.
  std::map<int, DialogTemplate> Script() {
    std::map<int, DialogTemplate> dialogs;
    while (Peek().kind != TokenKind::End) {
      if (Peek().kind == TokenKind::Hash) {
        Directive();
        continue;
      }
      int line = Peek().line;
      int id = Id("resource id");
      std::optional<DialogTemplate> dialog = Resource();
      if (dialog && !dialogs.emplace(id, *dialog).second)
        ScriptError(line, "dialog " + std::to_string(id) + " is defined twice");
    }
    return dialogs;
  }

  // Reads a whole expression, and nothing after it.
  uint32_t WholeExpression() {
    uint32_t value = Expression();
    if (Peek().kind != TokenKind::End) Unexpected("the end of the line");
    return value;
  }

 private:
  const Token &Peek() const { return tokens_[at_]; }
  const Token &Take() { return tokens_[at_ < tokens_.size() - 1 ? at_++ : at_]; }

  [[noreturn]] void Unexpected(const std::string &wanted) const {
    const Token &token = Peek();
    std::string found = token.kind == TokenKind::String ? "\"" + token.text + "\"" : token.text;
    ScriptError(token.line, "expected " + wanted + ", found " + found);
  }

  // Whether the next token is the keyword (any case) or the punctuation.
  bool AtKeyword(const std::string &keyword) const {
    const Token &token = Peek();
    if (token.kind != TokenKind::Name || token.text.size() != keyword.size()) return false;
    for (size_t i = 0; i < keyword.size(); i++)
      if (std::toupper(static_cast<unsigned char>(token.text[i])) != keyword[i]) return false;
    return true;
  }
  bool AtPunct(const std::string &punct) const {
    return Peek().kind == TokenKind::Punct && Peek().text == punct;
  }
  void ExpectComma() {
    if (!AtPunct(",")) Unexpected("','");
    Take();
  }

  // #define NAME EXPRESSION, the only directive read (the lexer refuses others).
  void Directive() {
    int line = Take().line;
    std::vector<Token> rest;
    while (Peek().kind != TokenKind::End && Peek().line == line) rest.push_back(Take());
    if (rest.size() < 2 || rest[0].kind != TokenKind::Name)
      ScriptError(line, "#define needs a name and a numeric value");
    std::string name = rest[0].text;
    std::vector<Token> value(rest.begin() + 1, rest.end());
    value.push_back(Token{TokenKind::End, "end of the line", 0, line});
    uint32_t number = Parser(value, defines_).WholeExpression();
    auto known = defines_.find(name);
    if (known != defines_.end() && known->second != number) ScriptError(line, name + " is defined twice");
    defines_[name] = number;
  }

  // The rest of a resource statement after its id: a dialog, or a resource
  // file, which gives nothing.
  std::optional<DialogTemplate> Resource() {
    if (AtKeyword("DIALOG") || AtKeyword("DIALOGEX")) {
      bool extended = AtKeyword("DIALOGEX");
      Take();
      return Dialog(extended);
    }
    if (AtKeyword("CURSOR") || AtKeyword("BITMAP")) {
      Take();
      String("a file name");
      return std::nullopt;
    }
    Unexpected("DIALOG, DIALOGEX, CURSOR or BITMAP");
  }

  // A dialog: its rectangle, its options and its controls.
  DialogTemplate Dialog(bool extended) {
    DialogTemplate dialog;
    dialog.x = Coordinate("x");
    ExpectComma();
    dialog.y = Coordinate("y");
    ExpectComma();
    dialog.width = Coordinate("width");
    ExpectComma();
    dialog.height = Coordinate("height");
    if (extended && AtPunct(",")) {
      Take();
      Expression();  // the help id, which the templates do not keep
    }
    DialogOptions(dialog, extended);
    if (!AtKeyword("BEGIN") && !AtPunct("{")) Unexpected("BEGIN");
    Take();
    while (!AtKeyword("END") && !AtPunct("}")) dialog.controls.push_back(Control());
    Take();
    return dialog;
  }

  // STYLE, CAPTION and FONT, in any order, up to BEGIN.
  void DialogOptions(DialogTemplate &dialog, bool extended) {
    bool styled = false, captioned = false, font = false;
    for (;;) {
      if (AtKeyword("STYLE")) {
        Take();
        dialog.style = Expression();
        styled = true;
      } else if (AtKeyword("CAPTION")) {
        Take();
        dialog.caption = String("the caption");
        captioned = true;
      } else if (AtKeyword("FONT")) {
        Take();
        Font(dialog, extended);
        font = true;
      } else {
        break;
      }
    }
    if (!styled) dialog.style = kDefaultDialogStyle;
    if (captioned) dialog.style |= kWsCaption;
    if (font) dialog.style |= kDsSetfont;
  }

  // FONT size, "name", and for DIALOGEX optionally weight, italic, charset.
  void Font(DialogTemplate &dialog, bool extended) {
    int line = Peek().line;
    uint32_t size = Expression();
    if (size > 0xFFFF) ScriptError(line, "font size out of range");
    dialog.fontSize = static_cast<int>(size);
    ExpectComma();
    dialog.fontName = String("the font name");
    for (int extra = 0; extended && extra < 3 && AtPunct(","); extra++) {
      Take();
      Expression();  // weight, italic, character set: not kept
    }
  }

  // CONTROL "text", id, class, style, x, y, width, height[, exstyle].
  ControlTemplate Control() {
    if (!AtKeyword("CONTROL")) Unexpected("CONTROL or END");
    Take();
    ControlTemplate control;
    control.text = String("the control's text");
    ExpectComma();
    control.id = Id("control id");
    ExpectComma();
    control.className = ClassName();
    ExpectComma();
    control.style = Expression() | kControlStyle;
    int *fields[] = {&control.x, &control.y, &control.width, &control.height};
    const char *names[] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; i++) {
      ExpectComma();
      *fields[i] = Coordinate(names[i]);
    }
    if (AtPunct(",")) {
      Take();
      int line = Peek().line;
      if (Expression() != 0) ScriptError(line, "extended control styles are not read here");
    }
    return control;
  }

  // A window class, quoted or bare; the system's classes in upper case.
  std::string ClassName() {
    static const std::set<std::string> known = {"BUTTON",  "EDIT",      "STATIC",
                                                "LISTBOX", "SCROLLBAR", "COMBOBOX"};
    if (Peek().kind != TokenKind::String && Peek().kind != TokenKind::Name) Unexpected("a window class");
    bool quoted = Peek().kind == TokenKind::String;
    std::string name = Take().text, upper = name;
    for (char &c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (known.count(upper)) return upper;
    if (!quoted) ScriptError(tokens_[at_ - 1].line, "unknown window class " + name);
    return name;
  }

  std::string String(const std::string &what) {
    if (Peek().kind != TokenKind::String) Unexpected(what + " in double quotes");
    return Take().text;
  }

  // An id: a 16-bit value, kept signed when it is negative (-1 for statics).
  int Id(const std::string &what) {
    int line = Peek().line;
    int32_t value = static_cast<int32_t>(Expression());
    if (value < -32768 || value > 65535) ScriptError(line, what + " out of range");
    return value;
  }

  // A dialog-unit value: 16 bits, signed.
  int Coordinate(const std::string &what) {
    int line = Peek().line;
    int32_t value = static_cast<int32_t>(Expression());
    if (value < -32768 || value > 32767) ScriptError(line, what + " out of range");
    return value;
  }

  // EXPRESSION: TERM { '|' TERM }.
  uint32_t Expression() {
    uint32_t value = Term();
    while (AtPunct("|")) {
      Take();
      value |= Term();
    }
    return value;
  }

  // TERM: number, defined name, '-' TERM or '(' EXPRESSION ')'.
  uint32_t Term() {
    const Token &token = Peek();
    if (token.kind == TokenKind::Number) return Take().number;
    if (token.kind == TokenKind::Name) {
      auto known = defines_.find(token.text);
      if (known == defines_.end()) ScriptError(token.line, "unknown name " + token.text);
      Take();
      return known->second;
    }
    if (AtPunct("-")) {
      Take();
      return 0u - Term();
    }
    if (AtPunct("(")) {
      Take();
      uint32_t value = Expression();
      if (!AtPunct(")")) Unexpected("')'");
      Take();
      return value;
    }
    Unexpected("a number or a name");
  }

  std::vector<Token> tokens_;
  size_t at_ = 0;
  std::map<std::string, uint32_t> &defines_;
};

// ---- Module resources -----------------------------------------------------------

// Copies one resource file of the table into `out`. Returns "" or the reason
// the entry is bad.
std::string AddResourceFile(const LinarrNativeResource &item, ModuleResources &out) {
  if (!item.type || !item.bytes || item.size == 0) return "an empty resource entry";
  std::string type = item.type;
  std::map<int, std::vector<uint8_t>> *files = type == "CURSOR"   ? &out.cursors
                                               : type == "BITMAP" ? &out.bitmaps
                                                                  : nullptr;
  if (!files) return "a resource of unknown type " + type;
  std::vector<uint8_t> bytes(item.bytes, item.bytes + item.size);
  if (!files->emplace(item.id, std::move(bytes)).second)
    return type + " " + std::to_string(item.id) + " appears twice";
  return "";
}

}  // namespace

std::optional<DialogTemplate> ParseDialogTemplate(const std::string &script, int id) {
  std::map<std::string, uint32_t> defines;
  std::map<int, DialogTemplate> dialogs = Parser(Lexer(script).Run(), defines).Script();
  auto found = dialogs.find(id);
  if (found == dialogs.end()) return std::nullopt;
  return found->second;
}

bool ReadModuleResources(void *module, ModuleResources &out, std::string &error) {
  dlerror();
  const auto *table = static_cast<const LinarrNativeResourceTable *>(
      dlsym(module ? module : RTLD_DEFAULT, LINARR_NATIVE_RESOURCES_SYMBOL));
  if (!table) {
    error = std::string("the module carries no resources (no symbol ") + LINARR_NATIVE_RESOURCES_SYMBOL + ")";
    return false;
  }
  if (!table->script || table->scriptSize == 0 || (table->itemCount && !table->items)) {
    error = "the module's resource table is empty or broken";
    return false;
  }
  ModuleResources resources;
  resources.script.assign(table->script, table->scriptSize);
  for (unsigned i = 0; i < table->itemCount; i++) {
    std::string problem = AddResourceFile(table->items[i], resources);
    if (!problem.empty()) {
      error = "the module's resources hold " + problem;
      return false;
    }
  }
  out = std::move(resources);
  return true;
}

}  // namespace standin
