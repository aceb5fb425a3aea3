// The quicksort's partition over key 1 alone, in blocks: the same
// passes, exchanges and cursor steps as the partition as written, without a
// mispredicted branch for nearly every comparison. Without it a million
// random numbers sorted about 25 to 45% slower, a million random texts up to
// 30% slower.
#ifndef LINARR_ENGINE_BLOCKPARTITION_H
#define LINARR_ENGINE_BLOCKPARTITION_H

#include "../host/widths.h"
#include "sortrun.h"

// Returns nonzero when PartitionInBlocks may take low to high: the key cache
// is held, key 1 is the only active key, every line has its key text or a
// number for it, and the range is long enough (tuning.h).
SortFlag CanPartitionInBlocks(const SortRun *run, SortIndex low, SortIndex high);

// Partitions entries low to high around the line at high as the quicksort's
// partition does, when CanPartitionInBlocks holds, and adds the passes it
// made to *passes. Returns where the pivot line ends.
SortIndex PartitionInBlocks(const SortRun *run, SortIndex low, SortIndex high, SortCount *passes);

#endif
