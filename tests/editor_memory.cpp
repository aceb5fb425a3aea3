// Blocks from the stand-in host: fault switches, the 16-bit segment limit,
// and the checks on every free.
#include "support/editor_fixture.h"

namespace {

// The count starts at the FailAllocNth call, so of the three requests only the second gives null
// and the third succeeds again. The failed one adds nothing to LiveAllocations, hence 2 and not 3.
TEST_F(EditorTest, FailAllocNthFailsThatCallOnce) {
  editor::FailAllocNth(2);
  void *first = EditorOp_HostAlloc(10, 4);
  void *second = EditorOp_HostAlloc(10, 4);
  void *third = EditorOp_HostAlloc(10, 4);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_NE(third, nullptr);
  EXPECT_EQ(editor::LiveAllocations(), 2u);
  EditorOp_HostFree(first);
  EditorOp_HostFree(third);
  EXPECT_EQ(editor::LiveAllocations(), 0u);
}

TEST_F(EditorTest, FailAllocOverFailsEveryLargerBlockFromThenOn) {
  void *before = EditorOp_HostAlloc(1000, 1);
  // The limit applies to count times size: 26 * 4 = 104 bytes fails, while 25 * 4 = 100 just fits.
  // The 1000-byte block taken earlier is unaffected and is still freed normally.
  editor::FailAllocOver(100);
  EXPECT_EQ(EditorOp_HostAlloc(101, 1), nullptr);
  EXPECT_EQ(EditorOp_HostAlloc(26, 4), nullptr);
  void *fits = EditorOp_HostAlloc(25, 4);
  EXPECT_NE(fits, nullptr);
  EXPECT_EQ(EditorOp_HostAlloc(200, 1), nullptr) << "not once only";
  EditorOp_HostFree(before);
  EditorOp_HostFree(fits);
}

TEST_F(EditorTest, BlocksCanBeWrittenWhole) {
  auto *block = static_cast<unsigned char *>(EditorOp_HostAlloc(1000, 8));
  ASSERT_NE(block, nullptr);
  for (int k = 0; k < 8000; k++) block[k] = static_cast<unsigned char>(k);
  EditorOp_HostFree(block);
}

TEST_F(EditorTest, TheSegmentLimitIsTheProfiles) {
  // 16384 * 4 is 65536 bytes, exactly 64 KB, and must succeed in both profiles. One more element
  // makes 65540, which only the 16-bit profile refuses.
  void *segment = EditorOp_HostAlloc(16384, 4);
  EXPECT_NE(segment, nullptr);
  void *larger = EditorOp_HostAlloc(16385, 4);
#if defined(LINARR_PROFILE16)
  EXPECT_EQ(larger, nullptr) << "the 16-bit host's blocks hold at most 64 KB";
#else
  EXPECT_NE(larger, nullptr);
  EditorOp_HostFree(larger);
#endif
  EditorOp_HostFree(segment);
}

TEST_F(EditorTest, BadFreesAreMisuse) {
  void *block = EditorOp_HostAlloc(4, 4);
  EditorOp_HostFree(block);
  EXPECT_THROW(EditorOp_HostFree(block), editor::HostMisuse) << "freed twice";
  int local = 0;
  EXPECT_THROW(EditorOp_HostFree(&local), editor::HostMisuse) << "never allocated";
  // Unlike the standard free, the host rejects null, so callers must test a pointer before freeing
  // it.
  EXPECT_THROW(EditorOp_HostFree(nullptr), editor::HostMisuse);
}

TEST_F(EditorTest, ResetReleasesBlocksStillHeld) {
  // The result is dropped on purpose: with no pointer left to free, only Reset can bring the count
  // back to 0.
  EditorOp_HostAlloc(4, 4);
  EXPECT_EQ(editor::LiveAllocations(), 1u);
  editor::Reset();
  EXPECT_EQ(editor::LiveAllocations(), 0u);
}

// A sequence of bulk bracket halves and whether it is well formed.
struct BulkCase {
  std::vector<int> ordinals;
  bool misuse;
};

// Calls the bracket half with this ordinal, or any other operation for 0.
void CallHalf(int ordinal) {
  // Returning the void call ends each case, so none needs a break.
  switch (ordinal) {
    case 414:
      return EditorOp_HostBulkBeginFirst();
    case 306:
      return EditorOp_HostBulkBeginSecond();
    case 303:
      return EditorOp_HostBulkEndFirst();
    case 413:
      return EditorOp_HostBulkEndSecond();
    default:
      EditorOp_HostUpdateDisplay();
  }
}

TEST_F(EditorTest, BulkBracketsMustPairInOrder) {
  const BulkCase cases[] = {
      {{414, 306, 0, 303, 413}, false},
      {{414, 306, 414, 306, 303, 413, 303, 413}, false},  // nested
      {{306}, true},
      {{414, 0}, true},            // 306 must follow 414 at once
      {{414, 306, 413}, true},     // 303 first
      {{414, 306, 303, 0}, true},  // 413 must follow 303 at once
      {{303, 413}, true},          // nothing open
      {{414, 306, 303, 413, 303}, true},
  };
  for (const BulkCase &c : cases) {
    // One test body runs all the cases, so a sequence that threw halfway would otherwise leave its
    // bracket state to the next one.
    editor::Reset();
    bool threw = false;
    try {
      for (int ordinal : c.ordinals) CallHalf(ordinal);
    } catch (const editor::HostMisuse &) {
      threw = true;
    }
    EXPECT_EQ(threw, c.misuse) << ::testing::PrintToString(c.ordinals);
    // The depth is checked only for well-formed sequences, because a misused one stops at the
    // throwing call with brackets possibly still open.
    if (!c.misuse) {
      EXPECT_EQ(editor::BulkDepth(), 0);
    }
  }
}

TEST_F(EditorTest, DisplayUpdatesAreCounted) {
  EditorOp_HostUpdateDisplay();
  EditorOp_HostUpdateDisplay();
  EXPECT_EQ(editor::DisplayUpdates(), 2);
}

}  // namespace
