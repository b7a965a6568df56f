#include <gtest/gtest.h>

#include "game/WGD_Panorama.h"
#include "tests/support/LiveMapFixture.h"
#include "tests/support/ScriptFixture.h"

namespace {

TEST(ScripterSystem, SystemMusicSlotsDropAnOverrideEqualToTheDatabase) {
  TScriptFixture f;
  DbSystem->BattleMusic.Name = "Fight";
  f.Run(Script({L(10660, 0, {0, 0, 90, 100, 50}, "Boss"), L(10660, 0, {6, 0, 100, 100, 50}, "Lost"),
                L(10660, 0, {7, 0, 100, 100, 50}, "Nowhere"), L(0)}));
  EXPECT_EQ(f.System().BattleMusic().Name, "Boss");
  EXPECT_EQ(f.System().BattleMusic().Volume, 90);
  EXPECT_EQ(f.System().GameOverMusic().Name, "Lost");
  // The database's own record clears the override.
  const TWukMusic& db = DbSystem->BattleMusic;
  f.Run(Script({L(10660, 0, {0, db.FadeIn, db.Volume, db.Tempo, db.Balance}, db.Name), L(0)}));
  EXPECT_TRUE(f.System().BattleMusicOverride.Name.empty());
  EXPECT_EQ(f.System().BattleMusic().Name, "Fight");
}

TEST(ScripterSystem, SystemSoundsRelockOnlyTheFirstFourSlots) {
  TScriptFixture f;
  f.Audio.Clear();
  f.Run(Script({L(10670, 0, {0, 80, 100, 50}, "Tick"), L(10670, 0, {4, 80, 100, 50}, "Go"), L(0)}));
  EXPECT_EQ(f.System().CursorSound().Name, "Tick");
  EXPECT_EQ(f.System().BattleStartSound().Name, "Go");
  EXPECT_NE(f.Audio.Text().find("LockSound(Tick)"), std::string::npos);
  EXPECT_EQ(f.Audio.Text().find("LockSound(Go)"), std::string::npos);
}

TEST(ScripterSystem, TransitionsEqualToTheDatabaseAreStoredAs255) {
  TScriptFixture f;
  const uint8_t db = DbSystem->TeleportEraseTransition;
  f.Run(Script({L(10690, 0, {0, (db + 3) % 20}), L(10690, 0, {5, 9}), L(10690, 0, {6, 4}), L(0)}));
  EXPECT_EQ(f.System().TeleportEraseTransition(), (db + 3) % 20);
  EXPECT_EQ(f.System().BattleEndShowTransition(), 9);
  f.Run(Script({L(10690, 0, {0, db}), L(0)}));
  EXPECT_EQ(f.System().TeleportEraseOverride, 255);
}

TEST(ScripterSystem, TeleportListAndEscapePoint) {
  TScriptFixture f;
  f.Run(Script({
      L(11810, 0, {0, 5, 1, 2, 1, 9}),
      L(11810, 0, {0, 3, 4, 4}),
      L(11810, 0, {0, 5, 7, 8}),  // overwrites map 5 in place
      L(11810, 0, {0, 0, 6, 6}),  // map 0 names no target
      L(11810, 0, {0, -2, 6, 6}),
      L(11810, 0, {1, 0}),  // nor can it remove the escape point
      L(11810, 0, {1, 8}),  // removing what is not listed
      L(11830, 0, {2, 10, 11, 1, 4}),
      L(0),
  }));
  TWukgTeleport& list = *f.g.State.Teleport;
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.EscapePoint().MapId, 2);
  EXPECT_EQ(list.EscapePoint().X, 10);
  EXPECT_EQ(list.EscapePoint().SwitchId, 4);
  EXPECT_EQ(list.TargetAt(1).MapId, 3);
  EXPECT_EQ(list.TargetAt(2).X, 7);
  EXPECT_EQ(list.TargetOfMap(5).SwitchOnArrival, 0);
  f.Run(Script({L(11810, 0, {1, 3}), L(0)}));
  EXPECT_EQ(list.Count(), 2);
  EXPECT_THROW(list.TargetOfMap(3), EAssertionFailed);
  // A saved list keeps no item below the escape point.
  TWukgTeleport loaded;
  loaded.LoadFromBytes({2, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0, 4, 0});  // ids -1 and 4
  ASSERT_EQ(loaded.Count(), 2);
  EXPECT_EQ(loaded.EscapePoint().ID, 0);
  EXPECT_EQ(loaded.TargetAt(1).ID, 4);
}

// The escape point's switch flag is a byte like the permissions: stored as
// the argument's low byte.
TEST(ScripterSystem, TheEscapePointKeepsItsSwitchFlagsByte) {
  for (const int32_t arg : {0, 1, 2, 255, 256, 258}) {
    SCOPED_TRACE(arg);
    TScriptFixture f;
    f.Run(Script({L(11830, 0, {2, 10, 11, arg, 4}), L(0)}));
    EXPECT_EQ(f.g.State.Teleport->EscapePoint().SwitchOnArrival, static_cast<uint8_t>(arg));
  }
}

// The switch flags of a teleport target and of the escape point are bytes:
// the argument's low byte stands, also through a save (a 2 stays 2), and a
// teleport turns the switch on for any byte but 0 (a 256 turns nothing on).
TEST(ScripterSystem, TeleportSwitchFlagsKeepTheirByteAndActWhenNotZero) {
  for (const int32_t arg : {0, 1, 2, 256}) {
    SCOPED_TRACE(arg);
    const auto low = static_cast<uint8_t>(arg);
    TLiveMapFixture f;
    f.WriteMap(1, 20, 15);
    f.WriteMap(2, 20, 15);
    f.Enter(1, 2, 2);
    f.State.Scripter->StartScript(
        0, Script({L(11810, 0, {0, 2, 3, 4, arg, 9}), L(11830, 0, {2, 5, 6, arg, 10}), L(0)}));
    f.State.Scripter->Update();
    EXPECT_EQ(f.State.Teleport->TargetOfMap(2).SwitchOnArrival, low);
    EXPECT_EQ(f.State.Teleport->EscapePoint().SwitchOnArrival, low);
    const std::vector<uint8_t> save = f.Root->SaveToBytes();
    f.Root->LoadFromBytes(save.data(), save.size());
    TWukgTeleport& list = *f.State.Teleport;
    EXPECT_EQ(list.TargetOfMap(2).SwitchOnArrival, low);
    EXPECT_EQ(list.EscapePoint().SwitchOnArrival, low);
    list.TargetOfMap(2).Teleport(f.State);
    EXPECT_EQ(f.Party().MapId, 2);
    EXPECT_EQ(f.State.System->Switch(9), low != 0 ? 1 : 0);
    list.EscapePoint().Teleport(f.State);
    EXPECT_EQ(f.Party().X, 5);
    EXPECT_EQ(f.State.System->Switch(10), low != 0 ? 1 : 0);
  }
}

TEST(ScripterSystem, PermissionsSaveScreenAndMenu) {
  TScriptFixture f;
  f.Main().StartScript(0, Script({L(11820, 0, {0}), L(11840, 0, {2}), L(11930, 0, {0}), L(11960, 0, {0}),
                                  L(11910), AddVar(1), L(0)}));
  f.Main().Update();
  EXPECT_EQ(f.System().TeleportAllowed, 0);
  EXPECT_EQ(f.System().EscapeAllowed, 2);
  EXPECT_EQ(f.System().MenuAllowed, 0);
  // The save screen opens although saving is forbidden, and ends the pass.
  EXPECT_EQ(f.g.State.SceneIndex(), sceneSaveFile);
  EXPECT_TRUE(f.g.Save.SaveMode);
  EXPECT_FALSE(f.g.Save.FromMenu);
  EXPECT_EQ(f.Var(1), 0);
  f.g.State.SetSceneIndex(sceneField);
  f.Main().Update();
  EXPECT_EQ(f.Var(1), 1);
  f.Run(Script({L(11950), L(0)}));
  EXPECT_EQ(f.g.State.SceneIndex(), sceneMenu);
}

TEST(ScripterSystem, MapSettingsChangeTheLiveMap) {
  TLiveMapFixture f;
  DbChipSet->GetOrCreate(2);
  f.WriteMap(1, 20, 15, [](TWukMap& m) {
    m.LowerLayer().SetTile(1, 1, 5005);
    m.LowerLayer().SetTile(2, 1, 5010);
  });
  std::filesystem::create_directories(f.Folder.Path / "Panorama");
  TBitmap picture;
  picture.SetPixelFormat(TPixelFormat::pf8bit);
  picture.SetSize(32, 16);
  WritePngFile(picture, f.Folder / "Panorama/Sky.png");
  f.Enter(1, 3, 3);
  TWukgScripter& main = *f.State.Scripter;
  main.StartScript(0, Script({
                          L(11710, 0, {2}),
                          L(11720, 0, {1, 0, 1, -3, 0, 5}, "Sky"),
                          L(11740, 0, {40}),
                          L(11750, 0, {0, 5, 10}),
                          L(11750, 0, {0, 10, 5}),
                          L(0),
                      }));
  main.Update();
  TWukgMap& map = f.Map();
  EXPECT_EQ(map.ChipSetId(), 2);
  EXPECT_EQ(map.ChipSet(), &DbChipSet->ItemById(2));
  EXPECT_EQ(map.PanoramaName(), "Sky");
  EXPECT_TRUE(map.PanoramaScrollsH());
  EXPECT_FALSE(map.PanoramaScrollsV());
  EXPECT_TRUE(map.PanoramaAutoH());
  EXPECT_EQ(map.PanoramaSpeedH(), -3);
  EXPECT_EQ(map.PanoramaSpeedV(), 5);
  EXPECT_EQ(f.State.Panorama->PictureWidth, 32);  // the picture was loaded
  EXPECT_EQ(map.EncounterSteps(), 40);
  EXPECT_EQ(map.LowerTile(1, 1), 5005);
  EXPECT_EQ(map.LowerTile(2, 1), 5005);  // both chips show chip 5
  // A tile set the database lacks ends the script with the lookup's message
  // and leaves the map's as it was: a save made afterwards still loads.
  main.StartScript(0, Script({L(11710, 0, {9}), L(0)}));
  try {
    main.Update();
    FAIL() << "no error";
  } catch (const EGameError& e) {
    EXPECT_STREQ(e.what(), "指定了无效的元件。");
  }
  EXPECT_EQ(map.ChipSetId(), 2);
  const std::vector<uint8_t> save = f.Root->SaveToBytes();
  f.Root->LoadFromBytes(save.data(), save.size());
  EXPECT_EQ(f.Map().ChipSetId(), 2);
}

// The panorama override's on/off settings are bytes: kept as given, also
// through a save (a 2 stays 2), and on for any byte but 0 (a 256 is off).
TEST(ScripterSystem, PanoramaOverrideFlagsKeepTheirByte) {
  for (const int32_t arg : {0, 1, 2, 256}) {
    SCOPED_TRACE(arg);
    const auto low = static_cast<uint8_t>(arg);
    TLiveMapFixture f;
    f.WriteMap(1, 20, 15);
    std::filesystem::create_directories(f.Folder.Path / "Panorama");
    TBitmap picture;
    picture.SetPixelFormat(TPixelFormat::pf8bit);
    picture.SetSize(32, 16);
    WritePngFile(picture, f.Folder / "Panorama/Sky.png");
    f.Enter(1, 3, 3);
    f.State.Scripter->StartScript(0, Script({L(11720, 0, {arg, arg, arg, -3, arg, 5}, "Sky"), L(0)}));
    f.State.Scripter->Update();
    auto check = [&] {
      const TWukgMap& map = f.Map();
      EXPECT_EQ(map.OverrideScrollsH, low);
      EXPECT_EQ(map.OverrideScrollsV, low);
      EXPECT_EQ(map.OverrideAutoH, low);
      EXPECT_EQ(map.OverrideAutoV, low);
      const TWukgPanorama& panorama = *f.State.Panorama;
      EXPECT_EQ(panorama.ScrollsH, low != 0);
      EXPECT_EQ(panorama.ScrollsV, low != 0);
      EXPECT_EQ(panorama.AutoH, low != 0);
      EXPECT_EQ(panorama.AutoV, low != 0);
    };
    check();
    const std::vector<uint8_t> save = f.Root->SaveToBytes();
    f.Root->LoadFromBytes(save.data(), save.size());
    check();
  }
}

}  // namespace
