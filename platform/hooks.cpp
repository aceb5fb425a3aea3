// Message-filter hooks (WH_MSGFILTER) of the one user-interface thread.
//
// The modal loops of dialogs and message boxes give every key message to the
// installed hooks first, the most recently installed first; a hook passes it
// down the chain with CallNextHookEx. A nonzero result swallows the message.
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>

#include "platformstate.h"

namespace standin::detail {

namespace {

// The chain position of a hook, failing loudly when it is not installed.
size_t HookIndex(HHOOK hook, const char *caller) {
  uint32_t handle = HandleNumber(hook);
  const std::vector<Hook> &hooks = S().hooks;
  auto found = std::find_if(hooks.begin(), hooks.end(), [&](const Hook &h) { return h.handle == handle; });
  if (found == hooks.end()) Fail("%s: 0x%X is not an installed hook", caller, handle);
  return static_cast<size_t>(found - hooks.begin());
}

// Checks the arguments of SetWindowsHookEx and installs the hook at the head
// of the chain. Returns it, or null when a fault was asked for.
HHOOK InstallHook(int idHook, HOOKPROC proc, HINSTANCE instance, bool currentThread) {
  if (idHook != WH_MSGFILTER) Fail("SetWindowsHookEx: unsupported hook type %d", idHook);
  if (!proc) Fail("SetWindowsHookEx: null hook procedure");
  if (HandleNumber(instance) != 0) ModuleAt(HandleNumber(instance), "SetWindowsHookEx");
  if (!currentThread) Fail("SetWindowsHookEx: the hook must be for the calling thread");
  if (S().failNextHook) {
    S().failNextHook = false;
    return nullptr;
  }
  uint32_t handle = NewHandle();
  S().hooks.insert(S().hooks.begin(), Hook{handle, proc});
  return MakeHandle<HHOOK>(handle);
}

}  // namespace

bool RunMessageFilterHooks(MSG &message) {
  if (S().hooks.empty()) return false;
  HOOKPROC first = S().hooks.front().proc;
  return first(MSGF_DIALOGBOX, 0, static_cast<LPARAM>(reinterpret_cast<uintptr_t>(&message))) != 0;
}

}  // namespace standin::detail

using namespace standin;
using namespace standin::detail;

extern "C" {

BOOL WINAPI UnhookWindowsHookEx(HHOOK hook) {
  size_t index = HookIndex(hook, "UnhookWindowsHookEx");
  S().hooks.erase(S().hooks.begin() + static_cast<std::ptrdiff_t>(index));
  return TRUE;
}

LRESULT WINAPI CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  size_t next = HookIndex(hook, "CallNextHookEx") + 1;
  if (next >= S().hooks.size()) return 0;
  return S().hooks[next].proc(code, wParam, lParam);
}

#if defined(LINARR_PROFILE16)
// The one task of the process.
static const HTASK kCurrentTask = 0x00F0;  // below the numbers NewHandle gives out

HTASK WINAPI GetCurrentTask(void) { return kCurrentTask; }

HHOOK WINAPI SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE instance, HTASK task) {
  return InstallHook(idHook, proc, instance, task == kCurrentTask);
}
#else
DWORD WINAPI GetCurrentThreadId(void) { return static_cast<DWORD>(syscall(SYS_gettid)); }

HHOOK WINAPI SetWindowsHookExA(int idHook, HOOKPROC proc, HINSTANCE instance, DWORD threadId) {
  return InstallHook(idHook, proc, instance, threadId == GetCurrentThreadId());
}
#endif

}  // extern "C"
