// The sample game "Dawnfield": every picture, sound, tune and data file is
// made here from code. The game folder holds the database, the map tree, the
// maps, the settings file and the assets that are the game's own; the
// run-time package "Vumbo" inside it holds the shared assets.
#pragma once

#include <string>

namespace sample {

// Both with a trailing "/".
struct Folders {
  std::string game;
  std::string package;
};

// Writes the whole sample into `folder` (created when missing).
void WriteSampleGame(const std::string& folder);

// The parts, one file each.
void WriteChipSets(const Folders& folders);    // ChipSet
void WriteCharacters(const Folders& folders);  // CharSet, FaceSet
void WriteBattlers(const Folders& folders);    // BattleCharSet, BattleWeapon, Monster
void WriteEffects(const Folders& folders);     // Battle (animation cells), Backdrop, Picture
void WriteScreens(const Folders& folders);     // System, System2, Title, GameOver
void WriteSounds(const Folders& folders);      // Sound
void WriteMusic(const Folders& folders);       // Music
void WriteDatabase(const Folders& folders);    // Ordwyn_RT.wkd
void WriteMaps(const Folders& folders);        // Ordwyn_RT.wkt, MapNNNN.wkm

}  // namespace sample
