// The editor as a person uses it: what an editor window (Linpad) needs from
// the core beyond the host operations.
//
// A window shows a buffer as rows: its text split at every line end, so the
// last row is what follows the last line end (an empty row when the text ends
// with one, where the caret can go to add a last line). Places are 0-based
// rows and character columns; a column may lie past the end of its row, and
// typing there pads the row with spaces first.
//
// Every change a person makes, and the whole of one extension command, is one
// step of the buffer's undo history. A step keeps the rows it replaced, which
// are views of the host's text pool and so stay unchanged until Reset: undoing
// it puts back exactly the bytes the buffer held.
#ifndef LINARR_EDITOR_USEREDITS_H
#define LINARR_EDITOR_USEREDITS_H

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "places.h"

namespace editor {

// ---- Reading ----------------------------------------------------------------

// Number of rows of a buffer (at least 1).
size_t RowCount(int buffer);
// The text of a row (0-based, below RowCount), without its line end; it stays
// valid until Reset.
std::string_view RowText(int buffer, size_t row);
// The first tab stop after a 1-based display column, by the buffer's stops.
int NextTabStopOf(int buffer, int column);
// The buffer's tab stops as a person writes them: "8" for every 8 columns,
// "5,9,20" for a list.
std::string TabStopsText(int buffer);
// Sets the buffer's tab stops from that form ("4", or increasing columns
// above 1 separated by commas or blanks). Returns "" or why the text does
// not read, changing nothing then.
std::string SetTabStopsText(int buffer, const std::string &text);

// ---- Edits by a person, each one undo step -----------------------------------

// Types text (no line ends) at a place; returns the place behind it.
// Consecutive typing in one row is one undo step.
Place TypeText(int buffer, Place at, std::string_view text);
// Breaks the row at a place (Enter); returns the start of the new row.
Place BreakRow(int buffer, Place at);
// Deletes the character before a place, joining with the row above at the
// start of a row (Backspace); returns where the caret goes. Past the end of
// a row the caret only moves left.
Place DeleteBefore(int buffer, Place at);
// Deletes the character at a place, joining the next row at or past the end
// of a row (Delete); returns the place.
Place DeleteAt(int buffer, Place at);

// ---- Commands, undo, saving ---------------------------------------------------

// Where each buffer's caret and selection stand, by handle.
using SpotOf = std::function<Spot(int buffer)>;
// Called before and after an extension command: every buffer that the
// command changed gets one undo step holding the whole change. Undoing it
// returns to the spot `spots` gave at BeginCommand, redoing it to the one
// it gave at EndCommand. Buffers the command created have no step.
void BeginCommand(const SpotOf &spots);
void EndCommand(const SpotOf &spots);

// Takes back the buffer's last step, or puts back the last one taken back.
// Return false when there is none; otherwise set spot to where the caret
// and the selection stood before the step (undo) or after it (redo). A
// person's edit stands at its place before and behind it after, with no
// selection.
bool Undo(int buffer, Spot &spot);
bool Redo(int buffer, Spot &spot);

// True when the buffer differs from its text when last loaded or saved (or,
// for a buffer made empty, from empty), by its undo history.
bool Modified(int buffer);
// Notes that the buffer's text was saved as it stands.
void MarkSaved(int buffer);

}  // namespace editor

#endif
