// The busy cursor's ring and the sort's progress texts.
#include "sortprogress.h"

#include "../host/hostapi.h"

// Partition passes between two steps of the busy cursor: often enough to
// show the sort is alive, seldom enough to cost nothing.
#define PASSES_PER_CURSOR_STEP 50

HCURSOR BusyCursorTable[BUSY_CURSOR_COUNT];
// Set only by TickBusyCursor, never reset, so it carries over from one sort
// to the next.
SortCount PassCounter;
// Set only by TickBusyCursor, carried over from one sort to the next.
SortCount CursorRingIndex;

// The counter is tested before it counts this pass, so the first step after
// loading comes in the 51st pass.
void TickBusyCursor(void) {
  if (PassCounter == PASSES_PER_CURSOR_STEP) {
    SetCursor(BusyCursorTable[CursorRingIndex]);
    CursorRingIndex = (SortCount)((CursorRingIndex + 1) % BUSY_CURSOR_COUNT);
    PassCounter = 0;
  }
  PassCounter++;
}

// The values go as the format's %d, %d and %ld read them.
void ShowSortProgress(SortIndex low, SortIndex high, SortDepth depth) {
  HostShowMessageFormatted(0, "Sorting (%d - %d) Depth: %ld...", (int)low, (int)high, (long)depth);
}
