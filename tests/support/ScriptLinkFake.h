// A recording stand-in for the event interpreter as the live map sees it.
//
// Each live event's parallel interpreter logs its starts and steps into the
// shared call log ("Scripter(3).StartScript(2 lines)", "Scripter(3).
// UpdateParallel"); OnUpdate lets a test act inside a parallel step (change a
// switch, force a route, move the party). The main interpreter's state and
// the common events' auto-start are plain fields the test sets. Saved
// records are kept byte for byte.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "data/WD_EventScript.h"
#include "game/ScriptLink.h"
#include "tests/support/SceneLinkFakes.h"

class TFakeEventScripter : public TWukgKeptScripter {
 public:
  explicit TFakeEventScripter(TFakeCallLog& log) : log_(log) {}

  bool IsRunning() const override { return Running; }
  void StartScript(int32_t eventId, const TWukEventScriptList& script) override {
    EventId = eventId;
    log_.Add("Scripter(" + std::to_string(eventId) + ").StartScript(" + std::to_string(script.Count()) +
             " lines)");
    Running = true;
  }
  void UpdateParallel() override {
    log_.Add("Scripter(" + std::to_string(EventId) + ").UpdateParallel");
    ++Steps;
    if (OnUpdate) OnUpdate();
  }
  void Clear() override {
    TWukgKeptScripter::Clear();
    Running = false;
    ++Clears;
  }

  int32_t EventId = 0;
  bool Running = false;
  int32_t Steps = 0;
  int32_t Clears = 0;
  std::function<void()> OnUpdate;

 private:
  TFakeCallLog& log_;
};

class TFakeScriptLink : public TScriptLink {
 public:
  explicit TFakeScriptLink(TFakeCallLog& log) : log_(log) {}

  bool MainScriptRunning() const override { return MainRunning; }
  bool CommonEventAutoStartDue() const override { return AutoStartDue; }
  std::unique_ptr<TWukgEventScripter> NewEventScripter() override {
    return std::make_unique<TFakeEventScripter>(log_);
  }
  void PartyChangedMap() override {
    log_.Add("Scripts.PartyChangedMap");
    ++MapChanges;
  }

  bool MainRunning = false;
  bool AutoStartDue = false;
  int32_t MapChanges = 0;

 private:
  TFakeCallLog& log_;
};
