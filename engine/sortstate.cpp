// The sort state, the capture of the range's lines and their release.
#include "sortstate.h"

#include <string.h>

#include "../host/hostapi.h"
#include "hoststeps.h"

// Progress is shown after every this many captured lines.
#define CAPTURE_PROGRESS_INTERVAL 50

SortStateRecord SortState;

// Returns the column each line of the range is read from: the block's first
// column for a column block, column 1 for whole lines.
static HostLong CaptureStartColumn(const SortStateRecord *state) {
  if (state->Selection.Type == SELECTION_COLUMN_BLOCK) return state->Selection.FirstColumn;
  return 1;
}

void CaptureLines(void) {
  HostBulkBegin();
  HostLong width = (HostLong)HostLongSpan(SortState.Selection.FirstColumn, SortState.Selection.LastColumn);
  HostLong startColumn = CaptureStartColumn(&SortState);
  HostShowMessage("Preparing for Sort...");
  for (SortCount i = 0; i < SortState.LineCount; i++) {
    HostLong line = HostLongAdd(SortState.Selection.FirstLine, i);
    HostGotoPosition(line, startColumn);
    SortState.LineTable[i] = HostReadText(width);
    SortCount length = SaturateSortCount(strlen(SortState.LineTable[i]));
    if (length > SortState.LongestLineLength) SortState.LongestLineLength = length;
    // i is the line's distance from FirstLine.
    if (i % CAPTURE_PROGRESS_INTERVAL == CAPTURE_PROGRESS_INTERVAL - 1)
      HostShowMessageFormatted(0, "Preparing for Sort (reading line %lu)...", (unsigned long)line);
  }
  HostBulkEnd();
}

// Returns a host block to the host, if one is held. Returns null, the value
// the freed pointer takes.
static void *FreeHostBlock(void *block) {
  if (block != NULL) HostFree(block);
  return NULL;
}

void ReleaseSortState(void) {
  if (SortState.LineTable != NULL) {
    for (SortCount i = 0; i < SortState.LineCount; i++) SortState.LineTable[i] = NULL;
    HostFree((void *)SortState.LineTable);
    SortState.LineTable = NULL;
    SortState.LineCount = 0;
  }
  SortState.TabWidthTable = (uint8_t *)FreeHostBlock(SortState.TabWidthTable);
  SortState.NumericKeys1 = (double *)FreeHostBlock(SortState.NumericKeys1);
  SortState.NumericKeys2 = (double *)FreeHostBlock(SortState.NumericKeys2);
}
