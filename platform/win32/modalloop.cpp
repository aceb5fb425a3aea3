// The host's main window and the tick that drives the modal loops.
//
// The dialog and the message boxes run the system's own modal loops. Every
// loop of the thread dispatches the messages of the main window too, so a
// private "tick" message posted to the main window reaches the innermost loop
// that is running. A tick finds the thread's queue empty of posted and sent
// messages, which is when a user would act, and asks the driver for the next
// action on the innermost modal window. An action plays real window messages
// (sent clicks, posted keys), and the tick is posted again after it. A
// computer-based training hook on the thread tells which window each modal
// loop belongs to as the system creates it.
#include "win32standin.h"

namespace standin::win32 {

namespace {

// The private message that carries a tick.
constexpr UINT kTickMessage = WM_APP + 1;
// A slow timer that asks for a tick in case none is pending, so that the
// driving can never stall.
constexpr UINT_PTR kSafetyTimer = 1;
constexpr UINT kSafetyTimerMilliseconds = 100;
// The main window's place and size: the dialog opens at the top-left corner
// of its client area.
constexpr int kMainWidth = 640, kMainHeight = 420;

// The host's main window; created by MainWindow.
HWND MainWindowHandle = nullptr;
// The modal loops open now, innermost last. Pushed and popped by the recorders.
std::vector<ModalEntry> ModalStack;
// True while a tick is posted and not yet handled.
bool TickPending = false;
// The training hook that names the modal windows.
HHOOK CreationHook = nullptr;
// The host process's driver; set by SetModalDriver.
ModalDriver Driver;

// Whether a window class is the dialog class (#32770), by name or atom.
bool IsDialogClass(LPCSTR className) {
  if (IS_INTRESOURCE(className)) return reinterpret_cast<uintptr_t>(className) == 0x8002;
  return lstrcmpiA(className, "#32770") == 0;
}

// Notes a focus change in the modal window that holds the control gaining or
// losing the focus, as the dialog manager remembers it.
void NoteFocus(HWND gaining, HWND losing) {
  for (ModalEntry &entry : ModalStack) {
    if (!entry.window) continue;
    if (gaining && IsChild(entry.window, gaining))
      entry.focus = gaining;
    else if (!gaining && losing && entry.focus == losing)
      entry.focus = nullptr;
  }
}

// Gives the innermost modal loop its window, the first top-level dialog-class
// window created after the loop was entered, and follows the focus in the
// modal windows.
LRESULT CALLBACK WatchCreation(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_SETFOCUS) NoteFocus(reinterpret_cast<HWND>(wParam), reinterpret_cast<HWND>(lParam));
  if (code == HCBT_CREATEWND) {
    const CREATESTRUCTA *create = reinterpret_cast<CBT_CREATEWNDA *>(lParam)->lpcs;
    ModalEntry *entry = InnermostModal();
    if (entry && !entry->window && !(create->style & WS_CHILD) && IsDialogClass(create->lpszClass)) {
      entry->window = reinterpret_cast<HWND>(wParam);
      RequestTick();
    }
  }
  return CallNextHookEx(CreationHook, code, wParam, lParam);
}

// True when the thread's queue holds a posted or sent message, which the
// running loop handles before the user acts.
bool QueueBusy() { return HIWORD(GetQueueStatus(QS_POSTMESSAGE | QS_SENDMESSAGE)) != 0; }

// The user has no more actions for this window: a message box is answered
// with OK, a dialog gets the close box. A dialog that is still open at the
// next tick after that would never end, so that fails loudly.
void GiveUp(ModalEntry &entry) {
  if (entry.kind == ModalKind::MessageBox) {
    AnswerMessageBox(entry.window);
    return;
  }
  if (entry.gaveUp)
    Fail("dialog %p did not end when closed with the close box", static_cast<void *>(entry.window));
  entry.gaveUp = true;
  CloseBox(entry.window);
}

// Plays the next user action on the innermost modal window, when it waits.
void OnTick() {
  ModalEntry *entry = InnermostModal();
  if (!entry || !entry->window || entry->acting || !IsWindow(entry->window)) return;
  if (QueueBusy()) {
    RequestTick();
    return;
  }
  size_t index = ModalStack.size() - 1;
  if (entry->kind == ModalKind::Dialog && !ScreenshotPath().empty()) {
    std::string error;
    if (!SaveWindowPicture(entry->window, ScreenshotPath(), error)) Fail("screenshot: %s", error.c_str());
  }
  entry->acting = true;
  ModalDriver driver = Driver;  // a copy: the driver may replace itself
  bool acted = driver && driver(entry->kind, entry->window);
  ModalStack[index].acting = false;
  if (!acted) GiveUp(ModalStack[index]);
  RequestTick();
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kTickMessage) {
    TickPending = false;
    OnTick();
    return 0;
  }
  if (message == WM_TIMER && wParam == kSafetyTimer) {
    RequestTick();
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Registers the main window's class.
void RegisterMainClass() {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = MainWindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  windowClass.lpszClassName = "LinhostMainWindow";
  if (!RegisterClassA(&windowClass)) Fail("RegisterClass failed (error %lu)", GetLastError());
}

}  // namespace

HWND MainWindow() {
  if (MainWindowHandle) return MainWindowHandle;
  RegisterMainClass();
  MainWindowHandle = CreateWindowA("LinhostMainWindow", "linhost", WS_OVERLAPPEDWINDOW, 0, 0, kMainWidth,
                                   kMainHeight, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!MainWindowHandle) Fail("the main window could not be created (error %lu)", GetLastError());
  ShowWindow(MainWindowHandle, SW_SHOWNORMAL);
  UpdateWindow(MainWindowHandle);
  // The pointer rests where no window of the host is, so that no mouse
  // message changes the cursor on screen.
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
  CreationHook = SetWindowsHookExA(WH_CBT, WatchCreation, nullptr, GetCurrentThreadId());
  if (!CreationHook) Fail("the window creation hook could not be installed (error %lu)", GetLastError());
  SetTimer(MainWindowHandle, kSafetyTimer, kSafetyTimerMilliseconds, nullptr);
  return MainWindowHandle;
}

void AdoptMainWindow(HWND window) {
  if (MainWindowHandle) Fail("AdoptMainWindow: the main window exists already");
  MainWindowHandle = window;
}

void EnterModal(ModalKind kind) {
  MainWindow();
  ModalStack.push_back(ModalEntry{kind});
}

void LeaveModal() {
  if (ModalStack.empty()) Fail("LeaveModal without a modal loop");
  ModalStack.pop_back();
  if (!ModalStack.empty()) RequestTick();
}

ModalEntry *InnermostModal() { return ModalStack.empty() ? nullptr : &ModalStack.back(); }

// The focus hook sees each SetFocus before it happens, and a SetFocus that
// first activates the dialog again (after another process's window, such as
// the help viewer, took the activation) makes the dialog restore its saved
// focus in between, so the hook's last word can be that saved control rather
// than the new one. The focus itself, when it is in the window, is the truth.
HWND RememberedFocus(ModalEntry &entry) {
  HWND focus = GetFocus();
  if (entry.window && focus && IsChild(entry.window, focus)) entry.focus = focus;
  return entry.focus;
}

ModalEntry *FindModal(HWND window) {
  for (ModalEntry &entry : ModalStack)
    if (entry.window == window) return &entry;
  return nullptr;
}

void RequestTick() {
  if (TickPending || !MainWindowHandle) return;
  TickPending = PostMessageA(MainWindowHandle, kTickMessage, 0, 0) != FALSE;
}

}  // namespace standin::win32

namespace standin {

void SetModalDriver(ModalDriver driver) {
  win32::Driver = std::move(driver);
  win32::RequestTick();
}

HWND ActiveModalWindow() {
  win32::ModalEntry *entry = win32::InnermostModal();
  return entry ? entry->window : nullptr;
}

}  // namespace standin
