// Binary building blocks of a WinHelp 3.1 (.hlp) file: little-endian
// writing and reading, the "compressed" numbers of topic records, the
// context-name hash, and the constants that the writer and the reader share.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace hlp {

using Bytes = std::vector<std::uint8_t>;

// Thrown for a help file that cannot be read, or a document that cannot be
// written; the message says what and where.
struct FormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Magic numbers and fixed sizes of the format.
constexpr std::uint32_t kFileMagic = 0x00035F3F;   // first four bytes of every .hlp file
constexpr std::uint16_t kBtreeMagic = 0x293B;      // first two bytes of every B+ tree
constexpr std::uint16_t kSystemMagic = 0x036C;     // first two bytes of |SYSTEM
constexpr std::uint16_t kSystemMinorHc31 = 21;     // format version of Windows 3.1 help files
constexpr std::size_t kFileHeaderSize = 9;         // ReservedSpace, UsedSpace, FileFlags
constexpr std::size_t kBtreeHeaderSize = 38;       // BTREEHEADER before the pages
constexpr std::size_t kTopicBlockSize = 4096;      // uncompressed |TOPIC blocks of Windows 3.1 files
constexpr std::size_t kTopicBlockHeaderSize = 12;  // LastTopicLink, FirstTopicLink, LastTopicHeader
constexpr std::size_t kTopicLinkSize = 21;         // fixed part of every TOPICLINK
constexpr std::size_t kTopicHeaderSize = 28;       // LinkData1 of a topic header record
constexpr std::uint32_t kNone = 0xFFFFFFFF;        // "no position" in TOPICPOS and TOPICOFFSET fields

// TOPICLINK record types.
constexpr std::uint8_t kRecordTopicHeader = 0x02;
constexpr std::uint8_t kRecordText = 0x20;

// |SYSTEM record types.
constexpr std::uint16_t kSystemTitle = 1;
constexpr std::uint16_t kSystemCopyright = 2;
constexpr std::uint16_t kSystemContents = 3;

// A TOPICPOS names a byte of |TOPIC: the block number above bit 14, the
// offset inside the block (its 12-byte header included) below.
inline std::uint32_t MakeTopicPos(std::size_t block, std::size_t offsetInBlock) {
  return static_cast<std::uint32_t>(block << 14 | offsetInBlock);
}

// A TOPICOFFSET names a character position: the block number above bit 15,
// the count of text characters before it in that block below.
inline std::uint32_t MakeTopicOffset(std::size_t block, std::size_t characters) {
  if (characters >= 0x8000) throw FormatError("more than 32767 characters in one topic block");
  return static_cast<std::uint32_t>(block << 15 | characters);
}

// Appends little-endian values to a byte vector.
class ByteWriter {
 public:
  void U8(std::uint32_t value) { bytes_.push_back(static_cast<std::uint8_t>(value)); }
  void U16(std::uint32_t value) {
    U8(value);
    U8(value >> 8);
  }
  void U32(std::uint32_t value) {
    U16(value);
    U16(value >> 16);
  }
  // A NUL-terminated string.
  void Stringz(const std::string &text) {
    Raw(text);
    U8(0);
  }
  // The bytes of text, without a terminator.
  void Raw(const std::string &text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }
  void Raw(const Bytes &bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
  // A string in a fixed field of width bytes, padded with NULs.
  void FixedString(const std::string &text, std::size_t width);
  // Compressed numbers of the topic records (see format.cpp).
  void CompressedUnsigned16(std::uint32_t value);
  void CompressedSigned16(std::int32_t value);
  void CompressedSigned32(std::int32_t value);
  // Overwrites the 32-bit value at offset, which must already be written.
  void PatchU32(std::size_t offset, std::uint32_t value);

  std::size_t Size() const { return bytes_.size(); }
  const Bytes &Data() const { return bytes_; }
  Bytes Take() { return std::move(bytes_); }

 private:
  Bytes bytes_;
};

// Reads little-endian values from a byte range; every read past the end
// throws a FormatError naming what was being read.
class ByteReader {
 public:
  ByteReader(const Bytes &bytes, std::string what) : ByteReader(bytes, 0, bytes.size(), std::move(what)) {}
  ByteReader(const Bytes &bytes, std::size_t begin, std::size_t end, std::string what);

  std::uint8_t U8();
  std::uint16_t U16();
  std::int16_t S16() { return static_cast<std::int16_t>(U16()); }
  std::uint32_t U32();
  std::int32_t S32() { return static_cast<std::int32_t>(U32()); }
  std::string Stringz();
  void Skip(std::size_t count);
  // Compressed numbers, the inverses of ByteWriter's.
  std::uint32_t CompressedUnsigned16();
  std::int32_t CompressedSigned16();
  std::int32_t CompressedSigned32();

  std::size_t Position() const { return pos_; }
  std::size_t Remaining() const { return end_ - pos_; }
  bool AtEnd() const { return pos_ == end_; }

 private:
  void Need(std::size_t count) const;

  const Bytes &bytes_;
  std::size_t pos_;
  std::size_t end_;
  std::string what_;
};

// True when name can be a context name: letters, digits, '_' and '.'.
bool IsContextName(const std::string &name);

// The hash under which |CONTEXT files a context name (case-insensitive).
std::uint32_t ContextHash(const std::string &name);

}  // namespace hlp
