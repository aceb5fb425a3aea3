// Texts that never change once written.
//
// Every line a buffer holds, every text HostReadText returns and every text
// of the message line lives in the pool: copied once, with an ending NUL,
// into large blocks that are neither moved nor freed before Reset. A line is
// a view of (part of) such a text, so reading a line, splitting it or
// dropping the start or end of it copies nothing; an edit that changes a line
// writes the new line as a new text and leaves the old one as it was. So a
// pointer the host has handed out stays valid and unchanged whatever happens
// to the buffer later, and the pool holds a million lines as one block of
// their bytes instead of a million separate allocations.
#ifndef LINARR_EDITOR_TEXTPOOL_H
#define LINARR_EDITOR_TEXTPOOL_H

#include <cstddef>
#include <initializer_list>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace editor {

class TextPool {
 public:
  // Copies the parts, one after another, and an ending NUL into the pool;
  // returns a view of the copy (without the NUL).
  std::string_view Add(std::initializer_list<std::string_view> parts);
  std::string_view Add(std::string_view text) { return Add({text}); }

  // Takes a filled block of `size` bytes into the pool. Views of it are
  // texts of the pool only where a NUL follows them within the block; the
  // caller arranges that before handing the block over.
  void Adopt(std::unique_ptr<char[]> block, size_t size);

  // Returns true when text is a view of the pool and a NUL follows it there,
  // so that its data can be handed out as a C string of exactly its bytes.
  bool HoldsWithNul(std::string_view text) const;

  // The block of the pool that holds the byte at p, or the empty view.
  std::string_view BlockHolding(const char *p) const;

 private:
  using Blocks = std::map<const char *, size_t, std::less<>>;

  // The block that holds p, or blocks_.end().
  Blocks::const_iterator BlockOf(const char *p) const;
  // Returns true when p lies in the block of `size` bytes at start.
  static bool Inside(const char *p, const char *start, size_t size);
  // Room for `needed` more bytes in the current block; returns where they go.
  char *Room(size_t needed);

  std::vector<std::unique_ptr<char[]>> owned_;  // the blocks themselves
  Blocks blocks_;                               // each block's start and size
  char *current_ = nullptr;                     // the block new texts go to
  size_t used_ = 0;                             // bytes taken in it
  size_t capacity_ = 0;                         // its size
  // The block BlockHolding found last: a buffer's lines are read one after
  // another and mostly lie in one block.
  mutable const char *hitStart_ = nullptr;
  mutable size_t hitSize_ = 0;
};

}  // namespace editor

#endif
