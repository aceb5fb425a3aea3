// Where the two profiles differ in what the host and the dialog see: the
// order of the calls that make the "<Sort Results>" window and buffer, and
// what a WM_COMMAND carries.
#include <gtest/gtest.h>

#include <algorithm>

#include "dialog/dialogstate.h"
#include "editor/editor.h"
#include "library/exports.h"
#include "support/sortsession.h"

namespace {

// Returns the ordinals of the host calls that make and show a new buffer, in
// the order the call log holds them.
std::vector<std::string> CreationCalls() {
  std::vector<std::string> calls;
  for (const std::string &call : editor::CallLog()) {
    std::string ordinal = call.substr(0, call.find(' '));
    if (ordinal == "18" || ordinal == "417" || ordinal == "416") calls.push_back(call);
  }
  return calls;
}

TEST(ProfileDifferences, NewBufferAndWindowAreMadeInTheProfilesOrder) {
  SortSession session;
  editor::NewBuffer("source", {"b", "a"});
  session.Check(IDC_CREATE_NEW_BUFFER).Click(IDOK).RunSort();
  std::vector<std::string> calls = CreationCalls();
  ASSERT_EQ(calls.size(), 3u);
#if defined(LINARR_PROFILE16)
  // The window first, handed to the buffer it shows; then the buffer alone.
  EXPECT_EQ(calls[0].rfind("417 ", 0), 0u) << calls[0];
  EXPECT_EQ(calls[1].rfind("18 ", 0), 0u) << calls[1];
  EXPECT_NE(calls[1].find("\"<Sort Results>\""), std::string::npos) << calls[1];
  EXPECT_EQ(calls[2].rfind("416 ", 0), 0u) << calls[2];
#else
  EXPECT_EQ(calls[0].rfind("18 ", 0), 0u) << calls[0];
  EXPECT_EQ(calls[1].rfind("417 ", 0), 0u) << calls[1];
  EXPECT_EQ(calls[2].rfind("416 ", 0), 0u) << calls[2];
#endif
  EXPECT_EQ(editor::BufferName(editor::CurrentBuffer()), "<Sort Results>");
}

TEST(ProfileDifferences, OnlyAClickSelectsACommand) {
  SortSession session;
  editor::NewBuffer("source", {"b", "a"});
  BOOL notification = TRUE, click = FALSE;
  session.Do([&](HWND dialog) {
#if defined(LINARR_PROFILE16)
    // The id alone travels in wParam; the notification code is in lParam.
    notification = SortDlgProc(dialog, WM_COMMAND, IDC_HELP_BUTTON, MAKELONG(0, 1));
    click = SortDlgProc(dialog, WM_COMMAND, IDC_HELP_BUTTON, 0);
#else
    // The whole wParam is compared, so a notification other than a click
    // (code 1 in the high word) selects nothing.
    notification = SortDlgProc(dialog, WM_COMMAND, MAKEWPARAM(IDC_HELP_BUTTON, 1), 0);
    click = SortDlgProc(dialog, WM_COMMAND, MAKEWPARAM(IDC_HELP_BUTTON, BN_CLICKED), 0);
#endif
  });
  session.RunSort();
#if defined(LINARR_PROFILE16)
  EXPECT_TRUE(notification);
  EXPECT_EQ(session.Lines("help ").size(), 3u);  // twice contents, then quit
#else
  EXPECT_FALSE(notification);
  EXPECT_EQ(session.Lines("help ").size(), 2u);  // contents, then quit
#endif
  EXPECT_TRUE(click);
}

}  // namespace
