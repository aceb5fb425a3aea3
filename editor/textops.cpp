// The host operations that move the cursor, read, insert and answer the
// buffer's settings.
#include <algorithm>
#include <memory>

#include "hostops.h"
#include "hoststate.h"

using namespace editor::detail;

// Copies a text and its ending NUL into the arena; returns the copy. A new
// block is started when the last one has no room; a long text gets its own.
static const char *KeepText(TextArena &arena, std::string_view text) {
  constexpr size_t kBlockBytes = 1 << 20;
  size_t needed = text.size() + 1;
  if (arena.blocks.empty() || arena.capacity - arena.used < needed) {
    arena.capacity = std::max(kBlockBytes, needed);
    arena.blocks.push_back(std::unique_ptr<char[]>(new char[arena.capacity]));  // not zeroed
    arena.used = 0;
  }
  char *copy = arena.blocks.back().get() + arena.used;
  text.copy(copy, text.size());
  copy[text.size()] = '\0';
  arena.used += needed;
  return copy;
}

// Moves the cursor; any line and column from 1 on, also past the text.
extern "C" void EditorOp_HostGotoPosition(HostLong line, HostLong column) {
  RecordCall(HostOrdinal_HostGotoPosition, "HostGotoPosition", line, column);
  Buffer &buffer = CurrentForOperation("HostGotoPosition");
  if (line < 1 || column < 1)
    Misuse("HostGotoPosition to line " + std::to_string(line) + " column " + std::to_string(column));
  buffer.cursorLine = line;
  buffer.cursorColumn = column;
}

// Returns up to count characters from the cursor, without the line end. The
// text stays valid and unchanged until Reset, whatever happens to the buffer.
extern "C" const char *EditorOp_HostReadText(HostLong count) {
  RecordCall(HostOrdinal_HostReadText, "HostReadText", count);
  const Buffer &buffer = CurrentForOperation("HostReadText");
  if (count < 0) Misuse("HostReadText of " + std::to_string(count) + " characters");
  return KeepText(State().texts, ReadAtCursor(buffer, count));
}

extern "C" HostLong EditorOp_HostNextTabStop(HostLong column) {
  RecordCall(HostOrdinal_HostNextTabStop, "HostNextTabStop", column);
  return NextTabStop(CurrentForOperation("HostNextTabStop").tabs, column);
}

// Inserts text at the cursor, which ends behind it.
extern "C" void EditorOp_HostInsertText(const char *text) {
  RecordCall(HostOrdinal_HostInsertText, "HostInsertText", text);
  Buffer &buffer = CurrentForOperation("HostInsertText");
  if (text == nullptr) Misuse("HostInsertText of a null text");
  InsertAtCursor(buffer, text);
}

// Returns nonzero when the buffer's lines end in "\n", zero for "\r\n".
extern "C" HostShort EditorOp_HostLineEndIsNewline(void) {
  RecordCall(HostOrdinal_HostLineEndIsNewline, "HostLineEndIsNewline");
  return CurrentForOperation("HostLineEndIsNewline").crlf ? 0 : 1;
}
