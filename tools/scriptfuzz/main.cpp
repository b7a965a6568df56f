// Fuzz target for the event interpreter. The input is read as command lines:
// per line a code selector (a known command code, or now and then any
// code), an indent, an argument count and the arguments, each byte a small
// number or one of the edge values scripts meet (the integer limits, the
// character ids, the variable limits). The script runs on the main and on a
// parallel interpreter of a small game state for a number of frames.
// Whatever it holds, it ends in the game's state or in the program's own
// error, without a crash, a hang or an allocation without bound.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/SaveData.h"
#include "game/interpreter/ScripterCommands.h"
#include "media/NimbalDraw.h"
#include "tests/support/ScriptFixture.h"

namespace {

TScriptFixture& Fixture() {
  static TScriptFixture* f = [] {
    auto* fixture = new TScriptFixture();
    // A fixed save time: the save, load, save comparison below must not see
    // the clock tick between its two saves.
    fixture->g.State.Header->Clock = [] { return 45000.0; };
    fixture->AddCommonEvent(Script({AddVar(1), L(1005, 0, {1}), L(0)}));
    fixture->AddCommonEvent(Script({L(10210, 0, {0, 1, 0, 2}), L(12210), AddVar(2, 1, 1), L(22210), L(0)}),
                            4);
    fixture->AddCommonEvent(Script({AddVar(3), L(0)}), 3, 1);
    return fixture;
  }();
  return *f;
}

int32_t Value(uint8_t b) {
  static const int32_t kEdges[32] = {
      INT_MIN, INT_MAX, INT_MIN + 1, INT_MAX - 1, -1,    0,      1,        2,        255,      256,    1000,
      1001,    10001,   10002,       10003,       10004, 10005,  9999999,  -9999999, 10000000, 100000, 100001,
      65535,   65536,   -100000,     4000000,     99,    999999, 16777216, -7,       3,        12};
  return b < 0xE0 ? static_cast<int32_t>(b) - 0x70 : kEdges[b - 0xE0];
}

TWukEventScriptList Decode(const uint8_t* data, size_t size) {
  const std::vector<int32_t>& codes = KnownScriptCommandCodes();
  TWukEventScriptList script;
  size_t i = 0;
  while (i + 3 <= size && script.Count() < 512) {
    TWukEventScriptLine line;
    const uint8_t sel = data[i++];
    line.Code = sel == 0xFF && i < size ? Value(data[i++]) : codes[sel % codes.size()];
    line.Indent = data[i++] % 6;
    const int argc = data[i++] % 16;
    for (int a = 0; a < argc && i < size; ++a) line.Args.push_back(Value(data[i++]));
    if (line.Code % 7 == 0) line.Text = "name";
    script.Add(std::move(line));
  }
  if (size % 2 == 0) script.Add(L(0));
  return script;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TScriptFixture& f = Fixture();
  f.root->Clear();
  f.g.MessageWindow.Dismiss();
  f.g.Battle.MonstersMayAct = true;
  const TWukEventScriptList script = Decode(data, size);
  TWukgRegularScripter parallel(f.g.State);
  try {
    f.Main().StartScript(0, script);
    parallel.StartScript(0, script);
    for (int frame = 0; frame < 3; ++frame) {
      f.g.State.SetSceneIndex(sceneField);
      f.Main().Update();
      parallel.UpdateParallel();
      f.g.State.CommonEvent->UpdateParallel();
    }
  } catch (const EGameError&) {
  } catch (const ENimbalDrawReset&) {}
  // Whatever ran, the state still saves and loads.
  const std::vector<uint8_t> bytes = f.root->SaveToBytes();
  f.root->LoadFromBytes(bytes.data(), bytes.size());
  if (f.root->SaveToBytes() != bytes) std::abort();
  return 0;
}

#ifndef ORDWYN_LIBFUZZER
#include "tools/dbfuzz/RandomDriver.h"

int main(int argc, char** argv) {
  std::vector<std::vector<uint8_t>> seeds = {
      // variables, a condition, a loop with a break, a call, the end
      {0x00, 10,   0,  6, 0x71, 0x72, 0x70, 0x71, 0x70, 0x75, 40, 0,  5, 0x71, 0x71, 0x70,
       0x72, 0x73, 43, 1, 0,    45,   2,    0,    46,   1,    0,  50, 0, 2,    0x70, 0x71},
      {5, 0, 4, 0xE0, 0xE1, 0x70, 0x72, 6, 0, 7, 0x71, 0xE0, 0xE1, 0x73, 0x70, 0xE2, 0xE3},
      {0xFF, 0xF0, 0, 3, 0x70, 0x71, 0x72, 52, 3, 3, 0xF4, 0x71, 0x72, 60, 0, 1, 0x71},
  };
  return fuzzdriver::Run(argc, argv, seeds, &LLVMFuzzerTestOneInput);
}
#endif
