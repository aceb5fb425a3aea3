// Selections: what the host reports, the whole-buffer selection steps and
// deleting the selection.
#include <algorithm>

#include "hostops.h"
#include "hoststate.h"

namespace editor {
namespace detail {

Selection Reported(const Buffer &buffer) {
  Selection selection = buffer.selection;
  if (selection.type == SELECTION_COLUMN_BLOCK) return selection;
  // Whole lines: wide enough that every line is read whole.
  selection.firstColumn = 1;
  selection.lastColumn =
      std::max<HostLong>(1, WidestInDisplayColumns(buffer, selection.firstLine, selection.lastLine));
  return selection;
}

// Ends a marking begun with HostBeginSelection at the cursor: lines from the
// mark to the cursor, within the buffer. A column block reaches from the
// mark's column to the end of the widest of its lines.
static void FinishMarking(Buffer &buffer) {
  HostLong lines = LineCount(buffer);
  HostLong first = std::clamp<HostLong>(std::min(buffer.markLine, buffer.cursorLine), 1, lines);
  HostLong last = std::clamp<HostLong>(std::max(buffer.markLine, buffer.cursorLine), 1, lines);
  Selection selection{buffer.markType, first, 1, last, 1};
  if (buffer.markType == SELECTION_COLUMN_BLOCK) {
    selection.firstColumn = buffer.markColumn;
    selection.lastColumn = std::max(buffer.markColumn, WidestInCharacters(buffer, first, last));
  }
  buffer.selection = selection;
  buffer.hasSelection = true;
  buffer.marking = false;
}

}  // namespace detail
}  // namespace editor

using namespace editor::detail;

extern "C" HostShort EditorOp_HostHasSelection(void) {
  RecordCall(HostOrdinal_HostHasSelection, "HostHasSelection");
  return CurrentForOperation("HostHasSelection").hasSelection ? 1 : 0;
}

// Finishes a selection still being marked, so that HostGetSelection reports it.
extern "C" void EditorOp_HostPrepareSelection(void) {
  RecordCall(HostOrdinal_HostPrepareSelection, "HostPrepareSelection");
  Buffer &buffer = CurrentForOperation("HostPrepareSelection");
  if (buffer.marking) FinishMarking(buffer);
}

// Fills the record with the reported selection; all zero when there is none.
extern "C" void EditorOp_HostGetSelection(struct SelectionRecord *record, HostShort one) {
  RecordCall(HostOrdinal_HostGetSelection, "HostGetSelection", one);
  if (record == nullptr) Misuse("HostGetSelection with a null record");
  if (one != 1) Misuse("HostGetSelection's second argument must be 1, not " + std::to_string(one));
  const Buffer &buffer = CurrentForOperation("HostGetSelection");
  *record = SelectionRecord{};
  if (!buffer.hasSelection) return;
  editor::Selection selection = Reported(buffer);
  record->Type = static_cast<SortFlag>(selection.type);
  record->FirstLine = selection.firstLine;
  record->FirstColumn = selection.firstColumn;
  record->LastLine = selection.lastLine;
  record->LastColumn = selection.lastColumn;
}

extern "C" void EditorOp_HostClearSelection(void) {
  RecordCall(HostOrdinal_HostClearSelection, "HostClearSelection");
  Buffer &buffer = CurrentForOperation("HostClearSelection");
  buffer.hasSelection = false;
  buffer.marking = false;
}

extern "C" void EditorOp_HostGotoBufferStart(void) {
  RecordCall(HostOrdinal_HostGotoBufferStart, "HostGotoBufferStart");
  Buffer &buffer = CurrentForOperation("HostGotoBufferStart");
  buffer.cursorLine = 1;
  buffer.cursorColumn = 1;
}

// Starts marking a selection of the given type at the cursor.
extern "C" void EditorOp_HostBeginSelection(HostShort type) {
  RecordCall(HostOrdinal_HostBeginSelection, "HostBeginSelection", type);
  Buffer &buffer = CurrentForOperation("HostBeginSelection");
  buffer.marking = true;
  buffer.markType = type;
  buffer.markLine = buffer.cursorLine;
  buffer.markColumn = buffer.cursorColumn;
}

// Puts the cursor behind the end of the last line.
extern "C" void EditorOp_HostGotoBufferEnd(void) {
  RecordCall(HostOrdinal_HostGotoBufferEnd, "HostGotoBufferEnd");
  Buffer &buffer = CurrentForOperation("HostGotoBufferEnd");
  buffer.cursorLine = LineCount(buffer);
  buffer.cursorColumn = static_cast<HostLong>(buffer.pieces.at(buffer.cursorLine - 1).size()) + 1;
}

extern "C" void EditorOp_HostEndSelection(void) {
  RecordCall(HostOrdinal_HostEndSelection, "HostEndSelection");
  Buffer &buffer = CurrentForOperation("HostEndSelection");
  if (!buffer.marking) Misuse("HostEndSelection without HostBeginSelection");
  FinishMarking(buffer);
}

// Deletes the selection; does nothing when there is none.
extern "C" void EditorOp_HostDeleteSelection(void) {
  RecordCall(HostOrdinal_HostDeleteSelection, "HostDeleteSelection");
  Buffer &buffer = CurrentForOperation("HostDeleteSelection");
  if (buffer.hasSelection) DeleteSelected(buffer);
}
