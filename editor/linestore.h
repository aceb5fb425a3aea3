// The lines of one buffer, kept in a gap buffer.
//
// An editor inserts and deletes where its cursor is, and the extension writes
// its sorted lines one after another at one place. A plain vector would move
// every later line for each line inserted in the middle of a big buffer; the
// gap buffer keeps a hole at the place of the last edit, so that a run of
// edits at neighbouring lines costs constant time each, and reading any line
// never moves anything. A line is a view of its text, which the buffer's
// owner keeps (see textpool.h), and the kind of line end that follows it;
// the store holds only the views and those marks.
#ifndef LINARR_EDITOR_LINESTORE_H
#define LINARR_EDITOR_LINESTORE_H

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace editor {

// One line of a store: its text and the line end that follows it.
struct StoredLine {
  std::string_view text;
  bool crlf = false;  // the line end after it is "\r\n"; else "\n"
};

class LineStore {
 public:
  // Number of lines held.
  size_t size() const { return slots_.size() - gapLength_; }

  // The text of line i (0-based); i must be below size().
  std::string_view at(size_t i) const { return slots_[Slot(i)].text; }
  // Makes the text of line i (0-based, below size()) the given text; its line
  // end stays.
  void set(size_t i, std::string_view line) { slots_[Slot(i)].text = line; }

  // Whether the line end after line i (below size()) is "\r\n".
  bool crlf(size_t i) const { return slots_[Slot(i)].crlf; }
  // Makes the line end after line i (below size()) "\r\n" or "\n".
  void setCrlf(size_t i, bool crlf) { slots_[Slot(i)].crlf = crlf; }

  // Calls visit(line) for every StoredLine in order, without looking each
  // one up: for a save or a print of the whole store.
  template <typename Visit>
  void forEach(Visit visit) const {
    for (size_t k = 0; k < gapStart_; k++) visit(slots_[k]);
    for (size_t k = gapStart_ + gapLength_; k < slots_.size(); k++) visit(slots_[k]);
  }

  // Inserts a line before line i (i == size() appends), followed by the line
  // end crlf chooses.
  void insert(size_t i, std::string_view line, bool crlf = false) {
    if (i > size()) throw std::out_of_range("LineStore::insert past the end");
    if (gapLength_ == 0) Grow(1);
    MoveGap(i);
    slots_[gapStart_] = StoredLine{line, crlf};
    gapStart_++;
    gapLength_--;
  }

  // Appends a line at the end.
  void push_back(std::string_view line, bool crlf = false) { insert(size(), line, crlf); }

  // Removes count lines starting at line first.
  void erase(size_t first, size_t count) {
    if (first > size() || count > size() - first) throw std::out_of_range("LineStore::erase past the end");
    MoveGap(first);
    gapLength_ += count;
  }

  // Replaces the whole content.
  void assign(std::vector<StoredLine> lines) {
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
    std::vector<StoredLine> slots(slots_.size() + extra);
    for (size_t k = 0; k < gapStart_; k++) slots[k] = slots_[k];
    size_t tail = slots_.size() - gapStart_ - gapLength_;
    for (size_t k = 0; k < tail; k++) slots[slots.size() - tail + k] = slots_[gapStart_ + gapLength_ + k];
    gapLength_ += extra;
    slots_ = std::move(slots);
  }

  std::vector<StoredLine> slots_;  // the lines, with the gap's unused slots among them
  size_t gapStart_ = 0;            // first slot of the gap
  size_t gapLength_ = 0;           // number of unused slots
};

}  // namespace editor

#endif
