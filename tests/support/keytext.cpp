// Key texts copied out of the product's tab expansion.
#include "keytext.h"

#include <cstdlib>
#include <cstring>

#include "engine/tabexpansion.h"

char *ExpandKeyText(const char *line, SortCount begin, SortCount end) {
  char work[KEY_EXPANSION_BUFFER_SIZE];
  SortCount start = 0;
  SortCount count = 0;
  const TabWidths tabs = TabWidthsOf(&SortState);
  if (!ExpandKeyColumns(line, begin, end, &tabs, work, &start, &count)) return nullptr;
  // The extra byte holds the NUL, so an empty key still gets a one-byte block and null is left to
  // mean failure.
  char *key = static_cast<char *>(std::malloc(static_cast<size_t>(count) + 1));
  if (key == nullptr) return nullptr;
  // The key begins at offset start within work, which ends with this call, so only its count
  // characters are copied out.
  if (count > 0) std::memcpy(key, work + start, count);
  key[count] = '\0';
  return key;
}
