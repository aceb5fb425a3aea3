// Result insertion: the sorted lines go back in place of the range, or into a
// new "<Sort Results>" buffer.
//
// Both ways share one write loop and write exactly the texts the LineTable
// points to, in LineTable order, straight from the table.
#include "insertion.h"

#include "../host/hostapi.h"
#include "hoststeps.h"
#include "sortstate.h"

// Progress is shown, and the display refreshed, after every this many lines.
#define INSERT_PROGRESS_INTERVAL 50
// Lets the host choose a new window's position and size.
#define DEFAULT_PLACEMENT 0x8000

// Lines written between two looks ahead at the texts to come.
#define LOOK_AHEAD_LINES 16

// Reads the first byte of each text of LineTable entries first to
// first + LOOK_AHEAD_LINES - 1 that exist, one read right after another.
// Sorted texts lie scattered over the host's memory; read together, their
// cache misses overlap instead of coming one per line written. Changes
// nothing: the sum only keeps the compiler from leaving the reads out.
static void LookAhead(SortCount first) {
  char sum = 0;
  for (SortCount k = first; k < first + LOOK_AHEAD_LINES && k < SortState.LineCount; k++)
    sum = (char)(sum + SortState.LineTable[k][0]);
  volatile char seen = sum;
  (void)seen;
}

// Returns nonzero when the range is a column block, whose texts go back at
// their column without line ends.
static SortFlag RangeIsColumnBlock(void) { return SortState.Selection.Type == SELECTION_COLUMN_BLOCK; }

// Writes LineTable entry i to line firstLine + i, a column block's at column
// startColumn, whole lines each followed by the buffer's line end.
static void WriteSortedLines(HostLong firstLine, HostLong startColumn) {
  SortFlag block = RangeIsColumnBlock();
  for (SortCount i = 0; i < SortState.LineCount; i++) {
    HostLong line = HostLongAdd(firstLine, i);
    if (i % LOOK_AHEAD_LINES == 0) LookAhead(i);
    if (block) HostGotoPosition(line, startColumn);
    HostInsertText(SortState.LineTable[i]);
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
  HostLong startColumn = RangeIsColumnBlock() ? SortState.Selection.FirstColumn : 1;
  HostShowMessage("Preparing for Insertion...");
  HostGotoPosition(firstLine, startColumn);
  WriteSortedLines(firstLine, startColumn);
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
  WriteSortedLines(1, 1);
  HostBulkEnd();
  SelectWholeBuffer(SortState.Selection.Type);
  ShowResults(buffer, window);
}
