// What the source files of Linpad's text view share: the view's window
// procedure and its public functions (view.cpp), the layout and painting
// (viewlayout.cpp), the keys (viewkeys.cpp) and the mouse and scrolling
// (viewmouse.cpp). Not for use outside the view.
#ifndef LINARR_EDITOR_LINPAD_VIEWPARTS_H
#define LINARR_EDITOR_LINPAD_VIEWPARTS_H

#include <string_view>

#include "linpad.h"
#include "window.h"

namespace linpad {

// Pixels left of the text: a click there, or a drag from there, takes whole lines.
constexpr int kMarginPixels = 14;
// Rows scrolled by one notch of the wheel.
constexpr int kWheelRows = 3;
// The farthest column the caret goes to, beyond any reasonable line.
constexpr size_t kLastColumn = 100000;

// The current buffer, what Linpad keeps of it (its place, its mark), and its row count.
inline int Current() { return editor::CurrentBuffer(); }
inline BufferView &Shown(View &view) { return ViewOf(*view.frame, Current()); }
inline size_t Rows() { return editor::RowCount(Current()); }

// ---- viewlayout.cpp ----------------------------------------------------------------

// The display column (0-based) at which character `column` of a row starts.
int DisplayColumn(std::string_view row, size_t column);
// The character column nearest a display column of a row.
size_t CharacterColumn(std::string_view row, int display);
// The number of whole rows, and of display columns, the view shows; at least 1.
int VisibleRows(const View &view);
int VisibleColumns(const View &view);
// Paints the rows that the update region touches.
void PaintRows(View &view, const Painting &painting);
// Sets the scroll bars to the buffer's rows and the view's place.
void UpdateScrollBars(View &view);
// Puts the system caret where the buffer's caret is.
void PlaceCaret(View &view);
// Keeps the caret within the buffer's rows.
void ClampCaret(View &view);
// Scrolls so that the caret is in sight.
void ScrollToCaret(View &view);

// ---- viewkeys.cpp ------------------------------------------------------------------

// Moves the caret, with or without extending the mark.
void MoveCaret(View &view, editor::Place to, Mark extend);
// Handles a key that is not a character; returns false for keys it leaves
// to the system (Alt+F4, the menu keys).
bool OnKey(View &view, UINT key);
// Types a character at the caret.
void TypeCharacter(View &view, char c);

// ---- viewmouse.cpp -----------------------------------------------------------------

// A click at a point of the view, and a drag to one.
void Click(View &view, int x, int y);
void Drag(View &view, int x, int y);
// Scrolls by rows, keeping the caret where it is.
void ScrollRows(View &view, long long delta);
// The scroll bars' requests.
void ScrollVertically(View &view, WORD request);
void ScrollHorizontally(View &view, WORD request);

}  // namespace linpad

#endif
