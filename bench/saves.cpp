// Save files: the title's probe of all fifteen slots (LoadHeader of each),
// and a save of a full state, serialised and written without the final
// flush to disk, and with it.
//
// A full state: 5000 switches and variables, a party with a long inventory,
// and the chunks of the objects still to come at the sizes a large game gives
// them (the live map with its events about 150 KB, the actors 30 KB, the
// interpreter and the common events 10 KB each), some 200 KB in all.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/RuntimeData.h"
#include "game/GameFlags.h"
#include "game/GameState.h"
#include "game/SaveData.h"
#include "game/SceneLink.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_System.h"
#include "media/Streams.h"
#include "platform/fs/atomic_write.h"

namespace fs = std::filesystem;

namespace {

// A record of n bytes of chunks: the stand-in for an object still to come.
std::vector<uint8_t> BigRecord(size_t n) {
  TMemoryStream s;
  for (int32_t id = 1; s.Size() + 1100 < static_cast<int64_t>(n); id = id % 900 + 1) {
    WriteVarInt(s, static_cast<uint32_t>(id));
    WriteVarInt(s, 1000);
    std::vector<uint8_t> payload(1000, static_cast<uint8_t>(id));
    s.Write(payload.data(), 1000);
  }
  s.WriteByte(0);
  return s.Bytes();
}

struct FullGame {
  FullGame() {
    // Beside the build, on the disk the game would be on (not a memory
    // file system), so that the flush costs what it costs.
    folder = fs::current_path() / ("bench_saves_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    GameFolder = folder.string() + "/";
    DbPlayer->SetCount(8);
    DbSwitch->SetCount(5000);
    DbVariable->SetCount(5000);
    root.Clear();
    state.Header->Clock = [] { return 45000.5; };
    for (int32_t i = 1; i <= 5000; ++i) {
      state.System->SetSwitch(i, static_cast<uint8_t>(i % 2));
      state.System->SetVariable(i, i * 37);
    }
    for (int32_t id = 1; id <= 200; ++id) state.PartyInfo->AddItem(id, id % 99 + 1);
    state.PartyInfo->AddGold(123456);

    // The full file: the state's own chunks and the large kept ones.
    const std::vector<uint8_t> own = root.SaveToBytes();
    TMemoryStream file;
    WriteVarString(file, kSaveSignature);
    for (const TSaveFileChunk& c : SplitSaveFile(own.data(), own.size())) {
      std::vector<uint8_t> payload(own.begin() + c.Offset, own.begin() + c.Offset + c.Length);
      if (c.Id == 111) payload = BigRecord(150000);
      if (c.Id == 108) payload = BigRecord(30000);
      if (c.Id == 113 || c.Id == 114) payload = BigRecord(10000);
      WriteVarInt(file, static_cast<uint32_t>(c.Id));
      WriteVarInt(file, static_cast<uint32_t>(payload.size()));
      file.Write(payload.data(), static_cast<int64_t>(payload.size()));
    }
    bytes = file.Bytes();
    root.LoadFromBytes(bytes.data(), bytes.size());
    for (int32_t slot = 1; slot <= 15; ++slot) WriteWholeFile(root.GetFileName(slot), bytes);
  }
  ~FullGame() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  fs::path folder;
  TWukDataBase db;
  TGameFlags flags;
  TSceneLinks links;
  TGameState state{flags, links};
  TWukgSaveData root{state};
  std::vector<uint8_t> bytes;
};

FullGame& Game() {
  static FullGame game;
  return game;
}

void BM_LoadHeaderOfFifteenSlots(benchmark::State& st) {
  FullGame& g = Game();
  for (auto _ : st) {
    for (int32_t slot = 1; slot <= 15; ++slot) benchmark::DoNotOptimize(g.root.LoadHeader(slot));
  }
  st.SetItemsProcessed(st.iterations() * 15);
  st.counters["file_bytes"] = static_cast<double>(g.bytes.size());
}
BENCHMARK(BM_LoadHeaderOfFifteenSlots)->Unit(benchmark::kMillisecond);

void BM_SerialiseFullState(benchmark::State& st) {
  FullGame& g = Game();
  for (auto _ : st) benchmark::DoNotOptimize(g.root.SaveToBytes());
  st.SetBytesProcessed(st.iterations() * static_cast<int64_t>(g.bytes.size()));
}
BENCHMARK(BM_SerialiseFullState)->Unit(benchmark::kMillisecond);

// Save through the atomic replacement with the flushes to disk left out.
void BM_SaveFullStateWithoutFlush(benchmark::State& st) {
  FullGame& g = Game();
  g.root.WriteFile = [](const std::string& path, const std::vector<uint8_t>& bytes, std::string* why) {
    platform::AtomicWriteOps ops = platform::SystemAtomicWriteOps();
    ops.fsync = [](int) { return 0; };
    return platform::WriteFileAtomic(path, bytes.data(), bytes.size(), why, ops);
  };
  for (auto _ : st) benchmark::DoNotOptimize(g.root.Save(1));
  g.root.WriteFile = [](const std::string& path, const std::vector<uint8_t>& bytes, std::string* why) {
    return platform::WriteFileAtomic(path, bytes, why);
  };
}
BENCHMARK(BM_SaveFullStateWithoutFlush)->Unit(benchmark::kMillisecond);

// The same with the file and the folder flushed to disk, as the game saves.
void BM_SaveFullState(benchmark::State& st) {
  FullGame& g = Game();
  for (auto _ : st) benchmark::DoNotOptimize(g.root.Save(1));
}
BENCHMARK(BM_SaveFullState)->Unit(benchmark::kMillisecond);

// The full load of a slot, checks included.
void BM_LoadFullState(benchmark::State& st) {
  FullGame& g = Game();
  for (auto _ : st) benchmark::DoNotOptimize(g.root.Load(2));
}
BENCHMARK(BM_LoadFullState)->Unit(benchmark::kMillisecond);

}  // namespace
namespace {

// The replacement of the file alone (no serialising), without the flushes:
// the part of a save that is the file system's.
void BM_ReplaceFileWithoutFlush(benchmark::State& st) {
  FullGame& g = Game();
  platform::AtomicWriteOps ops = platform::SystemAtomicWriteOps();
  ops.fsync = [](int) { return 0; };
  const std::string path = g.root.GetFileName(1);
  for (auto _ : st)
    benchmark::DoNotOptimize(platform::WriteFileAtomic(path, g.bytes.data(), g.bytes.size(), nullptr, ops));
}
BENCHMARK(BM_ReplaceFileWithoutFlush)->Unit(benchmark::kMillisecond);

}  // namespace
