// Checks Linpad's one window procedure (editor/linpad/window.h) against real
// windows under Wine: a window keeps the state it was made with and reaches
// it from its handle; a window made without one, or with one that serves
// another window, is refused; messages before the state is there and after
// it is gone take the system's default handling; a handler's fault is
// reported and the message dropped, the window and its state kept. Prints "linpad window: N checks passed" or
// each failure, and exits 1 when any check fails.
#include <windows.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/linpad/window.h"

namespace linpad {

// The faults reported, in order, instead of message boxes.
std::vector<std::string> Reported;

void ReportFault(HWND, const char *what) { Reported.push_back(what); }

}  // namespace linpad

namespace {

using linpad::Handler;
using linpad::Message;

// A test window's state: what its handlers saw.
struct Probe {
  HWND window = nullptr;
  int created = 0;       // WM_CREATE handled
  int strays = 0;        // messages handled for another window than the state names
  UINT lastCommand = 0;  // the id of the last WM_COMMAND
};

// Counts a message that reached the state for another window than its own.
void Seen(Probe &probe, const Message &message) {
  if (message.window != probe.window) probe.strays++;
}

LRESULT OnCreate(Probe &probe, const Message &message) {
  Seen(probe, message);
  probe.created++;
  return 0;
}
// WM_GETMINMAXINFO comes to an overlapped window before WM_NCCREATE too.
LRESULT OnMinMax(Probe &probe, const Message &message) {
  Seen(probe, message);
  return linpad::PassOn(message);
}
LRESULT OnCommand(Probe &probe, const Message &message) {
  Seen(probe, message);
  probe.lastCommand = LOWORD(message.wParam);
  return 7;
}
// WM_USER throws a std::exception, WM_USER + 1 something else.
LRESULT OnThrow(Probe &, const Message &) { throw std::runtime_error("the core failed"); }
LRESULT OnThrowOther(Probe &, const Message &) { throw 42; }

constexpr Handler<Probe> kProbeHandlers[] = {
    {WM_CREATE, OnCreate}, {WM_GETMINMAXINFO, OnMinMax}, {WM_COMMAND, OnCommand},
    {WM_USER, OnThrow},    {WM_USER + 1, OnThrowOther},
};

const char *const kClass = "LinpadWindowProbe";

int Checks = 0;
int Failures = 0;

// Counts a check; prints it when it fails.
void Check(bool passed, const char *what) {
  Checks++;
  if (passed) return;
  Failures++;
  std::printf("FAIL: %s\n", what);
}

// Makes a probe window (overlapped, so that WM_GETMINMAXINFO comes before
// WM_NCCREATE) with the given creation parameter.
HWND MakeProbe(void *state) {
  return CreateWindowA(kClass, "probe", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                       GetModuleHandleA(nullptr), state);
}

// The state is kept with the window and reached from its handle; what the
// table does not name takes the default handling.
void CheckStateKept() {
  Probe probe;
  HWND window = MakeProbe(&probe);
  Check(window != nullptr, "a window made with its state is made");
  Check(probe.window == window, "the state names its window");
  Check(linpad::StateOf<Probe>(window) == &probe, "the state is reached from the handle");
  Check(probe.created == 1, "WM_CREATE reached the state once");
  Check(probe.strays == 0, "every handler met the state of its own window");
  Check(SendMessageA(window, WM_COMMAND, 12, 0) == 7 && probe.lastCommand == 12,
        "a message in the table reaches its handler with the state");
  SetWindowTextA(window, "renamed");
  char title[32] = "";
  GetWindowTextA(window, title, sizeof title);
  Check(std::string(title) == "renamed", "a message not in the table takes the default handling");
  DestroyWindow(window);
  Check(probe.window == nullptr, "the state no longer names a window that is gone");
  Check(!IsWindow(window), "the window is gone");
}

// A window made without a state, or with one that serves another window, is refused.
void CheckStateRequired() {
  Check(MakeProbe(nullptr) == nullptr, "a window made without a state is refused");
  Probe probe;
  HWND first = MakeProbe(&probe);
  Check(MakeProbe(&probe) == nullptr, "a window made with a state that serves another is refused");
  Check(probe.window == first && linpad::StateOf<Probe>(first) == &probe,
        "the refused window leaves the first one its state");
  DestroyWindow(first);
}

// A handler's fault is reported, the message dropped, the window and its state kept.
void CheckFaultsCaught() {
  Probe probe;
  HWND window = MakeProbe(&probe);
  linpad::Reported.clear();
  Check(SendMessageA(window, WM_USER, 0, 0) == 0, "a message whose handler throws is dropped");
  Check(SendMessageA(window, WM_USER + 1, 0, 0) == 0,
        "a handler that throws no std::exception is caught too");
  Check(linpad::Reported == std::vector<std::string>{"the core failed", "an unknown fault"},
        "each fault is reported once, with its reason");
  Check(IsWindow(window) && linpad::StateOf<Probe>(window) == &probe,
        "the window keeps its state after a fault");
  Check(SendMessageA(window, WM_COMMAND, 3, 0) == 7, "the window handles messages after a fault");
  DestroyWindow(window);
}

}  // namespace

int main() {
  if (!linpad::RegisterWindowClass(kClass, linpad::WindowProcedure<Probe, kProbeHandlers>, IDC_ARROW,
                                   nullptr)) {
    std::printf("FAIL: the probe's class cannot be registered\n");
    return 1;
  }
  CheckStateKept();
  CheckStateRequired();
  CheckFaultsCaught();
  if (Failures) return std::printf("linpad window: %d of %d checks failed\n", Failures, Checks), 1;
  std::printf("linpad window: %d checks passed\n", Checks);
  return 0;
}
