// One sort run: everything SortAllLines holds while it orders the LineTable,
// in one record on its stack, passed down to every step of the quicksort.
// Only SortState and the progress counters (sortprogress.h) outlive a run.
#ifndef LINARR_ENGINE_SORTRUN_H
#define LINARR_ENGINE_SORTRUN_H

#include <stddef.h>
#include <stdint.h>

#include "../host/widths.h"
#include "keyslices.h"

// What a run is tuned by and allocates with. SortAllLines runs with
// DefaultSortSettings(); the tests pass others to SortAllLinesWith, to send
// small ranges through every path of the ranked partition or to make
// allocations fail.
struct SortSettings {
  SortCount RankedMinimumLines;    // the shortest range worth ranking (tuning.h)
  SortCount RankedRankingCost;     // scans wasted before a call ranks its range (tuning.h)
  SortCount RankedLinesPerPass;    // lines a scan passes for the cost of a ranked pass (tuning.h)
  void *(*Allocate)(size_t size);  // the standard heap's allocator, for the cache and the ranks
};

// Returns the settings of tuning.h with the standard heap.
SortSettings DefaultSortSettings(void);

// The least and the greatest rank of the lines one node of the rank tree
// spans (rankedranges.cpp).
struct RankSpan {
  uint32_t Least;
  uint32_t Greatest;
};

// The state of one sort run.
struct SortRun {
  SortSettings Settings;
  // The key cache (keycache.h): the slices of key 1 and key 2 in LineTable
  // order, null for a key that is off or numeric and while no cache is held.
  KeySlice *KeySlices1;
  KeySlice *KeySlices2;
  // One byte per line for the shortcuts over ranges of known shape to mark
  // lines with (predictableranges.cpp); its bytes mean something only to the
  // shortcut that has just set them.
  uint8_t *LineMarks;
  SortFlag KeyCacheHeld;             // from BuildKeyCache to ReleaseKeyCache
  SortFlag KeyCacheHasIncomparable;  // some line lacks a key text or a number
  // The newest block of expanded key texts, or null; the first bytes of each
  // block point to the block before it.
  char *KeyTextBlock;
  size_t KeyTextBlockUsed;  // bytes of KeyTextBlock already used, its link included
  // The ranked range (rankedranges.h): the rank tree, its leaves (a power of
  // two), the range it holds with both ends included, and whether it is held.
  RankSpan *RankTree;
  size_t RankLeafCount;
  SortIndex RankedLow;
  SortIndex RankedHigh;
  SortFlag RankedRangeHeld;
};

// Returns a run with the given settings that holds nothing yet.
SortRun StartSortRun(const SortSettings *settings);

#endif
