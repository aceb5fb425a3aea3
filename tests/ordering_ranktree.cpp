// The rank tree's own rules (engine/ranktree.cpp), over a range whose ranks
// the test sets by hand: a node takes in the spans of its children however
// they were set, so that a widening may stop at the first node that already
// takes a line in; and a search that comes down to a span wider than its
// lines passes it and goes on.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/ordering.h"
#include "engine/ranktree.h"
#include "support/engine_fixture.h"

namespace {

const SortSettings kDefaults = DefaultSortSettings();

// A one-channel tree over 32 lines in blocks of four, line x ranked x + 1.
class RankTreeTest : public ::testing::Test {
 protected:
  static constexpr SortIndex kLines = 32;

  void SetUp() override {
    run_ = StartSortRun(&kDefaults, &SortState);
    ASSERT_TRUE(AllocateRankTree(&run_, 0, kLines - 1, 1));
    ASSERT_EQ(run_.RankBlockShift, 2u);
    for (SortIndex x = 0; x < kLines; x++) SetRank(x, static_cast<uint32_t>(x + 1));
    BuildRankTree(&run_);
  }
  void TearDown() override { FreeRankTree(&run_); }

  // Gives line x a rank, as an exchange does, leaving the tree as it is.
  void SetRank(SortIndex x, uint32_t rank) {
    run_.RankOrderSpans.Least[x] = rank;
    run_.RankOrderSpans.Greatest[x] = rank;
  }

  // The lines above and below a pivot of the rank given.
  static RankPivot PivotRanked(uint32_t rank) {
    RankPivot pivot = {};
    pivot.Above[KEY_ORDER_CHANNEL] = rank;
    pivot.Below[KEY_ORDER_CHANNEL] = rank;
    return pivot;
  }

  SortRun run_ = SortRun();
};

// A partition left its pivot at line 14: the part before, lines 0 to 13,
// and the part after, 15 to 31, share the block of lines 12 to 15, and the
// pivot's line widened nothing. A sweep of the part after sets that block
// from its lines, the pivot's rank of 30 among them, and leaves the node
// over lines 8 to 15 to the part before. When line 12, of the part before,
// then takes rank 20 and widens the tree, its block already takes 20 in, so
// the widening stops there: the node over lines 8 to 15 must take it in
// too, or i's search, which climbs to that node, passes line 12.
TEST_F(RankTreeTest, AWideningStopsOnlyWhereEveryNodeAboveTakesTheLineIn) {
  SetRank(14, 30);
  MendLines(&run_, 15, 31, 15, 31);
  SetRank(12, 20);
  WidenBlockOf(&run_, 12);
  RankPivot pivot = PivotRanked(17);
  EXPECT_EQ(FirstLineAbove(&run_, 0, 13, 13, &pivot), 12);
}

// Line 9 left with rank 10 for rank 2, and the spans over it still say 10.
// A search for a line above 5 comes down to its block, finds nothing there,
// and goes on to line 20, which took rank 6; j's search for a line below 9
// passes the block the same way, and finds line 3. Searched again, the
// blocks passed are narrowed, and the answers stay.
TEST_F(RankTreeTest, ASearchPassesSpansWiderThanTheirLines) {
  for (SortIndex x = 0; x < kLines; x++) SetRank(x, 5);
  BuildRankTree(&run_);
  SetRank(9, 10);
  SetRank(3, 4);
  WidenBlockOf(&run_, 9);
  WidenBlockOf(&run_, 3);
  SetRank(9, 5);  // the line ranked 10 moved on; the tree still spans it
  SetRank(20, 6);
  WidenBlockOf(&run_, 20);
  RankPivot above = PivotRanked(5);
  for (int round = 0; round < 2; round++) {
    EXPECT_EQ(FirstLineAbove(&run_, 0, kLines - 1, kLines - 1, &above), 20) << "round " << round;
  }
  SetRank(9, 2);
  WidenBlockOf(&run_, 9);
  SetRank(9, 5);  // and the line ranked 2 moved on too
  RankPivot below = PivotRanked(5);
  for (int round = 0; round < 2; round++) {
    EXPECT_EQ(LastLineBelow(&run_, kLines - 1, 0, 0, &below), 3) << "round " << round;
  }
}

}  // namespace
