// The B+ trees of a help file: the internal directory, |CONTEXT and
// |TTLBTREE. A tree is a 38-byte header followed by fixed-size pages; leaf
// pages hold the entries in key order and are chained both ways, index
// pages lead from the root down to the leaves.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "format.h"

namespace hlp {

// The shape of one kind of tree.
struct BtreeLayout {
  std::uint16_t flags;     // 0x0002, plus 0x0400 for the directory
  std::uint16_t pageSize;  // 1024 for the directory, 2048 for the others
  std::string structure;   // the entry format, "z4" for the directory, "L4" for |CONTEXT ...
};

// One entry: its key bytes (what index pages repeat) and its value bytes.
struct BtreeEntry {
  Bytes key;
  Bytes value;
};

// Layouts of the three trees this writer makes.
BtreeLayout DirectoryLayout();
BtreeLayout ContextLayout();
BtreeLayout TitleLayout();

// Returns the bytes of a tree holding entries, which must already be in key
// order. Throws FormatError when an entry does not fit in a page.
Bytes BuildBtree(const BtreeLayout &layout, const std::vector<BtreeEntry> &entries);

// Reads the tree stored in file[begin, end): calls readEntry once for every
// leaf entry, in order, with a reader positioned at the entry, and checks
// the entry count against the header. Throws FormatError, naming what, on a
// malformed tree.
void ReadBtree(const Bytes &file, std::size_t begin, std::size_t end, const std::string &what,
               const std::function<void(ByteReader &)> &readEntry);

}  // namespace hlp
