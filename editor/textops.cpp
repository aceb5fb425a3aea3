// The host operations that move the cursor, read, insert and answer the
// buffer's settings.
#include "hostops.h"
#include "hoststate.h"

using namespace editor::detail;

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
// text stays valid and unchanged until Reset, whatever happens to the buffer:
// it is the line's own text in the pool when it runs to a NUL there, as a
// read to the end of a line usually does, and a copy in the pool otherwise.
extern "C" const char *EditorOp_HostReadText(HostLong count) {
  RecordCall(HostOrdinal_HostReadText, "HostReadText", count);
  const Buffer &buffer = CurrentForOperation("HostReadText");
  if (count < 0) Misuse("HostReadText of " + std::to_string(count) + " characters");
  std::string_view text = ReadAtCursor(buffer, count);
  editor::TextPool &pool = State().texts;
  return pool.HoldsWithNul(text) ? text.data() : pool.Add(text).data();
}

extern "C" HostLong EditorOp_HostNextTabStop(HostLong column) {
  RecordCall(HostOrdinal_HostNextTabStop, "HostNextTabStop", column);
  return NextTabStop(CurrentForOperation("HostNextTabStop").tabs, column);
}

// The text of a C string: a line end alone ("\n" or "\r\n", which a sort
// inserts after every line) is known without measuring it.
static std::string_view TextOf(const char *text) {
  if (text[0] == '\n' && text[1] == '\0') return std::string_view(text, 1);
  if (text[0] == '\r' && text[1] == '\n' && text[2] == '\0') return std::string_view(text, 2);
  return text;
}

// Inserts text at the cursor, which ends behind it.
extern "C" void EditorOp_HostInsertText(const char *text) {
  RecordCall(HostOrdinal_HostInsertText, "HostInsertText", text);
  Buffer &buffer = CurrentForOperation("HostInsertText");
  if (text == nullptr) Misuse("HostInsertText of a null text");
  InsertAtCursor(buffer, TextOf(text));
}

// Returns nonzero when the buffer's lines end in "\n", zero for "\r\n".
extern "C" HostShort EditorOp_HostLineEndIsNewline(void) {
  RecordCall(HostOrdinal_HostLineEndIsNewline, "HostLineEndIsNewline");
  return CurrentForOperation("HostLineEndIsNewline").crlf ? 0 : 1;
}
