// Result insertion: the sorted lines go back in place of the range, or into a
// new "<Sort Results>" buffer.
//
// Both ways share one write loop and write exactly the texts the LineTable
// points to, in LineTable order, straight from the table.
#include "insertion.h"

#include "../host/hostapi.h"
#include "cachehint.h"
#include "hoststeps.h"
#include "sortstate.h"
#include "tuning.h"

// Progress is shown, and the display refreshed, after every this many lines.
#define INSERT_PROGRESS_INTERVAL 50
// Lets the host choose a new window's position and size.
#define DEFAULT_PLACEMENT 0x8000

// Asks for the text of LineTable entry k, if there is one, to be brought
// into the caches. Sorted texts lie scattered over the host's memory, and
// the host reads each one as it is written.
static void LookAhead(const SortStateRecord *state, uint32_t k) {
  if (k < state->LineCount) PrefetchTextStart(state->LineTable[k]);
}

// Returns nonzero when the range is a column block, whose texts go back at
// their column without line ends.
static SortFlag RangeIsColumnBlock(const SortStateRecord *state) {
  return state->Selection.Type == SELECTION_COLUMN_BLOCK;
}

// Writes LineTable entry i to line firstLine + i, a column block's at column
// startColumn, whole lines each followed by the buffer's line end.
static void WriteSortedLines(const SortStateRecord *state, HostLong firstLine, HostLong startColumn) {
  SortFlag block = RangeIsColumnBlock(state);
  for (SortCount i = 0; i < state->LineCount; i++) {
    HostLong line = HostLongAdd(firstLine, i);
    LookAhead(state, (uint32_t)i + LOOK_AHEAD_LINES);
    if (block) HostGotoPosition(line, startColumn);
    HostInsertText(state->LineTable[i]);
    // The host is asked afresh for every line.
    if (!block) HostInsertText(HostLineEndIsNewline() ? "\n" : "\r\n");
    if (i % INSERT_PROGRESS_INTERVAL == INSERT_PROGRESS_INTERVAL - 1) {
      HostShowMessageFormatted(0, "Inserting (line %lu)...", (unsigned long)line);
      HostUpdateDisplay();
    }
  }
}

void ReplaceRangeWithSortedLines(void) {
  HostBulkBegin();
  HostDeleteSelection();
  HostLong firstLine = SortState.Selection.FirstLine;
  HostLong startColumn = RangeIsColumnBlock(&SortState) ? SortState.Selection.FirstColumn : 1;
  HostShowMessage("Preparing for Insertion...");
  HostGotoPosition(firstLine, startColumn);
  WriteSortedLines(&SortState, firstLine, startColumn);
  HostBulkEnd();
}

// Creates the "<Sort Results>" buffer and the window that shows it, in the
// order the profile's host expects.
static void CreateResultsWindow(HostHandle *buffer, HostHandle *window) {
#if defined(LINARR_PROFILE16)
  *window = HostCreateWindow(DEFAULT_PLACEMENT, DEFAULT_PLACEMENT, DEFAULT_PLACEMENT, DEFAULT_PLACEMENT, 0);
  *buffer = HostCreateBuffer(*window, "<Sort Results>", 0, 0);
  HostAttachBuffer(*buffer);
#else
  *buffer = HostCreateBuffer("<Sort Results>", 0, 0);
  *window = HostCreateWindow(DEFAULT_PLACEMENT, DEFAULT_PLACEMENT, DEFAULT_PLACEMENT, DEFAULT_PLACEMENT, 0);
  HostAttachBuffer(*window, *buffer);
#endif
}

// Makes the results window and buffer current.
static void ShowResults(HostHandle buffer, HostHandle window) {
  HostSetCurrentWindow(window);
  HostSetCurrentBuffer(buffer);
}

void WriteSortedLinesToNewBuffer(void) {
  HostHandle buffer;
  HostHandle window;
  CreateResultsWindow(&buffer, &window);
  ShowResults(buffer, window);
  HostUpdateDisplay();
  HostBulkBegin();
  HostShowMessage("Preparing for Insertion...");
  HostGotoPosition(1, 1);
  WriteSortedLines(&SortState, 1, 1);
  HostBulkEnd();
  SelectWholeBuffer(SortState.Selection.Type);
  ShowResults(buffer, window);
}
