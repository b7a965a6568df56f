// Recording stand-ins for the scenes the game state calls up into.
//
// Every call is appended to one shared log as a line such as
// "Field.RequestTeleport(3, 10, 7, 2)", so a test can check what was called
// and in which order across the links. After recording, the log's OnCall hook
// runs, which lets a test act inside a call (clear the interpreter in the
// middle of a teleport, close the message window during a rest...). Answers
// of the calls that return something are plain fields the test sets.
#pragma once

#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "game/BranchRef.h"
#include "game/SceneLink.h"
#include "media/ControlFlow.h"

class TFakeCallLog {
 public:
  void Add(std::string call) {
    Calls.push_back(std::move(call));
    if (OnCall) OnCall(Calls.back());
  }
  // The calls, one a line.
  std::string Text() const {
    std::string text;
    for (const std::string& c : Calls) text += c + "\n";
    return text;
  }
  void Clear() { Calls.clear(); }

  std::vector<std::string> Calls;
  std::function<void(const std::string& call)> OnCall;
};

namespace fakes {

inline std::string Num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}
inline std::string Num(int64_t v) { return std::to_string(v); }

}  // namespace fakes

// A message window with just enough state for the interpreter: Open shows
// it, AddLine and AddChoice keep up to four lines, Hide drops them. Close
// only records; Dismiss (or setting Visible) ends the window when the test
// wants it gone.
class TFakeMessageWindow : public TMessageWindowLink {
 public:
  explicit TFakeMessageWindow(TFakeCallLog& log) : log_(log) {}

  bool IsVisible() const override { return Visible; }
  int32_t ClosePhase() const override { return ClosePhaseValue; }
  void Open() override {
    log_.Add("MessageWindow.Open");
    Visible = true;
    Lines.clear();
  }
  void OpenSingleLine() override {
    log_.Add("MessageWindow.OpenSingleLine");
    Visible = true;
    Lines.clear();
  }
  void AddLine(const std::string& text) override {
    log_.Add("MessageWindow.AddLine(" + text + ")");
    if (Lines.size() < 4) Lines.push_back(text);
  }
  void AddChoice(const std::string& text) override {
    log_.Add("MessageWindow.AddChoice(" + text + ")");
    if (Lines.size() < 4) Lines.push_back("  " + text);
  }
  int32_t LineCount() const override { return static_cast<int32_t>(Lines.size()); }
  void Close() override { log_.Add("MessageWindow.Close"); }
  void Hide() override {
    log_.Add("MessageWindow.Hide");
    Dismiss();
    AlreadyOpen = false;
  }

  // The window has gone.
  void Dismiss() {
    Visible = false;
    ClosePhaseValue = 0;
    Lines.clear();
  }

  bool Visible = false;
  int32_t ClosePhaseValue = 0;
  std::vector<std::string> Lines;

 private:
  TFakeCallLog& log_;
};

// A first-in first-out pool, recording pushes, pops and clears.
class TFakeMessagePool : public TMessagePoolLink {
 public:
  explicit TFakeMessagePool(TFakeCallLog& log) : log_(log) {}

  int32_t Count() const override { return static_cast<int32_t>(Lines.size()); }
  void Clear() override {
    log_.Add("MessagePool.Clear");
    Lines.clear();
  }
  void Push(const std::string& line) override {
    log_.Add("MessagePool.Push(" + line + ")");
    Lines.push_back(line);
  }
  bool Pop(std::string& line) override {
    log_.Add("MessagePool.Pop");
    if (Lines.empty()) return false;
    line = Lines.front();
    Lines.pop_front();
    return true;
  }

  std::deque<std::string> Lines;

 private:
  TFakeCallLog& log_;
};

// One scene's base operations, logged under "Scene[index]".
class TFakeSceneBase : public TSceneBaseLink {
 public:
  TFakeSceneBase(TFakeCallLog& log, int index) : log_(log), name_("Scene[" + std::to_string(index) + "]") {}

  void WaitFrame() override { log_.Add(name_ + ".WaitFrame"); }
  void FadeIn(double step) override { log_.Add(name_ + ".FadeIn(" + fakes::Num(step) + ")"); }
  void FadeOut(double step) override { log_.Add(name_ + ".FadeOut(" + fakes::Num(step) + ")"); }
  void EraseTransition(uint8_t type) override {
    log_.Add(name_ + ".EraseTransition(" + fakes::Num(int64_t{type}) + ")");
  }
  void ShowTransition(uint8_t type) override {
    log_.Add(name_ + ".ShowTransition(" + fakes::Num(int64_t{type}) + ")");
  }

 private:
  TFakeCallLog& log_;
  std::string name_;
};

// The field scene: RequestTeleport keeps the request, PerformTeleport records
// and drops it.
class TFakeFieldScene : public TFieldSceneLink {
 public:
  struct Transfer {
    int32_t map = 0, x = 0, y = 0, direction = 0;
  };

  explicit TFakeFieldScene(TFakeCallLog& log) : log_(log) {}

  void StartBattle() override { log_.Add("Field.StartBattle"); }
  void InnRest() override { log_.Add("Field.InnRest"); }
  void CheckPartyDefeated() override { log_.Add("Field.CheckPartyDefeated"); }
  void RequestTeleport(int32_t map, int32_t x, int32_t y, int32_t direction) override {
    log_.Add("Field.RequestTeleport(" + fakes::Num(int64_t{map}) + ", " + fakes::Num(int64_t{x}) + ", " +
             fakes::Num(int64_t{y}) + ", " + fakes::Num(int64_t{direction}) + ")");
    Pending = true;
    Requested = Transfer{map, x, y, direction};
  }
  void PerformTeleport() override {
    log_.Add("Field.PerformTeleport");
    Pending = false;
  }
  void RefreshEvents() override { log_.Add("Field.RefreshEvents"); }

  bool Pending = false;
  Transfer Requested;

 private:
  TFakeCallLog& log_;
};

// Raised by the fake battle's AbortBattle in place of the battle-end
// exception of the real scene.
class EFakeBattleEnd : public EControlFlow {
 public:
  const char* Name() const override { return "EFakeBattleEnd"; }
};

// The battle scene: its settings are the link's fields; the calls record.
// Battlers are logged by address order of first appearance ("unit#1", ...),
// so a log does not depend on where they live.
class TFakeBattleScene : public TBattleSceneLink {
 public:
  explicit TFakeBattleScene(TFakeCallLog& log) : log_(log) {}

  void SetPhase(uint8_t phase) override {
    log_.Add("Battle.SetPhase(" + fakes::Num(int64_t{phase}) + ")");
    if (Phase != 4) Phase = phase;
  }
  void LoadBackdrop() override { log_.Add("Battle.LoadBackdrop(" + BackdropName + ")"); }
  [[noreturn]] void AbortBattle() override {
    log_.Add("Battle.AbortBattle");
    ResultTarget.Write(resultAbort);
    throw EFakeBattleEnd();
  }
  void UnitEscape(TWukgUnitItem& unit) override { log_.Add("Battle.UnitEscape(" + Unit(&unit) + ")"); }
  void RunBattleEvents(TWukgUnitItem* unit, int32_t timing) override {
    log_.Add("Battle.RunBattleEvents(" + Unit(unit) + ", " + fakes::Num(int64_t{timing}) + ")");
  }
  void RefreshStatusWindow() override { log_.Add("Battle.RefreshStatusWindow"); }
  void HideStatusCursor() override { log_.Add("Battle.HideStatusCursor"); }
  void SetStatusWindowX(int32_t x) override {
    log_.Add("Battle.SetStatusWindowX(" + fakes::Num(int64_t{x}) + ")");
  }
  void HideCommandWindow() override { log_.Add("Battle.HideCommandWindow"); }
  void HandAttackTarget(TWukgUnitItem& unit, TWukgUnitItem& target) override {
    log_.Add("Battle.HandAttackTarget(" + Unit(&unit) + ", " + Unit(&target) + ")");
  }
  bool RetargetIfDead(TWukgUnitItem& unit) override {
    log_.Add("Battle.RetargetIfDead(" + Unit(&unit) + ")");
    return TargetAlive;
  }
  void StartSkillAnimation(TWukgUnitItem& unit) override {
    log_.Add("Battle.StartSkillAnimation(" + Unit(&unit) + ")");
  }
  bool StartSkillReflection(TWukgUnitItem& unit) override {
    log_.Add("Battle.StartSkillReflection(" + Unit(&unit) + ")");
    return Reflected;
  }
  void FinishSkill(TWukgUnitItem& unit) override { log_.Add("Battle.FinishSkill(" + Unit(&unit) + ")"); }

  // Answers.
  bool TargetAlive = true;
  bool Reflected = false;
  // The phase as SetPhase leaves it.
  uint8_t Phase = 0;

 private:
  std::string Unit(const TWukgUnitItem* unit) {
    if (!unit) return "none";
    for (size_t i = 0; i < units_.size(); ++i)
      if (units_[i] == unit) return "unit#" + std::to_string(i + 1);
    units_.push_back(unit);
    return "unit#" + std::to_string(units_.size());
  }

  TFakeCallLog& log_;
  std::vector<const TWukgUnitItem*> units_;
};

// Frames of branch bytes by id, standing in for an interpreter.
class TFakeBranchOwner : public TBranchOwner {
 public:
  uint8_t* BranchByte(int32_t frameId, int32_t indent) override {
    for (Frame& f : Frames)
      if (f.id == frameId)
        return indent < static_cast<int32_t>(f.branches.size()) ? &f.branches[indent] : nullptr;
    return nullptr;
  }

  struct Frame {
    int32_t id = 0;
    std::vector<uint8_t> branches;
  };
  std::vector<Frame> Frames;
};
