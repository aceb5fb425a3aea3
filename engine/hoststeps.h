// Composite host steps: the bulk brackets and the whole-buffer selection,
// each a fixed sequence of host operations.
#ifndef LINARR_ENGINE_HOSTSTEPS_H
#define LINARR_ENGINE_HOSTSTEPS_H

#include "../host/widths.h"

// Opens a run of moves, reads and inserts (operations 414, then 306).
void HostBulkBegin(void);
// Closes the run that HostBulkBegin opened (operations 303, then 413).
void HostBulkEnd(void);

// Selects the whole current buffer with the given selection type (operations
// 339, 329, 263 with the type, 326 and 327).
void SelectWholeBuffer(SortFlag type);

#endif
