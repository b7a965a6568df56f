// Scripts built in memory as line lists, run on a small game state.
//
//   TScriptFixture f;
//   f.Run({L(10220, 0, {0, 1, 0, 0, 0, 5}), L(0)});   // variable 1 := 5
//   EXPECT_EQ(f.Var(1), 5);
//
// The state has a database of defaults (common events added by the test),
// the game-state root with every object it creates, the recording scene
// fakes of TGameStateFixture and a headless input object.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/WD_CmnEvent.h"
#include "data/WD_EventScript.h"
#include "game/SaveData.h"
#include "game/WGD_CmnEvent.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_System.h"
#include "game/WGD_Teleport.h"
#include "game/interpreter/WGD_Scripter.h"
#include "media/MultiInput.h"
#include "platform/input/headless_input_device.h"
#include "tests/support/GameStateFixture.h"
#include "tests/support/RecordingAudio.h"

inline TWukEventScriptLine L(int32_t code, int32_t indent = 0, std::vector<int32_t> args = {},
                             std::string text = {}) {
  TWukEventScriptLine line;
  line.Code = code;
  line.Indent = indent;
  line.Args = std::move(args);
  line.Text = std::move(text);
  return line;
}

inline TWukEventScriptList Script(std::initializer_list<TWukEventScriptLine> lines) {
  TWukEventScriptList script;
  for (const TWukEventScriptLine& l : lines) script.Add(l);
  return script;
}

// Lines that leave a mark: variable Id := Value, and variable Id += 1.
inline TWukEventScriptLine SetVar(int32_t id, int32_t value, int32_t indent = 0) {
  return L(10220, indent, {0, id, 0, 0, 0, value});
}
inline TWukEventScriptLine AddVar(int32_t id, int32_t value = 1, int32_t indent = 0) {
  return L(10220, indent, {0, id, 0, 1, 0, value});
}

struct TScriptFixture {
  TScriptFixture() {
    g.State.Audio = &Audio;
    g.State.Input = &Input;
    DbCommonEvent->Clear();
    root = std::make_unique<TWukgSaveData>(g.State);
  }

  // Adds a database common event (ids in order from 1) and makes the
  // common-event list again.
  TWukCommonEventItem& AddCommonEvent(const TWukEventScriptList& script, uint8_t trigger = 0,
                                      int32_t switchId = 0) {
    TWukCommonEventItem& item = *DbCommonEvent->Append();
    item.Script.Assign(script);
    item.Trigger = trigger;
    item.NeedsSwitch = switchId > 0 ? 1 : 0;
    item.SwitchId = switchId;
    g.State.CommonEvent->Clear();
    return item;
  }

  TWukgScripter& Main() { return *g.State.Scripter; }
  TWukgSystem& System() { return *g.State.System; }
  TWukgPartyInfo& Party() { return *g.State.PartyInfo; }
  int32_t Var(int32_t id) { return System().Variable(id); }
  uint8_t Switch(int32_t id) { return System().Switch(id); }

  // Starts the script on the main interpreter and runs driver frames until
  // it has no frame left (at most maxFrames).
  int Run(const TWukEventScriptList& script, int maxFrames = 10) {
    Main().StartScript(0, script);
    return Frames(maxFrames);
  }
  // Driver frames while a frame is held; the number run.
  int Frames(int maxFrames) {
    int n = 0;
    while (Main().IsRunning() && n < maxFrames) {
      Main().Update();
      ++n;
    }
    return n;
  }

  TWukDataBase db;
  TGameStateFixture g;
  TRecordingAudio Audio;
  platform::HeadlessInputDevice Device;
  TMultiInput Input{Device};
  std::unique_ptr<TWukgSaveData> root;
};
