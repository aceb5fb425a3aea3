// The key cache: one key slice (keyslices.h) per line and text key while
// SortAllLines runs, held in its SortRun (sortrun.h). Only a line that needs
// its tabs expanded is expanded, once per sort, into memory of the cache;
// every other slice points into its line. The comparison and the exchange
// of cached lines are in linecompare.h, with the rule they reproduce.
#ifndef LINARR_ENGINE_KEYCACHE_H
#define LINARR_ENGINE_KEYCACHE_H

#include "../host/widths.h"
#include "linecompare.h"
#include "sortrun.h"

// Describes every captured line for each active text key, less the
// characters that every key text of the key begins with (they decide no
// comparison), and sets the run's steps to the cached ones. Returns nonzero
// when the cache is held; 0 when the standard heap has no room, and then
// nothing is held and the comparisons extract their keys as they go.
SortFlag BuildKeyCache(SortRun *run);

// Frees the key cache, and sets the run's steps back to those that extract
// the keys; safe when none is held.
void ReleaseKeyCache(SortRun *run);

#endif
