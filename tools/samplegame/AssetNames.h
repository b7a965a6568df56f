// The asset names the sample's data mention, shared by the artwork and the
// data writers so that every name the data use has its file.
#pragma once

namespace sample::asset {

// ChipSet
inline constexpr const char* kChipSet = "Countryside";
// CharSet: the villagers' sheet is the game's own and stored as "villagers.png",
// a letter case that differs from the name the data use.
inline constexpr const char* kHeroes = "Heroes";
inline constexpr const char* kVillagers = "Villagers";
inline constexpr const char* kVillagersFile = "villagers";
inline constexpr const char* kObjects = "Objects";
inline constexpr const char* kVehicles = "Vehicles";
// FaceSet
inline constexpr const char* kHeroFaces = "Heroes";
inline constexpr const char* kVillagerFaces = "Villagers";
// System, System2
inline constexpr const char* kSystem = "Dawn";
inline constexpr const char* kSystem2 = "Dawn";
// Title (in both folders; the game's copy wins), GameOver (package only)
inline constexpr const char* kTitle = "Dawnfield";
inline constexpr const char* kGameOver = "Fallen";
// Backdrop
inline constexpr const char* kBackGrass = "Meadow";
inline constexpr const char* kBackCave = "Cavern";
inline constexpr const char* kBackShrine = "Shrine";
inline constexpr const char* kBackShore = "Shore";
// Monster
inline constexpr const char* kSlime = "Slime";
inline constexpr const char* kBat = "Bat";
inline constexpr const char* kWolf = "Wolf";
inline constexpr const char* kGolem = "Golem";
inline constexpr const char* kWraith = "Wraith";
// Battle (animation cells, 96 x 96)
inline constexpr const char* kAnimStrike = "Strike";
inline constexpr const char* kAnimFire = "Flame";
inline constexpr const char* kAnimHeal = "Heal";
// Picture
inline constexpr const char* kPictureMap = "OldMap";
// BattleCharSet (one sheet per hero), BattleWeapon
inline constexpr const char* kBattleHeroes[4] = {"Aldo", "Mira", "Brann", "Sela"};
inline constexpr const char* kWeapons = "Weapons";

// Sound
inline constexpr const char* kSeCursor = "Cursor";
inline constexpr const char* kSeDecide = "Decide";
inline constexpr const char* kSeCancel = "Cancel";
inline constexpr const char* kSeBuzzer = "Buzzer";
inline constexpr const char* kSeBattle = "Encounter";
inline constexpr const char* kSeEscape = "Escape";
inline constexpr const char* kSeHit = "Hit";
inline constexpr const char* kSeHurt = "Hurt";
inline constexpr const char* kSeMiss = "Miss";
inline constexpr const char* kSeCollapse = "Collapse";
inline constexpr const char* kSeHeal = "Chime";
inline constexpr const char* kSeDoor = "Door";
inline constexpr const char* kSeChest = "Chest";
inline constexpr const char* kSeFire = "Blaze";  // the MS-ADPCM one
inline constexpr const char* kSeStep = "Step";

// Music: standard MIDI files.
inline constexpr const char* kMusTitle = "Morning";
inline constexpr const char* kMusTown = "Village";
inline constexpr const char* kMusField = "Journey";
inline constexpr const char* kMusBattle = "Skirmish";
inline constexpr const char* kMusVictory = "Fanfare";
inline constexpr const char* kMusInn = "Lullaby";
inline constexpr const char* kMusDungeon = "Depths";
inline constexpr const char* kMusBoss = "Showdown";
inline constexpr const char* kMusGameOver = "Requiem";
inline constexpr const char* kMusVehicle = "Voyage";

}  // namespace sample::asset
