// Temporary definitions of the stand-in's functions, so that the tree links
// while the stand-in is written. Each aborts when called.
#include <standin.h>

#include <cstdio>
#include <cstdlib>

namespace {
// Prints the stub's name to stderr before aborting, so a crashed run tells which function was
// reached. [[noreturn]] is what lets the stubs below leave out a return value: control cannot come
// back here, so a non-void stub never runs off its end. Code that returns would break that
// promise.
[[noreturn]] void NotYet(const char *name) {
  std::fprintf(stderr, "standin: %s: not yet\n", name);
  std::abort();
}
}  // namespace

extern "C" {
// C linkage gives these the unmangled names that callers of the platform header link against. Such
// a name cannot be overloaded, so a parameter list that differs from the header's declaration is
// rejected by the compiler.
int WINAPI MessageBoxA(HWND, LPCSTR, LPCSTR, UINT) { NotYet("MessageBoxA"); }
BOOL WINAPI MessageBeep(UINT) { NotYet("MessageBeep"); }
BOOL WINAPI UnhookWindowsHookEx(HHOOK) { NotYet("UnhookWindowsHookEx"); }
LRESULT WINAPI CallNextHookEx(HHOOK, int, WPARAM, LPARAM) { NotYet("CallNextHookEx"); }
BOOL WINAPI EndDialog(HWND, INT_PTR) { NotYet("EndDialog"); }
HWND WINAPI GetDlgItem(HWND, int) { NotYet("GetDlgItem"); }
BOOL WINAPI EnableWindow(HWND, BOOL) { NotYet("EnableWindow"); }
LRESULT WINAPI SendDlgItemMessageA(HWND, int, UINT, WPARAM, LPARAM) { NotYet("SendDlgItemMessageA"); }
BOOL WINAPI SetDlgItemInt(HWND, int, UINT, BOOL) { NotYet("SetDlgItemInt"); }
UINT WINAPI GetDlgItemInt(HWND, int, BOOL *, BOOL) { NotYet("GetDlgItemInt"); }
HCURSOR WINAPI LoadCursorA(HINSTANCE, LPCSTR) { NotYet("LoadCursorA"); }
HCURSOR WINAPI SetCursor(HCURSOR) { NotYet("SetCursor"); }
BOOL WINAPI DestroyCursor(HCURSOR) { NotYet("DestroyCursor"); }
BOOL WINAPI WinHelpA(HWND, LPCSTR, UINT, ULONG_PTR) { NotYet("WinHelpA"); }
HWND WINAPI GetParent(HWND) { NotYet("GetParent"); }
BOOL WINAPI PostMessageA(HWND, UINT, WPARAM, LPARAM) { NotYet("PostMessageA"); }
#if defined(LINARR_PROFILE16)
// In this profile a hook is tied to a task handle, and the function names carry no A suffix. Just
// one of the two branches is compiled.
HHOOK WINAPI SetWindowsHookEx(int, HOOKPROC, HINSTANCE, HTASK) { NotYet("SetWindowsHookEx"); }
HTASK WINAPI GetCurrentTask(void) { NotYet("GetCurrentTask"); }
WORD WINAPI GetWindowWord(HWND, int) { NotYet("GetWindowWord"); }
FARPROC WINAPI MakeProcInstance(FARPROC, HINSTANCE) { NotYet("MakeProcInstance"); }
int WINAPI DialogBox(HINSTANCE, LPCSTR, HWND, DLGPROC) { NotYet("DialogBox"); }
#else
// Here the hook takes a DWORD thread id instead of a task, and the dialog call has an extra LPARAM
// and a pointer-sized result.
HHOOK WINAPI SetWindowsHookExA(int, HOOKPROC, HINSTANCE, DWORD) { NotYet("SetWindowsHookExA"); }
DWORD WINAPI GetCurrentThreadId(void) { NotYet("GetCurrentThreadId"); }
LONG WINAPI GetWindowLongA(HWND, int) { NotYet("GetWindowLongA"); }
INT_PTR WINAPI DialogBoxParamA(HINSTANCE, LPCSTR, HWND, DLGPROC, LPARAM) { NotYet("DialogBoxParamA"); }
#endif
}

namespace standin {
// These have C++ linkage, so a parameter list that strays from standin.h compiles as a new
// overload, and callers of the declared function then fail to link.
void SetEventSink(EventSink) { NotYet("SetEventSink"); }
void Emit(const std::string &) { NotYet("Emit"); }
std::string Quote(const std::string &) { NotYet("Quote"); }
void SetModalDriver(ModalDriver) { NotYet("SetModalDriver"); }
bool SetControlText(HWND, int, const std::string &) { NotYet("SetControlText"); }
bool ClickControl(HWND, int) { NotYet("ClickControl"); }
bool CheckControl(HWND, int, bool) { NotYet("CheckControl"); }
bool PressKey(HWND, int, const std::string &) { NotYet("PressKey"); }
bool CloseBox(HWND) { NotYet("CloseBox"); }
bool AnswerMessageBox(HWND) { NotYet("AnswerMessageBox"); }
std::vector<std::string> DescribeControls(HWND) { NotYet("DescribeControls"); }
HWND ActiveModalWindow() { NotYet("ActiveModalWindow"); }
void FailNextHook() { NotYet("FailNextHook"); }
void FailNextDialog() { NotYet("FailNextDialog"); }
// Aborts without filling the error string, so a caller never gets to its own handling of a 0
// instance.
HINSTANCE LoadModule(const std::string &, std::string &) { NotYet("LoadModule"); }
FARPROC FindExport(HINSTANCE, const std::string &) { NotYet("FindExport"); }
void FreeModule(HINSTANCE) { NotYet("FreeModule"); }
HINSTANCE RegisterStaticModule() { NotYet("RegisterStaticModule"); }
void Reset() { NotYet("Reset"); }
}  // namespace standin
