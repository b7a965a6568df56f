// A live map run by the real event interpreter: TLiveMapFixture whose script
// link is the game-state root's main interpreter, so the live events get
// real parallel interpreters, and a field frame that steps the world in the
// field scene's order.
//
//   TLiveScriptFixture f;
//   f.WriteMap(1, 12, 12, [](TWukMap& m) {
//     TWukEventPageItem& p = TLiveMapFixture::AddEvent(m, 1, 5, 5);
//     p.Trigger = kTriggerAutoStart;
//     p.Script = Script({AddVar(1), L(0)});
//   });
//   f.Enter(1, 2, 2);
//   f.FieldFrame();
//   EXPECT_EQ(f.Var(1), 1);
#pragma once

#include "data/WD_CmnEvent.h"
#include "game/WGD_CmnEvent.h"
#include "game/interpreter/WGD_Scripter.h"
#include "tests/support/LiveMapFixture.h"
#include "tests/support/ScriptFixture.h"

struct TLiveScriptFixture : TLiveMapFixture {
  TLiveScriptFixture() {
    State.Scripts = State.Scripter.get();
    DbCommonEvent->Clear();
    State.CommonEvent->Clear();
  }

  TWukgScripter& Main() { return *State.Scripter; }
  TWukgSystem& System() { return *State.System; }
  int32_t Var(int32_t id) { return System().Variable(id); }

  // Adds a database common event (ids in order from 1) and makes the
  // common-event list again.
  void AddCommonEvent(const TWukEventScriptList& script, uint8_t trigger, int32_t switchId = 0) {
    TWukCommonEventItem& item = *DbCommonEvent->Append();
    item.Script.Assign(script);
    item.Trigger = trigger;
    item.NeedsSwitch = switchId > 0 ? 1 : 0;
    item.SwitchId = switchId;
    State.CommonEvent->Clear();
  }

  // One field frame in the field scene's order: the characters' updated
  // marks cleared, the parallel common events, every character (a parallel
  // map event runs its script in its update), the main interpreter.
  void FieldFrame() {
    TWukgMap& map = Map();
    for (int32_t i = 0; i < map.CharacterCount(); ++i)
      if (TWukgCharacter* c = map.CharacterAt(i)) c->UpdatedThisFrame = 0;
    State.CommonEvent->UpdateParallel();
    for (int32_t i = 0; i < map.CharacterCount(); ++i)
      if (TWukgCharacter* c = map.CharacterAt(i)) c->Update();
    Main().Update();
    Input.Triggered = 0;
  }
  void FieldFrames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) FieldFrame();
  }
};
