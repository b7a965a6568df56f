// Switches, variables, timers, gold, items and party members. Each takes
// effect at once; all but gold let every map event choose its page again,
// since page conditions depend on these values.
//
// A value given as a pair of arguments (source, value): source 0 is the
// value itself, source 1 the variable whose id is the value, any other 0.
#include <algorithm>
#include <cstdint>

#include "data/DataBaseObj.h"
#include "data/WD_Battle.h"
#include "game/GameAudio.h"
#include "game/GameState.h"
#include "game/SceneLink.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_System.h"
#include "game/interpreter/ScripterBattlers.h"
#include "game/interpreter/ScripterCommands.h"
#include "game/interpreter/ScripterWorld.h"
#include "game/interpreter/WGD_Scripter.h"
#include "media/GameRandom.h"

namespace {

constexpr int64_t kVariableMax = 9999999;

TWukgSystem& System(TWukgBaseScripter& s) { return *s.State().System; }
TWukgPartyInfo& Party(TWukgBaseScripter& s) { return *s.State().PartyInfo; }

int32_t Operand(TWukgBaseScripter& s, const TWukEventScriptLine& line, int32_t source, int32_t value) {
  const int32_t kind = line.Arg(source);
  if (kind == 0) return line.Arg(value);
  if (kind == 1) return System(s).Variable(line.Arg(value));
  return 0;
}

// The target ids of a switch or variable command, ascending: Arg 0 = 0 one
// id (Arg 1), 1 the range Arg 1 to Arg 2, 2 the id in variable Arg 1; false
// for another kind. First > Last: none.
bool TargetRange(TWukgBaseScripter& s, const TWukEventScriptLine& line, int64_t& first, int64_t& last) {
  switch (line.Arg(0)) {
    case 0:
      first = last = line.Arg(1);
      return true;
    case 1:
      first = line.Arg(1);
      last = line.Arg(2);
      return true;
    case 2:
      first = last = System(s).Variable(line.Arg(1));
      return true;
    default:
      return false;
  }
}

// The ids of First..Last the tables hold (1..limit), ascending. Reads
// outside them give 0 and writes there are ignored, so a range as wide as
// the integers costs no more than the table.
template <class F>
void ForEachTarget(TWukgBaseScripter& s, int64_t first, int64_t last, int32_t limit, F each) {
  if (first < 1) first = 1;
  if (last > limit) last = limit;
  if (last - first >= TWukgBaseScripter::kIdsPerLine)
    s.ChargeLines(static_cast<int32_t>((last - first) / TWukgBaseScripter::kIdsPerLine));
  for (int64_t id = first; id <= last; ++id) each(static_cast<int32_t>(id));
}

// 10210
void Switches(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TWukgSystem& system = System(s);
  const int32_t op = line.Arg(3);
  int64_t first = 0, last = -1;
  if (op >= 0 && op <= 2 && TargetRange(s, line, first, last)) {
    ForEachTarget(s, first, last, TWukgSystem::MaxSwitchId(), [&](int32_t id) {
      const uint8_t value = op == 0 ? 1 : op == 1 ? 0 : static_cast<uint8_t>(system.Switch(id) ^ 1);
      system.SetSwitch(id, value);
    });
  }
  scripter_world::RefreshAllPages(s.State());
}

int32_t RandomBetween(int32_t a, int32_t b) {
  const int64_t low = a < b ? a : b, high = a < b ? b : a;
  const int64_t span = high - low + 1;
  if (span <= INT32_MAX) return static_cast<int32_t>(low + Random(static_cast<int32_t>(span)));
  return static_cast<int32_t>(low +
                              static_cast<int64_t>(gamerandom::RandomReal() * static_cast<double>(span)));
}

int32_t OtherValue(TWukgBaseScripter& s, int32_t which) {
  TGameState& state = s.State();
  const TWukgPartyInfo& party = Party(s);
  switch (which) {
    case 0:
      return party.Gold();
    case 1:
      return party.Timer1Seconds();
    case 2:
      return party.MemberCount();
    case 3:
      return System(s).SaveCount;
    case 4:
      return party.Battles();
    case 5:
      return party.Victories();
    case 6:
      return party.Defeats();
    case 7:
      return party.Escapes();
    case 8:
      return state.Audio->MusicPosition();
    case 9:
      return party.Timer2Seconds();
    default:
      return 0;
  }
}

// The operand of the variable command, computed afresh for each target.
int32_t VariableOperand(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TWukgSystem& system = System(s);
  const int32_t a = line.Arg(5), b = line.Arg(6);
  switch (line.Arg(4)) {
    case 0:
      return a;
    case 1:
      return system.Variable(a);
    case 2:
      return system.Variable(system.Variable(a));
    case 3:
      return RandomBetween(a, b);
    case 4:
      return b == 0 ? Party(s).ItemCount(a) : b == 1 ? Party(s).EquippedCount(a) : 0;
    case 5:
      return scripter_battlers::ActorField(s.State(), a, b);
    case 6:
      return scripter_world::CharacterField(s.State(), s.CurrentFrame().EventId, a, b);
    case 7:
      return OtherValue(s, a);
    case 8:
      return scripter_battlers::EnemyField(s.State(), a, b);
    default:
      return 0;
  }
}

// 10220
void Variables(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TWukgSystem& system = System(s);
  const int32_t op = line.Arg(3);
  int64_t first = 0, last = -1;
  if (!TargetRange(s, line, first, last)) {
    scripter_world::RefreshAllPages(s.State());
    return;
  }
  // Ids the table cannot hold (below 1, above its limit) store nothing, but
  // their operand is computed all the same: a random one draws its number
  // and a missing actor, event or enemy is reported. Nothing an operand
  // reads changes between them, so one computation stands for all but the
  // draws.
  const int32_t limit = TWukgSystem::MaxVariableId();
  auto unstored = [&](int64_t count) {
    if (count <= 0) return;
    if (line.Arg(4) == 3) gamerandom::Skip(static_cast<uint64_t>(count));
    else VariableOperand(s, line);
  };
  unstored(std::min<int64_t>(last, 0) - first + 1);
  ForEachTarget(s, first, last, limit, [&](int32_t id) {
    int64_t operand = VariableOperand(s, line);
    if ((op == 4 || op == 5) && operand == 0) operand = 1;
    int64_t v = system.Variable(id);
    switch (op) {
      case 0:
        v = operand;
        break;
      case 1:
        v += operand;
        break;
      case 2:
        v -= operand;
        break;
      case 3:
        v *= operand;
        break;
      case 4:
        v /= operand;  // truncated toward zero
        break;
      case 5:
        v %= operand;  // the sign of v
        break;
      default:
        break;
    }
    if (v > kVariableMax) v = kVariableMax;
    if (v < -kVariableMax) v = -kVariableMax;
    system.SetVariable(id, static_cast<int32_t>(v));
  });
  unstored(last - std::max<int64_t>(first, int64_t{limit} + 1) + 1);
  scripter_world::RefreshAllPages(s.State());
}

// 10230
void Timer(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TWukgPartyInfo& party = Party(s);
  const int32_t which = line.Arg(5);
  switch (line.Arg(0)) {
    case 0:
      if (line.Arg(1) == 0 || line.Arg(1) == 1) party.SetTimer(which, Operand(s, line, 1, 2));
      break;
    case 1:
      party.StartTimer(which, static_cast<uint8_t>(line.Arg(3)), static_cast<uint8_t>(line.Arg(4)));
      break;
    case 2:
      party.StopTimer(which);
      break;
    default:
      break;
  }
  scripter_world::RefreshAllPages(s.State());
}

// 10310
void Gold(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  const int32_t amount = Operand(s, line, 1, 2);
  if (line.Arg(0) == 0) Party(s).AddGold(amount);
  else Party(s).SubtractGold(amount);
}

// 10320
void Items(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  const int32_t id = Operand(s, line, 1, 2), count = Operand(s, line, 3, 4);
  if (line.Arg(0) == 0) Party(s).AddItem(id, count);
  else Party(s).RemoveItem(id, count);
  scripter_world::RefreshAllPages(s.State());
}

// 10330
void PartyMembers(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TGameState& state = s.State();
  TWukgPartyInfo& party = Party(s);
  TBattleSceneLink* battle = state.Links.Battle;
  const bool inBattle = state.SceneIndex() == sceneBattle && battle;
  // The actors the battle's ready queue names, by database id.
  int32_t ready[5] = {-1, -1, -1, -1, -1};
  if (inBattle)
    for (int i = 0; i < 5; ++i) {
      const int32_t index = battle->ReadyQueue[static_cast<size_t>(i)];
      ready[i] = index >= 0 && index < party.MemberCount() ? party.MemberId(index) : -1;
    }
  const int32_t before = party.MemberCount();
  const int32_t actorId = Operand(s, line, 1, 2);
  const int32_t op = line.Arg(0);
  if (op == 0) {
    party.AddMember(actorId);
    if (inBattle) scripter_battlers::ArrangeBattlePositions(state);
  } else if (op == 1) {
    party.RemoveMember(actorId);
  }
  scripter_world::RefreshPartyGraphic(state);
  scripter_world::RefreshAllPages(state);
  if (state.SceneIndex() == sceneField && state.Links.Field) state.Links.Field->CheckPartyDefeated();
  if (!inBattle || state.SceneIndex() != sceneBattle) return;
  if (party.MemberCount() < before) {
    size_t p = 0;
    for (int i = 0; i < 5 && p < battle->ReadyQueue.size(); ++i) {
      int32_t index = -1;
      for (int32_t m = 0; m < party.MemberCount(); ++m)
        if (ready[i] >= 0 && party.MemberId(m) == ready[i]) index = m;
      battle->ReadyQueue[p] = index;
      if (index >= 0) ++p;
    }
  }
  battle->RefreshStatusWindow();
  const int32_t layout = DbBattle ? DbBattle->Layout : 0;
  if (layout == 0) {
    battle->SetPhase(1);
    battle->HideStatusCursor();
    battle->HideCommandWindow();
  } else {
    battle->SetStatusWindowX(0);
  }
}

}  // namespace

void RegisterVariableCommands(TScriptCommandTable& Table) {
  Table.Register(ecSwitches, &Switches);
  Table.Register(ecVariables, &Variables);
  Table.Register(ecTimer, &Timer);
  Table.Register(ecGold, &Gold);
  Table.Register(ecItems, &Items);
  Table.Register(ecPartyMembers, &PartyMembers);
}
