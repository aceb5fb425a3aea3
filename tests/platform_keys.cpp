// Keys in the stand-in's modal loops: every key message goes to the
// message-filter hooks first, then the dialog manager handles Enter, Esc and
// Tab. The test hook behaves as the F1 help hook: it takes the key-down of
// F1, posts a help request to the focused control's parent and swallows it.
#include "support/platform_support.h"

namespace platform_test {
namespace {

// The private help request the test hook posts.
const UINT kHelpRequest = WM_USER + 10;

// One call of a test hook: its code and the message it was shown.
struct HookCall {
  int code;
  UINT message;
  WPARAM key;
  // Kept as the plain number Number() gives, so that a record can still be compared once the
  // dialog has closed.
  uint32_t window;
  // All four members count, so comparing two vectors of calls checks the order, the codes and the
  // receiving windows together.
  bool operator==(const HookCall &o) const {
    return code == o.code && message == o.message && key == o.key && window == o.window;
  }
};

// Namespace-scope state that outlives a test; SetUp empties it so that one test doesn't see the
// calls of the one before.
std::vector<HookCall> hookCalls;
HHOOK helpHook;

// The F1 help hook of the tests.
LRESULT CALLBACK HelpHook(int code, WPARAM wParam, LPARAM lParam) {
  // By the hook contract a negative code is passed on unprocessed, so lParam is not read and
  // nothing is recorded.
  if (code < 0) return CallNextHookEx(helpHook, code, wParam, lParam);
  // The step through uint32_t zero-extends. A negative 32-bit lParam cast straight to a 64-bit
  // pointer would be sign-extended into another address. It relies on the MSG lying below 4 GiB.
  const MSG *message = reinterpret_cast<const MSG *>(uintptr_t(uint32_t(lParam)));
  // Recorded before the filter below, so key-ups and other keys appear in hookCalls although the
  // hook lets them through.
  hookCalls.push_back(HookCall{code, message->message, message->wParam, Number(message->hwnd)});
  // Returning 0 leaves the message to the dialog manager. Alt+F1 ends here too, because it arrives
  // as WM_SYSKEYDOWN.
  if (code != MSGF_DIALOGBOX || message->message != WM_KEYDOWN || message->wParam != VK_F1) return 0;
  // Posting lets the hook return before the parent handles the request. wParam carries the
  // control's number, which HelpRequests reads back.
  PostMessage(GetParent(message->hwnd), kHelpRequest, WPARAM(Number(message->hwnd)), 0);
  return 1;
}

// The profiles name the calling thread differently, by task handle or by thread id. The result is
// null when the hook can't be installed, so callers check it.
HHOOK InstallHook(HOOKPROC proc, HINSTANCE module) {
#if defined(LINARR_PROFILE16)
  return SetWindowsHookEx(WH_MSGFILTER, proc, module, GetCurrentTask());
#else
  return SetWindowsHookEx(WH_MSGFILTER, proc, module, GetCurrentThreadId());
#endif
}

class KeysTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    hookCalls.clear();
    helpHook = InstallHook(HelpHook, module);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without its
    // hook.
    ASSERT_NE(helpHook, nullptr);
  }

  // The help requests the dialog received, as the control handles they name.
  std::vector<uint32_t> HelpRequests() const {
    std::vector<uint32_t> controls;
    for (const Received &r : received)
      if (r.message == kHelpRequest) controls.push_back(uint32_t(r.wParam));
    return controls;
  }
};

TEST_F(KeysTest, F1GoesToTheHookWhichSwallowsItAndPostsAHelpRequest) {
  uint32_t field = 0;
  ThenInDialog([&](HWND dialog) {
    field = Number(GetDlgItem(dialog, kNumberField));
    ASSERT_TRUE(standin::PressKey(dialog, kNumberField, "F1"));
    // Still inside the driver's action: the dialog's loop has not yet had a turn to deliver the
    // posted request.
    EXPECT_TRUE(HelpRequests().empty()) << "the request is posted, not sent";
  });
  // The action leaves the dialog open; with no further action queued, the run ends in a cancel.
  EXPECT_EQ(RunTestDialog(), IDCANCEL);
  EXPECT_EQ(HelpRequests(), std::vector<uint32_t>{field});
  // The key-up is shown to the hook as well, but posts nothing, so two calls stand against one
  // help request.
  EXPECT_EQ(hookCalls, (std::vector<HookCall>{{MSGF_DIALOGBOX, WM_KEYDOWN, VK_F1, field},
                                              {MSGF_DIALOGBOX, WM_KEYUP, VK_F1, field}}));
}

TEST_F(KeysTest, ShiftAndCtrlF1AreKeyDownsOfF1WhileAltF1IsASystemKey) {
  ThenInDialog([&](HWND dialog) { standin::PressKey(dialog, kFlag, "shift+F1"); });
  ThenInDialog([&](HWND dialog) { standin::PressKey(dialog, kFlag, "ctrl+F1"); });
  ThenInDialog([&](HWND dialog) { standin::PressKey(dialog, kFlag, "alt+F1"); });
  uint32_t flag = 0;
  // The handle has to be read while the dialog is open, hence a last action that presses nothing.
  ThenInDialog([&](HWND dialog) { flag = Number(GetDlgItem(dialog, kFlag)); });
  RunTestDialog();
  // Three chords but two requests: Shift and Ctrl leave F1 a WM_KEYDOWN, Alt does not.
  EXPECT_EQ(HelpRequests(), (std::vector<uint32_t>{flag, flag}));
  const int d = MSGF_DIALOGBOX;
  // Each chord gives four calls: modifier down, F1 down, F1 up, modifier up. Alt's own release is
  // a plain WM_KEYUP, unlike the F1 release made while Alt is held.
  EXPECT_EQ(hookCalls, (std::vector<HookCall>{
                           {d, WM_KEYDOWN, VK_SHIFT, flag},
                           {d, WM_KEYDOWN, VK_F1, flag},
                           {d, WM_KEYUP, VK_F1, flag},
                           {d, WM_KEYUP, VK_SHIFT, flag},
                           {d, WM_KEYDOWN, VK_CONTROL, flag},
                           {d, WM_KEYDOWN, VK_F1, flag},
                           {d, WM_KEYUP, VK_F1, flag},
                           {d, WM_KEYUP, VK_CONTROL, flag},
                           {d, WM_SYSKEYDOWN, VK_MENU, flag},
                           {d, WM_SYSKEYDOWN, VK_F1, flag},
                           {d, WM_SYSKEYUP, VK_F1, flag},
                           {d, WM_KEYUP, VK_MENU, flag},
                       }));
}

TEST_F(KeysTest, EnterRunsTheFocusedPushButtonOrElseTheDefaultButton) {
  // Claims the kOther command as handled without handing it to DefaultBehaviour, so the dialog is
  // still open for the second Enter.
  behaviour = [](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> BOOL {
    if (message == WM_COMMAND && CommandOf(Received{message, wParam, lParam}).id == kOther) return TRUE;
    return DefaultBehaviour(dialog, message, wParam, lParam);
  };
  ThenInDialog([](HWND dialog) { standin::PressKey(dialog, kOther, "Enter"); });
  // An edit field is no push button, so Enter falls to the default button, OK, and ends the
  // dialog.
  ThenInDialog([](HWND dialog) { standin::PressKey(dialog, kNumberField, "Enter"); });
  EXPECT_EQ(RunTestDialog(), IDOK);
  EXPECT_EQ(Clicks(), (std::vector<int>{kOther, IDOK}));
}

TEST_F(KeysTest, EscSendsCancel) {
  ThenInDialog([](HWND dialog) { standin::PressKey(dialog, kFlag, "Esc"); });
  EXPECT_EQ(RunTestDialog(), IDCANCEL);
  EXPECT_EQ(Clicks(), std::vector<int>{IDCANCEL});
  // Esc itself ended the dialog, so the driver was not asked a second time.
  EXPECT_EQ(driverCalls, 1);
}

TEST_F(KeysTest, TabMovesToTheNextEnabledTabStopAndWraps) {
  std::vector<std::string> focused;
  auto noteFocus = [&](HWND dialog) {
    // Focus is read from the description lines, by their " focus" ending of 6 characters. The size
    // test keeps size() - 6 from wrapping below zero on a shorter line.
    for (const std::string &line : standin::DescribeControls(dialog))
      if (line.size() > 6 && line.compare(line.size() - 6, 6, " focus") == 0) focused.push_back(line);
  };
  ThenInDialog([&](HWND dialog) {
    // Eight presses for eight tab stops: the last one wraps from OK back to control 10, where the
    // round began.
    for (int i = 0; i < 8; i++) {
      standin::PressKey(dialog, 0, "Tab");
      noteFocus(dialog);
    }
  });
  RunTestDialog();
  // The disabled radio button, the label and the disabled field are passed over.
  EXPECT_EQ(focused, (std::vector<std::string>{
                         "11 radio \"One\" focus",
                         "12 radio \"Two\" focus",
                         "14 check \"Flag\" focus",
                         "15 combo dropdown closed items 0 focus",
                         "16 button \"Other\" focus",
                         "2 button \"Cancel\" focus",
                         "1 button \"OK\" default focus",
                         "10 edit \"\" focus",
                     }));
}

TEST_F(KeysTest, F2AndUnhookedF1DoNothingInTheDialog) {
  ThenInDialog([](HWND dialog) {
    // Takes away the hook SetUp installed, so F1 reaches the dialog manager unfiltered and
    // hookCalls stays empty.
    ASSERT_TRUE(UnhookWindowsHookEx(helpHook));
    standin::PressKey(dialog, kNumberField, "F1");
    standin::PressKey(dialog, kNumberField, "F2");
  });
  EXPECT_EQ(RunTestDialog(), IDCANCEL);
  EXPECT_TRUE(hookCalls.empty());
  EXPECT_TRUE(HelpRequests().empty());
  // The one click is the cancel that closes the dialog; neither function key adds a command.
  EXPECT_EQ(Clicks(), std::vector<int>{IDCANCEL});
}

TEST_F(KeysTest, F1InAMessageBoxOverTheDialogIsSwallowedAndIgnoredByTheBox) {
  int boxResult = 0;
  HWND box = 0;
  ThenInDialog(
      [&](HWND) { boxResult = MessageBox(0, "Sort Failed!", "Vesk Sort Error!", MB_OK | MB_ICONERROR); });
  // Two actions are queued for the same box: this one presses F1 and must leave the box open, the
  // next one answers it.
  Then(ModalKind::MessageBox, [&](HWND window) {
    box = window;
    EXPECT_EQ(standin::DescribeControls(window), std::vector<std::string>{"1 button \"OK\" default focus"});
    ASSERT_TRUE(standin::PressKey(window, 0, "F1"));
  });
  Then(ModalKind::MessageBox, [](HWND window) { EXPECT_TRUE(standin::AnswerMessageBox(window)); });
  EXPECT_EQ(RunTestDialog(), IDCANCEL);
  EXPECT_EQ(boxResult, IDOK);
  ASSERT_EQ(hookCalls.size(), 2u);
  // A message box's loop reports the same code as a dialog's, so HelpHook treats F1 there alike
  // and swallows it.
  EXPECT_EQ(hookCalls[0].code, MSGF_DIALOGBOX);
  EXPECT_EQ(hookCalls[0].message, UINT(WM_KEYDOWN));
  EXPECT_NE(hookCalls[0].window, Number(box));  // the box's OK button has the focus
  // The request was posted to the parent of the box's button, which is the box, so the dialog
  // under it receives none.
  EXPECT_TRUE(HelpRequests().empty());
  EXPECT_EQ(transcript,
            (std::vector<std::string>{"msgbox \"Vesk Sort Error!\" \"Sort Failed!\" error", "dialog end 2"}));
}

TEST_F(KeysTest, EnterOrEscInAMessageBoxAnswersIt) {
  // A box with OK alone has no Cancel to choose, so Esc gives IDOK just as Enter does.
  for (const char *key : {"Enter", "Esc"}) {
    actions.clear();
    Then(ModalKind::MessageBox, [&](HWND box) { standin::PressKey(box, 0, key); });
    EXPECT_EQ(MessageBox(0, "text", "caption", MB_OK), IDOK);
    EXPECT_TRUE(actions.empty()) << key;
    EXPECT_EQ(driverCalls, 1) << key;
    // Both keys share one fixture, so the count starts again for the next pass.
    driverCalls = 0;
  }
}

// A second hook, installed after the help hook, that passes every message on.
std::vector<int> chainOrder;
HHOOK outerHook;
LRESULT CALLBACK OuterHook(int code, WPARAM wParam, LPARAM lParam) {
  chainOrder.push_back(2);
  return CallNextHookEx(outerHook, code, wParam, lParam);
}
// Does not call CallNextHookEx, so the chain stops here and hooks installed earlier are not
// reached.
LRESULT CALLBACK LastHook(int, WPARAM, LPARAM) {
  chainOrder.push_back(1);
  return 0;
}

TEST_F(KeysTest, HooksRunNewestFirstAndCallNextHookExEndsWithZero) {
  ASSERT_TRUE(UnhookWindowsHookEx(helpHook));
  // Installed first, therefore run last: OuterHook gets each message before it and passes it on.
  HHOOK last = InstallHook(LastHook, module);
  outerHook = InstallHook(OuterHook, module);
  chainOrder.clear();
  ThenInDialog([](HWND dialog) { standin::PressKey(dialog, 0, "F2"); });
  RunTestDialog();
  EXPECT_EQ(chainOrder, (std::vector<int>{2, 1, 2, 1}));  // key-down and key-up
  MSG message{};
  // Nothing follows the oldest hook, so the call has no hook to run and returns 0.
  EXPECT_EQ(CallNextHookEx(last, MSGF_DIALOGBOX, 0, LPARAM(uintptr_t(&message))), 0);
  UnhookWindowsHookEx(outerHook);
  UnhookWindowsHookEx(last);
}

TEST_F(KeysTest, AnInjectedHookFailureReturnsNullOnce) {
  // The injected failure is used up by one installation: the first call below gets null, the
  // second a working hook.
  standin::FailNextHook();
  EXPECT_EQ(InstallHook(LastHook, module), nullptr);
  HHOOK second = InstallHook(LastHook, module);
  EXPECT_NE(second, nullptr);
  EXPECT_TRUE(UnhookWindowsHookEx(second));
}

using HooksDeathTest = PlatformTest;

TEST_F(HooksDeathTest, WrongHookArgumentsFailLoudly) {
  EXPECT_DEATH(
      {
#if defined(LINARR_PROFILE16)
        SetWindowsHookEx(WH_MSGFILTER, HelpHook, module, HTASK(GetCurrentTask() + 1));
#else
        SetWindowsHookEx(WH_MSGFILTER, HelpHook, module, GetCurrentThreadId() + 1);
#endif
      },
      "for the calling thread");
#if defined(LINARR_PROFILE16)
  EXPECT_DEATH(SetWindowsHookEx(3, HelpHook, module, GetCurrentTask()), "unsupported hook type 3");
#else
  EXPECT_DEATH(SetWindowsHookEx(3, HelpHook, module, GetCurrentThreadId()), "unsupported hook type 3");
#endif
  HHOOK hook = InstallHook(LastHook, module);
  UnhookWindowsHookEx(hook);
  // The handle was valid until the line above; removing it twice must abort, not pass silently.
  // The abort happens in the death test's child process.
  EXPECT_DEATH(UnhookWindowsHookEx(hook), "not an installed hook");
}

}  // namespace
}  // namespace platform_test
