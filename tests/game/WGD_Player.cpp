// Actors: experience and levels, learnt skills, names, battle commands,
// class changes, step states, and the stored record with its repair on load.
#include "game/WGD_Player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/StreamUtils.h"
#include "game/WGD_Party.h"
#include "media/Streams.h"
#include "platform/codepage/code_page.h"
#include "tests/support/BattleFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Learn(TWukPlayerLearning& List, int32_t Level, int32_t Skill) {
  TWukPlayerLearningItem* l = List.Append();
  l->Level = Level;
  l->SkillId = Skill;
}
void Learn(TWukJobLearning& List, int32_t Level, int32_t Skill) {
  TWukJobLearningItem* l = List.Append();
  l->Level = Level;
  l->SkillId = Skill;
}

class ActorTest : public ::testing::Test {
 protected:
  ActorTest() {
    platform::SetCodePage(936);
    TWukPlayerItem& a = f.DbActor(1);
    a.Name = "Aldo";
    a.Title = "Knight";
    for (int32_t level = 1; level <= 99; ++level) {
      a.SetParameter(0, level, 100 + 10 * level);
      a.SetParameter(1, level, 20 + level);
      for (int32_t k = 2; k < 6; ++k) a.SetParameter(k, level, 10 + level);
    }
    Learn(a.Learnings, 2, 1);
    Learn(a.Learnings, 5, 2);
    Learn(a.Learnings, 5, 3);
    Learn(a.Learnings, 10, 4);
    Learn(a.Learnings, 1, 7);
    const char* names[] = {"Fire", "Ice", "Bolt", "Cure", "Mend", "Ward", "Kick"};
    for (int32_t s = 1; s <= 7; ++s) f.Skill(s).Name = names[s - 1];
    TWukJobItem& mage = f.Class(1);
    mage.Name = "Mage";
    mage.ExpBase = 10;
    mage.ExpIncrease = 25;
    mage.ExpCorrection = 5;
    mage.AutoBattle = 1;
    mage.BattleGraphicSet = 3;
    for (int32_t level = 1; level <= 99; ++level) {
      mage.SetParameter(0, level, 50 + 5 * level);
      mage.SetParameter(1, level, 40 + 2 * level);
      for (int32_t k = 2; k < 6; ++k) mage.SetParameter(k, level, 5 + level);
    }
    Learn(mage.Learnings, 1, 5);
    Learn(mage.Learnings, 3, 6);
    DbVocabulary->Level = "LV";
    DbVocabulary->LevelUp = " up!";
    DbVocabulary->SkillLearned = " learnt";
    f.Start();
  }
  TWukgPlayerItem& A() { return f.Actor(1); }
  std::vector<std::string> Pool() const {
    return {f.g.MessagePool.Lines.begin(), f.g.MessagePool.Lines.end()};
  }

  TBattleFixture f;
};

TEST_F(ActorTest, ExperienceCurvesAgainstValuesWorkedByHand) {
  struct Case {
    int32_t base, inflation, correction;
    std::vector<std::pair<int32_t, int32_t>> levels;  // level, total experience
    int32_t maxLevel;
  };
  const Case cases[] = {
      {300, 300, 0, {{0, 0}, {1, 0}, {2, 600}, {3, 1500}, {50, 382200}, {99, 1484700}}, 99},
      {10, 25, 5, {{2, 40}, {50, 31360}, {99, 122745}}, 99},
      // Out of reach past level 19.
      {50000, 50000, 0, {{2, 100000}, {19, 9450000}, {20, 10000000}, {99, 10000000}}, 19},
      // The last level only just within the cap, or just past it.
      {0, 2040, 0, {{99, 9896040}}, 99},
      {0, 2062, 0, {{98, 9800686}, {99, 10000000}}, 98},
      // Negative inflation: the partial sums fall.
      {100, -10, 0, {{3, 170}, {99, -38710}}, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.base << " " << c.inflation << " " << c.correction);
    TWukPlayerItem& db = f.DbActor(1);
    db.ExpBase = c.base;
    db.ExpIncrease = c.inflation;
    db.ExpCorrection = c.correction;
    for (auto [level, exp] : c.levels) EXPECT_EQ(A().ExpForLevel(level), exp) << level;
    EXPECT_EQ(A().MaxLevel(), c.maxLevel);
  }
  // A class of its own supplies the curve; "no class" keeps the actor's.
  A().ClassOverride = 1;
  EXPECT_EQ(A().ExpForLevel(50), 31360);
  A().ClassOverride = 0;
  EXPECT_EQ(A().ExpForLevel(3), 170);
  // A database maximum far above every reachable level is no long walk.
  f.DbActor(1).ExpBase = f.DbActor(1).ExpIncrease = 300;
  f.DbActor(1).ExpCorrection = 0;
  f.DbActor(1).MaxLevel = 2000000000;
  EXPECT_EQ(A().MaxLevel(), 257);
  f.DbActor(1).MaxLevel = 0;
  EXPECT_EQ(A().MaxLevel(), 1);
}

TEST_F(ActorTest, AddExpClimbsManyLevelsAndAnnouncesWhatWasLearnt) {
  EXPECT_EQ(A().Level(), 1);
  EXPECT_EQ(A().Skills(), (std::vector<int32_t>{7}));
  A().AddExp(A().ExpForLevel(5) + 10, true);
  EXPECT_EQ(A().Level(), 5);
  EXPECT_EQ(A().Exp(), 4210);
  EXPECT_EQ(A().Skills(), (std::vector<int32_t>{1, 2, 3, 7}));
  EXPECT_EQ(Pool(), (std::vector<std::string>{"Aldo\xCE\xAALV\0015\001 up!", "Fire learnt", "Ice learnt",
                                              "Bolt learnt", ""}));
  // Without show nothing is pushed; within a level nothing is learnt.
  f.g.MessagePool.Lines.clear();
  A().AddExp(100, false);
  A().AddExp(A().ExpForLevel(12) - A().Exp(), false);
  EXPECT_EQ(A().Level(), 12);
  EXPECT_TRUE(A().HasSkill(4));
  EXPECT_TRUE(Pool().empty());

  // All the way: the experience stops at its cap, the level at the last
  // reachable one.
  A().AddExp(9999999, false);
  EXPECT_EQ(A().Exp(), kMaxExp);
  EXPECT_EQ(A().Level(), 99);
  EXPECT_EQ(A().NextLevelExp(), A().ExpForLevel(100));
  A().AddExp(INT32_MAX, false);
  EXPECT_EQ(A().Exp(), kMaxExp);

  // Losing experience lowers the level but keeps the skills and the
  // maxima hold.
  A().Hp = A().MaxHp();
  A().AddExp(-9999999, false);
  EXPECT_EQ(A().Level(), 99);
  A().LoseExp(9999999);
  EXPECT_EQ(A().Level(), 1);
  EXPECT_EQ(A().Exp(), 0);
  EXPECT_TRUE(A().HasSkill(4));
  EXPECT_EQ(A().Hp, A().MaxHp());
  EXPECT_EQ(A().MaxHp(), 110);

  A().GainLevels(3, false);
  EXPECT_EQ(A().Level(), 4);
  EXPECT_EQ(A().Exp(), A().ExpForLevel(4));
  A().LoseLevels(2);
  EXPECT_EQ(A().Level(), 2);
}

TEST_F(ActorTest, AtTheMaximumLevelExperienceStillGrows) {
  TWukPlayerItem& db = f.DbActor(1);
  db.MaxLevel = 3;
  A().AddExp(5000, false);
  EXPECT_EQ(A().Level(), 3);
  EXPECT_EQ(A().Exp(), 5000);
  A().AddExp(5000, false);
  EXPECT_EQ(A().Level(), 3);
  EXPECT_EQ(A().Exp(), 10000);
}

TEST_F(ActorTest, NamesAndGraphicsFollowTheDatabaseUnlessChanged) {
  EXPECT_EQ(A().GetName(), "Aldo");
  A().SetName("Aldo");
  EXPECT_EQ(A().Name, "\001");
  f.DbActor(1).Name = "Alden";
  EXPECT_EQ(A().GetName(), "Alden");
  A().SetName("Rook");
  f.DbActor(1).Name = "Aldo";
  EXPECT_EQ(A().GetName(), "Rook");
  A().SetTitle("Knight");
  EXPECT_EQ(A().Title, "\001");

  TWukPlayerItem& db = f.DbActor(1);
  db.CharSetName = "Hero";
  db.CharSetIndex = 2;
  db.CharSetTranslucent = 1;
  EXPECT_EQ(A().CharSetFlags(), 3);
  A().SetCharSet("Ghost", 1, false);
  EXPECT_EQ(A().CharSetName(), "Ghost");
  EXPECT_EQ(A().CharSetFlags(), 0);
  A().SetCharSet("Hero", 2, true);
  EXPECT_EQ(A().CharSetNameOverride, "");
  EXPECT_EQ(A().CharSetIndex(), 2);
  db.FaceName = "Faces";
  A().SetFace("Faces", 0);
  EXPECT_EQ(A().FaceNameOverride, "");
  A().SetFace("Faces", 4);
  EXPECT_EQ(A().FaceIndex(), 4);
  EXPECT_EQ(A().BattleGraphicSet(), 1);
  A().SetBattleGraphicSet(7);
  EXPECT_EQ(A().BattleGraphicSet(), 7);
}

TEST_F(ActorTest, BattleCommandsAddShiftAndEmpty) {
  TWukPlayerItem& db = f.DbActor(1);
  for (int32_t i = 0; i < 7; ++i) db.SetBattleCommand(i, -1);
  db.SetBattleCommand(0, 1);
  db.SetBattleCommand(1, 2);
  db.SetBattleCommand(2, 3);
  db.SetBattleCommand(3, 0);
  DbBattle->Commands.SetCount(5);
  auto list = [this] {
    std::vector<int32_t> v;
    for (int32_t i = 0; i <= 6; ++i) v.push_back(A().BattleCommand(i));
    return v;
  };
  EXPECT_EQ(list(), (std::vector<int32_t>{1, 2, 3, 0, -1, -1, -1}));
  A().ChangeBattleCommands(9, true);  // no such command
  EXPECT_EQ(A().OwnCommands, 0);
  A().ChangeBattleCommands(4, true);
  EXPECT_EQ(A().OwnCommands, 1);
  EXPECT_EQ(list(), (std::vector<int32_t>{1, 2, 3, 4, 0, -1, -1}));
  A().ChangeBattleCommands(2, true);  // held already
  A().ChangeBattleCommands(2, false);
  EXPECT_EQ(list(), (std::vector<int32_t>{1, 3, 4, 0, -1, -1, -1}));
  A().ChangeBattleCommands(0, false);
  EXPECT_EQ(list(), (std::vector<int32_t>{0, -1, -1, -1, -1, -1, -1}));
  // The database's list stays as it was.
  EXPECT_EQ(db.BattleCommand(1), 2);
}

// Equipment for the class-change tests: a sword and a cap, both allowed.
void GiveEquipment(TBattleFixture& f, TWukgPlayerItem& a) {
  TWukItemItem& sword = f.Item(1);
  sword.Kind = kItemWeapon;
  sword.Attack = 30;
  TWukItemItem& cap = f.Item(2);
  cap.Kind = kItemHelmet;
  cap.Defence = 5;
  a.SetEquipment(0, 1);
  a.SetEquipment(3, 2);
}

TEST_F(ActorTest, ChangingToTheSameClassKeepsEverythingButTheExperienceRemainder) {
  f.DbActor(1).ClassId = 1;
  f.Start();
  GiveEquipment(f, A());
  A().ClassOverride = -1;
  A().AddExp(A().ExpForLevel(6) + 7, false);
  const int32_t level = A().Level();
  const std::vector<int32_t> skills = A().Skills();
  const int32_t params[6] = {A().MaxHp(),   A().MaxSp(),  A().Attack(),
                             A().Defense(), A().Spirit(), A().Agility()};
  A().Hp = 40;
  A().ChangeClass(1, false, 0, 0, true);
  EXPECT_EQ(A().Level(), level);
  EXPECT_EQ(A().Exp(), A().ExpForLevel(level));
  EXPECT_EQ(A().Skills(), skills);
  EXPECT_EQ(A().Equipment(0), 1);
  EXPECT_EQ(A().Equipment(3), 2);
  const int32_t now[6] = {A().MaxHp(), A().MaxSp(), A().Attack(), A().Defense(), A().Spirit(), A().Agility()};
  EXPECT_EQ(std::vector<int32_t>(now, now + 6), std::vector<int32_t>(params, params + 6));
  EXPECT_EQ(A().Hp, 40);
  // The flags, the battle set and the commands are the class's now.
  EXPECT_EQ(A().AutoBattle, 1);
  EXPECT_EQ(A().BattleGraphicSetOverride, 3);
  EXPECT_EQ(A().OwnCommands, 1);
  EXPECT_TRUE(Pool().empty());
}

TEST_F(ActorTest, ChangingClassByModes) {
  struct Case {
    const char* what;
    bool levelReset;
    int32_t skillMode, parameterMode;
    int32_t level;
    std::vector<int32_t> skills;
    int32_t maxHp, attack;
  };
  // The actor at level 5 has skills 1, 2, 3, 7; max HP 150 and attack 15
  // once the sword is off. The mage at level 5: max HP 75, attack 10; at
  // level 1: 55 and 6.
  const Case cases[] = {
      {"keep skills and parameters", false, 0, 0, 5, {1, 2, 3, 7}, 150, 15},
      {"new skills, halved parameters", false, 1, 1, 5, {5, 6}, 75, 7},
      {"both skill lists, class parameters at level 1", false, 2, 2, 5, {1, 2, 3, 5, 6, 7}, 55, 6},
      {"level reset, the class's first skills, its curves", true, 1, 3, 1, {5}, 55, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    f.Start();
    GiveEquipment(f, A());
    A().AddExp(A().ExpForLevel(5), false);
    A().Hp = 1000;
    A().ChangeClass(1, c.levelReset, c.skillMode, c.parameterMode, false);
    EXPECT_EQ(A().Level(), c.level);
    EXPECT_EQ(A().Skills(), c.skills);
    EXPECT_EQ(A().MaxHp(), c.maxHp);
    EXPECT_EQ(A().Attack(), c.attack);
    EXPECT_EQ(A().ClassId(), 1);
    // The equipment went back to the party.
    EXPECT_EQ(A().Equipment(0), 0);
    EXPECT_EQ(f.Party().ItemCount(1), 1);
    EXPECT_EQ(f.Party().ItemCount(2), 1);
    EXPECT_EQ(A().Hp, A().MaxHp());
  }
  // Announced: the level line and each skill of the class up to the level.
  f.Start();
  A().AddExp(A().ExpForLevel(5), false);
  A().ChangeClass(1, false, 1, 0, true);
  EXPECT_EQ(Pool(),
            (std::vector<std::string>{"Aldo\xCE\xAALV\0015\001 up!", "Mend learnt", "Ward learnt", ""}));
  // HP is 1 at least afterwards.
  A().Hp = 0;
  A().ChangeClass(0, false, 0, 0, false);
  EXPECT_EQ(A().Hp, 1);
}

TEST_F(ActorTest, AnUnknownClassRaisesBeforeTheActorChanges) {
  f.Start();
  A().AddExp(A().ExpForLevel(5), false);
  A().ChangeClass(1, false, 1, 0, false);
  const int32_t level = A().Level(), classId = A().ClassId(), hp = A().Hp;
  const std::vector<int32_t> skills = A().Skills();
  ASSERT_FALSE(skills.empty());
  for (int32_t unknown : {INT32_MAX, -1, -100})
    EXPECT_THROW(A().ChangeClass(unknown, true, 0, 0, false), EGameError) << unknown;
  EXPECT_EQ(A().ClassId(), classId);
  EXPECT_EQ(A().Level(), level);
  EXPECT_EQ(A().Hp, hp);
  EXPECT_EQ(A().Skills(), skills);
}

TEST_F(ActorTest, ChangingToNoClassUsesTheActorsOwnRecord) {
  f.DbActor(1).ClassId = 1;
  f.Start();
  A().AddExp(A().ExpForLevel(5), false);
  // Parameters of level 1, and the first learnings, from the actor's own
  // record: no class table row 0 is asked for.
  A().ChangeClass(0, false, 1, 2, false);
  EXPECT_EQ(A().ClassId(), 0);
  EXPECT_EQ(A().MaxHp(), 110);
  A().ChangeClass(0, true, 1, 0, true);
  A().ChangeClass(1, true, 2, 2, true);
  A().ChangeClass(0, true, 1, 2, true);
  EXPECT_EQ(A().Level(), 1);
  EXPECT_TRUE(A().HasSkill(7));
}

TEST_F(ActorTest, StepStatesNeverKillAndHealOnlyTheLiving) {
  TWukStatusItem& poison = f.State(2);
  poison.HpEffectMode = 0;
  poison.HpStepInterval = 2;
  poison.HpStepPoints = 50;
  TWukStatusItem& regen = f.State(3);
  regen.HpEffectMode = 1;
  regen.HpStepInterval = 1;
  regen.HpStepPoints = 7;
  regen.SpEffectMode = 1;
  regen.SpStepInterval = 3;
  regen.SpStepPoints = 4;
  A().Hp = 60;
  A().Sp = 0;
  A().SetStateTurns(2, 1);
  std::vector<int32_t> hp;
  for (int step = 1; step <= 4; ++step) {
    f.Party().AddStep();
    A().UpdateStepStates();
    hp.push_back(A().Hp);
  }
  EXPECT_EQ(hp, (std::vector<int32_t>{60, 10, 10, 1}));
  A().SetStateTurns(2, 0);
  A().SetStateTurns(3, 1);
  A().Hp = 0;
  for (int step = 0; step < 3; ++step) {
    f.Party().AddStep();
    A().UpdateStepStates();
  }
  EXPECT_EQ(A().Hp, 0);
  EXPECT_EQ(A().Sp, 4);  // SP at step 6
}

TEST_F(ActorTest, ThePartyWalkerReadsTheLeadersGraphicAndStepsHurtButNeverFell) {
  TWukgPartyWalkers& walkers = *f.g.State.PartyWalkers;
  TWukPlayerItem& db = f.DbActor(1);
  db.CharSetName = "Hero";
  db.CharSetIndex = 2;
  db.CharSetTranslucent = 1;
  EXPECT_EQ(walkers.CharSetName(1), "Hero");
  EXPECT_EQ(walkers.CharSetIndex(1), 2);
  EXPECT_TRUE(walkers.CharSetTransparent(1));
  EXPECT_EQ(walkers.CharSetName(99), "");
  A().Hp = 30;
  walkers.TerrainDamage(1, 100);
  EXPECT_EQ(A().Hp, 1);
  walkers.TerrainHeal(1, 5);
  EXPECT_EQ(A().Hp, 6);
  A().Hp = 0;
  walkers.TerrainHeal(1, 5);
  EXPECT_EQ(A().Hp, 0);
}

TEST_F(ActorTest, ActorsByIdAndIndex) {
  f.DbActor(3);
  f.Start();
  EXPECT_EQ(f.g.State.Actors->Count(), 3);
  EXPECT_EQ(f.g.State.Actors->ActorAt(2).ID, 3);
  for (int32_t bad : {0, 4, -1}) {
    EXPECT_THROW(
        {
          try {
            f.g.State.Actors->Actor(bad);
          } catch (const EGameError& e) {
            EXPECT_STREQ(e.what(), "指定了无效的主角。");
            throw;
          }
        },
        EGameError);
  }
  EXPECT_THROW(f.g.State.Actors->ActorAt(3), EGameError);
}

// ---- the stored record ----

// The bytes of an integer, block and string chunk as the record writer makes
// them.
Bytes IntChunk(int32_t Id, int32_t V) {
  TMemoryStream s;
  WriteVarInt(s, static_cast<uint32_t>(Id));
  WriteVarInt(s, static_cast<uint32_t>(V), true);
  return s.Bytes();
}
Bytes BlockChunk(int32_t Id, const Bytes& B) {
  TMemoryStream s;
  WriteVarInt(s, static_cast<uint32_t>(Id));
  WriteVarInt(s, static_cast<uint32_t>(B.size()));
  s.Write(B.data(), static_cast<int64_t>(B.size()));
  return s.Bytes();
}
// A list of one record, id Id: the record's bytes with Extra chunks at its
// end (a later chunk wins).
Bytes ListOfOne(int32_t Id, Bytes Record, const std::vector<Bytes>& Extra) {
  Record.pop_back();
  for (const Bytes& e : Extra) Record.insert(Record.end(), e.begin(), e.end());
  Record.push_back(0);
  TMemoryStream s;
  WriteVarInt(s, 1);
  WriteVarInt(s, static_cast<uint32_t>(Id));
  s.Write(Record.data(), static_cast<int64_t>(Record.size()));
  return s.Bytes();
}

TEST_F(ActorTest, ASkillTheDatabaseLacksIsNotLearnt) {
  f.Start();
  const std::vector<int32_t> skills = A().Skills();
  for (int32_t unknown : {0, -3, 9999}) A().LearnSkill(unknown);
  EXPECT_EQ(A().Skills(), skills);
  A().LearnSkill(6);
  EXPECT_TRUE(A().HasSkill(6));
}

TEST_F(ActorTest, TheRosterRoundTripsByteForByte) {
  f.State(3);
  f.Item(2).Kind = kItemWeapon;
  A().SetName("Rook");
  A().AddExp(3000, false);
  A().SetEquipment(0, 2);
  A().SetStateTurns(3, 4);
  A().ChangeBattleCommands(1, true);
  A().ClassOverride = 0;
  A().Row = 1;
  A().AddParamBonus(0, 25);
  A().LearnSkill(6);
  const Bytes saved = f.g.State.Actors->SaveToBytes();
  f.Start();
  f.g.State.Actors->LoadFromBytes(saved);
  EXPECT_EQ(f.g.State.Actors->SaveToBytes(), saved);
  EXPECT_EQ(A().GetName(), "Rook");
  EXPECT_EQ(A().StateTurns(3), 4);
  EXPECT_TRUE(A().HasSkill(6));
  EXPECT_EQ(A().Equipment(0), 2);
  EXPECT_EQ(A().MaxHpBonus, 25);
}

TEST_F(ActorTest, ADamagedRecordIsBroughtToWhatTheGameReliesOn) {
  f.State(3);
  f.Item(2).Kind = kItemWeapon;
  A().SetEquipment(0, 2);
  const Bytes record = A().SaveToBytes();
  auto load = [&](const std::vector<Bytes>& extra) {
    f.Start();
    f.g.State.Actors->LoadFromBytes(ListOfOne(1, record, extra));
    return &A();
  };
  // Skills unsorted, repeated, unknown, and a count longer than the block.
  TWukgPlayerItem* a = load({IntChunk(51, 9), BlockChunk(52, {6, 0, 2, 0, 99, 0, 2, 0, 0, 0})});
  EXPECT_EQ(a->Skills(), (std::vector<int32_t>{2, 6}));
  // State counters beyond the database's states, and fewer than counted.
  a = load({IntChunk(81, 5), BlockChunk(82, {0, 0, 0, 0, 3, 0, 1, 0, 1, 0})});
  EXPECT_EQ(a->StateCount(), 3);
  EXPECT_EQ(a->StateTurns(3), 3);
  a = load({IntChunk(81, 2), BlockChunk(82, {1, 0, 1})});
  EXPECT_EQ(a->StateTurns(1), 1);
  EXPECT_EQ(a->StateTurns(2), 0);
  // Unknown equipment, class and battle set; a row, level, experience and
  // HP out of range.
  a = load({BlockChunk(61, {2, 0, 77, 0, 0, 0, 0, 0, 0, 0}), IntChunk(90, 44), IntChunk(96, 12),
            IntChunk(91, 5), IntChunk(31, 0), IntChunk(32, 20000000), IntChunk(71, 99999), IntChunk(72, -4),
            IntChunk(33, 50000)});
  EXPECT_EQ(a->Equipment(0), 2);
  EXPECT_EQ(a->Equipment(1), 0);
  EXPECT_EQ(a->ClassOverride, -1);
  EXPECT_EQ(a->BattleGraphicSetOverride, 0);
  EXPECT_EQ(a->Row, 1);
  EXPECT_EQ(a->Level(), 1);
  EXPECT_EQ(a->Exp(), kMaxExp);
  EXPECT_EQ(a->MaxHpBonus, 9999);
  EXPECT_EQ(a->Hp, a->MaxHp());
  EXPECT_EQ(a->Sp, 0);
  a = load({IntChunk(31, 5000)});
  EXPECT_EQ(a->Level(), a->MaxLevel());
  // Normalised records save back as they load.
  const Bytes once = f.g.State.Actors->SaveToBytes();
  f.g.State.Actors->LoadFromBytes(once);
  EXPECT_EQ(f.g.State.Actors->SaveToBytes(), once);
}

TEST_F(ActorTest, FlagsLeftOutOfTheRecordReadAsOff) {
  // Both database actors set all four flags; class 2 sets none. Actor 1's
  // class change clears them, so its record leaves their chunks out.
  for (int32_t id : {1, 2}) {
    TWukPlayerItem& db = f.DbActor(id);
    db.TwoWeapons = db.EquipmentLocked = db.AutoBattle = db.StrongDefense = 1;
  }
  f.Class(2).Name = "Squire";
  f.Start();
  A().ChangeClass(2, false, 0, 0, false);
  const Bytes record = A().SaveToBytes();
  f.Start();
  f.g.State.Actors->LoadFromBytes(ListOfOne(1, record, {}));
  auto flags = [](const TWukgPlayerItem& a) {
    return std::vector<int32_t>{a.TwoWeapons, a.EquipmentFixed, a.AutoBattle, a.StrongDefenseFlag};
  };
  EXPECT_EQ(flags(A()), (std::vector<int32_t>{0, 0, 0, 0}));
  EXPECT_FALSE(A().StrongDefense());
  // Read into an actor that has them on, the record still turns them off.
  f.Start();
  ASSERT_EQ(flags(A()), (std::vector<int32_t>{1, 1, 1, 1}));
  A().LoadFromBytes(record);
  EXPECT_EQ(flags(A()), (std::vector<int32_t>{0, 0, 0, 0}));
  // An actor the save lacks is a new-game actor: the database's flags.
  EXPECT_EQ(flags(f.Actor(2)), (std::vector<int32_t>{1, 1, 1, 1}));
  // Flags that are on are written and read back; one turned off reads off.
  f.Actor(2).TwoWeapons = 0;
  const Bytes roster = f.g.State.Actors->SaveToBytes();
  f.Start();
  f.g.State.Actors->LoadFromBytes(roster);
  EXPECT_EQ(flags(f.Actor(2)), (std::vector<int32_t>{0, 1, 1, 1}));
  EXPECT_EQ(flags(A()), (std::vector<int32_t>{0, 0, 0, 0}));
}

TEST_F(ActorTest, TheRosterHoldsExactlyTheDatabasesActors) {
  f.DbActor(2).Name = "Mira";
  f.Start();
  A().SetName("Rook");
  const Bytes record = A().SaveToBytes();
  TMemoryStream s;
  WriteVarInt(s, 3);
  for (int32_t id : {0, 1, 9}) {
    WriteVarInt(s, static_cast<uint32_t>(id));
    s.Write(record.data(), static_cast<int64_t>(record.size()));
  }
  f.g.State.Actors->LoadFromBytes(s.Bytes());
  ASSERT_EQ(f.g.State.Actors->Count(), 2);
  EXPECT_EQ(f.Actor(1).GetName(), "Rook");
  EXPECT_EQ(f.Actor(2).GetName(), "Mira");  // missing from the save: a new-game actor
  // A cut list leaves a new-game roster and raises the read error.
  Bytes cut = s.Bytes();
  cut.resize(cut.size() - 3);
  EXPECT_THROW(f.g.State.Actors->LoadFromBytes(cut), EReadError);
  EXPECT_EQ(f.Actor(1).GetName(), "Aldo");
}

}  // namespace
