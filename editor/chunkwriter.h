// Gathering many small texts into chunks of about a megabyte for one writer:
// a save or a print of a big buffer is a million short lines, and a call per
// line to a stream or to a transcript sink would cost more than the bytes.
#ifndef LINARR_EDITOR_CHUNKWRITER_H
#define LINARR_EDITOR_CHUNKWRITER_H

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace editor {

class ChunkWriter {
 public:
  // Bytes gathered before a chunk is handed on.
  static constexpr size_t kChunkBytes = 1 << 20;
  // Parts up to this long (a line end, a prefix) are copied here byte by
  // byte: a call to the library's copy for two bytes costs more than they do.
  static constexpr size_t kShortPart = 4;

  // Hands each chunk to write, which returns false to stop the writing: the
  // texts appended after that are dropped, and Finish returns false.
  explicit ChunkWriter(std::function<bool(std::string_view chunk)> write)
      : write_(std::move(write)), bytes_(kChunkBytes) {}

  // Appends the parts to the chunk, one after another and all in one chunk,
  // and hands the chunk on first when they do not fit in what is left of
  // it. Parts longer than a chunk make a chunk of their own size.
  void Append(std::initializer_list<std::string_view> parts) {
    size_t size = 0;
    for (std::string_view part : parts) size += part.size();
    if (size > bytes_.size() - used_) {
      Hand();
      if (size > bytes_.size()) bytes_.resize(size);
    }
    char *to = bytes_.data() + used_;
    for (std::string_view part : parts) to = Copy(to, part);
    used_ = static_cast<size_t>(to - bytes_.data());
  }
  void Append(std::string_view text) { Append({text}); }

  // Hands on what is gathered. Returns true when every chunk was written.
  bool Finish() {
    Hand();
    return writing_;
  }

 private:
  // Copies part to `to`; returns the end of the copy.
  static char *Copy(char *to, std::string_view part) {
    if (part.size() > kShortPart)
      return static_cast<char *>(std::memcpy(to, part.data(), part.size())) + part.size();
    for (char byte : part) *to++ = byte;
    return to;
  }

  // Hands the gathered bytes to the writer, if there are any and it still
  // takes them, and starts an empty chunk.
  void Hand() {
    if (used_ > 0 && writing_) writing_ = write_(std::string_view(bytes_.data(), used_));
    used_ = 0;
  }

  std::function<bool(std::string_view chunk)> write_;
  std::vector<char> bytes_;  // the chunk; its size is its capacity
  size_t used_ = 0;          // bytes of it gathered
  bool writing_ = true;      // false once the writer has refused a chunk
};

}  // namespace editor

#endif
