// The calls the game state and the interpreter make up into the scenes.
//
// The scenes stand above the game state, yet the game state needs a few of
// them: the interpreter fills the message window, starts battles, inns and
// teleports through the field scene, hides and shows the screen through the
// scene base, and writes the settings of the battle, shop, name-entry and
// save scenes before it switches the scene index; battlers call back into the
// battle scene; actors push level-up lines into the message pool. Each of
// those scenes implements its link below, and the main form puts the scene
// objects into TSceneLinks once they exist. Until then a link is null; tests
// use the recording fakes of tests/support.
//
// Every link is a small abstract class: the operations the game layer calls
// are pure virtual, and the settings a caller writes before it switches the
// scene (and the results the game layer reads back) are plain fields of the
// link, which the scene object inherits as its own. A part of the game state
// that needs a further call adds it here, to the scene's link, documented in
// the same way.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/BranchRef.h"

class TWukgUnitItem;

// Scene indices: the system record's scene index selects the scene the main
// loop runs.
enum : uint8_t {
  sceneField = 0,
  sceneMenu = 1,
  sceneBattle = 2,
  sceneShop = 3,
  sceneName = 4,
  sceneSaveFile = 5,
  sceneTitle = 6,
  sceneGameOver = 7,
  sceneDebug = 8,
  kSceneCount = 9,
};

// The message window (the single one of the game). Lines are game text,
// code-page bytes.
class TMessageWindowLink {
 public:
  virtual ~TMessageWindowLink() = default;

  // Shown, opening or closing.
  virtual bool IsVisible() const = 0;
  // 0 while not closing; otherwise the step of the closing animation, 1 on
  // its first frame up to 7 on its last.
  virtual int32_t ClosePhase() const = 0;
  // Opens the window for a message: placed by the message options in the
  // field, at the top elsewhere; the lines and the answer settings reset.
  virtual void Open() = 0;
  // Sets the window up as one line at the top of the screen, without
  // animation (pooled and battle-event messages in a battle).
  virtual void OpenSingleLine() = 0;
  // Appends a line, with variables and names substituted; ignored when four
  // lines are held.
  virtual void AddLine(const std::string& text) = 0;
  // Appends a choice (as a line); the caller sets ChoiceResult and
  // ChoiceCancelCase.
  virtual void AddChoice(const std::string& text) = 0;
  // Lines held, 0 to 4.
  virtual int32_t LineCount() const = 0;
  // Starts the closing animation (in a battle the window hides at once).
  virtual void Close() = 0;
  // Hides the window at once and drops its lines.
  virtual void Hide() = 0;

  // Settings written by the commands after Open; the window reads them when
  // the player answers.
  // 0: cancel does nothing; k > 0: cancel answers case k - 1.
  int32_t ChoiceCancelCase = 0;
  // Receives the chosen index (the choice command's and the inn's branch
  // byte).
  TBranchRef ChoiceResult;
  // Digits of the number input (0: none) and the variable that receives it.
  int32_t NumberDigits = 0;
  int32_t NumberVariable = 0;
  // The choice is an inn's stay-or-leave question, at this price; the
  // interpreter clears InnPending once the window has gone.
  bool InnPending = false;
  int32_t InnPrice = 0;
  // Opened and not hidden since: a further Open skips the opening animation.
  bool AlreadyOpen = false;
};

// The queue of lines waiting for the message window (battle results,
// level-up and class-change lines). An empty line ends a page.
class TMessagePoolLink {
 public:
  virtual ~TMessagePoolLink() = default;

  virtual int32_t Count() const = 0;
  virtual void Clear() = 0;
  // Appends a line.
  virtual void Push(const std::string& line) = 0;
  // Takes the oldest line; false (line untouched) when the pool is empty.
  virtual bool Pop(std::string& line) = 0;
};

// The blocking screen operations every scene has (the scene base); each
// scene implements them over its own picture. Each call runs its own frame
// loop and returns when the effect is over.
class TSceneBaseLink {
 public:
  virtual ~TSceneBaseLink() = default;

  // One frame: the scene drawn and presented when the loop is on time, then
  // the frame wait.
  virtual void WaitFrame() = 0;
  // Brightness towards 100 (FadeIn) or 0 (FadeOut) by step a frame.
  virtual void FadeIn(double step) = 0;
  virtual void FadeOut(double step) = 0;
  // Erases the current picture to black with transition type (0 to 20).
  virtual void EraseTransition(uint8_t type) = 0;
  // Shows the scene's picture, as its Draw makes it, with transition type.
  virtual void ShowTransition(uint8_t type) = 0;
};

// The field scene's sequences that the game state starts.
class TFieldSceneLink {
 public:
  virtual ~TFieldSceneLink() = default;

  // Starts the battle whose settings the battle scene holds (the erase
  // transition runs here); the scene index is then the battle's.
  virtual void StartBattle() = 0;
  // The inn's rest: music, fade, full recovery, the inn music, fade in.
  virtual void InnRest() = 0;
  // Game over when the party has members and none of them is alive; on the
  // field it first lets the message window close, running field frames (and
  // the interpreter) inside the caller.
  virtual void CheckPartyDefeated() = 0;
  // Stores a transfer of the party to (x, y) on map; direction 0 keeps the
  // facing, 1 up, 2 right, 3 down, 4 left.
  virtual void RequestTeleport(int32_t map, int32_t x, int32_t y, int32_t direction) = 0;
  // Carries a pending transfer out (with its transitions and the refresh of
  // the events); nothing when none is pending.
  virtual void PerformTeleport() = 0;
  // One update of the map events and the parallel common events, the party
  // and the vehicles standing still (the menu's teleport and escape).
  virtual void RefreshEvents() = 0;
};

// The battle scene: the settings its callers write before they switch to
// scene 2, the state the battlers and the battle interpreter read and write,
// and the battle actions the actors' pose sequences call.
class TBattleSceneLink {
 public:
  // Battle results written to ResultTarget.
  enum : uint8_t { resultVictory = 0, resultEscape = 1, resultDefeat = 2, resultAbort = 3 };

  virtual ~TBattleSceneLink() = default;

  // Settings, written by the caller before the battle starts.
  int32_t TroopId = 0;
  std::string BackdropName;
  bool EscapeAllowed = false;
  // An event battle goes on after a defeat instead of ending the game.
  bool DefeatContinues = false;
  // The party strikes first.
  bool FirstStrike = false;
  // Started by an event command, not by an encounter.
  bool EventBattle = false;
  // Receives the result (0 victory, 1 escape, 2 defeat, 3 abort); unset for
  // an encounter.
  TBranchRef ResultTarget;
  int32_t PlacementMode = 0;
  // 0 normal, 1 initiative, 2 back attack, 3 surround, 4 pincer; the troop
  // set-up corrects it.
  int32_t BattleCondition = 0;
  // Terrain of the battle (0 none).
  int32_t TerrainId = 0;
  // The field's screen was black when the battle began: the battle's end
  // does not show the field again.
  bool ScreenWasBlack = false;

  // State of the battle in progress.
  // Percentage chance of an actor's escape command.
  int32_t EscapeRate = 0;
  // Enemies may act; every reset sets it, forced flight of the party clears
  // it (and the main interpreter stays idle meanwhile).
  bool MonstersMayAct = true;
  // Battle-event pages are to be examined.
  bool CheckEvents = false;
  // Auto was chosen in the party command.
  bool AutoBattle = false;
  // 0 running, 1 defeat under way, 2 victory under way, 3 ended.
  int32_t EndStage = 0;
  // Of the last actor command queued: target kind and index, and the actor's
  // id (-1 after an enemy action is queued).
  uint8_t LastTargetKind = 0;
  int32_t LastTargetIndex = -1;
  int32_t LastActorId = 0;
  // Party indices waiting for a command, -1 empty; the fifth stays -1.
  std::array<int32_t, 5> ReadyQueue{-1, -1, -1, -1, -1};

  // 0 party command, 1 gauges and actor choice, 2 actor command, 4 escaping;
  // 4 is never overwritten.
  virtual void SetPhase(uint8_t phase) = 0;
  // Loads the backdrop picture or the terrain's panoramas from BackdropName
  // and TerrainId.
  virtual void LoadBackdrop() = 0;
  // Ends the battle with result 3; raises the battle-end exception.
  [[noreturn]] virtual void AbortBattle() = 0;
  // The battler flees (an actor may fail to).
  virtual void UnitEscape(TWukgUnitItem& unit) = 0;
  // Runs the due battle-event pages to completion; unit may be null (timing
  // 3). Timings: 1 before an action, 2 after it, 3 battle start.
  virtual void RunBattleEvents(TWukgUnitItem* unit, int32_t timing) = 0;
  // The party's status window: hidden and set up again after the party
  // changed; its cursor hidden; its x.
  virtual void RefreshStatusWindow() = 0;
  virtual void HideStatusCursor() = 0;
  virtual void SetStatusWindowX(int32_t x) = 0;
  // Hides the actor command window.
  virtual void HideCommandWindow() = 0;

  // Battle actions called by an actor's pose sequence.
  // One strike of the hand in use on target.
  virtual void HandAttackTarget(TWukgUnitItem& unit, TWukgUnitItem& target) = 0;
  // Moves a dead single target to the first living one; whether the target
  // is alive.
  virtual bool RetargetIfDead(TWukgUnitItem& unit) = 0;
  // A skill in three steps: its animation, whether it is reflected (true:
  // this strike is the reflection), its effect.
  virtual void StartSkillAnimation(TWukgUnitItem& unit) = 0;
  virtual bool StartSkillReflection(TWukgUnitItem& unit) = 0;
  virtual void FinishSkill(TWukgUnitItem& unit) = 0;
};

// The shop scene's settings, written by the shop command before it switches
// to scene 3.
class TShopSceneLink {
 public:
  virtual ~TShopSceneLink() = default;

  // 0 buy and sell, 1 buy only, 2 sell only.
  int32_t ShopType = 0;
  // The shop's term set, 0 to 2.
  int32_t MessageType = 0;
  // Receives 1 when the shop opens and 0 after every deal.
  TBranchRef ResultTarget;
  // Item ids on sale, in the command's order.
  std::vector<int32_t> Goods;
};

// The name-entry scene's settings, written by the name-entry command before
// it switches to scene 4.
class TNameSceneLink {
 public:
  virtual ~TNameSceneLink() = default;

  int32_t ActorId = 0;
  // Table page to start on: 0 hiragana, 1 katakana.
  int32_t Page = 0;
  // Start from the actor's current name instead of an empty one.
  bool KeepName = false;
};

// The save-file scene's mode, set before a switch to scene 5.
class TSaveSceneLink {
 public:
  virtual ~TSaveSceneLink() = default;

  // true: save; false: load.
  bool SaveMode = false;
  // Started from the menu: return there when it closes (else to the field).
  bool FromMenu = false;
};

// One pointer per link, null until the scene exists. The main form sets them
// when it creates the scenes; the game state reaches them through
// TGameState::Links.
struct TSceneLinks {
  TMessageWindowLink* MessageWindow = nullptr;
  TMessagePoolLink* MessagePool = nullptr;
  // The scene base of every scene, by scene index.
  std::array<TSceneBaseLink*, kSceneCount> Scenes{};
  TFieldSceneLink* Field = nullptr;
  TBattleSceneLink* Battle = nullptr;
  TShopSceneLink* Shop = nullptr;
  TNameSceneLink* Name = nullptr;
  TSaveSceneLink* Save = nullptr;

  // The scene base of scene index; null outside 0 to 8 and until it exists.
  TSceneBaseLink* Scene(uint8_t index) const { return index < kSceneCount ? Scenes[index] : nullptr; }
};
