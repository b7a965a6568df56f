// A small database for the menu's tests: four actors with flat parameter
// curves, items of every kind the menu uses, a few skills, and short terms
// that read back plainly (see tests/support/TextProbe.h).
//
//   actor  name   HP   SP  attack defence spirit agility
//   1      Aldo   100  20    10     10      10     10
//   2      Brin   110  30    11     11      11     11
//   3      Cato   120  40    12     12      12     12
//   4      Dara   130  50    13     13      13     13
//
// Items: kSword (weapon, attack 5), kAxe (two-handed, attack 9, agility -2),
// kShield (defence 4), kCursedCap (helmet that cannot be taken off),
// kPotion (40 HP, one member), kTonic (20 HP, the whole party), kFeather
// (revives: cures the death state, 50 HP, the fallen only), kBook (teaches
// kFlare), kSeed (attack +3), kLamp (switch 7), kWard (special: skill kWall,
// the user). Skills: kCure (one ally, 8 SP, 30 HP), kFlare (an enemy),
// kReturn (teleport, 5 SP), kFlee (escape), kSignal (switch 9), kWall (the
// user, adds state 2), kRally (all allies, 10 % of SP).
#pragma once

#include <cstdint>
#include <string>

#include "data/DataBaseObj.h"

namespace menu_data {

enum : int32_t {
  kSword = 1,
  kAxe,
  kShield,
  kCursedCap,
  kPotion,
  kTonic,
  kFeather,
  kBook,
  kSeed,
  kLamp,
  kWard,
};
enum : int32_t { kCure = 1, kFlare, kReturn, kFlee, kSignal, kWall, kRally };
constexpr int32_t kGuardState = 2;

inline void Fill() {
  const char* names[4] = {"Aldo", "Brin", "Cato", "Dara"};
  for (int32_t id = 1; id <= 4; ++id) {
    TWukPlayerItem& a = *DbPlayer->GetOrCreate(id);
    a.Name = names[id - 1];
    a.Title = "T" + std::to_string(id);
    a.ClassId = 0;
    a.InitialLevel = 1;
    const int32_t values[6] = {90 + 10 * id, 10 + 10 * id, 9 + id, 9 + id, 9 + id, 9 + id};
    for (int32_t k = 0; k < 6; ++k)
      for (int32_t level = 1; level <= 99; ++level) a.SetParameter(k, level, values[k]);
    for (int32_t slot = 0; slot < 5; ++slot) a.SetInitialEquipment(slot, 0);
  }
  DbStatus->GetOrCreate(1)->Name = "Down";
  DbStatus->GetOrCreate(kGuardState)->Name = "Guard";

  const auto item = [](int32_t id, const char* name, uint8_t kind) -> TWukItemItem& {
    TWukItemItem& i = *DbItem->GetOrCreate(id);
    i.Name = name;
    i.Description = std::string("About ") + name;
    i.Kind = kind;
    return i;
  };
  item(kSword, "Sword", kItemWeapon).Attack = 5;
  TWukItemItem& axe = item(kAxe, "Axe", kItemWeapon);
  axe.Attack = 9;
  axe.Agility = -2;
  axe.TwoHanded = 1;
  item(kShield, "Shield", kItemShield).Defence = 4;
  item(kCursedCap, "Cap", kItemHelmet).Cursed = 1;
  item(kPotion, "Potion", kItemMedicine).HpRecovery = 40;
  TWukItemItem& tonic = item(kTonic, "Tonic", kItemMedicine);
  tonic.HpRecovery = 20;
  tonic.MedicineScope = 1;
  TWukItemItem& feather = item(kFeather, "Feather", kItemMedicine);
  feather.HpRecovery = 50;
  feather.DeadOnly = 1;
  feather.SetStateFlagCount(1);
  feather.States[0] = 1;
  item(kBook, "Book", kItemSkillBook).SkillId = kFlare;
  item(kSeed, "Seed", kItemSeed).AttackGain = 3;
  item(kLamp, "Lamp", kItemSwitch).SwitchId = 7;
  item(kWard, "Ward", kItemSpecial).SkillId = kWall;

  const auto skill = [](int32_t id, const char* name, uint8_t kind, uint8_t scope) -> TWukSkillItem& {
    TWukSkillItem& s = *DbSkill->GetOrCreate(id);
    s.Name = name;
    s.Description = std::string("Skill ") + name;
    s.Kind = kind;
    s.Scope = scope;
    s.UsableOnField = 1;
    s.Variance = 0;
    s.SpiritInfluence = 0;
    return s;
  };
  TWukSkillItem& cure = skill(kCure, "Cure", kSkillNormal, 3);
  cure.Cost = 8;
  cure.BasePower = 30;
  cure.AffectsHp = 1;
  skill(kFlare, "Flare", kSkillNormal, 0).Cost = 4;
  skill(kReturn, "Return", kSkillTeleport, 0).Cost = 5;
  skill(kFlee, "Flee", kSkillEscape, 0).Cost = 6;
  TWukSkillItem& signal = skill(kSignal, "Signal", kSkillSwitch, 0);
  signal.Cost = 2;
  signal.SwitchId = 9;
  TWukSkillItem& wall = skill(kWall, "Wall", kSkillNormal, 2);
  wall.SetStateFlagCount(kGuardState);
  wall.States[kGuardState - 1] = 1;
  wall.ReverseStateEffect = 1;
  TWukSkillItem& rally = skill(kRally, "Rally", kSkillNormal, 4);
  rally.CostIsPercent = 1;
  rally.CostPercent = 10;
  rally.BasePower = 5;
  rally.AffectsSp = 1;

  TWukVocabulary& t = *DbVocabulary;
  t.Possessed = "Own";
  t.Currency = "G";
  t.MenuItem = "Items";
  t.MenuSkill = "Skills";
  t.MenuEquipment = "Equip";
  t.MenuSave = "Save";
  t.MenuQuit = "Quit";
  t.MenuStatus = "Status";
  t.MenuRow = "Row";
  t.MenuOrder = "Order";
  t.MenuWaitOn = "WaitOn";
  t.MenuWaitOff = "WaitOff";
  t.Level = "Level";
  t.Hp = "HP";
  t.Sp = "SP";
  t.NormalState = "Fine";
  t.Exp = "Exp";
  t.LevelShort = "L";
  t.HpShort = "H";
  t.SpShort = "S";
  t.SpCost = "Cost";
  t.Attack = "Atk";
  t.Defence = "Def";
  t.Spirit = "Spi";
  t.Agility = "Agi";
  t.Weapon = "Wpn";
  t.Shield = "Shd";
  t.Armour = "Arm";
  t.Helmet = "Hlm";
  t.Accessory = "Acc";
  t.SavePrompt = "Save where?";
  t.LoadPrompt = "Load which?";
  t.File = "File";
  t.QuitQuestion = "Quit the game?";
  t.Yes = "Yes";
  t.No = "No";
}

}  // namespace menu_data
