// What the user sees of a sort while it runs: the busy cursor's ring of card
// cursors, stepped every 50 partition passes, and the range each quicksort
// call takes up, on the host's message line.
#ifndef LINARR_ENGINE_SORTPROGRESS_H
#define LINARR_ENGINE_SORTPROGRESS_H

#include <windows.h>

#include "../host/widths.h"

// Entries of the BusyCursorTable ring.
#define BUSY_CURSOR_COUNT 8

// The card cursors shown while a sort runs, in ring order. The dialog fills
// the table at every opening and releases the cursors when a sort has
// finished; TickBusyCursor shows them.
extern HCURSOR BusyCursorTable[BUSY_CURSOR_COUNT];
// Partition passes since the last cursor change; kept across sorts.
extern SortCount PassCounter;
// The BusyCursorTable entry to show next, 0 to 7; kept across sorts.
extern SortCount CursorRingIndex;

// Ends a partition pass: every 50 passes, counted across sorts, the busy
// cursor shows the next card of the ring.
void TickBusyCursor(void);

// Shows the range a quicksort call takes up, with its depth.
void ShowSortProgress(SortIndex low, SortIndex high, SortDepth depth);

#endif
