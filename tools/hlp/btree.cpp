// Building and walking B+ trees. Pages are numbered in the order they are
// written: the leaves first, then each index level above them; the root is
// the last page.
#include "btree.h"

namespace hlp {
namespace {

constexpr std::size_t kLeafHeaderSize = 8;   // Unused, NEntries, PreviousPage, NextPage
constexpr std::size_t kIndexHeaderSize = 6;  // Unused, NEntries, PreviousPage

// A page being built: its entries' bytes, the smallest key below it and,
// for an index page, its PreviousPage (the child left of every entry).
struct Page {
  Bytes body;
  std::size_t count = 0;
  Bytes firstKey;
  int previous = -1;
};

// Cuts entries into leaf pages of at most capacity bytes each.
std::vector<Page> FillLeaves(const std::vector<BtreeEntry> &entries, std::size_t capacity) {
  std::vector<Page> pages(1);
  for (const BtreeEntry &entry : entries) {
    if (entry.key.size() + entry.value.size() > capacity)
      throw FormatError("a B+ tree entry is larger than its page");
    if (pages.back().body.size() + entry.key.size() + entry.value.size() > capacity) pages.emplace_back();
    Page &page = pages.back();
    if (page.count == 0) page.firstKey = entry.key;
    page.body.insert(page.body.end(), entry.key.begin(), entry.key.end());
    page.body.insert(page.body.end(), entry.value.begin(), entry.value.end());
    ++page.count;
  }
  return pages;
}

// Builds the index level above the pages below, numbered from firstNumber:
// each index page starts with a child as its PreviousPage and lists the
// next children, as long as they fit, by their first key and page number.
std::vector<Page> FillIndexLevel(const std::vector<Page> &below, int firstNumber, std::size_t capacity) {
  std::vector<Page> pages;
  for (std::size_t i = 0; i < below.size(); ++i) {
    int number = firstNumber + static_cast<int>(i);
    std::size_t size = below[i].firstKey.size() + 2;
    if (size > capacity) throw FormatError("a B+ tree key is larger than its page");
    if (pages.empty() || pages.back().body.size() + size > capacity) {
      pages.emplace_back();
      pages.back().previous = number;
      pages.back().firstKey = below[i].firstKey;
      continue;
    }
    Page &page = pages.back();
    page.body.insert(page.body.end(), below[i].firstKey.begin(), below[i].firstKey.end());
    page.body.push_back(static_cast<std::uint8_t>(number));
    page.body.push_back(static_cast<std::uint8_t>(number >> 8));
    ++page.count;
  }
  return pages;
}

// Appends one page: header, entries, then zeros up to the page size.
void WritePage(ByteWriter &out, const Page &page, std::size_t pageSize, bool leaf, int previous, int next) {
  std::size_t headerSize = leaf ? kLeafHeaderSize : kIndexHeaderSize;
  out.U16(static_cast<std::uint32_t>(pageSize - headerSize - page.body.size()));
  out.U16(static_cast<std::uint32_t>(page.count));
  out.U16(static_cast<std::uint32_t>(previous));
  if (leaf) out.U16(static_cast<std::uint32_t>(next));
  out.Raw(page.body);
  out.Raw(Bytes(pageSize - headerSize - page.body.size(), 0));
}

// Writes the BTREEHEADER.
void WriteHeader(ByteWriter &out, const BtreeLayout &layout, int root, int pages, int levels,
                 std::size_t entries) {
  out.U16(kBtreeMagic);
  out.U16(layout.flags);
  out.U16(layout.pageSize);
  out.FixedString(layout.structure, 16);
  out.U16(0);  // MustBeZero
  out.U16(0);  // PageSplits
  out.U16(static_cast<std::uint32_t>(root));
  out.U16(0xFFFF);  // MustBeNegOne
  out.U16(static_cast<std::uint32_t>(pages));
  out.U16(static_cast<std::uint32_t>(levels));
  out.U32(static_cast<std::uint32_t>(entries));
}

}  // namespace

BtreeLayout DirectoryLayout() { return {0x0402, 1024, "z4"}; }
BtreeLayout ContextLayout() { return {0x0002, 2048, "L4"}; }
BtreeLayout TitleLayout() { return {0x0002, 2048, "Lz"}; }

Bytes BuildBtree(const BtreeLayout &layout, const std::vector<BtreeEntry> &entries) {
  std::vector<std::vector<Page>> levels{FillLeaves(entries, layout.pageSize - kLeafHeaderSize)};
  int pageCount = static_cast<int>(levels[0].size());
  while (levels.back().size() > 1) {
    int firstNumber = pageCount - static_cast<int>(levels.back().size());
    levels.push_back(FillIndexLevel(levels.back(), firstNumber, layout.pageSize - kIndexHeaderSize));
    pageCount += static_cast<int>(levels.back().size());
  }
  if (pageCount > 0x7FFF) throw FormatError("a B+ tree of more than 32767 pages");
  ByteWriter out;
  WriteHeader(out, layout, pageCount - 1, pageCount, static_cast<int>(levels.size()), entries.size());
  const std::vector<Page> &leaves = levels[0];
  for (std::size_t i = 0; i < leaves.size(); ++i) {
    int previous = i == 0 ? -1 : static_cast<int>(i) - 1;
    int next = i + 1 == leaves.size() ? -1 : static_cast<int>(i) + 1;
    WritePage(out, leaves[i], layout.pageSize, true, previous, next);
  }
  for (std::size_t level = 1; level < levels.size(); ++level)
    for (const Page &page : levels[level]) WritePage(out, page, layout.pageSize, false, page.previous, 0);
  return out.Take();
}

// What a BTREEHEADER says about the pages.
struct TreeHeader {
  std::size_t pageSize;
  int root, pages, levels;
  std::uint32_t entries;
};

// Reads and checks a BTREEHEADER.
static TreeHeader ReadHeader(ByteReader &in, const std::string &what) {
  if (in.U16() != kBtreeMagic) throw FormatError(what + ": not a B+ tree");
  in.U16();  // Flags
  TreeHeader header{};
  header.pageSize = in.U16();
  in.Skip(16 + 2 + 2);  // Structure, MustBeZero, PageSplits
  header.root = in.S16();
  in.U16();  // MustBeNegOne
  header.pages = in.S16();
  header.levels = in.S16();
  header.entries = in.U32();
  if (header.pageSize < 16 || header.pages < 1 || header.levels < 1 || header.root < 0 ||
      header.root >= header.pages)
    throw FormatError(what + ": bad B+ tree header");
  return header;
}

void ReadBtree(const Bytes &file, std::size_t begin, std::size_t end, const std::string &what,
               const std::function<void(ByteReader &)> &readEntry) {
  ByteReader in(file, begin, end, what);
  TreeHeader header = ReadHeader(in, what);
  std::size_t pagesBegin = begin + kBtreeHeaderSize;
  if (end - pagesBegin < header.pageSize * static_cast<std::size_t>(header.pages))
    throw FormatError(what + ": B+ tree pages truncated");
  auto pageAt = [&](int page) {
    if (page < 0 || page >= header.pages) throw FormatError(what + ": page number out of range");
    std::size_t start = pagesBegin + header.pageSize * static_cast<std::size_t>(page);
    return ByteReader(file, start, start + header.pageSize, what);
  };
  int page = header.root;
  for (int level = 1; level < header.levels; ++level) {  // down the leftmost children
    ByteReader index = pageAt(page);
    index.Skip(4);  // Unused, NEntries
    page = index.S16();
  }
  std::uint32_t count = 0;
  for (int visited = 0; page != -1; ++visited) {
    if (visited == header.pages) throw FormatError(what + ": leaf pages chained in a loop");
    ByteReader leaf = pageAt(page);
    leaf.U16();  // Unused
    int entries = leaf.S16();
    leaf.U16();  // PreviousPage
    page = leaf.S16();
    for (int i = 0; i < entries; ++i, ++count) readEntry(leaf);
  }
  if (count != header.entries) throw FormatError(what + ": B+ tree entry count does not match its header");
}

}  // namespace hlp
