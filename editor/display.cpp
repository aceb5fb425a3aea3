// The display, the main window, and the buffers and windows the extension
// creates.
#include "hostops.h"
#include "hoststate.h"

namespace editor {
namespace detail {

// The window with this handle; HostMisuse when unknown.
static Window &WindowForOperation(HostHandle handle, const char *operation) {
  std::vector<Window> &windows = State().windows;
  if (handle < kFirstWindow || handle - kFirstWindow >= windows.size())
    Misuse(std::string(operation) + " of unknown window " + std::to_string(handle));
  return windows[handle - kFirstWindow];
}

// Makes the empty buffer of HostCreateBuffer; returns its handle.
static HostHandle CreateBuffer(const char *name) {
  if (name == nullptr) Misuse("HostCreateBuffer with a null name");
  return static_cast<HostHandle>(AddCreatedBuffer(name).handle);
}

// Shows a buffer in a window.
static void Attach(Window &window, const Buffer &buffer) { window.buffer = buffer.handle; }

}  // namespace detail
}  // namespace editor

using namespace editor::detail;

void editor::SetMainWindow(HostWord window) { State().mainWindow = window; }

extern "C" void EditorOp_HostUpdateDisplay(void) {
  RecordCall(HostOrdinal_HostUpdateDisplay, "HostUpdateDisplay");
  State().displayUpdates++;
}

extern "C" HostWord EditorOp_HostMainWindow(void) {
  RecordCall(HostOrdinal_HostMainWindow, "HostMainWindow");
  return State().mainWindow;
}

#if defined(LINARR_PROFILE16)

// The 16-bit host makes the buffer for a window made before it.
extern "C" HostHandle EditorOp_HostCreateBuffer(HostHandle window, const char *name, HostLong zero,
                                                HostShort zero16) {
  RecordCall(HostOrdinal_HostCreateBuffer, "HostCreateBuffer", window, name, zero, zero16);
  WindowForOperation(window, "HostCreateBuffer");
  CheckZero(zero, "HostCreateBuffer");
  CheckZero(zero16, "HostCreateBuffer");
  HostHandle buffer = CreateBuffer(name);
  BufferForOperation(buffer, "HostCreateBuffer").createdFor = window;
  return buffer;
}

// Shows the buffer in the window it was made for, else in the current window.
extern "C" void EditorOp_HostAttachBuffer(HostHandle buffer) {
  RecordCall(HostOrdinal_HostAttachBuffer, "HostAttachBuffer", buffer);
  Buffer &target = BufferForOperation(buffer, "HostAttachBuffer");
  HostHandle window = target.createdFor != 0 ? target.createdFor : State().currentWindow;
  if (window == 0) Misuse("HostAttachBuffer with no window to attach to");
  Attach(WindowForOperation(window, "HostAttachBuffer"), target);
}

#else

extern "C" HostHandle EditorOp_HostCreateBuffer(const char *name, HostLong zero1, HostLong zero2) {
  RecordCall(HostOrdinal_HostCreateBuffer, "HostCreateBuffer", name, zero1, zero2);
  CheckZero(zero1, "HostCreateBuffer");
  CheckZero(zero2, "HostCreateBuffer");
  return CreateBuffer(name);
}

extern "C" void EditorOp_HostAttachBuffer(HostHandle window, HostHandle buffer) {
  RecordCall(HostOrdinal_HostAttachBuffer, "HostAttachBuffer", window, buffer);
  Window &target = WindowForOperation(window, "HostAttachBuffer");
  Attach(target, BufferForOperation(buffer, "HostAttachBuffer"));
}

#endif

// Makes a window showing nothing yet; the placement values are not used.
extern "C" HostHandle EditorOp_HostCreateWindow(HostWord x, HostWord y, HostWord width, HostWord height,
                                                HostLong zero) {
  RecordCall(HostOrdinal_HostCreateWindow, "HostCreateWindow", x, y, width, height, zero);
  CheckZero(zero, "HostCreateWindow");
  std::vector<Window> &windows = State().windows;
  HostHandle handle = kFirstWindow + static_cast<HostHandle>(windows.size());
  windows.push_back(Window{handle, 0});
  return handle;
}

// Makes a window current, and with it the buffer it shows.
extern "C" void EditorOp_HostSetCurrentWindow(HostHandle window) {
  RecordCall(HostOrdinal_HostSetCurrentWindow, "HostSetCurrentWindow", window);
  const Window &target = WindowForOperation(window, "HostSetCurrentWindow");
  State().currentWindow = window;
  if (target.buffer != 0) State().current = target.buffer;
}

extern "C" void EditorOp_HostSetCurrentBuffer(HostHandle buffer) {
  RecordCall(HostOrdinal_HostSetCurrentBuffer, "HostSetCurrentBuffer", buffer);
  State().current = BufferForOperation(buffer, "HostSetCurrentBuffer").handle;
}
