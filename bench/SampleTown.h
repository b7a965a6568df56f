// The bundled sample game written into a folder of its own for a benchmark,
// with a pretend executable there (the game folder is the executable's) and
// a registry file of its own; removed again at the end.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/DataBaseObj.h"
#include "data/RuntimeData.h"
#include "data/WD_Event.h"
#include "data/WD_Map.h"
#include "platform/fs/user_folders.h"
#include "tools/samplegame/SampleGame.h"

namespace bench {

struct SampleTown {
  // villagers: add fifteen wandering villagers to the village.
  explicit SampleTown(bool villagers = false) {
    folder = std::filesystem::temp_directory_path() / ("sample_bench_" + std::to_string(::getpid()));
    sample::WriteSampleGame(folder.string() + "/");
    std::ofstream(folder / "Ordwyn_RT") << "";
    platform::SetExecutablePath((folder / "Ordwyn_RT").string());
    OpenRuntimeRegistry((folder / "registry.ini").string());
    if (villagers) AddVillagers();
  }
  ~SampleTown() {
    CloseRuntimeRegistry();
    platform::SetExecutablePath("");
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  // Fifteen villagers who wander along the village square.
  void AddVillagers() {
    const std::string file = (folder / "Map0001.wkm").string();
    // A map binds its tile set from the database as it loads.
    GameFolder = folder.string() + "/";
    TWukDataBase db;
    db.LoadDataBase();
    TWukMap town;
    town.LoadFromFile(file);
    const TWukEventItem& child = town.Events.ItemById(4);
    const TWukEventPageItem& walk = child.Pages.ItemById(1);
    for (int32_t i = 0; i < 15; ++i) {
      TWukEventItem& e = *town.Events.GetOrCreate(100 + i);
      e.X = 4 + i;
      e.Y = 11;
      TWukEventPageItem& p = *e.Pages.GetOrCreate(1);
      p.CharSetName = walk.CharSetName;
      p.CharSetIndex = i % 8;
      p.MoveType = 1;
      p.MoveFrequency = 4;
    }
    town.SaveToFile(file);
  }
  std::filesystem::path folder;
};

}  // namespace bench
