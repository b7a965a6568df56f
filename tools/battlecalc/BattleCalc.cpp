// battlecalc: actors set up as a new game does, troops as a battle does, and
// the battle formulas asked of them.
#include "tools/battlecalc/BattleCalc.h"

#include <charconv>
#include <map>
#include <memory>

#include "data/DataBaseObj.h"
#include "data/HelperUtils.h"
#include "data/RuntimeData.h"
#include "game/GameFlags.h"
#include "game/GameState.h"
#include "game/SaveData.h"
#include "game/SceneLink.h"
#include "game/WGD_Monster.h"
#include "game/WGD_Player.h"
#include "media/GameErrors.h"
#include "media/GameRandom.h"
#include "platform/fs/path_resolver.h"

namespace {

const char kUsage[] =
    "usage: battlecalc GAME [--seed N] [--condition C] QUERY\n"
    "  actor ID [LEVEL]\n"
    "  exp ID\n"
    "  attack SIDE SIDE                 (SIDE: actor:ID or enemy:TROOP:INDEX)\n"
    "  skill actor:ID SKILL enemy:TROOP:INDEX [--draws K]\n"
    "  usable actor:ID SKILL SCENE\n";

// Kept apart from EGameError so that RunBattleCalc can tell a typing mistake (status 2, with the
// usage text) from trouble with the game (status 1).
struct TUsageError {
  std::string What;
};

// The whole text must be one decimal int32: "12x" stops short of the end, an empty text has no
// digits and 3000000000 does not fit, so each throws. A minus sign passes, so callers with a range
// check it themselves.
int32_t Number(const std::string& Text, const char* What) {
  int32_t v = 0;
  const char* end = Text.data() + Text.size();
  auto [at, ec] = std::from_chars(Text.data(), end, v);
  if (Text.empty() || ec != std::errc() || at != end)
    throw TUsageError{std::string("not a number for ") + What + ": " + Text};
  return v;
}

// actor:<id> or enemy:<troop>:<index>.
struct TSide {
  // Actor chooses which fields count: Id when it is true, Troop and Index when it is false.
  bool Actor = true;
  int32_t Id = 0;
  int32_t Troop = 0;
  int32_t Index = 0;
};

TSide ParseSide(const std::string& Text) {
  TSide side;
  // Takes positions, not a length: for "enemy:3:1" the second colon is at 7, so field(6, 7) gives
  // "3" and field(8, npos) gives "1".
  auto field = [&Text](size_t from, size_t to) {
    return Text.substr(from, to == std::string::npos ? to : to - from);
  };
  if (Text.rfind("actor:", 0) == 0) {
    side.Id = Number(field(6, std::string::npos), "an actor");
    return side;
  }
  if (Text.rfind("enemy:", 0) == 0) {
    // The search starts at 6 to pass over the colon of the prefix itself. Whatever follows the
    // next colon must be a single number, so "enemy:3:1:2" fails in Number on "1:2".
    const size_t colon = Text.find(':', 6);
    if (colon == std::string::npos) throw TUsageError{"an enemy is enemy:TROOP:INDEX: " + Text};
    side.Actor = false;
    side.Troop = Number(field(6, colon), "a troop");
    side.Index = Number(field(colon + 1, std::string::npos), "a troop member");
    return side;
  }
  throw TUsageError{"a side is actor:ID or enemy:TROOP:INDEX: " + Text};
}

// The battle scene as far as the battlers ask it: its condition and
// placement settings; it runs no battle.
class TCalcBattle : public TBattleSceneLink {
 public:
  void SetPhase(uint8_t) override {}
  void LoadBackdrop() override {}
  // Must not return, so it throws; RunBattleCalc turns the error into a message and status 1.
  [[noreturn]] void AbortBattle() override { throw EGameError("battle aborted"); }
  void UnitEscape(TWukgUnitItem&) override {}
  void RunBattleEvents(TWukgUnitItem*, int32_t) override {}
  void RefreshStatusWindow() override {}
  void HideStatusCursor() override {}
  void SetStatusWindowX(int32_t) override {}
  void HideCommandWindow() override {}
  void HandAttackTarget(TWukgUnitItem&, TWukgUnitItem&) override {}
  bool RetargetIfDead(TWukgUnitItem&) override { return true; }
  void StartSkillAnimation(TWukgUnitItem&) override {}
  bool StartSkillReflection(TWukgUnitItem&) override { return false; }
  void FinishSkill(TWukgUnitItem&) override {}
};

// GameFolder names the game while the calculator runs. Assets the game
// lacks come from a run-time package beside it, as when the player stands in
// the folder (recorded for this run only).
class TGameFolderAs {
 public:
  // The initializers save both global folders before the body changes them. A folder without the
  // package directory leaves the package setting as it was.
  explicit TGameFolderAs(const std::string& Folder)
      : saved_(GameFolder), savedPackage_(GetRuntimePackageFolder()) {
    GameFolder = AddTrailingBackslash(platform::ToSlashes(Folder));
    const std::string package = platform::ResolveIn(GameFolder, "Vumbo");
    if (platform::DirectoryExists(package)) SetRuntimePackageFolder(package);
  }
  ~TGameFolderAs() {
    GameFolder = saved_;
    // Works on a copy, from which trailing slashes are taken before it is handed back to the
    // setter.
    std::string package = savedPackage_;
    while (!package.empty() && package.back() == '/') package.pop_back();
    SetRuntimePackageFolder(package);
  }
  // A copy would put the saved folders back a second time, perhaps while another object still
  // relies on the new ones.
  TGameFolderAs(const TGameFolderAs&) = delete;
  TGameFolderAs& operator=(const TGameFolderAs&) = delete;

 private:
  std::string saved_, savedPackage_;
};

// A new game of the folder's database, and the troops a query names.
class TCalculator {
 public:
  // folder_ is the first member, so GameFolder already names the game when the database loads. The
  // load comes before root_ because the new game's actors are set up from the database records,
  // and the condition is in place before Unit sets up a troop.
  TCalculator(const std::string& Folder, int32_t Condition) : folder_(Folder) {
    database_.LoadDataBase();
    links_.Battle = &battle_;
    battle_.BattleCondition = Condition;
    root_ = std::make_unique<TWukgSaveData>(state_);
  }

  TGameState& State() { return state_; }
  TWukgPlayerItem& Actor(int32_t Id) { return state_.Actors->Actor(Id); }
  // The troop set up for battle (once per troop), then its member.
  TWukgUnitItem& Unit(const TSide& Side) {
    if (Side.Actor) return Actor(Side.Id);
    // The lookup adds an empty pointer for a troop not asked for before, which the test below
    // takes as the sign to set it up. For enemy:3:0 against enemy:3:1 both members come from one
    // troop object; building it again for the second side would leave the first reference
    // dangling.
    std::unique_ptr<TWukgMonster>& troop = troops_[Side.Troop];
    if (!troop) {
      // The scene becomes battle before the troop is made and set up. An actor's side returns
      // earlier and leaves the scene alone.
      state_.SetSceneIndex(sceneBattle);
      troop = std::make_unique<TWukgMonster>(state_);
      troop->SetupTroop(Side.Troop);
    }
    return troop->Monster(Side.Index);
  }

 private:
  // The order of these members matters. They are built downwards and destroyed upwards, so troops
  // and save data go before the state they were given, the state before its flags and links, and
  // the global folders are restored last.
  TGameFolderAs folder_;
  TWukDataBase database_;
  TGameFlags flags_;
  TCalcBattle battle_;
  TSceneLinks links_;
  TGameState state_{flags_, links_};
  std::unique_ptr<TWukgSaveData> root_;
  std::map<int32_t, std::unique_ptr<TWukgMonster>> troops_;
};

// Joins names and values with single spaces and ends the line: damage with 12 gives "damage 12"
// and a newline.
std::string Line(std::initializer_list<std::pair<const char*, int64_t>> Fields) {
  std::string line;
  for (const auto& [name, value] : Fields) {
    if (!line.empty()) line += ' ';
    line += name;
    line += ' ';
    line += std::to_string(value);
  }
  return line + "\n";
}

// Q must hold at least the query word; RunBattleCalc refuses an empty one. Each branch parses its
// arguments and fetches its battlers before seeding, so random draws made during set-up cannot
// shift the result.
std::string Query(TCalculator& Calc, const std::vector<std::string>& Q, uint32_t Seed) {
  const std::string& what = Q[0];
  auto need = [&Q](size_t n) {
    if (Q.size() != n) throw TUsageError{"wrong number of arguments for " + Q[0]};
  };
  if (what == "actor") {
    // With neither 2 nor 3 words, need(2) is certain to throw.
    if (Q.size() != 2 && Q.size() != 3) need(2);
    TWukgPlayerItem& a = Calc.Actor(Number(Q[1], "an actor"));
    if (Q.size() == 3) {
      const int32_t level = Number(Q[2], "a level");
      // The level moves by the difference: from level 5, asking for 8 gains 3 levels and asking
      // for 2 loses 3. The output reads the level back from the actor instead of echoing the
      // argument.
      if (level > a.Level()) a.GainLevels(level - a.Level(), false);
      else if (level < a.Level()) a.LoseLevels(a.Level() - level);
    }
    gamerandom::SetSeed(Seed);
    return Line({{"actor", a.ID},
                 {"level", a.Level()},
                 {"exp", a.Exp()},
                 {"hp", a.MaxHp()},
                 {"sp", a.MaxSp()},
                 {"attack", a.Attack()},
                 {"defence", a.Defense()},
                 {"spirit", a.Spirit()},
                 {"agility", a.Agility()}});
  }
  if (what == "exp") {
    need(2);
    TWukgPlayerItem& a = Calc.Actor(Number(Q[1], "an actor"));
    gamerandom::SetSeed(Seed);
    std::string out;
    const int32_t top = a.MaxLevel();
    for (int32_t level = 1; level <= top; ++level)
      out += "exp " + std::to_string(level) + " " + std::to_string(a.ExpForLevel(level)) + "\n";
    return out;
  }
  if (what == "attack") {
    need(3);
    // Both sides are parsed before either is set up, so a misspelt second side is reported before
    // a troop is built.
    const TSide from = ParseSide(Q[1]), to = ParseSide(Q[2]);
    TWukgUnitItem& attacker = Calc.Unit(from);
    TWukgUnitItem& target = Calc.Unit(to);
    gamerandom::SetSeed(Seed);
    // HandAttackDamage is called through the player type, and IsActor is what justifies the cast.
    const int32_t damage = attacker.IsActor()
                               ? static_cast<TWukgPlayerItem&>(attacker).HandAttackDamage(target)
                               : attacker.AttackDamage(target);
    return Line({{"damage", damage}});
  }
  if (what == "skill") {
    int32_t draws = 1;
    // A copy, so that the option can be cut off: "skill actor:1 5 enemy:3:0 --draws 4" has six
    // words and shrinks to four. Without its count there are five, which the size check below
    // refuses.
    std::vector<std::string> q = Q;
    if (q.size() == 6 && q[4] == "--draws") {
      draws = Number(q[5], "--draws");
      if (draws < 0) throw TUsageError{"--draws takes a count of 0 or more"};
      q.resize(4);
    }
    if (q.size() != 4) throw TUsageError{"wrong number of arguments for skill"};
    const TSide user = ParseSide(q[1]), target = ParseSide(q[3]);
    if (!user.Actor || target.Actor) throw TUsageError{"skill takes an actor and an enemy"};
    TWukgPlayerItem& actor = Calc.Actor(user.Id);
    const int32_t skill = Number(q[2], "a skill");
    DbSkill->ItemById(skill);
    TWukgUnitItem& enemy = Calc.Unit(target);
    gamerandom::SetSeed(Seed);
    std::string out;
    // Seeded once before the loop, the draws continue one random sequence instead of repeating the
    // first. A count of 0 gives empty output.
    for (int32_t i = 0; i < draws; ++i) out += Line({{"effect", actor.SkillEffect(skill, enemy)}});
    return out;
  }
  if (what == "usable") {
    need(4);
    const TSide user = ParseSide(Q[1]);
    if (!user.Actor) throw TUsageError{"usable takes an actor"};
    TWukgPlayerItem& actor = Calc.Actor(user.Id);
    const int32_t skill = Number(Q[2], "a skill");
    const int32_t scene = Number(Q[3], "a scene");
    // Checked before the cast to uint8_t, where 256 would wrap round to scene 0.
    if (scene < 0 || scene > 255) throw TUsageError{"a scene is 0 to 255"};
    Calc.State().SetSceneIndex(static_cast<uint8_t>(scene));
    gamerandom::SetSeed(Seed);
    return Line({{"usable", actor.CanUseSkill(skill) ? 1 : 0}});
  }
  throw TUsageError{"unknown query " + what};
}

}  // namespace

// out is added to only once Query has returned its whole text, so a failed run leaves it as it was
// and adds only to err.
int RunBattleCalc(const std::vector<std::string>& args, std::string& out, std::string& err) {
  try {
    if (args.empty()) throw TUsageError{"no game folder"};
    const std::string& folder = args[0];
    uint32_t seed = 0;
    int32_t condition = 0;
    size_t i = 1;
    // Options count only before the query; the first other word ends the loop. A "--seed" with no
    // value after it also ends it and is then refused as an unknown query.
    for (; i < args.size(); ++i) {
      if (args[i] == "--seed" && i + 1 < args.size()) {
        const std::string& text = args[++i];
        const char* end = text.data() + text.size();
        // Parsed as unsigned, so seeds run from 0 to 4294967295 and a minus sign is refused.
        auto [at, ec] = std::from_chars(text.data(), end, seed);
        if (text.empty() || ec != std::errc() || at != end) throw TUsageError{"not a seed: " + text};
      } else if (args[i] == "--condition" && i + 1 < args.size()) {
        condition = Number(args[++i], "--condition");
        if (condition < 0 || condition > 4) throw TUsageError{"a battle condition is 0 to 4"};
      } else {
        break;
      }
    }
    const std::vector<std::string> query(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    if (query.empty()) throw TUsageError{"no query"};
    // The game is loaded before the query word is examined. If Query throws, calc is destroyed
    // before the handler's body runs, so the global folders are already restored there.
    TCalculator calc(folder, condition);
    out += Query(calc, query, seed);
    return 0;
  } catch (const TUsageError& e) {
    err += "battlecalc: " + e.What + "\n" + kUsage;
    return 2;
  } catch (const EGameError& e) {
    err += std::string("battlecalc: ") + e.what() + "\n";
    return 1;
  }
}
