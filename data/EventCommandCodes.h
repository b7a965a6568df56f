// The event-command codes: the Code of a script line (TWukEventScriptLine).
// A case, else, loop-end or continuation line carries its opener's code plus
// 10000. A code the interpreter has no handler for does nothing.
#pragma once

#include <cstdint>

enum TEventCommandCode : int32_t {
  ecEndOfScript = 0,  // the editor ends every script with it

  // Messages.
  ecShowMessage = 10110,
  ecMessageContinuation = 20110,  // one more line, read by ecShowMessage
  ecMessageOptions = 10120,
  ecSetFace = 10130,
  ecShowChoices = 10140,
  ecChoiceCase = 20140,
  ecNumberInput = 10150,

  // Switches, variables, the timer, gold, items, the party.
  ecSwitches = 10210,
  ecVariables = 10220,
  ecTimer = 10230,
  ecGold = 10310,
  ecItems = 10320,
  ecPartyMembers = 10330,

  // Actors.
  ecCombo = 1007,
  ecChangeClass = 1008,
  ecChangeBattleCommands = 1009,
  ecExperience = 10410,
  ecLevel = 10420,
  ecParameter = 10430,
  ecSkills = 10440,
  ecEquipment = 10450,
  ecHp = 10460,
  ecSp = 10470,
  ecStates = 10480,
  ecFullRecovery = 10490,
  ecDamage = 10500,
  ecChangeName = 10610,
  ecChangeTitle = 10620,
  ecChangeWalkingGraphic = 10630,
  ecChangeFace = 10640,

  // Flow.
  ecCondition = 12010,
  ecElse = 22010,
  ecLabel = 12110,
  ecJumpToLabel = 12120,
  ecLoop = 12210,
  ecLoopEnd = 22210,
  ecBreakLoop = 12220,
  ecEndEvent = 12310,
  ecEraseEvent = 12320,
  ecCallEvent = 12330,
  ecCallCommonEvent = 1005,
  ecComment = 12410,
  ecCommentContinuation = 22410,
  ecGameOver = 12420,
  ecReturnToTitle = 12510,

  // The map and its characters.
  ecVehicleGraphic = 10650,
  ecTeleport = 10810,
  ecStorePartyPosition = 10820,
  ecTeleportByVariables = 10830,
  ecBoardOrLeaveVehicle = 10840,
  ecVehiclePosition = 10850,
  ecEventPosition = 10860,
  ecSwapEventPositions = 10870,
  ecTerrainId = 10910,
  ecEventIdAt = 10920,
  ecPartyTransparency = 11310,
  ecFlashCharacter = 11320,
  ecMoveRoute = 11330,
  ecWaitForAllRoutes = 11340,
  ecCancelAllRoutes = 11350,

  // The screen, pictures, sound.
  ecEraseScreen = 11010,
  ecShowScreen = 11020,
  ecTintScreen = 11030,
  ecFlashScreen = 11040,
  ecShakeScreen = 11050,
  ecPanScreen = 11060,
  ecWeather = 11070,
  ecShowPicture = 11110,
  ecMovePicture = 11120,
  ecErasePicture = 11130,
  ecShowAnimation = 11210,
  ecWait = 11410,
  ecPlayMusic = 11510,
  ecFadeOutMusic = 11520,
  ecMemoriseMusic = 11530,
  ecPlayMemorisedMusic = 11540,
  ecPlaySound = 11550,
  ecPlayMovie = 11560,
  ecKeyInput = 11610,

  // The system's settings.
  ecSystemMusic = 10660,
  ecSystemSound = 10670,
  ecSystemGraphic = 10680,
  ecTransition = 10690,
  ecChangeTileSet = 11710,
  ecChangePanorama = 11720,
  ecEncounterRate = 11740,
  ecReplaceTile = 11750,
  ecTeleportList = 11810,
  ecAllowTeleport = 11820,
  ecEscapePoint = 11830,
  ecAllowEscape = 11840,
  ecOpenSaveScreen = 11910,
  ecAllowSaving = 11930,
  ecOpenMenu = 11950,
  ecAllowMenu = 11960,

  // Scenes and battles.
  ecBattle = 10710,
  ecVictoryCase = 20710,
  ecEscapeCase = 20711,
  ecDefeatCase = 20712,
  ecShop = 10720,
  ecTradedCase = 20720,
  ecNotTradedCase = 20721,
  ecInn = 10730,
  ecStayCase = 20730,
  ecLeaveCase = 20731,
  ecNameEntry = 10740,
  ecForceFlight = 1006,
  ecEnemyHp = 13110,
  ecEnemySp = 13120,
  ecEnemyState = 13130,
  ecEnemyAppearance = 13150,
  ecBattleBackdrop = 13210,
  ecBattleAnimation = 13260,
  ecBattleCondition = 13310,
  ecBattleElse = 23310,
  ecAbortBattle = 13410,
};

// Character ids in commands: the party, a vehicle, the event whose script
// runs; any other value names the live event with that id.
enum : int32_t {
  kCharacterParty = 10001,
  kCharacterBoat = 10002,
  kCharacterShip = 10003,
  kCharacterAirship = 10004,
  kCharacterThisEvent = 10005,
};
