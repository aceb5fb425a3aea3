// The message line, the display, the main window, and the buffers and
// windows the extension creates.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "hostops.h"
#include "hoststate.h"

namespace editor {
namespace detail {

// Returns true for the progress texts that --quiet-progress leaves out of
// the transcript.
static bool IsProgressText(std::string_view text) {
  for (std::string_view prefix : {"Sorting (", "Preparing for Sort (reading line", "Inserting (line"})
    if (text.substr(0, prefix.size()) == prefix) return true;
  return false;
}

// Puts a text on the message line, which keeps it in the text pool, and into
// the transcript.
static void ShowOnMessageLine(std::string_view text) {
  State().messages.push_back(State().texts.Add(text));
  if (State().quietProgress && IsProgressText(text)) return;
  Emit("message " + Quote(std::string(text)));
}

// Returns true when every conversion of format is %d, %i, %u, %ld, %li, %lu
// or %%, which FormatIntegers writes without the C library.
static bool OnlyIntegerConversions(const char *format) {
  for (const char *p = std::strchr(format, '%'); p != nullptr; p = std::strchr(p + 1, '%')) {
    p++;
    if (*p == '%') continue;
    if (*p == 'l') p++;
    if (*p != 'd' && *p != 'i' && *p != 'u') return false;
  }
  return true;
}

// Writes the decimal digits of magnitude, after a minus sign when negative,
// at out; returns the end of what it wrote. The digits come from unsigned
// long, the widest type the conversions read: wider division would be a
// library call on a 32-bit machine.
static char *WriteDecimal(char *out, bool negative, unsigned long magnitude) {
  char digits[24];
  char *start = digits + sizeof digits;
  do *--start = static_cast<char>('0' + magnitude % 10);
  while ((magnitude /= 10) != 0);
  if (negative) *out++ = '-';
  return std::copy(start, digits + sizeof digits, out);
}

// Writes a signed value as %d or %ld does; returns the end of what it wrote.
static char *WriteSigned(char *out, long value) {
  unsigned long magnitude = static_cast<unsigned long>(value);
  return WriteDecimal(out, value < 0, value < 0 ? 0UL - magnitude : magnitude);
}

// Formats as vsnprintf would a format that OnlyIntegerConversions accepts.
// The message line gets a text for each partition pass of a sort, and the C
// library's formatting would cost more than the rest of the host's work.
static void FormatIntegers(const char *format, va_list values, std::string &text) {
  text.resize(std::strlen(format) * 11);  // room for every conversion's digits and sign
  char *out = &text[0];
  for (const char *p = format; *p != '\0'; p++) {
    if (*p != '%') {
      *out++ = *p;
      continue;
    }
    p++;
    if (*p == '%') {
      *out++ = '%';
      continue;
    }
    bool isLong = *p == 'l';
    if (isLong) p++;
    if (*p == 'u')
      out = WriteDecimal(out, false, isLong ? va_arg(values, unsigned long) : va_arg(values, unsigned int));
    else
      out = WriteSigned(out, isLong ? va_arg(values, long) : va_arg(values, int));
  }
  text.resize(static_cast<size_t>(out - text.data()));
}

// Formats like vsnprintf into text, of any length: integer conversions
// directly, others once into a stack buffer, and again on the heap only when
// the text does not fit there.
static void FormatText(const char *format, va_list values, std::string &text) {
  if (OnlyIntegerConversions(format)) return FormatIntegers(format, values, text);
  va_list again;
  va_copy(again, values);
  char small[512];
  int length = std::vsnprintf(small, sizeof small, format, values);
  if (length < 0) {
    va_end(again);
    Misuse(std::string("HostShowMessageFormatted cannot format ") + Quote(format));
  }
  if (static_cast<size_t>(length) < sizeof small) {
    va_end(again);
    text.assign(small, static_cast<size_t>(length));
    return;
  }
  text.assign(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(&text[0], text.size(), format, again);
  va_end(again);
  text.resize(static_cast<size_t>(length));
}

// The window with this handle; HostMisuse when unknown.
static Window &WindowForOperation(HostHandle handle, const char *operation) {
  std::vector<Window> &windows = State().windows;
  if (handle < kFirstWindow || handle - kFirstWindow >= windows.size())
    Misuse(std::string(operation) + " of unknown window " + std::to_string(handle));
  return windows[handle - kFirstWindow];
}

// Checks an argument the host defines as 0.
static void CheckZero(long long value, const char *operation) {
  if (value != 0) Misuse(std::string(operation) + " expects 0, not " + std::to_string(value));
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

extern "C" void EditorOp_HostShowMessage(const char *text) {
  RecordCall(HostOrdinal_HostShowMessage, "HostShowMessage", text);
  if (text == nullptr) Misuse("HostShowMessage of a null text");
  ShowOnMessageLine(text);
}

// Logs the format and then the formatted text.
extern "C" void EditorOp_HostShowMessageFormatted(HostShort zero, const char *format, ...) {
  if (format == nullptr) Misuse("HostShowMessageFormatted with a null format");
  va_list values;
  va_start(values, format);
  static std::string text;  // reused, so that a sort's half a million texts allocate nothing
  FormatText(format, values, text);
  va_end(values);
  RecordCall(HostOrdinal_HostShowMessageFormatted, "HostShowMessageFormatted", zero, format, text.c_str());
  CheckZero(zero, "HostShowMessageFormatted");
  ShowOnMessageLine(text);
}

extern "C" void EditorOp_HostUpdateDisplay(void) {
  RecordCall(HostOrdinal_HostUpdateDisplay, "HostUpdateDisplay");
  State().displayUpdates++;
}

extern "C" HostWord EditorOp_HostMainWindow(void) {
  RecordCall(HostOrdinal_HostMainWindow, "HostMainWindow");
  return editor::kMainWindow;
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
