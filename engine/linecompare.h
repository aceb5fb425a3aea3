// The comparison and the exchange of two captured lines, as one unit: the
// rule's entry points CompareLines and SwapLines over the SortState, which
// extract each key as they go (linecompare.cpp), the same steps over a run's
// lines, and what the key cache of a run (keycache.h) compares and tests:
// the comparison and exchange over the cache, bound to the keys' shape, and
// the two tests of a line's keys.
//
// A text key compares as strcmp of its key text would; the key text is a
// slice of the line itself, or of the line expanded into a work buffer
// (keyslices.h). Two slices compare by their first four bytes packed into one
// number, then by the rest with memcmp and by their lengths. A numeric key
// compares the numbers of its NumericKeyArray.
#ifndef LINARR_ENGINE_LINECOMPARE_H
#define LINARR_ENGINE_LINECOMPARE_H

#include <assert.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "../host/widths.h"
#include "keyslices.h"
#include "sortrun.h"
#include "sortstate.h"

// Returns the order of two numeric key values: 0 when equal or unordered.
static inline int NumberOrder(double a, double b) { return (a > b) - (a < b); }

// Returns the order of two key texts as strcmp's sign: -1, 0 or +1; 0 also
// when either line has no key text.
static inline int KeySliceOrder(const KeySlice *a, const KeySlice *b) {
  if (a->Text == NULL || b->Text == NULL) return 0;
  if (a->Prefix != b->Prefix) return a->Prefix < b->Prefix ? -1 : 1;
  SortCount shorter = a->Length < b->Length ? a->Length : b->Length;
  if (shorter > KEY_PREFIX_BYTES) {
    int order = memcmp(a->Text + KEY_PREFIX_BYTES, b->Text + KEY_PREFIX_BYTES, shorter - KEY_PREFIX_BYTES);
    if (order != 0) return order < 0 ? -1 : 1;
  }
  return (a->Length > b->Length) - (a->Length < b->Length);
}

// Compares LineTable entries a and b by key 1, then key 2. Returns -1 when a
// sorts first, +1 when it sorts after, 0 when they are equal on every active key.
int CompareLines(SortIndex a, SortIndex b);

// Exchanges entries i and j of a NumericKeyArray.
static inline void SwapValues(double *values, SortIndex i, SortIndex j) {
  assert(values != NULL);
  double value = values[i];
  values[i] = values[j];
  values[j] = value;
}

// Exchanges LineTable entries i and j, and the same entries of each present
// NumericKeyArray. Inline, as the quicksort's partitions exchange lines in
// their innermost loops.
static inline void SwapLines(SortIndex i, SortIndex j) {
  assert(i != j);
  const char *line = SortState.LineTable[i];
  SortState.LineTable[i] = SortState.LineTable[j];
  SortState.LineTable[j] = line;
  if (SortState.Key1.Numeric) SwapValues(SortState.NumericKeys1, i, j);
  if (SortState.Key2.Numeric) SwapValues(SortState.NumericKeys2, i, j);
}

// Points run at the lines and keys of state (the entry points hand it the
// SortState), with the steps that extract the keys.
void PointRunAt(SortRun *run, SortStateRecord *state);

// Returns the steps of a run without the key cache: the rule's comparison
// and exchange over the run's lines, extracting the keys as they go.
LineSteps ExtractingSteps(void);

// Returns the keys of a run's lines from line low on.
static inline CachedKeys CachedKeysOf(const SortRun *run, SortIndex low) {
  const CachedKeys *keys = &run->Keys;
  CachedKeys from = {keys->Key1,
                     keys->Key2,
                     keys->Slices1 != NULL ? keys->Slices1 + low : NULL,
                     keys->Values1 != NULL ? keys->Values1 + low : NULL,
                     keys->Slices2 != NULL ? keys->Slices2 + low : NULL,
                     keys->Values2 != NULL ? keys->Values2 + low : NULL};
  return from;
}

// Exchanges entries i and j of an array of slices.
static inline void ExchangeSlices(KeySlice *slices, SortIndex i, SortIndex j) {
  KeySlice slice = slices[i];
  slices[i] = slices[j];
  slices[j] = slice;
}

// Returns nonzero when line x has what key compares it by in the cache: a
// key text, or a value that is a number; always for a key that is off.
static inline SortFlag CachedLineHasKey(SortIndex x, const KeySpec *key, const KeySlice *slices,
                                        const double *values) {
  if (!KeyIsActive(key)) return 1;
  if (key->Numeric) return values[x] == values[x];
  return slices[x].Text != NULL;
}

// Returns nonzero when entry x of a run's lines has what key compares it
// by (CachedLineHasKey): from slices when the key cache holds them, else
// from its key text described afresh.
SortFlag RunLineHasKey(const SortRun *run, SortIndex x, const KeySpec *key, const KeySlice *slices,
                       const double *values);

// The two tests every shortcut and ranking asks of a line, here alone.
//
// Returns nonzero when line x has every key: a key text for each active
// text key and a number for each active numeric key, so that it compares
// transitively with every other line.
static inline SortFlag LineHasEveryKey(const CachedKeys *keys, SortIndex x) {
  return CachedLineHasKey(x, &keys->Key1, keys->Slices1, keys->Values1) &&
         CachedLineHasKey(x, &keys->Key2, keys->Slices2, keys->Values2);
}

// Returns nonzero when line x compares equal to every line: some key is
// active, and it has no key text or number for any active key.
static inline SortFlag LineEqualsEveryLine(const CachedKeys *keys, SortIndex x) {
  const KeySpec *key1 = &keys->Key1;
  const KeySpec *key2 = &keys->Key2;
  if (!KeyIsActive(key1) && !KeyIsActive(key2)) return 0;
  return (!KeyIsActive(key1) || !CachedLineHasKey(x, key1, keys->Slices1, keys->Values1)) &&
         (!KeyIsActive(key2) || !CachedLineHasKey(x, key2, keys->Slices2, keys->Values2));
}

// The comparison and the exchange of cached lines, bound to the keys' shape.
//
// A run's keys take one of a few forms each (KeyForm, sortrun.h): off, a text
// key up or down, a numeric key up or down. BuildKeyCache chooses the shape
// once (KeyFormOf, keycache.h), and every partition loop is instantiated for its shape
// and chosen once per range (WithKeyShape), so that no comparison or
// exchange in a loop asks a key's kind, activity or direction again: a
// descending key compares its two lines the other way round, a key that is
// off compares nothing, and the exchange moves exactly the arrays the shape
// has. What they answer is CompareLines' and SwapLines'.

// A key form as a type, so that a generic step can take it as a parameter.
template <int Form>
struct FormTag {
  static const int Value = Form;
};

// Returns nonzero for the forms of a key that is off.
static inline constexpr bool FormIsOff(int form) { return form == FORM_OFF || form == FORM_OFF_VALUES; }

// Returns nonzero for the forms of an active text key.
static inline constexpr bool FormIsText(int form) { return form == FORM_TEXT_UP || form == FORM_TEXT_DOWN; }

// Returns nonzero for the forms that sort a key descending.
static inline constexpr bool FormIsDown(int form) {
  return form == FORM_TEXT_DOWN || form == FORM_NUMBER_DOWN;
}

// Returns one key's order of entries a and b in its direction; 0 for a key
// that is off.
template <int Form>
static inline int FormOrder(const KeySlice *slices, const double *values, SortIndex a, SortIndex b) {
  if (FormIsDown(Form)) {
    SortIndex first = a;
    a = b;
    b = first;
  }
  if constexpr (FormIsOff(Form)) {
    (void)slices;
    (void)values;
    return 0;
  } else if constexpr (FormIsText(Form)) {
    (void)values;
    return KeySliceOrder(&slices[a], &slices[b]);
  } else {
    (void)slices;
    return NumberOrder(values[a], values[b]);
  }
}

// Exchanges entries i and j of what one key keeps beside the lines.
template <int Form>
static inline void FormExchange(KeySlice *slices, double *values, SortIndex i, SortIndex j) {
  if constexpr (FormIsText(Form)) {
    (void)values;
    ExchangeSlices(slices, i, j);
  } else if constexpr (Form == FORM_OFF) {
    (void)slices;
    (void)values;
  } else {
    (void)slices;
    SwapValues(values, i, j);
  }
}

// CompareLines of two different entries a and b from the cache, for keys
// of forms Form1 and Form2: what the partition loops compare, which never
// compare a line with itself.
template <int Form1, int Form2>
static inline int OrderShaped(const SortRun *run, SortIndex a, SortIndex b) {
  const CachedKeys *keys = &run->Keys;
  int order = FormOrder<Form1>(keys->Slices1, keys->Values1, a, b);
  if (FormIsOff(Form2) || order != 0) return order;
  return FormOrder<Form2>(keys->Slices2, keys->Values2, a, b);
}

// CompareLines of entries a and b from the cache, for keys of forms Form1
// and Form2. A line's keys equal themselves, null keys and NaN values
// included: the shortcuts compare a line with itself, and a long key text
// would otherwise be read to its end.
template <int Form1, int Form2>
static inline int CompareShaped(const SortRun *run, SortIndex a, SortIndex b) {
  if (a == b) return 0;
  return OrderShaped<Form1, Form2>(run, a, b);
}

// SwapLines of entries i and j with the cache's slices, for keys of forms
// Form1 and Form2.
template <int Form1, int Form2>
static inline void SwapShaped(const SortRun *run, SortIndex i, SortIndex j) {
  const char *line = run->Lines[i];
  run->Lines[i] = run->Lines[j];
  run->Lines[j] = line;
  const CachedKeys *keys = &run->Keys;
  FormExchange<Form1>(keys->Slices1, keys->Values1, i, j);
  FormExchange<Form2>(keys->Slices2, keys->Values2, i, j);
}

// Calls step(FormTag<Form1>, FormTag<Form2>) for the forms of shape, so that
// step is instantiated for each shape and chosen once.
template <int Form1, class Step>
static inline auto WithSecondForm(KeyForm form2, Step step) {
  switch (form2) {
    case FORM_OFF:
      return step(FormTag<Form1>(), FormTag<FORM_OFF>());
    case FORM_OFF_VALUES:
      return step(FormTag<Form1>(), FormTag<FORM_OFF_VALUES>());
    case FORM_TEXT_UP:
      return step(FormTag<Form1>(), FormTag<FORM_TEXT_UP>());
    case FORM_TEXT_DOWN:
      return step(FormTag<Form1>(), FormTag<FORM_TEXT_DOWN>());
    case FORM_NUMBER_UP:
      return step(FormTag<Form1>(), FormTag<FORM_NUMBER_UP>());
    default:
      return step(FormTag<Form1>(), FormTag<FORM_NUMBER_DOWN>());
  }
}

// Calls step with the forms of shape as types (WithSecondForm).
template <class Step>
static inline auto WithKeyShape(KeyShape shape, Step step) {
  switch (shape.Form1) {
    case FORM_OFF:
      return WithSecondForm<FORM_OFF>(shape.Form2, step);
    case FORM_OFF_VALUES:
      return WithSecondForm<FORM_OFF_VALUES>(shape.Form2, step);
    case FORM_TEXT_UP:
      return WithSecondForm<FORM_TEXT_UP>(shape.Form2, step);
    case FORM_TEXT_DOWN:
      return WithSecondForm<FORM_TEXT_DOWN>(shape.Form2, step);
    case FORM_NUMBER_UP:
      return WithSecondForm<FORM_NUMBER_UP>(shape.Form2, step);
    default:
      return WithSecondForm<FORM_NUMBER_DOWN>(shape.Form2, step);
  }
}

// Returns the form of a key: off, with or without values that move with the
// lines, or its kind and direction.
KeyForm KeyFormOf(const KeySpec *key, const double *values);

// Returns the steps bound to shape: CompareShaped and SwapShaped.
LineSteps ShapedSteps(KeyShape shape);

#endif
