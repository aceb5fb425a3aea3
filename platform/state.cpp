// The stand-in's process state: handles, window lookups, faults and Reset.
#include <dlfcn.h>

#include <algorithm>

#include "platformstate.h"

namespace standin::detail {

namespace {

// Handle numbers start above the small values that hosts and tests like to
// use for their own windows, and stay within 16 bits in the 16-bit profile.
constexpr uint32_t kFirstHandle = 0x0100;
#if defined(LINARR_PROFILE16)
constexpr uint32_t kLastHandle = 0xFFFF;
#else
constexpr uint32_t kLastHandle = 0x7FFFFFFF;
#endif

// Whether any live object uses the handle number.
bool HandleInUse(const State &state, uint32_t number) {
  return state.windows.count(number) || state.cursors.count(number) || state.modules.count(number) ||
         std::any_of(state.hooks.begin(), state.hooks.end(),
                     [&](const Hook &h) { return h.handle == number; });
}

// Fills a fresh state: the handle counter and the system cursors.
void InitState(State &state) {
  state.nextHandle = kFirstHandle;
  CreateSystemCursors(state);
}

// Unmaps every library a test or a scenario left loaded, without running
// their exit notifications: a process that ends does not run them either.
void UnmapModules(State &state) {
  for (auto &entry : state.modules)
    if (entry.second.mapped) dlclose(entry.second.library);
}

}  // namespace

State &S() {
  static State state;
  static bool initialised = false;
  if (!initialised) {
    initialised = true;
    InitState(state);
  }
  return state;
}

uint32_t NewHandle() {
  State &state = S();
  for (uint32_t tries = 0; tries <= kLastHandle - kFirstHandle; tries++) {
    uint32_t number = state.nextHandle;
    state.nextHandle = number == kLastHandle ? kFirstHandle : number + 1;
    if (!HandleInUse(state, number)) return number;
  }
  Fail("out of handles");
}

Window *FindWindow(uint32_t handle) {
  auto found = S().windows.find(handle);
  return found == S().windows.end() ? nullptr : &found->second;
}

Window &WindowAt(uint32_t handle, const char *caller) {
  Window *window = FindWindow(handle);
  if (!window) Fail("%s: 0x%X is not a window", caller, handle);
  return *window;
}

Window &TopLevelAt(uint32_t handle, const char *caller) {
  Window &window = WindowAt(handle, caller);
  if (window.kind == WindowKind::Control) Fail("%s: window 0x%X is a control, not a dialog", caller, handle);
  return window;
}

Window &DialogAt(uint32_t handle, const char *caller) {
  Window &window = WindowAt(handle, caller);
  if (window.kind != WindowKind::Dialog) Fail("%s: window 0x%X is not a dialog box", caller, handle);
  return window;
}

Window *FindControl(Window &top, int id) {
  for (uint32_t child : top.children) {
    Window &control = S().windows.at(child);
    if (control.id == id) return &control;
  }
  return nullptr;
}

Window &ControlAt(uint32_t dialog, int id, const char *caller) {
  Window *control = FindControl(TopLevelAt(dialog, caller), id);
  if (!control) Fail("%s: dialog 0x%X has no control %d", caller, dialog, id);
  return *control;
}

Module &ModuleAt(uint32_t handle, const char *caller) {
  auto found = S().modules.find(handle);
  if (found == S().modules.end()) Fail("%s: 0x%X is not a module instance", caller, handle);
  return found->second;
}

uint32_t CreateTopLevel(WindowKind kind, uint32_t owner) {
  Window window;
  window.handle = NewHandle();
  window.kind = kind;
  window.parent = owner;
  S().windows[window.handle] = window;
  return window.handle;
}

uint32_t CreateControl(uint32_t top, ControlKind kind, int id, uint32_t style, const std::string &text) {
  Window control;
  control.handle = NewHandle();
  control.parent = top;
  control.control = kind;
  control.id = id;
  control.style = style;
  control.enabled = (style & kWsDisabled) == 0;
  control.text = text;
  S().windows[control.handle] = control;
  S().windows.at(top).children.push_back(control.handle);
  return control.handle;
}

void DestroyTopLevel(uint32_t handle) {
  Window &top = TopLevelAt(handle, "DestroyTopLevel");
  for (uint32_t child : top.children) S().windows.erase(child);
  S().windows.erase(handle);
}

}  // namespace standin::detail

namespace standin {

using namespace detail;

void FailNextHook() { S().failNextHook = true; }

void FailNextDialog() { S().failNextDialog = true; }

void LimitComboItems(size_t limit) { S().comboItemLimit = limit; }

HWND ActiveModalWindow() {
  const State &state = S();
  return MakeHandle<HWND>(state.modalStack.empty() ? 0 : state.modalStack.back());
}

void Reset() {
  State &state = S();
  if (!state.modalStack.empty()) Fail("Reset: a modal loop is still running");
  UnmapModules(state);
  state = State();
  InitState(state);
}

}  // namespace standin
