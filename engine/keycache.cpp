// The key cache describes every line once per sort (keyslices.cpp), so that
// each comparison of the quicksort compares two slices and extracts nothing.
// The cache comes from the standard heap, not from the host, and lives only
// while SortAllLines runs; without room for it the sort runs all the same,
// extracting keys as it goes.
#include "keycache.h"

#include <assert.h>
#include <string.h>

#include "keyslices.h"
#include "linecompare.h"
#include "tabexpansion.h"
#include "tuning.h"

// Returns room for count bytes of expanded key text, from the newest block
// or a new one; null when the heap has no room for a new block.
static char *TakeKeyTextRoom(SortRun *run, size_t count) {
  assert(count < KEY_TEXT_BLOCK_SIZE - sizeof(char *));
  if (run->KeyTextBlock == NULL || run->KeyTextBlockUsed + count > KEY_TEXT_BLOCK_SIZE) {
    char *block = (char *)run->Settings.Allocate(KEY_TEXT_BLOCK_SIZE);
    if (block == NULL) return NULL;
    memcpy(block, &run->KeyTextBlock, sizeof(char *));
    run->KeyTextBlock = block;
    run->KeyTextBlockUsed = sizeof(char *);
  }
  char *room = run->KeyTextBlock + run->KeyTextBlockUsed;
  run->KeyTextBlockUsed += count;
  return room;
}

// Moves a slice that points into the work buffer into the cache's own room.
// Returns nonzero; 0 when the heap has no room.
static SortFlag KeepExpandedKey(SortRun *run, KeySlice *slice) {
  if (slice->Length == 0) {
    slice->Text = "";
    return 1;
  }
  char *room = TakeKeyTextRoom(run, slice->Length);
  if (room == NULL) return 0;
  memcpy(room, slice->Text, slice->Length);
  slice->Text = room;
  return 1;
}

// Returns how many characters every key text of the slices begins with
// alike; 0 when there is no key text at all.
static SortCount CommonKeyTextStart(const SortRun *run, const KeySlice *slices) {
  const KeySlice *first = NULL;
  SortCount common = 0;
  for (SortCount i = 0; i < run->LineCount; i++) {
    const KeySlice *slice = &slices[i];
    if (slice->Text == NULL) continue;  // no key text: it compares equal to every line
    if (first == NULL) {
      first = slice;
      common = slice->Length;
      continue;
    }
    SortCount alike = 0;
    SortCount limit = slice->Length < common ? slice->Length : common;
    while (alike < limit && slice->Text[alike] == first->Text[alike]) alike++;
    common = alike;
    if (common == 0) break;
  }
  return common;
}

// Drops from every key text of the slices the characters they all begin
// with. Such characters decide no comparison, so the order stays strcmp's;
// and keys that begin alike (right-aligned numbers behind their spaces,
// indented lines) then differ in their packed prefixes instead of only in
// memcmp of their texts.
static void DropCommonKeyTextStart(const SortRun *run, KeySlice *slices) {
  SortCount common = CommonKeyTextStart(run, slices);
  if (common == 0) return;
  for (SortCount i = 0; i < run->LineCount; i++) {
    if (slices[i].Text != NULL) DropKeyTextStart(&slices[i], common);
  }
}

// Describes every captured line for one text key into a new array of
// slices, or leaves *slices null for a key that is off or numeric. Returns
// nonzero; 0 when the heap has no room.
static SortFlag BuildKeySlices(SortRun *run, const KeySpec *key, KeySlice **slices) {
  *slices = NULL;
  if (!KeyIsActive(key) || key->Numeric) return 1;
  size_t count = run->LineCount > 0 ? run->LineCount : 1;
  *slices = (KeySlice *)run->Settings.Allocate(count * sizeof(KeySlice));
  if (*slices == NULL) return 0;
  char work[KEY_EXPANSION_BUFFER_SIZE];
  for (SortCount i = 0; i < run->LineCount; i++) {
    KeySlice *slice = &(*slices)[i];
    if (DescribeKeyText(run->Lines[i], key, &run->Tabs, work, slice) && !KeepExpandedKey(run, slice))
      return 0;
    if (slice->Text == NULL) run->KeyCacheHasIncomparable = 1;
  }
  DropCommonKeyTextStart(run, *slices);
  return 1;
}

// Notes a numeric key whose values are not all numbers (a NaN compares
// equal to every value).
static void NoteIncomparableValues(SortRun *run, const KeySpec *key, const double *values) {
  if (!KeyIsActive(key) || !key->Numeric) return;
  assert(values != NULL);
  for (SortCount i = 0; i < run->LineCount; i++) {
    if (values[i] != values[i]) run->KeyCacheHasIncomparable = 1;
  }
}

// Returns nonzero when some line lacks key 1's text or number but has key
// 2's: a ranked range that holds it ranks in three channels.
static SortFlag SomeLineLacksKeyOne(const SortRun *run) {
  const CachedKeys *keys = &run->Keys;
  if (!KeyIsActive(&keys->Key1) || !KeyIsActive(&keys->Key2)) return 0;
  for (SortCount i = 0; i < run->LineCount; i++) {
    SortIndex x = (SortIndex)i;
    if (!CachedLineHasKey(x, &keys->Key1, keys->Slices1, keys->Values1) &&
        CachedLineHasKey(x, &keys->Key2, keys->Slices2, keys->Values2))
      return 1;
  }
  return 0;
}

SortFlag BuildKeyCache(SortRun *run) {
  assert(!run->KeyCacheHeld);
  run->KeyCacheHasIncomparable = 0;
  run->LineMarks = (uint8_t *)run->Settings.Allocate(run->LineCount > 0 ? run->LineCount : 1);
  if (run->LineMarks == NULL || !BuildKeySlices(run, &run->Keys.Key1, &run->Keys.Slices1) ||
      !BuildKeySlices(run, &run->Keys.Key2, &run->Keys.Slices2)) {
    ReleaseKeyCache(run);
    return 0;
  }
  CachedKeys *keys = &run->Keys;
  NoteIncomparableValues(run, &keys->Key1, keys->Values1);
  NoteIncomparableValues(run, &keys->Key2, keys->Values2);
  run->KeyCacheLacksKeyOne = run->KeyCacheHasIncomparable && SomeLineLacksKeyOne(run);
  run->KeyCacheHeld = 1;
  run->Shape.Form1 = KeyFormOf(&keys->Key1, keys->Values1);
  run->Shape.Form2 = KeyFormOf(&keys->Key2, keys->Values2);
  run->CachedSteps = ShapedSteps(run->Shape);
  run->Steps = run->CachedSteps;
  return 1;
}

void ReleaseKeyCache(SortRun *run) {
  run->Settings.Release(run->LineMarks);
  run->Settings.Release(run->Keys.Slices1);
  run->Settings.Release(run->Keys.Slices2);
  run->LineMarks = NULL;
  run->Keys.Slices1 = NULL;
  run->Keys.Slices2 = NULL;
  while (run->KeyTextBlock != NULL) {
    char *block = run->KeyTextBlock;
    memcpy(&run->KeyTextBlock, block, sizeof(char *));
    run->Settings.Release(block);
  }
  run->KeyTextBlockUsed = 0;
  run->KeyCacheHeld = 0;
  run->KeyCacheHasIncomparable = 0;
  run->KeyCacheLacksKeyOne = 0;
  run->Steps = ExtractingSteps();
}
