// The readable source of a help file and the document it describes.
//
// The source is plain text:
//
//   # a comment line
//   Help-Title: Ostrel Sort Help      the file's title, once, before the topics
//   Copyright: ...                    optional, shown in the viewer's About box
//
//   Topic: keys                       a topic and its context name (letters, digits, _ .)
//   Context: 265                      optional: the context numbers that open it
//   Title: The sort keys              its title, shown as its first line
//
//   A paragraph runs until a blank line; its lines are joined with one space.
//   - An item of a list starts with "- "; the lines after it continue it.
//   == A heading line
//
// Inside text, **bold** is bold, [text](name) jumps to topic name, and a
// backslash takes the next character literally. The first topic is the
// contents topic. Only printable ASCII is accepted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "format.h"

namespace hlp {

// A run of text with one look: plain or bold, or a jump to another topic.
struct Span {
  std::string text;
  bool bold = false;
  std::string link;  // context name of the topic it jumps to; empty for plain text
};

enum class BlockKind { Paragraph, Item, Heading };

// A paragraph, a list item or a heading, and the source line it starts on.
struct Block {
  BlockKind kind = BlockKind::Paragraph;
  std::vector<Span> spans;
  int line = 0;
};

// One topic: the name and numbers that open it, its title and its blocks.
struct Topic {
  std::string name;
  std::vector<std::uint32_t> contexts;
  std::string title;
  std::vector<Block> blocks;
  int line = 0;
};

struct Document {
  std::string title;
  std::string copyright;
  std::vector<Topic> topics;  // topics[0] is the contents topic
};

// Parses source text; throws FormatError "fileName:line: what is wrong".
Document ParseDocument(const std::string &text, const std::string &fileName);

// The topic a context name or number opens, or null.
const Topic *FindTopic(const Document &document, const std::string &name);
const Topic *FindTopic(const Document &document, std::uint32_t context);

}  // namespace hlp
