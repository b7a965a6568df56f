// Fuzz target for the save-file reader. Whatever the bytes, the header probe
// and the full load end in the loaded state or in the program's own read
// error; a rejected file leaves the live state exactly as it was, and a file
// that loads is written back and read again to the same bytes.
//
// An input that starts with 0B (the signature's length) is a save file as it
// stands. Any other input edits a played game's save, so that the fuzzer
// reaches deep into sound files from an empty corpus: its first byte cuts the
// file (odd: to first / 2 of every 128 bytes), then every three bytes flip
// bits of one byte (a 16-bit offset, then the bits).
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

std::vector<uint8_t> EditedSave(const uint8_t* data, size_t size) {
  static const std::vector<uint8_t> seed = PlayedSave();
  std::vector<uint8_t> file = seed;
  if (data[0] & 1) file.resize(file.size() * (data[0] >> 1) / 128);
  for (size_t i = 1; i + 2 < size && !file.empty(); i += 3)
    file[(static_cast<size_t>(data[i]) | static_cast<size_t>(data[i + 1]) << 8) % file.size()] ^= data[i + 2];
  return file;
}

int TestFile(const uint8_t* data, size_t size) {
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0 && data[0] != 0x0B) {
    const std::vector<uint8_t> file = EditedSave(data, size);
    return TestFile(file.data(), file.size());
  }
  return TestFile(data, size);
}

#ifndef ORDWYN_LIBFUZZER
#include "tools/dbfuzz/RandomDriver.h"

int main(int argc, char** argv) {
  // The played save as it stands, and an edit of it (uncut, a few bytes).
  std::vector<std::vector<uint8_t>> seeds = {
      PlayedSave(),
      {0x02, 20, 0, 1, 40, 0, 0x80, 90, 0, 7},
      // an actor's state count near the 32-bit limit
      {0x02, 0xFF, 0xFF, 0x68, 0x29, 0x75, 0x07, 0x6C, 0x00, 0xFF, 0x7F, 0x80, 0x01},
  };
  return fuzzdriver::Run(argc, argv, seeds, LLVMFuzzerTestOneInput);
}
#endif
