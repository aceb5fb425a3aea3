// The tokens of a resource script, and the splitting of a text into them:
// what the reader of resource scripts (resourcescript.cpp) reads its
// statements and directives from.
#ifndef LINARR_PLATFORM_RESOURCESCRIPTTOKENS_H
#define LINARR_PLATFORM_RESOURCESCRIPTTOKENS_H

#include <cstdint>
#include <string>
#include <vector>

namespace standin::scripttokens {

// FileEnd closes the tokens of an included file, End those of the script.
enum class TokenKind { Number, Name, String, Punct, Hash, FileEnd, End };

// One token of the script or of a file it includes; `line` is 1-based.
struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;     // the name, the punctuation, the directive or the string's contents
  uint32_t number = 0;  // a number's value
  int line = 0;
  std::string file;  // the included file it comes from; empty for the script itself
  int depth = 0;     // how deep that file is included; 0 for the script
};

// Throws std::runtime_error with the message, naming the place: "resource
// script line 3" for the script (an empty `file`), "resourceids.h line 3"
// for a file it includes.
[[noreturn]] void ScriptError(const std::string &file, int line, const std::string &message);

// Splits the text of the script (depth 0, `file` empty) or of a file it
// includes (`file` as the #include spells it, `depth` how deep) into tokens:
// every token, then FileEnd (an included file) or End (the script). Throws
// as ScriptError does when the text holds what no token can be.
std::vector<Token> SplitIntoTokens(const std::string &text, const std::string &file, int depth);

}  // namespace standin::scripttokens

#endif
