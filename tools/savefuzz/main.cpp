// Fuzz target for the save-file reader. Whatever the bytes, the header probe
// and the full load end in the loaded state or in the program's own read
// error; a rejected file leaves the live state exactly as it was, and a file
// that loads is written back and read again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "data/DataBaseObj.h"
#include "game/GameFlags.h"
#include "game/GameState.h"
#include "game/SaveData.h"
#include "game/SceneLink.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_System.h"
#include "media/GameErrors.h"

namespace {

// One game for the whole run: a small database, no scenes, no sound.
struct TFuzzGame {
  TFuzzGame() {
    DbPlayer->SetCount(8);
    DbSystem->PartyCount = 2;
    DbSystem->Party = {1, 0, 3, 0};
    root.Clear();
    state.Header->Clock = [] { return 45000.5; };
  }
  TWukDataBase db;
  TGameFlags flags;
  TSceneLinks links;
  TGameState state{flags, links};
  TWukgSaveData root{state};
};

TFuzzGame& Game() {
  static TFuzzGame game;
  return game;
}

// A played game's save: the seed of every run.
std::vector<uint8_t> PlayedSave() {
  TFuzzGame& g = Game();
  g.root.Clear();
  g.state.PartyInfo->AddItem(4, 12);
  g.state.PartyInfo->AddItem(9, 99);
  g.state.PartyInfo->AddGold(4321);
  g.state.PartyInfo->SetTimer(0, 90);
  g.state.PartyInfo->StartTimer(0, true, false);
  g.state.System->SetSwitch(3, 1);
  g.state.System->SetVariable(7, -12);
  g.state.System->FaceIndex = 2;
  g.state.System->MapBattleBackground = "Plains";
  std::vector<uint8_t> bytes = g.root.SaveToBytes();
  g.root.Clear();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TFuzzGame& g = Game();
  try {
    g.root.LoadHeaderFromBytes(data, size);
  } catch (const EGameError&) {}
  const std::vector<uint8_t> before = g.root.SaveToBytes();
  try {
    g.root.LoadFromBytes(data, size);
  } catch (const EGameError&) {
    if (g.root.SaveToBytes() != before) std::abort();
    return 0;
  }
  const std::vector<uint8_t> first = g.root.SaveToBytes();
  g.root.LoadFromBytes(first.data(), first.size());
  if (g.root.SaveToBytes() != first) std::abort();
  g.root.Clear();
  return 0;
}

#ifndef ORDWYN_LIBFUZZER
#include "tools/dbfuzz/RandomDriver.h"

int main(int argc, char** argv) {
  std::vector<std::vector<uint8_t>> seeds = {PlayedSave()};
  return fuzzdriver::Run(argc, argv, seeds, LLVMFuzzerTestOneInput);
}
#endif
