// The commands that change actors: experience, levels, parameters, skills,
// equipment, HP, SP, states, full recovery, damage by a formula, class and
// battle commands, and the name, title, walking graphic, face and combo of
// one actor.
//
// Most of them name their targets the same way (Args 0 and 1: the whole
// party, one actor by id, or the actor whose id a variable holds) and run
// once per target; on the field a party the command left without a living
// member then ends in game over. A single actor need not be in the party.
//
// A value given as a pair of arguments (source, value): source 0 is the value
// itself, source 1 the variable whose id is the value, any other 0.
#include <algorithm>
#include <cstdint>

#include "data/DataBaseObj.h"
#include "data/WD_Item.h"
#include "game/GameState.h"
#include "game/SceneLink.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Player.h"
#include "game/WGD_System.h"
#include "game/interpreter/ScripterCommands.h"
#include "game/interpreter/ScripterWorld.h"
#include "game/interpreter/WGD_Scripter.h"
#include "media/GameRandom.h"

namespace {

TWukgPlayer& Actors(TWukgBaseScripter& s) { return *s.State().Actors; }

int32_t Operand(TWukgBaseScripter& s, const TWukEventScriptLine& line, int32_t source, int32_t value) {
  const int32_t kind = line.Arg(source);
  if (kind == 0) return line.Arg(value);
  if (kind == 1 && s.State().System) return s.State().System->Variable(line.Arg(value));
  return 0;
}

// Runs each on every target actor of the line: Arg 0 = 0 the party's members
// in order, 1 the actor with id Arg 1, another value the actor whose id is
// variable Arg 1. A missing actor raises before anything changes; a failure
// part-way leaves the members before it changed. Afterwards, on the field,
// the party's defeat is checked.
template <class F>
void ForEachTargetActor(TWukgBaseScripter& s, const TWukEventScriptLine& line, F each) {
  TGameState& state = s.State();
  const int32_t who = line.Arg(0);
  if (who == 0) {
    const int32_t size = PartySize(state);
    if (size == 0) return;
    // Held by index: a member's change may call out (level-up lines, states).
    for (int32_t slot = 0; slot < size; ++slot)
      if (TWukgPlayerItem* actor = PartyMember(state, slot)) each(*actor);
  } else {
    const int32_t id = who == 1 ? line.Arg(1) : state.System ? state.System->Variable(line.Arg(1)) : 0;
    each(Actors(s).Actor(id));
  }
  if (state.SceneIndex() == sceneField && state.Links.Field) state.Links.Field->CheckPartyDefeated();
}

// 10410
void Experience(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  const int32_t op = line.Arg(2), amount = Operand(s, line, 3, 4);
  const bool show = line.Arg(5) != 0;
  ForEachTargetActor(s, line, [&](TWukgPlayerItem& a) {
    if (op == 0) a.AddExp(amount, show);
    else if (op == 1) a.LoseExp(amount);
  });
}

// 10420
void Level(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  const int32_t op = line.Arg(2), levels = Operand(s, line, 3, 4);
  const bool show = line.Arg(5) != 0;
  ForEachTargetActor(s, line, [&](TWukgPlayerItem& a) {
    if (op == 0) a.GainLevels(levels, show);
    else if (op == 1) a.LoseLevels(levels);
  });
}

// 10430
void Parameter(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  const int32_t op = line.Arg(2), kind = line.Arg(3), amount = Operand(s, line, 4, 5);
  ForEachTargetActor(s, line, [&](TWukgPlayerItem& a) {
    if (op == 0) a.AddParamBonus(kind, amount);
    else if (op == 1) a.SubtractParamBonus(kind, amount);
  });
}

// 10440
void Skills(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  const int32_t op = line.Arg(2), skill = Operand(s, line, 3, 4);
  ForEachTargetActor(s, line, [&](TWukgPlayerItem& a) {
    if (op == 0) a.LearnSkill(skill);
    else if (op == 1) a.ForgetSkill(skill);
  });
}

// A two-weapon actor holding one weapon takes a second one-handed weapon in
// its other hand.
int32_t EquipSlotFor(const TWukgPlayerItem& a, const TWukItemItem& item) {
  int32_t slot = item.EquipSlot();
  if (item.IsWeapon() && a.TwoWeapons && a.Equipment(0) != 0 && a.Equipment(1) == 0 && !item.IsTwoHanded()) {
    const TWukItemItem* held = DbItem->Find(a.Equipment(0));
    if (!held || !held->IsTwoHanded()) slot = 1;
  }
  return slot;
}

bool IsWeaponId(int32_t ItemId) {
  const TWukItemItem* item = ItemId > 0 && DbItem ? DbItem->Find(ItemId) : nullptr;
  return item && item->IsWeapon();
}

// 10450
void Equipment(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  const int32_t op = line.Arg(2), itemId = Operand(s, line, 3, 4), slot = line.Arg(3);
  ForEachTargetActor(s, line, [&](TWukgPlayerItem& a) {
    if (op == 0) {
      const TWukItemItem& item = DbItem->ItemById(itemId);
      a.Equip(EquipSlotFor(a, item), itemId);
    } else if (op == 1) {
      if (slot == 5) {
        for (int32_t i = 0; i < 5; ++i) a.Unequip(i);
      } else if (slot >= 0 && slot < 5) {
        a.Unequip(slot);
      }
    }
    // In battle the sprite shows the weapons now held.
    if (s.State().SceneIndex() == sceneBattle && (a.Equipment(0) != 0 || IsWeaponId(a.Equipment(1))))
      a.LoadBattleGraphics();
  });
}

// 10460
void Hp(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  const int32_t op = line.Arg(2), amount = Operand(s, line, 3, 4);
  const bool mayKill = line.Arg(5) != 0;
  ForEachTargetActor(s, line, [&](TWukgPlayerItem& a) {
    if (op == 0) a.Heal(amount);
    else if (op == 1) a.EventDamage(amount, mayKill);
  });
}

// 10470
void Sp(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  const int32_t op = line.Arg(2), amount = Operand(s, line, 3, 4);
  ForEachTargetActor(s, line, [&](TWukgPlayerItem& a) {
    if (op == 0) a.GainSp(amount);
    else if (op == 1) a.LoseSp(amount);
  });
}

// 10480
void States(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  const int32_t op = line.Arg(2), stateId = line.Arg(3);
  ForEachTargetActor(s, line, [&](TWukgPlayerItem& a) {
    if (op == 0) a.AddState(stateId);
    else if (op == 1) a.RemoveState(stateId);
  });
}

// 10490
void FullRecovery(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  ForEachTargetActor(s, line, [](TWukgPlayerItem& a) { a.RecoverAll(); });
}

// 10500: base less the target's defence and spirit by their effects, with a
// variance of up to Arg 5 tenths; the value before the HP change is stored.
void Damage(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  const int64_t base = line.Arg(2), defenseEffect = line.Arg(3), spiritEffect = line.Arg(4);
  const int64_t variance = line.Arg(5);
  const bool store = (line.Arg(6) & 0xFF) != 0;
  const int32_t variable = line.Arg(7);
  ForEachTargetActor(s, line, [&](TWukgPlayerItem& a) {
    int64_t d = base - defenseEffect * a.Defense() / 400 - spiritEffect * a.Spirit() / 800;
    if (d < 0) d = 0;
    if (variance > 0) {
      const int64_t spread = std::max<int64_t>(1, d * variance / 10);
      const int32_t l = static_cast<int32_t>(std::min<int64_t>(spread, INT32_MAX - 1));
      d += Random(l + 1) - l / 2;
    }
    const int32_t value = static_cast<int32_t>(std::clamp<int64_t>(d, INT32_MIN, INT32_MAX));
    if (store && s.State().System) {
      s.State().System->SetVariable(variable, value);
      scripter_world::RefreshAllPages(s.State());
    }
    a.Damage(value, true);
  });
}

// 1008
void ChangeClass(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  const int32_t classId = line.Arg(2), skillMode = line.Arg(4), parameterMode = line.Arg(5);
  const bool levelReset = line.Arg(3) != 0, show = line.Arg(6) != 0;
  ForEachTargetActor(s, line, [&](TWukgPlayerItem& a) {
    a.ChangeClass(classId, levelReset, skillMode, parameterMode, show);
  });
}

// 1009
void ChangeBattleCommands(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  const int32_t commandId = line.Arg(2);
  const bool add = line.Arg(3) != 0;
  ForEachTargetActor(s, line, [&](TWukgPlayerItem& a) { a.ChangeBattleCommands(commandId, add); });
}

// 10610
void ChangeName(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  Actors(s).Actor(line.Arg(0)).SetName(line.Text);
}

// 10620
void ChangeTitle(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  Actors(s).Actor(line.Arg(0)).SetTitle(line.Text);
}

// 10630: the party's sprite follows its first member.
void ChangeWalkingGraphic(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  Actors(s).Actor(line.Arg(0)).SetCharSet(line.Text, line.Arg(1), line.Arg(2) != 0);
  scripter_world::RefreshPartyGraphic(s.State());
}

// 10640: every party slot holding the actor loads the new face.
void ChangeFace(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  const int32_t actorId = line.Arg(0);
  Actors(s).Actor(actorId).SetFace(line.Text, line.Arg(1));
  TWukgPartyInfo* party = s.State().PartyInfo.get();
  if (!party) return;
  for (int32_t slot = 0; slot < party->MemberCount(); ++slot)
    if (party->MemberId(slot) == actorId) party->LoadFace(slot);
}

// 1007: the combo holds until the actor's next battle preparation.
void Combo(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  const int32_t actorId = line.Arg(0);
  if (actorId > Actors(s).ActorCount()) return;
  TWukgPlayerItem& a = Actors(s).Actor(actorId);
  a.ComboCommand = line.Arg(1);
  a.ComboCount = line.Arg(2);
}

}  // namespace

void RegisterActorCommands(TScriptCommandTable& Table) {
  Table.Register(ecExperience, &Experience);
  Table.Register(ecLevel, &Level);
  Table.Register(ecParameter, &Parameter);
  Table.Register(ecSkills, &Skills);
  Table.Register(ecEquipment, &Equipment);
  Table.Register(ecHp, &Hp);
  Table.Register(ecSp, &Sp);
  Table.Register(ecStates, &States);
  Table.Register(ecFullRecovery, &FullRecovery);
  Table.Register(ecDamage, &Damage);
  Table.Register(ecChangeClass, &ChangeClass);
  Table.Register(ecChangeBattleCommands, &ChangeBattleCommands);
  Table.Register(ecChangeName, &ChangeName);
  Table.Register(ecChangeTitle, &ChangeTitle);
  Table.Register(ecChangeWalkingGraphic, &ChangeWalkingGraphic);
  Table.Register(ecChangeFace, &ChangeFace);
  Table.Register(ecCombo, &Combo);
}
