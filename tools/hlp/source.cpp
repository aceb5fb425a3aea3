// Parsing the help source: the file fields, the topics with their header
// fields, and the blocks and inline spans of the topic bodies.
#include "source.h"

#include <set>
#include <sstream>

namespace hlp {
namespace {

// The parser's position: the lines of the source and the current one.
struct Cursor {
  std::vector<std::string> lines;
  std::size_t next = 0;  // index of the next line to read
  std::string fileName;

  bool AtEnd() const { return next == lines.size(); }
  const std::string &Peek() const { return lines[next]; }
  int LineNumber() const { return static_cast<int>(next) + 1; }
  [[noreturn]] void Fail(int line, const std::string &what) const {
    throw FormatError(fileName + ":" + std::to_string(line) + ": " + what);
  }
};

// Splits text into lines, dropping the carriage return of each "\r\n",
// and rejects any other byte that is not printable ASCII.
std::vector<std::string> SplitLines(const std::string &text, const Cursor &cursor) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(text[i]);
    int line = static_cast<int>(lines.size());
    if (byte == '\n') {
      lines.emplace_back();
    } else if (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      continue;
    } else if (byte < 0x20) {
      cursor.Fail(line, "control character (use spaces, not tabs)");
    } else if (byte > 0x7E) {
      cursor.Fail(line, "only printable ASCII is accepted");
    } else {
      lines.back().push_back(text[i]);
    }
  }
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

// Returns text without its leading and trailing spaces.
std::string Trim(const std::string &text) {
  std::size_t begin = text.find_first_not_of(' ');
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

// True for a line of nothing but spaces, and for a comment line.
bool IsBlank(const std::string &line) { return Trim(line).empty(); }
bool IsComment(const std::string &line) { return !line.empty() && line[0] == '#'; }

// If line is "Name: value", stores the two and returns true.
bool SplitField(const std::string &line, std::string &name, std::string &value) {
  std::size_t colon = line.find(": ");
  if (colon == std::string::npos || colon == 0 || line[0] == ' ' || line.compare(0, 2, "- ") == 0)
    return false;
  for (std::size_t i = 0; i < colon; ++i)
    if (line[i] == ' ') return false;
  name = line.substr(0, colon);
  value = Trim(line.substr(colon + 2));
  return true;
}

// Parses the numbers of a Context field, separated by commas or blanks.
std::vector<std::uint32_t> ParseContexts(const std::string &value, const Cursor &cursor, int line) {
  std::vector<std::uint32_t> numbers;
  std::string word;
  std::istringstream words(value);
  while (std::getline(words, word, ',')) {
    std::istringstream parts(word);
    std::string number;
    while (parts >> number) {
      if (number.find_first_not_of("0123456789") != std::string::npos || number.size() > 10)
        cursor.Fail(line, "context number expected, found \"" + number + "\"");
      unsigned long long value64 = std::stoull(number);
      if (value64 > 0x7FFFFFFF) cursor.Fail(line, "context number too large: " + number);
      numbers.push_back(static_cast<std::uint32_t>(value64));
    }
  }
  if (numbers.empty()) cursor.Fail(line, "Context: needs at least one number");
  return numbers;
}

// Appends text to spans, merging it with the last span when they look alike.
void AddSpan(std::vector<Span> &spans, const std::string &text, bool bold, const std::string &link) {
  if (text.empty()) return;
  if (!spans.empty() && spans.back().bold == bold && spans.back().link == link && link.empty()) {
    spans.back().text += text;
    return;
  }
  spans.push_back(Span{text, bold, link});
}

// Reads the text of a link "[text](name)" starting at text[i] == '['; moves
// i past it.
void ParseLink(const std::string &text, std::size_t &i, std::vector<Span> &spans, bool bold,
               const Cursor &cursor, int line) {
  std::size_t close = text.find("](", i);
  std::size_t end = close == std::string::npos ? close : text.find(')', close);
  if (end == std::string::npos) cursor.Fail(line, "unclosed link: [text](topic) expected");
  std::string label = text.substr(i + 1, close - i - 1);
  std::string target = text.substr(close + 2, end - close - 2);
  if (label.empty()) cursor.Fail(line, "link without text");
  if (!IsContextName(target)) cursor.Fail(line, "link target is not a topic name: \"" + target + "\"");
  spans.push_back(Span{label, bold, target});
  i = end + 1;
}

// Splits the joined text of a block into spans.
std::vector<Span> ParseSpans(const std::string &text, const Cursor &cursor, int line) {
  std::vector<Span> spans;
  bool bold = false;
  std::string pending;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      pending += text[i + 1];
      i += 2;
    } else if (text.compare(i, 2, "**") == 0) {
      AddSpan(spans, pending, bold, "");
      pending.clear();
      bold = !bold;
      i += 2;
    } else if (text[i] == '[') {
      AddSpan(spans, pending, bold, "");
      pending.clear();
      ParseLink(text, i, spans, bold, cursor, line);
    } else {
      pending += text[i++];
    }
  }
  if (bold) cursor.Fail(line, "unclosed **");
  AddSpan(spans, pending, bold, "");
  return spans;
}

// Reads one block starting at the cursor, which is on a non-blank line.
Block ParseBlock(Cursor &cursor) {
  Block block;
  block.line = cursor.LineNumber();
  std::string first = cursor.lines[cursor.next++];
  std::string text;
  if (first.compare(0, 3, "== ") == 0) {
    block.kind = BlockKind::Heading;
    text = Trim(first.substr(3));
  } else {
    block.kind = first.compare(0, 2, "- ") == 0 ? BlockKind::Item : BlockKind::Paragraph;
    text = Trim(block.kind == BlockKind::Item ? first.substr(2) : first);
    while (!cursor.AtEnd() && !IsBlank(cursor.Peek()) && !IsComment(cursor.Peek()) &&
           cursor.Peek().compare(0, 2, "- ") != 0 && cursor.Peek().compare(0, 3, "== ") != 0 &&
           cursor.Peek().compare(0, 7, "Topic: ") != 0)
      text += " " + Trim(cursor.lines[cursor.next++]);
  }
  if (text.empty()) cursor.Fail(block.line, "empty block");
  block.spans = ParseSpans(text, cursor, block.line);
  return block;
}

// Skips blank and comment lines.
void SkipBlank(Cursor &cursor) {
  while (!cursor.AtEnd() && (IsBlank(cursor.Peek()) || IsComment(cursor.Peek()))) ++cursor.next;
}

// Reads the fields that follow "Topic: name", up to the first blank line.
void ParseTopicHeader(Cursor &cursor, Topic &topic) {
  std::string name, value;
  while (!cursor.AtEnd() && !IsBlank(cursor.Peek())) {
    int line = cursor.LineNumber();
    if (IsComment(cursor.Peek())) {
      ++cursor.next;
      continue;
    }
    if (!SplitField(cursor.lines[cursor.next++], name, value))
      cursor.Fail(line, "Title: or Context: expected");
    if (name == "Title" && topic.title.empty() && !value.empty())
      topic.title = value;
    else if (name == "Context" && topic.contexts.empty())
      topic.contexts = ParseContexts(value, cursor, line);
    else
      cursor.Fail(line, "unexpected or repeated field \"" + name + "\"");
  }
  if (topic.title.empty()) cursor.Fail(topic.line, "topic \"" + topic.name + "\" has no Title:");
}

// Reads one topic: its "Topic:" line, its fields and its blocks.
Topic ParseTopic(Cursor &cursor) {
  Topic topic;
  topic.line = cursor.LineNumber();
  std::string name, value;
  SplitField(cursor.lines[cursor.next++], name, value);
  if (!IsContextName(value))
    cursor.Fail(topic.line, "topic name must be letters, digits, _ or .: \"" + value + "\"");
  topic.name = value;
  ParseTopicHeader(cursor, topic);
  for (SkipBlank(cursor); !cursor.AtEnd() && cursor.Peek().compare(0, 7, "Topic: ") != 0; SkipBlank(cursor))
    topic.blocks.push_back(ParseBlock(cursor));
  if (topic.blocks.empty()) cursor.Fail(topic.line, "topic \"" + topic.name + "\" has no text");
  return topic;
}

// Reads the file fields before the first topic.
void ParseFileFields(Cursor &cursor, Document &document) {
  std::string name, value;
  for (SkipBlank(cursor); !cursor.AtEnd() && cursor.Peek().compare(0, 7, "Topic: ") != 0; SkipBlank(cursor)) {
    int line = cursor.LineNumber();
    if (!SplitField(cursor.lines[cursor.next++], name, value))
      cursor.Fail(line, "Help-Title: or Topic: expected");
    if (name == "Help-Title" && document.title.empty() && !value.empty())
      document.title = value;
    else if (name == "Copyright" && document.copyright.empty())
      document.copyright = value;
    else
      cursor.Fail(line, "unexpected or repeated field \"" + name + "\"");
  }
  if (document.title.empty()) cursor.Fail(1, "no Help-Title: before the first topic");
}

// Checks what only the whole document can tell: unique names and numbers,
// and links that lead somewhere.
void CheckDocument(const Document &document, const Cursor &cursor) {
  if (document.topics.empty()) cursor.Fail(cursor.LineNumber(), "no topics");
  std::set<std::string> names;
  std::set<std::uint32_t> numbers;
  for (const Topic &topic : document.topics) {
    if (!names.insert(topic.name).second) cursor.Fail(topic.line, "topic name used twice: " + topic.name);
    for (std::uint32_t number : topic.contexts)
      if (!numbers.insert(number).second)
        cursor.Fail(topic.line, "context number used twice: " + std::to_string(number));
  }
  for (const Topic &topic : document.topics)
    for (const Block &block : topic.blocks)
      for (const Span &span : block.spans)
        if (!span.link.empty() && !names.count(span.link))
          cursor.Fail(block.line, "link to no topic: " + span.link);
}

}  // namespace

Document ParseDocument(const std::string &text, const std::string &fileName) {
  Cursor cursor;
  cursor.fileName = fileName;
  cursor.lines = SplitLines(text, cursor);
  Document document;
  ParseFileFields(cursor, document);
  while (!cursor.AtEnd()) document.topics.push_back(ParseTopic(cursor));
  CheckDocument(document, cursor);
  return document;
}

const Topic *FindTopic(const Document &document, const std::string &name) {
  for (const Topic &topic : document.topics)
    if (topic.name == name) return &topic;
  return nullptr;
}

const Topic *FindTopic(const Document &document, std::uint32_t context) {
  for (const Topic &topic : document.topics)
    for (std::uint32_t number : topic.contexts)
      if (number == context) return &topic;
  return nullptr;
}

}  // namespace hlp
