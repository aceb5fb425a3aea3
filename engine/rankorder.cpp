// Ranking lines by their keys.
//
// CompareLines orders two lines by key 1, then by key 2, each key a number
// or a text compared as strcmp compares. Every key reads as a string of
// 8-byte chunks whose order as unsigned numbers is the key's order:
//
// - a key text, eight bytes at a time, each chunk packed first byte highest
//   and padded with zeros: a key text holds no NUL, so the padding sorts a
//   text before every longer text that begins with it, as strcmp does;
// - a number, one chunk: its bits turned so that their order as unsigned
//   numbers is the numbers' order, -0 taken as 0 (the two compare equal);
// - a descending key, every chunk's bits inverted.
//
// The lines are then ranked as a most-significant-digit radix sort ranks
// strings: sort them by their first chunk (a radix sort over the bytes in
// which their chunks differ), give each line whose chunk no other line
// shares the next rank, and rank each group that shares a chunk by the next
// chunk, of the same key or else of key 2, until the group has none left:
// its lines are equal and share one rank. No two lines are compared, and
// ranking n lines costs a few passes over them for each chunk its groups
// need, whatever their order.
//
// For example, the key texts "b", "ab", "b" and "abc" have first chunks
// 62 00.., 61 62 00.., 62 00.. and 61 62 63 00..: sorted, "ab" and "abc"
// get ranks 1 and 2, and the two "b" share a first chunk and have no
// second: they share rank 3.
//
// A line that has key 1 but no key 2 (its expansion does not fit, or its
// value is no number) compares with the others by key 1 alone. Among lines
// with key 1 "m", the lines "m"+"x" and "m"+"y" take ranks 4 and 5, and the
// line "m" without key 2 takes the span (5, 4): it equals both, is above
// every rank below 4 and below every rank above 5. The ranked range
// compares a line with a pivot as greater when the line's greatest is above
// the pivot's least, and as less when its least is below the pivot's
// greatest, which for ranks (r, r) is the comparison of the ranks.
#include "rankorder.h"

#include <assert.h>
#include <stdint.h>
#include <string.h>

#include "linecompare.h"
#include "rankbycomparison.h"
#include "rankbyruns.h"
#include "tuning.h"

// Bytes of a key text in one chunk.
#define CHUNK_BYTES 8

// The chunk a group of lines is sorted by: which key, and for a text key
// which eight of its bytes.
struct ChunkLevel {
  const KeySpec *Key;      // key 1 or key 2
  const KeySlice *Slices;  // the key's slices, for a text key
  const double *Values;    // the key's values, for a numeric key
  SortCount Chunk;         // a text key's bytes 8 * Chunk to 8 * Chunk + 7
};

// The work of one ranking, passed down its steps.
struct RankWork {
  const CachedKeys *Keys;  // the keys of the lines ranked
  uint32_t *Offsets;       // the lines as offsets from the first, sorted a group at a time
  uint64_t *Chunks;        // the chunk of each of them at the level of its group
  uint32_t *SpareOffsets;  // room for a pass of the radix sort
  uint64_t *SpareChunks;
  const RankColumns *Spans;  // the result, by offset
  uint32_t NextRank;         // the rank of the next line, or group of equal lines
};

// Sets the span of the line at offset x.
static void SetSpan(RankWork *work, uint32_t x, uint32_t least, uint32_t greatest) {
  work->Spans->Least[x] = least;
  work->Spans->Greatest[x] = greatest;
}

// Returns bytes 8 * chunk to 8 * chunk + 7 of a key text, packed first byte
// highest, zeros past its end.
static uint64_t TextChunk(const KeySlice *slice, SortCount chunk) {
  assert(slice->Text != NULL);
  size_t from = (size_t)chunk * CHUNK_BYTES;
  size_t bytes = slice->Length > from ? slice->Length - from : 0;
  if (bytes > CHUNK_BYTES) bytes = CHUNK_BYTES;
  const unsigned char *text = (const unsigned char *)slice->Text + from;
  uint64_t packed = 0;
  for (size_t k = 0; k < bytes; k++) packed = packed << 8 | text[k];
  return bytes == 0 ? 0 : packed << (8 * (CHUNK_BYTES - bytes));
}

// Returns a number's bits turned so that their order as unsigned numbers is
// the numbers' order; -0 gets the bits of 0.
static uint64_t NumberChunk(double value) {
  assert(value == value);
  double number = value == 0 ? 0.0 : value;
  uint64_t bits;
  memcpy(&bits, &number, sizeof bits);
  return (bits >> 63) != 0 ? ~bits : bits | (uint64_t)1 << 63;
}

// Returns the chunk of line x (an offset from the first line) at the level,
// in the key's direction.
static uint64_t ChunkOf(const ChunkLevel *level, uint32_t x) {
  uint64_t chunk =
      level->Key->Numeric ? NumberChunk(level->Values[x]) : TextChunk(&level->Slices[x], level->Chunk);
  return level->Key->Ascending ? chunk : ~chunk;
}

// Sets level to the first chunk of key (key 1 or key 2). Returns nonzero;
// 0 when the key is off.
static SortFlag KeyLevel(const CachedKeys *keys, SortCount number, ChunkLevel *level) {
  level->Key = number == 1 ? &keys->Key1 : &keys->Key2;
  level->Slices = number == 1 ? keys->Slices1 : keys->Slices2;
  level->Values = number == 1 ? keys->Values1 : keys->Values2;
  level->Chunk = 0;
  return KeyIsActive(level->Key);
}

// Sets next to the level after `level` for the count lines of a group from
// first, which share their chunk at `level`: the next chunk of the same key
// text when one of them goes on, else key 2's first chunk after key 1.
// Returns nonzero; 0 when there is no next level: the lines are equal.
static SortFlag NextLevel(const RankWork *work, size_t first, size_t count, const ChunkLevel *level,
                          ChunkLevel *next) {
  if (!level->Key->Numeric) {
    size_t end = ((size_t)level->Chunk + 1) * CHUNK_BYTES;
    for (size_t k = first; k < first + count; k++) {
      if (level->Slices[work->Offsets[k]].Length > end) {
        *next = *level;
        next->Chunk = (SortCount)(level->Chunk + 1);
        return 1;
      }
    }
  }
  return level->Key == &work->Keys->Key1 && KeyLevel(work->Keys, 2, next);
}

// The chunks and offsets of a group, where a sort of the group reads them
// or writes them.
struct ChunkArrays {
  uint64_t *Chunks;
  uint32_t *Offsets;
};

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
// insertion, for as long as it has moved fewer than `budget` of them.
// Returns nonzero when the group is sorted; 0 when the budget ran out first.
static SortFlag InsertionSortChunks(ChunkArrays group, size_t count, size_t budget) {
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
    if (moves > budget) return 0;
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

// Finds where the runs of chunks in order begin, into starts[0] on, and
// sets starts[runs] to count. Returns the number of runs; MERGE_MOST_RUNS +
// 1 as soon as there are more than MERGE_MOST_RUNS.
static size_t FindChunkRuns(const uint64_t *chunks, size_t count, size_t *starts) {
  size_t runs = 1;
  starts[0] = 0;
  for (size_t k = 1; k < count; k++) {
    if (chunks[k - 1] <= chunks[k]) continue;
    if (runs == MERGE_MOST_RUNS) return MERGE_MOST_RUNS + 1;
    starts[runs++] = k;
  }
  starts[runs] = count;
  return runs;
}

// Sorts the count lines of a group from first by their chunks, by what
// costs least for their order: insertion when they are few; nothing when
// they are in order; merging their runs in order when there are at most
// MERGE_MOST_RUNS; insertion again when no line is far from its place (a
// nearly sorted range), given up after INSERTION_MOVES_PER_LINE moves per
// line; and a radix sort over the bytes in which the chunks differ
// otherwise.
static void SortGroupChunks(RankWork *work, size_t first, size_t count) {
  ChunkArrays group = {work->Chunks + first, work->Offsets + first};
  ChunkArrays spare = {work->SpareChunks + first, work->SpareOffsets + first};
  if (count < INSERTION_SORT_LINES) {
    InsertionSortChunks(group, count, SIZE_MAX);
    return;
  }
  size_t starts[MERGE_MOST_RUNS + 1];
  size_t runs = FindChunkRuns(group.Chunks, count, starts);
  if (runs == 1) return;
  if (runs <= MERGE_MOST_RUNS)
    MergeSortChunks(group, spare, count, starts, runs);
  else if (!InsertionSortChunks(group, count, INSERTION_MOVES_PER_LINE * count))
    RadixSortChunks(group, spare, count);
}

static void RankGroup(RankWork *work, size_t first, size_t count, const ChunkLevel *level);

// Ranks the count lines of a group from first, equal by key 1, by key 2
// (its first chunk is `next`): the lines that have key 2 by it, then each
// line that lacks it, which compares by key 1 alone and so equals every
// line of the group, gets the group's ranks as its span; one rank of its
// own when no line of the group has key 2.
static void RankKeyOneGroup(RankWork *work, size_t first, size_t count, const ChunkLevel *next) {
  uint32_t *lacking = work->SpareOffsets + first;  // free until a sort of a group needs it
  size_t with = 0;
  size_t without = 0;
  for (size_t k = first; k < first + count; k++) {
    uint32_t x = work->Offsets[k];
    if (CachedLineHasKey((SortIndex)x, next->Key, next->Slices, next->Values))
      work->Offsets[first + with++] = x;
    else
      lacking[without++] = x;
  }
  memcpy(work->Offsets + first + with, lacking, without * sizeof(uint32_t));
  uint32_t least = work->NextRank;
  if (with > 0)
    RankGroup(work, first, with, next);
  else
    work->NextRank++;
  uint32_t greatest = work->NextRank - 1;
  for (size_t k = first + with; k < first + count; k++) SetSpan(work, work->Offsets[k], greatest, least);
}

// Ranks the count lines of a group from first, which are equal at the
// levels before `level`, by their chunks from `level` on.
static void RankGroup(RankWork *work, size_t first, size_t count, const ChunkLevel *level) {
  for (size_t k = first; k < first + count; k++) work->Chunks[k] = ChunkOf(level, work->Offsets[k]);
  SortGroupChunks(work, first, count);
  for (size_t begin = first; begin < first + count;) {
    size_t end = begin + 1;
    while (end < first + count && work->Chunks[end] == work->Chunks[begin]) end++;
    ChunkLevel next;
    if (end - begin > 1 && NextLevel(work, begin, end - begin, level, &next)) {
      if (next.Key != level->Key)
        RankKeyOneGroup(work, begin, end - begin, &next);
      else
        RankGroup(work, begin, end - begin, &next);
    } else {
      for (size_t k = begin; k < end; k++) SetSpan(work, work->Offsets[k], work->NextRank, work->NextRank);
      work->NextRank++;
    }
    begin = end;
  }
}

// Lists the offsets of the count lines that take part in a ranking from
// the key at level (those that have that key and are not neutral), and
// gives the others no rank. Returns how many were listed.
static size_t TakeLinesToRank(RankWork *work, size_t count, const ChunkLevel *level) {
  size_t listed = 0;
  for (size_t x = 0; x < count; x++) {
    SortIndex line = (SortIndex)x;
    if (CachedLineHasKey(line, level->Key, level->Slices, level->Values) &&
        !LineEqualsEveryLine(work->Keys, line))
      work->Offsets[listed++] = (uint32_t)x;
    else
      SetSpan(work, (uint32_t)x, UINT32_MAX, 0);
  }
  return listed;
}

// Ranks the lines of work from key firstKey on, once its arrays are
// allocated.
static void RankWithRoom(RankWork *work, size_t count, SortCount firstKey) {
  ChunkLevel level;
  SortFlag keyed =
      KeyLevel(work->Keys, firstKey, &level) || (firstKey == 1 && KeyLevel(work->Keys, 2, &level));
  if (!keyed) {
    for (size_t x = 0; x < count; x++) SetSpan(work, (uint32_t)x, 1, 1);  // no key: every line equal
    return;
  }
  size_t listed = TakeLinesToRank(work, count, &level);
  if (listed > 0) RankGroup(work, 0, listed, &level);
}

SortFlag RankLinesFromKey(const CachedKeys *keys, size_t count, SortCount firstKey, const RankColumns *spans,
                          const SortSettings *settings) {
  assert(count > 0 && (firstKey == 1 || firstKey == 2));
  if (firstKey == 1 && RankNearlyOrderedLines(keys, count, spans, settings)) return 1;
  RankWork work;
  work.Keys = keys;
  work.Offsets = (uint32_t *)settings->Allocate(count * sizeof(uint32_t));
  work.Chunks = (uint64_t *)settings->Allocate(count * sizeof(uint64_t));
  work.SpareOffsets = (uint32_t *)settings->Allocate(count * sizeof(uint32_t));
  work.SpareChunks = (uint64_t *)settings->Allocate(count * sizeof(uint64_t));
  work.Spans = spans;
  work.NextRank = 1;
  SortFlag room =
      work.Offsets != NULL && work.Chunks != NULL && work.SpareOffsets != NULL && work.SpareChunks != NULL;
  if (room) RankWithRoom(&work, count, firstKey);
  settings->Release(work.Offsets);
  settings->Release(work.Chunks);
  settings->Release(work.SpareOffsets);
  settings->Release(work.SpareChunks);
  return room || RankLinesByComparison(keys, count, firstKey, spans, settings);
}
