// Record container speed: loading and writing a whole database, script
// copies (every event start takes one), and lookups in sparse lists.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "bench/FreshProcess.h"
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

// The database file of FillDataBase(records), written once per size.
std::string DataBaseFile(int records) {
  const std::string path =
      (std::filesystem::temp_directory_path() /
       ("dbbench_" + std::to_string(::getpid()) + "_" + std::to_string(records) + ".wkd"))
          .string();
  if (!std::filesystem::exists(path)) fresh::Run({"make", path, std::to_string(records)});
  return path;
}

// Work of the fresh child processes ("make PATH RECORDS" writes the file of
// FillDataBase(RECORDS)): "load PATH" loads the database as the
// player does at start-up; "scan PATH" reads the file and scans its
// variable-length integers once, the least any loader must do.
double ChildWork(const std::vector<std::string>& args) {
  if (args.size() == 3 && args[0] == "make") {  // "make PATH RECORDS": writes the file, untimed
    TWukDataBase db;
    FillDataBase(std::stoi(args[2]));
    TMemoryStream file;
    WriteDataBase(file);
    file.SaveToFile(args[1]);
    return 0;
  }
  if (args.size() != 2) return -1;
  using Clock = std::chrono::steady_clock;
  const auto t0 = Clock::now();
  if (args[0] == "load") {
    // Kept to the end of the process, as the player keeps it.
    static TWukDataBase db;
    db.LoadFromFile(args[1]);
    benchmark::DoNotOptimize(DbPlayer->Count());
  } else if (args[0] == "scan") {
    const std::vector<uint8_t> bytes = ReadWholeFile(args[1]);
    uint64_t sum = 0;
    uint32_t value = 0;
    for (uint8_t b : bytes) {
      value = (value << 7) | (b & 0x7Fu);
      if (!(b & 0x80)) sum += value, value = 0;
    }
    benchmark::DoNotOptimize(sum);
  } else {
    return -1;
  }
  return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
}

// Loading the database in a fresh process, as the player does once at
// start-up, against reading the same file and scanning its integers once in
// another fresh process (x_scan; target: within 2). The two children run in
// turn, each first in turn.
void BM_LoadDatabaseFresh(benchmark::State& state) {
  const std::string path = DataBaseFile(static_cast<int>(state.range(0)));
  double load = 0, scan = 0;
  bool loadFirst = true;
  for (auto _ : state) {
    double l, c;
    if (loadFirst) {
      l = fresh::Run({"load", path});
      c = fresh::Run({"scan", path});
    } else {
      c = fresh::Run({"scan", path});
      l = fresh::Run({"load", path});
    }
    loadFirst = !loadFirst;
    if (l < 0 || c < 0) {
      state.SkipWithError("a child process failed");
      break;
    }
    load += l;
    scan += c;
    state.SetIterationTime(l * 1e-9);
  }
  if (scan > 0) state.counters["x_scan"] = load / scan;
  std::filesystem::remove(path);
}
BENCHMARK(BM_LoadDatabaseFresh)->Arg(5000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond);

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

int main(int argc, char** argv) {
  int rc = 0;
  if (fresh::ChildMain(argc, argv, ChildWork, rc)) return rc;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
