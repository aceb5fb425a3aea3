// The text of a buffer: reading at the cursor, inserting, deleting a
// selection and measuring lines. See hoststate.h for the piece model: a
// changed line is written to the text pool as a new text, and a line that
// is cut short or split stays a view of the text it was part of.
#include <algorithm>
#include <cstdint>
#include <limits>

#include <new>

#include "hoststate.h"

namespace editor {
namespace detail {

void SetLines(Buffer &buffer, const std::vector<std::string> &lines) {
  std::vector<StoredLine> pieces;
  pieces.reserve(lines.size() + 1);
  for (const std::string &line : lines) pieces.push_back({State().texts.Add(line), buffer.crlf});
  pieces.push_back({"", buffer.crlf});  // what follows the last line end: nothing
  buffer.pieces.assign(std::move(pieces));
}

void SetLineEnds(Buffer &buffer, bool crlf) {
  buffer.crlf = crlf;
  for (size_t k = 0; k < buffer.pieces.size(); k++) buffer.pieces.setCrlf(k, crlf);
}

HostLong LineCount(const Buffer &buffer) {
  size_t pieces = buffer.pieces.size();
  if (pieces > 1 && buffer.pieces.at(pieces - 1).empty()) pieces--;
  return static_cast<HostLong>(pieces);
}

std::vector<std::string> LinesOf(const Buffer &buffer) {
  std::vector<std::string> lines;
  HostLong count = LineCount(buffer);
  lines.reserve(count);
  for (HostLong k = 0; k < count; k++) lines.emplace_back(buffer.pieces.at(k));
  return lines;
}

std::string_view ReadAtCursor(const Buffer &buffer, HostLong count) {
  if (count <= 0 || buffer.cursorLine < 1) return "";
  if (static_cast<size_t>(buffer.cursorLine) > buffer.pieces.size()) return "";
  std::string_view line = buffer.pieces.at(buffer.cursorLine - 1);
  size_t from = static_cast<size_t>(buffer.cursorColumn - 1);
  if (from >= line.size()) return "";
  return line.substr(from, static_cast<size_t>(count));
}

// Splits text at "\n" and "\r\n"; n line ends give n + 1 segments, views
// of text.
static std::vector<std::string_view> SplitAtLineEnds(std::string_view text) {
  std::vector<std::string_view> segments;
  size_t from = 0;
  for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', from)) {
    size_t length = end - from;
    if (length > 0 && text[end - 1] == '\r') length--;
    segments.push_back(text.substr(from, length));
    from = end + 1;
  }
  segments.push_back(text.substr(from));
  return segments;
}

// Makes sure the cursor's line exists and reaches the cursor's column,
// adding empty lines, each ended with the buffer's line end, and padding
// with spaces.
static void ReachCursor(Buffer &buffer) {
  while (buffer.pieces.size() < static_cast<size_t>(buffer.cursorLine)) {
    buffer.pieces.setCrlf(buffer.pieces.size() - 1, buffer.crlf);  // the old last piece gains a line end
    buffer.pieces.push_back("", buffer.crlf);
  }
  size_t index = static_cast<size_t>(buffer.cursorLine - 1);
  std::string_view line = buffer.pieces.at(index);
  size_t column = static_cast<size_t>(buffer.cursorColumn - 1);
  if (line.size() < column)
    buffer.pieces.set(index, State().texts.Add({line, std::string(column - line.size(), ' ')}));
}

// Returns true when text lies just behind the text inserted last, a line
// end apart, as the lines of a loaded file lie. A whole text of the pool
// written into an empty line there, as a sort writes back lines that were in
// order already, can become the line as it is: pool texts never change.
// Other texts are copied, so that the buffer's lines lie in order in memory
// and the next pass over them (a save, a print) reads them one after another
// instead of jumping about.
static bool FollowsLastInserted(const Buffer &buffer, std::string_view text) {
  // As addresses: the byte behind a line end may lie beyond any block.
  uintptr_t end = reinterpret_cast<uintptr_t>(buffer.lastInsertedEnd);
  uintptr_t start = reinterpret_cast<uintptr_t>(text.data());
  return end != 0 && (start == end + 1 || start == end + 2);
}

// Returns a copy of the parts in the pool. When the host's memory has no room
// for it and the text can be kept as it is (`keepable`: one whole text of the
// pool), returns the parts' text itself: the copy only keeps lines in order in
// memory, and a sort's write-back must not fail half way through the range.
static std::string_view CopyOrKeep(TextPool &pool, std::initializer_list<std::string_view> parts,
                                   bool keepable) {
  try {
    return pool.Add(parts);
  } catch (const std::bad_alloc &) {
    if (!keepable) throw;
    std::string_view text;
    for (std::string_view part : parts)
      if (!part.empty()) text = part;
    return text;
  }
}

// Splits line `index`, the cursor's, at the cursor into prefix and suffix
// with a line end in the buffer's style between them; the line end the line
// had stays behind the suffix. The cursor goes to the start of the suffix.
static void SplitAtCursor(Buffer &buffer, size_t index, std::string_view prefix, std::string_view suffix) {
  bool endAfter = buffer.pieces.crlf(index);
  buffer.pieces.set(index, prefix);
  buffer.pieces.setCrlf(index, buffer.crlf);
  buffer.pieces.insert(index + 1, suffix, endAfter);
  buffer.cursorLine++;
  buffer.cursorColumn = 1;
}

void InsertAtCursor(Buffer &buffer, std::string_view text) {
  if (text.empty()) return;
  ReachCursor(buffer);
  TextPool &pool = State().texts;
  size_t index = static_cast<size_t>(buffer.cursorLine - 1);
  size_t column = static_cast<size_t>(buffer.cursorColumn - 1);
  std::string_view line = buffer.pieces.at(index);
  std::string_view prefix = line.substr(0, column);
  std::string_view suffix = line.substr(column);
  if (text == "\n" || text == "\r\n") {  // a line end alone splits the line and copies nothing
    SplitAtCursor(buffer, index, prefix, suffix);
    return;
  }
  if (text.find('\n') == std::string_view::npos) {  // the common case: no line break
    bool keepable = prefix.empty() && suffix.empty() && pool.HoldsWithNul(text);
    bool whole = keepable && FollowsLastInserted(buffer, text);
    buffer.lastInsertedEnd = text.data() + text.size();
    buffer.pieces.set(index, whole ? text : CopyOrKeep(pool, {prefix, text, suffix}, keepable));
    buffer.cursorColumn += static_cast<HostLong>(text.size());
    return;
  }
  // An inserted line end, "\n" or "\r\n" alike, is one in the buffer's style;
  // the line end the line had stays behind its suffix.
  bool endAfter = buffer.pieces.crlf(index);
  std::vector<std::string_view> segments = SplitAtLineEnds(text);
  size_t last = segments.size() - 1;
  buffer.pieces.set(index, pool.Add({prefix, segments[0]}));
  buffer.pieces.setCrlf(index, buffer.crlf);
  for (size_t k = 1; k < last; k++) buffer.pieces.insert(index + k, pool.Add(segments[k]), buffer.crlf);
  buffer.pieces.insert(index + last, pool.Add({segments[last], suffix}), endAfter);
  buffer.cursorLine += static_cast<HostLong>(last);
  buffer.cursorColumn = static_cast<HostLong>(segments[last].size()) + 1;
}

// Removes whole lines first..last with their line ends.
static void DeleteLines(Buffer &buffer, HostLong first, HostLong last) {
  size_t from = static_cast<size_t>(first - 1);
  size_t to = std::min(static_cast<size_t>(last), buffer.pieces.size());
  if (from >= to) return;
  bool tailRemoved = to == buffer.pieces.size();
  buffer.pieces.erase(from, to - from);
  // The last line had no line end; what stays now ends with the line end of
  // the line before the deleted ones.
  if (tailRemoved) buffer.pieces.push_back("", buffer.crlf);
}

// Removes columns first..last of lines firstLine..lastLine.
static void DeleteColumns(Buffer &buffer, const Selection &block) {
  HostLong lastLine = std::min<HostLong>(block.lastLine, static_cast<HostLong>(buffer.pieces.size()));
  size_t from = static_cast<size_t>(block.firstColumn - 1);
  size_t width = static_cast<size_t>(block.lastColumn - block.firstColumn + 1);
  for (HostLong line = block.firstLine; line <= lastLine; line++) {
    size_t index = static_cast<size_t>(line - 1);
    std::string_view text = buffer.pieces.at(index);
    if (from >= text.size()) continue;
    std::string_view prefix = text.substr(0, from);
    std::string_view rest = text.substr(std::min(from + width, text.size()));
    if (rest.empty())
      buffer.pieces.set(index, prefix);
    else if (prefix.empty())
      buffer.pieces.set(index, rest);
    else
      buffer.pieces.set(index, State().texts.Add({prefix, rest}));
  }
}

void DeleteSelected(Buffer &buffer) {
  // Whole lines go whatever their width, so the stored lines are enough.
  const Selection &selection = buffer.selection;
  if (selection.type == 4) {
    DeleteColumns(buffer, selection);
    buffer.cursorColumn = selection.firstColumn;
  } else {
    DeleteLines(buffer, selection.firstLine, selection.lastLine);
    buffer.cursorColumn = 1;
  }
  buffer.cursorLine = selection.firstLine;
  buffer.hasSelection = false;
}

HostLong WidestInCharacters(const Buffer &buffer, HostLong first, HostLong last) {
  HostLong widest = 0;
  last = std::min(last, LineCount(buffer));
  for (HostLong line = std::max<HostLong>(first, 1); line <= last; line++)
    widest = std::max(widest, static_cast<HostLong>(buffer.pieces.at(line - 1).size()));
  return widest;
}

// The width of a text in display columns, tabs expanded by the buffer's
// stops, in 64 bits: wide tabs over a long line can pass any 32-bit column.
static int64_t DisplayWidth(const Buffer &buffer, std::string_view text) {
  int64_t column = 1;
  for (size_t from = 0;;) {  // from tab to tab
    size_t tab = text.find('\t', from);
    if (tab == std::string_view::npos) return column - 1 + static_cast<int64_t>(text.size() - from);
    column = NextStopAfter(buffer.tabs, column + static_cast<int64_t>(tab - from));
    from = tab + 1;
  }
}

// Returns the index one past the last line of the run of lines that starts
// at line index `from` (0-based) and ends before `stop`: lines that follow
// one another in one block of the pool with one byte between each two, as a
// loaded file's lines and texts copied into the pool one after another lie.
// Sets bytes to the memory from the run's first byte to its last, and
// longest to its longest line's length.
static size_t RunFrom(const Buffer &buffer, size_t from, size_t stop, std::string_view &bytes,
                      size_t &longest) {
  std::string_view line = buffer.pieces.at(from);
  std::string_view block = State().texts.BlockHolding(line.data());
  const char *blockEnd = block.data() + block.size();
  const char *end = line.data() + line.size();
  longest = line.size();
  size_t next = from + 1;
  for (; !block.empty() && next < stop; next++) {
    std::string_view after = buffer.pieces.at(next);
    if (after.data() != end + 1 || after.size() > static_cast<size_t>(blockEnd - after.data())) break;
    end = after.data() + after.size();
    longest = std::max(longest, after.size());
  }
  bytes = std::string_view(line.data(), static_cast<size_t>(end - line.data()));
  return next;
}

HostLong WidestInDisplayColumns(const Buffer &buffer, HostLong first, HostLong last) {
  int64_t widest = 0;
  last = std::min(last, LineCount(buffer));
  size_t stop = last < 1 ? 0 : static_cast<size_t>(last);
  // A run of lines holding no tab, found with one search of its bytes, is
  // as wide as its longest line: the selection of a million lines is
  // measured without a search per line.
  for (size_t line = static_cast<size_t>(std::max<HostLong>(first, 1)) - 1; line < stop;) {
    std::string_view bytes;
    size_t longest = 0;
    size_t next = RunFrom(buffer, line, stop, bytes, longest);
    if (bytes.find('\t') == std::string_view::npos)
      widest = std::max(widest, static_cast<int64_t>(longest));
    else
      for (size_t k = line; k < next; k++)
        widest = std::max(widest, DisplayWidth(buffer, buffer.pieces.at(k)));
    line = next;
  }
  // A width past the last 32-bit column is reported as that column: a line
  // has fewer characters than display columns, so it is still read whole.
  return static_cast<HostLong>(std::min<int64_t>(widest, std::numeric_limits<HostLong>::max()));
}

}  // namespace detail
}  // namespace editor
