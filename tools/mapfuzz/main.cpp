// Fuzz target for map files and the map-tree file. The first byte picks the
// reader (even: map file, odd: map tree); the rest is the file. A map that
// reads and is small enough is also run through the dungeon generator and
// the autotiler, which must stay inside the grid whatever the file says.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "data/WD_Map.h"
#include "data/WD_MapTree.h"
#include "media/GameErrors.h"
#include "media/GameRandom.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  TMemoryView view(data + 1, static_cast<int64_t>(size - 1));
  try {
    if (data[0] % 2 == 0) {
      static TWukMap* map = new TWukMap(1);
      map->LoadUnitFromStream(view);
      // Only positive sizes (a product of two negative ones is positive too,
      // and the start positions below are made from them).
      if (map->Width > 0 && map->Height > 0 &&
          static_cast<int64_t>(map->Width) * map->Height <= int64_t{64} * 64) {
        TWukMapTree tree;
        tree.StartPosition.Values[1][0] = 1;
        tree.StartPosition.Values[1][1] = map->Width * 3;
        tree.StartPosition.Values[1][2] = -map->Height;
        gamerandom::SetSeed(data[0]);
        map->GenerateDungeon(&tree, map->Width / 2, map->Height / 2);
      }
    } else {
      TWukMapTree tree;
      tree.LoadMapTreeFromStream(view);
      if (tree.Count() > 0) tree.DecidingNode(tree.ItemByIndex(0).ID, &TWukMapTreeItem::MusicMode, true);
    }
  } catch (const EGameError&) {}
  return 0;
}

#ifndef ORDWYN_LIBFUZZER
#include "tools/dbfuzz/RandomDriver.h"

namespace {

// A map file of the given size, or the map tree.
std::vector<uint8_t> Seed(bool tree, int32_t width = 6, int32_t height = 5) {
  TMemoryStream s;
  if (tree) {
    TWukMapTree t;
    auto* root = t.GetOrCreate(0);
    auto* map = t.GetOrCreate(1);
    map->ParentId = 0;
    map->Encounters.GetOrCreate(1)->TroopId = 3;
    t.DisplayOrder = {root, map};
    t.SaveMapTreeToStream(s);
  } else {
    TWukMap m(1);
    m.Width = width;
    m.Height = height;
    m.GeneratorKind = 2;
    m.Events.GetOrCreate(1)->X = 2;
    m.SaveUnitToStream(s);
  }
  // The first byte picks the reader, the rest is the file.
  std::vector<uint8_t> bytes(s.Bytes().size() + 1);
  bytes[0] = tree ? 1 : 0;
  std::copy(s.Bytes().begin(), s.Bytes().end(), bytes.begin() + 1);
  return bytes;
}

// A small map, the map tree, and a map of the most negative width and no
// height (no cells at all, and nothing the dungeon generator may be given).
std::vector<std::vector<uint8_t>> Seeds() { return {Seed(false), Seed(true), Seed(false, INT32_MIN, 0)}; }

}  // namespace

int main(int argc, char** argv) {
  // The first byte (map or map tree) stays; every seed runs as it is first.
  return fuzzdriver::RunWith(argc, argv, Seeds(), LLVMFuzzerTestOneInput, true,
                             [](std::vector<uint8_t>& input, fuzzdriver::Lcg& next) {
                               for (uint32_t k = next(6) + 1; k > 0; --k)
                                 input[1 + next(static_cast<uint32_t>(input.size() - 1))] =
                                     static_cast<uint8_t>(next(256));
                               if (next(5) == 0) input.resize(1 + next(static_cast<uint32_t>(input.size())));
                             });
}
#endif
