// The command table: one handler per event-command code.
//
// Each command group has a file of its own (ScripterVariables, ScripterFlow,
// ScripterSystem, ...) with one registration function that registers each of
// its handlers once; BuildScriptCommands() calls every group's registration.
// A code registered twice is a mistake the table refuses at once.
//
// Adding a group: write RegisterXxxCommands(TScriptCommandTable&) in its
// file and call it from BuildScriptCommands (ScripterCommands.cpp).
//
// A handler runs with the frame's Position already past its line. It reads
// the line's arguments before anything that can call out (a page refresh, a
// scene, a teleport); after such a call it must not touch the line or the
// frame again (the frame may be gone).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class TWukgBaseScripter;
class TWukEventScriptLine;

using TScriptCommand = void (*)(TWukgBaseScripter& Scripter, const TWukEventScriptLine& Line);

class TScriptCommandTable {
 public:
  // Codes 0 to kCodeLimit - 1 can have handlers; every other code does
  // nothing.
  static constexpr int32_t kCodeLimit = 24000;

  // EGameError for a code outside the table or one that has a handler.
  void Register(int32_t Code, TScriptCommand Handler);

  // The handler, or null (the line does nothing).
  TScriptCommand Handler(int32_t Code) const {
    return Code >= 0 && Code < kCodeLimit ? handlers_[static_cast<size_t>(Code)] : nullptr;
  }
  bool HasHandler(int32_t Code) const { return Handler(Code) != nullptr; }

 private:
  std::array<TScriptCommand, kCodeLimit> handlers_{};
};

// Every command code the interpreter knows, the end markers that close
// branches included (ascending). A code outside it is a no-op as well.
const std::vector<int32_t>& KnownScriptCommandCodes();

// The table every interpreter runs, built once.
const TScriptCommandTable& ScriptCommands();
TScriptCommandTable BuildScriptCommands();

// The groups' registrations.
void RegisterCoreCommands(TScriptCommandTable& Table);
void RegisterVariableCommands(TScriptCommandTable& Table);
void RegisterFlowCommands(TScriptCommandTable& Table);
void RegisterSystemCommands(TScriptCommandTable& Table);
void RegisterMessageCommands(TScriptCommandTable& Table);
void RegisterMapCommands(TScriptCommandTable& Table);
void RegisterScreenCommands(TScriptCommandTable& Table);
void RegisterActorCommands(TScriptCommandTable& Table);
void RegisterSceneCommands(TScriptCommandTable& Table);

// The comparisons of condition lines: 0 =, 1 >=, 2 <=, 3 >, 4 <, 5 !=; any
// other never holds.
bool CompareValues(int32_t V, int32_t W, int32_t Op);

// A condition line: when it holds, its branch runs and its else case will be
// passed over; otherwise the branch is skipped to the else case or the end.
void OpenConditionBranch(TWukgBaseScripter& Scripter, const TWukEventScriptLine& Line, bool Holds);

// Durations in scripts are tenths of a second: the frames they last at 60
// frames a second (held to 32 bits).
int32_t ScriptFrames(int32_t Tenths);
