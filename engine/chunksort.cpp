// Sorting a group's chunks with their offsets (chunksort.h). Each way suits
// an order the lines come in: the sort looks at the runs in order first,
// and only lines far from their places pay for the radix sort's passes.
#include "chunksort.h"

#include <stdint.h>
#include <string.h>

#include "../host/widths.h"
#include "tuning.h"

// Counts, for each of the eight bytes of the count chunks, how many chunks
// hold each value there, in one pass.
static void CountChunkBytes(const uint64_t *chunks, size_t count, size_t counts[CHUNK_BYTES][256]) {
  memset(counts, 0, CHUNK_BYTES * 256 * sizeof(size_t));
  for (size_t k = 0; k < count; k++) {
    uint64_t chunk = chunks[k];
    for (unsigned byte = 0; byte < CHUNK_BYTES; byte++) counts[byte][(chunk >> (8 * byte)) & 0xFF]++;
  }
}

// Moves the count chunks and offsets of from to `to` in the order of their
// byte at shift, keeping the order of equal bytes; counts holds how many
// chunks hold each value of that byte.
static void SpreadByByte(ChunkArrays from, ChunkArrays to, size_t count, unsigned shift,
                         const size_t *counts) {
  size_t starts[256];
  size_t total = 0;
  for (size_t byte = 0; byte < 256; byte++) {
    starts[byte] = total;
    total += counts[byte];
  }
  for (size_t k = 0; k < count; k++) {
    size_t place = starts[(from.Chunks[k] >> shift) & 0xFF]++;
    to.Chunks[place] = from.Chunks[k];
    to.Offsets[place] = from.Offsets[k];
  }
}

// Sorts the count chunks and offsets of a group by the chunks, by
// insertion, for as long as the moves it has made stay within movesPerLine
// (SIZE_MAX: no limit) for each line it has taken, and for an eighth of the
// group beside them, looked at every 64 lines: lines far from their places
// give it up after a few hundred lines rather than after movesPerLine times
// the group. Returns nonzero when the group is sorted; 0 when it gave up
// first.
static SortFlag InsertionSortChunks(ChunkArrays group, size_t count, size_t movesPerLine) {
  size_t moves = 0;
  for (size_t k = 1; k < count; k++) {
    uint64_t chunk = group.Chunks[k];
    uint32_t offset = group.Offsets[k];
    size_t to = k;
    for (; to > 0 && group.Chunks[to - 1] > chunk; to--) {
      group.Chunks[to] = group.Chunks[to - 1];
      group.Offsets[to] = group.Offsets[to - 1];
    }
    group.Chunks[to] = chunk;
    group.Offsets[to] = offset;
    moves += k - to;
    if ((k & 63) == 0 && movesPerLine != SIZE_MAX && moves > movesPerLine * (k > count / 8 ? k : count / 8))
      return 0;
  }
  return 1;
}

// Returns the arrays from their k-th entry on.
static ChunkArrays From(ChunkArrays arrays, size_t k) {
  ChunkArrays rest = {arrays.Chunks + k, arrays.Offsets + k};
  return rest;
}

// Copies count chunks and offsets.
static void CopyChunks(ChunkArrays from, ChunkArrays to, size_t count) {
  memcpy(to.Chunks, from.Chunks, count * sizeof(uint64_t));
  memcpy(to.Offsets, from.Offsets, count * sizeof(uint32_t));
}

// Sorts the count chunks and offsets of `group` by the chunks, with room
// for them in spare: a pass per byte, lowest first, over the bytes in which
// some chunks differ.
static void RadixSortChunks(ChunkArrays group, ChunkArrays spare, size_t count) {
  uint64_t any = 0;
  uint64_t every = ~(uint64_t)0;
  for (size_t k = 0; k < count; k++) {
    any |= group.Chunks[k];
    every &= group.Chunks[k];
  }
  uint64_t differ = any ^ every;
  size_t counts[CHUNK_BYTES][256];
  CountChunkBytes(group.Chunks, count, counts);
  ChunkArrays from = group;
  ChunkArrays to = spare;
  for (unsigned byte = 0; byte < CHUNK_BYTES; byte++) {
    if (((differ >> (8 * byte)) & 0xFF) == 0) continue;
    SpreadByByte(from, to, count, 8 * byte, counts[byte]);
    ChunkArrays moved = to;
    to = from;
    from = moved;
  }
  if (from.Chunks != group.Chunks) CopyChunks(from, group, count);
}

// Merges the runs begin to middle and middle to end of from into to.
static void MergeChunkRuns(ChunkArrays from, ChunkArrays to, size_t begin, size_t middle, size_t end) {
  size_t a = begin;
  size_t b = middle;
  size_t out = begin;
  while (a < middle && b < end) {
    size_t take = from.Chunks[b] < from.Chunks[a] ? b++ : a++;
    to.Chunks[out] = from.Chunks[take];
    to.Offsets[out++] = from.Offsets[take];
  }
  CopyChunks(From(from, a), From(to, out), middle - a);
  CopyChunks(From(from, b), From(to, out + middle - a), end - b);
}

// Sorts the count chunks and offsets of `group`, which fall into `runs`
// runs in order beginning at starts[0] to starts[runs - 1] (starts[runs]
// being count), by merging the runs two at a time, with room in spare.
static void MergeSortChunks(ChunkArrays group, ChunkArrays spare, size_t count, size_t *starts, size_t runs) {
  ChunkArrays from = group;
  ChunkArrays to = spare;
  while (runs > 1) {
    size_t merged = 0;
    for (size_t r = 0; r < runs; r += 2) {
      size_t end = r + 2 <= runs ? starts[r + 2] : starts[r + 1];
      MergeChunkRuns(from, to, starts[r], starts[r + 1], end);
      starts[merged++] = starts[r];
    }
    starts[merged] = count;
    runs = merged;
    ChunkArrays moved = to;
    to = from;
    from = moved;
  }
  if (from.Chunks != group.Chunks) CopyChunks(from, group, count);
}

// Turns round the count chunks and offsets of a run in descending order.
static void TurnRunRound(ChunkArrays run, size_t count) {
  for (size_t a = 0, b = count - 1; a < b; a++, b--) {
    uint64_t chunk = run.Chunks[a];
    run.Chunks[a] = run.Chunks[b];
    run.Chunks[b] = chunk;
    uint32_t offset = run.Offsets[a];
    run.Offsets[a] = run.Offsets[b];
    run.Offsets[b] = offset;
  }
}

// Finds where the runs of chunks in order begin, into starts[0] on, and
// sets starts[runs] to count. A run of TURNED_RUN_LINES chunks or more in
// descending order is turned round into one in order (the order of equal
// chunks is free), so that an organ pipe is two runs, not a run per line of
// its descending half.
// Returns the number of runs; MERGE_MOST_RUNS + 1 as soon as there are
// more than MERGE_MOST_RUNS.
static size_t FindChunkRuns(ChunkArrays group, size_t count, size_t *starts) {
  const uint64_t *chunks = group.Chunks;
  size_t runs = 0;
  for (size_t begin = 0; begin < count;) {
    if (runs == MERGE_MOST_RUNS) return MERGE_MOST_RUNS + 1;
    size_t end = begin + 1;
    while (end < count && chunks[end - 1] <= chunks[end]) end++;
    if (end - begin == 1) {
      while (end < count && chunks[end - 1] >= chunks[end]) end++;
      if (end - begin >= TURNED_RUN_LINES)
        TurnRunRound(From(group, begin), end - begin);
      else
        end = begin + 1;
    }
    starts[runs++] = begin;
    begin = end;
  }
  starts[runs] = count;
  return runs;
}

// Sorts the count chunks of a group, and their offsets with them, by what
// costs least for their order: insertion when they are few; nothing when
// they are in order; merging their runs in order (and those in descending
// order, turned round) when there are at most MERGE_MOST_RUNS; insertion
// again when no line is far from its place (a nearly sorted range), given
// up after INSERTION_MOVES_PER_LINE moves per line; and a radix sort over
// the bytes in which the chunks differ otherwise.
void SortChunks(ChunkArrays group, ChunkArrays spare, size_t count) {
  if (count < INSERTION_SORT_LINES) {
    InsertionSortChunks(group, count, SIZE_MAX);
    return;
  }
  size_t starts[MERGE_MOST_RUNS + 1];
  size_t runs = FindChunkRuns(group, count, starts);
  if (runs == 1) return;
  if (runs <= MERGE_MOST_RUNS)
    MergeSortChunks(group, spare, count, starts, runs);
  else if (!InsertionSortChunks(group, count, INSERTION_MOVES_PER_LINE))
    RadixSortChunks(group, spare, count);
}
