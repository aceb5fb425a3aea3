// The stand-in's dialog boxes: creation from a template, the first messages,
// the modal loop with posted messages and the driver, the result.
#include "support/platform_support.h"

namespace platform_test {
namespace {

using DialogBoxTest = PlatformTest;

TEST_F(DialogBoxTest, SendsTheFontThenInitDialogAndFocusesTheFirstTabStop) {
  HWND seen = 0;
  ThenInDialog([&](HWND dialog) {
    seen = dialog;
    // The dialog is the active modal window only while it is open; after the run the same call
    // must give null.
    EXPECT_EQ(standin::ActiveModalWindow(), dialog);
    EXPECT_TRUE(standin::ClickControl(dialog, IDOK));
  });
  EXPECT_EQ(RunTestDialog(), IDOK);
  // Guards the indexing below. The font comes before WM_INITDIALOG, so a procedure must be ready
  // for a message ahead of its initialization.
  ASSERT_GE(received.size(), 2u);
  EXPECT_EQ(received[0].message, UINT(WM_SETFONT));
  EXPECT_EQ(received[1].message, UINT(WM_INITDIALOG));
  EXPECT_EQ(received[1].lParam, 0);
  EXPECT_EQ(transcript, std::vector<std::string>{"dialog end 1"});
  EXPECT_EQ(standin::ActiveModalWindow(), HWND(0));
  EXPECT_NE(Number(seen), 0u);
}

TEST_F(DialogBoxTest, FocusGoesToTheFirstTabStopOnlyWhenInitDialogReturnsTrue) {
  for (BOOL initResult : {TRUE, FALSE}) {
    // The record of messages lasts across both runs, so it is emptied for each.
    received.clear();
    behaviour = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> BOOL {
      if (message == WM_INITDIALOG) return initResult;
      // The other messages keep their usual handling, without which the click on Cancel would not
      // end the dialog.
      return DefaultBehaviour(dialog, message, wParam, lParam);
    };
    std::vector<std::string> shown;
    ThenInDialog([&](HWND dialog) {
      // Must come before the click, which closes the dialog and leaves nothing to describe.
      shown = standin::DescribeControls(dialog);
      standin::ClickControl(dialog, IDCANCEL);
    });
    EXPECT_EQ(RunTestDialog(), IDCANCEL);
    ASSERT_FALSE(shown.empty());
    // The edit field is the first tab stop. When the procedure returns FALSE it is responsible for
    // the focus itself, so none is set here.
    EXPECT_EQ(shown[0], initResult ? "10 edit \"\" focus" : "10 edit \"\"") << "init returned " << initResult;
  }
}

TEST_F(DialogBoxTest, AMissingTemplateOrAnInjectedFailureReturnsMinusOneWithoutTheProcedure) {
#if defined(LINARR_PROFILE16)
  EXPECT_EQ(DialogBox(module, MAKEINTRESOURCE(999), 0, FakeDialogProc), -1);
#else
  EXPECT_EQ(DialogBoxParam(module, MAKEINTRESOURCE(999), 0, FakeDialogProc, 0), -1);
#endif
  // Holds for one dialog only. Neither the procedure nor the driver may be called for a dialog
  // that did not open.
  standin::FailNextDialog();
  EXPECT_EQ(RunTestDialog(), -1);
  EXPECT_TRUE(received.empty());
  EXPECT_EQ(driverCalls, 0);
  // The injected failure is used up: the next dialog opens.
  ThenInDialog([](HWND dialog) { standin::ClickControl(dialog, IDOK); });
  EXPECT_EQ(RunTestDialog(), IDOK);
  // A dialog that fails to open is also written as an end, with -1, so the transcript has one
  // entry for each of the three attempts.
  EXPECT_EQ(transcript, (std::vector<std::string>{"dialog end -1", "dialog end -1", "dialog end 1"}));
}

TEST_F(DialogBoxTest, ADriverWithNoMoreActionsClosesTheDialogAsTheCloseBoxDoes) {
  EXPECT_EQ(RunTestDialog(), IDCANCEL);
  // Exactly four messages: the font, WM_INITDIALOG, WM_CLOSE and the command that follows from it.
  ASSERT_EQ(received.size(), 4u);
  EXPECT_EQ(received[2].message, UINT(WM_CLOSE));
  ASSERT_EQ(received[3].message, UINT(WM_COMMAND));
  Command cancel = CommandOf(received[3]);
  EXPECT_EQ(cancel.id, IDCANCEL);
  EXPECT_EQ(cancel.code, BN_CLICKED);
  // The command carries a control's handle, so it looks to the procedure like a click on the
  // Cancel button.
  EXPECT_NE(cancel.control, 0u);
}

TEST_F(DialogBoxTest, ACommandCarriesTheIdTheClickAndTheControlHandle) {
  uint32_t other = 0;
  ThenInDialog([&](HWND dialog) {
    // Looked up while the dialog is open, to be compared with the handle in the command after it
    // has closed.
    other = Number(GetDlgItem(dialog, kOther));
    standin::ClickControl(dialog, kOther);
  });
  // The click on kOther does not end the dialog. The driver then has no action left and closes it,
  // so a cancel command follows the one checked here.
  EXPECT_EQ(RunTestDialog(), IDCANCEL);
  std::vector<Command> commands = Commands();
  ASSERT_GE(commands.size(), 1u);
  EXPECT_EQ(commands[0].id, kOther);
  EXPECT_EQ(commands[0].code, BN_CLICKED);
  EXPECT_EQ(commands[0].control, other);
}

TEST_F(DialogBoxTest, PostedMessagesArriveInOrderBeforeTheNextUserAction) {
  const UINT first = WM_USER + 1, second = WM_USER + 2;
  ThenInDialog([&](HWND dialog) {
    PostMessage(dialog, first, 7, 0);
    // Posted to a control and not to the dialog, so it never shows in the received messages. Its
    // place in the order is seen from the flag's state when the second message arrives.
    PostMessage(GetDlgItem(dialog, kFlag), BM_SETCHECK, BST_CHECKED, 0);
    PostMessage(dialog, second, 8, 0);
    EXPECT_EQ(SendDlgItemMessage(dialog, kFlag, BM_GETCHECK, 0, 0), BST_UNCHECKED);  // not yet delivered
  });
  std::vector<UINT> beforeSecondAction;
  // Neither of the two check states, so the test fails if the second message never comes.
  LRESULT flagWhenSecondArrived = -1;
  behaviour = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> BOOL {
    if (message == second) flagWhenSecondArrived = SendDlgItemMessage(dialog, kFlag, BM_GETCHECK, 0, 0);
    return DefaultBehaviour(dialog, message, wParam, lParam);
  };
  ThenInDialog([&](HWND dialog) {
    // Copied before the click, which adds messages of its own.
    for (const Received &r : received) beforeSecondAction.push_back(r.message);
    standin::ClickControl(dialog, IDOK);
  });
  EXPECT_EQ(RunTestDialog(), IDOK);
  EXPECT_EQ(beforeSecondAction, (std::vector<UINT>{WM_SETFONT, WM_INITDIALOG, first, second}));
  EXPECT_EQ(flagWhenSecondArrived, BST_CHECKED);
  // Indices 0 and 1 are the font and WM_INITDIALOG, so 2 is the first posted message, with the 7
  // it was posted with.
  EXPECT_EQ(received[2].wParam, WPARAM(7));
}

TEST_F(DialogBoxTest, AProcedureThatIgnoresCancelKeepsTheDialogOpen) {
  behaviour = [](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> BOOL {
    // Returning FALSE without calling EndDialog is enough to stay open. Esc arrives here as a
    // command with the id IDCANCEL.
    if (message == WM_COMMAND && CommandOf(Received{message, wParam, lParam}).id == IDCANCEL) return FALSE;
    return DefaultBehaviour(dialog, message, wParam, lParam);
  };
  bool stillOpen = false;
  ThenInDialog([](HWND dialog) { standin::PressKey(dialog, 0, "Esc"); });
  ThenInDialog([&](HWND dialog) {
    // This second action runs only if the dialog outlived Esc, so the flag stays false if it did
    // not.
    stillOpen = standin::ActiveModalWindow() == dialog;
    standin::ClickControl(dialog, IDOK);
  });
  EXPECT_EQ(RunTestDialog(), IDOK);
  EXPECT_TRUE(stillOpen);
}

TEST_F(DialogBoxTest, EndDialogDuringInitDialogEndsWithoutAskingTheDriver) {
  behaviour = [](HWND dialog, UINT message, WPARAM, LPARAM) -> BOOL {
    // EndDialog sets the result, and the procedure still returns normally. The loop must notice
    // the end before it asks the driver for an action, so no action is queued and no cancel
    // follows.
    if (message == WM_INITDIALOG) EndDialog(dialog, 42);
    return TRUE;
  };
  EXPECT_EQ(RunTestDialog(), 42);
  EXPECT_EQ(driverCalls, 0);
  EXPECT_EQ(transcript, std::vector<std::string>{"dialog end 42"});
}

TEST_F(DialogBoxTest, ActionsOnAClosedDialogAreImpossible) {
  HWND closed = 0;
  ThenInDialog([&](HWND dialog) {
    // Keeps the handle for use after the dialog has ended. Acting on it then gives false or an
    // empty list and is not a fault.
    closed = dialog;
    standin::ClickControl(dialog, IDOK);
  });
  RunTestDialog();
  EXPECT_FALSE(standin::ClickControl(closed, IDOK));
  EXPECT_FALSE(standin::PressKey(closed, 0, "Enter"));
  EXPECT_FALSE(standin::CloseBox(closed));
  EXPECT_TRUE(standin::DescribeControls(closed).empty());
}

// A module whose dialog comes from resource-script text, read as a loaded
// library's script is read.
const char *const kScript = R"rc(
#define WS_TABSTOP 0x00010000L
#define WS_DISABLED 0x08000000L
7 DIALOG 0, 0, 80, 40
CAPTION "Script"
FONT 9, "Arial"
BEGIN
  CONTROL "", 30, "edit", WS_TABSTOP, 4, 4, 20, 12
  CONTROL "Go", 1, "BUTTON", 0x1 | WS_TABSTOP, 30, 4, 30, 12
  CONTROL "Off", 31, "BUTTON", 0x3 | WS_TABSTOP | WS_DISABLED, 4, 20, 40, 10
END
)rc";

TEST_F(DialogBoxTest, ADialogFromTheResourceScriptHasItsControlsInTemplateOrder) {
  standin::ModuleResources resources;
  resources.script = kScript;
  HINSTANCE scripted = standin::RegisterModuleResources(resources);
  std::vector<std::string> shown;
  ThenInDialog([&](HWND dialog) {
    shown = standin::DescribeControls(dialog);
    // Enter presses the default button although the focus is in the edit field. That button has
    // the id 1, so the result is IDOK.
    standin::PressKey(dialog, 0, "Enter");
  });
#if defined(LINARR_PROFILE16)
  EXPECT_EQ(DialogBox(scripted, MAKEINTRESOURCE(7), 0, FakeDialogProc), IDOK);
  EXPECT_EQ(DialogBox(scripted, MAKEINTRESOURCE(8), 0, FakeDialogProc), -1);
#else
  EXPECT_EQ(DialogBoxParam(scripted, MAKEINTRESOURCE(7), 0, FakeDialogProc, 0), IDOK);
  EXPECT_EQ(DialogBoxParam(scripted, MAKEINTRESOURCE(8), 0, FakeDialogProc, 0), -1);
#endif
  // The low bits of a button's style choose its kind: 0x1 is a default push button, 0x3 an
  // automatic check box. The edit field is the first control with WS_TABSTOP and gets the focus.
  EXPECT_EQ(shown, (std::vector<std::string>{"30 edit \"\" focus", "1 button \"Go\" default",
                                             "31 check \"Off\" disabled"}));
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received[0].message, UINT(WM_SETFONT));  // FONT gives the dialog DS_SETFONT
}

using DialogBoxDeathTest = PlatformTest;

TEST_F(DialogBoxDeathTest, ADialogThatDoesNotEndAtTheCloseBoxFailsLoudly) {
  // Returns TRUE for WM_INITDIALOG only and never calls EndDialog, so neither WM_CLOSE nor a
  // cancel command ends the dialog. Without the loud failure the modal loop would have no way out.
  behaviour = [](HWND, UINT message, WPARAM, LPARAM) -> BOOL { return message == WM_INITDIALOG; };
  EXPECT_DEATH(RunTestDialog(), "did not end when closed");
}

TEST_F(DialogBoxDeathTest, EndDialogOnAControlFailsLoudly) {
  // The button's handle is a valid window, so the call must check the window's kind and not only
  // that it exists.
  ThenInDialog([](HWND dialog) { EndDialog(GetDlgItem(dialog, IDOK), 1); });
  EXPECT_DEATH(RunTestDialog(), "not a dialog box");
}

}  // namespace
}  // namespace platform_test
