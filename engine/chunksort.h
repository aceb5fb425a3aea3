// Sorting the chunks of a group of lines, each with its line's offset: the
// step of the ranking by the keys' bytes (rankorder.cpp) that orders a group
// by the eight bytes its lines are compared by at its level.
#ifndef LINARR_ENGINE_CHUNKSORT_H
#define LINARR_ENGINE_CHUNKSORT_H

#include <stddef.h>
#include <stdint.h>

// Bytes of a key text in one chunk.
#define CHUNK_BYTES 8

// The chunks and offsets of a group, where a sort of the group reads them
// or writes them.
struct ChunkArrays {
  uint64_t *Chunks;
  uint32_t *Offsets;
};

// Sorts the count chunks of group as unsigned numbers, each offset moving
// with its chunk, with room for as many of both in spare. Equal chunks end
// in no particular order: the ranks of a group depend on its chunks alone.
void SortChunks(ChunkArrays group, ChunkArrays spare, size_t count);

#endif
