// The comparison and the exchange of cached lines, bound to the keys' shape.
//
// A run's keys take one of a few forms each (KeyForm, sortrun.h): off, a text
// key up or down, a numeric key up or down. BuildKeyCache chooses the shape
// once (KeyShapeOf), and every partition loop is instantiated for its shape
// and chosen once per range (WithKeyShape), so that no comparison or
// exchange in a loop asks a key's kind, activity or direction again: a
// descending key compares its two lines the other way round, a key that is
// off compares nothing, and the exchange moves exactly the arrays the shape
// has. What they answer is CompareLines' and SwapLines' (linecompare.h).
#ifndef LINARR_ENGINE_KEYSHAPE_H
#define LINARR_ENGINE_KEYSHAPE_H

#include "../host/widths.h"
#include "linecompare.h"
#include "sortrun.h"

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

// CompareLines of entries a and b from the cache, for keys of forms Form1
// and Form2.
template <int Form1, int Form2>
static inline int CompareShaped(const SortRun *run, SortIndex a, SortIndex b) {
  const CachedKeys *keys = &run->Keys;
  int order = FormOrder<Form1>(keys->Slices1, keys->Values1, a, b);
  if (FormIsOff(Form2) || order != 0) return order;
  return FormOrder<Form2>(keys->Slices2, keys->Values2, a, b);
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
