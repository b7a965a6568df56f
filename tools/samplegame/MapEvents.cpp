/*
 * Fills the maps with events, pages of commands that run when the party talks to, touches or
 * enters something. Each function adds an event by id and place, sets the page's picture and
 * trigger, builds a command list with Script and hands it over with Into. An event that changes
 * for good gets a second page tied to a switch, which the first page's commands turn on. Switches
 * and items also link the maps: the elder's key opens the shrine gate, and the rain switch tells
 * the ways out from under a roof whether to bring the rain back.
 */
#include "tools/samplegame/MapEvents.h"

#include "tools/samplegame/AssetNames.h"
#include "tools/samplegame/Database.h"
#include "tools/samplegame/MapBuilder.h"
#include "tools/samplegame/Script.h"

namespace sample {
namespace {

using namespace asset;

// The numbers are stored in a page's Trigger as they stand, so the gap at 2 must stay.
enum Trigger : uint8_t { kAction = 0, kTouched = 1, kAuto = 3 };
// The order is the picture index on the kObjects sheet: chest 0, door 1, up to sign 5. A new
// sprite belongs at the end, or the numbers after it shift.
enum Objects : int { kChestSprite, kDoorSprite, kCrystalSprite, kWraithSprite, kSpringSprite, kSignSprite };

// For people the direction is the way they face. On the kObjects sheet it picks another picture of
// the same thing, so a chest is closed at 2 and open at 1.
void Sprite(TWukEventPageItem& page, const char* sheet, int index, int direction = 2) {
  page.CharSetName = sheet;
  page.CharSetIndex = index;
  page.Direction = static_cast<uint8_t>(direction);
}
// Where a way leads: under the same sky, under a roof (the inn, the cave,
// the shrine) or out under the open sky again.
enum Sky { kSameSky, kUnderRoof, kOpenSky };
// The party carried to (toX, toY) on toMap. Rain keeps to the open sky:
// under a roof it stops, and outside it falls again while the girl's song
// holds (switch Rain). The change is made while the screen is black, with
// the transitions of an ordinary transfer on either side.
void Through(Script& s, int toMap, int toX, int toY, Sky sky) {
  if (sky == kSameSky) {
    s.Teleport(toMap, toX, toY, 0);
    return;
  }
  s.Add(kEraseScreen, {-1}).Teleport(toMap, toX, toY, 0);
  // Only the weather is cleared here. The switch stays on, which is how the way out knows to bring
  // the rain back.
  if (sky == kUnderRoof) s.Add(kWeather, {0, 0});
  else s.If({0, ids::kSwRain, 0}, [](Script& t) { t.Add(kWeather, {1, 1}); });
  s.Add(kShowScreen, {-1});
}
// A cell that moves the party on when stepped on.
void Passage(TWukMap& map, int id, const char* name, int x, int y, int toMap, int toX, int toY,
             Sky sky = kSameSky) {
  // The landing cell is kept apart from the passage that leads back: the field's gate at (15, 26)
  // lands at (14, 20) in the village, one row above the gates at (14, 21) and (15, 21), so an
  // arriving party does not stand on a trigger.
  TWukEventPageItem& p = AddEvent(map, id, name, x, y);
  p.Trigger = kTouched;
  p.Priority = 0;
  Script s;
  Through(s, toMap, toX, toY, sky);
  s.Into(p);
}
// Ties the page to a switch. It is used on second pages, which take over from the first once the
// switch is on.
void OnSwitch(TWukEventPageItem& page, int switchId) {
  page.Condition.Flags = kCondSwitchA;
  page.Condition.SwitchAId = switchId;
}
// A villager (sheet Villagers, index) who says one message with a face.
TWukEventPageItem& Villager(TWukMap& map, int id, const char* name, int x, int y, int index,
                            int direction = 2) {
  TWukEventPageItem& p = AddEvent(map, id, name, x, y);
  Sprite(p, kVillagers, index, direction);
  return p;
}

}  // namespace

// The id names the event for AddPage, so a second page must be given the id of its own event. The
// places match the walls, doors and gate that Town draws in Maps.cpp.
void TownEvents(TWukMap& map) {
  // The opening: once, when a new game starts here.
  TWukEventPageItem& intro = AddEvent(map, 1, "Opening", 1, 3);
  intro.Trigger = kAuto;
  Script()
      .Face(kHeroFaces, 1)
      .Say({"\\N[1]: What a bright morning!", "Time to see the village."})
      .NoFace()
      .Say({"Welcome to Dawnfield.", "Walk with the arrow keys; talk with Z."})
      .Switch(ids::kSwIntro, true)
      .Switch(ids::kSwStepCounter, true)
      .Into(intro);
  // The blank second page has no commands. It takes over once kSwIntro is on and so keeps the
  // automatic opening from running again.
  OnSwitch(AddPage(map, 1), ids::kSwIntro);

  TWukEventPageItem& elder = Villager(map, 2, "Elder", 22, 8, 0);
  // Only the first answer turns on kSwElder, together with the key and the gold, so the gifts come
  // once. The second changes nothing, and the elder asks again next time.
  Script()
      .Face(kVillagerFaces, 0)
      .Say({"Elder: Ah, \\N[1]! Hear me.", "A wraith haunts the Dawn Shrine", "across the sea."})
      .Say({"Will you drive it away?"})
      .Choices({"I will.", "Not yet."}, 2,
               {[](Script& s) {
                  s.Face(kVillagerFaces, 1)
                      .Say({"Take this old key, and 150 G for the", "road. The ship waits to the east."})
                      .Sound(kSeChest)
                      .Add(kItems, {0, 0, ids::kOldKey, 0, 1})
                      .Add(kGold, {0, 0, 150})
                      .Switch(ids::kSwElder, true)
                      .Switch(ids::kSwNightfall, true);
                },
                [](Script& s) { s.Say({"Come back when you are ready."}); }})
      .NoFace()
      .Into(elder);
  TWukEventPageItem& elder2 = AddPage(map, 2);
  Sprite(elder2, kVillagers, 0);
  OnSwitch(elder2, ids::kSwElder);
  Script()
      .Face(kVillagerFaces, 0)
      .Say({"Elder: The shrine stands on an isle", "to the north-east. Sail there by ship."})
      .NoFace()
      .Into(elder2);

  TWukEventPageItem& woman = Villager(map, 3, "Woman", 9, 9, 1);
  Script()
      .Face(kVillagerFaces, 4)
      .Say({Cn("Woman: 欢迎来到黎明村！"), "Guess my favourite number, 1 to 9."})
      .Add(kNumberInput, {1, ids::kVarGuess})
      .If(
          {1, ids::kVarGuess, 0, 7, 0},
          [](Script& s) {
            s.Face(kVillagerFaces, 5)
                .Say({"Seven! You are right.", "Here, take 50 G."})
                .Add(kGold, {0, 0, 50});
          },
          [](Script& s) { s.Say({"No, that's not it. Try again!"}); })
      .NoFace()
      .Into(woman);

  TWukEventPageItem& child = Villager(map, 4, "Child", 17, 15, 4);
  child.MoveType = 1;
  child.MoveFrequency = 3;
  Script().Say({"Child: I saw an airship land", "in the fields east of the road!"}).Into(child);

  TWukEventPageItem& guard = Villager(map, 5, "Guard", 13, 19, 5, 1);
  Script().Say({"Guard: Wolves roam the western wood.", "The cave north hides worse."}).Into(guard);

  TWukEventPageItem& chest = AddEvent(map, 6, "Chest", 26, 9);
  Sprite(chest, kObjects, kChestSprite, 2);
  Script()
      .Sound(kSeChest)
      .Add(kItems, {0, 0, ids::kPotion, 0, 2})
      .Say({"Found 2 Potions!"})
      .Switch(ids::kSwChest, true)
      .Into(chest);
  // Once kSwChest is on, this page shows the open picture and gives nothing, so the potions can be
  // taken only once.
  TWukEventPageItem& opened = AddPage(map, 6);
  Sprite(opened, kObjects, kChestSprite, 1);
  OnSwitch(opened, ids::kSwChest);
  Script().Say({"The chest is empty."}).Into(opened);

  TWukEventPageItem& sela = AddEvent(map, 7, "Sela", 10, 16);
  Sprite(sela, kHeroes, 3);
  Script()
      .Face(kHeroFaces, 12)
      .Say({"Sela: You're off to the shrine?", "Then my bow goes with you!"})
      .NoFace()
      .Add(kPartyMembers, {0, 0, 4})
      .Sound(kSeHeal)
      .Say({"Sela joins the party!"})
      .Switch(ids::kSwSela, true)
      .Into(sela);
  // The blank page has no picture, so Sela vanishes from the village when she joins and cannot be
  // added twice.
  OnSwitch(AddPage(map, 7), ids::kSwSela);

  TWukEventPageItem& innDoor = AddEvent(map, 8, "Inn door", 6, 6);
  Sprite(innDoor, kObjects, kDoorSprite, 2);
  innDoor.Trigger = kTouched;
  Script door;
  // The door does not use Passage because it has a picture and a sound. Sound returns the same
  // script, so the door is heard before the screen goes black.
  Through(door.Sound(kSeDoor), ids::kMapHouse, 6, 10, kUnderRoof);
  door.Into(innDoor);
  Passage(map, 9, "Gate", 14, 21, ids::kMapField, 15, 27);
  Passage(map, 10, "Gate", 15, 21, ids::kMapField, 15, 27);

  TWukEventPageItem& crystal = AddEvent(map, 11, "Crystal", 17, 8);
  Sprite(crystal, kObjects, kCrystalSprite, 2);
  crystal.AnimationType = 1;
  // The rest is called before the question, so the party gets it whatever the answer. The springs
  // in the cave and the shrine call the same common event.
  Script()
      .Add(kCallEvent, {0, ids::kCeRest, 0})
      .Say({"Record your journey?"})
      .Choices({"Save", "Not now"}, 2, {[](Script& s) { s.Add(11910); }, nullptr})
      .Into(crystal);

  TWukEventPageItem& sign = AddEvent(map, 12, "Sign", 12, 14);
  Sprite(sign, kObjects, kSignSprite, 2);
  Script().Say({"DAWNFIELD", Cn("黎明村 - 祝你旅途愉快。")}).Into(sign);

  TWukEventPageItem& priest = Villager(map, 13, "Priest", 19, 17, 6);
  Script()
      .Say({"Priest: Shall I write a new name", "for your leader in the village book?"})
      .Choices({"Yes", "No"}, 2,
               {[](Script& s) {
                  s.Add(kNameEntry, {1, 0, 1});
                },
                nullptr})
      .Into(priest);

  TWukEventPageItem& locked = AddEvent(map, 14, "Elder's door", 22, 6);
  Sprite(locked, kObjects, kDoorSprite, 2);
  Script().Sound(kSeBuzzer).Say({"The door is locked."}).Into(locked);

  TWukEventPageItem& girl = Villager(map, 15, "Girl", 4, 13, 7);
  // The weather and kSwRain have to change together, because Through reads the switch when the
  // party comes out from under a roof. Rain started without the switch would end for good with a
  // visit to the inn.
  Script()
      .Say({"Girl: Mother says it will rain.", "Shall I sing for the clouds?"})
      .If(
          {0, ids::kSwRain, 0},
          [](Script& s) {
            s.Add(kWeather, {0, 0}).Switch(ids::kSwRain, false).Say({"The sky clears again."});
          },
          [](Script& s) {
            s.Add(kWeather, {1, 1}).Switch(ids::kSwRain, true).Say({"Listen... it's raining!"});
          })
      .Into(girl);
}

void HouseEvents(TWukMap& map) {
  TWukEventPageItem& keeper = Villager(map, 1, "Innkeeper", 3, 3, 3);
  Script()
      .Face(kVillagerFaces, 12)
      .Cases(kInn, {0, 20}, "",
             {{kStayCase, [](Script& s) { s.Say({"Good morning! Sleep well?"}); }},
              {kLeaveCase, [](Script& s) { s.Say({"Come back any time."}); }}},
             kInnEnd)
      .NoFace()
      .Into(keeper);
  TWukEventPageItem& merchant = Villager(map, 2, "Merchant", 10, 3, 2);
  // The goods are the ids from the fifth value on. A visit without a trade adds no words, hence
  // the nullptr.
  Script()
      .Face(kVillagerFaces, 8)
      .Say({"Merchant: Goods from every port!"})
      .NoFace()
      .Cases(kShop,
             {0, 0, 0, 0, ids::kPotion, ids::kEther, ids::kAntidote, ids::kFeather, ids::kBronzeSword,
              ids::kOakStaff, ids::kHandAxe, ids::kShortBow, ids::kWoodShield, ids::kLeather, ids::kRobe,
              ids::kCap, ids::kCharm, ids::kTome},
             "", {{kTradedCase, [](Script& s) { s.Say({"Thank you kindly!"}); }}, {kNotTradedCase, nullptr}},
             kShopEnd)
      .Into(merchant);
  TWukEventPageItem& visits = AddEvent(map, 3, "Visitor book", 7, 2);
  Sprite(visits, kObjects, kSignSprite, 2);
  Script().AddVariable(ids::kVarVisits, 1).Say({"The guest book. You sign it: \\N[0]."}).Into(visits);
  Passage(map, 4, "Exit", 6, 11, ids::kMapTown, 6, 7, kOpenSky);
}

void FieldEvents(TWukMap& map) {
  Passage(map, 1, "Dawnfield", 15, 26, ids::kMapTown, 14, 20);
  Passage(map, 2, "Hollow Cave", 26, 13, ids::kMapCave, 6, 22, kUnderRoof);
  TWukEventPageItem& shrine = AddEvent(map, 3, "Dawn Shrine", 41, 8);
  shrine.Trigger = kTouched;
  shrine.Priority = 0;
  // Built by hand rather than with Passage, since the transfer runs only if the party holds the
  // old key. Otherwise the message is shown and the party stays where it is. The key is not taken
  // away, so the gate opens on later visits too.
  Script()
      .If(
          {4, ids::kOldKey, 0},
          [](Script& s) { Through(s.Sound(kSeDoor), ids::kMapShrine, 10, 13, kUnderRoof); },
          [](Script& s) { s.Say({"A sealed gate. It wants a key."}); })
      .Into(shrine);
  TWukEventPageItem& sign = AddEvent(map, 4, "Sign", 16, 23);
  Sprite(sign, kObjects, kSignSprite, 2);
  Script().Say({"North: Hollow Cave.", "East shore: the harbour."}).Into(sign);
}

void CaveEvents(TWukMap& map) {
  Passage(map, 1, "Way out", 5, 22, ids::kMapField, 26, 14, kOpenSky);
  TWukEventPageItem& chest = AddEvent(map, 2, "Chest", 28, 6);
  Sprite(chest, kObjects, kChestSprite, 2);
  Script()
      .Sound(kSeChest)
      .Add(kItems, {0, 0, ids::kEther, 0, 1})
      .Add(kItems, {0, 0, ids::kFeather, 0, 1})
      .Add(kItems, {0, 0, ids::kIronSword, 0, 1})
      .Add(kItems, {0, 0, ids::kPowerSeed, 0, 1})
      .Say({"Found an Ether and a Phoenix Down,", "an Iron Sword and a Power Seed!"})
      .Switch(ids::kSwCaveChest, true)
      .Into(chest);
  // The village chest's two pages again, but with a switch of its own, so that opening one chest
  // does not empty the other.
  TWukEventPageItem& opened = AddPage(map, 2);
  Sprite(opened, kObjects, kChestSprite, 1);
  OnSwitch(opened, ids::kSwCaveChest);
  TWukEventPageItem& spring = AddEvent(map, 3, "Spring", 17, 18);
  Sprite(spring, kObjects, kSpringSprite, 2);
  Script().Add(kCallEvent, {0, ids::kCeRest, 0}).Into(spring);
}

void ShrineEvents(TWukMap& map) {
  TWukEventPageItem& wraith = AddEvent(map, 1, "Wraith", 10, 5);
  Sprite(wraith, kObjects, kWraithSprite, 2);
  // The battle's branches decide what follows. Victory turns on kSwBossDone before the closing
  // words, and that switch brings in the blank page below; defeat leaves it off.
  Script()
      .Add(kShakeScreen, {5, 5, 10, 1})
      .Say({"A cold wind howls through the shrine..."})
      .Switch(ids::kSwBossCalm, true)
      .Cases(kBattle, {0, ids::kTroopBoss, 0, 0, 1, 0}, "",
             {{kVictoryCase,
               [](Script& s) {
                 s.Switch(ids::kSwBossDone, true)
                     .Add(kFlashScreen, {31, 31, 31, 31, 10, 1})
                     .Say({"The wraith fades into the dawn light.", "Dawnfield is safe once more!"})
                     .Say({"- The End -", "Thank you for playing Dawnfield Tales!"})
                     .Add(12510);
               }},
              {kDefeatCase, [](Script& s) { s.Add(12420); }}},
             kBattleEnd)
      .Into(wraith);
  // With no picture and no commands, this page removes the wraith and its battle after the
  // victory.
  OnSwitch(AddPage(map, 1), ids::kSwBossDone);
  // Two events, because the opening in the shrine's south wall is two cells wide, at x 9 and 10.
  Passage(map, 2, "Way out", 9, 14, ids::kMapField, 41, 9, kOpenSky);
  Passage(map, 3, "Way out", 10, 14, ids::kMapField, 41, 9, kOpenSky);
  TWukEventPageItem& spring = AddEvent(map, 4, "Spring", 4, 6);
  Sprite(spring, kObjects, kSpringSprite, 2);
  Script().Add(kCallEvent, {0, ids::kCeRest, 0}).Into(spring);
}

}  // namespace sample
