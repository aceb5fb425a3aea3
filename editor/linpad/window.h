// Linpad's one window procedure. Each of Linpad's windows is made with its
// state (a Frame, a View) as CreateWindow's creation parameter; the procedure
// keeps it with the window's handle at WM_NCCREATE, reaches it from the
// handle for every later message and lets go of it at WM_NCDESTROY. Each
// message goes to the one small handler that the window's table names for it;
// what a table does not name, and whatever comes before the state is there or
// after it is gone, takes the system's default handling. No exception leaves
// a handler: a fault is reported and the message dropped, so the buffers stay.
#ifndef LINARR_EDITOR_LINPAD_WINDOW_H
#define LINARR_EDITOR_LINPAD_WINDOW_H

#include <windows.h>

#include <exception>

namespace linpad {

// A message as the window procedure got it.
struct Message {
  HWND window;
  UINT id;
  WPARAM wParam;
  LPARAM lParam;
};

// The system's own handling of a message, for what a handler leaves to it.
inline LRESULT PassOn(const Message &message) {
  return DefWindowProcA(message.window, message.id, message.wParam, message.lParam);
}

// The handler of one message in a window's table.
template <class State>
struct Handler {
  UINT message;
  LRESULT (*handle)(State &state, const Message &message);
};

// Reports a fault that stopped a message's handling, over the top-level
// window of the window that handled it; the buffers stay as they are
// (main.cpp).
void ReportFault(HWND window, const char *what);

// Returns handle()'s result; a fault it throws is reported over the window
// and `dropped` returned instead. The system's code that calls a window or
// dialog procedure cannot pass an exception on, so none may leave one.
template <class Result, class Handle>
Result Guarded(HWND window, Result dropped, Handle handle) {
  try {
    return handle();
  } catch (const std::exception &fault) {
    ReportFault(window, fault.what());
  } catch (...) {
    ReportFault(window, "an unknown fault");
  }
  return dropped;
}

// Keeps the state that WM_NCCREATE's CREATESTRUCT carries with the window;
// returns false, which refuses the window, when it carries none or one that
// serves another window already (a Create function's fault, which it then
// reports as the window not being made).
template <class State>
bool AdoptState(HWND window, LPARAM lParam) {
  const CREATESTRUCTA *creation = reinterpret_cast<const CREATESTRUCTA *>(lParam);
  State *state = creation ? static_cast<State *>(creation->lpCreateParams) : nullptr;
  if (!state || state->window) return false;
  state->window = window;
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
  return true;
}

// The state kept with a window, or null when it has none (yet, or any more).
template <class State>
State *StateOf(HWND window) {
  return reinterpret_cast<State *>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// Lets go of a window's state as the window goes: nothing reaches it from the
// handle after this, and the state no longer names the window.
template <class State>
void ReleaseState(State &state) {
  SetWindowLongPtrA(state.window, GWLP_USERDATA, 0);
  state.window = nullptr;
}

// The window procedure of a class of Linpad's windows whose state is State
// and whose handlers are in `handlers`, an array of Handler<State>.
template <class State, const auto &handlers>
LRESULT CALLBACK WindowProcedure(HWND window, UINT id, WPARAM wParam, LPARAM lParam) {
  const Message message{window, id, wParam, lParam};
  if (id == WM_NCCREATE) return AdoptState<State>(window, lParam) ? PassOn(message) : FALSE;
  State *state = StateOf<State>(window);
  if (!state) return PassOn(message);
  if (id == WM_NCDESTROY) {
    ReleaseState(*state);
    return PassOn(message);
  }
  for (const Handler<State> &handler : handlers)
    if (handler.message == id)
      return Guarded(window, LRESULT{0}, [&] { return handler.handle(*state, message); });
  return PassOn(message);
}

// A painting of a window's update region, ended however the painting ends,
// as every BeginPaint must be: EndPaint gives back the display context and
// shows the caret that BeginPaint hid, also after a fault.
struct Painting {
  explicit Painting(HWND painted) : window(painted), dc(BeginPaint(painted, &paint)) {}
  ~Painting() { EndPaint(window, &paint); }
  Painting(const Painting &) = delete;
  Painting &operator=(const Painting &) = delete;

  HWND window;
  PAINTSTRUCT paint{};
  HDC dc;
};

// Registers a class of Linpad's windows with its procedure, cursor and icon
// (null for none); returns false when the system refuses it.
bool RegisterWindowClass(const char *name, WNDPROC procedure, LPCSTR cursor, LPCSTR icon);

// The metrics of a font as the window draws it.
TEXTMETRICA FontMetrics(HWND window, HFONT font);

}  // namespace linpad

#endif
