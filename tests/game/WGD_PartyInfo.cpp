/*
 * Checks the party's members, inventory, gold, timers, turn intervals, exhaustion, item use, faces
 * and stored record through TWukgPartyInfo's public methods. Most tests set up a small database
 * and fake actors first, then build the party and compare plain lists or numbers. The record tests
 * write tagged fields by hand, so both the saved bytes and the repair of bad values on load are
 * pinned down. The last two tests use a whole game state on a live map, where a timer has to turn
 * an event page and a loaded leader has to change the walking sheet.
 */
#include "game/WGD_PartyInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "game/WGD_Player.h"
#include "game/WGD_System.h"
#include "media/NimbalBitmap.h"
#include "media/NimbalPng.h"
#include "media/Streams.h"
#include "tests/support/FakePartyActors.h"
#include "tests/support/GameStateFixture.h"
#include "tests/support/LiveMapFixture.h"
#include "tests/support/RecordingAudio.h"
#include "tests/support/TempGameFolder.h"

namespace {

class PartyTest : public ::testing::Test {
 protected:
  PartyTest() {
    DbPlayer->SetCount(8);
    DbItem->SetCount(10);
    DbSkill->SetCount(5);
    // An empty initial party lets a test add its own members from the first slot on.
    DbSystem->PartyCount = 0;
    DbSystem->Party.clear();
    g_.State.Audio = &audio_;
    g_.State.PartyActors = &actors_;
    g_.State.System = std::make_unique<TWukgSystem>(g_.State);
  }
  TWukgPartyInfo& Party() {
    // Built at the first call, not in the fixture's constructor, because a new party info takes
    // its starting members from DbSystem. A test must therefore finish its changes to the initial
    // party before it calls this.
    if (!party_) party_ = std::make_unique<TWukgPartyInfo>(g_.State);
    return *party_;
  }
  TTempGameFolder folder_{"party"};
  TWukDataBase db_;
  TGameStateFixture g_;
  TRecordingAudio audio_;
  TFakePartyActors actors_;
  // Declared last, so it is destroyed before the state, audio and actors it was built on.
  std::unique_ptr<TWukgPartyInfo> party_;
};

std::vector<int32_t> Members(const TWukgPartyInfo& p) {
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < p.MemberCount(); ++i) ids.push_back(p.MemberId(i));
  return ids;
}

// Keeps the order of the entries, so a comparison also proves that they are sorted by id.
std::vector<std::array<int32_t, 3>> Inventory(const TWukgPartyInfo& p) {
  std::vector<std::array<int32_t, 3>> items;
  for (const TWukgInventoryEntry& e : p.Items()) items.push_back({e.Id, e.Count, e.Uses});
  return items;
}

TEST_F(PartyTest, ClearTakesTheInitialPartyOfActorsThatExist) {
  DbSystem->PartyCount = 3;
  // Each member takes two bytes, low byte first, so the list reads 2, 9, 5. With eight actors in
  // the database 9 is skipped, and 5 moves up to the second slot.
  DbSystem->Party = {2, 0, 9, 0, 5, 0};  // actor 9 is past the actor count
  EXPECT_EQ(Members(Party()), (std::vector<int32_t>{2, 5}));
}

TEST_F(PartyTest, MembersAreAtMostFourAndEachOnce) {
  TWukgPartyInfo& p = Party();
  for (int32_t id : {3, 1, 3, 4, 2, 6}) p.AddMember(id);
  EXPECT_EQ(Members(p), (std::vector<int32_t>{3, 1, 4, 2}));  // the second 3 and the fifth refused
  EXPECT_TRUE(p.HasMember(4));
  p.RemoveMember(1);
  p.RemoveMember(7);  // not there: nothing
  EXPECT_EQ(Members(p), (std::vector<int32_t>{3, 4, 2}));
  // Three members are left in slots 0 to 2. Slot 3 is the first one past them and reads as 0, the
  // id that stands for nobody.
  EXPECT_EQ(p.MemberId(3), 0);
  EXPECT_EQ(p.MemberId(-1), 0);
  EXPECT_FALSE(p.HasMember(1));
}

TEST_F(PartyTest, InventoryEdgeCases) {
  TWukgPartyInfo& p = Party();
  struct Step {
    const char* what;
    bool add;
    int32_t id, n;
    std::vector<std::array<int32_t, 3>> after;  // id, count, uses
  };
  // The steps run in order on one party, so each expected list builds on the one before. A step
  // put in the middle changes what the later ones must expect.
  const Step steps[] = {
      {"first entry", true, 5, 70, {{5, 70, 0}}},
      {"the count stops at 99", true, 5, 50, {{5, 99, 0}}},
      {"nothing for 0", true, 5, 0, {{5, 99, 0}}},
      {"nothing for a negative number", true, 5, -3, {{5, 99, 0}}},
      {"id 0 is never added", true, 0, 4, {{5, 99, 0}}},
      {"an id a save cannot hold", true, 70000, 4, {{5, 99, 0}}},
      {"a new entry at its place", true, 2, 120, {{2, 99, 0}, {5, 99, 0}}},
      {"at the end", true, 9, 1, {{2, 99, 0}, {5, 99, 0}, {9, 1, 0}}},
      {"the count falls", false, 5, 10, {{2, 99, 0}, {5, 89, 0}, {9, 1, 0}}},
      {"more than the count empties the entry", false, 2, 500, {{5, 89, 0}, {9, 1, 0}}},
      {"an absent item", false, 3, 1, {{5, 89, 0}, {9, 1, 0}}},
      {"a count of 0 removes nothing", false, 9, 0, {{5, 89, 0}, {9, 1, 0}}},
      {"no overflow near the top", true, 9, INT32_MAX, {{5, 89, 0}, {9, 99, 0}}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.add) p.AddItem(s.id, s.n);
    else p.RemoveItem(s.id, s.n);
    EXPECT_EQ(Inventory(p), s.after);
  }
  // The steps end with 89 of item 5 and 99 of item 9. Index 2 is one past the end and gives 0, as
  // does the count of an item not carried.
  EXPECT_EQ(p.ItemIdAt(1), 9);
  EXPECT_EQ(p.ItemCountAt(0), 89);
  EXPECT_EQ(p.ItemIdAt(2), 0);
  EXPECT_EQ(p.ItemCount(4), 0);
}

TEST_F(PartyTest, UsesWearDownOnePieceAtATime) {
  DbItem->ItemById(1).Uses = 3;
  DbItem->ItemById(2).Uses = 0;  // unlimited
  DbItem->ItemById(3).Uses = 1;
  // Item 3 has a single use, yet it must survive being used, because an item that works while
  // equipped is not worn down.
  DbItem->ItemById(3).UsableWhenEquipped = 1;
  TWukgPartyInfo& p = Party();
  p.AddItem(1, 2);
  p.AddItem(2, 1);
  p.AddItem(3, 1);
  // Each piece lasts three uses. The third use takes the first piece and sets the worn uses back
  // to 0, and the sixth takes the second piece, which removes the entry.
  const int32_t expected[] = {2, 2, 1, 1, 1, 0};
  for (int32_t count : expected) {
    p.UseItemOnce(1);
    EXPECT_EQ(p.ItemCount(1), count);
  }
  p.UseItemOnce(2);
  p.UseItemOnce(3);
  p.UseItemOnce(4);  // not carried: nothing
  EXPECT_EQ(Inventory(p), (std::vector<std::array<int32_t, 3>>{{2, 1, 0}, {3, 1, 0}}));

  // A removal starts the next piece afresh.
  p.AddItem(1, 2);
  p.UseItemOnce(1);
  // One use was already counted against the piece in hand. Removing a piece drops that count, so
  // the one left has its full three uses again.
  p.RemoveItem(1, 1);
  EXPECT_EQ(p.Items()[0].Uses, 0);
}

TEST_F(PartyTest, GoldStaysWithinItsRange) {
  TWukgPartyInfo& p = Party();
  p.AddGold(999000);
  p.AddGold(5000);
  EXPECT_EQ(p.Gold(), 999999);
  // The plain sum 999999 + 2147483647 does not fit in 32 bits, so the limit has to be applied
  // without overflowing first.
  p.AddGold(INT32_MAX);
  EXPECT_EQ(p.Gold(), 999999);
  p.SubtractGold(1000000);
  EXPECT_EQ(p.Gold(), 0);
  // INT32_MIN has no positive counterpart in 32 bits, so subtracting cannot simply negate the
  // amount and add it. The result must still stop at the upper limit.
  p.SubtractGold(INT32_MIN);
  EXPECT_EQ(p.Gold(), 999999);
  p.AddGold(-2000000);
  EXPECT_EQ(p.Gold(), 0);
}

TEST_F(PartyTest, TimersCountWholeSecondsAndStopAtZero) {
  TWukgPartyInfo& p = Party();
  struct Case {
    int32_t seconds, frames, shown;
  };
  // A timer is set to seconds * 60 + 59 frames, so the full number shows for a whole second: 1
  // gives 119 and 119 / 60 is 1. The top is 5999 * 60 + 59 = 359999, and -5 would give -241, which
  // is raised to 0.
  for (const Case& c : {Case{0, 59, 0}, Case{1, 119, 1}, Case{6000, 359999, 5999}, Case{-5, 0, 0},
                        Case{INT32_MAX, 359999, 5999}}) {
    p.SetTimer(0, c.seconds);
    EXPECT_EQ(p.Timer(0).Frames, c.frames) << c.seconds;
    EXPECT_EQ(p.Timer1Seconds(), c.shown) << c.seconds;
  }

  // 0 s: the first update stops the timer with every flag.
  p.SetTimer(1, 0);
  p.StartTimer(1, true, true);
  p.UpdateTimers();
  // 0 seconds still means 59 frames. The update takes one off first and then stops the timer,
  // because 58 frames show 0 seconds.
  EXPECT_EQ(p.Timer(1).Frames, 58);
  EXPECT_FALSE(p.Timer(1).Running || p.Timer(1).Visible || p.Timer(1).InBattle);

  // 1 s runs 60 frames; a stopped timer holds its frames.
  p.SetTimer(7, 1);
  p.StartTimer(7, true, false);
  int frames = 0;
  // Indexes 7 and 2 reach the same timer here. The limit of 1000 keeps a timer that fails to stop
  // from hanging the test.
  while (p.Timer(2).Running && frames < 1000) {
    p.UpdateTimers();
    ++frames;
  }
  // 119 frames fall to 60 after 59 updates, which still shows 1 second. The 60th update leaves 59,
  // shows 0 and stops the timer.
  EXPECT_EQ(frames, 60);
  EXPECT_EQ(p.Timer2Seconds(), 0);
  p.SetTimer(0, 3);
  p.StopTimer(0);
  p.UpdateTimers();
  EXPECT_EQ(p.Timer(0).Frames, 239);
}

TEST_F(PartyTest, TurnMatchesEveryIntervalFromItsFirstTurn) {
  TWukgPartyInfo& p = Party();
  struct Case {
    int32_t a, b;
    const char* turns;  // which of turns 0..7 match
  };
  // The first number is the interval and the second the first matching turn: 2 and 3 match turns
  // 3, 5 and 7, but not turn 1. An interval of 0 matches its one turn, and a negative interval
  // acts like its positive value.
  for (const Case& c : {Case{0, 0, "10000000"}, Case{0, 3, "00010000"}, Case{2, 1, "01010101"},
                        Case{2, 3, "00010101"}, Case{3, 0, "10010010"}, Case{-2, 1, "01010101"}}) {
    std::string got;
    p.ResetBattleTurns();
    // The turn goes up after each check, so pass t asks about turn t, starting from the reset to
    // 0.
    for (int t = 0; t < 8; ++t, p.AddBattleTurn()) got += p.TurnMatches(c.a, c.b) ? '1' : '0';
    EXPECT_EQ(got, c.turns) << c.a << ", " << c.b;
  }
}

TEST_F(PartyTest, PartyMeasures) {
  TWukgPartyInfo& p = Party();
  // An empty party.
  EXPECT_EQ(p.AverageAgility(), 1);
  // With no members there is nothing to divide by, and the averages give 1, the same floor that a
  // party of zeros gets at the end of this test.
  EXPECT_EQ(p.AverageLevel(), 1);
  EXPECT_EQ(p.ExhaustionPercent(), 0);

  actors_.actors[1] = {.level = 10, .hp = 100, .maxHp = 100, .sp = 20, .maxSp = 20, .agility = 31};
  actors_.actors[2] = {.level = 5, .hp = 100, .maxHp = 100, .sp = 20, .maxSp = 20, .agility = 40};
  p.AddMember(1);
  p.AddMember(2);
  // Both averages drop the fraction: 71 / 2 gives 35 and 15 / 2 gives 7.
  EXPECT_EQ(p.AverageAgility(), 35);
  EXPECT_EQ(p.AverageLevel(), 7);
  EXPECT_EQ(p.ExhaustionPercent(), 0);
  // Half the HP and a quarter of the SP left: x = Trunc((0.5 * 2 + 0.25) * 100 / 3) = 41.
  actors_.actors[1].hp = 0;
  actors_.actors[2].sp = 0;
  actors_.actors[1].sp = 10;
  // The result is 100 - 41. HP weighs twice as much as SP, and the truncation is applied to what
  // is left, not to what is spent.
  EXPECT_EQ(p.ExhaustionPercent(), 59);
  for (auto& [id, a] : actors_.actors) a.hp = a.sp = 0;
  EXPECT_EQ(p.ExhaustionPercent(), 100);
  // No SP at all counts as none spent of one.
  for (auto& [id, a] : actors_.actors) a.hp = a.maxHp, a.maxSp = 0;
  // Full HP and an SP share of 0 / 1 give 2 * 100 / 3 = 66 after truncation, so the party counts
  // as 34 % worn out even though it has no SP to lose.
  EXPECT_EQ(p.ExhaustionPercent(), 34);
  // A party without maximum HP, or with more HP than its maximum.
  for (auto& [id, a] : actors_.actors) a.maxHp = 0;
  EXPECT_EQ(p.ExhaustionPercent(), 0);
  for (auto& [id, a] : actors_.actors) a.maxHp = 10, a.maxSp = 20, a.sp = 20;
  // 100 HP of 10 makes the share left far more than 100 %, and the result must stop at 0 instead
  // of going negative.
  EXPECT_EQ(p.ExhaustionPercent(), 0);
  for (auto& [id, a] : actors_.actors) a.agility = 0, a.level = 0;
  EXPECT_EQ(p.AverageAgility(), 1);
  EXPECT_EQ(p.AverageLevel(), 1);
}

TEST_F(PartyTest, ExhaustionIsTruncatedInExtendedPrecision) {
  // One member. (2 + 1/10) x 100 / 3 is 70 exactly, but 1/10 is not: in
  // extended precision the quotient falls just below 70 (double lands just
  // above it), so x is 69 and the party is 31 % worn out.
  struct Case {
    int32_t hp, maxHp, sp, maxSp, percent;
  };
  TWukgPartyInfo& p = Party();
  p.AddMember(1);
  // In plain double arithmetic the first case would come out as 30. For the last, (2/3 * 2 + 1/3)
  // * 100 / 3 is 55.6, truncated to 55, which leaves 45.
  for (const Case& c : {Case{1, 1, 1, 10, 31}, Case{1, 1, 7, 10, 10}, Case{1, 1, 2, 5, 20},
                        Case{1, 3, 0, 1, 78}, Case{2, 3, 1, 3, 45}}) {
    actors_.actors[1] = {.hp = c.hp, .maxHp = c.maxHp, .sp = c.sp, .maxSp = c.maxSp};
    EXPECT_EQ(p.ExhaustionPercent(), c.percent) << c.hp << "/" << c.maxHp << " " << c.sp << "/" << c.maxSp;
  }
}

TEST_F(PartyTest, EquippedItemsCountAsHeld) {
  actors_.actors[1].equipment = {4, 0, 4, 0, 0};
  actors_.actors[2].equipment = {0, 4, 0, 0, 7};
  TWukgPartyInfo& p = Party();
  p.AddMember(1);
  p.AddMember(2);
  // Every slot counts, not every wearer: member 1 has item 4 in two slots and member 2 in one.
  EXPECT_EQ(p.EquippedCount(4), 3);
  // Item 7 is worn but not in the inventory, and HasItem looks at both.
  EXPECT_TRUE(p.HasItem(7));
  EXPECT_FALSE(p.HasItem(5));
  p.AddItem(5, 1);
  EXPECT_TRUE(p.HasItem(5));
}

TEST_F(PartyTest, CanUseItemByScene) {
  // Sets the kind and the skill and leaves the other fields alone. Item 3 can therefore be fetched
  // twice to set two flags, and the second call keeps the first flag.
  auto item = [](int32_t id, uint8_t kind, int32_t skill = 1) -> TWukItemItem& {
    TWukItemItem& i = DbItem->ItemById(id);
    i.Kind = kind;
    i.SkillId = skill;
    return i;
  };
  item(1, kItemMedicine);
  item(2, kItemMedicine).FieldOnly = 1;
  item(3, kItemSwitch).SwitchOnField = 0;
  item(3, kItemSwitch).SwitchInBattle = 1;
  item(4, kItemSpecial, 2);  // a normal skill on the party that heals
  DbSkill->ItemById(2).Scope = 4;
  DbSkill->ItemById(2).AffectsHp = 1;
  item(5, kItemSpecial, 3);  // a normal skill on an enemy
  DbSkill->ItemById(3).Scope = 0;
  item(6, kItemSpecial, 4);  // teleport: no teleport list yet
  DbSkill->ItemById(4).Kind = 1;
  item(7, kItemSpecial, 5);  // a switch skill usable in battle only
  DbSkill->ItemById(5).Kind = 3;
  DbSkill->ItemById(5).UsableOnField = 0;
  DbSkill->ItemById(5).UsableInBattle = 1;
  item(8, kItemWeapon, 2).UsableWhenEquipped = 1;  // casts the party skill while worn
  item(9, kItemCommon);
  item(10, kItemSpecial, 2).ActorSetCount = 3;  // no member may use it
  DbItem->ItemById(10).ActorSet = {0, 0, 0};

  TWukgPartyInfo& p = Party();
  p.AddMember(1);
  struct Case {
    uint8_t scene;
    const char* usable;  // items 1..10
  };
  // Scene 1 is the field and scene 2 the battle, as items 2 and 3 show; in the other scenes
  // nothing is usable. Items 4 and 10 cast the same skill, so the actor set of item 10 makes the
  // difference on the field, while in battle it comes out usable all the same.
  for (const Case& c :
       {Case{1, "1101000100"}, Case{2, "1011101101"}, Case{0, "0000000000"}, Case{6, "0000000000"}}) {
    g_.State.SetSceneIndex(c.scene);
    std::string got;
    for (int32_t id = 1; id <= 10; ++id) got += p.CanUseItem(id) ? '1' : '0';
    EXPECT_EQ(got, c.usable) << "scene " << int{c.scene};
  }
  g_.State.SetSceneIndex(1);
  // Id 0 means no item and gives a plain no, unlike an id past the end of the table, which throws.
  EXPECT_FALSE(p.CanUseItem(0));
  // A member who cannot act cannot use it either.
  actors_.actors[1].canAct = false;
  EXPECT_FALSE(p.CanUseItem(4));
  // An id the database lacks is its table's error.
  EXPECT_THROW(p.CanUseItem(11), EGameError);
}

// ---- the stored record ----

struct RecordBuilder {
  std::vector<uint8_t> bytes;
  // A negative value is stored as its unsigned 32-bit pattern, so -40 can be written to test the
  // limits on load.
  RecordBuilder& Int(int32_t id, int32_t v) {
    TMemoryStream s;
    WriteVarInt(s, static_cast<uint32_t>(id));
    WriteVarInt(s, static_cast<uint32_t>(v), true);
    Append(s);
    return *this;
  }
  // Writes the id, the payload's length in bytes and the payload as given, without checking that
  // it agrees with any count field. That is what lets a test build damaged blocks.
  RecordBuilder& Raw(int32_t id, std::vector<uint8_t> payload) {
    TMemoryStream s;
    WriteVarInt(s, static_cast<uint32_t>(id));
    WriteVarInt(s, static_cast<uint32_t>(payload.size()));
    s.Write(payload.data(), static_cast<int64_t>(payload.size()));
    Append(s);
    return *this;
  }
  // The 0 in place of a field id ends the record. It is added to the builder's own bytes, so call
  // this once, after the last field.
  std::vector<uint8_t> End() {
    bytes.push_back(0);
    return bytes;
  }
  void Append(TMemoryStream& s) { bytes.insert(bytes.end(), s.Bytes().begin(), s.Bytes().end()); }
};

TEST_F(PartyTest, RecordRoundTripsAsThreeInventoryBlocks) {
  TWukgPartyInfo& p = Party();
  p.AddMember(3);
  p.AddMember(1);
  p.AddItem(300, 2);
  p.AddItem(7, 5);
  p.AddGold(1234);
  p.SetTimer(1, 10);
  p.StartTimer(1, true, false);
  p.CountBattle();
  p.CountVictory();
  p.AddStep();
  const std::vector<uint8_t> bytes = p.SaveToBytes();
  // Fields 12, 13 and 14 are parallel blocks of ids, counts and uses. Item 7 comes first although
  // it was added second, and 300 is stored as 0x2C, 1 (44 + 256). Field 27 holds 10 * 60 + 59 =
  // 659 frames. The first timer was never set, and its field 23 is not written.
  const std::vector<uint8_t> expected = RecordBuilder()
                                            .Int(1, 2)
                                            .Raw(2, {3, 0, 1, 0})
                                            .Int(11, 2)
                                            .Raw(12, {7, 0, 0x2C, 1})
                                            .Raw(13, {5, 2})
                                            .Raw(14, {0, 0})
                                            .Int(21, 1234)
                                            .Int(27, 659)
                                            .Raw(28, {1})
                                            .Raw(29, {1})
                                            .Int(32, 1)
                                            .Int(35, 1)
                                            .Int(42, 1)
                                            .End();
  EXPECT_EQ(bytes, expected);

  TWukgPartyInfo back(g_.State);
  back.LoadFromBytes(bytes);
  // Saving the loaded copy must give the same bytes, so a field lost or changed on loading shows
  // up here.
  EXPECT_EQ(back.SaveToBytes(), bytes);
}

TEST_F(PartyTest, LoadBringsADamagedRecordToItsInvariants) {
  const std::vector<uint8_t> damaged = RecordBuilder()
                                           .Int(1, 7)  // more than the block holds, and more than four
                                           .Raw(2, {2, 0, 2, 0, 0, 0, 99, 0, 4, 0, 5, 0, 6, 0, 1, 0})
                                           .Int(11, 9)  // more than the blocks hold
                                           .Raw(12, {9, 0, 3, 0, 9, 0, 0, 0, 4, 0, 8, 0})
                                           .Raw(13, {7, 50, 60, 5, 0, 150})
                                           .Raw(14, {2, 1})  // shorter than the rest
                                           .Int(21, -40)
                                           .Int(23, 99999999)
                                           .Int(27, -3)
                                           .End();
  TWukgPartyInfo& p = Party();
  p.LoadFromBytes(damaged);
  // Ids 0 and 99 are no actors; the second 2 is a duplicate; four at most.
  EXPECT_EQ(Members(p), (std::vector<int32_t>{2, 4, 5, 6}));
  // Six entries the blocks hold: 9 twice (merged, capped), 0 dropped, 4 with
  // a count of 0 dropped, 8 capped; uses of the first piece of each kept.
  EXPECT_EQ(Inventory(p), (std::vector<std::array<int32_t, 3>>{{3, 50, 1}, {8, 99, 0}, {9, 67, 2}}));
  // The limits that hold in play also apply on load: -40 gold becomes 0, and the timers are
  // brought into 0 to 359999 frames.
  EXPECT_EQ(p.Gold(), 0);
  EXPECT_EQ(p.Timer(0).Frames, 359999);
  EXPECT_EQ(p.Timer(1).Frames, 0);
}

TEST_F(PartyTest, FacesAreTheMembersCellsAndAMissingPictureLeavesThemBlank) {
  std::filesystem::create_directories(folder_.Path / "FaceSet");
  TBitmap b;
  b.SetPixelFormat(TPixelFormat::pf8bit);
  b.SetSize(192, 96);
  // Each 48 x 48 cell is filled with 10 plus its index, four cells to a row, so one pixel tells
  // which face was copied. The 10 keeps cell 0 apart from a blank sheet's 0.
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 192; ++x) b.ScanLine(y)[x] = static_cast<uint8_t>(10 + x / 48 + 4 * (y / 48));
  WritePngFile(b, folder_ / "FaceSet/People.png");
  actors_.actors[1] = {.face = "people", .faceIndex = 6};
  actors_.actors[2] = {.face = "Nobody"};
  actors_.actors[3] = {.face = "People", .faceIndex = 1};
  TWukgPartyInfo& p = Party();
  p.AddMember(1);
  p.AddMember(2);
  p.AddMember(3);
  // Face 6 is column 2 of row 1: 10 + 2 + 4 = 16. The actor names the sheet "people" while the
  // file is People.png, so the lookup must ignore case.
  EXPECT_EQ(p.FaceSheet(0).ScanLine(10)[10], 16);
  EXPECT_EQ(p.FaceSheet(1).ScanLine(10)[10], 0);
  EXPECT_EQ(p.FaceSheet(2).ScanLine(10)[10], 11);
  // The members behind a removed one move up with their faces.
  p.RemoveMember(1);
  // Member 3 is now in slot 1 and brings its face 1 along. Slot 2 has to be blanked, or the face
  // it held before the move would stay there.
  EXPECT_EQ(p.FaceSheet(1).ScanLine(10)[10], 11);
  EXPECT_EQ(p.FaceSheet(2).ScanLine(10)[10], 0);
  // A slot outside 0..3 is a blank sheet, never memory beyond.
  EXPECT_EQ(p.FaceSheet(4).ScanLine(10)[10], 0);
  EXPECT_EQ(p.FaceSheet(-1).Width(), 48);
}

// The party info in a whole game state on a live map: the timers reach the
// map's events.
class PartyOnMapTest : public ::testing::Test {
 protected:
  PartyOnMapTest() {
    DbPlayer->SetCount(8);
    // Comes after SetCount, so the actors are reset against a table of eight records.
    f.State.Actors->Reset();
  }
  TLiveMapFixture f;
};

TEST_F(PartyOnMapTest, APageOnATimerTurnsOnWhenTheSecondsFallToIt) {
  for (int32_t which : {0, 1}) {
    f.WriteMap(1, 12, 12, [which](TWukMap& m) {
      TLiveMapFixture::AddEvent(m, 1, 2, 2);
      TWukEventCondition& c = m.Events.Find(1)->Pages.GetOrCreate(2)->Condition;
      c.Flags = which == 0 ? kCondTimer1 : kCondTimer2;
      // Both limits are set to 2 seconds, and the flag alone decides which timer the page waits
      // for.
      c.Timer1Seconds = c.Timer2Seconds = 2;
    });
    f.Party().MapId = 0;
    f.Enter(1, 11, 11);
    TWukgPartyInfo& p = *f.State.PartyInfo;
    p.SetTimer(which, 3);  // 239 frames
    p.StartTimer(which, true, false);
    f.Map().Events.RefreshAllPages();
    // 239 - 59 = 180 frames still show 3 seconds, so page 1 must hold until the very next update.
    // The test does not refresh the pages again after this point, so the change has to come from
    // UpdateTimers itself.
    for (int i = 0; i < 59; ++i) p.UpdateTimers();
    EXPECT_EQ(p.Timer(which).Frames / 60, 3) << which;
    EXPECT_EQ(f.Event(1).PageId(), 1) << which;
    p.UpdateTimers();  // 179 frames: 2 seconds shown
    EXPECT_EQ(p.Timer(which).Frames / 60, 2) << which;
    EXPECT_EQ(f.Event(1).PageId(), 2) << which;
    // Both passes share one game state. Without this the first timer would go on running during
    // the second pass.
    p.StopTimer(which);
  }
}

TEST(PartyOnMap, ALoadedPartyWalksWithItsLeadersSheet) {
  // The map is set up while the new game's party (actor 1, "Hero") is still
  // there; the loaded leader's sheet must win.
  struct Case {
    const char* what;
    std::function<void(TLiveMapFixture&)> play;
    const char* sheet;
    int32_t index;
  };
  const Case cases[] = {
      {"another leader",
       [](TLiveMapFixture& g) {
         g.State.PartyInfo->RemoveMember(1);
         g.State.PartyInfo->AddMember(3);
       },
       "Rin", 5},
      {"the leader's sheet changed",
       [](TLiveMapFixture& g) { g.State.Actors->Actor(1).SetCharSet("Cloak", 2, false); }, "Cloak", 2},
  };
  for (const Case& c : cases) {
    TLiveMapFixture g;
    DbPlayer->SetCount(8);
    DbPlayer->ItemById(1).CharSetName = "Hero";
    DbPlayer->ItemById(3).CharSetName = "Rin";
    DbPlayer->ItemById(3).CharSetIndex = 5;
    // Must follow the changes to the database, so that the actors start with the sheets set above.
    g.State.Actors->Reset();
    for (const char* sheet : {"Hero", "Rin", "Cloak"}) g.WriteSheet(sheet);
    g.WriteMap(1, 12, 12);
    g.State.PartyInfo->Clear();  // the initial party with the actors as set up
    g.Enter(1, 4, 4);
    c.play(g);
    g.Party().RefreshGraphic();
    // Stops the test here if the sheet was wrong before saving, since the check after loading
    // would then prove nothing.
    ASSERT_EQ(g.Party().SpriteFile, c.sheet) << c.what;
    const std::vector<uint8_t> saved = g.Root->SaveToBytes();
    g.Root->Clear();
    // Confirms that actor 1 leads again, so "Hero" is what a load that kept the old graphic would
    // show.
    EXPECT_EQ(g.State.PartyInfo->MemberId(0), 1);
    g.Root->LoadFromBytes(saved.data(), saved.size());
    // RefreshGraphic is not called again after the load, so loading itself must take the sheet
    // from the loaded leader.
    EXPECT_EQ(g.Party().SpriteFile, c.sheet) << c.what;
    EXPECT_EQ(g.Party().SpriteIndex, c.index) << c.what;
  }
}

}  // namespace
