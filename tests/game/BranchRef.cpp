// The branch handle finds its byte again at every use and does nothing once
// the frame, the byte or the whole owner is gone.
#include "game/BranchRef.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/GameStateFixture.h"
#include "tests/support/SceneLinkFakes.h"

namespace {

TEST(BranchRef, WritesAndReadsTheLiveByteOnly) {
  TFakeBranchOwner owner;
  owner.Frames = {{1, {0, 0}}, {2, {0, 0, 0}}};
  const TBranchRef ref(owner, 2, 1);
  ASSERT_TRUE(ref.IsSet());
  ref.Write(3);
  EXPECT_EQ(owner.Frames[1].branches[1], 3);
  EXPECT_EQ(ref.Read(), 3);
  EXPECT_EQ(owner.Frames[0].branches, (std::vector<uint8_t>{0, 0}));

  // The block regrown (moved in memory): the handle follows it.
  owner.Frames[1].branches.resize(64, 0);
  ref.Write(7);
  EXPECT_EQ(owner.Frames[1].branches[1], 7);

  // The frame popped: nothing is written into the frame below.
  owner.Frames.pop_back();
  ref.Write(9);
  EXPECT_FALSE(ref.IsLive());
  EXPECT_EQ(ref.Read(), std::nullopt);
  EXPECT_EQ(owner.Frames[0].branches, (std::vector<uint8_t>{0, 0}));
}

TEST(BranchRef, NamesNothingWhenUnsetOutOfRangeOrOwnerGone) {
  const TBranchRef unset;
  EXPECT_FALSE(unset.IsSet());
  unset.Write(1);
  EXPECT_EQ(unset.Read(), std::nullopt);

  TFakeBranchOwner owner;
  owner.Frames = {{1, {5}}};
  EXPECT_EQ(TBranchRef(owner, 1, 1).Read(), std::nullopt);   // beyond the block
  EXPECT_EQ(TBranchRef(owner, 1, -1).Read(), std::nullopt);  // no such indent
  EXPECT_EQ(TBranchRef(owner, 4, 0).Read(), std::nullopt);   // no such frame

  auto gone = std::make_unique<TFakeBranchOwner>();
  gone->Frames = {{1, {5}}};
  const TBranchRef dangling(*gone, 1, 0);
  EXPECT_EQ(dangling.Read(), 5);
  gone.reset();
  dangling.Write(2);
  EXPECT_TRUE(dangling.IsSet());
  EXPECT_FALSE(dangling.IsLive());
  EXPECT_EQ(dangling.Read(), std::nullopt);
}

// A scene writes its outcome through the handle it was given, whichever link
// holds it; a handle whose frame has gone meanwhile writes nothing.
TEST(BranchRef, ScenesAnswerThroughTheirHandles) {
  TGameStateFixture g;
  TFakeBranchOwner frames;
  frames.Frames = {{1, {0, 0}}, {2, {0}}};
  g.State.Links.Battle->ResultTarget = TBranchRef(frames, 1, 1);
  g.State.Links.Shop->ResultTarget = TBranchRef(frames, 2, 0);
  EXPECT_THROW(g.State.Links.Battle->AbortBattle(), EFakeBattleEnd);
  EXPECT_EQ(frames.Frames[0].branches[1], TBattleSceneLink::resultAbort);
  frames.Frames.pop_back();
  g.State.Links.Shop->ResultTarget.Write(1);
  EXPECT_EQ(frames.Frames.size(), 1u);
  EXPECT_EQ(g.Log.Text(), "Battle.AbortBattle\n");
}

}  // namespace
