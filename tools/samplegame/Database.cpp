// The game database: four heroes with classes and skills, items and
// equipment, enemies and troops (the boss with battle events), states,
// attributes, terrains, animations, tile sets, switches, variables, common
// events, the system record, the terms and the battle settings.
#include "tools/samplegame/Database.h"

#include <memory>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/DataBaseObjWriter.h"
#include "tools/samplegame/AssetNames.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/Script.h"
#include "tools/samplegame/Tiles.h"

namespace sample {
namespace {

using namespace asset;

void Music(TWukMusic& m, const char* name, int volume = 90) {
  m.Name = name;
  m.Volume = volume;
}
void Sound(TWukSound& s, const char* name, int volume = 90) {
  s.Name = name;
  s.Volume = volume;
}
template <class Table>
auto* Item(Table& table, int id, const std::string& name) {
  auto* item = table.GetOrCreate(id);
  item->Name = name;
  return item;
}
// Growth from the value at level 1 to the value at level 99, evenly by level,
// so that every level of a short game shows.
template <class Record>
void Curves(Record& r, int hp0, int hp99, int sp0, int sp99, int atk0, int atk99, int def0, int def99,
            int spi0, int spi99, int agi0, int agi99) {
  const int lo[6] = {hp0, sp0, atk0, def0, spi0, agi0}, hi[6] = {hp99, sp99, atk99, def99, spi99, agi99};
  for (int k = 0; k < 6; ++k)
    for (int level = 1; level <= 99; ++level)
      r.SetParameter(k, level, lo[k] + (hi[k] - lo[k]) * (level - 1) / 98);
}

// What each hero learns by level, on the hero and on the hero's class alike
// (a class's list applies only after a class change).
struct Learning {
  int level, skill;
};
const std::vector<Learning> kLearnings[4] = {
    {{2, ids::kCleave}},
    {{1, ids::kFire}, {2, ids::kHeal}, {7, ids::kFlameWave}},
    {{1, ids::kCleave}},
    {{1, ids::kPowerShot}, {3, ids::kHeal}},
};
// The experience curve: base and increase (level 2 needs both, level 3
// twice the base and three times the increase, and so on).
constexpr int kExpBase[4] = {6, 6, 7, 6};
constexpr int kExpIncrease = 6;

template <class Record>
void Growth(Record& r, int hero) {
  r.Learnings.Clear();
  for (const Learning& l : kLearnings[hero]) {
    auto* item = r.Learnings.Append();
    item->Level = l.level;
    item->SkillId = l.skill;
  }
  r.ExpBase = kExpBase[hero];
  r.ExpIncrease = kExpIncrease;
  r.ExpCorrection = 0;
}

// Where each hero stands in battle (the middle of its figure): two files of
// two on the right, the swordsman and the warrior in the lower rank, the
// sorceress and the archer above them. A hero in the front row stands 24
// pixels nearer the foe than its place, one in the back row at it; a back
// attack mirrors the places (320 - x, the front row then 24 pixels further
// from the foe). The files stand 66 pixels apart, a fallen hero's width (42)
// and the row's 24, the ranks 64, so that the lower rank's turn markers (40
// pixels above a hero's middle) stand under the upper rank's feet: whatever
// row each hero is in, none covers another, fallen or not, and no marker
// touches a hero. The upper rank's markers keep below the one-line windows at
// the top, the lower rank's feet above the window row at the bottom; x 272 is
// the furthest place whose front-row place in a back attack (296 - x) is not
// held at the battle's least x of 24.
struct Place {
  int x, y;
};
constexpr Place kHeroPlaces[4] = {{206, 136}, {206, 72}, {272, 136}, {272, 72}};

void Actors() {
  struct Hero {
    const char* name;
    const char* title;
    int hp, sp, atk, def, spi, agi;
    int weapon, shield, armour, helmet;
  };
  const Hero heroes[4] = {
      {"Aldo", "Swordsman", 52, 6, 14, 12, 6, 10, ids::kBronzeSword, ids::kWoodShield, ids::kLeather,
       ids::kCap},
      {"Mira", "Mage", 34, 24, 7, 8, 16, 11, ids::kOakStaff, 0, ids::kRobe, 0},
      {"Brann", "Warrior", 64, 6, 16, 14, 4, 7, ids::kHandAxe, ids::kWoodShield, ids::kLeather, ids::kCap},
      {"Sela", "Archer", 42, 12, 11, 9, 10, 16, ids::kShortBow, 0, ids::kLeather, 0},
  };
  for (int i = 0; i < 4; ++i) {
    const Hero& h = heroes[i];
    TWukPlayerItem* a = Item(*DbPlayer, i + 1, h.name);
    a->Title = h.title;
    a->CharSetName = kHeroes;
    a->CharSetIndex = i;
    a->FaceName = kHeroFaces;
    a->FaceIndex = 4 * i;
    a->InitialLevel = i == 3 ? 3 : 1;
    a->ClassId = i + 1;
    a->BattleGraphicSet = i + 1;
    a->UnarmedAnimation = 1;
    Curves(*a, h.hp, h.hp * 20, h.sp, h.sp * 20 + 50, h.atk, h.atk * 12, h.def, h.def * 12, h.spi, h.spi * 12,
           h.agi, h.agi * 12);
    Growth(*a, i);
    a->SetInitialEquipment(0, h.weapon);
    a->SetInitialEquipment(1, h.shield);
    a->SetInitialEquipment(2, h.armour);
    a->SetInitialEquipment(3, h.helmet);
    for (int c = 0; c < 4; ++c) a->SetBattleCommand(c, c + 1);
    a->SetBattleCommand(4, 5);
    a->BattleX = kHeroPlaces[i].x;
    a->BattleY = kHeroPlaces[i].y;
  }
  // Brann shrugs off sleep; Mira is weak to nothing but fears swords.
  DbPlayer->ItemById(3).SetStateRankCount(3);
  DbPlayer->ItemById(3).StateRanks[2] = 4;
  DbPlayer->ItemById(2).SetAttributeRankCount(1);
  DbPlayer->ItemById(2).AttributeRanks[0] = 1;
}

void Classes() {
  const char* names[4] = {"Knight", "Sorceress", "Berserker", "Ranger"};
  for (int i = 0; i < 4; ++i) {
    TWukJobItem* c = Item(*DbJob, i + 1, names[i]);
    const TWukPlayerItem& a = DbPlayer->ItemById(i + 1);
    for (int k = 0; k < 6; ++k)
      for (int level = 1; level <= 99; ++level) c->SetParameter(k, level, a.Parameter(k, level));
    Growth(*c, i);
    for (int k = 0; k < 4; ++k) c->SetBattleCommand(k, k + 1);
    c->SetBattleCommand(4, 5);
    c->BattleGraphicSet = i + 1;
  }
}

void Skills() {
  struct S {
    int id;
    const char* name;
    const char* description;
    int cost, scope, animation, power, atkInf, spiInf;
    bool battle, field, heal;
    int attribute;
    const char* sound;
  };
  const S skills[] = {
      {ids::kFire, "Fire", "Burns one enemy.", 4, 0, 2, 24, 0, 3, true, false, false, 2, kSeFire},
      {ids::kHeal, "Heal", "Restores one ally's HP.", 5, 3, 3, 30, 0, 2, true, true, true, 0, kSeHeal},
      {ids::kFlameWave, "Flame Wave", "Burns every enemy.", 10, 1, 2, 30, 0, 3, true, false, false, 2,
       kSeFire},
      {ids::kCleave, "Cleave", "A heavy blow to one enemy.", 3, 0, 1, 12, 2, 0, true, false, false, 1,
       kSeHit},
      {ids::kPowerShot, "Power Shot", "An aimed arrow.", 3, 0, 1, 16, 2, 0, true, false, false, 0, kSeHit},
  };
  for (const S& s : skills) {
    TWukSkillItem* k = Item(*DbSkill, s.id, s.name);
    k->Description = s.description;
    k->UseMessage1 = std::string(" uses ") + s.name + "!";
    k->Cost = s.cost;
    k->Scope = static_cast<uint8_t>(s.scope);
    k->AnimationId = s.animation;
    k->BasePower = s.power;
    k->AttackInfluence = s.atkInf;
    k->SpiritInfluence = s.spiInf;
    k->UsableInBattle = s.battle;
    k->UsableOnField = s.field;
    k->AffectsHp = 1;
    k->ReverseStateEffect = 0;
    Sound(k->Sound, s.sound);
    if (s.heal) {
      k->SetStateFlagCount(1);
      k->States[0] = 0;
    }
    if (s.attribute) {
      k->SetAttributeFlagCount(s.attribute);
      k->Attributes[static_cast<size_t>(s.attribute - 1)] = 1;
    }
  }
  TWukSkillItem* escape = Item(*DbSkill, ids::kEscapeSpell, "Escape");
  escape->Kind = kSkillEscape;
  escape->Description = "Leave the dungeon.";
  escape->Cost = 6;
  escape->UsableOnField = 1;
  Sound(escape->Sound, kSeEscape);
}

void Items() {
  auto medicine = [](int id, const char* name, const char* desc, int price, int hp, int sp) {
    TWukItemItem* i = Item(*DbItem, id, name);
    i->Description = desc;
    i->Kind = kItemMedicine;
    i->Price = price;
    i->HpRecovery = hp;
    i->SpRecovery = sp;
    i->AnimationId = 3;
    return i;
  };
  medicine(ids::kPotion, "Potion", "Restores 50 HP.", 20, 50, 0);
  medicine(ids::kEther, "Ether", "Restores 20 SP.", 60, 0, 20);
  TWukItemItem* antidote = medicine(ids::kAntidote, "Antidote", "Cures poison.", 15, 0, 0);
  antidote->SetStateFlagCount(ids::kPoison);
  antidote->States[static_cast<size_t>(ids::kPoison - 1)] = 1;
  TWukItemItem* feather = medicine(ids::kFeather, "Phoenix Down", "Revives a fallen ally.", 150, 0, 0);
  feather->HpRecoveryPercent = 25;
  feather->DeadOnly = 1;
  feather->SetStateFlagCount(1);
  feather->States[0] = 1;
  struct Gear {
    int id;
    const char* name;
    const char* desc;
    uint8_t kind;
    int price, atk, def, spi, agi;
    int actor;    // the one hero who may use it, 0 for all
    int picture;  // weapon picture (row of the weapon sheet)
  };
  const Gear gear[] = {
      {ids::kBronzeSword, "Bronze Sword", "A plain, honest blade.", kItemWeapon, 80, 10, 0, 0, 0, 1, 0},
      {ids::kOakStaff, "Oak Staff", "Carved with old runes.", kItemWeapon, 60, 4, 0, 6, 0, 2, 1},
      {ids::kHandAxe, "Hand Axe", "Heavy and sure.", kItemWeapon, 90, 13, 0, 0, -2, 3, 2},
      {ids::kShortBow, "Short Bow", "Light and quick.", kItemWeapon, 85, 9, 0, 0, 3, 4, 3},
      {ids::kWoodShield, "Wood Shield", "Better than nothing.", kItemShield, 40, 0, 4, 0, 0, 0, -1},
      {ids::kLeather, "Leather Armour", "Tanned hide.", kItemArmour, 70, 0, 6, 0, 0, 0, -1},
      {ids::kRobe, "Silk Robe", "", kItemArmour, 90, 0, 3, 4, 0, 2, -1},
      {ids::kCap, "Leather Cap", "Keeps the rain off.", kItemHelmet, 30, 0, 2, 0, 0, 0, -1},
      {ids::kCharm, "Lucky Charm", "Wards off poison.", kItemAccessory, 200, 0, 1, 1, 1, 0, -1},
      {ids::kIronSword, "Iron Sword", "Keen and heavy.", kItemWeapon, 240, 18, 0, 0, -1, 1, 0},
  };
  for (const Gear& g : gear) {
    TWukItemItem* i = Item(*DbItem, g.id, g.name);
    i->Description = g.id == ids::kRobe ? Cn("轻薄的魔法长袍") : g.desc;
    i->Kind = g.kind;
    i->Price = g.price;
    i->Attack = g.atk;
    i->Defence = g.def;
    i->Spirit = g.spi;
    i->Agility = g.agi;
    i->AnimationId = 1;
    if (g.actor) {
      i->ActorSetCount = 4;
      i->ActorSet.assign(4, 0);
      i->ActorSet[static_cast<size_t>(g.actor - 1)] = 1;
    }
    if (g.picture >= 0) {
      i->BattleAnimationData.Clear();
      for (int a = 1; a <= 4; ++a) {
        auto* d = i->BattleAnimationData.GetOrCreate(a);
        d->WeaponPicture = g.picture;
        d->Movement = g.picture == 3 ? 0 : 1;
        d->Ranged = g.picture == 3;
        d->WeaponAnimation = 1;
      }
      i->SetAttributeFlagCount(1);
      i->Attributes[0] = g.picture == 1 ? 0 : 1;
    }
  }
  DbItem->ItemById(ids::kCharm).SetStateFlagCount(ids::kPoison);
  DbItem->ItemById(ids::kCharm).States[static_cast<size_t>(ids::kPoison - 1)] = 1;
  TWukItemItem* key = Item(*DbItem, ids::kOldKey, "Old Key");
  key->Description = "Opens the shrine's gate.";
  key->Kind = kItemCommon;
  key->Uses = 0;
  TWukItemItem* tome = Item(*DbItem, ids::kTome, "Tome of Flames");
  tome->Description = "Teaches Flame Wave.";
  tome->Kind = kItemSkillBook;
  tome->SkillId = ids::kFlameWave;
  tome->Price = 300;
  TWukItemItem* seed = Item(*DbItem, ids::kPowerSeed, "Power Seed");
  seed->Description = "Raises attack by 3 for good.";
  seed->Kind = kItemSeed;
  seed->AttackGain = 3;
  seed->Price = 500;
}

void States() {
  TWukStatusItem* down = Item(*DbStatus, 1, "Down");
  down->Message1 = " falls!";
  down->Message2 = " is defeated!";
  TWukStatusItem* poison = Item(*DbStatus, ids::kPoison, "Poison");
  poison->Persistence = 1;
  poison->Color = 6;
  poison->HpTurnPercent = 5;
  poison->HpStepInterval = 4;
  poison->HpStepPoints = 1;
  poison->RecoveryChance = 10;
  poison->Message1 = " is poisoned.";
  poison->Message2 = " is poisoned.";
  poison->Message4 = " recovers from poison.";
  TWukStatusItem* sleep = Item(*DbStatus, ids::kSleep, "Sleep");
  sleep->Restriction = 1;
  sleep->Color = 13;
  sleep->MinTurns = 1;
  sleep->RecoveryChance = 40;
  sleep->DamageRecoveryChance = 100;
  sleep->Message1 = " falls asleep.";
  sleep->Message2 = " falls asleep.";
  sleep->Message4 = " wakes up.";
  TWukStatusItem* blind = Item(*DbStatus, ids::kBlind, "Blind");
  blind->Color = 3;
  blind->HitRate = 50;
  blind->RecoveryChance = 25;
  blind->Message1 = " is blinded.";
  blind->Message2 = " is blinded.";
  blind->Message4 = " can see again.";
}

void Attributes() {
  Item(*DbAttrib, 1, "Blade")->Kind = 0;
  Item(*DbAttrib, 2, "Fire")->Kind = 1;
  TWukAttribItem* holy = Item(*DbAttrib, 3, "Holy");
  holy->Kind = 1;
  holy->RateA = 250;
}

void Enemies() {
  struct E {
    const char* name;
    const char* graphic;
    int hp, sp, atk, def, spi, agi, exp, gold, drop, chance;
    bool flying;
  };
  const E enemies[5] = {
      {"Slime", kSlime, 24, 0, 20, 6, 4, 6, 10, 10, ids::kPotion, 20, false},
      {"Cave Bat", kBat, 20, 0, 22, 4, 4, 16, 12, 12, ids::kAntidote, 15, true},
      {"Grey Wolf", kWolf, 48, 0, 30, 10, 5, 14, 24, 22, ids::kPotion, 25, false},
      {"Golem", kGolem, 150, 0, 40, 24, 6, 5, 70, 80, ids::kEther, 50, false},
      {"Wraith", kWraith, 300, 70, 34, 16, 20, 14, 200, 500, ids::kTome, 100, true},
  };
  for (int i = 0; i < 5; ++i) {
    const E& e = enemies[i];
    TWukMonsterItem* m = Item(*DbMonster, i + 1, e.name);
    m->GraphicName = e.graphic;
    m->MaxHp = e.hp;
    m->MaxSp = e.sp;
    m->Attack = e.atk;
    m->Defence = e.def;
    m->Spirit = e.spi;
    m->Agility = e.agi;
    m->Exp = e.exp;
    m->Gold = e.gold;
    m->DropItemId = e.drop;
    m->DropChance = e.chance;
    m->Flying = e.flying;
  }
  // Besides the plain attack: the bat sometimes guards, the wolf bites twice
  // every third turn, the golem gathers its strength, and the wraith burns
  // one foe more often than it strikes, sweeps the party with flame every
  // fourth turn and heals itself below 40% of its HP, while its SP lasts.
  auto act = [](int monster, uint8_t kind, uint8_t basic, int skill, uint8_t condition, int a, int b,
                int rating) {
    auto* x = DbMonster->ItemById(monster).Actions.Append();
    x->Kind = kind;
    x->BasicAction = basic;
    x->SkillId = skill;
    x->ConditionKind = condition;
    x->ConditionA = a;
    x->ConditionB = b;
    x->Rating = rating;
  };
  act(2, 0, 2, 1, 0, 0, 0, 20);
  act(3, 0, 1, 1, 2, 3, 3, 40);
  act(4, 0, 4, 1, 0, 0, 0, 30);
  act(5, 1, 0, ids::kFire, 0, 0, 0, 55);
  act(5, 1, 0, ids::kFlameWave, 2, 4, 3, 70);
  act(5, 1, 0, ids::kHeal, 4, 0, 40, 80);
  DbMonster->ItemById(5).SetAttributeRankCount(3);
  DbMonster->ItemById(5).AttributeRanks[2] = 0;  // holy hurts it most
  DbMonster->ItemById(5).AttributeRanks[1] = 3;  // fire, little
}

void Troops() {
  auto troop = [](int id, const char* name, const std::vector<std::tuple<int, int, int>>& members) {
    TWukMonGroupItem* t = Item(*DbMonGroup, id, name);
    t->Members.Clear();
    for (auto [m, x, y] : members) {
      auto* e = t->Members.Append();
      e->MonsterId = m;
      e->X = x;
      e->Y = y;
    }
    return t;
  };
  // Enemies stand by their centres left of the heroes, apart from one another
  // and from them, and in a back attack at 320 - x, mirrored, right of the
  // heroes. The target cursor stands at the picture's right edge, at half its
  // height, whichever way the enemy faces (a wolf turned round shows its tail
  // there): no other battler comes near that place, and every enemy stands
  // at least half its picture's width and the cursor's 16 pixels from the
  // left edge, so that the cursor stays on the screen in a back attack.
  // Walkers keep their feet between y 100 and the window row at 160; flying
  // ones may rise into the sky, the wraith's bats behind the line at the top.
  troop(ids::kTroopSlimes, "Slime x2", {{1, 56, 100}, {1, 112, 140}});
  troop(ids::kTroopBats, "Bat, Slime", {{2, 64, 60}, {1, 112, 136}});
  troop(ids::kTroopWolves, "Wolf x2", {{3, 60, 76}, {3, 84, 135}});
  TWukMonGroupItem* golem = troop(ids::kTroopGolem, "Golem", {{4, 80, 110}});
  golem->SetTerrainFlagCount(tile::kTerCave);
  // The wraith's bats come in above it, one on either side.
  TWukMonGroupItem* boss = troop(ids::kTroopBoss, "Wraith", {{5, 62, 103}, {2, 52, 34}, {2, 148, 25}});
  boss->Members.ItemAt(1)->Hidden = 1;
  boss->Members.ItemAt(2)->Hidden = 1;
  boss->BattleEvents.Clear();
  // Page 1: at the start of the first turn the wraith speaks.
  TWukBattleEventPageItem* p1 = boss->BattleEvents.GetOrCreate(1);
  p1->Trigger.Flags = kTriggerTurn;
  p1->Trigger.TurnInterval = 0;
  p1->Trigger.Turn = 0;
  Script().Say({"Wraith: Who disturbs the dawn shrine?", "Leave, or join the shadows!"}).Into(*p1);
  // Page 2: below half its HP it calls two bats, once.
  TWukBattleEventPageItem* p2 = boss->BattleEvents.GetOrCreate(2);
  p2->Trigger.Flags = kTriggerEnemyHp | kTriggerSwitchA;
  p2->Trigger.SwitchAId = ids::kSwBossCalm;
  p2->Trigger.EnemyIndex = 0;
  p2->Trigger.EnemyHpMin = 0;
  p2->Trigger.EnemyHpMax = 50;
  Script()
      .Say({"The wraith shrieks for help!"})
      .Add(kEnemyAppearance, {1})
      .Add(kEnemyAppearance, {2})
      .Add(kFlashScreen, {31, 10, 31, 20, 5, 0})
      .Switch(ids::kSwBossCalm, false)
      .Into(*p2);
}

void Terrains() {
  struct T {
    int id;
    const char* name;
    const char* backdrop;
    int rate;
    bool boat, ship, airship, land;
    int bush;
  };
  const T terrains[] = {
      {tile::kTerGrass, "Grassland", kBackGrass, 100, false, false, true, true, 0},
      {tile::kTerForest, "Forest", kBackGrass, 150, false, false, true, false, 1},
      {tile::kTerMountain, "Mountain", kBackGrass, 120, false, false, true, false, 0},
      {tile::kTerShallows, "Shallows", kBackShore, 50, true, true, true, false, 0},
      {tile::kTerOcean, "Ocean", kBackShore, 50, false, true, true, false, 0},
      {tile::kTerFloor, "Floor", kBackShrine, 100, false, false, false, false, 0},
      {tile::kTerCave, "Cave", kBackCave, 100, false, false, false, false, 0},
      {tile::kTerRoad, "Road", kBackGrass, 60, false, false, true, true, 0},
  };
  for (const T& t : terrains) {
    TWukGroundItem* g = Item(*DbGround, t.id, t.name);
    g->BackdropName = t.backdrop;
    g->EncounterRate = t.rate;
    g->BoatPassable = t.boat;
    g->ShipPassable = t.ship;
    g->AirshipPassable = t.airship;
    g->AirshipLandable = t.land;
    g->BushDepth = static_cast<uint8_t>(t.bush);
    g->SpecialBattleFlags = t.id == tile::kTerForest ? 0x0F : 0x03;
  }
}

void Animations() {
  struct A {
    int id;
    const char* name;
    const char* sheet;
    int cells;
    const char* sound;
    uint8_t scope;
  };
  const A anims[] = {{1, "Strike", kAnimStrike, 5, kSeHit, 0},
                     {2, "Flame", kAnimFire, 10, kSeFire, 0},
                     {3, "Heal", kAnimHeal, 5, kSeHeal, 0}};
  for (const A& a : anims) {
    TWukAnimationItem* item = Item(*DbAnimation, a.id, a.name);
    item->SheetName = a.sheet;
    item->Scope = a.scope;
    item->Position = 1;
    item->Frames.SetCount(a.cells * 2);
    for (int f = 0; f < a.cells * 2; ++f) {
      auto* cell = item->Frames.ItemAt(f)->Cells.GetOrCreate(1);
      cell->CellIndex = f / 2;
      cell->Transparency = f >= a.cells * 2 - 2 ? 50 : 0;
    }
    item->Timings.Clear();
    auto* t = item->Timings.Append();
    t->Frame = 1;
    Sound(t->Sound, a.sound);
    auto* flash = item->Timings.Append();
    flash->Frame = a.cells;
    flash->FlashScope = 1;
    flash->FlashRed = a.id == 3 ? 10 : 31;
    flash->FlashGreen = a.id == 2 ? 16 : 31;
    flash->FlashBlue = a.id == 2 ? 4 : 31;
    flash->FlashStrength = 20;
    item->NeedsParse = true;
  }
}

void BattlerSets() {
  for (int i = 0; i < 4; ++i) {
    TWukAnimation2Item* set = Item(*DbAnimation2, i + 1, kHeroLooksName(i));
    for (int p = 0; p < 32; ++p) {
      auto* pose = set->Poses.ItemAt(p);
      pose->SheetName = kBattleHeroes[i];
      pose->SheetIndex = p < 12 ? p : 0;
    }
    for (int w = 0; w < 4; ++w) {
      auto* weapon = set->Weapons.ItemAt(w);
      weapon->Name = DbItem->ItemById(ids::kBronzeSword + w).Name;
      weapon->SheetName = kWeapons;
      weapon->SheetIndex = w;
    }
  }
}

void ChipSets() {
  for (int id = 1; id <= 2; ++id) {
    TWukChipSetItem* c = Item(*DbChipSet, id, id == 1 ? "Countryside" : "Caverns");
    c->SheetName = kChipSet;
    for (int chip = 0; chip < kLowerChipCount; ++chip) {
      c->Terrain[chip] = tile::ChipTerrain(chip);
      c->LowerPassability[chip] = tile::ChipPassability(chip);
    }
    for (int u = 0; u < kUpperChipCount; ++u) c->UpperPassability[u] = tile::UpperPassability(u);
    c->WaterAnimationOrder = id == 1 ? 0 : 1;
    c->WaterAnimationSpeed = id == 1 ? 0 : 1;
  }
}

void SwitchesAndVariables() {
  const char* switches[] = {"Chest opened", "Elder met",       "Boss defeated", "Sela joined", "Intro done",
                            "Nightfall",    "Step counter on", "Boss calm",     "Cave chest",  "Rain"};
  for (int i = 0; i < 10; ++i) Item(*DbSwitch, i + 1, switches[i]);
  const char* variables[] = {"Guess", "Steps", "Answer", "Visits"};
  for (int i = 0; i < 4; ++i) Item(*DbVariable, i + 1, variables[i]);
}

void CommonEvents() {
  TWukCommonEventItem* night = Item(*DbCommonEvent, ids::kCeNightfall, "Nightfall");
  night->Trigger = 3;
  night->NeedsSwitch = 1;
  night->SwitchId = ids::kSwNightfall;
  Script()
      .Add(kTintScreen, {60, 60, 110, 80, 20, 1})
      .Say({"Night falls over Dawnfield.", Cn("夜幕降临。")})
      .Add(kTintScreen, {100, 100, 100, 100, 20, 1})
      .Switch(ids::kSwNightfall, false)
      .Into(*night);
  TWukCommonEventItem* steps = Item(*DbCommonEvent, ids::kCeSteps, "Count the time");
  steps->Trigger = 4;
  steps->NeedsSwitch = 1;
  steps->SwitchId = ids::kSwStepCounter;
  Script().AddVariable(ids::kVarSteps, 1).Add(kWait, {10}).Into(*steps);
  TWukCommonEventItem* heal = Item(*DbCommonEvent, ids::kCeRest, "Rest at the crystal");
  heal->Trigger = 5;
  Script()
      .Sound(kSeHeal)
      .Add(kFlashScreen, {20, 31, 28, 16, 6, 1})
      .Add(kFullRecovery, {0, 0})
      .Say({"A gentle light restores you."})
      .Into(*heal);
}

void SystemRecord() {
  TWukSystem& s = *DbSystem;
  s.BoatSheet = s.ShipSheet = s.AirshipSheet = kVehicles;
  s.BoatIndex = 0;
  s.ShipIndex = 1;
  s.AirshipIndex = 2;
  s.TitlePicture = kTitle;
  s.GameOverPicture = kGameOver;
  s.SystemGraphic = kSystem;
  s.System2Graphic = kSystem2;
  s.PartyCount = 3;
  s.Party = {1, 0, 2, 0, 3, 0};
  const uint16_t menu[] = {1, 2, 3, 5, 6, 7, 8, 4};
  s.MenuCommandCount = 8;
  s.MenuCommands.clear();
  for (uint16_t m : menu) {
    s.MenuCommands.push_back(static_cast<uint8_t>(m));
    s.MenuCommands.push_back(0);
  }
  Music(s.TitleMusic, kMusTitle);
  Music(s.BattleMusic, kMusBattle);
  Music(s.VictoryMusic, kMusVictory);
  Music(s.InnMusic, kMusInn);
  Music(s.BoatMusic, kMusVehicle);
  Music(s.ShipMusic, kMusVehicle);
  Music(s.AirshipMusic, kMusVehicle);
  Music(s.GameOverMusic, kMusGameOver);
  Sound(s.CursorSound, kSeCursor, 70);
  Sound(s.DecisionSound, kSeDecide, 80);
  Sound(s.CancelSound, kSeCancel, 80);
  Sound(s.BuzzerSound, kSeBuzzer, 80);
  Sound(s.BattleStartSound, kSeBattle);
  Sound(s.EscapeSound, kSeEscape);
  Sound(s.NoAnimationSound, kSeHit);
  Sound(s.EnemyDamageSound, kSeHit);
  Sound(s.ActorDamageSound, kSeHurt);
  Sound(s.EvasionSound, kSeMiss);
  Sound(s.EnemyDeathSound, kSeCollapse);
  Sound(s.ItemUseSound, kSeHeal);
  s.BattleStartEraseTransition = 17;
  s.BattleStartShowTransition = 0;
  s.TestBackdrop = kBackGrass;
  s.TestParty.Clear();
  for (int i = 0; i < 4; ++i) {
    auto* m = s.TestParty.Append();
    m->ActorId = i + 1;
    m->Level = 5;
    const TWukPlayerItem& a = DbPlayer->ItemById(i + 1);
    for (int slot = 0; slot < 5; ++slot) m->EquipmentSlots[slot] = a.InitialEquipment(slot);
  }
}

void BattleSettings() {
  TWukBattle& b = *DbBattle;
  // The party-command layout: Fight, Auto and Escape, the party's status and
  // a hero's commands all stand in the window row below the battle field, so
  // that no window covers a battler while a command is given (the gauge
  // layout's command window stands over the field's lower left, where the
  // enemies stand, and the heroes too in a back attack).
  b.Layout = 1;
  // Heroes stand at their own battle places (Actors), which keep them apart
  // in every battle; the battle field's tables would crowd four of them.
  b.AutoPlacement = 0;
  b.Commands.Clear();
  const std::pair<const char*, int> commands[] = {
      {"Attack", 0}, {"Skill", 1}, {"Defend", 3}, {"Item", 4}, {"Run", 5}};
  for (const auto& [name, kind] : commands) {
    auto* c = b.Commands.Append();
    c->Name = name;
    c->Kind = kind;
  }
  b.DefeatCommonEvent = 0;
}

}  // namespace

const char* kHeroLooksName(int i) {
  static const char* names[4] = {"Aldo in battle", "Mira in battle", "Brann in battle", "Sela in battle"};
  return names[i];
}

void WriteDatabase(const Folders& folders) {
  auto db = std::make_unique<TWukDataBase>();
  db->ResetTables();
  Actors();
  Classes();
  Skills();
  Items();
  States();
  Attributes();
  Enemies();
  Troops();
  Terrains();
  Animations();
  BattlerSets();
  ChipSets();
  SwitchesAndVariables();
  CommonEvents();
  SystemRecord();
  WriteTerms(*DbVocabulary);
  BattleSettings();
  SaveDataBaseToFile(folders.game + kDataBaseFileName);
}

}  // namespace sample
