// A live map for tests: a game folder of its own with map files written
// from code, a database (tile set 1 and terrain 1 shaped by the test), a map
// tree, the game-state root with every object, a recording interpreter link,
// recorded audio and an input object the test sets frame by frame.
//
//   TLiveMapFixture f;
//   f.WriteMap(1, 10, 8, [](TWukMap& m) { m.LowerLayer().SetTile(3, 3, kWall); });
//   f.Enter(1, 2, 2);
//   f.Input.Direction = 6;
//   f.Frames(8);
//   EXPECT_EQ(f.Party().X, 3);
//
// Tiles: lower kFloor passes everywhere, kWall nowhere, kWater is water
// (chip 0); upper kNoUpper lets the lower tile decide, kBlock blocks,
// kCounter is a counter. Terrain 1 is the floor's; kWaterTerrain (2) the
// water's.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "data/DataBaseObj.h"
#include "data/WD_ChipSet.h"
#include "data/WD_Event.h"
#include "data/WD_Map.h"
#include "data/WD_MapTree.h"
#include "game/GameState.h"
#include "game/SaveData.h"
#include "game/WGD_Character.h"
#include "game/WGD_Event.h"
#include "game/WGD_Map.h"
#include "game/WGD_Panorama.h"
#include "game/WGD_Party.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Ship.h"
#include "game/WGD_System.h"
#include "media/MultiInput.h"
#include "media/NimbalBitmap.h"
#include "media/NimbalPng.h"
#include "platform/input/headless_input_device.h"
#include "tests/support/GameStateFixture.h"
#include "tests/support/RecordingAudio.h"
#include "tests/support/ScriptLinkFake.h"
#include "tests/support/TempGameFolder.h"

namespace livemap {

constexpr int32_t kWater = 0;        // chip 0
constexpr int32_t kFloor = 5000;     // chip 18
constexpr int32_t kWall = 5001;      // chip 19
constexpr int32_t kNoUpper = 10000;  // upper chip 0
constexpr int32_t kBlock = 10001;    // upper chip 1
constexpr int32_t kCounter = 10002;  // upper chip 2
constexpr int32_t kWaterTerrain = 2;

}  // namespace livemap

struct TLiveMapFixture {
  TLiveMapFixture() {
    using namespace livemap;
    TWukChipSetItem& tiles = ChipSet();
    tiles.LowerPassability[TWukChipSetItem::ChipIndexOfTile(kWall)] = 0;
    tiles.UpperPassability[kBlock - 10000] = 0;
    tiles.UpperPassability[kCounter - 10000] = 0x40;
    tiles.Terrain[TWukChipSetItem::ChipIndexOfTile(kWater)] = kWaterTerrain;
    DbGround->GetOrCreate(kWaterTerrain);
    Tree.GetOrCreate(0);  // the root node every map tree has
    State.MapFile = &MapFile;
    State.MapTree = &Tree;
    State.Scripts = &Scripts;
    State.Input = &Input;
    State.Audio = &Audio;
    Root = std::make_unique<TWukgSaveData>(State);
  }
  TLiveMapFixture(const TLiveMapFixture&) = delete;
  TLiveMapFixture& operator=(const TLiveMapFixture&) = delete;

  TTempGameFolder Folder{"livemap"};
  TWukDataBase DataBase;
  TWukMap MapFile;
  TWukMapTree Tree;
  TGameStateFixture G;
  TGameState& State = G.State;
  TFakeScriptLink Scripts{G.Log};
  TRecordingAudio Audio;
  platform::HeadlessInputDevice Device;
  TMultiInput Input{Device};
  std::unique_ptr<TWukgSaveData> Root;

  TWukChipSetItem& ChipSet() { return DbChipSet->ItemById(1); }
  TWukgParty& Party() { return *State.Party; }
  TWukgMap& Map() { return *State.Map; }
  TWukgEventItem& Event(int32_t id) { return Map().Events.EventById(id); }

  // Writes map `id` of w x h floor cells (no upper tiles) after `fill` has
  // shaped it, and gives it a node of the map tree under `parent`.
  void WriteMap(int32_t id, int32_t w, int32_t h, const std::function<void(TWukMap&)>& fill = {},
                uint8_t scrollType = 0, int32_t parent = 0) {
    TWukMap m;
    m.Width = w;
    m.Height = h;
    m.ScrollType = scrollType;
    m.LowerLayer().Resize(w, h);
    m.UpperLayer().Resize(w, h);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        m.LowerLayer().SetTile(x, y, livemap::kFloor);
        m.UpperLayer().SetTile(x, y, livemap::kNoUpper);
      }
    if (fill) fill(m);
    m.SaveToFile(Folder / TWukBaseMapUnit::FileNameOf(id));
    TWukMapTreeItem* node = Tree.GetOrCreate(id);
    node->ParentId = parent;
  }

  // An event of the map with its first page; sheet empty: drawn as an upper
  // tile.
  static TWukEventPageItem& AddEvent(TWukMap& m, int32_t id, int32_t x, int32_t y) {
    TWukEventItem* e = m.Events.GetOrCreate(id);
    e->X = x;
    e->Y = y;
    return *e->Pages.GetOrCreate(1);
  }
  // A page script of n plain lines and the end line.
  static void GiveScript(TWukEventPageItem& page, int32_t lines = 1) {
    page.Script.Clear();
    for (int32_t i = 0; i < lines; ++i) {
      TWukEventScriptLine line;
      line.Code = 12410;  // a comment
      page.Script.Add(line);
    }
    page.Script.Add(TWukEventScriptLine());
  }

  // A character sheet in the game folder.
  void WriteSheet(const std::string& name) {
    std::filesystem::create_directories(Folder.Path / "CharSet");
    TBitmap sheet;
    sheet.SetPixelFormat(TPixelFormat::pf8bit);
    sheet.SetSize(288, 256);
    for (int32_t y = 0; y < 256; ++y)
      for (int32_t x = 0; x < 288; ++x)
        sheet.ScanLine(y)[x] = static_cast<uint8_t>(1 + (x / 24 + y / 32) % 7);
    for (int32_t i = 1; i < 8; ++i)
      sheet.Palette[static_cast<size_t>(i)] = TPaletteEntry{static_cast<uint8_t>(i * 36), 200, 255, 0};
    WritePngFile(sheet, Folder / ("CharSet/" + name + ".png"));
  }

  // Puts the party on the map (set up when it is another) at (x, y).
  void Enter(int32_t map, int32_t x, int32_t y) { Party().SetPosition(map, x, y); }

  // One field frame of the characters: the updated marks cleared, then every
  // character updated in the map's order.
  void Frame() {
    TWukgMap& map = Map();
    for (int32_t i = 0; i < map.CharacterCount(); ++i) map.CharacterAt(i)->UpdatedThisFrame = 0;
    for (int32_t i = 0; i < map.CharacterCount(); ++i)
      if (TWukgCharacter* c = map.CharacterAt(i)) c->Update();
    Input.Triggered = 0;
  }
  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) Frame();
  }
  void Press(int button) { Input.Triggered |= TMultiInput::Bit(button); }
};
