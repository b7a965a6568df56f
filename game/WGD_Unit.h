// Battlers: what actors and enemies share in a battle.
//
// A battler is a TWukgUnitItem: hit points (HP) and skill points (SP), the
// four battle-only parameter modifiers, the state counters with their rules
// (priorities, restrictions, recovery), the battle-only attribute shifts, the
// active-time gauge, the chosen action and the sprite state the battle scene
// animates (position, pose, flash, shake, damage popup). The formulas built
// on them (effective parameters, attack damage, skill effects, whether a
// skill may be used) are in WGD_UnitFormulas.cpp.
//
// The actor (TWukgPlayerItem, game/WGD_Player.h) and the enemy
// (TWukgMonsterItem, game/WGD_Monster.h) answer the virtual operations that
// differ by side. The ID is the database actor id for an actor and the
// 1-based place in the troop for an enemy. The base describes no chunk; the
// actor declares the saved ones, enemies are never saved.
//
// Every battler works in one game state: the scene index decides what a
// state change does in a battle, the battle scene gives the battle
// condition, the party and the troop are found there.
//
// Invariants the operations keep: 0 <= HP <= MaxHp and 0 <= SP <= MaxSp (an
// enemy's transformation may leave SP above its new maximum); a modifier of
// a parameter whose base is b stays in [(-b) div 2, b]; attribute shifts stay
// in -1..+1. State and attribute ids outside the database's tables are
// ignored by the setters and read as 0 (no state, no shift) by the getters.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/WD_Status.h"
#include "media/NimbalSheet.h"

struct TGameState;
class TNimbalBoard;
class TWukSkillItem;

// The active-time gauge of every battler runs from 0 to this.
constexpr int32_t kAtbGaugeMax = 300000;

// Action kinds.
enum : uint8_t {
  actBasic = 0,
  actSkill = 1,
  actTransform = 2,
  actItem = 3,
  actNone = 4,
  // The battler's ChooseAction runs when the action is queued.
  actAuto = 5,
};
// Basic action kinds.
enum : uint8_t {
  basicAttack = 0,
  basicDoubleAttack = 1,
  basicDefend = 2,
  basicObserve = 3,
  basicCharge = 4,
  basicSelfDestruct = 5,
  basicEscape = 6,
  basicNothing = 7,
  basicChangeRow = 8,
};
// Target kinds: absolute sides, not relative to the one who acts.
enum : uint8_t {
  targetNone = 0,
  targetActor = 1,
  targetParty = 2,
  targetEnemy = 3,
  targetTroop = 4,
};
// State restrictions.
enum : uint8_t {
  restrictNone = 0,
  restrictCannotAct = 1,
  restrictAttackFoes = 2,
  restrictAttackAllies = 3,
};
// The state that fells a battler.
constexpr int32_t kDeathState = 1;

// The action a battler will perform.
class TWukgUnitActItem {
 public:
  TWukgUnitActItem() { Reset(); }

  uint8_t Kind;
  uint8_t BasicKind;
  int32_t SkillId;
  int32_t TransformId;
  int32_t ItemId;
  // Top row of the battle skill list when the skill was chosen; the skill
  // window reopens there.
  int32_t SkillListTop;
  // Switches set ON and OFF when the action is carried out (0: none).
  int32_t SwitchOnId;
  int32_t SwitchOffId;
  uint8_t TargetKind;
  // Party slot (target kind 1) or troop index (target kind 3).
  int32_t TargetIndex;

  // Kind 4 (none), every other field 0.
  void Reset();
};

class TWukgUnitItem : public TCatalogItem {
 public:
  TWukgUnitItem(TGameState& State, int32_t ID);
  ~TWukgUnitItem() override;

  // Takes part in the battle; enemies that have not appeared are not visible.
  bool Visible;
  TWukgUnitActItem Action;
  int32_t Hp;
  int32_t Sp;
  int32_t AttackModifier;
  int32_t DefenseModifier;
  int32_t SpiritModifier;
  int32_t AgilityModifier;
  // The next attack does double damage.
  bool Charged;
  int32_t Gauge;   // 0 .. kAtbGaugeMax
  int32_t Facing;  // 0 or 1
  int32_t PoseTimer;
  uint8_t Pose;
  int32_t X, Y;
  int32_t HomeX, HomeY;
  int32_t ApproachX, ApproachY;
  // Actors: the row the change-row action asks for.
  int32_t PendingRow;
  // 0 front, 1 back (actors; always 0 for enemies).
  int32_t Row;
  // Shown while 1..127.
  int32_t PopupTimer;
  // 64 x 16, transparent colour 0: the popup number or text.
  TNimbalSheet PopupSheet;
  int32_t FlashRed, FlashGreen, FlashBlue;
  double FlashLevel;
  int32_t FlashFrames;
  int32_t ShakePower, ShakeSpeed, ShakeOffset, ShakeFrames;
  int32_t TurnCount;
  // What the battler is performing: 0 basic action, 1 skill, 2 item.
  uint8_t ActingBy;
  // 0 idle, 1 queued, 2 acting.
  int32_t ActionPhase;
  // Actors: -1 the database actor's class, 0 no class, n class n.
  int32_t ClassOverride;
  uint8_t RememberedPose;
  // An item performs a skill.
  bool ItemSkill;
  // Five state ids for the enemy list window (CollectDisplayStates).
  std::array<int32_t, 5> DisplayStates;

  // Battler defaults; the popup sheet is emptied.
  void Clear() override;
  // No chunks of its own.
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;

  // The virtual parameters each side answers.
  // The name shown for the battler (the stored name field is the actor's).
  virtual std::string GetName() const = 0;
  virtual int32_t MaxHp() const = 0;
  virtual int32_t MaxSp() const = 0;
  virtual int32_t BaseAttack() const = 0;
  virtual int32_t BaseDefense() const = 0;
  virtual int32_t BaseSpirit() const = 0;
  virtual int32_t BaseAgility() const = 0;
  // Actors only; an enemy answers its base agility.
  virtual int32_t HandAgility() const { return BaseAgility(); }
  virtual int32_t AttributeRank(int32_t AttributeId) const = 0;
  virtual int32_t StateRank(int32_t StateId) const = 0;
  virtual bool WeaponHasAttribute(int32_t) const { return false; }
  virtual int32_t WeaponStateChance(int32_t) const { return 0; }
  virtual int32_t ArmorStateResistance(int32_t) const { return 0; }
  // A percentage (floating point).
  virtual double CriticalRate() const = 0;
  virtual int32_t HitRate() const = 0;
  virtual bool StrongDefense() const { return false; }
  virtual bool FirstStrike() const { return false; }
  virtual bool AttackTwice() const { return false; }
  virtual bool AttackAll() const { return false; }
  virtual bool IgnoreEvasion() const { return false; }
  virtual bool PreventCritical() const { return false; }
  virtual bool RaiseEvasion() const { return false; }
  virtual bool HalfSpCost() const { return false; }
  virtual bool NoTerrainDamage() const { return false; }
  virtual int32_t WeaponSpCost() const { return 0; }
  virtual bool IsSameSide(const TWukgUnitItem& Other) const = 0;
  virtual bool IsActor() const = 0;
  virtual bool IsEnemy() const = 0;
  virtual bool CanUseItem(int32_t) const { return false; }
  // Whether the battler may use the skill now (WGD_UnitFormulas.cpp).
  virtual bool CanUseSkill(int32_t SkillId) const;
  // Fills the action record: the actor's automatic battle, the enemy's
  // choice by its action list.
  virtual void ChooseAction() = 0;

  // The class override, or the database actor's class for -1; enemies 0.
  virtual int32_t ClassId() const;

  // HP and SP.
  // Nothing for a fallen battler; the popup shows the amount asked.
  int32_t Heal(int32_t N);
  // Nothing for a fallen battler; with Lethal, HP 0 fells it (state 1),
  // without, HP stops at 1. The HP lost.
  int32_t Damage(int32_t N, bool Lethal);
  // As Damage; the popup only when HP really dropped.
  void EventDamage(int32_t N, bool Lethal);
  // HP stops at 1; the popup only when HP dropped. The HP lost.
  int32_t DamageNonLethal(int32_t N);
  // Both work at HP 0. The SP gained, the SP lost.
  int32_t GainSp(int32_t N);
  int32_t LoseSp(int32_t N);
  // Every state gone, HP and SP full.
  virtual void RecoverAll();
  bool IsAlive() const { return Visible && Hp > 0; }
  // Font colours: 5 fallen, 4 at a quarter or less, else 0.
  int32_t HpColor() const;
  int32_t SpColor() const;

  // Battle modifiers. Kind 2 attack, 3 defence, 4 spirit, 5 agility; other
  // kinds change nothing. The change actually made.
  int32_t ChangeBattleParam(int32_t Kind, int32_t N);
  int32_t LowerBattleParam(int32_t Kind, int32_t N) { return -ChangeBattleParam(Kind, -N); }

  // Attribute shifts.
  int32_t AttributeShift(int32_t AttributeId) const;
  void SetAttributeShift(int32_t AttributeId, int32_t Shift);
  int32_t AttributeShiftCount() const { return static_cast<int32_t>(attributeShifts_.size()); }
  // New entries shift 0.
  void SetAttributeShiftCount(int32_t N);
  // Refused when the rank is already below 1 or the shift below 0.
  bool LowerAttributeRank(int32_t AttributeId);
  // Refused when the rank is already above 3 or the shift above 0.
  bool RaiseAttributeRank(int32_t AttributeId);

  // States. A counter of 0 is no state; 1 or more counts the turns it lasted.
  int32_t StateTurns(int32_t StateId) const;
  bool HasState(int32_t StateId) const { return StateTurns(StateId) > 0; }
  void SetStateTurns(int32_t StateId, int32_t N);
  int32_t StateCount() const { return static_cast<int32_t>(states_.size()); }
  // New entries 0; held to the database's number of states.
  void SetStateCount(int32_t N);
  bool HasAnyState() const;
  void AddState(int32_t StateId);
  void RemoveState(int32_t StateId);
  // The state of highest priority (ties to the higher id), 0 for none.
  int32_t TopState() const;
  // The top state's name, or the term for no state.
  std::string TopStateName() const;
  int32_t TopStateColor() const;
  void CollectDisplayStates();
  int32_t StateHitRate() const;
  bool EvadesPhysical() const;
  bool ReflectsSkills() const;
  bool EquipmentLocked() const;
  bool CanAct() const;
  bool AttacksFoesAtRandom() const;
  bool AttacksAlliesAtRandom() const;
  bool IsCommandable() const { return CanAct() && !AttacksFoesAtRandom() && !AttacksAlliesAtRandom(); }
  // Cannot act under a state that never wears off by turns.
  bool IsIncapacitated() const;
  // The battle's end: action, modifiers, shifts and battle-only states gone.
  void EndBattle();

  // Effective parameters and formulas (WGD_UnitFormulas.cpp).
  int32_t Attack() const;
  int32_t Defense() const;
  int32_t Spirit() const;
  int32_t Agility() const;
  int32_t EffectiveAttributeRank(int32_t AttributeId) const;
  // The base damage of one normal attack on Target, before hit, critical,
  // charge, variance and defending.
  int32_t AttackDamage(const TWukgUnitItem& Target) const;
  // The effect value of the skill on Target, with its random variance.
  int32_t SkillEffect(int32_t SkillId, const TWukgUnitItem& Target) const;
  // Asked of the target: whether the skill would affect it.
  bool SkillAffects(int32_t SkillId) const;
  // What the skill costs this battler (half with HalfSpCost).
  int32_t SkillSpCost(const TWukSkillItem& Skill) const;

  // Turns.
  void AddTurn() { ++TurnCount; }
  // A = 0: turn B exactly; else turn B and every A-th turn after it.
  bool TurnMatches(int32_t A, int32_t B) const;

  // Sprite.
  void StartFlash(int32_t Red, int32_t Green, int32_t Blue, double Level, int32_t Frames);
  void StartShake(int32_t Power, int32_t Speed, int32_t Frames);
  // Once a battle frame: the flash fades, the shake moves.
  void UpdateFlashAndShake();
  // Draws Value in the font colour into the popup sheet; callers set the
  // timer.
  void PreparePopupNumber(int32_t Value, int32_t Color);
  // Shown once the timer (223) has counted below 128.
  void ShowPopupText(const std::string& Text);
  void DrawPopup(TNimbalBoard& Board, int32_t Ox, int32_t Oy);
  // 1 when battle animations are mirrored and the battler faces that way.
  int32_t AnimationMirror(bool IsActorSide) const;

 protected:
  // Whether equipment keeps the state on the battler (actors' armour that
  // inflicts it while worn).
  virtual bool EquipmentKeepsState(int32_t) const { return false; }
  // Actors: the pose that follows the states (battle sprites).
  virtual void RestorePose() {}
  // The attribute scaling of damage D on Target: Carries(attribute id) tells
  // which attributes the attack or skill carries.
  int32_t ScaleByAttributes(int32_t D, const TWukgUnitItem& Target,
                            const std::function<bool(int32_t)>& Carries) const;
  // Normal-attack row factors by battle condition: the attacker's row
  // raises the damage by a quarter, the target actor's lowers it by a
  // quarter.
  static bool RowRaisesDamage(int32_t Condition, int32_t AttackerRow);
  static bool RowLowersDamage(int32_t Condition, int32_t TargetRow);
  // The battle condition of the battle scene (0 without one).
  int32_t BattleCondition() const;
  bool InBattle() const;
  // Attack and defence: the states that change the parameter vote by their
  // mode; halving alone halves (to 1 at least), doubling alone doubles.
  int32_t VoteByStates(int32_t Value, uint8_t TWukStatusItem::*Changes) const;

  TGameState& state_;

 private:
  int32_t PriorityOf(int32_t StateId) const;
  void PreparePopupText(const std::string& Text, int32_t Color);

  std::vector<uint16_t> attributeShifts_;  // shift + 1
  std::vector<uint16_t> states_;
};
