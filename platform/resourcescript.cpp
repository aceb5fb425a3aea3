// The native reader of resource scripts: reads dialog templates and resource
// file statements out of the script, as windres and the dialog manager read
// the templates compiled into the DLL.
//
// The script language read here is the subset Linarr's script and the header
// of its ids (resources/resourceids.h) use:
//   #define NAME EXPRESSION | #define NAME      a numeric constant, or a name alone
//   #include "FILE"                           the file's text, read in its place
//   #ifndef NAME ... #endif                   read when NAME is not defined (a guard)
//   ID DIALOG x, y, w, h                      (or DIALOGEX, with an optional help id)
//     STYLE EXPRESSION | CAPTION "text" | FONT size, "name"[, weight, italic, charset]
//   BEGIN (or {) ... END (or })
//     CONTROL "text", id, class, style, x, y, w, h[, exstyle]
//   ID CURSOR "file" | ID BITMAP "file"        resource files
// with expressions of numbers, defined names, unary minus, | and parentheses.
// Directives stand between statements, each at the start of its line. The
// tokens (comments, numbers, names, strings and their escapes) are read as
// resourcescripttokens.cpp says.
//
// Styles follow what windres writes: a dialog without STYLE gets WS_POPUP |
// WS_BORDER | WS_SYSMENU; CAPTION adds WS_CAPTION, FONT adds DS_SETFONT; every
// CONTROL gets WS_CHILD | WS_VISIBLE. Known window classes are upper-cased.
#include "resourcescript.h"

#include "resourcescripttokens.h"

#include <cctype>
#include <cstddef>
#include <set>
#include <utility>

namespace standin {

namespace {

using scripttokens::ScriptError;
using scripttokens::SplitIntoTokens;
using scripttokens::Token;
using scripttokens::TokenKind;

// Style bits windres adds on its own.
constexpr uint32_t kDefaultDialogStyle = kWsPopup | kWsBorder | kWsSysmenu;
constexpr uint32_t kControlStyle = kWsChild | kWsVisible;
// How deep files may include each other: deeper means a file includes itself.
constexpr int kIncludeDepthLimit = 8;

// The defined names: a number, or nothing for a name defined alone.
using Defines = std::map<std::string, std::optional<uint32_t>>;

// An #ifndef whose #endif has not come yet.
struct OpenCondition {
  std::string name;
  std::string file;
  int line;
  int depth;
};

// Reads the statements of a script (or the value of one #define) from tokens.
class Parser {
 public:
  Parser(std::vector<Token> tokens, Defines &defines, const IncludeReader &reader)
      : tokens_(std::move(tokens)), defines_(defines), reader_(reader) {}

  // Reads the whole script, with the files it includes.
  ResourceScript Script() {
    ResourceScript script;
    std::set<std::pair<std::string, int>> files;
    for (;;) {
      const Token &token = Peek();
      if (token.kind == TokenKind::End || token.kind == TokenKind::FileEnd) {
        CloseFile(token);
        if (token.kind == TokenKind::End) return script;
        Take();
      } else if (token.kind == TokenKind::Hash) {
        Directive();
      } else {
        Statement(script, files);
      }
    }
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

  [[noreturn]] void Error(const Token &token, const std::string &message) const {
    ScriptError(token.file, token.line, message);
  }

  [[noreturn]] void Unexpected(const std::string &wanted) const {
    const Token &token = Peek();
    std::string found = token.kind == TokenKind::String ? "\"" + token.text + "\"" : token.text;
    Error(token, "expected " + wanted + ", found " + found);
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

  // One resource statement: its id, then a dialog or a resource file.
  void Statement(ResourceScript &script, std::set<std::pair<std::string, int>> &files) {
    const Token start = Peek();
    int id = Id("resource id");
    if (AtKeyword("DIALOG") || AtKeyword("DIALOGEX")) {
      bool extended = AtKeyword("DIALOGEX");
      Take();
      if (!script.dialogs.emplace(id, Dialog(extended)).second)
        Error(start, "dialog " + std::to_string(id) + " is defined twice");
    } else if (AtKeyword("CURSOR") || AtKeyword("BITMAP")) {
      std::string type = AtKeyword("CURSOR") ? "CURSOR" : "BITMAP";
      Take();
      script.files.push_back(ResourceFileStatement{type, id, String("a file name")});
      if (!files.insert({type, id}).second)
        Error(start, type + " " + std::to_string(id) + " is defined twice");
    } else {
      Unexpected("DIALOG, DIALOGEX, CURSOR or BITMAP");
    }
  }

  // ---- Directives ----

  // The tokens after a directive on its line.
  std::vector<Token> RestOfLine(const Token &directive) {
    std::vector<Token> rest;
    while (Peek().kind != TokenKind::End && Peek().kind != TokenKind::FileEnd &&
           Peek().line == directive.line && Peek().file == directive.file)
      rest.push_back(Take());
    return rest;
  }

  void Directive() {
    const Token directive = Take();
    std::vector<Token> rest = RestOfLine(directive);
    if (directive.text == "define") return Define(directive, rest);
    if (directive.text == "include") return Include(directive, rest);
    if (directive.text == "ifndef") return IfNotDefined(directive, rest);
    if (!rest.empty()) Error(directive, "#endif takes nothing after it");
    if (conditions_.empty() || conditions_.back().depth != directive.depth)
      Error(directive, "#endif without #ifndef");
    conditions_.pop_back();
  }

  // #define NAME EXPRESSION, or #define NAME alone.
  void Define(const Token &directive, const std::vector<Token> &rest) {
    if (rest.empty() || rest[0].kind != TokenKind::Name) Error(directive, "#define needs a name");
    std::optional<uint32_t> value;
    if (rest.size() > 1) {
      std::vector<Token> expression(rest.begin() + 1, rest.end());
      expression.push_back(Token{TokenKind::End, "end of the line", 0, directive.line, directive.file, 0});
      value = Parser(expression, defines_, reader_).WholeExpression();
    }
    const std::string &name = rest[0].text;
    auto known = defines_.find(name);
    if (known != defines_.end() && known->second != value) Error(directive, name + " is defined twice");
    defines_[name] = value;
  }

  // #include "FILE": the file's tokens are read next.
  void Include(const Token &directive, const std::vector<Token> &rest) {
    if (rest.size() != 1 || rest[0].kind != TokenKind::String)
      Error(directive, "#include needs one file name in double quotes");
    const std::string &name = rest[0].text;
    if (directive.depth + 1 > kIncludeDepthLimit)
      Error(directive, "#include \"" + name + "\" nests deeper than " + std::to_string(kIncludeDepthLimit) +
                           " files; does a file include itself?");
    std::optional<std::string> text = reader_ ? reader_(name) : std::nullopt;
    if (!text) Error(directive, "cannot find the included file \"" + name + "\"");
    std::vector<Token> included = SplitIntoTokens(*text, name, directive.depth + 1);
    tokens_.insert(tokens_.begin() + static_cast<std::ptrdiff_t>(at_), included.begin(), included.end());
  }

  // #ifndef NAME: what follows up to its #endif is read only when NAME is
  // not defined.
  void IfNotDefined(const Token &directive, const std::vector<Token> &rest) {
    if (rest.size() != 1 || rest[0].kind != TokenKind::Name) Error(directive, "#ifndef needs one name");
    conditions_.push_back(OpenCondition{rest[0].text, directive.file, directive.line, directive.depth});
    if (defines_.count(rest[0].text)) SkipToEndif();
  }

  // Skips the tokens of the innermost #ifndef up to and with its #endif.
  void SkipToEndif() {
    const OpenCondition condition = conditions_.back();
    for (int nested = 0;;) {
      const Token &token = Peek();
      if (token.kind == TokenKind::End || token.kind == TokenKind::FileEnd) CloseFile(token);
      Take();
      if (token.kind != TokenKind::Hash) continue;
      if (token.text == "ifndef") nested++;
      if (token.text == "endif" && nested-- == 0) break;
    }
    RestOfLine(tokens_[at_ - 1]);
    conditions_.pop_back();
  }

  // At the end of a file: every #ifndef the file opened must be closed.
  void CloseFile(const Token &end) {
    if (conditions_.empty() || conditions_.back().depth != end.depth) return;
    const OpenCondition &open = conditions_.back();
    ScriptError(open.file, open.line, "#ifndef " + open.name + " is not closed by #endif");
  }

  // ---- Dialogs ----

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
    const Token start = Peek();
    uint32_t size = Expression();
    if (size > 0xFFFF) Error(start, "font size out of range");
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
      const Token start = Peek();
      if (Expression() != 0) Error(start, "extended control styles are not read here");
    }
    return control;
  }

  // A window class, quoted or bare; the system's classes in upper case.
  std::string ClassName() {
    static const std::set<std::string> known = {"BUTTON",  "EDIT",      "STATIC",
                                                "LISTBOX", "SCROLLBAR", "COMBOBOX"};
    if (Peek().kind != TokenKind::String && Peek().kind != TokenKind::Name) Unexpected("a window class");
    const Token token = Take();
    std::string upper = token.text;
    for (char &c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (known.count(upper)) return upper;
    if (token.kind != TokenKind::String) Error(token, "unknown window class " + token.text);
    return token.text;
  }

  std::string String(const std::string &what) {
    if (Peek().kind != TokenKind::String) Unexpected(what + " in double quotes");
    return Take().text;
  }

  // An id: a 16-bit value, kept signed when it is negative (-1 for statics).
  int Id(const std::string &what) {
    const Token start = Peek();
    int32_t value = static_cast<int32_t>(Expression());
    if (value < -32768 || value > 65535) Error(start, what + " out of range");
    return value;
  }

  // A dialog-unit value: 16 bits, signed.
  int Coordinate(const std::string &what) {
    const Token start = Peek();
    int32_t value = static_cast<int32_t>(Expression());
    if (value < -32768 || value > 32767) Error(start, what + " out of range");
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
      if (known == defines_.end()) Error(token, "unknown name " + token.text);
      if (!known->second) Error(token, token.text + " is defined without a value");
      Take();
      return *known->second;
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
  Defines &defines_;
  const IncludeReader &reader_;
  std::vector<OpenCondition> conditions_;
};

}  // namespace

ResourceScript ParseResourceScript(const std::string &script, const IncludeReader &reader) {
  Defines defines;
  return Parser(SplitIntoTokens(script, "", 0), defines, reader).Script();
}

std::optional<DialogTemplate> ParseDialogTemplate(const std::string &script, int id,
                                                  const IncludedFiles &includes) {
  IncludeReader reader = [&includes](const std::string &name) -> std::optional<std::string> {
    auto found = includes.find(name);
    if (found == includes.end()) return std::nullopt;
    return found->second;
  };
  ResourceScript read = ParseResourceScript(script, reader);
  auto found = read.dialogs.find(id);
  if (found == read.dialogs.end()) return std::nullopt;
  return found->second;
}

}  // namespace standin
