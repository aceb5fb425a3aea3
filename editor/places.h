// Places in a buffer as an editor window sees them, and where its caret and
// selection stand: what the window (Linpad), its edits (useredits.h) and
// the undo steps the host keeps (hoststate.h) share.
#ifndef LINARR_EDITOR_PLACES_H
#define LINARR_EDITOR_PLACES_H

#include <cstddef>

namespace editor {

// A place in a buffer: 0-based row and character column.
struct Place {
  size_t row = 0;
  size_t column = 0;
};

// How a window's selection is made.
enum class Mark {
  None,
  Lines,  // whole lines from the anchor's row to the caret's (type 3)
  Block,  // the columns and rows between the anchor and the caret, both included (type 4)
};

// Where a window's caret and its selection stand in a buffer; undo and redo
// bring them back with the text.
struct Spot {
  Place caret;
  Place anchor;  // where the selection began
  Mark mark = Mark::None;
};

// The spot of a place with no selection.
inline Spot SpotAt(Place at) { return Spot{at, at, Mark::None}; }

}  // namespace editor

#endif
