// The comparison and the exchange of two captured lines, as the ordering's
// rule defines them: CompareLines by key 1 and then key 2, each key's text
// described in place and copied nowhere (keyslices.h) or its number read from
// its NumericKeyArray; SwapLines (inline, in linecompare.h) moving the
// NumericKeyArray entries along with their lines. Their cached forms
// (linecompare.h) give the same answers faster.
#include "linecompare.h"

#include <assert.h>

#include "tabexpansion.h"
#include "keyslices.h"
#include "sortstate.h"

// Returns the ascending order of LineTable entries a and b on one key: the
// numbers, or the key texts as strcmp orders them, described in place and
// copied nowhere (a line whose tabs need expanding is expanded into a work
// buffer of this call).
static int KeyOrder(SortIndex a, SortIndex b, const KeySpec *key, const double *values) {
  if (key->Numeric) {
    assert(values != NULL);
    return NumberOrder(values[a], values[b]);
  }
  char workA[KEY_EXPANSION_BUFFER_SIZE];
  char workB[KEY_EXPANSION_BUFFER_SIZE];
  KeySlice sliceA;
  KeySlice sliceB;
  DescribeKeyText(SortState.LineTable[a], key, workA, &sliceA);
  DescribeKeyText(SortState.LineTable[b], key, workB, &sliceB);
  return KeySliceOrder(&sliceA, &sliceB);
}

// Returns key's order of entries a and b in the key's own direction.
static int DirectedKeyOrder(SortIndex a, SortIndex b, const KeySpec *key, const double *values) {
  int order = KeyOrder(a, b, key, values);
  return key->Ascending ? order : -order;
}

int CompareLines(SortIndex a, SortIndex b) {
  assert(a >= 0 && (SortCount)a < SortState.LineCount);
  assert(b >= 0 && (SortCount)b < SortState.LineCount);
  int result = 0;
  int consultKey2 = 1;
  if (KeyIsActive(&SortState.Key1)) {
    result = DirectedKeyOrder(a, b, &SortState.Key1, SortState.NumericKeys1);
    consultKey2 = result == 0;
  }
  if (consultKey2 && KeyIsActive(&SortState.Key2))
    result = DirectedKeyOrder(a, b, &SortState.Key2, SortState.NumericKeys2);
  return result;
}

// CompareLines as a run's CompareStep.
static int CompareExtractedLines(const SortRun *run, SortIndex a, SortIndex b) {
  (void)run;
  return CompareLines(a, b);
}

// SwapLines as a run's SwapStep.
static void SwapExtractedLines(const SortRun *run, SortIndex i, SortIndex j) {
  (void)run;
  SwapLines(i, j);
}

LineSteps ExtractingSteps(void) {
  LineSteps steps = {CompareExtractedLines, SwapExtractedLines};
  return steps;
}
