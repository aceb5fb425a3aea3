// The stand-in's cursors: loading module and system cursors, the cursor on
// screen and its transcript, and the faults a released cursor must catch.
#include "support/platform_support.h"

namespace platform_test {
namespace {

using CursorsTest = PlatformTest;

TEST_F(CursorsTest, SetCursorReportsEachCursorAndReturnsThePreviousOne) {
  HCURSOR wait = LoadCursor(0, IDC_WAIT);
  HCURSOR cards = LoadCursor(module, MAKEINTRESOURCE(kTestCursorId));
  ASSERT_NE(Number(cards), 0u);
  HCURSOR initial = SetCursor(wait);
  // With no cursor set before, the arrow is the one on screen.
  EXPECT_EQ(initial, LoadCursor(0, IDC_ARROW));
  EXPECT_EQ(SetCursor(cards), wait);
  EXPECT_EQ(SetCursor(initial), cards);
  // A null handle takes the cursor off the screen, and the next call returns null as the previous
  // one.
  EXPECT_EQ(SetCursor(0), initial);
  EXPECT_EQ(SetCursor(initial), HCURSOR(0));
  // Allowed because the cursor left the screen three calls earlier; destroying the one on screen
  // is a fault.
  EXPECT_TRUE(DestroyCursor(cards));
  // Going back to the first cursor is written as "restore" both times. Loading a cursor leaves no
  // entry.
  EXPECT_EQ(transcript, (std::vector<std::string>{"cursor wait", "cursor 103", "cursor restore",
                                                  "cursor none", "cursor restore", "cursor destroy 103"}));
}

TEST_F(CursorsTest, EachLoadOfAModuleCursorIsItsOwnHandleWhileSystemCursorsAreShared) {
  HCURSOR first = LoadCursor(module, MAKEINTRESOURCE(kTestCursorId));
  HCURSOR second = LoadCursor(module, MAKEINTRESOURCE(kTestCursorId));
  EXPECT_NE(first, second);
  EXPECT_EQ(LoadCursor(0, IDC_WAIT), LoadCursor(0, IDC_WAIT));
  // Only this handle ends, although both were loaded from the same resource.
  EXPECT_TRUE(DestroyCursor(first));
  SetCursor(second);  // the other load is still good
  EXPECT_EQ(transcript, (std::vector<std::string>{"cursor destroy 103", "cursor 103"}));
}

TEST_F(CursorsTest, AMissingCursorResourceLoadsAsNull) {
  // A resource the module lacks gives null, whereas an unknown system cursor is a fault.
  EXPECT_EQ(Number(LoadCursor(module, MAKEINTRESOURCE(999))), 0u);
}

TEST_F(CursorsTest, ResetMakesTheArrowCurrentAgain) {
  // Moves away from the arrow first; otherwise the test would pass even if Reset did nothing to
  // the cursor.
  SetCursor(LoadCursor(0, IDC_WAIT));
  standin::Reset();
  HCURSOR previous = SetCursor(LoadCursor(0, IDC_WAIT));
  EXPECT_EQ(previous, LoadCursor(0, IDC_ARROW));
}

using CursorsDeathTest = PlatformTest;

TEST_F(CursorsDeathTest, MisusedCursorsFailLoudly) {
  HCURSOR cards = LoadCursor(module, MAKEINTRESOURCE(kTestCursorId));
  HCURSOR other = LoadCursor(module, MAKEINTRESOURCE(kOtherCursorId));
  EXPECT_DEATH(DestroyCursor(LoadCursor(0, IDC_WAIT)), "shared system cursor");
  // Done outside EXPECT_DEATH, whose statement changes only the child process. The same holds for
  // destroying cards below: the parent must be in the faulty state before each check.
  SetCursor(other);
  EXPECT_DEATH(DestroyCursor(other), "is on screen");
  DestroyCursor(cards);
  EXPECT_DEATH(DestroyCursor(cards), "already destroyed");
  EXPECT_DEATH(SetCursor(cards), "was destroyed");
  EXPECT_DEATH(LoadCursor(0, MAKEINTRESOURCE(32515)), "unknown system cursor");
}

TEST_F(CursorsDeathTest, ACursorResourceThatIsNoCursorFileFailsLoudly) {
  std::vector<uint8_t> truncated = CursorFile();
  // 100 bytes still hold the 6-byte header and a 16-byte directory entry, so loading gets as far
  // as the image and fails there.
  truncated.resize(100);
  std::vector<uint8_t> icon = CursorFile();
  icon[2] = 1;  // an icon directory, not a cursor
  standin::ModuleResources resources;
  resources.cursors[1] = truncated;
  resources.cursors[2] = icon;
  // Registering accepts both bad files; the faults come only when a cursor is loaded.
  HINSTANCE bad = standin::RegisterModuleResources(resources);
  EXPECT_DEATH(LoadCursor(bad, MAKEINTRESOURCE(1)), "image outside the file");
  EXPECT_DEATH(LoadCursor(bad, MAKEINTRESOURCE(2)), "not a cursor directory");
}

}  // namespace
}  // namespace platform_test
