// Writing a help file. Each topic becomes a topic header record, a title
// paragraph (the topic's non-scrolling region) and one text record per
// block. Records never cross a topic block: one that does not fit in what
// is left of a block starts the next one, so every TOPICPOS and TOPICOFFSET
// names the block its record starts in, and the character count behind a
// TOPICOFFSET is simply the text of the records before it in that block.
#include "writer.h"

#include <algorithm>
#include <iterator>

#include "btree.h"

namespace hlp {
namespace {

// Fonts, by their descriptor number in |FONT.
enum Font : std::uint16_t { kFontBody, kFontBold, kFontTitle, kFontHeading };

// Attributes (bit 0 bold) and size in half points of each font.
struct FontDescriptor {
  std::uint8_t attributes;
  std::uint8_t halfPoints;
};
constexpr FontDescriptor kFonts[] = {{0, 20}, {1, 20}, {1, 28}, {1, 22}};
constexpr std::size_t kFaceNameSize = 20;  // width of each face name in |FONT
constexpr std::uint8_t kFamilySwiss = 3;   // |FONT's number for sans-serif faces

// Formatting commands of text records.
constexpr std::uint8_t kCommandFont = 0x80;
constexpr std::uint8_t kCommandEndParagraph = 0x82;
constexpr std::uint8_t kCommandTab = 0x83;
constexpr std::uint8_t kCommandEndHotspot = 0x89;
constexpr std::uint8_t kCommandJump = 0xE3;  // jump to the topic of a context hash
constexpr std::uint8_t kCommandEnd = 0xFF;
constexpr char kBullet = '\x95';  // the bullet of the Windows character set

// Bits of Paragraphinfo saying which fields follow.
constexpr std::uint16_t kSpacingAboveFollows = 0x0002;
constexpr std::uint16_t kSpacingBelowFollows = 0x0004;
constexpr std::uint16_t kLeftIndentFollows = 0x0010;
constexpr std::uint16_t kFirstLineIndentFollows = 0x0040;
constexpr std::uint16_t kTabsFollow = 0x0200;

// The look of one kind of paragraph; distances in half points.
struct ParagraphStyle {
  Font font;
  int spaceAbove;
  int spaceBelow;
  int leftIndent;  // the bullet hangs this far left of the item's text
  bool bullet;
};
constexpr ParagraphStyle kTitleStyle{kFontTitle, 0, 12, 0, false};
constexpr ParagraphStyle kParagraphStyle{kFontBody, 0, 12, 0, false};
constexpr ParagraphStyle kItemStyle{kFontBody, 0, 6, 24, true};
constexpr ParagraphStyle kHeadingStyle{kFontHeading, 12, 6, 0, false};

// One TOPICLINK and, after LayOut, where it stands.
struct Record {
  std::uint8_t type = kRecordText;
  Bytes linkData1;
  std::string linkData2;
  int line = 0;              // source line, for error messages
  std::size_t block = 0;     // topic block it starts in
  std::uint32_t pos = 0;     // its TOPICPOS
  std::uint32_t offset = 0;  // TOPICOFFSET of its first character
  std::size_t Size() const { return kTopicLinkSize + linkData1.size() + linkData2.size(); }
};

// The records of one topic: the header, the title, then the body.
struct TopicRecords {
  std::size_t header;
  std::size_t title;
  std::size_t end;  // one past its last record
};

// Character data being built: LinkData2 is a run of NUL-terminated strings,
// and after each string LinkData1 holds the command that follows it.
struct CharacterData {
  ByteWriter commands;
  std::string strings;
  std::string pending;  // text since the last command
  int font = -1;
};

// Ends the pending string and appends a command after it.
void Emit(CharacterData &data, std::initializer_list<std::uint8_t> command) {
  data.strings += data.pending;
  data.strings += '\0';
  data.pending.clear();
  for (std::uint8_t byte : command) data.commands.U8(byte);
}

// Switches to font, unless it is already the current one.
void SetFont(CharacterData &data, Font font) {
  if (data.font == font) return;
  Emit(data, {kCommandFont, static_cast<std::uint8_t>(font), static_cast<std::uint8_t>(font >> 8)});
  data.font = font;
}

// Appends a jump hotspot: the command with its target's hash, the text, the
// end of the hotspot.
void EmitJump(CharacterData &data, const Span &span) {
  std::uint32_t hash = ContextHash(span.link);
  Emit(data, {kCommandJump, static_cast<std::uint8_t>(hash), static_cast<std::uint8_t>(hash >> 8),
              static_cast<std::uint8_t>(hash >> 16), static_cast<std::uint8_t>(hash >> 24)});
  data.pending += span.text;
  Emit(data, {kCommandEndHotspot});
}

// Returns the Paragraphinfo of a style: the two fixed bytes, the id, the
// bits saying which fields follow, and those fields.
Bytes ParagraphInfo(const ParagraphStyle &style) {
  std::uint16_t bits = kSpacingBelowFollows;
  if (style.spaceAbove) bits |= kSpacingAboveFollows;
  if (style.leftIndent) bits |= kLeftIndentFollows | kFirstLineIndentFollows | kTabsFollow;
  ByteWriter out;
  out.U8(0x00);  // unknownUnsignedChar
  out.U8(0x80);  // unknownBiasedChar: 0 with its bias of 0x80
  out.U16(0);    // id
  out.U16(bits);
  if (style.spaceAbove) out.CompressedSigned16(style.spaceAbove);
  out.CompressedSigned16(style.spaceBelow);
  if (style.leftIndent) {
    out.CompressedSigned16(style.leftIndent);
    out.CompressedSigned16(-style.leftIndent);
    out.CompressedSigned16(1);  // one tab stop, where the item's text starts
    out.CompressedUnsigned16(static_cast<std::uint32_t>(style.leftIndent));
  }
  return out.Take();
}

// Returns a text record (type 0x20) holding one paragraph.
Record TextRecord(const ParagraphStyle &style, const std::vector<Span> &spans, int line) {
  CharacterData data;
  SetFont(data, style.font);
  if (style.bullet) {
    data.pending += kBullet;
    Emit(data, {kCommandTab});
  }
  for (const Span &span : spans) {
    SetFont(data, span.bold && style.font == kFontBody ? kFontBold : style.font);
    if (span.link.empty())
      data.pending += span.text;
    else
      EmitJump(data, span);
  }
  Emit(data, {kCommandEndParagraph});
  Emit(data, {kCommandEnd});
  ByteWriter rest;
  rest.Raw(ParagraphInfo(style));
  rest.Raw(data.commands.Data());
  ByteWriter linkData1;
  linkData1.CompressedSigned32(static_cast<std::int32_t>(rest.Size()));             // TopicSize
  linkData1.CompressedUnsigned16(static_cast<std::uint32_t>(data.strings.size()));  // TopicLength
  linkData1.Raw(rest.Data());
  Record record;
  record.linkData1 = linkData1.Take();
  record.linkData2 = data.strings;
  record.line = line;
  return record;
}

// Returns a topic header record with room for its fields, which
// FillTopicHeaders writes once the layout is known.
Record HeaderRecord(const std::string &title, int line) {
  Record record;
  record.type = kRecordTopicHeader;
  record.linkData1.assign(kTopicHeaderSize, 0);
  record.linkData2 = title;
  record.line = line;
  return record;
}

// Returns the style of a kind of block.
ParagraphStyle StyleOf(BlockKind kind) {
  if (kind == BlockKind::Item) return kItemStyle;
  if (kind == BlockKind::Heading) return kHeadingStyle;
  return kParagraphStyle;
}

// Appends the records of every topic, then the empty header that ends the
// list; returns where each topic's records are.
std::vector<TopicRecords> MakeRecords(const Document &document, std::vector<Record> &records) {
  std::vector<TopicRecords> topics;
  for (const Topic &topic : document.topics) {
    TopicRecords where{records.size(), records.size() + 1, 0};
    records.push_back(HeaderRecord(topic.title, topic.line));
    records.push_back(TextRecord(kTitleStyle, {Span{topic.title, false, ""}}, topic.line));
    for (std::size_t b = 0; b < topic.blocks.size(); ++b) {
      const Block &block = topic.blocks[b];
      ParagraphStyle style = StyleOf(block.kind);
      // A list is followed by as much space as a paragraph is.
      if (block.kind == BlockKind::Paragraph && b > 0 && topic.blocks[b - 1].kind == BlockKind::Item)
        style.spaceAbove = kParagraphStyle.spaceBelow - kItemStyle.spaceBelow;
      records.push_back(TextRecord(style, block.spans, block.line));
    }
    where.end = records.size();
    if (where.end == where.title + 1) throw FormatError("topic \"" + topic.name + "\" has no text");
    topics.push_back(where);
  }
  records.push_back(HeaderRecord("", 0));
  return topics;
}

// Gives every record its block, TOPICPOS and TOPICOFFSET.
void LayOut(std::vector<Record> &records) {
  std::size_t block = 0, used = kTopicBlockHeaderSize, characters = 0;
  for (Record &record : records) {
    if (record.Size() > kTopicBlockSize - kTopicBlockHeaderSize)
      throw FormatError("line " + std::to_string(record.line) + ": paragraph too long for a topic block (" +
                        std::to_string(record.Size()) + " bytes)");
    if (used + record.Size() > kTopicBlockSize) {
      ++block;
      used = kTopicBlockHeaderSize;
      characters = 0;
    }
    record.block = block;
    record.pos = MakeTopicPos(block, used);
    record.offset = MakeTopicOffset(block, characters);
    used += record.Size();
    if (record.type == kRecordText) characters += record.linkData2.size();
  }
}

// Writes the fields of every topic header, and of the closing one.
void FillTopicHeaders(std::vector<Record> &records, const std::vector<TopicRecords> &topics) {
  for (std::size_t t = 0; t < topics.size(); ++t) {
    const TopicRecords &where = topics[t];
    std::size_t size = 0;
    for (std::size_t r = where.title; r < where.end; ++r) size += records[r].Size();
    ByteWriter header;
    header.U32(static_cast<std::uint32_t>(size));
    header.U32(t > 0 ? records[topics[t - 1].header].offset : kNone);                  // BrowseBck
    header.U32(t + 1 < topics.size() ? records[topics[t + 1].header].offset : kNone);  // BrowseFor
    header.U32(static_cast<std::uint32_t>(t));                                         // TopicNum
    header.U32(records[where.title].pos);                                              // NonScroll
    header.U32(records[where.title + 1].pos);                                          // Scroll
    header.U32(records[where.end].pos);                                                // NextTopic
    records[where.header].linkData1 = header.Take();
  }
  ByteWriter last;
  last.U32(0);
  last.U32(kNone);
  last.U32(kNone);
  last.U32(static_cast<std::uint32_t>(topics.size()));
  for (int i = 0; i < 3; ++i) last.U32(kNone);
  records.back().linkData1 = last.Take();
}

// Returns |TOPIC: the laid-out records in their blocks, each block opened by
// its TOPICBLOCKHEADER.
Bytes TopicFile(const std::vector<Record> &records) {
  ByteWriter out;
  std::uint32_t lastHeader = 0;  // TOPICPOS of the last topic header written
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Record &record = records[i];
    if (i == 0 || record.block != records[i - 1].block) {
      out.Raw(Bytes(record.block * kTopicBlockSize - out.Size(), 0));
      out.U32(i == 0 ? kNone : records[i - 1].pos);  // LastTopicLink
      out.U32(record.pos);                           // FirstTopicLink
      out.U32(lastHeader);                           // LastTopicHeader
    }
    out.U32(static_cast<std::uint32_t>(record.Size()));
    out.U32(static_cast<std::uint32_t>(record.linkData2.size()));
    out.U32(i == 0 ? kNone : records[i - 1].pos);
    out.U32(i + 1 < records.size() ? records[i + 1].pos : kNone);
    out.U32(static_cast<std::uint32_t>(kTopicLinkSize + record.linkData1.size()));
    out.U8(record.type);
    out.Raw(record.linkData1);
    out.Raw(record.linkData2);
    if (record.type == kRecordTopicHeader) lastHeader = record.pos;
  }
  return out.Take();
}

// Returns |SYSTEM: the Windows 3.1 header (no compression, 4 KB topic
// blocks, no date, so that builds are reproducible) and its records.
Bytes SystemFile(const Document &document, std::uint32_t contentsOffset) {
  ByteWriter out;
  out.U16(kSystemMagic);
  out.U16(kSystemMinorHc31);
  out.U16(1);  // Major
  out.U32(0);  // GenDate
  out.U16(0);  // Flags
  auto stringRecord = [&out](std::uint16_t type, const std::string &text) {
    out.U16(type);
    out.U16(static_cast<std::uint32_t>(text.size() + 1));
    out.Stringz(text);
  };
  stringRecord(kSystemTitle, document.title);
  if (!document.copyright.empty()) stringRecord(kSystemCopyright, document.copyright);
  out.U16(kSystemContents);
  out.U16(4);
  out.U32(contentsOffset);
  return out.Take();
}

// Returns |FONT: one face, Arial, and the four descriptors.
Bytes FontFile() {
  ByteWriter out;
  std::size_t count = std::size(kFonts);
  out.U16(1);
  out.U16(static_cast<std::uint32_t>(count));
  out.U16(8);
  out.U16(8 + kFaceNameSize);
  out.FixedString("Arial", kFaceNameSize);
  for (const FontDescriptor &font : kFonts) {
    out.U8(font.attributes);
    out.U8(font.halfPoints);
    out.U8(kFamilySwiss);
    out.U16(0);                             // FacenameIndex
    for (int i = 0; i < 6; ++i) out.U8(0);  // black text; the background is not used
  }
  return out.Take();
}

// Returns a value as four little-endian bytes, and a string with its NUL.
Bytes U32Bytes(std::uint32_t value) {
  ByteWriter out;
  out.U32(value);
  return out.Take();
}

Bytes StringzBytes(const std::string &text) {
  ByteWriter out;
  out.Stringz(text);
  return out.Take();
}

// Returns |CONTEXT: each topic's name hash and offset, in signed hash order.
Bytes ContextFile(const Document &document, const std::vector<std::uint32_t> &offsets) {
  std::vector<std::pair<std::int32_t, std::size_t>> hashes;
  for (std::size_t t = 0; t < document.topics.size(); ++t)
    hashes.emplace_back(static_cast<std::int32_t>(ContextHash(document.topics[t].name)), t);
  std::sort(hashes.begin(), hashes.end());
  std::vector<BtreeEntry> entries;
  for (std::size_t i = 0; i < hashes.size(); ++i) {
    if (i > 0 && hashes[i].first == hashes[i - 1].first)
      throw FormatError("topic names \"" + document.topics[hashes[i - 1].second].name + "\" and \"" +
                        document.topics[hashes[i].second].name + "\" have the same hash");
    entries.push_back(
        {U32Bytes(static_cast<std::uint32_t>(hashes[i].first)), U32Bytes(offsets[hashes[i].second])});
  }
  return BuildBtree(ContextLayout(), entries);
}

// Returns |CTXOMAP: every context number and its topic's offset, in order.
Bytes ContextMapFile(const Document &document, const std::vector<std::uint32_t> &offsets) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> map;
  for (std::size_t t = 0; t < document.topics.size(); ++t)
    for (std::uint32_t number : document.topics[t].contexts) map.emplace_back(number, offsets[t]);
  std::sort(map.begin(), map.end());
  if (map.size() > 0x7FFF) throw FormatError("more than 32767 context numbers");
  ByteWriter out;
  out.U16(static_cast<std::uint32_t>(map.size()));
  for (const auto &[number, offset] : map) {
    out.U32(number);
    out.U32(offset);
  }
  return out.Take();
}

// Returns |TTLBTREE: each topic's offset and title, in offset order.
Bytes TitleFile(const Document &document, const std::vector<std::uint32_t> &offsets) {
  std::vector<BtreeEntry> entries;
  for (std::size_t t = 0; t < document.topics.size(); ++t)
    entries.push_back({U32Bytes(offsets[t]), StringzBytes(document.topics[t].title)});
  return BuildBtree(TitleLayout(), entries);
}

// Appends an internal file: its FILEHEADER, then its bytes.
void WriteInternalFile(ByteWriter &out, const Bytes &data) {
  out.U32(static_cast<std::uint32_t>(kFileHeaderSize + data.size()));  // ReservedSpace
  out.U32(static_cast<std::uint32_t>(data.size()));                    // UsedSpace
  out.U8(4);                                                           // FileFlags
  out.Raw(data);
}

// Returns the whole file: the header, the internal files in name order and
// the directory that finds them.
Bytes FileSystem(std::vector<std::pair<std::string, Bytes>> files) {
  std::sort(files.begin(), files.end());
  ByteWriter out;
  out.U32(kFileMagic);
  out.U32(0);  // DirectoryStart, patched below
  out.U32(kNone);
  out.U32(0);  // EntireFileSize, patched below
  std::vector<BtreeEntry> directory;
  for (const auto &[name, data] : files) {
    directory.push_back({StringzBytes(name), U32Bytes(static_cast<std::uint32_t>(out.Size()))});
    WriteInternalFile(out, data);
  }
  std::size_t directoryStart = out.Size();
  WriteInternalFile(out, BuildBtree(DirectoryLayout(), directory));
  out.PatchU32(4, static_cast<std::uint32_t>(directoryStart));
  out.PatchU32(12, static_cast<std::uint32_t>(out.Size()));
  return out.Take();
}

}  // namespace

Bytes WriteHelpFile(const Document &document) {
  if (document.topics.empty()) throw FormatError("a help file needs at least one topic");
  std::vector<Record> records;
  std::vector<TopicRecords> topics = MakeRecords(document, records);
  LayOut(records);
  FillTopicHeaders(records, topics);
  std::vector<std::uint32_t> offsets;
  for (const TopicRecords &where : topics) offsets.push_back(records[where.header].offset);
  return FileSystem({{"|SYSTEM", SystemFile(document, offsets[0])},
                     {"|FONT", FontFile()},
                     {"|TOPIC", TopicFile(records)},
                     {"|CONTEXT", ContextFile(document, offsets)},
                     {"|CTXOMAP", ContextMapFile(document, offsets)},
                     {"|TTLBTREE", TitleFile(document, offsets)}});
}

}  // namespace hlp
