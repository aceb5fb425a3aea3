// What Linpad's windows share beside their window procedure (window.h):
// registering their classes and reading a font's metrics.
#include "window.h"

namespace linpad {

bool RegisterWindowClass(const char *name, WNDPROC procedure, LPCSTR cursor, LPCSTR icon) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hCursor = LoadCursorA(nullptr, cursor);
  windowClass.hIcon = icon ? LoadIconA(nullptr, icon) : nullptr;
  windowClass.lpszClassName = name;
  return RegisterClassA(&windowClass) != 0;
}

TEXTMETRICA FontMetrics(HWND window, HFONT font) {
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return metrics;
}

}  // namespace linpad
