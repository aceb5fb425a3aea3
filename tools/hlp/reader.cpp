// Reading a help file: the file system and directory first, then each
// internal file this project writes. |TOPIC is walked from its first record
// along the NextBlock chain; a record may run on into the next topic block,
// past that block's header.
#include "reader.h"

#include <algorithm>

#include "btree.h"

namespace hlp {
namespace {

// Where an internal file's bytes are: [begin, end) of the help file.
struct Extent {
  std::size_t begin;
  std::size_t end;
};

// Returns where the bytes of the internal file whose FILEHEADER is at
// header are, checking that header.
Extent FileExtent(const Bytes &file, std::size_t header, const std::string &name) {
  ByteReader in(file, header, file.size(), name + " header");
  std::uint32_t reserved = in.U32();
  std::uint32_t used = in.U32();
  in.U8();  // FileFlags
  if (reserved < used + kFileHeaderSize || in.Remaining() < used)
    throw FormatError(name + ": bad file header");
  return {in.Position(), in.Position() + used};
}

// Returns where the bytes of internal file name are.
Extent FindFile(const Bytes &file, const HelpFile &help, const std::string &name) {
  auto found = help.files.find(name);
  if (found == help.files.end()) throw FormatError("no internal file " + name);
  return FileExtent(file, found->second, name);
}

// Reads the file header and the directory.
void ReadDirectory(const Bytes &file, HelpFile &help) {
  ByteReader in(file, "file header");
  if (in.U32() != kFileMagic) throw FormatError("not a help file");
  std::uint32_t directory = in.U32();
  in.U32();  // FirstFreeBlock
  if (in.U32() != file.size()) throw FormatError("file size does not match the header");
  Extent extent = FileExtent(file, directory, "directory");
  ReadBtree(file, extent.begin, extent.end, "directory", [&](ByteReader &entry) {
    std::string name = entry.Stringz();
    help.files[name] = entry.U32();
  });
}

// Reads |SYSTEM: the version, the title and the contents topic.
void ReadSystem(const Bytes &file, HelpFile &help) {
  Extent extent = FindFile(file, help, "|SYSTEM");
  ByteReader in(file, extent.begin, extent.end, "|SYSTEM");
  if (in.U16() != kSystemMagic) throw FormatError("|SYSTEM: bad magic");
  help.version = in.U16();
  in.U16();  // Major
  in.U32();  // GenDate
  std::uint16_t flags = in.U16();
  if (help.version <= 16) {
    help.title = in.Stringz();
    return;
  }
  if (flags != 0) throw FormatError("compressed topics are not supported");
  while (!in.AtEnd()) {
    std::uint16_t type = in.U16();
    std::uint16_t size = in.U16();
    ByteReader record(file, in.Position(), in.Position() + size, "|SYSTEM record");
    in.Skip(size);
    if (type == kSystemTitle) help.title = record.Stringz();
    if (type == kSystemContents) help.contents = record.U32();
  }
}

// Reads |CTXOMAP, |CONTEXT and |TTLBTREE, where present.
void ReadMaps(const Bytes &file, HelpFile &help) {
  if (help.files.count("|CTXOMAP")) {
    Extent extent = FindFile(file, help, "|CTXOMAP");
    ByteReader in(file, extent.begin, extent.end, "|CTXOMAP");
    for (int count = in.U16(); count > 0; --count) {
      std::uint32_t number = in.U32();
      help.contextMap.emplace_back(number, in.U32());
    }
  }
  if (help.files.count("|CONTEXT")) {
    Extent extent = FindFile(file, help, "|CONTEXT");
    ReadBtree(file, extent.begin, extent.end, "|CONTEXT", [&](ByteReader &entry) {
      std::uint32_t hash = entry.U32();
      help.contexts[hash] = entry.U32();
    });
  }
  if (help.files.count("|TTLBTREE")) {
    Extent extent = FindFile(file, help, "|TTLBTREE");
    ReadBtree(file, extent.begin, extent.end, "|TTLBTREE", [&](ByteReader &entry) {
      std::uint32_t offset = entry.U32();
      help.titles[offset] = entry.Stringz();
    });
  }
}

// The bytes of |TOPIC, addressed by TOPICPOS.
struct TopicStream {
  const Bytes &file;
  Extent extent;

  // Returns count bytes from pos on, continuing past block headers.
  Bytes Read(std::uint32_t pos, std::size_t count) const {
    std::size_t block = pos >> 14, offset = pos & 0x3FFF;
    if (offset < kTopicBlockHeaderSize || offset >= kTopicBlockSize)
      throw FormatError("|TOPIC: bad TOPICPOS " + std::to_string(pos));
    Bytes bytes;
    for (std::size_t at = extent.begin + block * kTopicBlockSize + offset; bytes.size() < count;) {
      std::size_t blockEnd = std::min(extent.end, extent.begin + (block + 1) * kTopicBlockSize);
      if (at >= blockEnd)
        throw FormatError("|TOPIC: record at " + std::to_string(pos) + " runs past the end");
      std::size_t take = std::min(count - bytes.size(), blockEnd - at);
      bytes.insert(bytes.end(), file.begin() + static_cast<long>(at),
                   file.begin() + static_cast<long>(at + take));
      at = extent.begin + ++block * kTopicBlockSize + kTopicBlockHeaderSize;
    }
    return bytes;
  }

  // Returns field 0 (LastTopicLink), 1 (FirstTopicLink) or 2
  // (LastTopicHeader) of a block's TOPICBLOCKHEADER.
  std::uint32_t BlockHeader(std::size_t block, int field) const {
    std::size_t at = extent.begin + block * kTopicBlockSize + 4 * static_cast<std::size_t>(field);
    ByteReader in(file, at, extent.end, "|TOPIC block header");
    return in.U32();
  }
};

// One TOPICLINK with its data.
struct Link {
  std::uint32_t pos = 0;
  std::uint32_t blockSize = 0, previous = 0, next = 0;
  std::uint8_t type = 0;
  Bytes data1, data2;
  std::uint32_t offset = 0;  // TOPICOFFSET of its first character
};

// Reads the TOPICLINK at pos with its two data parts, checking its sizes.
Link ReadLink(const TopicStream &stream, std::uint32_t pos) {
  Bytes fixed = stream.Read(pos, kTopicLinkSize);
  ByteReader in(fixed, "|TOPIC record");
  Link link;
  link.pos = pos;
  link.blockSize = in.U32();
  std::uint32_t dataLen2 = in.U32();
  link.previous = in.U32();
  link.next = in.U32();
  std::uint32_t dataLen1 = in.U32();
  link.type = in.U8();
  if (dataLen1 < kTopicLinkSize || link.blockSize < dataLen1 ||
      link.blockSize > stream.extent.end - stream.extent.begin)
    throw FormatError("|TOPIC: bad record sizes at " + std::to_string(pos));
  if (dataLen2 != link.blockSize - dataLen1) throw FormatError("phrase-compressed topics are not supported");
  Bytes all = stream.Read(pos, link.blockSize);
  link.data1.assign(all.begin() + kTopicLinkSize, all.begin() + dataLen1);
  link.data2.assign(all.begin() + dataLen1, all.end());
  return link;
}

bool IsText(const Link &link) { return link.type == kRecordText || link.type == 0x23; }

// Returns the TopicLength of a text record: how many characters it adds to
// the TOPICOFFSETs after it.
std::uint32_t TopicLength(const Link &link) {
  ByteReader in(link.data1, "text record");
  in.CompressedSigned32();  // TopicSize
  return in.CompressedUnsigned16();
}

// Follows the NextBlock chain from the first record; checks each
// PrevBlock. The last record, which holds nothing, is not returned.
std::vector<Link> ReadLinks(const TopicStream &stream) {
  std::vector<Link> links;
  std::uint32_t previous = kNone;
  std::size_t limit = (stream.extent.end - stream.extent.begin) / kTopicLinkSize;
  for (std::uint32_t pos = stream.BlockHeader(0, 1);;) {
    if (links.size() > limit) throw FormatError("|TOPIC: records chained in a loop");
    Link link = ReadLink(stream, pos);
    if (link.previous != previous)
      throw FormatError("|TOPIC: record at " + std::to_string(pos) + " has a wrong PrevBlock");
    if (!links.empty() && pos >> 14 < links.back().pos >> 14)
      throw FormatError("|TOPIC: records go back a block");
    bool last = link.next == kNone || link.next == 0;
    links.push_back(std::move(link));
    if (last) break;
    previous = pos;
    pos = links.back().next;
  }
  links.pop_back();
  return links;
}

// Gives every record its TOPICOFFSET: the block it starts in, and the
// TopicLength of the text records that start before it in that block.
void CountCharacters(std::vector<Link> &links) {
  std::size_t block = SIZE_MAX, characters = 0;
  for (Link &link : links) {
    if (link.pos >> 14 != block) {
      block = link.pos >> 14;
      characters = 0;
    }
    link.offset = MakeTopicOffset(block, characters);
    if (IsText(link)) characters += TopicLength(link);
  }
}

// Checks each block header's LastTopicLink and FirstTopicLink against the
// records that start before and in the block.
void CheckBlockHeaders(const TopicStream &stream, const std::vector<Link> &links, std::uint32_t endPos) {
  std::vector<std::uint32_t> starts;
  for (const Link &link : links) starts.push_back(link.pos);
  starts.push_back(endPos);
  for (std::size_t i = 0; i < starts.size(); ++i) {
    std::size_t block = starts[i] >> 14;
    if (i > 0 && block == starts[i - 1] >> 14) continue;
    std::uint32_t lastBefore = i == 0 ? kNone : starts[i - 1];
    if (stream.BlockHeader(block, 1) != starts[i] || (i > 0 && stream.BlockHeader(block, 0) != lastBefore))
      throw FormatError("|TOPIC: header of block " + std::to_string(block) + " does not match its records");
  }
}

// Returns the text of a text record: its strings without the NULs.
std::string ParagraphText(const Link &link) {
  std::string text;
  for (std::uint8_t byte : link.data2)
    if (byte != 0) text.push_back(static_cast<char>(byte));
  return text;
}

// The fields of a topic header record that the checks need.
struct HeaderFields {
  std::uint32_t blockSize, nonScroll, scroll, nextTopic;
};

// Reads the fields of a topic header record.
HeaderFields ReadHeaderFields(const Link &link) {
  ByteReader in(link.data1, "topic header");
  HeaderFields fields{};
  fields.blockSize = in.U32();
  in.Skip(12);  // BrowseBck, BrowseFor, TopicNum
  fields.nonScroll = in.U32();
  fields.scroll = in.U32();
  fields.nextTopic = in.U32();
  return fields;
}

// Checks a finished topic: its size, its regions and where the next topic is.
void CheckTopic(const HelpTopic &topic, const HeaderFields &fields, std::uint32_t size,
                std::uint32_t nextPos) {
  auto isText = [&](std::uint32_t pos) {
    return std::find(topic.textPos.begin(), topic.textPos.end(), pos) != topic.textPos.end();
  };
  std::string where = "topic \"" + topic.title + "\": ";
  if (fields.blockSize != size) throw FormatError(where + "BlockSize does not match its records");
  if (fields.nextTopic != nextPos) throw FormatError(where + "NextTopic does not point at the next topic");
  if ((fields.nonScroll != kNone && !isText(fields.nonScroll)) ||
      (fields.scroll != kNone && !isText(fields.scroll)))
    throw FormatError(where + "a region does not start at one of its records");
}

// Groups the records into topics, checking each header.
std::vector<HelpTopic> MakeTopics(const std::vector<Link> &links, std::uint32_t endPos) {
  std::vector<HelpTopic> topics;
  HeaderFields fields{};
  std::uint32_t size = 0;
  for (const Link &link : links) {
    if (link.type == kRecordTopicHeader) {
      if (!topics.empty()) CheckTopic(topics.back(), fields, size, link.pos);
      HelpTopic topic;
      topic.pos = link.pos;
      topic.offset = link.offset;
      topic.title.assign(link.data2.begin(), std::find(link.data2.begin(), link.data2.end(), 0));
      fields = ReadHeaderFields(link);
      topic.nonScroll = fields.nonScroll;
      topic.scroll = fields.scroll;
      topics.push_back(topic);
      size = 0;
    } else if (IsText(link) && !topics.empty()) {
      topics.back().textPos.push_back(link.pos);
      topics.back().paragraphs.push_back(ParagraphText(link));
      size += link.blockSize;
    } else {
      throw FormatError("|TOPIC: unexpected record of type " + std::to_string(link.type));
    }
  }
  if (!topics.empty()) CheckTopic(topics.back(), fields, size, endPos);
  return topics;
}

// Reads |TOPIC into help.topics.
void ReadTopics(const Bytes &file, HelpFile &help) {
  TopicStream stream{file, FindFile(file, help, "|TOPIC")};
  std::vector<Link> links = ReadLinks(stream);
  if (links.empty()) throw FormatError("|TOPIC: no topics");
  std::uint32_t endPos = links.back().next;
  CountCharacters(links);
  CheckBlockHeaders(stream, links, endPos);
  help.topics = MakeTopics(links, endPos);
}

}  // namespace

HelpFile ReadHelpFile(const Bytes &file) {
  HelpFile help;
  ReadDirectory(file, help);
  ReadSystem(file, help);
  ReadMaps(file, help);
  ReadTopics(file, help);
  return help;
}

const HelpTopic *TopicAt(const HelpFile &help, std::uint32_t offset) {
  for (const HelpTopic &topic : help.topics)
    if (topic.offset == offset) return &topic;
  return nullptr;
}

const HelpTopic *TopicForContext(const HelpFile &help, std::uint32_t number) {
  for (const auto &[mapped, offset] : help.contextMap)
    if (mapped == number) return TopicAt(help, offset);
  return nullptr;
}

const HelpTopic *TopicForName(const HelpFile &help, const std::string &name) {
  auto found = help.contexts.find(ContextHash(name));
  return found == help.contexts.end() ? nullptr : TopicAt(help, found->second);
}

}  // namespace hlp
