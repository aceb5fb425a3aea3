// Little-endian and compressed numbers, and the context-name hash.
#include "format.h"

#include <cctype>

namespace hlp {

void ByteWriter::FixedString(const std::string &text, std::size_t width) {
  if (text.size() >= width)
    throw FormatError("\"" + text + "\" does not fit a field of " + std::to_string(width));
  Raw(text);
  bytes_.insert(bytes_.end(), width - text.size(), 0);
}

// A compressed unsigned short is one byte holding 2 * value for values below
// 128, else two bytes holding 2 * value + 1.
void ByteWriter::CompressedUnsigned16(std::uint32_t value) {
  if (value < 0x80) return U8(value * 2);
  if (value >= 0x8000) throw FormatError("compressed unsigned short out of range: " + std::to_string(value));
  U16(value * 2 + 1);
}

// A compressed signed short is one byte holding 2 * (value + 64) for values
// from -64 to 63, else two bytes holding 2 * (value + 16384) + 1.
void ByteWriter::CompressedSigned16(std::int32_t value) {
  if (value >= -0x40 && value < 0x40) return U8(static_cast<std::uint32_t>(value + 0x40) * 2);
  if (value < -0x4000 || value >= 0x4000)
    throw FormatError("compressed signed short out of range: " + std::to_string(value));
  U16(static_cast<std::uint32_t>(value + 0x4000) * 2 + 1);
}

// A compressed signed long is two bytes holding 2 * (value + 16384) for
// values from -16384 to 16383, else four bytes holding 2 * (value + 2^26) + 1.
void ByteWriter::CompressedSigned32(std::int32_t value) {
  if (value >= -0x4000 && value < 0x4000) return U16(static_cast<std::uint32_t>(value + 0x4000) * 2);
  if (value < -0x4000000 || value >= 0x4000000)
    throw FormatError("compressed signed long out of range: " + std::to_string(value));
  U32(static_cast<std::uint32_t>(value + 0x4000000) * 2 + 1);
}

void ByteWriter::PatchU32(std::size_t offset, std::uint32_t value) {
  if (offset + 4 > bytes_.size()) throw FormatError("patch past the end of the data");
  for (int i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

ByteReader::ByteReader(const Bytes &bytes, std::size_t begin, std::size_t end, std::string what)
    : bytes_(bytes), pos_(begin), end_(end), what_(std::move(what)) {
  if (begin > end || end > bytes.size()) throw FormatError(what_ + ": range outside the file");
}

void ByteReader::Need(std::size_t count) const {
  if (count > end_ - pos_) throw FormatError(what_ + ": truncated at byte " + std::to_string(pos_));
}

std::uint8_t ByteReader::U8() {
  Need(1);
  return bytes_[pos_++];
}

std::uint16_t ByteReader::U16() {
  std::uint16_t low = U8();
  return static_cast<std::uint16_t>(low | U8() << 8);
}

std::uint32_t ByteReader::U32() {
  std::uint32_t low = U16();
  return low | static_cast<std::uint32_t>(U16()) << 16;
}

std::string ByteReader::Stringz() {
  std::string text;
  for (std::uint8_t byte = U8(); byte != 0; byte = U8()) text.push_back(static_cast<char>(byte));
  return text;
}

void ByteReader::Skip(std::size_t count) {
  Need(count);
  pos_ += count;
}

std::uint32_t ByteReader::CompressedUnsigned16() {
  std::uint32_t first = U8();
  if ((first & 1) == 0) return first / 2;
  return (first | static_cast<std::uint32_t>(U8()) << 8) / 2;
}

std::int32_t ByteReader::CompressedSigned16() {
  std::int32_t first = U8();
  if ((first & 1) == 0) return first / 2 - 0x40;
  return (first | static_cast<std::int32_t>(U8()) << 8) / 2 - 0x4000;
}

std::int32_t ByteReader::CompressedSigned32() {
  std::uint32_t first = U16();
  if ((first & 1) == 0) return static_cast<std::int32_t>(first / 2) - 0x4000;
  std::uint32_t whole = first | static_cast<std::uint32_t>(U16()) << 16;
  return static_cast<std::int32_t>(whole / 2) - 0x4000000;
}

bool IsContextName(const std::string &name) {
  if (name.empty()) return false;
  for (unsigned char c : name)
    if (!std::isalnum(c) && c != '_' && c != '.') return false;
  return true;
}

// The hash multiplies by 43 and adds a weight per character. For the
// characters of a context name the weights are: '1'..'9' 1..9, '0' 10,
// '.' 12, '_' 13, and letters of either case 17 ('A') to 42 ('Z').
std::uint32_t ContextHash(const std::string &name) {
  if (!IsContextName(name)) throw FormatError("not a context name: \"" + name + "\"");
  std::uint32_t hash = 0;
  for (unsigned char c : name) {
    std::uint32_t weight;
    if (c == '0')
      weight = 10;
    else if (std::isdigit(c))
      weight = c - '0';
    else if (c == '.')
      weight = 12;
    else if (c == '_')
      weight = 13;
    else
      weight = static_cast<std::uint32_t>(std::toupper(c)) - 'A' + 17;
    hash = hash * 43 + weight;
  }
  return hash;
}

}  // namespace hlp
