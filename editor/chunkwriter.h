// Gathering many small texts into chunks of about a megabyte for one writer:
// a save or a print of a big buffer is a million short lines, and a call per
// line to a stream or to a transcript sink would cost more than the bytes.
#ifndef LINARR_EDITOR_CHUNKWRITER_H
#define LINARR_EDITOR_CHUNKWRITER_H

#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "shortcopy.h"

namespace editor {

class ChunkWriter {
 public:
  // Bytes gathered before a chunk is handed on.
  static constexpr size_t kChunkBytes = 1 << 20;

  // Hands each chunk to write, which returns false to stop the writing: the
  // texts appended after that are dropped, and Finish returns false.
  explicit ChunkWriter(std::function<bool(std::string_view chunk)> write)
      : write_(std::move(write)), bytes_(kChunkBytes) {}

  // Returns room for size more bytes in the chunk, for the caller to fill at
  // once: the chunk is handed on first when they do not fit in what is left
  // of it, and a size larger than a chunk makes a chunk of its own size.
  char *Room(size_t size) {
    if (size > bytes_.size() - used_) {
      Hand();
      if (size > bytes_.size()) bytes_.resize(size);
    }
    char *room = bytes_.data() + used_;
    used_ += size;
    return room;
  }

  // Appends the parts to the chunk, one after another and all in one chunk
  // (see Room).
  void Append(std::initializer_list<std::string_view> parts) {
    size_t size = 0;
    for (std::string_view part : parts) size += part.size();
    char *to = Room(size);
    for (std::string_view part : parts) to = CopyText(to, part.data(), part.size());
  }
  void Append(std::string_view text) { Append({text}); }

  // Hands on what is gathered. Returns true when every chunk was written.
  bool Finish() {
    Hand();
    return writing_;
  }

 private:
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
