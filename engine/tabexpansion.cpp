// Tab expansion of key texts.
//
// BuildTabWidthTable asks the host once per sort how wide a tab is at each
// position of a captured text, so that the tab expansion of a key
// (ExpandKeyColumns, which the key cache runs once per line and sort, and the
// numeric keys once per line) makes no host call.
#include "tabexpansion.h"

#include <assert.h>

#include "../host/hostapi.h"
#include "sortmessage.h"
#include "sortstate.h"

// The widest tab the TabWidthTable accepts: its entries are 8 bits wide.
#define TAB_WIDTH_LIMIT 255

// Returns how many spaces a tab expands to at the host column `column`: the
// next tab stop the host reports, minus the column.
static HostLong TabWidthAtColumn(HostLong column) {
  return HostLongDifference(HostNextTabStop(column), column);
}

// Returns the host column of the 0-based output position `position` of a
// captured text, counted from the Selection's FirstColumn.
static HostLong ColumnOfPosition(const SortStateRecord *state, SortCount position) {
  return HostLongAdd(state->Selection.FirstColumn, position);
}

// Fills entries 1 to length of table with the host's tab widths; entry i
// serves output position i - 1. Returns nonzero when every width fits; 0
// after showing the message for the first one over 255, with the entries
// before it filled.
static SortFlag FillTabWidthTable(const SortStateRecord *state, uint8_t *table, SortCount length) {
  for (SortCount position = 0; position < length; position++) {
    HostLong width = TabWidthAtColumn(ColumnOfPosition(state, position));
    if (width > TAB_WIDTH_LIMIT) {
      ShowSortMessage(
          "Sort only supports tab offsets smaller than 255 columns, tabs must be in smaller increments");
      return 0;
    }
    table[position + 1] = (uint8_t)(width & 0xFF);
  }
  return 1;
}

// Asks the host for the tab widths of the output positions from length up to
// the last one the work buffer holds, into the SortState's OverflowTabWidths. Nothing is asked
// when length is 0: every captured text is then empty and holds no tab.
static void FillOverflowTabWidths(SortStateRecord *state, SortCount length) {
  if (length == 0) return;
  for (SortCount position = length; position < KEY_EXPANSION_BUFFER_SIZE; position++) {
    HostLong width = TabWidthAtColumn(ColumnOfPosition(state, position));
    if (width < 0) width = 0;
    if (width > KEY_EXPANSION_BUFFER_SIZE) width = KEY_EXPANSION_BUFFER_SIZE;
    state->OverflowTabWidths[position] = (SortCount)width;
  }
}

// Allocates a TabWidthTable of length + 1 entries from the host. Returns it,
// or null when the host has no block for it (or, in the 16-bit profile, when
// the count does not fit a host count).
static uint8_t *AllocateTabWidthTable(SortCount length) {
  uint32_t count = (uint32_t)length + 1;
  if (count != (HostWord)count) return NULL;
  return (uint8_t *)HostAlloc((HostWord)count, 1);
}

SortFlag BuildTabWidthTable(void) {
  SortCount length = SortState.LongestLineLength;
  HostShowMessage("Calculating Tab Offsets...");
  SortState.TabWidthTable = AllocateTabWidthTable(length);
  if (SortState.TabWidthTable == NULL) {
    ShowSortMessage("Out of memory expanding tabs, try turning this feature off...");
    return 0;
  }
  SortState.TabWidthTableLength = length;
  if (!FillTabWidthTable(&SortState, SortState.TabWidthTable, length)) return 0;
  FillOverflowTabWidths(&SortState, length);
  return 1;
}

// Returns the width of a tab at the 0-based output position `position`: its
// TabWidthTable entry while the table reaches, else the host's width kept by
// the build.
static SortCount TabWidthAtPosition(const TabWidths *tabs, SortCount position) {
  if (position < tabs->TableLength) return tabs->Table[position + 1];
  assert(tabs->TableLength > 0 && position < KEY_EXPANSION_BUFFER_SIZE);
  return tabs->OverflowWidths[position];
}

// Appends ch at *position of the work buffer and advances the position.
// Returns nonzero while the buffer has room for more, 0 once it is full.
static SortFlag AppendToWork(char *work, SortCount *position, char ch) {
  work[(*position)++] = ch;
  return *position < KEY_EXPANSION_BUFFER_SIZE;
}

// Expands the tabs of line into work until the output position reaches end,
// a whole tab at a time, or the line's NUL has been appended. Sets *length to
// the characters expanded, the NUL not counted. Returns nonzero on success; 0
// when the buffer fills first.
static SortFlag ExpandIntoWork(const char *line, SortCount end, const TabWidths *tabs, char *work,
                               SortCount *length) {
  SortCount position = 0;
  for (SortCount source = 0; position < end; source++) {
    char ch = line[source];
    if (ch == '\t') {
      for (SortCount spaces = TabWidthAtPosition(tabs, position); spaces > 0; spaces--) {
        if (!AppendToWork(work, &position, ' ')) return 0;
      }
      continue;
    }
    if (!AppendToWork(work, &position, ch)) return 0;
    if (ch == '\0') {
      *length = (SortCount)(position - 1);
      return 1;
    }
  }
  *length = position;
  return 1;
}

// Finds columns begin to end in the expanded text of length characters: sets
// *start to the position of column begin and *count to what there is of the
// columns, 0 when begin is 0 or beyond the text.
static void LocateKeyColumns(SortCount length, SortCount begin, SortCount end, SortCount *start,
                             SortCount *count) {
  *start = 0;
  *count = 0;
  if (begin >= 1 && begin <= length) {
    *start = (SortCount)(begin - 1);
    *count = (SortCount)((end < length ? end : length) - begin + 1);
  }
}

TabWidths TabWidthsOf(const SortStateRecord *state) {
  TabWidths tabs = {state->ExpandTabs, state->TabWidthTable, state->TabWidthTableLength,
                    state->OverflowTabWidths};
  return tabs;
}

SortFlag ExpandKeyColumns(const char *line, SortCount begin, SortCount end, const TabWidths *tabs, char *work,
                          SortCount *start, SortCount *count) {
  assert(line != NULL && begin <= end);
  assert(tabs->Table != NULL);
  SortCount length = 0;
  if (!ExpandIntoWork(line, end, tabs, work, &length)) return 0;
  LocateKeyColumns(length, begin, end, start, count);
  return 1;
}
