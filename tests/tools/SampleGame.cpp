// The bundled sample game: it loads completely with the game's own loaders,
// every asset its data name is there and readable, and generating it twice
// gives the same bytes.
#include "tools/samplegame/SampleGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/GR_ChipSet.h"
#include "data/RuntimeData.h"
#include "data/StreamUtils.h"
#include "data/WD_Map.h"
#include "data/WD_MapTree.h"
#include "media/MidiPlay.h"
#include "media/NimbalBitmap.h"
#include "media/NimbalSheet.h"
#include "media/WavePlayer.h"
#include "tools/samplegame/Tiles.h"
#include "tools/samplegame/WaveFile.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file under a folder by its relative path, with its bytes.
std::map<std::string, std::vector<uint8_t>> Snapshot(const fs::path& root) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = ReadFile(e.path());
  return files;
}

// Asset names by folder, as the database, the map tree and the maps use them.
using AssetSet = std::set<std::pair<std::string, std::string>>;

void AddName(AssetSet& set, const std::string& folder, const std::string& name) {
  if (!name.empty() && name != kMusicOff) set.insert({folder, name});
}

void AddScript(AssetSet& set, const TWukEventScriptList& script) {
  for (const TWukEventScriptLine& line : script.Lines()) {
    switch (line.Code) {
      case 10130:
        AddName(set, "FaceSet", line.Text);
        break;
      case 11510:
        AddName(set, "Music", line.Text);
        break;
      case 11550:
        AddName(set, "Sound", line.Text);
        break;
      case 11110:
        AddName(set, "Picture", line.Text);
        break;
      case 10630:
        AddName(set, "CharSet", line.Text);
        break;
    }
  }
}

AssetSet DatabaseAssets() {
  AssetSet set;
  for (TWukPlayerItem* a : *DbPlayer) {
    AddName(set, "CharSet", a->CharSetName);
    AddName(set, "FaceSet", a->FaceName);
  }
  for (TWukSkillItem* s : *DbSkill) AddName(set, "Sound", s->Sound.Name);
  for (TWukMonsterItem* m : *DbMonster) AddName(set, "Monster", m->GraphicName);
  for (TWukMonGroupItem* t : *DbMonGroup)
    for (TWukBattleEventPageItem* p : t->BattleEvents) AddScript(set, p->Script);
  for (TWukGroundItem* g : *DbGround) AddName(set, "Backdrop", g->BackdropName);
  for (TWukAnimationItem* a : *DbAnimation) {
    AddName(set, a->LargeCells ? "Battle2" : "Battle", a->SheetName);
    for (TWukAnimationTimingItem* t : a->Timings) AddName(set, "Sound", t->Sound.Name);
  }
  for (TWukAnimation2Item* a : *DbAnimation2) {
    for (TWukBattleMyCharacterItem* p : a->Poses) AddName(set, "BattleCharSet", p->SheetName);
    for (TWukCBAWeaponItem* w : a->Weapons) AddName(set, "BattleWeapon", w->SheetName);
  }
  for (TWukChipSetItem* c : *DbChipSet) AddName(set, "ChipSet", c->SheetName);
  for (TWukCommonEventItem* c : *DbCommonEvent) AddScript(set, c->Script);
  const TWukSystem& s = *DbSystem;
  for (const std::string* n : {&s.BoatSheet, &s.ShipSheet, &s.AirshipSheet}) AddName(set, "CharSet", *n);
  AddName(set, "Title", s.TitlePicture);
  AddName(set, "GameOver", s.GameOverPicture);
  AddName(set, "System", s.SystemGraphic);
  AddName(set, "System2", s.System2Graphic);
  AddName(set, "Backdrop", s.TestBackdrop);
  for (const TWukMusic* m : {&s.TitleMusic, &s.BattleMusic, &s.VictoryMusic, &s.InnMusic, &s.BoatMusic,
                             &s.ShipMusic, &s.AirshipMusic, &s.GameOverMusic})
    AddName(set, "Music", m->Name);
  for (const TWukSound* x : {&s.CursorSound, &s.DecisionSound, &s.CancelSound, &s.BuzzerSound,
                             &s.BattleStartSound, &s.EscapeSound, &s.NoAnimationSound, &s.EnemyDamageSound,
                             &s.ActorDamageSound, &s.EvasionSound, &s.EnemyDeathSound, &s.ItemUseSound})
    AddName(set, "Sound", x->Name);
  return set;
}

class SampleGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/samplegame-XXXXXX";
    root_ = mkdtemp(tmpl);
    game_ = root_ + "/game/";
    sample::WriteSampleGame(game_);
    GameFolder = game_;
    OpenRuntimeRegistry(root_ + "/registry.ini");
    SetRuntimePackageFolder(game_ + "Vumbo");
  }
  void TearDown() override {
    CloseRuntimeRegistry();
    GameFolder.clear();
    fs::remove_all(root_);
  }
  std::string root_, game_;
};

TEST_F(SampleGameTest, LoadsCompletelyAndEveryNamedAssetReads) {
  TWukDataBase db;
  db.LoadDataBase();
  EXPECT_EQ(DbPlayer->Count(), 4);
  EXPECT_EQ(DbMonster->Count(), 5);
  EXPECT_GE(DbMonGroup->ItemById(5).BattleEvents.Count(), 2);
  EXPECT_GE(DbCommonEvent->Count(), 3);

  TWukMapTree tree;
  tree.LoadMapTree();
  AssetSet assets = DatabaseAssets();
  std::set<int32_t> maps;
  for (TWukMapTreeItem* node : tree) {
    AddName(assets, "Music", node->Music.Name);
    AddName(assets, "Backdrop", node->BattleBack);
    for (TWukEncountItem* e : node->Encounters)
      EXPECT_NE(DbMonGroup->Find(e->TroopId), nullptr) << node->Name;
    if (node->ID > 0 && !node->IsArea()) maps.insert(node->ID);
  }
  EXPECT_EQ(maps.size(), 5u);
  EXPECT_TRUE(maps.count(tree.StartMapId(0)));
  for (int kind = 1; kind <= 3; ++kind) EXPECT_EQ(tree.StartMapId(kind), 2) << "vehicle " << kind;

  struct Teleport {
    int32_t from, map, x, y;
  };
  std::vector<Teleport> teleports;
  std::map<int32_t, std::pair<int32_t, int32_t>> sizes;
  for (int32_t id : maps) {
    TWukMap map;
    // Loading also reads the tile-set picture and every page's character sheet.
    ASSERT_NO_THROW(map.LoadMap(id)) << "map " << id;
    sizes[id] = {map.Width, map.Height};
    for (TWukEventItem* e : map.Events)
      for (TWukEventPageItem* p : e->Pages) {
        AddName(assets, "CharSet", p->CharSetName);
        AddScript(assets, p->Script);
        for (const TWukEventScriptLine& line : p->Script.Lines())
          if (line.Code == 10810) teleports.push_back({id, line.Arg(0), line.Arg(1), line.Arg(2)});
      }
  }
  ASSERT_FALSE(teleports.empty());
  for (const Teleport& t : teleports) {
    ASSERT_TRUE(sizes.count(t.map)) << "teleport from map " << t.from << " to map " << t.map;
    EXPECT_TRUE(t.x >= 0 && t.y >= 0 && t.x < sizes[t.map].first && t.y < sizes[t.map].second)
        << "teleport from map " << t.from << " to " << t.map << " (" << t.x << ", " << t.y << ")";
  }

  for (const auto& [folder, name] : assets) {
    const bool music = folder == "Music", sound = folder == "Sound";
    const std::string path = FindAssetFile(name, folder,
                                           music   ? MusicExtensions
                                           : sound ? SoundExtensions
                                                   : PictureExtensions);
    ASSERT_NE(path, name) << folder << "/" << name << " is missing";
    if (music || sound) {
      TMemoryStream file;
      file.LoadFromFile(path);
      if (path.size() > 4 && path.compare(path.size() - 4, 4, ".mid") == 0) {
        const TMidiSong song = ParseMidiFile(file.Bytes().data(), file.Bytes().size());
        EXPECT_GT(song.events.Count(), 50) << path;
        bool loopPoint = false;
        for (int i = 0; i < song.events.Count(); ++i)
          loopPoint = loopPoint || (song.events.Items(i)->shortMsg & 0xFFF0) == (0xB0 | (111 << 8));
        EXPECT_TRUE(loopPoint) << path << " has no controller 111";
      } else {
        const TWaveData wave = DecodeWaveFile(file.Bytes().data(), file.Bytes().size());
        EXPECT_GT(wave.pcm->samples.size(), 500u) << path;
      }
    } else {
      TBitmap picture;
      ASSERT_NO_THROW(LoadImageFile(picture, path)) << path;
      EXPECT_FALSE(picture.Empty()) << path;
    }
  }
  // Every kind of asset folder the data reach is covered.
  std::set<std::string> folders;
  for (const auto& a : assets) folders.insert(a.first);
  for (const char* f : {"CharSet", "FaceSet", "ChipSet", "System", "System2", "Title", "GameOver", "Backdrop",
                        "Monster", "Battle", "BattleCharSet", "BattleWeapon", "Music", "Sound"})
    EXPECT_TRUE(folders.count(f)) << f;
}

TEST_F(SampleGameTest, GameFolderWinsAndNamesMatchWithoutCase) {
  const std::string package = game_ + "Vumbo/";
  // In both folders: the game's own copy.
  EXPECT_EQ(FindAssetFile("Dawnfield", "Title", PictureExtensions), game_ + "Title/Dawnfield.png");
  EXPECT_TRUE(fs::exists(package + "Title/Dawnfield.png"));
  EXPECT_NE(ReadFile(game_ + "Title/Dawnfield.png"), ReadFile(package + "Title/Dawnfield.png"));
  EXPECT_EQ(FindAssetFile("Village", "Music", MusicExtensions), game_ + "Music/Village.mid");
  // Only in the package.
  EXPECT_EQ(FindAssetFile("Fallen", "GameOver", PictureExtensions), package + "GameOver/Fallen.png");
  // Stored as "villagers.png", named "Villagers" by the data.
  EXPECT_EQ(FindAssetFile("Villagers", "CharSet", PictureExtensions), game_ + "CharSet/villagers.png");
  // The inn's short tune is in the package; one sound is MS-ADPCM and decodes to its full length.
  EXPECT_EQ(FindAssetFile("Lullaby", "Music", MusicExtensions), package + "Music/Lullaby.mid");
  const std::vector<uint8_t> adpcm = ReadFile(package + "Sound/Blaze.wav");
  ASSERT_GT(adpcm.size(), 22u);
  EXPECT_EQ(adpcm[20] | adpcm[21] << 8, 2);
  const TWaveData wave = DecodeWaveFile(adpcm.data(), adpcm.size());
  EXPECT_EQ(wave.format.bitsPerSample, 16);
  EXPECT_GE(wave.pcm->samples.size(), static_cast<size_t>(0.8 * 22050) - 1);
  // The settings file names the game and asks for the package.
  EXPECT_FALSE(IsFullPackage());
}

// The tile-set picture as the map sees it: only the paved road joins another
// autotile block (the dirt road), the empty upper tile is blank, and every
// named lower and upper tile has something drawn.
TEST_F(SampleGameTest, TileSetPictureLinksAndFillsItsChips) {
  TWukChipSetGraphic graphic;
  graphic.LoadChipSheet("Countryside");
  for (int block = 6; block < 18; ++block)
    EXPECT_EQ(graphic.LinkedBlock(block), block == 6 + sample::tile::kPaving ? 6 + sample::tile::kRoad : -1)
        << block;
  EXPECT_TRUE(graphic.IsUpperChipBlank(0));
  for (int u = 1; u < sample::tile::kUpperCount; ++u)
    EXPECT_FALSE(graphic.IsUpperChipBlank(u)) << "upper " << u;
  for (int k = 0; k < sample::tile::kLowerCount; ++k) {
    EXPECT_FALSE(graphic.IsChipBlank(18 + k)) << "lower " << k;
    EXPECT_TRUE(graphic.IsTileOpaque(sample::tile::LowerId(k))) << "lower " << k;
  }
}

TEST(SampleGame, GeneratingTwiceGivesTheSameBytes) {
  char tmpl[] = "/tmp/samplegame-twice-XXXXXX";
  const std::string root = mkdtemp(tmpl);
  sample::WriteSampleGame(root + "/a");
  sample::WriteSampleGame(root + "/b");
  const auto a = Snapshot(root + "/a"), b = Snapshot(root + "/b");
  EXPECT_GT(a.size(), 40u);
  EXPECT_EQ(a.size(), b.size());
  for (const auto& [name, bytes] : a) {
    auto it = b.find(name);
    ASSERT_NE(it, b.end()) << name;
    EXPECT_TRUE(it->second == bytes) << name << " differs";
  }
  fs::remove_all(root);
}

// The encoder's blocks decode, with the player's decoder, to the sound that
// went in: a tone and a noise burst stay within a few percent of their level.
TEST(SampleGame, AdpcmEncoderRoundTrips) {
  std::vector<int16_t> tone(3000);
  for (size_t i = 0; i < tone.size(); ++i) {
    const double t = static_cast<double>(i) / 22050;
    tone[i] =
        static_cast<int16_t>(std::lround(20000 * std::sin(6.2831853 * 440 * t) * (i < 1500 ? 1.0 : 0.3) +
                                         (i > 2000 ? static_cast<int>((i * 7919) % 4001) - 2000 : 0)));
  }
  const std::vector<uint8_t> blocks = sample::EncodeMsAdpcm(tone, 256);
  EXPECT_EQ(blocks.size(), 6 * 256u);  // 3000 samples in whole blocks of 500
  const std::vector<std::pair<int16_t, int16_t>> coefs = {{256, 0}, {512, -256}, {0, 0},     {192, 64},
                                                          {240, 0}, {460, -208}, {392, -232}};
  const std::vector<int16_t> decoded = DecodeMsAdpcm(blocks.data(), blocks.size(), 1, 256, 500, coefs);
  ASSERT_GE(decoded.size(), tone.size());
  double signal = 0, error = 0;
  for (size_t i = 0; i < tone.size(); ++i) {
    signal += static_cast<double>(tone[i]) * tone[i];
    error += static_cast<double>(decoded[i] - tone[i]) * (decoded[i] - tone[i]);
  }
  EXPECT_LT(error / signal, 0.01);
}

// Edge patterns of autotiles and water from the eight neighbours (bits of
// the mask: up, down, left, right, up-left, up-right, down-left, down-right).
TEST(SampleGame, AutotilePatternsFollowTheNeighbours) {
  struct Case {
    unsigned same;
    int pattern;
  };
  const Case cases[] = {
      {0xFF, 0},                 // surrounded
      {0xFF & ~0x10u, 1},        // only the upper-left corner differs
      {0xFF & ~0x80u, 4},        // only the lower-right corner differs
      {0xFF & ~0x04u, 16},       // the left side is open
      {0xFF & ~0x01u, 20},       // the top is open
      {0xFF & ~0x08u, 24},       // the right side is open
      {0xFF & ~0x02u, 28},       // the bottom is open
      {0x03, 32},                // a north-south channel: left and right open
      {0x0C, 33},                // an east-west channel
      {0x02 | 0x08 | 0x80, 34},  // the top-left corner of a patch
      {0x02 | 0x08, 35},         // ... whose diagonal differs too
      {0x00, 46},                // alone
      {0x02, 42},                // only the cell below joins: open at top, left and right
  };
  for (const Case& c : cases) {
    const int p = sample::tile::Pattern([&](int dx, int dy) {
      const int bit = dy == -1 && dx == 0    ? 0x01
                      : dy == 1 && dx == 0   ? 0x02
                      : dx == -1 && dy == 0  ? 0x04
                      : dx == 1 && dy == 0   ? 0x08
                      : dx == -1 && dy == -1 ? 0x10
                      : dx == 1 && dy == -1  ? 0x20
                      : dx == -1             ? 0x40
                                             : 0x80;
      return (c.same & bit) != 0;
    });
    EXPECT_EQ(p, c.pattern) << "mask " << c.same;
  }
}

}  // namespace
