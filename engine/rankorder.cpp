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
// its lines are equal and share one rank. The next chunk of a group starts
// past every byte its lines all have alike, so that equal key texts, or a
// tail that all of them share, cost one comparison rather than a sort of
// the group for every eight bytes. No two lines are compared, and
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

#include "chunksort.h"
#include "linecompare.h"
#include "rankbycomparison.h"
#include "rankbyruns.h"

// The chunk a group of lines is sorted by: which key, and for a text key
// which eight of its bytes.
struct ChunkLevel {
  const KeySpec *Key;      // key 1 or key 2
  const KeySlice *Slices;  // the key's slices, for a text key
  const double *Values;    // the key's values, for a numeric key
  size_t From;             // a text key's chunk: its bytes From to From + 7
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

// Returns bytes from to from + 7 of a key text, packed first byte highest,
// zeros past its end.
static uint64_t TextChunk(const KeySlice *slice, size_t from) {
  assert(slice->Text != NULL);
  size_t bytes = slice->Length > from ? slice->Length - from : 0;
  const unsigned char *text = (const unsigned char *)slice->Text + from;
  uint64_t packed = 0;
  if (bytes >= CHUNK_BYTES) {
    // A whole chunk, in two halves of four bytes, each of which the
    // compilers read with one load and a byte swap.
    uint32_t high = (uint32_t)text[0] << 24 | (uint32_t)text[1] << 16 | (uint32_t)text[2] << 8 | text[3];
    uint32_t low = (uint32_t)text[4] << 24 | (uint32_t)text[5] << 16 | (uint32_t)text[6] << 8 | text[7];
    return (uint64_t)high << 32 | low;
  }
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
      level->Key->Numeric ? NumberChunk(level->Values[x]) : TextChunk(&level->Slices[x], level->From);
  return level->Key->Ascending ? chunk : ~chunk;
}

// Sets level to the first chunk of key (key 1 or key 2). Returns nonzero;
// 0 when the key is off.
static SortFlag KeyLevel(const CachedKeys *keys, SortCount number, ChunkLevel *level) {
  level->Key = number == 1 ? &keys->Key1 : &keys->Key2;
  level->Slices = number == 1 ? keys->Slices1 : keys->Slices2;
  level->Values = number == 1 ? keys->Values1 : keys->Values2;
  level->From = 0;
  return KeyIsActive(level->Key);
}

// Returns how many bytes the key texts of the count lines of a group from
// first all have alike from byte `from` on, each of them at least that
// long: where the first of them differs from another, or the shortest ends.
static size_t SharedTextFrom(const RankWork *work, size_t first, size_t count, const KeySlice *slices,
                             size_t from) {
  const KeySlice *lead = &slices[work->Offsets[first]];
  size_t shared = lead->Length - from;
  for (size_t k = first + 1; k < first + count && shared > 0; k++) {
    const KeySlice *slice = &slices[work->Offsets[k]];
    if (slice->Length - from < shared) shared = slice->Length - from;
    size_t alike = 0;
    while (alike + CHUNK_BYTES <= shared &&
           memcmp(lead->Text + from + alike, slice->Text + from + alike, CHUNK_BYTES) == 0)
      alike += CHUNK_BYTES;
    while (alike < shared && lead->Text[from + alike] == slice->Text[from + alike]) alike++;
    shared = alike;
  }
  return shared;
}

// Sets next to the level after `level` for the count lines of a group from
// first, which share their chunk at `level`: the first chunk of the same
// key text after the bytes they all share, when one of them goes on past
// those, else key 2's first chunk after key 1. A long stretch of bytes that
// every line of the group has alike (equal keys, or a tail every line
// shares) so costs one comparison of the texts, not a sort of the group
// for every eight of its bytes.
// Returns nonzero; 0 when there is no next level: the lines are equal.
static SortFlag NextLevel(const RankWork *work, size_t first, size_t count, const ChunkLevel *level,
                          ChunkLevel *next) {
  if (!level->Key->Numeric) {
    size_t end = level->From + CHUNK_BYTES;
    size_t longest = 0;
    for (size_t k = first; k < first + count; k++) {
      size_t length = level->Slices[work->Offsets[k]].Length;
      if (length > longest) longest = length;
    }
    if (longest > end) {
      // The chunks are equal, so every line that ends within this one ends
      // where the others do: none does, as one goes on.
      size_t from = end + SharedTextFrom(work, first, count, level->Slices, end);
      if (from < longest) {
        *next = *level;
        next->From = from;
        return 1;
      }
    }
  }
  return level->Key == &work->Keys->Key1 && KeyLevel(work->Keys, 2, next);
}

// Sorts the count lines of a group from first by their chunks.
static void SortGroupChunks(RankWork *work, size_t first, size_t count) {
  ChunkArrays group = {work->Chunks + first, work->Offsets + first};
  ChunkArrays spare = {work->SpareChunks + first, work->SpareOffsets + first};
  SortChunks(group, spare, count);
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
