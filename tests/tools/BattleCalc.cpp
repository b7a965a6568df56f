// battlecalc on the sample game: the numbers worked by hand from the sample's
// database, and what it says of wrong arguments and unknown battlers.
#include "tools/battlecalc/BattleCalc.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/TempGameFolder.h"
#include "tools/samplegame/SampleGame.h"

namespace fs = std::filesystem;

namespace {

class BattleCalcTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TTempGameFolder("battlecalc");
    sample::WriteSampleGame(folder_->Path.string());
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }

  int Run(std::vector<std::string> args) {
    out.clear();
    err.clear();
    args.insert(args.begin(), folder_->Path.string());
    return RunBattleCalc(args, out, err);
  }
  std::string Output(std::vector<std::string> args) {
    EXPECT_EQ(Run(args), 0) << err;
    return out;
  }

  static TTempGameFolder* folder_;
  std::string out, err;
};
TTempGameFolder* BattleCalcTest::folder_ = nullptr;

TEST_F(BattleCalcTest, ActorsAsANewGameSetsThemUp) {
  // Aldo at level 1: his curves' first values (52, 6, 14, 12, 6, 10) with
  // the bronze sword (attack 10), wood shield (4), leather (6) and cap (2).
  EXPECT_EQ(Output({"actor", "1"}),
            "actor 1 level 1 exp 0 hp 52 sp 6 attack 24 defence 24 spirit 6 agility 10\n");
  // At level 10 each curve has risen by (high - low) * 9 div 98 (HP 988 * 9
  // div 98 = 90, SP 164 * 9 div 98 = 15, attack 14, defence 12, spirit 6,
  // agility 10); the experience is 9 * 6 + 6 * 45.
  EXPECT_EQ(Output({"actor", "1", "10"}),
            "actor 1 level 10 exp 324 hp 142 sp 21 attack 38 defence 36 spirit 12 agility 20\n");
  // Sela starts at level 3: 2 * 6 + 6 * 3.
  EXPECT_EQ(Output({"actor", "4"}).substr(0, 26), "actor 4 level 3 exp 30 hp ");
}

TEST_F(BattleCalcTest, TheExperienceOfEveryLevel) {
  const std::string table = Output({"exp", "1"});
  // Base 6 and increase 6: level L needs (L - 1) * 6 + 6 * (1 + ... + L - 1).
  EXPECT_EQ(table.rfind("exp 1 0\nexp 2 12\nexp 3 30\n", 0), 0u) << table;
  EXPECT_NE(table.find("\nexp 50 7644\n"), std::string::npos);
  EXPECT_EQ(table.substr(table.size() - 13), "exp 99 29694\n");
}

TEST_F(BattleCalcTest, AttackDamageByConditionAndSide) {
  // Aldo's strike on a slime (defence 6): 24 div 2 - 6 div 4 = 11; the front
  // row adds a quarter in a normal battle (13); in a back attack it does not,
  // and the slime takes three quarters (8).
  EXPECT_EQ(Output({"attack", "actor:1", "enemy:1:0"}), "damage 13\n");
  EXPECT_EQ(Output({"--condition", "2", "attack", "actor:1", "enemy:1:0"}), "damage 8\n");
  // A wolf (attack 30) on Aldo (defence 24): 15 - 6.
  EXPECT_EQ(Output({"attack", "enemy:3:1", "actor:1"}), "damage 9\n");
  // Against the wraith's hidden bats (defence 4), one enemy on another: 17 - 1.
  EXPECT_EQ(Output({"attack", "enemy:5:0", "enemy:5:1"}), "damage 16\n");
}

TEST_F(BattleCalcTest, SkillEffectsDrawnInARow) {
  // Mira's Fire on a slime: 24 + spirit 26 * 3 div 40 = 25, variance 4: h =
  // 10, so 20 to 30; the same seed gives the same draws.
  const std::vector<std::string> query = {"--seed", "77",        "skill",   "actor:2",
                                          "1",      "enemy:1:0", "--draws", "20"};
  const std::string first = Output(query);
  EXPECT_EQ(Output(query), first);
  int lines = 0;
  bool varied = false;
  for (size_t at = 0; at < first.size();) {
    const size_t end = first.find('\n', at);
    ASSERT_EQ(first.compare(at, 7, "effect "), 0) << first;
    const int v = std::stoi(first.substr(at + 7, end - at - 7));
    EXPECT_GE(v, 20);
    EXPECT_LE(v, 30);
    varied = varied || v != 25;
    ++lines;
    at = end + 1;
  }
  EXPECT_EQ(lines, 20);
  EXPECT_TRUE(varied);
  EXPECT_NE(Output({"--seed", "78", "skill", "actor:2", "1", "enemy:1:0", "--draws", "20"}), first);
}

TEST_F(BattleCalcTest, UsabilityByScene) {
  struct Case {
    const char* actor;
    const char* skill;
    const char* scene;
    const char* answer;
  };
  const Case cases[] = {
      {"actor:2", "2", "0", "usable 0\n"},  // Heal: never in the field
      {"actor:2", "2", "1", "usable 1\n"},  // in the menu on an ally
      {"actor:2", "1", "1", "usable 0\n"},  // Fire: not in the menu
      {"actor:2", "1", "2", "usable 1\n"},
      {"actor:2", "4", "2", "usable 0\n"},  // Cleave needs a blade; the staff has none
      {"actor:1", "4", "2", "usable 1\n"},
      {"actor:1", "3", "2", "usable 0\n"},  // Flame Wave costs 10 of his 6 SP
  };
  for (const Case& c : cases)
    EXPECT_EQ(Output({"usable", c.actor, c.skill, c.scene}), c.answer)
        << c.actor << " " << c.skill << " " << c.scene;
}

TEST_F(BattleCalcTest, WrongArgumentsAndUnknownBattlers) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {{"actor", "9"}, 1, "battlecalc: 指定了无效的主角。\n"},
      {{"attack", "actor:1", "enemy:1:5"}, 1, "battlecalc: 指定了无效的敌方角色。\n"},
      {{"attack", "actor:1", "enemy:42:0"}, 1, "battlecalc: 指定了无效的敌方群体。\n"},
      {{"skill", "actor:1", "77", "enemy:1:0"}, 1, "battlecalc: 指定了无效的特殊技能。\n"},
      {{"attack", "actor:1"}, 2, "battlecalc: wrong number of arguments for attack\n"},
      {{"attack", "hero:1", "enemy:1:0"}, 2, "battlecalc: a side is actor:ID or enemy:TROOP:INDEX: hero:1\n"},
      {{"--condition", "7", "exp", "1"}, 2, "battlecalc: a battle condition is 0 to 4\n"},
      {{"actor", "one"}, 2, "battlecalc: not a number for an actor: one\n"},
      {{"dance"}, 2, "battlecalc: unknown query dance\n"},
      {{}, 2, "battlecalc: no query\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), c.status) << testing::PrintToString(c.args);
    EXPECT_EQ(err.substr(0, std::string(c.message).size()), c.message);
    EXPECT_EQ(out, "");
  }
  out.clear();
  err.clear();
  EXPECT_EQ(RunBattleCalc({(folder_->Path / "nowhere").string(), "actor", "1"}, out, err), 1);
  EXPECT_NE(err.find("nowhere"), std::string::npos) << err;
}

}  // namespace
