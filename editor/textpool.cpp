// The pool of texts that never change; see textpool.h.
#include "textpool.h"

#include <algorithm>
#include <cstring>

namespace editor {

// New texts go into blocks of this size; a longer text gets a block of its own.
constexpr size_t kPoolBlockBytes = 1 << 20;

char *TextPool::Room(size_t needed) {
  if (current_ == nullptr || capacity_ - used_ < needed) {
    size_t size = std::max(kPoolBlockBytes, needed);
    current_ = const_cast<char *>(Adopt(std::unique_ptr<char[]>(new char[size]), size));  // not zeroed
    used_ = 0;
    capacity_ = size;
  }
  char *room = current_ + used_;
  used_ += needed;
  return room;
}

std::string_view TextPool::Add(std::initializer_list<std::string_view> parts) {
  size_t length = 0;
  for (std::string_view part : parts) length += part.size();
  char *copy = Room(length + 1);
  char *end = copy;
  for (std::string_view part : parts) end = std::copy(part.begin(), part.end(), end);
  *end = '\0';
  return std::string_view(copy, length);
}

const char *TextPool::Adopt(std::unique_ptr<char[]> block, size_t size) {
  const char *start = block.get();
  owned_.push_back(std::move(block));
  blocks_.emplace(start, size);
  return start;
}

TextPool::Blocks::const_iterator TextPool::BlockOf(const char *p) const {
  auto after = blocks_.upper_bound(p);  // the first block starting behind p
  if (after == blocks_.begin()) return blocks_.end();
  auto block = std::prev(after);
  bool inside = std::less<const char *>()(p, block->first + block->second);
  return inside ? block : blocks_.end();
}

bool TextPool::HoldsWithNul(std::string_view text) const {
  if (text.data() == nullptr) return false;
  auto block = BlockOf(text.data());
  if (block == blocks_.end()) return false;
  size_t behind = block->second - static_cast<size_t>(text.data() - block->first);  // bytes from text on
  return text.size() < behind && text.data()[text.size()] == '\0';
}

}  // namespace editor
