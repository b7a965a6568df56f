#include "game/interpreter/ScripterCommands.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "game/interpreter/WGD_Scripter.h"
#include "media/GameErrors.h"

namespace {

const std::vector<int32_t> kKnownCodes = [] {
  // clang-format off
  std::vector<int32_t> codes = {
      ecEndOfScript, ecShowMessage, ecMessageContinuation, ecMessageOptions, ecSetFace,
      ecShowChoices, ecChoiceCase, ecNumberInput, ecSwitches, ecVariables, ecTimer, ecGold, ecItems,
      ecPartyMembers, ecCombo, ecChangeClass, ecChangeBattleCommands, ecExperience, ecLevel, ecParameter,
      ecSkills, ecEquipment, ecHp, ecSp, ecStates, ecFullRecovery, ecDamage, ecChangeName, ecChangeTitle,
      ecChangeWalkingGraphic, ecChangeFace, ecCondition, ecElse, ecLabel, ecJumpToLabel, ecLoop, ecLoopEnd,
      ecBreakLoop, ecEndEvent, ecEraseEvent, ecCallEvent, ecCallCommonEvent, ecComment,
      ecCommentContinuation, ecGameOver, ecReturnToTitle, ecVehicleGraphic, ecTeleport,
      ecStorePartyPosition, ecTeleportByVariables, ecBoardOrLeaveVehicle, ecVehiclePosition,
      ecEventPosition, ecSwapEventPositions, ecTerrainId, ecEventIdAt, ecPartyTransparency,
      ecFlashCharacter, ecMoveRoute, ecWaitForAllRoutes, ecCancelAllRoutes, ecEraseScreen, ecShowScreen,
      ecTintScreen, ecFlashScreen, ecShakeScreen, ecPanScreen, ecWeather, ecShowPicture, ecMovePicture,
      ecErasePicture, ecShowAnimation, ecWait, ecPlayMusic, ecFadeOutMusic, ecMemoriseMusic,
      ecPlayMemorisedMusic, ecPlaySound, ecPlayMovie, ecKeyInput, ecSystemMusic, ecSystemSound,
      ecSystemGraphic, ecTransition, ecChangeTileSet, ecChangePanorama, ecEncounterRate, ecReplaceTile,
      ecTeleportList, ecAllowTeleport, ecEscapePoint, ecAllowEscape, ecOpenSaveScreen, ecAllowSaving,
      ecOpenMenu, ecAllowMenu, ecBattle, ecVictoryCase, ecEscapeCase, ecDefeatCase, ecShop, ecTradedCase,
      ecNotTradedCase, ecInn, ecStayCase, ecLeaveCase, ecNameEntry, ecForceFlight, ecEnemyHp, ecEnemySp,
      ecEnemyState, ecEnemyAppearance, ecBattleBackdrop, ecBattleAnimation, ecBattleCondition, ecBattleElse,
      ecAbortBattle,
  };
  // clang-format on
  std::sort(codes.begin(), codes.end());
  return codes;
}();

// 0: the end of a script.
void EndOfScript(TWukgBaseScripter& s, const TWukEventScriptLine&) { s.EndFrame(); }

}  // namespace

void TScriptCommandTable::Register(int32_t Code, TScriptCommand Handler) {
  if (Code < 0 || Code >= kCodeLimit || !Handler || handlers_[static_cast<size_t>(Code)])
    throw EGameError("command " + std::to_string(Code) + " registered twice or outside the table");
  handlers_[static_cast<size_t>(Code)] = Handler;
}

const std::vector<int32_t>& KnownScriptCommandCodes() { return kKnownCodes; }

void RegisterCoreCommands(TScriptCommandTable& Table) { Table.Register(ecEndOfScript, &EndOfScript); }

int32_t ScriptFrames(int32_t Tenths) {
  const int64_t frames = int64_t{Tenths} * 6;
  return static_cast<int32_t>(std::clamp<int64_t>(frames, INT32_MIN, INT32_MAX));
}

bool CompareValues(int32_t V, int32_t W, int32_t Op) {
  switch (Op) {
    case 0:
      return V == W;
    case 1:
      return V >= W;
    case 2:
      return V <= W;
    case 3:
      return V > W;
    case 4:
      return V < W;
    case 5:
      return V != W;
    default:
      return false;
  }
}

void OpenConditionBranch(TWukgBaseScripter& Scripter, const TWukEventScriptLine& Line, bool Holds) {
  TWukgScriptData& frame = Scripter.CurrentFrame();
  frame.EnsureBranchDepth(Line.Indent + 1);
  if (Holds) {
    frame.SetBranch(Line.Indent, TWukgScriptData::kUnwrittenBranch);
  } else {
    frame.SetBranch(Line.Indent, 1);
    Scripter.SkipBranch(frame, Line);
  }
}

TScriptCommandTable BuildScriptCommands() {
  TScriptCommandTable table;
  RegisterCoreCommands(table);
  RegisterVariableCommands(table);
  RegisterFlowCommands(table);
  RegisterSystemCommands(table);
  RegisterMessageCommands(table);
  RegisterMapCommands(table);
  RegisterScreenCommands(table);
  RegisterActorCommands(table);
  RegisterSceneCommands(table);
  return table;
}

const TScriptCommandTable& ScriptCommands() {
  static const TScriptCommandTable table = BuildScriptCommands();
  return table;
}
