#include "tools/scriptfuzz/ScriptFuzz.h"

#include <climits>
#include <functional>

#include "game/SaveData.h"
#include "game/interpreter/ScripterCommands.h"
#include "media/NimbalDraw.h"
#include "tests/support/ScriptFixture.h"

namespace scriptfuzz {

namespace {

int32_t Value(uint8_t b) {
  static const int32_t kEdges[32] = {
      INT_MIN, INT_MAX, INT_MIN + 1, INT_MAX - 1, -1,    0,      1,        2,        255,      256,    1000,
      1001,    10001,   10002,       10003,       10004, 10005,  9999999,  -9999999, 10000000, 100000, 100001,
      65535,   65536,   -100000,     4000000,     99,    999999, 16777216, -7,       3,        12};
  return b < 0xE0 ? static_cast<int32_t>(b) - 0x70 : kEdges[b - 0xE0];
}

}  // namespace

TWukEventScriptList DecodeScript(const uint8_t* Data, size_t Size) {
  const std::vector<int32_t>& codes = KnownScriptCommandCodes();
  TWukEventScriptList script;
  size_t i = 0;
  while (i + 3 <= Size && script.Count() < 512) {
    TWukEventScriptLine line;
    const uint8_t sel = Data[i++];
    line.Code = sel == 0xFF ? Value(Data[i++]) : codes[sel % codes.size()];
    if (i + 2 > Size) break;
    line.Indent = Data[i++] % 6;
    const int argc = Data[i++] % 16;
    for (int a = 0; a < argc && i < Size; ++a) line.Args.push_back(Value(Data[i++]));
    if (line.Code % 7 == 0) line.Text = "name";
    script.Add(std::move(line));
  }
  if (Size % 2 == 0) script.Add(L(0));
  return script;
}

void AddCommonEvents(TScriptFixture& Fixture) {
  // Called by id 1 (it calls itself); a parallel one that toggles switch 1
  // and counts its passes, one a frame; an auto-start one on switch 1 that
  // turns it off.
  Fixture.AddCommonEvent(Script({AddVar(1), L(ecCallCommonEvent, 0, {1}), L(0)}));
  Fixture.AddCommonEvent(Script({L(ecSwitches, 0, {0, 1, 0, 2}), AddVar(2), L(0)}), 4);
  Fixture.AddCommonEvent(Script({AddVar(3), L(ecSwitches, 0, {0, 1, 0, 1}), L(0)}), 3, 1);
}

TScriptFixture& SharedFixture() {
  static TScriptFixture* f = [] {
    auto* fixture = new TScriptFixture();
    AddCommonEvents(*fixture);
    return fixture;
  }();
  return *f;
}

bool RunInput(TScriptFixture& Fixture, const uint8_t* Data, size_t Size, int Frames) {
  TScriptFixture& f = Fixture;
  f.root->Clear();
  f.g.MessageWindow.Dismiss();
  f.g.Battle.MonstersMayAct = true;
  const TWukEventScriptList script = DecodeScript(Data, Size);
  TWukgRegularScripter parallel(f.g.State);
  try {
    f.Main().StartScript(0, script);
    parallel.StartScript(0, script);
    for (int frame = 0; frame < Frames; ++frame) {
      f.g.State.SetSceneIndex(sceneField);
      f.Main().Update();
      parallel.UpdateParallel();
      f.g.State.CommonEvent->UpdateParallel();
    }
  } catch (const EGameError&) {
  } catch (const ENimbalDrawReset&) {}
  // Whatever ran, the state still saves and loads. Both saves carry one save
  // time: the clock (whole seconds) may tick between them.
  TWukgSaveHeader& header = *f.g.State.Header;
  std::function<double()> clock = std::move(header.Clock);
  const double now = clock ? clock() : 0.0;
  header.Clock = [now] { return now; };
  const std::vector<uint8_t> bytes = f.root->SaveToBytes();
  f.root->LoadFromBytes(bytes.data(), bytes.size());
  const bool same = f.root->SaveToBytes() == bytes;
  header.Clock = std::move(clock);
  return same;
}

const std::vector<std::vector<uint8_t>>& Seeds() {
  static const std::vector<std::vector<uint8_t>> seeds = {
      // variables, a condition, a loop with a break, a call, the end
      {0x00, 10,   0,  6, 0x71, 0x72, 0x70, 0x71, 0x70, 0x75, 40, 0,  5, 0x71, 0x71, 0x70,
       0x72, 0x73, 43, 1, 0,    45,   2,    0,    46,   1,    0,  50, 0, 2,    0x70, 0x71},
      {5, 0, 4, 0xE0, 0xE1, 0x70, 0x72, 6, 0, 7, 0x71, 0xE0, 0xE1, 0x73, 0x70, 0xE2, 0xE3},
      {0xFF, 0xF0, 0, 3, 0x70, 0x71, 0x72, 52, 3, 3, 0xF4, 0x71, 0x72, 60, 0, 1, 0x71},
      // an actor's class changed to one the database lacks
      {0x05, 0x00, 0x70, 0x04, 0x05, 0xFC, 0x70, 0x04, 0xE1, 0xE1, 0x72, 0xE0,
       0x11, 0x39, 0x54, 0x57, 0x75, 0x6B, 0x67, 0x53, 0x68, 0x69, 0x70, 0x07},
      // an actor taught a skill the database lacks
      {0x89, 0xFD, 0x70, 0x07, 0x26, 0xF1, 0xE2, 0x4E, 0xE2, 0x4E},
  };
  return seeds;
}

}  // namespace scriptfuzz
