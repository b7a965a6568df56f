/*
 * Tests the map tree: its nodes, their display order, the start positions and the inheritance of
 * settings from parent to child. Fill builds one small sample tree that most tests save to bytes,
 * damage or walk. The round trip and damage tests stay in memory, while the last test writes the
 * bytes to a temporary game folder and loads them by file name. Inheritance is checked on the
 * filled tree directly, first as built and then with its parent links bent into cycles.
 */
#include "data/WD_MapTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/RuntimeData.h"

namespace {

// Root 0, maps 1 and 2 under it, map 3 under 1, area 10 inside map 1.
void Fill(TWukMapTree& tree) {
  auto* root = tree.GetOrCreate(0);
  root->Name = "root";
  root->MusicMode = kMusicOwn;
  root->Music.Name = "Field1";
  // Maps 1 and 2 leave ParentId at its default of 0, which hangs them under the root.
  auto* m1 = tree.GetOrCreate(1);
  m1->Name = "Town";
  m1->TeleportMode = kPermissionForbidden;
  m1->Encounters.GetOrCreate(1)->TroopId = 7;
  m1->Encounters.GetOrCreate(2)->TroopId = 9;
  m1->EncounterSteps = 40;
  auto* m2 = tree.GetOrCreate(2);
  m2->Name = "Cave";
  m2->BattleBackMode = kBattleBackOwn;
  m2->BattleBack = "Rock";
  auto* m3 = tree.GetOrCreate(3);
  m3->ParentId = 1;
  auto* area = tree.GetOrCreate(10);
  area->ParentId = 1;
  area->Kind = kTreeNodeArea;
  // Left, top, right and bottom, with the last two outside the area.
  const int32_t rect[4] = {2, 3, 5, 7};
  std::copy(rect, rect + 4, area->Area);
  // Children follow their parent here, giving 0, 1, 3, 10, 2. This differs from id order, so a
  // loader that merely sorted by id would be caught.
  tree.DisplayOrder = {root, m1, m3, area, m2};
  tree.ActiveNode = 3;
  tree.StartPosition.Values[0][0] = 1;
  tree.StartPosition.Values[0][1] = 4;
  tree.StartPosition.Values[0][2] = 5;
  tree.StartPosition.Values[3][0] = 2;
  tree.StartPosition.Values[3][2] = 9;
}

// Takes the tree by non-const reference because it is handed to the tree's own save method.
std::vector<uint8_t> Bytes(TWukMapTree& tree) {
  TMemoryStream s;
  tree.SaveMapTreeToStream(s);
  return s.Bytes();
}

void Load(TWukMapTree& tree, const std::vector<uint8_t>& bytes) {
  TMemoryStream s(bytes);
  tree.LoadMapTreeFromStream(s);
}

std::vector<uint8_t> Varint(uint32_t v) {
  TMemoryStream s;
  WriteVarInt(s, v);
  return s.Bytes();
}

}  // namespace

TEST(MapTree, RoundTripKeepsNodesOrderAndStartPositions) {
  TWukMapTree written;
  Fill(written);
  auto bytes = Bytes(written);
  bytes.insert(bytes.end(), {0xFF, 0x13, 0x00});  // nothing after the start record is read
  TWukMapTree tree;
  Load(tree, bytes);
  ASSERT_EQ(tree.Count(), 5);
  std::vector<int32_t> order;
  for (auto* n : tree.DisplayOrder) order.push_back(n->ID);
  EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 3, 10, 2}));
  EXPECT_EQ(tree.ActiveNode, 3);
  const auto& town = tree.ItemById(1);
  EXPECT_EQ(town.Name, "Town");
  EXPECT_EQ(town.TeleportMode, kPermissionForbidden);
  EXPECT_EQ(town.EncounterSteps, 40);
  ASSERT_NE(town.Encounters.ItemAt(1), nullptr);
  EXPECT_EQ(town.Encounters.ItemAt(1)->TroopId, 9);
  // Positions count from 0, so the encounters with ids 1 and 2 sit at 0 and 1.
  EXPECT_EQ(town.Encounters.ItemAt(2), nullptr);
  EXPECT_EQ(tree.ItemById(0).Music.Name, "Field1");
  EXPECT_EQ(tree.ItemById(2).BattleBack, "Rock");
  EXPECT_EQ(tree.ItemById(3).EncounterSteps, 25);  // chunk 44 absent
  EXPECT_TRUE(tree.ItemById(10).IsArea());
  EXPECT_EQ(tree.StartMapId(0), 1);
  EXPECT_EQ(tree.StartX(0), 4);
  EXPECT_EQ(tree.StartY(0), 5);
  EXPECT_EQ(tree.StartMapId(3), 2);
  EXPECT_EQ(tree.StartY(3), 9);
  // Kinds run from 0 to 3; one below and one above must read as 0 and not reach outside the table.
  for (int kind : {-1, 4}) {
    EXPECT_EQ(tree.StartMapId(kind), 0);
    EXPECT_EQ(tree.StartX(kind), 0);
    EXPECT_EQ(tree.StartY(kind), 0);
  }
  // Index order follows the ids and not the display order: the last index is area 10, while the
  // last node displayed is map 2.
  EXPECT_EQ(tree.ItemByIndex(4).ID, 10);
}

TEST(MapTree, AbsentStartRecordIsMapZeroAtTheOrigin) {
  TWukMapTree tree;
  // The signature's length and its ten letters, then four zeros: no nodes, an empty display order,
  // active node 0 and a start record that ends at once.
  std::vector<uint8_t> bytes = {10, 'W', 'u', 'k', 'M', 'a', 'p', 'T', 'r', 'e', 'e', 0, 0, 0, 0};
  Load(tree, bytes);
  EXPECT_EQ(tree.Count(), 0);
  for (int kind = 0; kind < 4; ++kind)
    EXPECT_EQ(tree.StartMapId(kind) + tree.StartX(kind) + tree.StartY(kind), 0);
}

TEST(MapTree, AreaRectangleExcludesRightAndBottom) {
  TWukMapTreeItem area(1);
  const int32_t rect[4] = {2, 3, 5, 7};
  std::copy(rect, rect + 4, area.Area);
  // The third number is the expected answer. (4, 6) is the last cell inside, while x = 5 and y = 7
  // already fall outside.
  const int cases[][3] = {{2, 3, 1}, {4, 6, 1}, {5, 3, 0}, {2, 7, 0}, {1, 3, 0}, {2, 2, 0}};
  for (const auto& c : cases) EXPECT_EQ(area.AreaContains(c[0], c[1]), c[2] == 1) << c[0] << "," << c[1];
}

TEST(MapTree, DamagedFilesRaiseTheirErrors) {
  TWukMapTree good;
  Fill(good);
  const auto bytes = Bytes(good);
  {  // wrong signature
    auto bad = bytes;
    // Byte 0 is the length, so byte 4 lies inside the signature.
    bad[4] = 'X';
    TWukMapTree tree;
    try {
      Load(tree, bad);
      FAIL();
    } catch (const EReadError& e) {
      EXPECT_STREQ(e.what(), "指定了无效的署名。");
    }
  }
  {  // display order naming a node that does not exist
    TWukMapTree src;
    Fill(src);
    // This node never belongs to the tree, yet the save writes its id into the display order. The
    // loader has to look up 77 and fail, not keep an empty entry.
    TWukMapTreeItem ghost(77);
    src.DisplayOrder.push_back(&ghost);
    auto bad = Bytes(src);
    TWukMapTree tree;
    try {
      Load(tree, bad);
      FAIL();
    } catch (const EGameError& e) {
      EXPECT_STREQ(e.what(), kInvalidMapText);
    }
  }
  {  // every cut through the file is a read error, never a crash
    // Stops before the cut that would drop only the last byte.
    for (size_t cut = 0; cut + 1 < bytes.size(); ++cut) {
      TWukMapTree tree;
      std::vector<uint8_t> part(bytes.begin(), bytes.begin() + cut);
      EXPECT_THROW(Load(tree, part), EGameError) << cut;
    }
  }
  {  // a display-order count far beyond the file
    TWukMapTree empty;
    auto bad = Bytes(empty);
    // In an empty tree each of these three parts takes a single byte.
    bad.resize(bad.size() - 3);  // drop count, active node and start record
    // The loader must run into the end of the data and report that, rather than first reserve room
    // for some two billion entries.
    const auto huge = Varint(0x7FFFFFF0);
    bad.insert(bad.end(), huge.begin(), huge.end());
    TWukMapTree tree;
    EXPECT_THROW(Load(tree, bad), EReadError);
  }
  {
    TWukMapTree tree;
    EXPECT_THROW(tree.ItemById(5), EGameError);
    EXPECT_THROW(tree.ItemByIndex(-1), EGameError);
  }
}

TEST(MapTree, InheritanceWalksParentsAndSurvivesCycles) {
  TWukMapTree tree;
  Fill(tree);
  // Map 3 inherits the teleport ban of map 1; its music comes from the root,
  // which only the music walk examines.
  EXPECT_EQ(tree.DecidingNode(3, &TWukMapTreeItem::TeleportMode)->ID, 1);
  EXPECT_EQ(tree.DecidingNode(3, &TWukMapTreeItem::MusicMode, true)->ID, 0);
  // DecidingNode climbs from the given node until one sets the mode itself. Without the third
  // argument it does not examine the root, so the music set there goes unseen and the result is
  // null.
  EXPECT_EQ(tree.DecidingNode(3, &TWukMapTreeItem::MusicMode), nullptr);
  EXPECT_EQ(tree.DecidingNode(2, &TWukMapTreeItem::BattleBackMode)->ID, 2);
  EXPECT_EQ(tree.DecidingNode(3, &TWukMapTreeItem::SaveMode, true), nullptr);
  // Starting at the root itself gives null, although the root has music of its own.
  EXPECT_EQ(tree.DecidingNode(0, &TWukMapTreeItem::MusicMode, true), nullptr);
  // The walk must notice that it is going round and return null. The root can no longer be reached
  // from map 3, so its music is lost as well.
  tree.GetOrCreate(1)->ParentId = 3;  // 1 -> 3 -> 1 ...
  EXPECT_EQ(tree.DecidingNode(3, &TWukMapTreeItem::SaveMode), nullptr);
  EXPECT_EQ(tree.DecidingNode(3, &TWukMapTreeItem::MusicMode, true), nullptr);
  tree.GetOrCreate(2)->ParentId = 2;
  EXPECT_EQ(tree.DecidingNode(2, &TWukMapTreeItem::EscapeMode), nullptr);
  // A parent that does not exist raises an error, unlike a cycle, which just ends the walk.
  tree.GetOrCreate(2)->ParentId = 55;
  EXPECT_THROW(tree.DecidingNode(2, &TWukMapTreeItem::EscapeMode), EGameError);
}

TEST(MapTree, LoadMapTreeReadsTheGameFolderWithoutRegardToCase) {
  const auto dir = std::filesystem::temp_directory_path() / ("maptree_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string saved = GameFolder;
  GameFolder = dir.string() + "/";
  TWukMapTree tree;
  // The folder is still empty, so the load fails; the same tree object must load normally later.
  EXPECT_THROW(tree.LoadMapTree(), EFOpenError);
  TWukMapTree src;
  Fill(src);
  const auto bytes = Bytes(src);
  // The name is in mixed case on purpose. The stream is a temporary, so it is closed and its bytes
  // are written out before the load below.
  std::ofstream(dir / "ordwyn_rt.WKT", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  tree.LoadMapTree();
  EXPECT_EQ(tree.Count(), 5);
  // GameFolder is global, so later tests depend on getting the old value back.
  GameFolder = saved;
  std::filesystem::remove_all(dir);
}
