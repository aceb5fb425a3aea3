// Ranking lines by comparing them: a merge sort of the lines' offsets (or,
// without room for a second array of them, a heapsort in place) in
// O(n log n) comparisons of their keys whatever their order, and about n for
// lines nearly in order, then one pass along the sorted lines that gives
// each its span as the radix sort's ranking does (rankorder.cpp). Slower
// than that ranking by a few times, but it takes 4 to 8 bytes a line where
// that takes 24. It compares the cached keys, or where the run holds no key
// cache extracts each key text as the rule's comparison does
// (linecompare.cpp): so a range is ranked with no more room than its
// offsets and its spans.
#include "rankbycomparison.h"

#include <assert.h>
#include <stdint.h>
#include <string.h>

#include "keyslices.h"
#include "linecompare.h"
#include "offsetheap.h"
#include "tuning.h"

// The lines ranked, and where their spans go.
struct ComparedLines {
  CachedKeys Keys;        // their keys from the first line on; no slices when extracting
  const char **Lines;     // the lines from the first on, when extracting; else null
  const TabWidths *Tabs;  // how their tabs expand, when extracting
  SortCount FirstKey;     // 1: by key 1 then key 2; 2: by key 2 alone
  uint32_t *Offsets;      // the lines taking part, as offsets from the first
  // For each line taking part, by offset, the first eight bytes of its
  // first key's text (or its number's bits) in an order as unsigned
  // numbers that is the key's; null without room for them.
  uint64_t *Prefixes;
  const RankColumns *Spans;  // the result, by offset
};

// Returns key number 1 or 2.
static const KeySpec *KeyNumbered(const ComparedLines *lines, SortCount number) {
  return number == 1 ? &lines->Keys.Key1 : &lines->Keys.Key2;
}

// Returns the values of key number 1 or 2, of a numeric key.
static const double *ValuesNumbered(const ComparedLines *lines, SortCount number) {
  return number == 1 ? lines->Keys.Values1 : lines->Keys.Values2;
}

// Describes the text key `number` of line x into *slice: its cached slice,
// or its key text extracted, in work when its tabs had to be expanded.
static void DescribeLineKey(const ComparedLines *lines, SortCount number, uint32_t x, char *work,
                            KeySlice *slice) {
  if (lines->Lines == NULL) {
    *slice = (number == 1 ? lines->Keys.Slices1 : lines->Keys.Slices2)[x];
    return;
  }
  DescribeKeyText(lines->Lines[x], KeyNumbered(lines, number), lines->Tabs, work, slice);
}

// One line's keys as the ranking compares them: for each key its slice
// (its text in Work when its tabs had to be expanded) or its value, and
// whether the line has it. Described once, a line is compared with many
// without its keys being extracted again.
struct DescribedLine {
  KeySlice Slices[2];
  double Values[2];
  SortFlag Has[2];
  char Work[2][KEY_EXPANSION_BUFFER_SIZE];
};

// Describes the keys of line x into *line.
static void DescribeLine(const ComparedLines *lines, uint32_t x, DescribedLine *line) {
  for (SortCount number = 1; number <= 2; number++) {
    const KeySpec *key = KeyNumbered(lines, number);
    size_t k = number - 1;
    line->Has[k] = 1;  // a key that is off: every line has it
    if (!KeyIsActive(key)) continue;
    if (key->Numeric) {
      line->Values[k] = ValuesNumbered(lines, number)[x];
      line->Has[k] = line->Values[k] == line->Values[k];
    } else {
      DescribeLineKey(lines, number, x, line->Work[k], &line->Slices[k]);
      line->Has[k] = line->Slices[k].Text != NULL;
    }
  }
}

// Returns the first eight bytes of a key text packed first byte highest,
// zeros past its end, or a number's bits turned so that their order as
// unsigned numbers is the numbers' order (-0 as 0), inverted for a
// descending key: prefixes that differ order two lines as their keys do.
static uint64_t KeyPrefixOf(const KeySpec *key, const KeySlice *slice, double value) {
  uint64_t prefix = 0;
  if (key->Numeric) {
    double number = value == 0 ? 0.0 : value;
    memcpy(&prefix, &number, sizeof prefix);
    prefix = (prefix >> 63) != 0 ? ~prefix : prefix | (uint64_t)1 << 63;
  } else {
    for (size_t k = 0; k < 8; k++)
      prefix = prefix << 8 | (k < slice->Length ? (unsigned char)slice->Text[k] : 0u);
  }
  return key->Ascending ? prefix : ~prefix;
}

// Returns the order of lines a and b by their prefixes: -1 or +1 when they
// differ, which is the ranking's order of the lines; 0 when they are equal
// or not held, and the lines' keys must tell.
static int PrefixOrder(const ComparedLines *lines, uint32_t a, uint32_t b) {
  if (lines->Prefixes == NULL || lines->Prefixes[a] == lines->Prefixes[b]) return 0;
  return lines->Prefixes[a] < lines->Prefixes[b] ? -1 : 1;
}

// Returns the order of described lines a and b, both having it, by key
// `number` in its direction; 0 for a key that is off.
static int KeyOrder(const ComparedLines *lines, SortCount number, const DescribedLine *a,
                    const DescribedLine *b) {
  const KeySpec *key = KeyNumbered(lines, number);
  if (!KeyIsActive(key)) return 0;
  size_t k = number - 1;
  int order =
      key->Numeric ? NumberOrder(a->Values[k], b->Values[k]) : KeySliceOrder(&a->Slices[k], &b->Slices[k]);
  return key->Ascending ? order : -order;
}

// Returns nonzero when the described line compares equal to every line:
// some key is active, and it has no key text or number for any active key
// (LineEqualsEveryLine, linecompare.h).
static SortFlag EqualsEveryLine(const ComparedLines *lines, const DescribedLine *line) {
  SortFlag active1 = KeyIsActive(&lines->Keys.Key1);
  SortFlag active2 = KeyIsActive(&lines->Keys.Key2);
  return (active1 || active2) && (!active1 || !line->Has[0]) && (!active2 || !line->Has[1]);
}

// Returns the order the ranking sorts described lines a and b in: by key 1
// when it ranks from key 1, then the lines with key 2 before those without,
// then by key 2.
static int DescribedOrder(const ComparedLines *lines, const DescribedLine *a, const DescribedLine *b) {
  if (lines->FirstKey == 1) {
    int order = KeyOrder(lines, 1, a, b);
    if (order != 0) return order;
  }
  if (a->Has[1] != b->Has[1]) return a->Has[1] ? -1 : 1;
  return a->Has[1] ? KeyOrder(lines, 2, a, b) : 0;
}

// Returns nonzero when line x has what key `number` compares it by; always
// for a key that is off.
static SortFlag HasKey(const ComparedLines *lines, SortCount number, uint32_t x) {
  DescribedLine line;
  DescribeLine(lines, x, &line);
  return line.Has[number - 1];
}

// Returns the order of lines a and b, both having it, by key `number`
// (KeyOrder of the lines described).
static int KeyOrderOf(const ComparedLines *lines, SortCount number, uint32_t a, uint32_t b) {
  DescribedLine lineA;
  DescribedLine lineB;
  DescribeLine(lines, a, &lineA);
  DescribeLine(lines, b, &lineB);
  return KeyOrder(lines, number, &lineA, &lineB);
}

// DescribedOrder of lines a and b.
static int RankingOrder(const ComparedLines *lines, uint32_t a, uint32_t b) {
  int order = PrefixOrder(lines, a, b);
  if (order != 0) return order;
  DescribedLine lineA;
  DescribedLine lineB;
  DescribeLine(lines, a, &lineA);
  DescribeLine(lines, b, &lineB);
  return DescribedOrder(lines, &lineA, &lineB);
}

// Sorts offsets begin to end in the ranking's order by insertion: for the
// short runs of the merge sort. The line moved is described once, when its
// prefix does not tell.
static void InsertionSortOffsets(const ComparedLines *lines, uint32_t *offsets, size_t begin, size_t end) {
  DescribedLine moving;
  DescribedLine other;
  for (size_t k = begin + 1; k < end; k++) {
    uint32_t offset = offsets[k];
    SortFlag described = 0;
    size_t to = k;
    for (; to > begin; to--) {
      int order = PrefixOrder(lines, offsets[to - 1], offset);
      if (order == 0) {
        if (!described) DescribeLine(lines, offset, &moving);
        described = 1;
        DescribeLine(lines, offsets[to - 1], &other);
        order = DescribedOrder(lines, &other, &moving);
      }
      if (order <= 0) break;
      offsets[to] = offsets[to - 1];
    }
    offsets[to] = offset;
  }
}

// Merges the runs of offsets begin to middle, copied into spare, and middle
// to end into offsets from begin on, each head of a run described once,
// when the prefixes of the two heads do not tell.
static void MergeOffsetRuns(const ComparedLines *lines, uint32_t *spare, size_t begin, size_t middle,
                            size_t end) {
  uint32_t *offsets = lines->Offsets;
  memcpy(spare + begin, offsets + begin, (middle - begin) * sizeof(uint32_t));
  DescribedLine left;
  DescribedLine right;
  SortFlag leftDescribed = 0;
  SortFlag rightDescribed = 0;
  size_t a = begin;
  size_t b = middle;
  size_t out = begin;
  for (;;) {
    int order = PrefixOrder(lines, offsets[b], spare[a]);
    if (order == 0) {
      if (!leftDescribed) DescribeLine(lines, spare[a], &left);
      if (!rightDescribed) DescribeLine(lines, offsets[b], &right);
      leftDescribed = 1;
      rightDescribed = 1;
      order = DescribedOrder(lines, &right, &left);
    }
    if (order < 0) {
      offsets[out++] = offsets[b++];
      if (b == end) break;
      rightDescribed = 0;
    } else {
      offsets[out++] = spare[a++];
      if (a == middle) return;
      leftDescribed = 0;
    }
  }
  while (a < middle) offsets[out++] = spare[a++];
}

// Sorts offsets begin to end in the ranking's order by merging its halves,
// with room for the first half in spare. Two halves already in order cost
// one comparison, so lines nearly in order cost few more than one each.
static void MergeSortOffsets(const ComparedLines *lines, uint32_t *spare, size_t begin, size_t end) {
  uint32_t *offsets = lines->Offsets;
  if (end - begin <= MERGED_RUN_LINES) {
    InsertionSortOffsets(lines, offsets, begin, end);
    return;
  }
  size_t middle = begin + (end - begin) / 2;
  MergeSortOffsets(lines, spare, begin, middle);
  MergeSortOffsets(lines, spare, middle, end);
  if (RankingOrder(lines, offsets[middle - 1], offsets[middle]) > 0)
    MergeOffsetRuns(lines, spare, begin, middle, end);
}

// Sets the span of the line at offset x.
static void SetSpan(const ComparedLines *lines, uint32_t x, uint32_t least, uint32_t greatest) {
  lines->Spans->Least[x] = least;
  lines->Spans->Greatest[x] = greatest;
}

// Gives the listed lines, sorted, their spans: in each group of lines
// equal by key 1 (every line, ranking from key 2), the lines with key 2 a
// rank each, equal ones the same; the lines without it the group's ranks,
// or one rank of their own when no line of the group has key 2. Lines
// whose prefixes differ differ by the first key, without being described.
static void SpanSortedLines(const ComparedLines *lines, size_t listed) {
  const uint32_t *offsets = lines->Offsets;
  uint32_t rank = 0;
  for (size_t k = 0; k < listed;) {
    size_t end = k + 1;
    while (end < listed && (lines->FirstKey != 1 || (PrefixOrder(lines, offsets[k], offsets[end]) == 0 &&
                                                     KeyOrderOf(lines, 1, offsets[k], offsets[end]) == 0)))
      end++;
    uint32_t least = rank + 1;
    size_t x = k;
    for (; x < end && HasKey(lines, 2, offsets[x]); x++) {
      if (x == k || (lines->FirstKey == 2 && PrefixOrder(lines, offsets[x - 1], offsets[x]) != 0) ||
          KeyOrderOf(lines, 2, offsets[x - 1], offsets[x]) != 0)
        rank++;
      SetSpan(lines, offsets[x], rank, rank);
    }
    if (x == k) rank++;
    for (; x < end; x++) SetSpan(lines, offsets[x], rank, least);
    k = end;
  }
}

// Ranks the count lines, their offsets taken from the settings' Allocate
// (RankLinesByComparison).
static SortFlag RankComparedLines(ComparedLines *lines, size_t count, const SortSettings *settings) {
  lines->Offsets = (uint32_t *)settings->Allocate(count * sizeof(uint32_t));
  if (lines->Offsets == NULL) return 0;
  // The prefixes' room before the merge sort's: a heapsort whose
  // comparisons the prefixes mostly decide costs less than a merge sort
  // whose every comparison describes its lines (at 800,000 lines lacking
  // the key cache, about half).
  const KeySpec *first = KeyNumbered(lines, lines->FirstKey);
  lines->Prefixes = KeyIsActive(first) ? (uint64_t *)settings->Allocate(count * sizeof(uint64_t)) : NULL;
  uint32_t *spare = (uint32_t *)settings->Allocate(count * sizeof(uint32_t));
  size_t listed = 0;
  for (size_t x = 0; x < count; x++) {
    DescribedLine line;
    DescribeLine(lines, (uint32_t)x, &line);
    size_t k = lines->FirstKey - 1;
    if (line.Has[k] && !EqualsEveryLine(lines, &line)) {
      lines->Offsets[listed++] = (uint32_t)x;
      if (lines->Prefixes != NULL) lines->Prefixes[x] = KeyPrefixOf(first, &line.Slices[k], line.Values[k]);
    } else {
      SetSpan(lines, (uint32_t)x, UINT32_MAX, 0);
    }
  }
  if (spare != NULL)
    MergeSortOffsets(lines, spare, 0, listed);
  else
    HeapSortOffsets(lines->Offsets, listed,
                    [lines](uint32_t a, uint32_t b) { return RankingOrder(lines, a, b); });
  settings->Release(spare);
  SpanSortedLines(lines, listed);
  settings->Release(lines->Prefixes);
  lines->Prefixes = NULL;
  settings->Release(lines->Offsets);
  return 1;
}

SortFlag RankLinesByComparison(const CachedKeys *keys, size_t count, SortCount firstKey,
                               const RankColumns *spans, const SortSettings *settings) {
  assert(count > 0 && (firstKey == 1 || firstKey == 2));
  ComparedLines lines = {*keys, NULL, NULL, firstKey, NULL, NULL, spans};
  return RankComparedLines(&lines, count, settings);
}

SortFlag RankRunLinesByComparison(const SortRun *run, SortIndex low, size_t count, SortCount firstKey,
                                  const RankColumns *spans) {
  assert(count > 0 && (firstKey == 1 || firstKey == 2) && !run->KeyCacheHeld);
  ComparedLines lines = {CachedKeysOf(run, low), run->Lines + low, &run->Tabs, firstKey, NULL, NULL, spans};
  return RankComparedLines(&lines, count, &run->Settings);
}
