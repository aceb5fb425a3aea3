// The comparison and the exchange of two captured lines, as the ordering's
// rule defines them: by key 1 and then key 2, each key's text described in
// place and copied nowhere (keyslices.h) or its number read from its
// NumericKeyArray; the exchange moving the NumericKeyArray entries along with
// their lines. CompareLines and SwapLines (inline, in linecompare.h) are the
// rule over the SortState; a run without the key cache takes the same rule
// over its own lines. The cached forms (linecompare.h) give the same answers
// faster.
#include "linecompare.h"

#include <assert.h>

#include "keyslices.h"
#include "sortstate.h"
#include "tabexpansion.h"

// Returns the ascending order of entries a and b of a run's lines on one
// key: the numbers, or the key texts as strcmp orders them, described in
// place and copied nowhere (a line whose tabs need expanding is expanded
// into a work buffer of this call).
static int KeyOrder(const SortRun *run, SortIndex a, SortIndex b, const KeySpec *key, const double *values) {
  if (key->Numeric) {
    assert(values != NULL);
    return NumberOrder(values[a], values[b]);
  }
  char workA[KEY_EXPANSION_BUFFER_SIZE];
  char workB[KEY_EXPANSION_BUFFER_SIZE];
  KeySlice sliceA;
  KeySlice sliceB;
  DescribeKeyText(run->Lines[a], key, &run->Tabs, workA, &sliceA);
  DescribeKeyText(run->Lines[b], key, &run->Tabs, workB, &sliceB);
  return KeySliceOrder(&sliceA, &sliceB);
}

// Returns key's order of entries a and b in the key's own direction.
static int DirectedKeyOrder(const SortRun *run, SortIndex a, SortIndex b, const KeySpec *key,
                            const double *values) {
  int order = KeyOrder(run, a, b, key, values);
  return key->Ascending ? order : -order;
}

// The rule's comparison of entries a and b of a run's lines: a run's
// CompareStep without the key cache.
static int CompareExtractedLines(const SortRun *run, SortIndex a, SortIndex b) {
  assert(a >= 0 && (SortCount)a < run->LineCount);
  assert(b >= 0 && (SortCount)b < run->LineCount);
  const CachedKeys *keys = &run->Keys;
  int result = 0;
  int consultKey2 = 1;
  if (KeyIsActive(&keys->Key1)) {
    result = DirectedKeyOrder(run, a, b, &keys->Key1, keys->Values1);
    consultKey2 = result == 0;
  }
  if (consultKey2 && KeyIsActive(&keys->Key2))
    result = DirectedKeyOrder(run, a, b, &keys->Key2, keys->Values2);
  return result;
}

// The rule's exchange of entries i and j of a run's lines, and of each
// present NumericKeyArray: a run's SwapStep without the key cache.
static void SwapExtractedLines(const SortRun *run, SortIndex i, SortIndex j) {
  assert(i != j);
  const char *line = run->Lines[i];
  run->Lines[i] = run->Lines[j];
  run->Lines[j] = line;
  if (run->Keys.Key1.Numeric) SwapValues(run->Keys.Values1, i, j);
  if (run->Keys.Key2.Numeric) SwapValues(run->Keys.Values2, i, j);
}

int CompareLines(SortIndex a, SortIndex b) {
  SortRun run = SortRun();
  PointRunAt(&run, &SortState);
  return CompareExtractedLines(&run, a, b);
}

void PointRunAt(SortRun *run, SortStateRecord *state) {
  run->Lines = state->LineTable;
  run->LineCount = state->LineCount;
  run->Tabs = TabWidthsOf(state);
  run->Keys.Key1 = state->Key1;
  run->Keys.Key2 = state->Key2;
  run->Keys.Values1 = state->Key1.Numeric ? state->NumericKeys1 : NULL;
  run->Keys.Values2 = state->Key2.Numeric ? state->NumericKeys2 : NULL;
  run->Steps = ExtractingSteps();
}

SortFlag RunLineHasKey(const SortRun *run, SortIndex x, const KeySpec *key, const KeySlice *slices,
                       const double *values) {
  if (!KeyIsActive(key) || key->Numeric || slices != NULL) return CachedLineHasKey(x, key, slices, values);
  char work[KEY_EXPANSION_BUFFER_SIZE];
  KeySlice slice;
  DescribeKeyText(run->Lines[x], key, &run->Tabs, work, &slice);
  return slice.Text != NULL;
}

KeyForm KeyFormOf(const KeySpec *key, const double *values) {
  if (!KeyIsActive(key)) return values != NULL ? FORM_OFF_VALUES : FORM_OFF;
  if (key->Numeric) return key->Ascending ? FORM_NUMBER_UP : FORM_NUMBER_DOWN;
  return key->Ascending ? FORM_TEXT_UP : FORM_TEXT_DOWN;
}

LineSteps ShapedSteps(KeyShape shape) {
  return WithKeyShape(shape, [](auto form1, auto form2) {
    LineSteps steps = {CompareShaped<decltype(form1)::Value, decltype(form2)::Value>,
                       SwapShaped<decltype(form1)::Value, decltype(form2)::Value>};
    return steps;
  });
}

LineSteps ExtractingSteps(void) {
  LineSteps steps = {CompareExtractedLines, SwapExtractedLines};
  return steps;
}
