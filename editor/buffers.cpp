// Setting up buffers and selections from a test or a scenario, and looking at
// them afterwards.
#include "chunkwriter.h"
#include "hoststate.h"
#include "platform/transcriptruns.h"

namespace editor {

using detail::Buffer;
using detail::State;

// Makes an empty buffer with the given name and settings; returns it.
static Buffer &AddBuffer(const std::string &name, bool crlf, const detail::TabStops &tabs) {
  auto buffer = std::make_unique<Buffer>();
  buffer->handle = static_cast<int>(State().buffers.size()) + 1;
  buffer->name = name;
  buffer->crlf = crlf;
  buffer->tabs = tabs;
  detail::SetLines(*buffer, {});
  State().buffers.push_back(std::move(buffer));
  return *State().buffers.back();
}

namespace detail {

// Used by HostCreateBuffer: an empty buffer that takes the line-end style and
// tab stops of the current buffer (defaults when there is none). Returns it.
Buffer &AddCreatedBuffer(const std::string &name) {
  if (State().current == 0) return AddBuffer(name, false, TabStops());
  const Buffer &current = BufferFor(State().current);
  int origin = current.handle;
  Buffer &made = AddBuffer(name, current.crlf, current.tabs);
  made.origin = origin;
  return made;
}

}  // namespace detail

int NewBuffer(const std::string &name, const std::vector<std::string> &lines, bool crlf) {
  Buffer &buffer = AddBuffer(name, crlf, detail::TabStops());
  detail::SetLines(buffer, lines);
  State().current = buffer.handle;
  return buffer.handle;
}

void SetEol(bool crlf) { detail::SetLineEnds(detail::CurrentForSetup(), crlf); }

void SetTabs(int interval) {
  detail::CheckTabInterval(interval);
  detail::CurrentForSetup().tabs = detail::TabStops{interval, {}};
}

void SetTabStops(const std::vector<int> &stops) {
  detail::CheckTabStops(stops);
  detail::CurrentForSetup().tabs = detail::TabStops{8, stops};
}

void SelectNone() {
  Buffer &buffer = detail::CurrentForSetup();
  buffer.hasSelection = false;
  buffer.marking = false;
}

// Checks that a selection lies within the buffer and its columns are in order.
static void CheckSelection(const Buffer &buffer, int firstLine, int firstColumn, int lastLine,
                           int lastColumn) {
  HostLong lines = detail::LineCount(buffer);
  if (firstLine < 1 || lastLine < firstLine || lastLine > lines)
    throw std::invalid_argument("selection lines " + std::to_string(firstLine) + " to " +
                                std::to_string(lastLine) + " do not lie within the buffer's " +
                                std::to_string(lines) + " lines");
  if (firstColumn < 1 || lastColumn < firstColumn)
    throw std::invalid_argument("selection columns " + std::to_string(firstColumn) + " to " +
                                std::to_string(lastColumn) + " are not 1-based and in order");
}

void SelectType(int type, int firstLine, int firstColumn, int lastLine, int lastColumn) {
  Buffer &buffer = detail::CurrentForSetup();
  // The host answers with the type the extension reads from its record, so a
  // type the record's field cannot hold is refused, not cut to another.
  if (type != static_cast<SortFlag>(type))
    throw std::invalid_argument("selection type " + std::to_string(type) +
                                " does not fit the selection record's " +
                                std::to_string(sizeof(SortFlag) * 8) + "-bit type field");
  CheckSelection(buffer, firstLine, firstColumn, lastLine, lastColumn);
  buffer.selection = Selection{type, firstLine, firstColumn, lastLine, lastColumn};
  buffer.hasSelection = true;
  buffer.marking = false;
}

void SelectLines(int first, int last) { SelectType(3, first, 1, last, 1); }

void SelectBlock(int firstLine, int firstColumn, int lastLine, int lastColumn) {
  SelectType(4, firstLine, firstColumn, lastLine, lastColumn);
}

std::optional<Selection> ReportedSelection(int buffer) {
  const Buffer &target = detail::BufferFor(buffer);
  if (!target.hasSelection) return std::nullopt;
  return detail::Reported(target);
}

std::vector<std::string> Lines(int buffer) { return detail::LinesOf(detail::BufferFor(buffer)); }

int CurrentBuffer() { return State().current; }

std::vector<int> Buffers() {
  std::vector<int> handles;
  for (const auto &buffer : State().buffers)
    if (!buffer->closed) handles.push_back(buffer->handle);
  return handles;
}

void CloseBuffer(int handle) {
  Buffer &closing = detail::BufferFor(handle);
  closing.pieces.assign({StoredLine{}});
  closing.hasSelection = false;
  closing.closed = true;
  State().edits.histories.erase(handle);
  for (const auto &buffer : State().buffers)
    if (buffer->origin == handle) buffer->origin = closing.origin;
  if (State().current == handle) State().current = 0;
}

size_t TotalLines() {
  size_t lines = 0;
  for (const auto &buffer : State().buffers)
    if (!buffer->closed) lines += static_cast<size_t>(detail::LineCount(*buffer));
  return lines;
}

std::string BufferName(int buffer) { return detail::BufferFor(buffer).name; }

void RenameBuffer(int buffer, const std::string &name) { detail::BufferFor(buffer).name = name; }

int BufferOrigin(int buffer) { return detail::BufferFor(buffer).origin; }

bool BufferCrlf(int buffer) { return detail::BufferFor(buffer).crlf; }

std::pair<int, int> Cursor(int buffer) {
  const Buffer &target = detail::BufferFor(buffer);
  return {target.cursorLine, target.cursorColumn};
}

// Formats a buffer's `dump` heading.
static std::string DumpHeading(const Buffer &buffer) {
  std::string line = "buffer " + Quote(buffer.name);
  if (buffer.handle == State().current) line += " current";
  if (!buffer.hasSelection) return line + " none";
  Selection s = detail::Reported(buffer);
  return line + " type " + std::to_string(s.type) + " " + std::to_string(s.firstLine) + " " +
         std::to_string(s.firstColumn) + " " + std::to_string(s.lastLine) + " " +
         std::to_string(s.lastColumn);
}

void DumpBuffersInRuns(const std::function<void(std::string_view lines)> &emitRun) {
  ChunkWriter runs([&emitRun](std::string_view run) {
    emitRun(run);
    return true;
  });
  for (const auto &buffer : State().buffers) {
    if (buffer->closed) continue;
    runs.Append({DumpHeading(*buffer), "\n"});
    // Pieces are lines but for the last one, which is what follows the last
    // line end and is printed only when it holds text (as LineCount counts).
    size_t lines = static_cast<size_t>(detail::LineCount(*buffer));
    buffer->pieces.forEach([&runs, &lines](const StoredLine &piece) {
      if (lines == 0) return;
      lines--;
      if (piece.text.empty()) {
        runs.Append("|\n");
        return;
      }
      // "| ", the text and "\n", written straight into the chunk: the print
      // of a million lines is a loop of these.
      size_t size = piece.text.size();
      char *to = runs.Room(size + 3);
      to[0] = '|';
      to[1] = ' ';
      CopyText(to + 2, piece.text.data(), size);
      to[size + 2] = '\n';
    });
  }
  runs.Finish();
}

void DumpBuffers(const std::function<void(const std::string &line)> &emit) {
  std::string line;
  DumpBuffersInRuns([&emit, &line](std::string_view run) {
    transcript::ForEachLineOfRun(run, [&emit, &line](std::string_view text) {
      line.assign(text);
      emit(line);
    });
  });
}

}  // namespace editor
