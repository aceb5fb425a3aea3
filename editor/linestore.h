// The lines of one buffer, kept in a gap buffer.
//
// An editor inserts and deletes where its cursor is, and the extension writes
// its sorted lines one after another at one place. A plain vector would move
// every later line for each line inserted in the middle of a big buffer; the
// gap buffer keeps a hole at the place of the last edit, so that a run of
// edits at neighbouring lines costs constant time each, and reading any line
// never moves anything. A line is a view of its text, which the buffer's
// owner keeps (see textpool.h); the store holds only the views.
#ifndef LINARR_EDITOR_LINESTORE_H
#define LINARR_EDITOR_LINESTORE_H

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace editor {

class LineStore {
 public:
  // Number of lines held.
  size_t size() const { return slots_.size() - gapLength_; }

  // Line i (0-based); i must be below size().
  std::string_view at(size_t i) const { return slots_[Slot(i)]; }
  // Makes line i (0-based, below size()) the given text.
  void set(size_t i, std::string_view line) { slots_[Slot(i)] = line; }

  // Inserts a line before line i (i == size() appends).
  void insert(size_t i, std::string_view line) {
    if (i > size()) throw std::out_of_range("LineStore::insert past the end");
    if (gapLength_ == 0) Grow(1);
    MoveGap(i);
    slots_[gapStart_] = line;
    gapStart_++;
    gapLength_--;
  }

  // Appends a line at the end.
  void push_back(std::string_view line) { insert(size(), line); }

  // Removes count lines starting at line first.
  void erase(size_t first, size_t count) {
    if (first > size() || count > size() - first) throw std::out_of_range("LineStore::erase past the end");
    MoveGap(first);
    gapLength_ += count;
  }

  // Replaces the whole content.
  void assign(std::vector<std::string_view> lines) {
    slots_ = std::move(lines);
    gapStart_ = slots_.size();
    gapLength_ = 0;
  }

 private:
  // The slot that holds line i.
  size_t Slot(size_t i) const {
    if (i >= size()) throw std::out_of_range("LineStore line past the end");
    return i < gapStart_ ? i : i + gapLength_;
  }

  // Moves the gap so that it starts before line i.
  void MoveGap(size_t i) {
    if (gapLength_ == 0) {  // nothing between the two sides to move across
      gapStart_ = i;
      return;
    }
    while (gapStart_ > i) {
      gapStart_--;
      slots_[gapStart_ + gapLength_] = slots_[gapStart_];
    }
    while (gapStart_ < i) {
      slots_[gapStart_] = slots_[gapStart_ + gapLength_];
      gapStart_++;
    }
  }

  // Makes the gap at least `needed` slots long, doubling the storage.
  void Grow(size_t needed) {
    size_t extra = std::max(needed, std::max<size_t>(16, size()));
    std::vector<std::string_view> slots(slots_.size() + extra);
    for (size_t k = 0; k < gapStart_; k++) slots[k] = slots_[k];
    size_t tail = slots_.size() - gapStart_ - gapLength_;
    for (size_t k = 0; k < tail; k++) slots[slots.size() - tail + k] = slots_[gapStart_ + gapLength_ + k];
    gapLength_ += extra;
    slots_ = std::move(slots);
  }

  std::vector<std::string_view> slots_;  // the lines, with the gap's unused slots among them
  size_t gapStart_ = 0;                  // first slot of the gap
  size_t gapLength_ = 0;                 // number of unused slots
};

}  // namespace editor

#endif
