// Fuzz target for the game database reader. The input is a database file.
// Whatever it holds, reading it ends in the data or in the program's own
// error; and data that reads is written back and read again to the same
// bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/DataBaseObjWriter.h"
#include "tools/dbfuzz/FillRecord.h"

namespace {

TWukDataBase& Db() {
  static TWukDataBase* db = new TWukDataBase();
  return *db;
}

std::vector<uint8_t> Written() {
  TMemoryStream s;
  WriteDataBase(s);
  return std::move(s.Bytes());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TWukDataBase& db = Db();
  db.ResetTables();
  TMemoryView view(data, static_cast<int64_t>(size));
  try {
    db.ReadDataBase(view);
  } catch (const EGameError&) {
    return 0;
  }
  const std::vector<uint8_t> first = Written();
  TMemoryView again(first.data(), static_cast<int64_t>(first.size()));
  db.ReadDataBase(again);
  DbSystem->SaveCount -= 1;  // every write counts itself
  if (Written() != first) std::abort();
  return 0;
}

#ifndef ORDWYN_LIBFUZZER
#include "media/GameErrors.h"
#include "tools/dbfuzz/RandomDriver.h"

int main(int argc, char** argv) {
  TWukDataBase& db = Db();
  std::vector<std::vector<uint8_t>> seeds;
  // A small database, names only, and one with every field of every part set.
  TWukDataBase::Part parts[TWukDataBase::kPartCount];
  TWukDataBase::Parts(parts);
  for (const auto& p : parts)
    if (p.List) p.List->GetOrCreate(2)->Name = "n";
  seeds.push_back(Written());
  db.ResetTables();
  for (const auto& p : parts) {
    if (p.List) fillrecord::FillList(*p.List, p.ID);
    else fillrecord::Fill(*p.Record, p.ID);
  }
  seeds.push_back(Written());
  return fuzzdriver::Run(argc, argv, seeds, LLVMFuzzerTestOneInput);
}
#endif
