// The Sort command: one run of the Sort Options dialog, with F1 help hooked in
// for its duration and the outcome on the host's message line.
#include "../dialog/contexthelp.h"
#include "../dialog/dialogstate.h"
#include "../host/hostapi.h"
#include "exports.h"

// DialogBox's result when the dialog could not be created.
#define DIALOG_NOT_CREATED (-1)

// Installs FilterFunc as the message-filter hook of this thread. Returns the
// hook, or null when it could not be installed.
static HHOOK InstallHelpHook(void) {
#if defined(LINARR_PROFILE16)
  FARPROC filter = MakeProcInstance((FARPROC)FilterFunc, ModuleInstance);
  return SetWindowsHookEx(WH_MSGFILTER, (HOOKPROC)filter, ModuleInstance, GetCurrentTask());
#else
  return SetWindowsHookEx(WH_MSGFILTER, FilterFunc, ModuleInstance, GetCurrentThreadId());
#endif
}

// Runs dialog 101 modally over owner. Returns the dialog's result, or -1 when
// it could not be created.
static INT_PTR RunSortDialog(HWND owner) {
#if defined(LINARR_PROFILE16)
  return DialogBox(ModuleInstance, MAKEINTRESOURCE(IDD_SORT_OPTIONS), owner, SortDlgProc);
#else
  return DialogBoxParam(ModuleInstance, MAKEINTRESOURCE(IDD_SORT_OPTIONS), owner, SortDlgProc, 0);
#endif
}

// Returns the message-line text for a dialog result.
static const char *OutcomeText(INT_PTR result) {
  if (result == IDCANCEL) return "Sort cancelled";
  if (result == DIALOG_NOT_CREATED) return "Could not create sort dialog";
  return "Sort complete";
}

void Sort(void) {
  SortDialogHandle = 0;
  HookHandle = InstallHelpHook();
  if (HookHandle == NULL) {
    MessageBeep(MB_ICONWARNING);
    HostShowMessage("Context Sensitive help is not available in Sort because Hook failed");
  }
  HWND owner = (HWND)HostMainWindow();
  INT_PTR result = RunSortDialog(owner);
  if (HookHandle != NULL) UnhookWindowsHookEx(HookHandle);
  SortDialogHandle = 0;
  HostShowMessage(OutcomeText(result));
}
