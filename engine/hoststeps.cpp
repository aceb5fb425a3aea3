// Composite host steps: the bulk brackets and the whole-buffer selection.
#include "hoststeps.h"

#include "../host/hostapi.h"

// Opens a run of moves, reads and inserts.
void HostBulkBegin(void) {
  HostBulkBeginFirst();
  HostBulkBeginSecond();
}

// Closes the run that HostBulkBegin opened.
void HostBulkEnd(void) {
  HostBulkEndFirst();
  HostBulkEndSecond();
}

// Selects the whole current buffer with the given selection type.
void SelectWholeBuffer(SortFlag type) {
  HostClearSelection();
  HostGotoBufferStart();
  HostBeginSelection(type);
  HostGotoBufferEnd();
  HostEndSelection();
}
