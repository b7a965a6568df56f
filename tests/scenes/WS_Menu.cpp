// The menu scene on a live map: the command list and its refusals, the row
// and wait-mode commands, items and skills used on the party (medicine,
// revival, books, seeds, special items, switches, half costs), the escape
// and teleport skills, saving and quitting.
#include "scenes/WS_Menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/WGD_Player.h"
#include "game/WGD_Teleport.h"
#include "media/NimbalDraw.h"
#include "platform/codepage/code_page.h"
#include "platform/headless_host.h"
#include "tests/support/LiveMapFixture.h"
#include "tests/support/MenuTestData.h"
#include "tests/support/TextProbe.h"

namespace {

using namespace menu_data;
using text_probe::ColourIndex;
using text_probe::InkAt;
using text_probe::ReadText;

struct TMenuFixture : TLiveMapFixture {
  TMenuFixture() : host(platform::CreateHeadlessHost()), draw(*host) {
    draw.SetScreenMode(smWindow);
    draw.Initialize();
    State.Draw = &draw;
    State.System->Skin.SetScreen(&draw.ScreenBoard());
    text_probe::PaintProbeSkin(State.System->Skin.SystemSheet());
    platform::SetCodePage(936);
    platform::UseGlyphSource(std::make_unique<text_probe::ByteGlyphs>());
    Fill();
    DbSystem->DecisionSound.Name = "Decision";
    DbSystem->CancelSound.Name = "Cancel";
    DbSystem->BuzzerSound.Name = "Buzzer";
    DbSystem->CursorSound.Name = "Cursor";
    DbSystem->ItemUseSound.Name = "ItemUse";
    Commands({1, 2, 3, 4, 5, 6, 7, 8});
    State.Actors->Reset();
    WriteMap(1, 20, 15);
    WriteMap(2, 20, 15);
    Enter(1, 5, 5);
    while (State.PartyInfo->MemberCount() > 0) State.PartyInfo->RemoveMember(State.PartyInfo->MemberId(0));
    State.SetSceneIndex(sceneMenu);
    menu = std::make_unique<TWukMenuScene>(State);
  }
  void Commands(std::initializer_list<int> codes) {
    DbSystem->MenuCommandCount = static_cast<int32_t>(codes.size());
    DbSystem->MenuCommands.clear();
    for (int c : codes) {
      DbSystem->MenuCommands.push_back(static_cast<uint8_t>(c));
      DbSystem->MenuCommands.push_back(0);
    }
  }
  void Members(std::initializer_list<int32_t> ids) {
    for (int32_t id : ids) State.PartyInfo->AddMember(id);
  }
  TWukgPlayerItem& Actor(int32_t id) { return State.Actors->Actor(id); }
  // One menu frame with the button newly pressed (and repeated).
  void Key(int button) {
    Input.Triggered = Input.Repeated = TMultiInput::Bit(button);
    menu->Update();
    Input.Triggered = Input.Repeated = 0;
  }
  void Keys(int button, int n) {
    for (int i = 0; i < n; ++i) Key(button);
  }
  void Step() { menu->Update(); }
  // Opens the menu and decides on command row `row`.
  void Command(int row) {
    Step();
    Keys(TMultiInput::btnDown, row);
    Audio.Clear();
    Key(TMultiInput::btnDecision);
  }
  // Items: the inventory entry at `index`, then its target `member`.
  void UseItemOn(int index, int member) {
    Command(0);
    Keys(TMultiInput::btnRight, index);
    Key(TMultiInput::btnDecision);
    Keys(TMultiInput::btnDown, member);
    Audio.Clear();
    Key(TMultiInput::btnDecision);
  }
  std::vector<std::string> Played() const { return Audio.PlayedSounds(); }

  std::unique_ptr<platform::HeadlessHost> host;
  TNimbalDraw draw;
  std::unique_ptr<TWukMenuScene> menu;
};

const std::vector<std::string> kBuzzer{"Buzzer"};

// Each command's term; refused commands in colour 3 and with the buzzer: the
// actor commands with an empty party, the order with one member, the save
// while saving is not allowed. An unknown code leaves its row empty; quit
// follows the last command.
TEST(MenuScene, CommandRowsAndRefusals) {
  struct Case {
    const char* name;
    int members;
    bool saveAllowed;
    std::vector<int> disabledRows;
  } cases[] = {
      {"empty party", 0, true, {0, 1, 2, 4, 5, 6}},
      {"one member, no saving", 1, false, {3, 6}},
      {"two members", 2, true, {}},
  };
  for (const Case& c : cases) {
    TMenuFixture f;
    f.Commands({1, 2, 3, 4, 5, 6, 7, 8, 9});
    for (int i = 1; i <= c.members; ++i) f.State.PartyInfo->AddMember(i);
    f.State.System->SaveAllowed = c.saveAllowed ? 1 : 0;
    f.Step();
    const TNimbalSheet& s = f.menu->CommandWindow.ContentsSheet;
    EXPECT_EQ(ReadText(s, 8, 8, 5), "Items") << c.name;
    EXPECT_EQ(ReadText(s, 8, 120, 7), "WaitOff") << c.name;
    EXPECT_EQ(InkAt(s, 8, 136), 0) << c.name << ": code 9 shows nothing";
    EXPECT_EQ(ReadText(s, 8, 152, 4), "Quit") << c.name;
    for (int row = 0; row < 8; ++row) {
      const bool disabled =
          std::find(c.disabledRows.begin(), c.disabledRows.end(), row) != c.disabledRows.end();
      EXPECT_EQ(InkAt(s, 8, 16 * row + 8), ColourIndex(disabled ? 3 : 0)) << c.name << " row " << row;
    }
    for (int row : c.disabledRows) {
      f.Audio.Clear();
      f.Keys(TMultiInput::btnDown, row);
      f.Key(TMultiInput::btnDecision);
      EXPECT_EQ(f.Audio.PlayedSounds().back(), "Buzzer") << c.name << " row " << row;
      EXPECT_EQ(f.menu->Mode, menuMain) << c.name;
      EXPECT_TRUE(f.menu->CommandWindow.Active) << c.name;
      f.menu->CommandWindow.SetCursor(0);
    }
  }
}

// The wait-mode row shows term 121 while waiting is on, 122 otherwise, and
// toggles in place.
TEST(MenuScene, WaitModeTogglesInPlace) {
  TMenuFixture f;
  f.Members({1});
  f.Command(7);
  EXPECT_EQ(f.State.System->BattleWaitMode, 1);
  EXPECT_EQ(ReadText(f.menu->CommandWindow.ContentsSheet, 8, 120, 7), "WaitOn ");
  f.Key(TMultiInput::btnDecision);
  EXPECT_EQ(f.State.System->BattleWaitMode, 0);
  EXPECT_EQ(ReadText(f.menu->CommandWindow.ContentsSheet, 8, 120, 7), "WaitOff");
  EXPECT_EQ(f.menu->Mode, menuMain);
}

// Row: with one member in front, a chosen front member stays and a back one
// comes forward; with two in front either can go back.
TEST(MenuScene, RowChangeKeepsSomeoneInFront) {
  struct Case {
    std::vector<int32_t> rows;
    int chosen;
    int32_t expected;
  } cases[] = {{{0, 1, 1}, 0, 0}, {{0, 1, 1}, 1, 0}, {{0, 0, 1}, 0, 1}, {{0, 0, 1}, 1, 1}};
  for (const Case& c : cases) {
    TMenuFixture f;
    f.Members({1, 2, 3});
    for (int i = 0; i < 3; ++i) f.Actor(i + 1).Row = c.rows[static_cast<size_t>(i)];
    f.Command(5);
    f.Keys(TMultiInput::btnDown, c.chosen);
    f.Key(TMultiInput::btnDecision);
    EXPECT_EQ(f.Actor(c.chosen + 1).Row, c.expected) << "chosen " << c.chosen;
    EXPECT_EQ(f.Actor(c.chosen + 1).PendingRow, c.expected);
    EXPECT_TRUE(f.menu->CommandWindow.Active);
    EXPECT_FALSE(f.menu->StatusWindow.CursorShown);
  }
}

// Medicine: one member healed and the potion used; a medicine for the
// whole party that would heal nobody is refused and kept; a revival
// medicine lifts the fallen to 1 HP and then heals the rest of its amount.
TEST(MenuScene, MedicineHealsRefusesAndRevives) {
  {
    TMenuFixture f;
    f.Members({1, 2});
    f.State.PartyInfo->AddItem(kPotion, 2);
    f.State.PartyInfo->AddItem(kTonic, 1);
    f.State.PartyInfo->AddItem(kFeather, 1);
    f.Actor(2).Hp = 30;
    f.UseItemOn(0, 1);
    EXPECT_EQ(f.Actor(2).Hp, 70);
    EXPECT_EQ(f.Played(), std::vector<std::string>{"ItemUse"});
    EXPECT_EQ(f.State.PartyInfo->ItemCount(kPotion), 1);
    EXPECT_EQ(ReadText(f.menu->TargetWindow.CountBox.ContentsSheet, 116, 8, 2), " 1");
  }
  {
    TMenuFixture g;
    g.Members({1, 2});
    g.State.PartyInfo->AddItem(kTonic, 1);
    g.UseItemOn(0, 0);
    EXPECT_EQ(g.Played(), kBuzzer);
    EXPECT_EQ(g.State.PartyInfo->ItemCount(kTonic), 1);
    EXPECT_EQ(g.menu->TargetWindow.CursorHeight, 2 * 58 - 10) << "one cursor over both";
  }
  {
    TMenuFixture h;
    h.Members({1, 2});
    h.State.PartyInfo->AddItem(kFeather, 2);
    h.UseItemOn(0, 0);
    EXPECT_EQ(h.Played(), kBuzzer) << "not for the living";
    h.Actor(2).AddState(1);
    ASSERT_EQ(h.Actor(2).Hp, 0);
    h.Keys(TMultiInput::btnDown, 1);
    h.Key(TMultiInput::btnDecision);
    EXPECT_FALSE(h.Actor(2).HasState(1));
    EXPECT_EQ(h.Actor(2).Hp, 50);
    EXPECT_EQ(h.State.PartyInfo->ItemCount(kFeather), 1);
  }
}

// A cure of a state that worn armour keeps would change nothing: the item
// and the skill are both refused with the buzzer and cost nothing; on a
// member without the armour both cure.
TEST(MenuScene, ACureOfAStateWornArmourKeepsIsRefused) {
  constexpr int32_t kCurse = 3, kRing = 20, kAntidote = 21, kPurge = 8;
  for (const bool bySkill : {false, true}) {
    SCOPED_TRACE(bySkill ? "skill" : "item");
    TMenuFixture f;
    TWukStatusItem& curse = *DbStatus->GetOrCreate(kCurse);
    curse.Name = "Curse";
    curse.Persistence = 1;
    TWukItemItem& ring = *DbItem->GetOrCreate(kRing);
    ring.Name = "Ring";
    ring.Kind = kItemAccessory;
    ring.StateMode = 1;
    ring.SetStateFlagCount(kCurse);
    ring.States[kCurse - 1] = 1;
    TWukItemItem& antidote = *DbItem->GetOrCreate(kAntidote);
    antidote.Name = "Antidote";
    antidote.Kind = kItemMedicine;
    antidote.SetStateFlagCount(kCurse);
    antidote.States[kCurse - 1] = 1;
    TWukSkillItem& purge = *DbSkill->GetOrCreate(kPurge);
    purge.Name = "Purge";
    purge.Kind = kSkillNormal;
    purge.Scope = 3;
    purge.UsableOnField = 1;
    purge.Cost = 4;
    purge.SetStateFlagCount(kCurse);
    purge.States[kCurse - 1] = 1;
    f.Members({1, 2});
    f.Actor(1).SetEquipment(4, kRing);
    f.Actor(1).AddState(kCurse);
    f.Actor(2).AddState(kCurse);
    f.State.PartyInfo->AddItem(kAntidote, 2);
    f.Actor(1).LearnSkill(kPurge);
    const int32_t sp = f.Actor(1).Sp;
    if (bySkill) {
      f.Command(1);
      f.Key(TMultiInput::btnDecision);  // Aldo
      f.Key(TMultiInput::btnDecision);  // Purge
      ASSERT_EQ(f.menu->Mode, menuSkillTarget);
      f.Audio.Clear();
      f.Key(TMultiInput::btnDecision);  // on Aldo, who wears the ring
    } else {
      f.UseItemOn(0, 0);
    }
    EXPECT_EQ(f.Played(), kBuzzer);
    EXPECT_TRUE(f.Actor(1).HasState(kCurse));
    EXPECT_EQ(f.Actor(1).Sp, sp);
    EXPECT_EQ(f.State.PartyInfo->ItemCount(kAntidote), 2);

    f.Key(TMultiInput::btnDown);
    f.Audio.Clear();
    f.Key(TMultiInput::btnDecision);  // on Brin
    EXPECT_NE(f.Played(), kBuzzer);
    EXPECT_FALSE(f.Actor(2).HasState(kCurse));
    EXPECT_EQ(f.Actor(1).Sp, bySkill ? sp - 4 : sp);
    EXPECT_EQ(f.State.PartyInfo->ItemCount(kAntidote), bySkill ? 2 : 1);
  }
}

// A book teaches its skill once; a seed raises the parameter; a switch item
// turns its switch on and closes the menu.
TEST(MenuScene, BooksSeedsAndSwitchItems) {
  {
    TMenuFixture f;
    f.Members({1});
    f.State.PartyInfo->AddItem(kBook, 2);
    f.State.PartyInfo->AddItem(kSeed, 1);
    f.UseItemOn(0, 0);
    EXPECT_TRUE(f.Actor(1).HasSkill(kFlare));
    f.Audio.Clear();
    f.Key(TMultiInput::btnDecision);
    EXPECT_EQ(f.Played(), kBuzzer) << "known already";
    EXPECT_EQ(f.State.PartyInfo->ItemCount(kBook), 1);
  }
  {
    TMenuFixture g;
    g.Members({1});
    g.State.PartyInfo->AddItem(kSeed, 1);
    const int32_t attack = g.Actor(1).Attack();
    g.UseItemOn(0, 0);
    EXPECT_EQ(g.Actor(1).Attack(), attack + 3);
    EXPECT_EQ(g.State.PartyInfo->ItemCount(kSeed), 0);
    g.Audio.Clear();
    g.Key(TMultiInput::btnDecision);
    EXPECT_EQ(g.Played(), kBuzzer) << "none left";
  }
  {
    TMenuFixture h;
    h.Members({1});
    h.State.PartyInfo->AddItem(kLamp, 1);
    h.Command(0);
    h.Key(TMultiInput::btnDecision);
    EXPECT_EQ(h.State.System->Switch(7), 1);
    EXPECT_EQ(h.State.PartyInfo->ItemCount(kLamp), 0);
    EXPECT_EQ(h.State.SceneIndex(), sceneField);
    EXPECT_FALSE(h.menu->Opened);
  }
}

// A special item whose skill aims at its user is used by the member of the
// highest level who may use it and can act (the first of equal levels).
TEST(MenuScene, SpecialItemUsedByTheHighestLevelMember) {
  TMenuFixture f;
  f.Members({1, 2, 3, 4});
  const int32_t levels[4] = {3, 5, 5, 2};
  for (int32_t id = 1; id <= 4; ++id) f.Actor(id).LevelValue = levels[id - 1];
  f.Actor(2).AddState(1);  // down: cannot act
  f.State.PartyInfo->AddItem(kWard, 1);
  f.Command(0);
  f.Key(TMultiInput::btnDecision);
  ASSERT_EQ(f.menu->Mode, menuItemTarget);
  f.Audio.Clear();
  f.Key(TMultiInput::btnDecision);
  EXPECT_TRUE(f.Actor(3).HasState(kGuardState));
  for (int32_t id : {1, 2, 4}) EXPECT_FALSE(f.Actor(id).HasState(kGuardState)) << id;
  EXPECT_EQ(f.State.PartyInfo->ItemCount(kWard), 0);
}

// A user who halves SP costs sees the halved cost on the target screen and
// pays it; a percentage cost shows as points of the user's maximum SP.
TEST(MenuScene, SkillCostsOnTheTargetScreenAndPaid) {
  TMenuFixture f;
  f.Members({1, 2});
  DbSkill->ItemById(kCure).Cost = 5;
  DbItem->ItemById(kShield).HalfSpCost = 1;
  f.Actor(1).SetEquipment(1, kShield);
  f.Actor(1).LearnSkill(kCure);
  f.Actor(1).LearnSkill(kRally);
  f.Actor(2).Hp = 10;
  f.Command(1);
  f.Key(TMultiInput::btnDecision);  // Aldo
  ASSERT_EQ(f.menu->Mode, menuSkills);
  f.Key(TMultiInput::btnDecision);  // Cure
  ASSERT_EQ(f.menu->Mode, menuSkillTarget);
  const TNimbalSheet& box = f.menu->TargetWindow.CountBox.ContentsSheet;
  EXPECT_EQ(ReadText(box, 8, 8, 4), "Cost");
  EXPECT_EQ(ReadText(box, 110, 8, 3), "  3");
  f.Key(TMultiInput::btnDown);
  f.Key(TMultiInput::btnDecision);
  EXPECT_EQ(f.Actor(2).Hp, 40);
  EXPECT_EQ(f.Actor(1).Sp, 20 - 3);

  f.Key(TMultiInput::btnCancel);
  ASSERT_EQ(f.menu->Mode, menuSkills);
  EXPECT_EQ(f.menu->SkillWindow.Cursor, 0) << "back on the skill used";
  f.Key(TMultiInput::btnRight);
  f.Key(TMultiInput::btnDecision);  // Rally: 10 % of 20 SP, halved
  ASSERT_EQ(f.menu->Mode, menuSkillTarget);
  EXPECT_EQ(ReadText(box, 110, 8, 2), " 1");
}

// The escape skill pays, leaves the menu, takes the party to the escape
// point and fades the field in; the teleport skill lists the destinations.
TEST(MenuScene, EscapeAndTeleportSkills) {
  {
    TMenuFixture f;
    f.Members({1});
    f.Actor(1).LearnSkill(kReturn);
    f.Actor(1).LearnSkill(kFlee);
    f.State.Teleport->EscapePoint().MapId = 2;
    f.State.Teleport->EscapePoint().X = 3;
    f.State.Teleport->EscapePoint().Y = 4;
    f.Command(1);
    f.Key(TMultiInput::btnDecision);
    f.Key(TMultiInput::btnRight);
    f.G.Log.Clear();
    f.Key(TMultiInput::btnDecision);
    EXPECT_EQ(f.State.SceneIndex(), sceneField);
    EXPECT_EQ(f.Party().MapId, 2);
    EXPECT_EQ(f.Party().X, 3);
    EXPECT_EQ(f.Party().Y, 4);
    EXPECT_EQ(f.Actor(1).Sp, 20 - 6);
    EXPECT_EQ(f.G.Log.Text(), "Scripts.PartyChangedMap\nField.RefreshEvents\nScene[0].FadeIn(2)\n");
  }
  {
    TMenuFixture g;
    g.Members({1});
    g.Actor(1).LearnSkill(kReturn);
    g.State.Teleport->SetTarget(2, 7, 8, false, 0);
    g.Command(1);
    g.Key(TMultiInput::btnDecision);
    g.Key(TMultiInput::btnDecision);
    ASSERT_EQ(g.menu->Mode, menuTeleport);
    EXPECT_EQ(g.menu->TeleportWindow.ItemCount, 1);
    g.Key(TMultiInput::btnDecision);
    EXPECT_EQ(g.Party().MapId, 2);
    EXPECT_EQ(g.Party().X, 7);
    EXPECT_EQ(g.Actor(1).Sp, 20 - 5);
    EXPECT_EQ(g.State.SceneIndex(), sceneField);
  }
}

// Saving leaves for the save screen in save mode from the menu; the menu
// opened again after it starts on the first command and clears the flag.
TEST(MenuScene, SaveLeavesForTheSaveScreenAndComesBackOnTheFirstCommand) {
  TMenuFixture f;
  f.Members({1});
  f.Command(7 - 4);
  EXPECT_EQ(f.State.SceneIndex(), sceneSaveFile);
  EXPECT_TRUE(f.G.Save.SaveMode);
  EXPECT_TRUE(f.G.Save.FromMenu);
  EXPECT_FALSE(f.menu->Opened);
  f.State.SetSceneIndex(sceneMenu);
  f.Step();
  EXPECT_EQ(f.menu->CommandWindow.Cursor, 0);
  EXPECT_FALSE(f.G.Save.FromMenu);
}

// Quit asks first; "no" goes back, "yes" fades the music and returns to the
// title by the reset.
TEST(MenuScene, QuitAsksThenResets) {
  TMenuFixture f;
  f.Members({1});
  f.Command(8);
  ASSERT_EQ(f.menu->Mode, menuQuit);
  f.Key(TMultiInput::btnDown);
  f.Key(TMultiInput::btnDecision);
  EXPECT_EQ(f.menu->Mode, menuMain);
  f.Key(TMultiInput::btnDecision);  // the cursor stayed on quit
  ASSERT_EQ(f.menu->Mode, menuQuit);
  f.Audio.Clear();
  EXPECT_THROW(f.Key(TMultiInput::btnDecision), ENimbalDrawReset);
  EXPECT_NE(f.Audio.Text().find("FadeOutMusic(400)"), std::string::npos);
  EXPECT_EQ(f.State.SceneIndex(), sceneField);
}

// Cancel on the main screen closes the menu to the field.
TEST(MenuScene, CancelClosesToTheField) {
  TMenuFixture f;
  f.Members({1});
  f.Step();
  f.Key(TMultiInput::btnCancel);
  EXPECT_EQ(f.State.SceneIndex(), sceneField);
  EXPECT_FALSE(f.menu->Opened);
  EXPECT_FALSE(f.menu->CommandWindow.IsVisible());
}

}  // namespace
