// The field scene on a live map written from code: the drawing order of
// tiles and characters, the origin of a scrolled map, the timers' place, the
// transfers with their transitions, the battle start, the inn's rest, and
// the scene's own keys and exit.
#include "scenes/WS_Field.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/GR_ChipSet.h"
#include "data/WD_Ground.h"
#include "game/WGD_Player.h"
#include "game/WGD_Screen.h"
#include "game/interpreter/WGD_Scripter.h"
#include "media/GameRandom.h"
#include "media/NimbalDraw.h"
#include "platform/headless_host.h"
#include "platform/input/virtual_keys.h"
#include "scenes/windows/GameWindows.h"
#include "tests/support/LiveMapFixture.h"

namespace {

using namespace livemap;

// A lower tile that is drawn above the characters.
constexpr int32_t kStarFloor = 5002;

// The field scene over a live map, with the real message window, a headless
// presentation component and the scene as the state's field.
struct TFieldFixture : TLiveMapFixture {
  TFieldFixture() : host(platform::CreateHeadlessHost()), draw(*host) {
    draw.SetScreenMode(smWindow);
    draw.Initialize();
    State.Draw = &draw;
    State.System->Skin.SetScreen(&draw.ScreenBoard());
    window = std::make_unique<TWukMessageWindow>(State);
    field = std::make_unique<TWukFieldScene>(State, *window);
    G.Links.MessageWindow = window.get();
    G.Links.Field = field.get();
    G.Links.Scenes[sceneField] = field.get();
    ChipSet().LowerPassability[TWukChipSetItem::ChipIndexOfTile(kStarFloor)] = 0x0F | 0x10;
    WriteTiles();
  }

  // Every 16 x 16 block of the tile-set picture has a colour of its own.
  void WriteTiles() {
    std::filesystem::create_directories(Folder.Path / "ChipSet");
    TBitmap sheet;
    sheet.SetPixelFormat(TPixelFormat::pf8bit);
    sheet.SetSize(480, 256);
    for (int32_t y = 0; y < 256; ++y)
      for (int32_t x = 0; x < 480; ++x)
        sheet.ScanLine(y)[x] = static_cast<uint8_t>(1 + (x / 16 + y / 16 * 30) % 254);
    for (int32_t i = 1; i < 256; ++i)
      sheet.Palette[static_cast<size_t>(i)] = TPaletteEntry{
          static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i * 13), static_cast<uint8_t>(i * 29), 0};
    // Upper chip 0, the "no upper tile" of every cell, is blank.
    TWukChipSetGraphic layout;
    const uint16_t cell = layout.UpperChipCell(kNoUpper - 10000);
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < 16; ++x) sheet.ScanLine((cell >> 8) * 8 + y)[(cell & 0xFF) * 8 + x] = 0;
    WritePngFile(sheet, Folder / "ChipSet/tiles.png");
    ChipSet().SheetName = "tiles";
  }
  // A character sheet of one colour.
  void WriteSolidSheet(const std::string& name, uint8_t r, uint8_t g, uint8_t b) {
    std::filesystem::create_directories(Folder.Path / "CharSet");
    TBitmap sheet;
    sheet.SetPixelFormat(TPixelFormat::pf8bit);
    sheet.SetSize(288, 256);
    for (int32_t y = 0; y < 256; ++y)
      for (int32_t x = 0; x < 288; ++x) sheet.ScanLine(y)[x] = 1;
    sheet.Palette[1] = TPaletteEntry{r, g, b, 0};
    WritePngFile(sheet, Folder / ("CharSet/" + name + ".png"));
  }
  // The colour a tile shows at its cell's centre.
  uint16_t TileColour(int32_t tile) {
    TNimbalBoard scratch;
    scratch.SetSize(16, 16);
    Map().ChipSetGraphic().DrawTile(scratch, 0, 0, 16, tile, 0);
    return scratch.ScanLine(8)[8];
  }
  uint16_t Pixel(int32_t x, int32_t y) { return draw.ScreenBoard().ScanLine(y)[x]; }
  // Actors 1 and 2 of the database, in the party, at the given HP.
  void PartyOf(std::initializer_list<int32_t> hps) {
    int32_t id = 0;
    for (size_t i = 0; i < hps.size(); ++i) DbPlayer->GetOrCreate(static_cast<int32_t>(i + 1));
    State.Actors->Reset();
    for (const int32_t hp : hps) {
      State.PartyInfo->AddMember(++id);
      State.Actors->Actor(id).Hp = hp;
    }
  }
  int64_t Frames() const { return draw.FramesWaited(); }

  std::unique_ptr<platform::HeadlessHost> host;
  TNimbalDraw draw;
  std::unique_ptr<TWukMessageWindow> window;
  std::unique_ptr<TWukFieldScene> field;
};

uint16_t Solid565(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

}  // namespace

TEST(FieldScene, CharactersAndTilesAreDrawnInDepthOrder) {
  const uint16_t kBelow = Solid565(255, 0, 0), kSame = Solid565(0, 255, 0), kAbove = Solid565(0, 0, 255),
                 kParty = Solid565(255, 255, 0);
  struct Case {
    const char* name;
    std::vector<int> layers;  // events on cell (10, 5), ids 1 up
    bool party;               // the party stands there too
    bool star;                // the cell's lower tile is drawn above the characters
    uint16_t expected;        // 0: the floor
  };
  const Case cases[] = {
      {"all three layers", {0, 1, 2}, false, false, kAbove},
      {"below and same", {1, 0}, false, false, kSame},
      {"below alone", {0}, false, false, kBelow},
      {"layer 3 is never drawn", {3}, false, false, 0},
      {"the party after an event at the same place", {1}, true, false, kParty},
      {"a star tile over a character", {1}, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFieldFixture f;
    f.WriteSolidSheet("below", 255, 0, 0);
    f.WriteSolidSheet("same", 0, 255, 0);
    f.WriteSolidSheet("above", 0, 0, 255);
    f.WriteSolidSheet("party", 255, 255, 0);
    const char* sheets[] = {"below", "same", "above", "same"};
    f.WriteMap(1, 20, 15, [&](TWukMap& m) {
      if (c.star) m.LowerLayer().SetTile(10, 5, kStarFloor);
      for (size_t i = 0; i < c.layers.size(); ++i) {
        TWukEventPageItem& p = TLiveMapFixture::AddEvent(m, static_cast<int32_t>(i + 1), 10, 5);
        p.Priority = static_cast<uint8_t>(c.layers[i]);
        p.CharSetName = sheets[c.layers[i]];
        p.Direction = 2;
      }
    });
    f.Enter(1, c.party ? 10 : 2, c.party ? 5 : 2);
    if (c.party) f.Party().SetGraphic("party", 0);
    f.field->Draw();
    const int32_t floor = c.star ? kStarFloor : kFloor;
    // Inside the cell the character stands on, and above it (the sprite's
    // upper half).
    EXPECT_EQ(f.Pixel(168, 88), c.expected ? c.expected : f.TileColour(floor));
    if (c.star) EXPECT_EQ(f.Pixel(168, 72), kSame);
  }
}

TEST(FieldScene, TheOriginTruncatesTowardZero) {
  TFieldFixture f;
  // A map looping sideways whose last column is walls.
  f.WriteMap(
      1, 30, 15,
      [](TWukMap& m) {
        for (int32_t y = 0; y < 15; ++y) m.LowerLayer().SetTile(29, y, kWall);
      },
      2);
  f.Enter(1, 5, 5);
  f.Map().ScrollX = -300;
  f.Map().ScrollY = 0;
  f.field->Draw();
  // Tile -1 (column 29) lands at x = 2.
  EXPECT_EQ(f.Pixel(1, 40), f.TileColour(kFloor));
  EXPECT_EQ(f.Pixel(2, 40), f.TileColour(kWall));
  EXPECT_EQ(f.Pixel(17, 40), f.TileColour(kWall));
  EXPECT_EQ(f.Pixel(18, 40), f.TileColour(kFloor));
}

TEST(FieldScene, TimersMoveDownUnderAMessageAtTheTop) {
  for (const int32_t position : {0, 1}) {
    SCOPED_TRACE(position);
    TFieldFixture f;
    // A skin whose every piece shows.
    TNimbalSheet& skin = f.State.System->Skin.SystemSheet();
    for (int32_t i = 1; i < 256; ++i) skin.SetPaletteEntry(i, 200, 200, 200);
    skin.UpdateColorTable();
    for (int32_t y = 0; y < skin.Height(); ++y)
      for (int32_t x = 0; x < skin.Width(); ++x) skin.ScanLine(y)[x] = 1;
    f.State.PartyInfo->SetTimer(0, 75);
    f.State.PartyInfo->StartTimer(0, true, false);
    f.State.System->MessagePosition = position;
    f.State.System->MessageAutoAvoid = 0;
    f.window->Open();
    f.field->Draw();
    auto inked = [&](int32_t y) {
      for (int32_t x = 4; x < 44; ++x)
        for (int32_t dy = 0; dy < 16; ++dy)
          if (f.Pixel(x, y + dy) != 0) return true;
      return false;
    };
    EXPECT_EQ(inked(220), position == 0);
    if (position == 1) EXPECT_TRUE(inked(4));
  }
}

TEST(FieldScene, TransfersRunTheirTransitionsOnlyOnALitScreen) {
  struct Case {
    bool lit;
    uint8_t type;
    int64_t frames;
  };
  // Erase type 20 is no erase at all; show type 20 keeps the old picture for
  // 41 frames. Type 0 fades out and in by 3 (34 frames each).
  const Case cases[] = {{true, 20, 41}, {true, 0, 68}, {false, 20, 0}, {false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.lit ? "lit" : "hidden") << " type " << int{c.type});
    TFieldFixture f;
    f.WriteMap(1, 20, 15);
    f.WriteMap(2, 20, 15);
    f.Enter(1, 2, 2);
    f.State.System->SetTeleportEraseTransition(c.type);
    f.State.System->SetTeleportShowTransition(c.type);
    f.State.Screen->FlashLevelValue = 20;
    f.State.Screen->FlashFrames = 30;
    f.draw.ScreenBoard().Brightness = c.lit ? 100 : 0;
    const int64_t before = f.Frames();
    f.field->RequestTeleport(2, 3, 4, 4);
    f.field->PerformTeleport();
    EXPECT_EQ(f.Frames() - before, c.frames);
    EXPECT_EQ(f.draw.ScreenBoard().Brightness, c.lit ? 100 : 0);
    EXPECT_EQ(f.Party().MapId, 2);
    EXPECT_EQ(f.Party().X, 3);
    EXPECT_EQ(f.Party().Y, 4);
    EXPECT_EQ(f.Party().Facing, kDirLeft);
    // The flash of the map that was left is gone.
    EXPECT_EQ(f.State.Screen->FlashLevelValue, 0);
    EXPECT_FALSE(f.field->TransferPending);
  }
}

TEST(FieldScene, ATransferAskedForDuringTheRefreshRunsInTheSamePass) {
  TFieldFixture f;
  f.WriteMap(1, 20, 15);
  f.WriteMap(2, 20, 15, [](TWukMap& m) { TLiveMapFixture::AddEvent(m, 1, 5, 5).Trigger = kTriggerParallel; });
  f.Enter(1, 2, 2);
  f.draw.ScreenBoard().Brightness = 0;
  bool asked = false;
  f.G.Log.OnCall = [&](const std::string& call) {
    if (call == "Scripter(1).UpdateParallel" && !asked) {
      asked = true;
      f.field->RequestTeleport(1, 7, 8, 0);
    }
  };
  f.field->RequestTeleport(2, 3, 3, 0);
  f.field->PerformTeleport();
  EXPECT_TRUE(asked);
  EXPECT_EQ(f.Party().MapId, 1);
  EXPECT_EQ(f.Party().X, 7);
  EXPECT_EQ(f.Party().Y, 8);
  // Nothing is pending, and a reset drops a transfer that is.
  f.field->RequestTeleport(2, 1, 1, 0);
  f.field->Reset();
  f.field->PerformTeleport();
  EXPECT_EQ(f.Party().MapId, 1);
}

TEST(FieldScene, ABattleStartFlashesOnlyALitScreenAndRollsTheTerrainsCondition) {
  struct Case {
    const char* name;
    bool lit;
    int32_t preset;  // the caller's condition
    int32_t terrain;
    int32_t flags;
    int32_t chances[4];
    int32_t condition;
    int draws;
  };
  const Case cases[] = {
      {"hidden, no terrain", false, 0, 0, 15, {100, 100, 100, 100}, 0, 0},
      {"lit, no flags", true, 0, 1, 0, {100, 100, 100, 100}, 0, 0},
      {"a preset condition stays", true, 3, 1, 15, {100, 100, 100, 100}, 3, 0},
      {"back attack", true, 0, 1, 2, {100, 100, 0, 0}, 2, 1},
      {"initiative misses, surround hits", true, 0, 1, 1 | 4, {0, 100, 100, 0}, 3, 2},
      {"every chance misses", true, 0, 1, 15, {0, 0, 0, 0}, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFieldFixture f;
    f.WriteMap(1, 20, 15);
    f.Enter(1, 2, 2);
    TWukGroundItem& terrain = *DbGround->GetOrCreate(1);
    terrain.SpecialBattleFlags = c.flags;
    terrain.FirstStrikeChance = c.chances[0];
    terrain.BackAttackChance = c.chances[1];
    terrain.SurroundChance = c.chances[2];
    terrain.PincerChance = c.chances[3];
    f.G.Battle.TerrainId = c.terrain;
    f.G.Battle.BattleCondition = c.preset;
    f.State.System->SetBattleStartEraseTransition(transInstant);
    f.draw.ScreenBoard().Brightness = c.lit ? 100 : 0;
    gamerandom::SetSeed(77);
    const int64_t before = f.Frames();
    f.field->StartBattle();
    const int32_t next = Random(1000);
    // One scene frame, and the 20 frames of the flash on a lit screen.
    EXPECT_EQ(f.Frames() - before, c.lit ? 21 : 1);
    EXPECT_EQ(f.G.Battle.ScreenWasBlack, !c.lit);
    EXPECT_EQ(f.State.SceneIndex(), sceneBattle);
    EXPECT_EQ(f.G.Battle.BattleCondition, c.condition);
    gamerandom::SetSeed(77);
    for (int i = 0; i < c.draws; ++i) Random(100);
    EXPECT_EQ(Random(1000), next) << "draws of the terrain roll";
  }
}

TEST(FieldScene, TheInnsRestEndsWithItsMusicOrAfterSixHundredFrames) {
  for (const bool musicEnds : {false, true}) {
    SCOPED_TRACE(musicEnds);
    TFieldFixture f;
    f.WriteMap(1, 20, 15);
    f.Enter(1, 2, 2);
    f.PartyOf({0});
    DbSystem->InnMusic.Name = "Inn";
    TWukMusic town;
    town.Name = "Town";
    f.State.System->PlayMusic(town, true);
    f.Audio.MusicPlaying = musicEnds ? 0 : 1;
    f.Audio.Calls.clear();
    const int64_t before = f.Frames();
    f.field->InnRest();
    // Fade out by 3 (34 frames), the rest, fade in by 3.
    EXPECT_EQ(f.Frames() - before, 34 + (musicEnds ? 1 : 600) + 34);
    EXPECT_EQ(f.Audio.Calls.front(), "FadeOutMusic(800)");
    std::vector<std::string> played;
    for (const std::string& call : f.Audio.Calls)
      if (call.rfind("PlayMusic(", 0) == 0) played.push_back(call);
    ASSERT_EQ(played.size(), 2u);
    EXPECT_NE(played[0].find("Inn"), std::string::npos);
    EXPECT_NE(played[1].find("Town"), std::string::npos);
    EXPECT_EQ(f.draw.ScreenBoard().Brightness, 100);
    const TWukgPlayerItem& actor = f.State.Actors->Actor(1);
    EXPECT_GT(actor.MaxHp(), 0);
    EXPECT_EQ(actor.Hp, actor.MaxHp());
  }
}

TEST(FieldScene, ThePartyIsDefeatedWhenNoMemberLives) {
  struct Case {
    const char* name;
    std::initializer_list<int32_t> hps;
    bool message;  // a message window is open on the field
    bool defeated;
    int64_t frames;
  };
  // A closing of 7 frames for the window, then the fade out by 3.
  const Case cases[] = {{"nobody in the party", {}, false, false, 0},
                        {"one member alive", {0, 5}, false, false, 0},
                        {"everybody down", {0, 0}, false, true, 34},
                        {"everybody down under a message", {0}, true, true, 7 + 34}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFieldFixture f;
    f.WriteMap(1, 20, 15);
    f.Enter(1, 2, 2);
    f.PartyOf(c.hps);
    DbSystem->GameOverMusic.Name = "Lost";
    if (c.message) {
      f.window->Open();
      for (int i = 0; i < 8; ++i) f.window->Update();
    }
    f.Audio.Calls.clear();
    const int64_t before = f.Frames();
    f.field->CheckPartyDefeated();
    EXPECT_EQ(f.State.SceneIndex(), c.defeated ? sceneGameOver : sceneField);
    EXPECT_EQ(f.Frames() - before, c.frames);
    EXPECT_FALSE(f.window->IsVisible() && c.defeated);
    const bool lostPlayed = !f.Audio.Calls.empty() && f.Audio.Calls.front().find("Lost") != std::string::npos;
    EXPECT_EQ(lostPlayed, c.defeated);
  }
}

TEST(FieldScene, F9OpensTheDebugSceneAtOnceInTestPlayAndLeavingFadesOut) {
  for (const bool testPlay : {false, true}) {
    SCOPED_TRACE(testPlay);
    TFieldFixture f;
    f.WriteMap(1, 20, 15);
    f.Enter(1, 2, 2);
    f.G.Flags.TestPlayMode = testPlay;
    f.Device.Press(platform::VK_F9);
    const int64_t before = f.Frames();
    f.field->Update();
    EXPECT_EQ(f.State.SceneIndex(), testPlay ? sceneDebug : sceneField);
    EXPECT_EQ(f.Frames(), before);
    EXPECT_TRUE(f.field->Entered);
  }
  // A script that opens the menu: the field fades out by 10 and is left.
  TFieldFixture f;
  f.WriteMap(1, 20, 15);
  f.Enter(1, 2, 2);
  TWukEventScriptList script;
  TWukEventScriptLine menu;
  menu.Code = 11950;
  script.Add(menu);
  script.Add(TWukEventScriptLine());
  f.State.Scripter->StartScript(0, script);
  const int64_t before = f.Frames();
  f.field->Update();
  EXPECT_EQ(f.State.SceneIndex(), sceneMenu);
  EXPECT_EQ(f.Frames() - before, 10);
  EXPECT_FALSE(f.field->Entered);
  EXPECT_EQ(f.draw.ScreenBoard().Brightness, 0);
}
