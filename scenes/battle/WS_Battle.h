// The battle scene (scene 2): the side-view battle with active-time gauges.
//
// One object, made at start-up and reused for every battle. A caller (the
// battle command, a random encounter, the test battle) writes the battle's
// settings into it (its TBattleSceneLink fields) and switches the scene
// index to 2; the first Update then starts the battle.
//
// Every battler has a gauge that fills by its agility; a full actor waits in
// the ready queue for the player's command, a full enemy chooses an action at
// once. Decided actions wait in the action queue and run head first, one
// battler at a time. The battle's waits, command and target choices, battle
// messages and battle-event runs are nested loops inside Update that take
// the input snapshot and step the battle (StepFrame) each frame before they
// draw, so gauges, popups, animations and events go on while a choice
// blocks. The battle leaves all of them at once by raising EWukBattleEnd,
// which only Update catches.
//
// Sources, one per concern:
//   WS_Battle.cpp          the object, Reset, Update and its phases, the
//                          frame step, the waits, the queues
//   BattleDraw.cpp         the picture of the battle
//   BattleInput.cpp        command input: the command window's steps, the
//                          slides, the blocking choices of commands and
//                          targets
//   BattleStartEnd.cpp     the start, the battle events, victory, defeat,
//                          escape and the end of every battle
//   BattleActions.cpp      what an action does when it comes up: the
//                          action's start, state turns, basic actions,
//                          the normal attack, HP damage and healing
//   BattleSkills.cpp       skills and items and their effects
//   BattlePartySide.cpp    the party's side of the battlefield: places,
//                          facings, sprites and the party-side animation
// The windows of the battle are in WS_BattleWindows.
//
// An enemy's action is resolved inside StartAction, with its nested waits.
// An actor's attack or skill is given its pose and movement and is then
// carried out by the actor's action sequence (TWukgPlayerItem), which calls
// back through the battle link at each hit (HandAttackTarget,
// RetargetIfDead, StartSkillAnimation, StartSkillReflection, FinishSkill)
// and ends the action.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/SceneLink.h"
#include "game/WGD_Panorama.h"
#include "media/ControlFlow.h"
#include "media/NimbalSheet.h"
#include "scenes/WS_Base.h"
#include "scenes/battle/WS_BattleWindows.h"
#include "scenes/windows/GameWindows.h"

class TWukgUnitItem;
class TWukgPlayerItem;
class TWukgMonsterItem;
class TWukMessageWindow;

// Leaves every nested loop of a battle at once; only the battle scene's
// Update catches it.
class EWukBattleEnd : public EControlFlow {
 public:
  const char* Name() const override { return "EWukBattleEnd"; }
};

// One battler in the draw order: the troop index of an enemy, or the
// database id of an actor, and its sort key.
struct TOrder {
  int32_t Index = 0;
  int32_t Key = 0;
  int32_t IsActor = 0;
};
// Ascending key; equal keys put the higher index first.
bool OrderBefore(const TOrder& a, const TOrder& b);

// A battler named by side and number rather than by address: an actor by
// its database id, an enemy by its troop index. It is looked up again at
// every use, so a battler that has gone reads as none.
struct TBattlerRef {
  bool IsActor = false;
  int32_t Id = -1;
  bool operator==(const TBattlerRef&) const = default;
};

class TWukBattleScene : public TWukScene, public TBattleSceneLink {
 public:
  // Battle phases.
  enum : uint8_t {
    phasePartyCommand = 0,
    phaseGauges = 1,
    phaseActorCommand = 2,
    phaseEscaping = 4,
  };
  // Frames a pending victory or defeat waits.
  static constexpr int32_t kEndCountdown = 60;

  TWukBattleScene(TGameState& state, TWukMessageWindow& messageWindow);
  ~TWukBattleScene() override;

  // Everything of the last battle forgotten: queues, phases, windows, the
  // troop, the battle interpreter, the backdrop; enemies may act again.
  // Runs at every game reset and at the start and end of every battle.
  void Reset() override;
  // One main-loop frame of the battle; swallows the battle's end.
  void Update();
  void Draw() override;

  // One battle frame without drawing (every nested battle loop runs it).
  void StepFrame();
  // Max frames; decision or shift held ends the wait after Min frames;
  // cancel held pauses it (the windows stand still meanwhile).
  void WaitFrames(int32_t Min, int32_t Max);
  // A nested loop's frame: the input snapshot, then StepFrame.
  void InputAndStep();

  // TBattleSceneLink.
  void SetPhase(uint8_t Phase) override;
  void LoadBackdrop() override;
  [[noreturn]] void AbortBattle() override;
  void UnitEscape(TWukgUnitItem& unit) override;
  void RunBattleEvents(TWukgUnitItem* unit, int32_t timing) override;
  void RefreshStatusWindow() override;
  void HideStatusCursor() override;
  void SetStatusWindowX(int32_t x) override;
  void HideCommandWindow() override;
  void HandAttackTarget(TWukgUnitItem& unit, TWukgUnitItem& target) override;
  bool RetargetIfDead(TWukgUnitItem& unit) override;
  void StartSkillAnimation(TWukgUnitItem& unit) override;
  bool StartSkillReflection(TWukgUnitItem& unit) override;
  void FinishSkill(TWukgUnitItem& unit) override;

  // The ready queue (party indices, -1 empty).
  int32_t ReadyEntry(int32_t Index) const;
  void SetReadyEntry(int32_t Index, int32_t PartyIndex);
  // Removes the party index from the ready queue (later entries move up);
  // false when it was not there.
  bool RemoveFromReadyQueue(int32_t PartyIndex);

  // The action queue.
  void QueueActorAction(int32_t PartyIndex);
  void QueueEnemyAction(int32_t TroopIndex);
  void ExecuteNextAction();

  // Start and end (BattleStartEnd.cpp).
  void StartBattle();
  void OpenPartyCommand();
  void CheckBattleEnd();
  void ShowMessagePool();
  void Victory();
  void Defeat();
  bool TryEscape();
  void StartEscape();
  void EscapeStep();
  [[noreturn]] void EndBattle(uint8_t Result);
  bool CanPartyEscape() const;
  bool CanActorEscape() const;
  // Empties the battle message window's lines from MessageLine to 3.
  void ClearMessageLines();

  // Command input (BattleInput.cpp).
  void CommandFight();
  void CommandAuto();
  void SetupCommandWindow(int32_t ActorId, int32_t X, int32_t Y);
  void OpenActorCommand(int32_t PartyIndex);
  void OpenCommandForCursor();
  void CloseActorCommand();
  // Ends the command input when the battle's end begins: the commands, the
  // lists and the ally choice are hidden, the enemy aim, the enemy list's
  // cursor and the hands of the status and party command windows end. A
  // choice running beneath never resumes, since the end leaves the battle.
  void EndCommandInput();
  void SlideToGauges();
  void SlideToPartyCommand();
  bool ChooseEnemyTarget();
  bool ChooseAllyTarget();
  bool ChooseSkill(int32_t CommandId);
  bool ChooseSkillTarget(int32_t SkillId);
  bool ChooseItem();
  bool ChooseItemTarget(int32_t ItemId);

  // Actions (BattleActions.cpp): true when the action started, was carried
  // out or was dropped; false while another action still runs.
  bool StartAction(TWukgUnitItem& unit);
  void TickStates(TWukgUnitItem& unit);
  // Damage on a target (negative heals): the defending halvings, the cap of
  // 9999, the sounds, the popup, the fall. False when the chance failed.
  bool ApplyHpDamage(TWukgUnitItem& target, int32_t damage, int32_t chance, int32_t releaseTenths,
                     int32_t popupTime);
  bool HealHp(TWukgUnitItem& target, int32_t amount, int32_t chance);

  // The party side (BattlePartySide.cpp).
  void SetupPartySide();
  void UpdatePartyFacing();
  void UpdatePartySide();
  void DrawPartyBattler(TWukgPlayerItem& actor);
  // The party-side battle animation, on its targets in drawing order.
  void DrawPartyAnimation(const std::vector<TOrder>& order);
  void ClearPartyAnimation();
  bool PartyAnimationPlaying() const;
  bool TroopAnimationPlaying() const;
  bool AnyAnimationPlaying() const { return PartyAnimationPlaying() || TroopAnimationPlaying(); }

  // Lookups.
  TWukgUnitItem* Resolve(const TBattlerRef& ref) const;
  static TBattlerRef RefOf(const TWukgUnitItem& unit);
  // The actor whose command is being entered (null when none).
  TWukgPlayerItem* CurrentActor() const;
  int32_t BattleLayout() const;
  bool SmallWindows() const;
  int32_t PartyCount() const;

  // Runs the debug scene's frame while the scene index is 8 (F9 in test
  // play); unset: F9 does nothing in a battle.
  std::function<void()> DebugUpdate;
  std::function<void()> DebugDraw;

  // Fields of the battle in progress (the settings and the state the game
  // layer reads are the link's).
  TNimbalSheet BackdropSheet;
  uint8_t BattlePhase = phasePartyCommand;
  bool Started = false;
  TWukBattleStatusWindow StatusWindow;
  TWukWindow PartyCommandWindow;
  TWukCommandWindow2 CommandWindow;
  TWukSkillWindow SkillWindow;
  TWukItemWindow ItemWindow;
  TWukBattleStatusWindow AllyTargetWindow;
  TWukBattleMonsterWindow EnemyWindow;
  TWukBattleMessageWindow BattleMessageWindow;
  int32_t MessageLine = 0;
  int32_t ActingMember = 0;
  // Database id of the actor whose command is being entered (0 none).
  int32_t CurrentActorId = 0;
  int32_t ItemTopRow = 0;
  int32_t ItemCursor = 0;
  std::vector<TBattlerRef> ActionQueue;
  bool ChoosingEnemy = false;
  int32_t EndCountdown = 0;
  bool DefeatPending = false;
  bool VictoryPending = false;
  int32_t EnemyCursorX = 0;
  int32_t EnemyCursorY = 0;
  TWukgPanorama Panorama1;
  TWukgPanorama Panorama2;
  // Skill reflection in progress (the skill actions fill them).
  TBattlerRef ReflectedCaster;
  uint8_t ReflectedTargetKind = 0;
  bool ReflectionPending = false;
  bool CancelHeld = false;

 private:
  friend class TWukBattleStatusWindow;
  friend class TWukCommandWindow2;
  friend class TWukBattleMonsterWindow;

  // Update's phases.
  void UpdatePartyCommandPhase();
  void UpdateGaugePhase();
  // The in-battle timers; a timer that reaches 0 seconds aborts the battle.
  void UpdateTimers();
  // F9 in test play: the debug scene's loop until it leaves.
  void RunDebugLoop();
  void DrawBackground();
  void DrawBattlers(const std::vector<TOrder>& order);
  void DrawAnimations(const std::vector<TOrder>& order);
  // The enemy-side battle animation, on its targets in drawing order.
  void DrawTroopAnimation(const std::vector<TOrder>& order);
  void DrawTimers();
  void DrawWindows();
  std::vector<TOrder> BuildOrder() const;

  // Basic actions and normal attacks (BattleActions.cpp).
  void BasicAction(TWukgUnitItem& unit);
  // An enemy's line in the battle message window for a moment (actors show
  // none).
  void ShowEnemyMessage(const TWukgUnitItem& unit, const std::string& text);
  void PrepareActorAttackPose(TWukgUnitItem& unit);
  void NormalAttack(TWukgUnitItem& unit);
  void AttackTarget(TWukgUnitItem& unit, TWukgUnitItem& target);
  void AttackHit(TWukgUnitItem& unit, TWukgUnitItem& target);
  void HandAttackHit(TWukgUnitItem& unit, TWukgUnitItem& target);
  // The hit of AttackHit, or of HandAttackHit with Hand set.
  void ResolveHit(TWukgUnitItem& unit, TWukgUnitItem& target, bool hand);
  void SelfDestruct(TWukgUnitItem& unit);
  void Transform(TWukgUnitItem& unit);
  void UnitDied(TWukgUnitItem& target);
  void ReleaseStatesByDamage(TWukgUnitItem& target);
  void Miss(TWukgUnitItem& target);
  // The members of the action's target kind, in party or troop order.
  std::vector<TWukgUnitItem*> TargetsOf(const TWukgUnitItem& unit) const;
  // A battle animation on the party side or the troop side (target: slot or
  // troop index, -1 the whole side, -2 its sounds only).
  void StartSideAnimation(bool partySide, int32_t animationId, int32_t mirror, int32_t target);
  // Battle frames while that side's animation plays.
  void WaitForAnimation(bool partySide);
  // After an actor's action has started: one that steps out is left to
  // the actor's action sequence, whose end runs the after-action events;
  // any other is over with its pose, without them.
  void HandOverActorAction(TWukgUnitItem& unit);

 public:
  // Skills and items (BattleSkills.cpp).
  void StartSkill(TWukgUnitItem& unit);
  void StartSkillWithMessage(TWukgUnitItem& unit);
  // Animation, reflection and effects of the action's skill, blocking
  // until done.
  void PerformSkill(TWukgUnitItem& unit);
  void ApplySkillEffect(TWukgUnitItem& caster, TWukgUnitItem& target);
  // Kind 1 SP, 2 attack, 3 defense, 4 spirit, 5 agility.
  bool LowerParam(TWukgUnitItem& target, int32_t kind, int32_t amount, int32_t chance);
  bool RaiseParam(TWukgUnitItem& target, int32_t kind, int32_t amount, int32_t chance);
  bool AbsorbHp(TWukgUnitItem& caster, TWukgUnitItem& target, int32_t amount, int32_t chance);
  bool AbsorbSp(TWukgUnitItem& caster, TWukgUnitItem& target, int32_t amount, int32_t chance);
  bool AddState(TWukgUnitItem& target, int32_t stateId, int32_t chance);
  bool RemoveState(TWukgUnitItem& target, int32_t stateId, int32_t chance);
  bool LowerAttributeRank(TWukgUnitItem& target, int32_t attributeId, int32_t chance);
  bool RaiseAttributeRank(TWukgUnitItem& target, int32_t attributeId, int32_t chance);
  void UseItem(TWukgUnitItem& unit);
  void ApplyItemEffect(TWukgUnitItem& user, TWukgUnitItem& target);

 private:
  void BeginSkill(TWukgUnitItem& unit, bool showName);
  // The skill's single target must live, unless it is a supporting skill
  // that revives.
  bool SkillTargetHolds(TWukgUnitItem& unit);
  // The skill's animation on its targets' side (PerformSkill step b).
  void StartSkillTargetAnimation(TWukgUnitItem& unit, int32_t mirror);
  // The effect on the chosen targets, or on the reflected ones.
  void ApplySkillToTargets(TWukgUnitItem& unit);
  void ApplyReflected(TWukgUnitItem& caster);
  void FinishSwitchSkill(TWukgUnitItem& unit, int32_t switchId);
  void ShowMessageFor(const std::string& text, int32_t Min, int32_t Max);

  // Command input helpers.
  // Fight, Auto and Escape, the escape term in colour 3 when the party
  // cannot escape.
  void DrawPartyCommandRows();
  bool CommandWindowUpdate();

  TWukMessageWindow& messageWindow_;
  // The party's stand-in sprites by party slot (the standing pose's sheet)
  // and the row of the pose on it.
  std::array<TNimbalSheet, 4> partySprites_;
  std::array<int32_t, 4> partySpriteRows_{};
  std::array<int32_t, 4> partySpriteIds_{};
  // The action starting now was handed to the actor's action sequence.
  bool sequenceStarted_ = false;
};
