// The help source: topics, fields, blocks and inline spans as written, and
// the mistakes that the parser names with their line.
#include <gtest/gtest.h>

#include <cstring>

#include "tools/hlp/source.h"

namespace {

// One sample text is parsed and its document compared piece by piece, then parsed again with CR LF
// line ends; a table of faulty texts must each raise hlp::FormatError with a message that starts
// as given. The expected line numbers are counted in these literals, so adding or removing a line
// in the sample or in the shared head shifts them.
const char kSource[] =
    "# a comment\n"
    "Help-Title: Test Help\n"
    "\n"
    "Topic: contents\n"
    "Title: All Topics\n"
    "\n"
    "First paragraph\n"
    "  on two lines.\n"
    "\n"
    "- item one\n"
    "  continued\n"
    "- item [two](keys)\n"
    "== A heading\n"
    "\n"
    "Topic: keys\n"
    "Context: 265, 266 267\n"
    "Title: Keys\n"
    "\n"
    "Some **bold** text, a \\[literal\\] and \"Two  spaces\".\n";

TEST(HelpSource, ReadsTopicsFieldsAndBlocks) {
  hlp::Document document = hlp::ParseDocument(kSource, "test.txt");
  EXPECT_EQ(document.title, "Test Help");
  ASSERT_EQ(document.topics.size(), 2u);
  const hlp::Topic &contents = document.topics[0];
  EXPECT_EQ(contents.name, "contents");
  EXPECT_EQ(contents.title, "All Topics");
  EXPECT_TRUE(contents.contexts.empty());
  // An item or a heading starts a block without a blank line before it, while an indented line
  // continues the block above, so six lines of text make four blocks.
  ASSERT_EQ(contents.blocks.size(), 4u);
  EXPECT_EQ(contents.blocks[0].kind, hlp::BlockKind::Paragraph);
  EXPECT_EQ(contents.blocks[0].spans[0].text, "First paragraph on two lines.");
  // A block carries the number of its first line, counted from 1 with comments and blank lines
  // included.
  EXPECT_EQ(contents.blocks[0].line, 7);
  EXPECT_EQ(contents.blocks[1].kind, hlp::BlockKind::Item);
  EXPECT_EQ(contents.blocks[1].spans[0].text, "item one continued");
  ASSERT_EQ(contents.blocks[2].spans.size(), 2u);
  EXPECT_EQ(contents.blocks[2].spans[1].text, "two");
  // The topic keys comes later in the text, so a link may point forward.
  EXPECT_EQ(contents.blocks[2].spans[1].link, "keys");
  EXPECT_EQ(contents.blocks[3].kind, hlp::BlockKind::Heading);
  EXPECT_EQ(contents.blocks[3].spans[0].text, "A heading");

  const hlp::Topic &keys = document.topics[1];
  // The numbers may be separated by a comma or by a blank alone.
  EXPECT_EQ(keys.contexts, (std::vector<std::uint32_t>{265, 266, 267}));
  // 266 is the middle number of three, so the lookup must search beyond a topic's first context.
  // The result must point into the document, not to a copy.
  EXPECT_EQ(hlp::FindTopic(document, 266u), &keys);
  EXPECT_EQ(hlp::FindTopic(document, "keys"), &keys);
  EXPECT_EQ(hlp::FindTopic(document, 1u), nullptr);
  const std::vector<hlp::Span> &spans = keys.blocks[0].spans;
  // Only the bold marks split this line. The escaped brackets start no link and lose their
  // backslashes, leaving everything after the bold word in one span.
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_EQ(spans[0].text, "Some ");
  EXPECT_TRUE(spans[1].bold);
  EXPECT_EQ(spans[1].text, "bold");
  EXPECT_EQ(spans[2].text, " text, a [literal] and \"Two  spaces\".") << "spaces inside a line are kept";
}

TEST(HelpSource, CarriageReturnsBeforeLineFeedsAreDropped) {
  std::string source = kSource;
  std::string crlf;
  for (char c : source) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  hlp::Document document = hlp::ParseDocument(crlf, "test.txt");
  // This paragraph joins two lines, so a carriage return left in place would show in the middle of
  // its text.
  EXPECT_EQ(document.topics[0].blocks[0].spans[0].text, "First paragraph on two lines.");
}

// A source that must fail, after a two-line head, and the start of the
// message it must give.
struct BadSource {
  const char *source;
  const char *message;
};

TEST(HelpSource, NamesTheLineOfEachMistake) {
  const std::string head = "Help-Title: T\n\n";
  const BadSource cases[] = {
      {"Topic: a\nTitle: A\n", "t.txt:3: topic \"a\" has no text"},
      {"Topic: a\n\ntext\n", "t.txt:3: topic \"a\" has no Title:"},
      {"Topic: two words\nTitle: A\n\ntext\n", "t.txt:3: topic name"},
      {"Topic: a\nTitle: A\nColour: red\n\ntext\n", "t.txt:5: unexpected or repeated field \"Colour\""},
      {"Topic: a\nTitle: A\nContext: 12x\n\ntext\n", "t.txt:5: context number expected"},
      {"Topic: a\nTitle: A\nContext: 4294967296\n\ntext\n", "t.txt:5: context number too large"},
      {"Topic: a\nTitle: A\n\nsome **bold\n", "t.txt:6: unclosed **"},
      {"Topic: a\nTitle: A\n\na [link](nowhere)\n", "t.txt:6: link to no topic: nowhere"},
      {"Topic: a\nTitle: A\n\na [link(a)\n", "t.txt:6: unclosed link"},
      {"Topic: a\nTitle: A\n\ntab\there\n", "t.txt:6: control character"},
      {"Topic: a\nTitle: A\n\ncaf\xc3\xa9\n", "t.txt:6: only printable ASCII"},
      {"Topic: a\nTitle: A\nContext: 5\n\nx\nTopic: b\nTitle: B\nContext: 5\n\ny\n",
       "t.txt:8: context number used twice: 5"},
      {"Topic: a\nTitle: A\n\nx\nTopic: a\nTitle: B\n\ny\n", "t.txt:7: topic name used twice: a"},
  };
  for (const BadSource &c : cases) {
    try {
      hlp::ParseDocument(head + c.source, "t.txt");
      ADD_FAILURE() << "accepted: " << c.source;
    } catch (const hlp::FormatError &error) {
      std::string message = error.what();
      // Only as much of the message as the table gives is compared, so its wording may go on after
      // that.
      EXPECT_EQ(message.substr(0, std::strlen(c.message)), c.message) << c.source;
    }
  }
  // Parsed without the head, since the missing Help-Title: is the mistake under test.
  EXPECT_THROW(hlp::ParseDocument("Topic: a\nTitle: A\n\nx\n", "t.txt"), hlp::FormatError)
      << "no Help-Title:";
  EXPECT_THROW(hlp::ParseDocument("Help-Title: T\n", "t.txt"), hlp::FormatError) << "no topics";
}

}  // namespace
