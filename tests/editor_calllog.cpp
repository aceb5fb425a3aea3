// The call log: one short line per host call, and the ordinal table that
// routes the extension's calls to the editor.
#include <algorithm>

#include "support/editor_fixture.h"

namespace {

// Seven host calls must give seven log lines, so NewBuffer, which sets the scene, leaves none. A
// line is the ordinal, the operation's name and its arguments. Strings are quoted with their line
// ends escaped, and the freed block appears as #1 instead of its address, which could differ from
// run to run.
TEST_F(EditorTest, EveryCallIsLoggedWithItsArguments) {
  editor::NewBuffer("log", {"a"}, true);
  EditorOp_HostGotoPosition(2, 1);
  EditorOp_HostInsertText("\r\n");
  void *block = EditorOp_HostAlloc(120, 4);
  EditorOp_HostFree(block);
  EditorOp_HostShowMessageFormatted(0, "Inserting (line %lu)...", 50ul);
#if defined(LINARR_PROFILE16)
  // The window comes first here because HostCreateBuffer takes its handle, logged as 101.
  HostHandle window = EditorOp_HostCreateWindow(0x8000, 0x8000, 0x8000, 0x8000, 0);
  EditorOp_HostCreateBuffer(window, "<Sort Results>", 0, 0);
  const char *creation = "18 HostCreateBuffer 101 \"<Sort Results>\" 0 0";
#else
  EditorOp_HostCreateBuffer("<Sort Results>", 0, 0);
  EditorOp_HostCreateWindow(0x8000, 0x8000, 0x8000, 0x8000, 0);
  const char *creation = "18 HostCreateBuffer \"<Sort Results>\" 0 0";
#endif
  const std::vector<std::string> &log = editor::CallLog();
  ASSERT_EQ(log.size(), 7u);
  EXPECT_EQ(log[0], "324 HostGotoPosition 2 1");
  EXPECT_EQ(log[1], "32 HostInsertText \"\\r\\n\"");
  EXPECT_EQ(log[2], "312 HostAlloc 120 4");
  EXPECT_EQ(log[3], "313 HostFree #1");
  EXPECT_EQ(log[4], "462 HostShowMessageFormatted 0 \"Inserting (line %lu)...\" \"Inserting (line 50)...\"");
  // The two creation calls run in opposite orders in the two builds, so their lines are searched
  // for instead of being read at a fixed index.
  EXPECT_NE(std::find(log.begin(), log.end(), creation), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "417 HostCreateWindow 32768 32768 32768 32768 0"), log.end());
}

TEST_F(EditorTest, CallLoggingCanBeSwitchedOff) {
  editor::NewBuffer("quiet", {"a"});
  editor::SetCallLogging(false);
  EditorOp_HostGotoPosition(1, 1);
  EXPECT_TRUE(editor::CallLog().empty());
  editor::SetCallLogging(true);
  EditorOp_HostGotoPosition(1, 1);
  // A count of 1 shows that the call made while logging was off is not added afterwards.
  EXPECT_EQ(editor::CallLog().size(), 1u);
}

TEST_F(EditorTest, TheOrdinalTableHoldsEachOperationAtItsOrdinal) {
  EXPECT_EQ(HostOrdinalTable[312], reinterpret_cast<HostProc>(&EditorOp_HostAlloc));
  EXPECT_EQ(HostOrdinalTable[78], reinterpret_cast<HostProc>(&EditorOp_HostReadText));
  EXPECT_EQ(HostOrdinalTable[547], reinterpret_cast<HostProc>(&EditorOp_HostGetSelection));
  editor::NewBuffer("table", {"abc"});
  // The table keeps its entries as HostProc, so an entry must be cast back to its own function
  // type before it is called.
  auto readText = reinterpret_cast<HostReadTextProc *>(HostOrdinalTable[HostOrdinal_HostReadText]);
  EXPECT_STREQ(readText(2), "ab");
}

// This is a plain TEST without the fixture, hence its own Reset. Slot 100 must still be callable:
// it ends the process with a message naming the ordinal.
TEST(EditorOrdinalDeathTest, AnOrdinalTheHostDoesNotProvideStopsTheProcess) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  editor::Reset();
  EXPECT_DEATH(HostOrdinalTable[100](), "host ordinal 100");
}

}  // namespace
