// Key extraction, what a sort key compares on: the tab expansion of key texts
// (tabexpansion.h) and the numeric key values (numerickeys.h). The files of
// the sort that take key extraction as a whole include this header.
#ifndef LINARR_ENGINE_KEYS_H
#define LINARR_ENGINE_KEYS_H

#include "numerickeys.h"
#include "tabexpansion.h"

#endif
