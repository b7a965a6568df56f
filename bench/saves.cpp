// Save files: the title's probe of all fifteen slots (LoadHeader of each),
// and a save of a full state, serialised and written without the final
// flush to disk, and with it.
//
// A full state, every chunk from its own object: 5000 switches and
// variables, a party of four with a long inventory, eight actors who know
// sixty skills each, and a live 100 x 100 map with 400 events walking their
// move routes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/RuntimeData.h"
#include "data/WD_MoveRoute.h"
#include "game/GameState.h"
#include "game/SaveData.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Player.h"
#include "game/WGD_System.h"
#include "media/Streams.h"
#include "platform/fs/atomic_write.h"
#include "tests/support/LiveMapFixture.h"

namespace {

constexpr int32_t kEvents = 400;

struct FullGame {
  FullGame() {
    DbPlayer->SetCount(8);
    DbSkill->SetCount(200);
    DbItem->SetCount(200);
    DbSwitch->SetCount(5000);
    DbVariable->SetCount(5000);
    live.WriteMap(1, 100, 100, [](TWukMap& m) {
      for (int32_t id = 1; id <= kEvents; ++id) {
        TWukEventPageItem& page = TLiveMapFixture::AddEvent(m, id, id % 100, (id / 100) * 20 + 5);
        TLiveMapFixture::GiveScript(page, 20);
        page.MoveType = 1;
        page.MoveFrequency = 8;
      }
    });
    TWukgSaveData& root = Root();
    root.Clear();
    TGameState& state = live.State;
    state.Header->Clock = [] { return 45000.5; };
    for (int32_t i = 1; i <= 5000; ++i) {
      state.System->SetSwitch(i, static_cast<uint8_t>(i % 2));
      state.System->SetVariable(i, i * 37);
    }
    for (int32_t id = 1; id <= 200; ++id) state.PartyInfo->AddItem(id, id % 99 + 1);
    state.PartyInfo->AddGold(123456);
    for (int32_t actor = 1; actor <= 4; ++actor) state.PartyInfo->AddMember(actor);
    for (int32_t actor = 1; actor <= 8; ++actor)
      for (int32_t skill = actor; skill <= 200; skill += 3) state.Actors->Actor(actor).LearnSkill(skill);
    live.Enter(1, 50, 50);
    live.Frames(30);  // every event on its way

    bytes = root.SaveToBytes();
    for (int32_t slot = 1; slot <= 15; ++slot) WriteWholeFile(root.GetFileName(slot), bytes);
  }
  TWukgSaveData& Root() { return *live.Root; }

  TLiveMapFixture live;
  std::vector<uint8_t> bytes;
};

FullGame& Game() {
  static FullGame game;
  return game;
}

void BM_LoadHeaderOfFifteenSlots(benchmark::State& st) {
  FullGame& g = Game();
  for (auto _ : st) {
    for (int32_t slot = 1; slot <= 15; ++slot) benchmark::DoNotOptimize(g.Root().LoadHeader(slot));
  }
  st.SetItemsProcessed(st.iterations() * 15);
  st.counters["file_bytes"] = static_cast<double>(g.bytes.size());
}
BENCHMARK(BM_LoadHeaderOfFifteenSlots)->Unit(benchmark::kMillisecond);

void BM_SerialiseFullState(benchmark::State& st) {
  FullGame& g = Game();
  for (auto _ : st) benchmark::DoNotOptimize(g.Root().SaveToBytes());
  st.SetBytesProcessed(st.iterations() * static_cast<int64_t>(g.bytes.size()));
}
BENCHMARK(BM_SerialiseFullState)->Unit(benchmark::kMillisecond);

// Save through the atomic replacement with the flushes to disk left out.
void BM_SaveFullStateWithoutFlush(benchmark::State& st) {
  FullGame& g = Game();
  g.Root().WriteFile = [](const std::string& path, const std::vector<uint8_t>& bytes, std::string* why) {
    platform::AtomicWriteOps ops = platform::SystemAtomicWriteOps();
    ops.fsync = [](int) { return 0; };
    return platform::WriteFileAtomic(path, bytes.data(), bytes.size(), why, ops);
  };
  for (auto _ : st)
    if (!g.Root().Save(1)) st.SkipWithError("the save failed");
  g.Root().WriteFile = [](const std::string& path, const std::vector<uint8_t>& bytes, std::string* why) {
    return platform::WriteFileAtomic(path, bytes, why);
  };
}
BENCHMARK(BM_SaveFullStateWithoutFlush)->Unit(benchmark::kMillisecond);

// The same with the file and the folder flushed to disk, as the game saves.
void BM_SaveFullState(benchmark::State& st) {
  FullGame& g = Game();
  for (auto _ : st)
    if (!g.Root().Save(1)) st.SkipWithError("the save failed");
}
BENCHMARK(BM_SaveFullState)->Unit(benchmark::kMillisecond);

// The full load of a slot, checks included.
void BM_LoadFullState(benchmark::State& st) {
  FullGame& g = Game();
  for (auto _ : st)
    if (g.Root().Load(2) != TLoadResult::Loaded) st.SkipWithError("the slot did not load");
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
  const std::string path = g.Root().GetFileName(1);
  for (auto _ : st)
    benchmark::DoNotOptimize(platform::WriteFileAtomic(path, g.bytes.data(), g.bytes.size(), nullptr, ops));
}
BENCHMARK(BM_ReplaceFileWithoutFlush)->Unit(benchmark::kMillisecond);

}  // namespace
