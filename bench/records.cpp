// Record container speed: loading and writing a whole database, script
// copies (every event start takes one), and lookups in sparse lists.
#include <benchmark/benchmark.h>

#include "data/DataBaseObj.h"
#include "data/DataBaseObjWriter.h"

namespace {

// Fills the database with about `records` rows spread over the fifteen
// tables; common events carry 20-line scripts.
void FillDataBase(int records) {
  TWukDataBase::Part parts[TWukDataBase::kPartCount];
  TWukDataBase::Parts(parts);
  int perTable = records / 15;
  for (const auto& p : parts) {
    if (!p.List) continue;
    p.List->SetCount(perTable);
    for (const auto& item : p.List->AllItems()) item->Name = "Row name " + std::to_string(item->ID);
  }
  for (TWukCommonEventItem* ev : *DbCommonEvent) {
    ev->Script.Clear();
    for (int i = 0; i < 19; ++i) {
      TWukEventScriptLine line;
      line.Code = 10110 + i;
      line.Text = "Some message text";
      line.Args = {1, 2, 300, -1};
      ev->Script.Add(line);
    }
    ev->Script.Add(TWukEventScriptLine());
  }
}

void BM_LoadDatabase(benchmark::State& state) {
  TWukDataBase db;
  FillDataBase(static_cast<int>(state.range(0)));
  TMemoryStream file;
  WriteDataBase(file);
  for (auto _ : state) {
    file.SetPosition(0);
    db.ReadDataBase(file);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * file.Size());
  state.counters["file_bytes"] = static_cast<double>(file.Size());
}
BENCHMARK(BM_LoadDatabase)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_WriteDatabase(benchmark::State& state) {
  TWukDataBase db;
  FillDataBase(static_cast<int>(state.range(0)));
  TMemoryStream file;
  for (auto _ : state) {
    file.Clear();
    WriteDataBase(file);
    benchmark::DoNotOptimize(file.Memory());
  }
  state.SetBytesProcessed(state.iterations() * file.Size());
}
BENCHMARK(BM_WriteDatabase)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_ScriptAssign(benchmark::State& state) {
  TWukEventScriptList source;
  for (int64_t i = 0; i < state.range(0); ++i) {
    TWukEventScriptLine line;
    line.Code = 10110;
    line.Indent = static_cast<int32_t>(i % 4);
    line.Text = "A line of text";
    line.Args = {0, 1, 2, 3, 4};
    source.Add(line);
  }
  TWukEventScriptList copy;
  for (auto _ : state) {
    copy.Assign(source);
    benchmark::DoNotOptimize(copy.Count());
  }
}
BENCHMARK(BM_ScriptAssign)->Arg(10)->Arg(1000)->Arg(10000);

class TSparseItem : public TCatalogItem {
 public:
  explicit TSparseItem(int32_t ID) : TCatalogItem(ID) {}
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool) override {
    if (ID == 1) DefineString(Desc, Name, true);
  }
};

void BM_FindSparse(benchmark::State& state) {
  TCatalogOf<TSparseItem> list;
  for (int32_t i = 0; i < state.range(0); ++i) list.GetOrCreate(i * 7 + 3);
  int32_t id = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(list.Find(id));
    id = (id + 13) % (static_cast<int32_t>(state.range(0)) * 7);
  }
}
BENCHMARK(BM_FindSparse)->Arg(1000);

}  // namespace
