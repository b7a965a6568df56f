// Ids of the sample's database entries that the maps and scripts refer to.
#pragma once

class TWukVocabulary;

namespace sample {

namespace ids {
// Items.
enum : int {
  kPotion = 1,
  kEther,
  kAntidote,
  kFeather,
  kBronzeSword,
  kOakStaff,
  kHandAxe,
  kShortBow,
  kWoodShield,
  kLeather,
  kRobe,
  kCap,
  kCharm,
  kOldKey,
  kTome,
  kIronSword,
  kPowerSeed
};
// Skills.
enum : int { kFire = 1, kHeal, kFlameWave, kCleave, kPowerShot, kEscapeSpell };
// States.
enum : int { kPoison = 2, kSleep, kBlind };
// Troops.
enum : int { kTroopSlimes = 1, kTroopBats, kTroopWolves, kTroopGolem, kTroopBoss };
// Switches.
enum : int {
  kSwChest = 1,
  kSwElder,
  kSwBossDone,
  kSwSela,
  kSwIntro,
  kSwNightfall,
  kSwStepCounter,
  kSwBossCalm,
  kSwCaveChest,
  kSwRain
};
// Variables.
enum : int { kVarGuess = 1, kVarSteps, kVarAnswer, kVarVisits };
// Common events.
enum : int { kCeNightfall = 1, kCeSteps, kCeRest };
// Maps.
enum : int { kMapTown = 1, kMapField, kMapCave, kMapShrine, kMapHouse };
}  // namespace ids

// The terms of the user interface.
void WriteTerms(TWukVocabulary& terms);
// Name of hero i's battler animation set.
const char* kHeroLooksName(int i);

}  // namespace sample
