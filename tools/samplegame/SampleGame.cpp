#include "tools/samplegame/SampleGame.h"

#include <filesystem>
#include <fstream>

namespace sample {

namespace {

// The game's settings file: its title, and no FullPackageFlag, so the player
// takes the shared assets from the run-time package.
void WriteSettings(const Folders& folders) {
  std::ofstream out(folders.game + "Ordwyn_RT.ini", std::ios::binary);
  out << "[Ordwyn_RT]\r\nGameTitle=Dawnfield Tales\r\n";
}

}  // namespace

void WriteSampleGame(const std::string& folder) {
  Folders folders;
  folders.game = folder;
  if (folders.game.empty() || folders.game.back() != '/') folders.game += '/';
  folders.package = folders.game + "Vumbo/";
  std::filesystem::create_directories(folders.package);
  WriteSettings(folders);
  WriteChipSets(folders);
  WriteCharacters(folders);
  WriteBattlers(folders);
  WriteEffects(folders);
  WriteScreens(folders);
  WriteSounds(folders);
  WriteMusic(folders);
  WriteDatabase(folders);
  WriteMaps(folders);
}

}  // namespace sample
