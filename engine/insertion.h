// Result insertion: writing the sorted lines back to the host.
#ifndef LINARR_ENGINE_INSERTION_H
#define LINARR_ENGINE_INSERTION_H

// Deletes the sorted range and writes the sorted lines in its place.
void ReplaceRangeWithSortedLines(void);

// Writes the sorted lines into a new "<Sort Results>" buffer in a new window,
// leaving the source buffer alone.
void WriteSortedLinesToNewBuffer(void);

#endif
