// The built sort.hlp, read back: every help context of the Sort Options
// dialog opens a topic with the expected title, the contents topic is the
// one Help opens, and the failure messages are quoted exactly.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "tools/hlp/reader.h"
#include "tools/hlp/source.h"

namespace {

// Compiled help and its source text are each loaded once for the suite, as an hlp::HelpFile and an
// hlp::Document held in shared static pointers that the tests only read. Three tests check the
// compiled file against titles and messages written here; one checks it topic by topic against the
// parsed source. Loading comes before the first test and freeing after the last, so the tests may
// run in any order.
std::string ReadText(const char *path) {
  std::ifstream in(path, std::ios::binary);
  // The ASSERT macros need a void function, so a file that cannot be opened is recorded as a
  // failure and empty text is still returned.
  EXPECT_TRUE(in) << "cannot open " << path;
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

class HelpFileTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string bytes = ReadText(LINARR_HELP_FILE);
    // The iterator range carries over every byte, zeros included, where a C string would end at
    // the first zero.
    help_ = new hlp::HelpFile(hlp::ReadHelpFile(hlp::Bytes(bytes.begin(), bytes.end())));
    source_ = new hlp::Document(hlp::ParseDocument(ReadText(LINARR_HELP_SOURCE), LINARR_HELP_SOURCE));
  }
  static void TearDownTestSuite() {
    delete help_;
    delete source_;
  }
  static const hlp::HelpFile *help_;
  static const hlp::Document *source_;
};
const hlp::HelpFile *HelpFileTest::help_;
const hlp::Document *HelpFileTest::source_;

// The help contexts the dialog opens with F1, and the topic each must show.
struct ContextCase {
  std::uint32_t context;
  const char *title;
};
// 257, 260 and 261 have no row. A context added to the help needs a row here, because the test
// also compares the number of entries.
const ContextCase kDialogContexts[] = {
    {256, "Cancel and Help"},
    {258, "Create New Buffer"},
    {259, "Expand Tabs"},
    {262, "Prepare Sample and the Sample list"},
    {263, "The Sort button"},
    {264, "Sort Selection and Sort Entire Buffer"},
    {265, "Sort Key 1 and Sort Key 2"},
};

TEST_F(HelpFileTest, EveryDialogContextOpensItsTopic) {
  for (const ContextCase &c : kDialogContexts) {
    const hlp::HelpTopic *topic = hlp::TopicForContext(*help_, c.context);
    ASSERT_NE(topic, nullptr) << "context " << c.context;
    EXPECT_EQ(topic->title, c.title) << "context " << c.context;
    // Stops the test before paragraphs[0] is read from an empty topic.
    ASSERT_FALSE(topic->paragraphs.empty());
    EXPECT_EQ(topic->paragraphs[0], c.title) << "the viewer shows the title as the topic's first line";
  }
  EXPECT_EQ(help_->contextMap.size(), std::size(kDialogContexts)) << "no context beyond the dialog's";
}

TEST_F(HelpFileTest, HelpContentsOpensTheContentsTopic) {
  EXPECT_EQ(help_->title, "Ostrel Sort Help");
  const hlp::HelpTopic *contents = hlp::TopicAt(*help_, help_->contents);
  ASSERT_NE(contents, nullptr);
  EXPECT_EQ(contents->title, "Ostrel Sort Options");
  // Compares addresses, so a different topic with the same title would fail: the contents must be
  // the first topic itself.
  EXPECT_EQ(contents, &help_->topics[0]);
}

TEST_F(HelpFileTest, FileHoldsEveryTopicOfTheSourceUnderItsName) {
  // Equal counts catch a topic that only the compiled file has, which the loop over the source's
  // topics would not notice.
  ASSERT_EQ(help_->topics.size(), source_->topics.size());
  for (const hlp::Topic &topic : source_->topics) {
    const hlp::HelpTopic *found = hlp::TopicForName(*help_, topic.name);
    ASSERT_NE(found, nullptr) << topic.name;
    EXPECT_EQ(found->title, topic.title);
    // The extra paragraph is the title shown as the first line: a topic of three blocks must have
    // four paragraphs.
    EXPECT_EQ(found->paragraphs.size(), topic.blocks.size() + 1) << topic.name;
    EXPECT_EQ(help_->titles.at(found->offset), topic.title);
  }
}

// Returns all the text of the help file, paragraphs joined by line feeds.
std::string AllText(const hlp::HelpFile &help) {
  // The line feed after each paragraph keeps a message from matching across two of them.
  std::string text;
  for (const hlp::HelpTopic &topic : help.topics)
    for (const std::string &paragraph : topic.paragraphs) text += paragraph + "\n";
  return text;
}

TEST_F(HelpFileTest, QuotesEveryMessageExactly) {
  // The quotation marks are part of the search. Without the closing one, "Vesk Sort" would also be
  // found inside "Vesk Sort Error!".
  const char *messages[] = {
      "\"Sort Failed!  Cancel, or try different settings.\"",
      "\"This feature is not yet implemented! (sort data exceeds memory)\"",
      "\"Out of memory expanding tabs, try turning this feature off...\"",
      "\"Sort only supports tab offsets smaller than 255 columns, tabs must be in smaller increments\"",
      "\"Error occurred expanding tabs, try turning this feature off...\"",
      "\"Out of memory creating numeric array for key 1, try turning this feature off...\"",
      "\"Context Sensitive help is not available in Sort because Hook failed\"",
      "\"Could not create sort dialog\"",
      "\"Sort was unable to install properly!\"",
      "\"Vesk Sort\"",
      "\"Vesk Sort Error!\"",
      "\"<Sort Results>\"",
      "\"Sort complete\"",
      "\"Sort cancelled\"",
      "\"Preparing for Sort...\"",
  };
  std::string text = AllText(*help_);
  for (const char *message : messages) EXPECT_NE(text.find(message), std::string::npos) << message;
}

}  // namespace
