// One sort run: everything SortAllLines holds while it orders the LineTable,
// in one record on its stack, passed down to every step of the quicksort
// (StartSortRun, ordering.h, makes one from the SortState). The run points to
// the lines and the keys' values it sorts and holds the keys themselves, so
// that nothing below the entry points reads the SortState.
// Only SortState and the progress counters (sortprogress.h) outlive a run.
#ifndef LINARR_ENGINE_SORTRUN_H
#define LINARR_ENGINE_SORTRUN_H

#include <stddef.h>
#include <stdint.h>

#include "../host/widths.h"
#include "keyslices.h"

// What a run is tuned by and allocates with. SortAllLines runs with
// DefaultSortSettings() (ordering.h); the tests pass others to SortAllLinesWith, to send
// small ranges through every path of the ranked partition or to make
// allocations fail.
struct SortSettings {
  SortCount RankedMinimumLines;    // the shortest range worth ranking (tuning.h)
  SortCount RankedRankingCost;     // scans wasted before a call ranks its range (tuning.h)
  SortCount RankedLinesPerPass;    // lines a scan passes for the cost of a ranked pass (tuning.h)
  void *(*Allocate)(size_t size);  // the standard heap's allocator, for the cache and the ranks
  void (*Release)(void *block);    // what gives a block of Allocate back (free, of malloc)
};

// The least and the greatest rank of the lines one node of the rank tree
// spans (rankedranges.cpp); of one line, the ranks it compares equal to,
// least and greatest the other way round when they are more than one
// (rankorder.h).
struct RankSpan {
  uint32_t Least;
  uint32_t Greatest;
};

// The spans of some lines in one channel of a ranked range, their least
// and their greatest ranks each in an array of its own, so that no block of
// the ranks takes more than 4 bytes a line.
struct RankColumns {
  uint32_t *Least;
  uint32_t *Greatest;
};

// The keys of some lines, from the first of them on: both keys as the
// dialog set them, each key's slices, of a text key while the key cache is
// held, and its values (a NumericKeyArray), of a numeric key; null for what
// a key does not have.
struct CachedKeys {
  KeySpec Key1;
  KeySpec Key2;
  KeySlice *Slices1;
  double *Values1;
  KeySlice *Slices2;
  double *Values2;
};

// How one key of a run compares and moves with its line, chosen once when
// the key cache is built (linecompare.h): off (with or without a
// NumericKeyArray that moves with the lines all the same), or a text or a
// numeric key in either direction.
enum KeyForm {
  FORM_OFF,
  FORM_OFF_VALUES,
  FORM_TEXT_UP,
  FORM_TEXT_DOWN,
  FORM_NUMBER_UP,
  FORM_NUMBER_DOWN,
  KEY_FORM_COUNT
};

// The forms of both keys: the shape the comparisons are bound to.
struct KeyShape {
  KeyForm Form1;
  KeyForm Form2;
};

struct SortRun;

// The comparison of two lines (CompareLines' answer) and their exchange
// (what SwapLines does, and whatever the run keeps beside each line moved
// with it), in the form the lines of a range are held in.
typedef int (*CompareStep)(const SortRun *run, SortIndex a, SortIndex b);
typedef void (*SwapStep)(const SortRun *run, SortIndex i, SortIndex j);

// The comparison and the exchange a run uses where no partition loop of its
// own takes over: chosen once when the form of the lines changes, so that no
// step asks again which form they are in. The rule itself extracting the
// keys at every comparison (linecompare.h) from StartSortRun on; its cached
// form from BuildKeyCache to ReleaseKeyCache (keycache.h); the ranks while a
// range is ranked (rankedranges.h).
struct LineSteps {
  CompareStep Compare;
  SwapStep Swap;
};

// The state of one sort run.
struct SortRun {
  SortSettings Settings;
  const char **Lines;   // the LineTable sorted
  SortCount LineCount;  // its entries
  TabWidths Tabs;       // how its tabs expand
  // The keys; their slices are the key cache (keycache.h), in LineTable
  // order, null for a key that is off or numeric and while no cache is held.
  CachedKeys Keys;
  LineSteps Steps;        // the comparison and exchange of the lines' present form
  KeyShape Shape;         // the keys' forms, while the key cache is held
  LineSteps CachedSteps;  // the steps bound to Shape, while the key cache is held
  // The steps in force when the ranked range was entered (the cached ones,
  // or those that extract the keys when no key cache is held): they move its
  // lines, and are the run's steps again when it is left.
  LineSteps UnrankedSteps;
  // One byte per line for the shortcuts over ranges of known shape to mark
  // lines with (predictableranges.cpp); its bytes mean something only to the
  // shortcut that has just set them.
  uint8_t *LineMarks;
  SortFlag KeyCacheHeld;             // from BuildKeyCache to ReleaseKeyCache
  SortFlag KeyCacheHasIncomparable;  // some line lacks a key text or a number
  SortFlag KeyCacheLacksKeyOne;      // some line lacks key 1 but has key 2: ranks in three channels
  // The newest block of expanded key texts, or null; the first bytes of each
  // block point to the block before it.
  char *KeyTextBlock;
  size_t KeyTextBlockUsed;  // bytes of KeyTextBlock already used, its link included
  // The ranked range (rankedranges.h): the spans of its lines in the key
  // order channel, and their key 2 ranks when the range has RankChannels 3
  // (some line lacks key 1 but has key 2; null otherwise), the third
  // channel derived from those two (ranktree.h); the rank tree over its
  // blocks of 2^RankBlockShift lines, with RankLeafCount leaves (a power of
  // two) of RankChannels spans each; the range it holds, both ends
  // included; and whether it is held.
  RankColumns RankOrderSpans;
  RankColumns RankKeyTwoSpans;
  RankSpan *RankTree;
  size_t RankLeafCount;
  size_t RankChannels;
  unsigned RankBlockShift;
  SortIndex RankedLow;
  SortIndex RankedHigh;
  SortFlag RankedRangeHeld;
};

#endif
