// The stand-in's transcript: quoting, message boxes, beeps and WinHelp.
#include "platform/quote.h"
#include "support/platform_support.h"

namespace platform_test {
namespace {

TEST(QuoteTest, EscapesWhatWouldBreakALineAndKeepsEveryOtherByte) {
  // Cases with control bytes pass an explicit length. Without it, the string made from "a\0b"
  // would stop at the NUL and hold one character.
  const std::pair<std::string, std::string> cases[] = {
      {"", "\"\""},
      {"Sort complete", "\"Sort complete\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"\t\r\n", "\"\\t\\r\\n\""},
      {std::string("\x01\x1f\x7f\x80\xff", 5), "\"\\x01\\x1F\\x7F\\x80\\xFF\""},
      {std::string("a\0b", 3), "\"a\\x00b\""},
      {"~ !", "\"~ !\""},
  };
  for (const auto &[text, quoted] : cases) EXPECT_EQ(standin::Quote(text), quoted);
}

// Unlike Quote, this adds no surrounding quotes and leaves quotes and backslashes as they are;
// bytes such as 0x1B still become \x1B.
TEST(QuoteTest, ErrorTextsEscapeOnlyTheBytesThatDoNotPrint) {
  const std::pair<std::string, std::string> cases[] = {
      {"unknown command \"sort\"", "unknown command \"sort\""},
      {"a\\b", "a\\b"},
      {"\t\r\n", "\\t\\r\\n"},
      {std::string("\x1b[2J\x7f\x80\xff", 7), "\\x1B[2J\\x7F\\x80\\xFF"},
  };
  for (const auto &[text, escaped] : cases) EXPECT_EQ(transcript::EscapeUnprintable(text), escaped);
}

using TranscriptDeathTest = PlatformTest;

TEST_F(TranscriptDeathTest, AFailureReportEscapesTheBytesThatDoNotPrint) {
  // The pattern is a regular expression inside a C++ literal: four backslashes match one printed
  // backslash, and \\[ matches a plain bracket. The raw line end in the text is what makes Emit
  // abort.
  EXPECT_DEATH(standin::Emit("a\x1b[2J\nb"), "line end: a\\\\x1B\\[2J\\\\nb");
}

using MessageBoxTest = PlatformTest;

TEST_F(MessageBoxTest, EachIconHasItsWordAndTheBoxReturnsOk) {
  const std::pair<UINT, const char *> icons[] = {{MB_OK, "none"},
                                                 {MB_ICONERROR, "error"},
                                                 {MB_ICONWARNING, "warning"},
                                                 {MB_ICONQUESTION, "question"},
                                                 {MB_ICONINFORMATION, "information"}};
  for (const auto &[type, word] : icons) {
    // Each pass expects exactly one line, so the line of the icon before it has to go.
    transcript.clear();
    EXPECT_EQ(MessageBox(0, "Line\none", "Vesk Sort", type), IDOK);
    EXPECT_EQ(transcript,
              std::vector<std::string>{std::string("msgbox \"Vesk Sort\" \"Line\\none\" ") + word});
  }
}

TEST_F(MessageBoxTest, TheBoxLoopDeliversPostedMessagesBeforeAskingTheDriver) {
  HWND dialogUnder = 0, seen = 0;
  // Neither checked nor unchecked, so the test fails if the box's action never runs.
  LRESULT flagWhenAsked = -1;
  ThenInDialog([&](HWND dialog) {
    dialogUnder = dialog;
    // Posted while the dialog's action is still running, so the message is waiting when the box
    // opens and the box's own loop has to deliver it.
    PostMessage(GetDlgItem(dialog, kFlag), BM_SETCHECK, BST_CHECKED, 0);
    MessageBox(0, "text", "title", MB_OK);
  });
  Then(ModalKind::MessageBox, [&](HWND box) {
    seen = box;
    EXPECT_EQ(standin::ActiveModalWindow(), box);
    EXPECT_EQ(GetParent(GetDlgItem(box, IDOK)), box);
    // Read before the box is answered; later the dialog's loop could have delivered the message
    // and hidden a fault in the order.
    flagWhenAsked = SendDlgItemMessage(dialogUnder, kFlag, BM_GETCHECK, 0, 0);
    standin::AnswerMessageBox(box);
  });
  RunTestDialog();
  EXPECT_NE(Number(seen), 0u);
  EXPECT_NE(seen, dialogUnder);
  EXPECT_EQ(flagWhenAsked, BST_CHECKED);
}

TEST_F(MessageBoxTest, BeepAndHelpLines) {
  EXPECT_TRUE(MessageBeep(MB_ICONWARNING));
  EXPECT_TRUE(MessageBeep(MB_ICONQUESTION));
  ThenInDialog([](HWND dialog) {
    EXPECT_TRUE(WinHelp(dialog, "sort.hlp", HELP_CONTENTS, 0));
    EXPECT_TRUE(WinHelp(dialog, "sort.hlp", HELP_CONTEXT, 265));
    EXPECT_TRUE(WinHelp(dialog, "sort.hlp", HELP_QUIT, 0));
  });
  RunTestDialog();
  // The beep lines show the type in hex, and the final line is the cancel (IDCANCEL is 2) that
  // closes the dialog after the action.
  EXPECT_EQ(transcript, (std::vector<std::string>{"beep 0x30", "beep 0x20", "help \"sort.hlp\" contents 0",
                                                  "help \"sort.hlp\" context 265", "help \"sort.hlp\" quit 0",
                                                  "dialog end 2"}));
}

using MessageBoxDeathTest = PlatformTest;

TEST_F(MessageBoxDeathTest, UnsupportedArgumentsFailLoudly) {
  EXPECT_DEATH(MessageBox(0, "text", "title", 1 /* MB_OKCANCEL */), "unsupported type");
  // The low four bits, the button type, are 0 and pass; the icon bits hold 5, while the known
  // icons run from 1 to 4.
  EXPECT_DEATH(MessageBox(0, "text", "title", 0x50), "unknown icon");
  EXPECT_DEATH(MessageBox(0, nullptr, "title", MB_OK), "null text");
  EXPECT_DEATH(WinHelp(0, "sort.hlp", HELP_CONTENTS, 0), "WinHelp: 0x0 is not a window");
}

}  // namespace
}  // namespace platform_test
