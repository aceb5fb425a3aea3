// Numeric keys: BuildNumericKeyArray reads a numeric key of every captured
// line once per sort, so that the comparisons read doubles and parse
// nothing. With Expand Tabs on, a key is read from its expanded text
// (tabexpansion.cpp); else from the raw line, at most 79 characters of it.
// The number reader is in numbers/.
#include "numerickeys.h"

#include <assert.h>
#include <string.h>

#include "../host/hostapi.h"
#include "numbers/numberparse.h"
#include "sortmessage.h"
#include "sortstate.h"
#include "tabexpansion.h"

// BuildNumericKeyArray's buffer for a raw key: 79 characters and the NUL.
#define NUMERIC_KEY_BUFFER_SIZE 80
// A raw numeric key up to this wide is read whole ...
#define NUMERIC_KEY_WHOLE_WIDTH 79
// ... and a wider one as this many characters.
#define NUMERIC_KEY_CUT_WIDTH 78

// Returns the value of line's key with tab expansion: the number that starts
// its expanded key text, 0.0 when there is no key text.
static double ExpandedKeyValue(const char *line, SortCount begin, SortCount end, const TabWidths *tabs) {
  // The key text is read where the expansion left it, terminated in place:
  // it ends before the work buffer's last character.
  char work[KEY_EXPANSION_BUFFER_SIZE];
  SortCount start = 0;
  SortCount count = 0;
  if (!ExpandKeyColumns(line, begin, end, tabs, work, &start, &count)) return 0.0;
  assert((size_t)start + count < sizeof work);
  work[start + count] = '\0';
  return ParseKeyNumber(work + start);
}

// Returns the value of line's raw key: the number that starts the width
// characters from column begin, fewer when the line ends first, none when it
// has fewer than begin characters or begin is 0.
static double RawKeyValue(const char *line, SortCount begin, SortCount width) {
  assert(width < NUMERIC_KEY_BUFFER_SIZE);
  char key[NUMERIC_KEY_BUFFER_SIZE];
  key[0] = '\0';
  if (begin >= 1 && strlen(line) >= begin) {
    strncpy(key, line + (begin - 1), width);
    key[width] = '\0';
  }
  return ParseKeyNumber(key);
}

double *BuildNumericKeyArray(SortCount begin, SortCount end) {
  double *values = (double *)HostAlloc(SortState.LineCount, sizeof(double));
  SortCount width = (SortCount)(end - begin + 1);
  if (width > NUMERIC_KEY_WHOLE_WIDTH) width = NUMERIC_KEY_CUT_WIDTH;
  if (values == NULL) {
    ShowSortMessage("This feature is not yet implemented! (sort data exceeds memory)");
    return NULL;
  }
  const TabWidths tabs = TabWidthsOf(&SortState);
  for (SortCount i = 0; i < SortState.LineCount; i++) {
    const char *line = SortState.LineTable[i];
    values[i] = tabs.Expand ? ExpandedKeyValue(line, begin, end, &tabs) : RawKeyValue(line, begin, width);
  }
  return values;
}
