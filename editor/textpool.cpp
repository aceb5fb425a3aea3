// The pool of texts that never change; see textpool.h.
#include "textpool.h"

#include <algorithm>

#include "shortcopy.h"

namespace editor {

// New texts go into blocks of this size; a longer text gets a block of its own.
constexpr size_t kPoolBlockBytes = 1 << 20;

// When the request does not fit, the rest of the current block stays unused: with 10 bytes left,
// 11 needed starts a new block.
char *TextPool::Room(size_t needed) {
  if (current_ == nullptr || capacity_ - used_ < needed) {
    size_t size = std::max(kPoolBlockBytes, needed);
    std::unique_ptr<char[]> block(new char[size]);  // not zeroed
    // Read before the move below, which leaves block null.
    current_ = block.get();
    Adopt(std::move(block), size);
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
  // The extra byte holds the NUL, so even an empty text gets its own address.
  char *copy = Room(length + 1);
  char *end = copy;
  for (std::string_view part : parts) end = CopyText(end, part.data(), part.size());
  *end = '\0';
  return std::string_view(copy, length);
}

void TextPool::Adopt(std::unique_ptr<char[]> block, size_t size) {
  blocks_.emplace(block.get(), size);
  owned_.push_back(std::move(block));
}

bool TextPool::Inside(const char *p, const char *start, size_t size) {
  // std::less orders pointers into unrelated blocks consistently, which the built-in < does not
  // promise.
  std::less<const char *> before;
  return !before(p, start) && before(p, start + size);
}

TextPool::Blocks::const_iterator TextPool::BlockOf(const char *p) const {
  auto after = blocks_.upper_bound(p);  // the first block starting behind p
  // No block starts at or before p, so std::prev would have nothing to step back to.
  if (after == blocks_.begin()) return blocks_.end();
  auto block = std::prev(after);
  return Inside(p, block->first, block->second) ? block : blocks_.end();
}

std::string_view TextPool::BlockHolding(const char *p) const {
  if (p == nullptr) return {};
  // hitSize_ starts at 0, which holds no p, so the first call searches.
  if (!Inside(p, hitStart_, hitSize_)) {
    auto block = BlockOf(p);
    if (block == blocks_.end()) return {};
    hitStart_ = block->first;
    hitSize_ = block->second;
  }
  return std::string_view(hitStart_, hitSize_);
}

bool TextPool::HoldsWithNul(std::string_view text) const {
  std::string_view block = BlockHolding(text.data());
  if (block.empty()) return false;
  size_t behind = block.size() - static_cast<size_t>(text.data() - block.data());  // bytes from text on
  // The size test keeps the read inside the block: with "abc" and its NUL in 4 bytes, "bc" has 2 <
  // 3 and passes, while "ab" meets 'c' and fails.
  return text.size() < behind && text.data()[text.size()] == '\0';
}

}  // namespace editor
