// The stand-in's controls: auto buttons and radio groups, disabled controls,
// edit fields as numbers, the drop-down list, and the description of a
// dialog's controls.
#include <cstring>

#include "support/platform_support.h"

namespace platform_test {
namespace {

using ControlsTest = PlatformTest;

// Reads the state by message and not through the driver, so looking at a button adds nothing to
// the clicks that the tests compare at their end.
LRESULT CheckOf(HWND dialog, int id) { return SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0); }

TEST_F(ControlsTest, ARadioButtonClickChecksItAndUnchecksItsGroup) {
  InOpenDialog([&](HWND dialog) {
    // A failed ASSERT returns from this lambda only: the checks after InOpenDialog still run.
    ASSERT_TRUE(standin::ClickControl(dialog, kRadioOne));
    EXPECT_EQ(CheckOf(dialog, kRadioOne), BST_CHECKED);
    ASSERT_TRUE(standin::ClickControl(dialog, kRadioTwo));
    EXPECT_EQ(CheckOf(dialog, kRadioOne), BST_UNCHECKED);
    EXPECT_EQ(CheckOf(dialog, kRadioTwo), BST_CHECKED);
    // The check box after the group's end is a group of its own.
    SendDlgItemMessage(dialog, kFlag, BM_SETCHECK, BST_CHECKED, 0);
    // Going back to the first radio clears the second, so the group is cleared once more while the
    // flag is set. A group that ran past its end would clear the flag here.
    standin::ClickControl(dialog, kRadioOne);
    EXPECT_EQ(CheckOf(dialog, kFlag), BST_CHECKED);
  });
  // Setting the flag with BM_SETCHECK is not a click and leaves no entry. The last entry,
  // IDCANCEL, comes from the dialog being closed once its action is done.
  EXPECT_EQ(Clicks(), (std::vector<int>{kRadioOne, kRadioTwo, kRadioOne, IDCANCEL}));
}

TEST_F(ControlsTest, UncheckingARadioButtonClicksItsGroupPartner) {
  InOpenDialog([&](HWND dialog) {
    // Set by message, so that the list of clicks holds only what CheckControl does.
    SendDlgItemMessage(dialog, kRadioTwo, BM_SETCHECK, BST_CHECKED, 0);
    // Clicking a checked radio button cannot uncheck it. The asked state is reached by clicking
    // another button of the group, which is why the recorded click names kRadioOne although the
    // call names kRadioTwo.
    ASSERT_TRUE(standin::CheckControl(dialog, kRadioTwo, false));
    EXPECT_EQ(CheckOf(dialog, kRadioOne), BST_CHECKED);
    EXPECT_EQ(CheckOf(dialog, kRadioTwo), BST_UNCHECKED);
    // Already in the asked state: no click.
    ASSERT_TRUE(standin::CheckControl(dialog, kRadioOne, true));
  });
  EXPECT_EQ(Clicks(), (std::vector<int>{kRadioOne, IDCANCEL}));
}

// The flag goes checked, unchecked, then stays unchecked as asked without a click, then is checked
// by a third click: four calls, three entries for kFlag.
TEST_F(ControlsTest, ACheckBoxTogglesOnEachClickAndCheckControlClicksOnlyOnChange) {
  InOpenDialog([&](HWND dialog) {
    standin::ClickControl(dialog, kFlag);
    EXPECT_EQ(CheckOf(dialog, kFlag), BST_CHECKED);
    standin::ClickControl(dialog, kFlag);
    EXPECT_EQ(CheckOf(dialog, kFlag), BST_UNCHECKED);
    standin::CheckControl(dialog, kFlag, false);
    standin::CheckControl(dialog, kFlag, true);
    EXPECT_EQ(CheckOf(dialog, kFlag), BST_CHECKED);
  });
  EXPECT_EQ(Clicks(), (std::vector<int>{kFlag, kFlag, kFlag, IDCANCEL}));
}

TEST_F(ControlsTest, ADisabledControlIgnoresClicksUntilEnabled) {
  InOpenDialog([&](HWND dialog) {
    // Both calls return true although nothing changes: the control exists and is of the right
    // kind, and a user may well click a disabled button. False is kept for actions that cannot be
    // done at all.
    EXPECT_TRUE(standin::ClickControl(dialog, kRadioThree));
    EXPECT_TRUE(standin::CheckControl(dialog, kRadioThree, true));
    EXPECT_EQ(CheckOf(dialog, kRadioThree), BST_UNCHECKED);
    EXPECT_TRUE(EnableWindow(GetDlgItem(dialog, kRadioThree), TRUE));  // it was disabled
    // EnableWindow returns whether the window was disabled before the call, not whether the call
    // succeeded, so the same call gives TRUE first and FALSE the second time.
    EXPECT_FALSE(EnableWindow(GetDlgItem(dialog, kRadioThree), TRUE));
    standin::ClickControl(dialog, kRadioThree);
    EXPECT_EQ(CheckOf(dialog, kRadioThree), BST_CHECKED);
    // This one is disabled at run time and not by the template. Its click must be ignored just the
    // same, so kOther is missing from the clicks below.
    EnableWindow(GetDlgItem(dialog, kOther), FALSE);
    standin::ClickControl(dialog, kOther);
  });
  EXPECT_EQ(Clicks(), (std::vector<int>{kRadioThree, IDCANCEL}));
}

TEST_F(ControlsTest, ImpossibleActionsReturnFalse) {
  InOpenDialog([&](HWND dialog) {
    EXPECT_FALSE(standin::ClickControl(dialog, 999));
    EXPECT_FALSE(standin::ClickControl(dialog, kNumberField));  // not a button
    EXPECT_FALSE(standin::SetControlText(dialog, kFlag, "x"));  // not an edit field
    EXPECT_FALSE(standin::CheckControl(dialog, kOther, true));  // not a check box
    // Id 0 is accepted with keys such as Esc and Enter in the dialog tests, so it is the key's
    // name that is refused here.
    EXPECT_FALSE(standin::PressKey(dialog, 0, "F13"));
    EXPECT_FALSE(standin::PressKey(dialog, -1, "Tab"));  // a static takes no focus
    EXPECT_FALSE(standin::PressKey(dialog, kDisabledField, "Tab"));
    EXPECT_FALSE(standin::AnswerMessageBox(dialog));  // not a message box
  });
  // A refused action must also have no effect: the closing click is the only one recorded.
  EXPECT_EQ(Clicks(), std::vector<int>{IDCANCEL});
}

// One GetDlgItemInt case: the field's text, signed or not, the value and
// whether it translated.
struct NumberCase {
  const char *text;
  bool isSigned;
  // Holds the bits of the result, so a negative number is written as UINT(-5). It is 0 for a text
  // that does not translate.
  UINT value;
  // Needed to tell a real zero from a failure: signed "-0" gives 0 and TRUE, an empty text gives 0
  // and FALSE.
  bool translated;
};

// Leading blanks and tabs are skipped, but one character after the digits, even a blank, refuses
// the whole text. A minus sign counts only in a signed read and a plus sign is refused. The range
// is that of the profile's UINT or int, so a signed 32768 fails in 16 bits while -32768 passes. A
// number out of range gives 0 and is neither wrapped nor cut to the limit.
TEST_F(ControlsTest, GetDlgItemIntReadsOnlyWellFormedNumbersInRange) {
  const NumberCase cases[] = {
    {"1", false, 1, true},
    {"  255", false, 255, true},
    {"\t7", false, 7, true},
    {"007", false, 7, true},
    {"", false, 0, false},
    {"   ", false, 0, false},
    {"12abc", false, 0, false},
    {"12 ", false, 0, false},
    {"+5", false, 0, false},
    {"-5", false, 0, false},
    {"-", true, 0, false},
    {"-5", true, UINT(-5), true},
    {"-0", true, 0, true},
    {"1.5", false, 0, false},
    {"0x10", false, 0, false},
#if defined(LINARR_PROFILE16)
    {"65535", false, 65535, true},
    {"65536", false, 0, false},
    {"32767", true, 32767, true},
    {"32768", true, 0, false},
    {"-32768", true, UINT(-32768), true},
    {"-32769", true, 0, false},
#else
    {"4294967295", false, 4294967295u, true},
    {"4294967296", false, 0, false},
    {"99999999999999999999", false, 0, false},
    {"2147483647", true, 2147483647u, true},
    {"2147483648", true, 0, false},
    {"-2147483648", true, UINT(-2147483647 - 1), true},
#endif
  };
  InOpenDialog([&](HWND dialog) {
    for (const NumberCase &c : cases) {
      ASSERT_TRUE(standin::SetControlText(dialog, kNumberField, c.text));
      // Neither TRUE nor FALSE, so a call that leaves the flag unwritten fails the comparison
      // below.
      BOOL translated = -1;
      EXPECT_EQ(GetDlgItemInt(dialog, kNumberField, &translated, c.isSigned), c.value)
          << '"' << c.text << "\" signed " << c.isSigned;
      EXPECT_EQ(translated, c.translated ? TRUE : FALSE) << '"' << c.text << "\" signed " << c.isSigned;
      // The flag's pointer may be null; the value must be the same without it.
      EXPECT_EQ(GetDlgItemInt(dialog, kNumberField, nullptr, c.isSigned), c.value);
    }
  });
}

TEST_F(ControlsTest, SetDlgItemIntWritesSignedOrUnsignedDecimal) {
  std::vector<std::string> shown;
  InOpenDialog([&](HWND dialog) {
    // The same bits are written twice and only the last argument differs: as signed they read -3,
    // as unsigned 65533 in 16 bits or 4294967293 in 32.
    SetDlgItemInt(dialog, kNumberField, UINT(-3), TRUE);
    // The number field is the first control of the template, hence index 0. The text is taken
    // while the dialog is open, because a closed one describes no controls.
    shown.push_back(standin::DescribeControls(dialog)[0]);
    SetDlgItemInt(dialog, kNumberField, UINT(-3), FALSE);
    shown.push_back(standin::DescribeControls(dialog)[0]);
  });
#if defined(LINARR_PROFILE16)
  EXPECT_EQ(shown, (std::vector<std::string>{"10 edit \"-3\" focus", "10 edit \"65533\" focus"}));
#else
  EXPECT_EQ(shown, (std::vector<std::string>{"10 edit \"-3\" focus", "10 edit \"4294967293\" focus"}));
#endif
}

TEST_F(ControlsTest, TypingIntoAnEditFieldNotifiesTheDialog) {
  InOpenDialog([](HWND dialog) { standin::SetControlText(dialog, kNumberField, "12"); });
  std::vector<Command> commands = Commands();
  // Guards the indexing below. Closing the dialog adds a command of its own, so the test looks at
  // the first command and not at the number of them.
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands[0].id, kNumberField);
  EXPECT_EQ(commands[0].code, WORD(EN_CHANGE));
}

TEST_F(ControlsTest, TheListKeepsItsOwnCopiesInTheOrderAdded) {
  InOpenDialog([&](HWND dialog) {
    // An array and not a literal, because it is overwritten after the first add. A list that kept
    // the pointer would then show "apple" for its first item.
    char text[] = "banana";
    EXPECT_EQ(SendDlgItemMessage(dialog, kList, CB_ADDSTRING, 0, LPARAM(uintptr_t(text))), 0);
    std::strcpy(text, "apple");
    // Index 1 also shows that the list does not sort, since "apple" would come before "banana".
    EXPECT_EQ(SendDlgItemMessage(dialog, kList, CB_ADDSTRING, 0, LPARAM(uintptr_t(text))), 1);
    EXPECT_EQ(SendDlgItemMessage(dialog, kList, CB_GETCOUNT, 0, 0), 2);
    char item[16] = {};
    // The result is the text's length without its closing null, 6 for "banana".
    EXPECT_EQ(SendDlgItemMessage(dialog, kList, CB_GETLBTEXT, 0, LPARAM(uintptr_t(item))), 6);
    EXPECT_STREQ(item, "banana");
    // Two items have the indices 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(SendDlgItemMessage(dialog, kList, CB_GETLBTEXT, 2, LPARAM(uintptr_t(item))), CB_ERR);
    EXPECT_EQ(SendDlgItemMessage(dialog, kList, CB_RESETCONTENT, 0, 0), 0);
    EXPECT_EQ(SendDlgItemMessage(dialog, kList, CB_GETCOUNT, 0, 0), 0);
  });
}

TEST_F(ControlsTest, AFullListRefusesTheNextItem) {
  // Lowered so that a full list takes three adds to reach. The refused third add must leave the
  // count at two.
  standin::LimitComboItems(2);
  InOpenDialog([&](HWND dialog) {
    const char *text = "line";
    EXPECT_EQ(SendDlgItemMessage(dialog, kList, CB_ADDSTRING, 0, LPARAM(uintptr_t(text))), 0);
    EXPECT_EQ(SendDlgItemMessage(dialog, kList, CB_ADDSTRING, 0, LPARAM(uintptr_t(text))), 1);
    EXPECT_EQ(SendDlgItemMessage(dialog, kList, CB_ADDSTRING, 0, LPARAM(uintptr_t(text))), CB_ERR);
    EXPECT_EQ(SendDlgItemMessage(dialog, kList, CB_GETCOUNT, 0, 0), 2);
  });
}

// The order is the template's and not that of the ids, as 2 before 1 near the end shows. A list's
// items follow their combo box on indented lines, and quotes and tabs in texts are escaped so that
// each entry stays on one line.
TEST_F(ControlsTest, DescribeControlsListsEveryControlButStaticsInTemplateOrder) {
  std::vector<std::string> shown;
  InOpenDialog([&](HWND dialog) {
    standin::SetControlText(dialog, kNumberField, "a\"b");
    // The click also moves the focus, so the word "focus" stands at radio 12 and no longer at the
    // edit field.
    standin::ClickControl(dialog, kRadioTwo);
    const char *first = "x\ty", *second = "z";
    SendDlgItemMessage(dialog, kList, CB_ADDSTRING, 0, LPARAM(uintptr_t(first)));
    SendDlgItemMessage(dialog, kList, CB_ADDSTRING, 0, LPARAM(uintptr_t(second)));
    SendDlgItemMessage(dialog, kList, CB_SETEXTENDEDUI, TRUE, 0);
    SendDlgItemMessage(dialog, kList, CB_SHOWDROPDOWN, TRUE, 0);
    shown = standin::DescribeControls(dialog);
  });
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "10 edit \"a\\\"b\"",
                       "11 radio \"One\"",
                       "12 radio \"Two\" checked focus",
                       "13 radio \"Three\" disabled",
                       "14 check \"Flag\"",
                       "15 combo dropdown open items 2 extendedui",
                       "  item \"x\\ty\"",
                       "  item \"z\"",
                       "16 button \"Other\"",
                       "2 button \"Cancel\"",
                       "1 button \"OK\" default",
                       "17 edit \"\" disabled",
                   }));
}

TEST_F(ControlsTest, ControlsKnowTheirIdAndTheirDialog) {
  InOpenDialog([&](HWND dialog) {
    HWND flag = GetDlgItem(dialog, kFlag);
    EXPECT_EQ(GetParent(flag), dialog);
#if defined(LINARR_PROFILE16)
    // The 16-bit profile reads a window's id as a word, the other as a long, hence the two calls.
    EXPECT_EQ(GetWindowWord(flag, GWW_ID), kFlag);
#else
    EXPECT_EQ(GetWindowLong(flag, GWL_ID), kFlag);
#endif
  });
}

using ControlsDeathTest = PlatformTest;

// A fault inside an open dialog and the report it must die with.
struct FaultCase {
  PlatformTest::Action fault;
  // EXPECT_DEATH matches this as a regular expression against what the dying process writes to its
  // error output.
  const char *report;
};

TEST_F(ControlsDeathTest, FaultsInDialogItemCallsFailLoudly) {
  const FaultCase cases[] = {
      {[](HWND dialog) { GetDlgItem(dialog, 999); }, "has no control 999"},
      {[](HWND dialog) { SendDlgItemMessage(dialog, kList, BM_SETCHECK, 1, 0); },
       "combo box 15: unknown message"},
      {[](HWND dialog) { SendDlgItemMessage(dialog, kOther, BM_SETCHECK, 1, 0); },
       "not a check box or radio"},
      {[](HWND dialog) { SendDlgItemMessage(dialog, kFlag, BM_SETCHECK, 5, 0); }, "state 5"},
      {[](HWND dialog) { SendDlgItemMessage(dialog, kNumberField, CB_GETCOUNT, 0, 0); }, "takes no message"},
      {[](HWND dialog) { SendDlgItemMessage(dialog, kList, CB_SHOWDROPDOWN, 2, 0); },
       "neither TRUE nor FALSE"},
      {[](HWND) { PostMessage(HWND(0), WM_USER, 0, 0); }, "PostMessage: 0x0 is not a window"},
      {[](HWND dialog) { GetDlgItemInt(GetDlgItem(dialog, kFlag), 1, nullptr, FALSE); }, "is a control"},
  };
  for (const FaultCase &c : cases) {
    // EXPECT_DEATH runs the dialog in a child process, so the action queued here is still in the
    // parent's list afterwards. Without the clearing, the next case would begin with the fault of
    // the case before.
    actions.clear();
    ThenInDialog(c.fault);
    EXPECT_DEATH(RunTestDialog(), c.report);
  }
}

}  // namespace
}  // namespace platform_test
