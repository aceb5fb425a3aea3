// The help compiler's binary layer: compressed numbers, context hashes,
// B+ trees, and documents written and read back, also when their topics
// span several topic blocks, and malformed files rejected cleanly.
#include <gtest/gtest.h>

#include <random>

#include "tools/hlp/btree.h"
#include "tools/hlp/reader.h"
#include "tools/hlp/writer.h"

namespace {

using hlp::Bytes;

// Compressed numbers: the value, the bytes it takes, and back.
TEST(HelpCompressedNumbers, RoundTripAtEveryWidthBoundary) {
  // `size` is the expected encoded length in bytes. The tables put values on both sides of each
  // point where the width changes, so an off-by-one in the range test shows up as a wrong size.
  struct Case {
    std::int32_t value;
    std::size_t size;
  };
  const Case shorts[] = {{-64, 1}, {0, 1}, {63, 1}, {64, 2}, {-65, 2}, {16383, 2}, {-16384, 2}};
  for (const Case &c : shorts) {
    hlp::ByteWriter out;
    out.CompressedSigned16(c.value);
    EXPECT_EQ(out.Size(), c.size) << c.value;
    hlp::ByteReader in(out.Data(), "test");
    EXPECT_EQ(in.CompressedSigned16(), c.value);
    // Reading the right value is not enough: the reader must also have used up exactly the bytes
    // written, or the next field in a file would be misread.
    EXPECT_TRUE(in.AtEnd());
  }
  const Case longs[] = {{-16384, 2}, {16383, 2}, {16384, 4}, {-16385, 4}, {0x3FFFFFF, 4}, {-0x4000000, 4}};
  for (const Case &c : longs) {
    hlp::ByteWriter out;
    out.CompressedSigned32(c.value);
    EXPECT_EQ(out.Size(), c.size) << c.value;
    hlp::ByteReader in(out.Data(), "test");
    EXPECT_EQ(in.CompressedSigned32(), c.value);
  }
  const Case unsigneds[] = {{0, 1}, {127, 1}, {128, 2}, {32767, 2}};
  for (const Case &c : unsigneds) {
    hlp::ByteWriter out;
    out.CompressedUnsigned16(static_cast<std::uint32_t>(c.value));
    EXPECT_EQ(out.Size(), c.size) << c.value;
    hlp::ByteReader in(out.Data(), "test");
    EXPECT_EQ(in.CompressedUnsigned16(), static_cast<std::uint32_t>(c.value));
  }
  // Both values are one past the largest two-byte ones in the tables above (16383 and 32767), and
  // the writer has to throw rather than store a cut-off number.
  hlp::ByteWriter out;
  EXPECT_THROW(out.CompressedSigned16(16384), hlp::FormatError);
  EXPECT_THROW(out.CompressedUnsigned16(32768), hlp::FormatError);
}

// A round trip cannot notice a mistake that the writer and the reader share, so this test pins the
// bytes themselves.
TEST(HelpCompressedNumbers, KnownBytes) {
  hlp::ByteWriter out;
  out.CompressedSigned16(12);    // 2 * (12 + 64)
  out.CompressedSigned32(11);    // 2 * (11 + 16384), two bytes
  out.CompressedUnsigned16(12);  // 2 * 12
  // 2 * (12 + 64) is 0x98. 2 * (11 + 16384) is 0x8016, stored low byte first as 16 80. 2 * 12 is
  // 0x18.
  EXPECT_EQ(out.Data(), (Bytes{0x98, 0x16, 0x80, 0x18}));
}

TEST(HelpContextHash, MatchesHashesOfAnotherWriter) {
  // Hashes found in a help file written by an independent tool.
  EXPECT_EQ(hlp::ContextHash("first"), 0x049AFB28u);
  EXPECT_EQ(hlp::ContextHash("second"), 0x370E6D04u);
  EXPECT_EQ(hlp::ContextHash("Top"), 0x00010959u);
  EXPECT_EQ(hlp::ContextHash("TOP"), hlp::ContextHash("top")) << "context names ignore case";
  EXPECT_NE(hlp::ContextHash("a_1"), hlp::ContextHash("a.1"));
  EXPECT_THROW(hlp::ContextHash("two words"), hlp::FormatError);
  EXPECT_THROW(hlp::ContextHash(""), hlp::FormatError);
}

// Builds a tree of count entries with keys of keySize bytes and reads it
// back; returns the keys and values read, in order.
std::vector<std::pair<std::string, std::uint32_t>> RoundTripTree(std::size_t count, std::size_t keySize) {
  std::vector<hlp::BtreeEntry> entries;
  for (std::size_t i = 0; i < count; ++i) {
    char number[16];
    std::snprintf(number, sizeof number, "%08zu", i);
    // The zero-padded number makes byte order equal numeric order, so the entries are already
    // sorted. `keySize` must be at least 8, because the unsigned subtraction would wrap below
    // that.
    std::string key = std::string(number) + std::string(keySize - 8, 'k');
    hlp::ByteWriter keyBytes, value;
    keyBytes.Stringz(key);
    value.U32(static_cast<std::uint32_t>(i * 7));
    entries.push_back({keyBytes.Take(), value.Take()});
  }
  Bytes tree = hlp::BuildBtree(hlp::DirectoryLayout(), entries);
  // The tree is a 38-byte header followed by whole 1,024-byte pages, which must hold for zero
  // entries too.
  EXPECT_EQ((tree.size() - 38) % 1024, 0u);
  std::vector<std::pair<std::string, std::uint32_t>> read;
  // The callback takes the key and then the value off the reader, in the order they were written
  // above.
  hlp::ReadBtree(tree, 0, tree.size(), "tree", [&](hlp::ByteReader &entry) {
    std::string key = entry.Stringz();
    read.emplace_back(key, entry.U32());
  });
  return read;
}

TEST(HelpBtree, EntriesComeBackInOrderWhateverTheDepth) {
  // Up to 15 entries fit in one leaf; 300 need two index levels, 5000 three.
  const std::size_t counts[] = {0, 1, 15, 16, 300, 5000};
  for (std::size_t count : counts) {
    auto read = RoundTripTree(count, 60);
    ASSERT_EQ(read.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
      EXPECT_EQ(read[i].second, i * 7);
      // Adding 100000000 and dropping the leading 1 rebuilds the eight-digit prefix: 42 gives
      // 100000042, then "00000042".
      EXPECT_EQ(read[i].first.substr(0, 8), std::to_string(100000000 + i).substr(1));
    }
  }
}

TEST(HelpBtree, DepthGrowsWithTheEntries) {
  // Only the depth is of interest here, so all the keys are the same and the tree is never read
  // back.
  auto levels = [](std::size_t count) {
    std::vector<hlp::BtreeEntry> entries(count, hlp::BtreeEntry{Bytes(60, 'k'), Bytes(4, 0)});
    Bytes tree = hlp::BuildBtree(hlp::DirectoryLayout(), entries);
    // The level count is a 16-bit number stored low byte first at offset 32 of the header.
    return tree[32] | tree[33] << 8;  // NLevels
  };
  // 64-byte entries: 15 to a leaf; 62-byte index entries: 17 children to an
  // index page.
  EXPECT_EQ(levels(1), 1);
  EXPECT_EQ(levels(15), 1);
  EXPECT_EQ(levels(16), 2);
  // 15 * 17 = 255 entries fill 17 leaves under a single index page. One entry more needs an 18th
  // leaf, hence a second index page and a root above both.
  EXPECT_EQ(levels(15 * 17), 2);
  EXPECT_EQ(levels(15 * 17 + 1), 3);
  // 5000 entries take 334 leaves, then 20 index pages, then 2, then the root: four levels.
  EXPECT_EQ(levels(5000), 4);
}

TEST(HelpBtree, RejectsAnEntryLargerThanAPage) {
  // The entry is 1020 + 4 = 1024 bytes, the size of a whole page, which leaves no room for what
  // the page stores besides its entries.
  std::vector<hlp::BtreeEntry> entries{{Bytes(1020, 'k'), Bytes(4, 0)}};
  EXPECT_THROW(hlp::BuildBtree(hlp::DirectoryLayout(), entries), hlp::FormatError);
}

// A document of topics numbered from 1000, each of paragraphs paragraphs of
// words words.
hlp::Document MakeDocument(int topics, int paragraphs, int words) {
  hlp::Document document;
  document.title = "Test Help";
  for (int t = 0; t < topics; ++t) {
    hlp::Topic topic;
    topic.name = "topic" + std::to_string(t);
    topic.title = "Topic number " + std::to_string(t);
    // Topic 0 gets no context number and can be found only by name or as the contents topic, so
    // the numbers in use start at 1001.
    if (t > 0) topic.contexts = {static_cast<std::uint32_t>(1000 + t)};
    for (int p = 0; p < paragraphs; ++p) {
      hlp::Block block;
      block.kind = p % 3 == 1 ? hlp::BlockKind::Item : hlp::BlockKind::Paragraph;
      std::string text;
      for (int w = 0; w < words; ++w) text += "word" + std::to_string(t) + "." + std::to_string(p) + " ";
      block.spans.push_back({text, false, ""});
      block.spans.push_back({"bold", true, ""});
      // Each topic links to the next and the last one back to topic 0, so the writer meets links
      // to topics both later and earlier in the document. A lone topic links to itself.
      block.spans.push_back({"next", false, "topic" + std::to_string((t + 1) % topics)});
      topic.blocks.push_back(block);
    }
    document.topics.push_back(topic);
  }
  return document;
}

// Writes and reads a document; checks that every topic comes back with its
// title and text, under its number and its name.
void ExpectRoundTrip(const hlp::Document &document) {
  hlp::HelpFile help = hlp::ReadHelpFile(hlp::WriteHelpFile(document));
  EXPECT_EQ(help.title, document.title);
  EXPECT_EQ(help.version, 21);
  ASSERT_EQ(help.topics.size(), document.topics.size());
  EXPECT_EQ(hlp::TopicAt(help, help.contents), &help.topics[0]);
  for (std::size_t t = 0; t < document.topics.size(); ++t) {
    const hlp::Topic &topic = document.topics[t];
    const hlp::HelpTopic &read = help.topics[t];
    EXPECT_EQ(read.title, topic.title);
    // Addresses are compared, so the lookup must return the very element of `help.topics`, not
    // merely a topic with equal contents.
    EXPECT_EQ(hlp::TopicForName(help, topic.name), &read) << topic.name;
    for (std::uint32_t number : topic.contexts) EXPECT_EQ(hlp::TopicForContext(help, number), &read);
    // The title is written as a paragraph of its own ahead of the blocks, so block b comes back as
    // paragraph b + 1. The non-scrolling region starts at the title and the scrolling one at the
    // first block.
    ASSERT_EQ(read.paragraphs.size(), topic.blocks.size() + 1);
    EXPECT_EQ(read.paragraphs[0], topic.title);
    EXPECT_EQ(read.nonScroll, read.textPos[0]);
    EXPECT_EQ(read.scroll, read.textPos[1]);
    for (std::size_t b = 0; b < topic.blocks.size(); ++b) {
      // An item comes back with a bullet in front, byte 0x95 in Windows-1252. Bold and link spans
      // add only their text.
      std::string text = topic.blocks[b].kind == hlp::BlockKind::Item ? "\x95" : "";
      for (const hlp::Span &span : topic.blocks[b].spans) text += span.text;
      EXPECT_EQ(read.paragraphs[b + 1], text);
    }
  }
}

TEST(HelpWriter, SmallDocumentRoundTrips) { ExpectRoundTrip(MakeDocument(2, 2, 3)); }

TEST(HelpWriter, TopicsSpanningManyBlocksRoundTrip) {
  hlp::Document document = MakeDocument(40, 9, 25);
  hlp::HelpFile help = hlp::ReadHelpFile(hlp::WriteHelpFile(document));
  ASSERT_GT(help.topics.back().pos >> 14, 20u) << "the document should fill many topic blocks";
  // The bits of `offset` from 15 up give the topic block and the low 15 bits the place within it.
  // Both must be nonzero for a topic that starts partway into a later block.
  bool offsetInLaterBlock = false;
  for (const hlp::HelpTopic &topic : help.topics)
    offsetInLaterBlock |= (topic.offset >> 15) > 0 && (topic.offset & 0x7FFF) > 0;
  EXPECT_TRUE(offsetInLaterBlock) << "some topic should start inside a later block";
  ExpectRoundTrip(document);
}

TEST(HelpWriter, RejectsWhatCannotBeWritten) {
  // Each case takes a minimal document and spoils one thing: an overlong span, a topic without
  // blocks, and lastly a document without topics.
  hlp::Document tooLong = MakeDocument(1, 1, 1);
  tooLong.topics[0].blocks[0].spans[0].text = std::string(5000, 'x');
  EXPECT_THROW(hlp::WriteHelpFile(tooLong), hlp::FormatError);
  hlp::Document empty = MakeDocument(1, 1, 1);
  empty.topics[0].blocks.clear();
  EXPECT_THROW(hlp::WriteHelpFile(empty), hlp::FormatError);
  EXPECT_THROW(hlp::WriteHelpFile(hlp::Document{}), hlp::FormatError);
}

TEST(HelpReader, RejectsTruncatedAndForeignFiles) {
  Bytes file = hlp::WriteHelpFile(MakeDocument(3, 2, 4));
  // Losing just the final byte must be enough for the file to be refused.
  Bytes truncated(file.begin(), file.end() - 1);
  EXPECT_THROW(hlp::ReadHelpFile(truncated), hlp::FormatError);
  EXPECT_THROW(hlp::ReadHelpFile(Bytes{}), hlp::FormatError);
  Bytes foreign = file;
  foreign[0] ^= 0xFF;
  EXPECT_THROW(hlp::ReadHelpFile(foreign), hlp::FormatError);
}

TEST(HelpReader, DamagedBytesGiveAnErrorOrAFileNeverACrash) {
  const Bytes file = hlp::WriteHelpFile(MakeDocument(6, 3, 6));
  // The fixed seed makes each run damage the same bytes, so a failing round can be repeated.
  std::mt19937 random(20240601);
  int rejected = 0;
  for (int round = 0; round < 1500; ++round) {
    Bytes damaged = file;
    // Rounds make one to four hits in turn. A hit may write the value already there, so a round is
    // allowed to read without an error; an exception other than `FormatError` fails the test.
    for (int hits = 1 + round % 4; hits > 0; --hits)
      damaged[random() % damaged.size()] = static_cast<std::uint8_t>(random());
    try {
      hlp::ReadHelpFile(damaged);
    } catch (const hlp::FormatError &) {
      ++rejected;
    }
  }
  EXPECT_GT(rejected, 0);
}

TEST(HelpReader, ChecksTheLinksBetweenRecords) {
  Bytes file = hlp::WriteHelpFile(MakeDocument(2, 2, 3));
  hlp::HelpFile help = hlp::ReadHelpFile(file);
  // The PrevBlock field of the second record of |TOPIC (file header 9
  // bytes, block header 12, then the first record's BlockSize bytes).
  std::size_t topic = help.files.at("|TOPIC") + 9;
  // These are the low two bytes of BlockSize, enough for a record this short. PrevBlock lies 8
  // bytes into the next record, after two four-byte fields.
  std::size_t firstSize = file[topic + 12] | file[topic + 13] << 8;
  std::size_t prevBlock = topic + 12 + firstSize + 8;
  Bytes broken = file;
  // One flipped bit leaves all other fields intact, so the refusal has to come from checking the
  // link itself.
  broken[prevBlock] ^= 0x01;
  EXPECT_THROW(hlp::ReadHelpFile(broken), hlp::FormatError);
}

}  // namespace
