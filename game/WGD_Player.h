// Actors: the player's roster, one TWukgPlayerItem for each actor of the
// game database, kept in the list TWukgPlayer for the whole game and saved
// as chunk 108 of the save file.
//
// Sources, one per concern:
//   WGD_Player.cpp        the list, names and graphics, level and experience,
//                         skills, class change, battle commands, step states,
//                         the new-game actor
//   WGD_PlayerParams.cpp  parameters, the battler answers, the current hand,
//                         equipment and the battle item list
//   WGD_PlayerAuto.cpp    the automatic battle (scored actions)
//   WGD_PlayerSave.cpp    the stored chunks and the load's normalisation
//   WGD_PlayerSprite.cpp  the battle sprite: the party's battle set-up and
//                         places, the pictures, the poses and their update,
//                         the drawing, the party-side battle animation
//   WGD_PlayerAction.cpp  the action sequence: stepping out, striking with
//                         one hand or both, projectiles, stepping back, and
//                         the calls into the battle scene at each hit
//
// Stored chunks of an actor (integers signed 32-bit; "always" chunks are
// written whatever their value):
//
//   1  String, always     name; the byte 01 alone stands for the database's
//   2  String, always     title; likewise
//   11 String             walking character sheet override (empty: the database's)
//   12, 13 Integer 0      its index and drawing flags
//   21 String             face picture override; 22 Integer 0 its index
//   31 Integer, always    level
//   32 Integer, always    experience, 0..9999999
//   33 Integer, always    maximum HP bonus (-9999..9999)
//   34 Integer, always    maximum SP bonus (-999..999)
//   41..44 Integer 0      attack, defence, spirit, agility bonuses (-999..999)
//   51 Integer, always    number of learnt skills
//   52 Block              learnt skill ids, 16-bit each, ascending, no repeats
//   61 Fixed 10 bytes     equipment: five 16-bit item ids (weapon, shield or
//                         second weapon, armour, helmet, accessory), 0 empty
//   71, 72 Integer, always  HP, SP
//   80 Fixed 28 bytes     own battle commands: seven 32-bit ids (slots 0..5
//                         used; >= 1 a command, 0 ends the list, -1 none)
//   81 Integer 0          number of state counters; 82 Block, 16-bit each
//   83 Boolean 0          the own battle commands are in use
//   90 Integer -1         class override (-1 the database actor's, 0 none)
//   91 Integer 0          row, 0 front, 1 back
//   92..95 Boolean 0      two weapons, equipment fixed, automatic battle,
//                         strong defence (a new-game actor takes them from
//                         the database; a saved one reads a missing chunk as 0)
//   96 Integer 0          battle graphic set override (0: the database's)
//
// A loaded actor is brought to what the game relies on: learnt skills
// ascending, without repeats or unknown skills; unknown equipment emptied;
// level 1 to the maximum level, experience 0 to 9999999, HP and SP within
// their maxima; an unknown class or battle graphic set back to the
// database's; state counters no more than the database's states. Actors the
// database lacks are dropped and the ones a save lacks are new-game actors.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "game/GR_Animation.h"
#include "game/WGD_Party.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Unit.h"
#include "media/NimbalRect.h"
#include "media/NimbalSheet.h"

class TWukPlayerItem;
class TWukJobItem;
class TWukItemItem;
class TWukCBADataItem;
class TNimbalBoard;

// The pictures an actor is drawn from in battle.
struct TWukgBattlePictures {
  TWukgBattlePictures();
  // 144 x 48, three 48 x 48 cells: entries 0..31 of the battle graphic set,
  // then the same with every cell mirrored in its place (facing 1).
  std::array<TNimbalSheet, 64> Poses;
  // 192 x 64, three 64 x 64 cells: hand 0's weapon, its mirror, its
  // projectile, the projectile's mirror; then the same for hand 1.
  std::array<TNimbalSheet, 8> Weapons;
  // The battle animation a pose is drawn as.
  TWukAnimationGraphic PoseGraphic;
};

// Decoded pictures by path: each file is read once, and every sheet loaded
// from it gets the very pixels and palette a file read would give.
class TWukgPictureStore {
 public:
  // The file at the path, read on first use; a file that cannot be read
  // raises its error each time it is asked for.
  const TBitmap& Picture(const std::string& Path);
  int32_t Count() const { return static_cast<int32_t>(pictures_.size()); }

 private:
  std::map<std::string, std::unique_ptr<TBitmap>> pictures_;
};

extern const char* const kInvalidActorText;  // "指定了无效的主角。"

// The highest experience an actor can hold.
constexpr int32_t kMaxExp = 9999999;

class TWukgPlayerItem : public TWukgUnitItem {
 public:
  TWukgPlayerItem(TGameState& State, int32_t ID);
  ~TWukgPlayerItem() override;

  // Stored fields (the name is TCatalogItem::Name).
  std::string Title;
  std::string CharSetNameOverride;
  int32_t CharSetIndexOverride;
  int32_t CharSetFlagsOverride;
  std::string FaceNameOverride;
  int32_t FaceIndexOverride;
  int32_t LevelValue;
  int32_t ExpValue;
  int32_t MaxHpBonus;
  int32_t MaxSpBonus;
  int32_t AttackBonus;
  int32_t DefenseBonus;
  int32_t SpiritBonus;
  int32_t AgilityBonus;
  uint8_t EquipmentData[10];
  uint8_t BattleCommandData[28];
  uint8_t OwnCommands;
  uint8_t TwoWeapons;
  uint8_t EquipmentFixed;
  uint8_t AutoBattle;
  uint8_t StrongDefenseFlag;
  int32_t BattleGraphicSetOverride;

  // Not stored.
  // Which hand's weapon the current strike uses (0 or 1).
  int32_t CurrentHand;
  // The battle command the actor chose last (its id; 0 before any), set by
  // the battle's command window and read by the battle-event conditions.
  int32_t LastBattleCommand;
  // This actor's actions are chosen automatically in the battle in progress
  // (Auto in the party command, or its own automatic-battle setting).
  bool BattleAutomatic;

  // The new-game actor.
  void Clear() override;
  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
  // The record, then brought to what the game relies on (see above).
  void LoadFromStream(TStream& Stream) override;
  void SaveToStream(TStream& Stream) override;

  // The database actor.
  const TWukPlayerItem& Db() const;
  // The class record that supplies curves, experience, learnings and ranks:
  // the override's class when it is above 0, else none (the actor's own).
  const TWukJobItem* CurveClass() const;

  // Names and graphics.
  std::string GetName() const override;
  std::string GetTitle() const;
  // Stores "\001" when the text equals the database's, so that the actor
  // follows the database.
  void SetName(const std::string& Text);
  void SetTitle(const std::string& Text);
  std::string CharSetName() const;
  int32_t CharSetIndex() const;
  int32_t CharSetFlags() const;
  void SetCharSet(const std::string& Name, int32_t Index, bool Flag);
  std::string FaceName() const;
  int32_t FaceIndex() const;
  void SetFace(const std::string& Name, int32_t Index);
  int32_t BattleGraphicSet() const;
  void SetBattleGraphicSet(int32_t Id) { BattleGraphicSetOverride = Id; }

  // Level and experience.
  int32_t Level() const { return LevelValue; }
  int32_t Exp() const { return ExpValue; }
  // The total experience level L needs; 10000000 when it is out of reach.
  int32_t ExpForLevel(int32_t L) const;
  int32_t NextLevelExp() const { return ExpForLevel(LevelValue + 1); }
  // The highest level whose experience can be reached (1 at least).
  int32_t MaxLevel() const;
  void AddExp(int32_t N, bool Show);
  void LoseExp(int32_t N);
  void GainLevels(int32_t N, bool Show);
  void LoseLevels(int32_t N);
  // A curve value (kind 0..5) at a level, of the class or the actor.
  int32_t Curve(int32_t Kind, int32_t Level) const;

  // Skills.
  int32_t SkillCount() const { return static_cast<int32_t>(skills_.size()); }
  // 0 outside the list.
  int32_t SkillAt(int32_t Index) const;
  bool HasSkill(int32_t SkillId) const;
  void LearnSkill(int32_t SkillId);
  void ForgetSkill(int32_t SkillId);
  const std::vector<int32_t>& Skills() const { return skills_; }

  // Class change (class 0: no class). Level reset starts again at level 1.
  // Skill mode 0 keeps the skills, 1 takes the new class's, 2 both.
  // Parameter mode 0 keeps the parameters, 1 halves them, 2 takes the
  // class's at level 1, other modes the new curves.
  void ChangeClass(int32_t ClassId, bool LevelReset, int32_t SkillMode, int32_t ParameterMode, bool Show);

  // Battle commands.
  int32_t BattleCommand(int32_t Slot) const;
  void SetBattleCommand(int32_t Slot, int32_t Id);
  void ChangeBattleCommands(int32_t CommandId, bool Add);

  // Once for every step the party takes on the map.
  void UpdateStepStates();

  // Parameters (WGD_PlayerParams.cpp).
  int32_t MaxHp() const override;
  int32_t MaxSp() const override;
  int32_t BaseAttack() const override;
  int32_t BaseDefense() const override;
  int32_t BaseSpirit() const override;
  int32_t BaseAgility() const override;
  // The attack and agility of one strike with the current hand.
  int32_t HandAttack() const;
  int32_t HandAgility() const override;
  // Kind 0 maximum HP, 1 maximum SP, 2 attack, 3 defence, 4 spirit, 5 agility.
  void AddParamBonus(int32_t Kind, int32_t N);
  void SubtractParamBonus(int32_t Kind, int32_t N) { AddParamBonus(Kind, -N); }
  // Effective attack + defence + spirit + agility.
  int32_t ParamTotal() const;
  int32_t StateRankCount() const;

  // The battler answers.
  int32_t AttributeRank(int32_t AttributeId) const override;
  int32_t StateRank(int32_t StateId) const override;
  bool WeaponHasAttribute(int32_t AttributeId) const override;
  int32_t WeaponStateChance(int32_t StateId) const override;
  int32_t ArmorStateResistance(int32_t StateId) const override;
  double CriticalRate() const override;
  int32_t HitRate() const override;
  bool StrongDefense() const override { return StrongDefenseFlag != 0; }
  bool FirstStrike() const override;
  bool AttackTwice() const override;
  bool AttackAll() const override;
  bool IgnoreEvasion() const override;
  bool PreventCritical() const override;
  bool RaiseEvasion() const override;
  bool HalfSpCost() const override;
  bool NoTerrainDamage() const override;
  int32_t WeaponSpCost() const override;
  bool IsSameSide(const TWukgUnitItem& Other) const override { return Other.IsActor(); }
  bool IsActor() const override { return true; }
  bool IsEnemy() const override { return false; }
  bool CanUseItem(int32_t ItemId) const override;
  void RecoverAll() override;

  // The current hand.
  bool HandWeaponHasAttribute(int32_t AttributeId) const;
  int32_t HandWeaponStateChance(int32_t StateId) const;
  // The base damage of one strike with the current hand.
  int32_t HandAttackDamage(const TWukgUnitItem& Target) const;

  // Equipment. Slot 0..4; another slot holds nothing.
  int32_t Equipment(int32_t Slot) const;
  bool IsEquipped(int32_t ItemId) const;
  // A slot outside 0..4 is an assertion failure.
  bool CanEquip(int32_t Slot, int32_t ItemId) const;
  // With the inventory and the states the armour brings.
  void Equip(int32_t Slot, int32_t ItemId);
  void Unequip(int32_t Slot) { Equip(Slot, 0); }
  // Stores the id as it is (a slot outside 0..4 is an assertion failure).
  void SetEquipment(int32_t Slot, int32_t ItemId);
  // The states the worn armour inflicts.
  void AddEquipmentStates();
  int32_t EquipCandidateCount(int32_t SlotType) const;
  int32_t EquipCandidate(int32_t SlotType, int32_t N) const;

  // The battle item list.
  void BuildBattleItems();
  void AddBattleItem(int32_t ItemId, int32_t Count);
  int32_t BattleItemKinds() const { return static_cast<int32_t>(battleItems_.size()); }
  int32_t BattleItemId(int32_t Index) const;
  int32_t BattleItemCount(int32_t Index) const;

  // The automatic battle (WGD_PlayerAuto.cpp).
  void ChooseAction() override;
  double SkillScore(int32_t SkillId) const;
  double SkillTargetScore(int32_t SkillId, const TWukgUnitItem& Target) const;
  double AttackScore() const;
  double AttackTargetScore(const TWukgUnitItem& Enemy) const;

  // The pose that follows the states: fallen, under a state, or what it
  // was doing.
  void RestorePose() override;
  // The party slot of the actor, -1 outside the party.
  int32_t PartySlot() const;

  // Not stored: the combo of the event command. In battle a use of
  // ComboCommand (a command of kind 0 to 2) is carried out ComboCount times;
  // the battle preparation sets them back to 0 and 1.
  int32_t ComboCommand = 0;
  int32_t ComboCount = 1;

  // The battle sprite (not stored; PrepareBattle makes it ready for a
  // battle). Positions, poses and the pose timer are the battler's; the
  // pose timer counts half frames.
  // The cell 0..2 of the current pose.
  int32_t Cell = 0;
  // The strike loop: strikes whose hit was applied, strikes whose pose
  // ended, strikes of the current hand's plan.
  int32_t StrikesApplied = 0;
  int32_t StrikesDone = 0;
  int32_t PlannedStrikes = 0;
  // Flight of a projectile in pose-timer units (40, 80 or 120).
  int32_t ProjectileFrames = 20;
  // One place a troop member (at least eight; a larger troop gets a place
  // for each of its members).
  std::vector<TPoint> ProjectilePositions;
  // The last three places of the sprite, oldest first.
  std::array<TPoint, 3> Trail{};
  // 0 stays, 1 steps forward, 2 jumps forward, 3 runs up to the target.
  int32_t MovementKind = 0;
  bool AfterImage = false;
  // Strikes of the hand's weapon beyond the first; a skill's repetitions.
  int32_t ExtraStrikes = 0;
  // The weapon of the current hand: fires projectiles, on an arc, at the
  // targets of its mode (0 one, 1 one at the enemies' centre, 2 one at every
  // enemy at once, 3 every enemy in turn), at its speed 0..2.
  bool Ranged = false;
  bool Arc = false;
  int32_t ProjectileTargetMode = 0;
  int32_t ProjectileSpeed = 0;
  // The battle animation a pose is drawn as: its id (0 none), its counter
  // (two a frame of the animation) and the pose it was started for.
  int32_t PoseAnimationId = 0;
  int32_t PoseAnimationCounter = 0;
  int32_t PoseAnimationPose = -1;
  // PrepareBattle has loaded the pictures for this battle.
  bool Prepared = false;
  // The pictures once loaded, else null.
  const TWukgBattlePictures* BattlePictures() const { return pictures_.get(); }

  // Battle sprite (WGD_PlayerSprite.cpp). Once for each battle: the action
  // phase, popup, remembered pose and combo reset; the first time also the
  // automatic flag, the row, the flash and the pictures.
  void PrepareBattle();
  // The armour's states, then the 32 poses of the battle graphic set (each
  // also mirrored for facing 1) and the weapons and projectiles of both
  // hands.
  void LoadBattleGraphics();
  // Slot mod 2 in a surround attack, else 0.
  static int32_t InitialFacing(int32_t Condition, int32_t Slot);
  // Towards the enemies: by where the shown enemies stand, or slot mod 2 in
  // surround and pincer attacks.
  int32_t BattleFacing(int32_t Condition, int32_t Slot) const;
  int32_t DrawOrderKey() const { return Y + 24; }
  // Once a battle frame: flash, popup, pose timer, row change, the pose's
  // bookkeeping, the action sequence, the cell and the pose's animation.
  void UpdateBattleSprite();
  // The entry of the battle graphic set the current pose draws (0..31).
  int32_t PoseEntry() const;
  // The pose's time is up: its animation reached its second-last counter
  // step, or the timer 60; the timer starts again.
  bool PoseDone();
  // Starts the battle animation a pose is drawn as (id 0: none).
  void PoseAnimation(int32_t AnimationId);
  void DrawBattler(TNimbalBoard& Board);
  // The frame centred on the actor at the animation's height (top, middle,
  // bottom: 24 above, at, 24 below its centre).
  void DrawBattleAnimation(TNimbalBoard& Board, TWukAnimationGraphic& Graphic, int32_t AnimationId,
                           int32_t Frame);

  // Action sequence (WGD_PlayerAction.cpp), run by UpdateBattleSprite.
  // The hand of the next strikes; false when hand 0 cannot strike.
  bool SelectHand(int32_t Hand);
  // One frame of the strikes of the current hand; true when they are over.
  bool StrikeLoop();
  // True once at the approach point / back home.
  bool StepOut();
  bool StepBack();
  // True once the projectile has arrived.
  bool ProjectileStep();
  void ProjectilePosition(int32_t Index, int32_t TargetX, int32_t TargetY);
  // A strike's battle animation on the action's targets.
  void StartActionAnimation(int32_t AnimationId);
  int32_t AttackAnimation() const;
  int32_t SecondAttackAnimation() const;
  // The weapon settings of an item or a skill for this actor, or null.
  const TWukCBADataItem* BattleDataOf(const TWukItemItem* Item) const;
  const TWukCBADataItem* BattleDataOfSkill(int32_t SkillId) const;

 protected:
  bool EquipmentKeepsState(int32_t StateId) const override;

 private:
  friend class TWukgPlayer;
  // The item in slot 0..4, or null for an empty slot (or an unknown item).
  const TWukItemItem* SlotItem(int32_t Slot) const;
  // The weapon in the current hand, or null.
  const TWukItemItem* HandWeapon() const;
  int32_t EquipmentSum(int32_t TWukItemItem::*Field) const;
  // The field summed over armour in any slot and the weapon of the current
  // hand.
  int64_t HandSum(int32_t TWukItemItem::*Field) const;
  // The red flash of the screen when a step state hurts.
  void FlashScreenForStepDamage();
  // A learnt skill: with Show, its line goes to the message pool.
  void LearnAnnounced(int32_t SkillId, bool Show);
  // Skill ids and state counters in and out of their blocks.
  void PackBlocks();
  void UnpackBlocks();
  // The load's normalisation.
  void Normalise();
  void PushMessage(const std::string& Line) const;
  bool Permitted(const TWukItemItem& Item) const;
  bool FitsSlot(const TWukItemItem& Item, int32_t SlotType) const;

  std::vector<int32_t> skills_;
  int32_t skillCount_ = 0;
  std::vector<uint8_t> skillBlock_;
  int32_t stateCount_ = 0;
  std::vector<uint8_t> stateBlock_;
  bool classChanging_ = false;
  bool handCleanup_ = false;
  // While a saved record is read: its Clear takes no flags from the
  // database.
  bool loading_ = false;
  struct TBattleItem {
    int32_t Id;
    int32_t Count;
  };
  std::vector<TBattleItem> battleItems_;
  std::unique_ptr<TWukgBattlePictures> pictures_;

  // The pictures, made on first use.
  TWukgBattlePictures& Pictures();
  // Every field of the battle sprite as before the first battle, the
  // pictures released.
  void ClearBattleSprite();
  // The pose machine of the movement kind.
  void RunPoseMachine();
  void StartStrike();
  void FollowWithSecondHand();
  // The strikes are over: pose 13, 4 (timer 25) or 15, then the battle's
  // after-action events.
  void EndSequence(uint8_t NextPose);
  int32_t HandAttackAnimation() const;
  // The pose is drawn as a battle animation (its entry, or a weapon drawn
  // as one).
  bool PoseIsAnimation() const;
  bool PoseAnimationAtLastFrame() const;
  int32_t PoseAnimationFrames() const;
  // The weapon animation of the hand of pose 1 or 2, else the entry's.
  int32_t StrikePoseAnimationId() const;
  const TWukItemItem* WeaponInSlot(int32_t Slot) const;
  bool WeaponDrawnAsAnimation(const TWukItemItem* Weapon) const;
  bool AnyBattleAnimationPlaying() const;
};

// The actors also answer what the party walker asks of them: the leader's
// walking graphic, terrain damage and the states counted by steps.
class TWukgPlayer : public TCatalog, public TWukgPartyActors, public TWukgPartyWalkers {
 public:
  explicit TWukgPlayer(TGameState& State);
  ~TWukgPlayer() override;

  // New game: an actor for each database actor id, cleared.
  void Reset();
  // The list, then a new-game actor for every database actor the save
  // lacks; actors the database lacks are dropped. On damage the list is
  // reset and the error raised again.
  void LoadFromStream(TStream& Stream) override;

  // Raise "指定了无效的主角。" when there is none.
  TWukgPlayerItem& Actor(int32_t Id) const;
  TWukgPlayerItem& ActorAt(int32_t Index) const;
  // Null when there is none.
  TWukgPlayerItem* FindActor(int32_t Id) const;

  // What the party info and the save header read.
  int32_t ActorCount() const override;
  std::string ActorName(int32_t ActorId) const override;
  int32_t Level(int32_t ActorId) const override;
  int32_t Hp(int32_t ActorId) const override;
  int32_t MaxHp(int32_t ActorId) const override;
  int32_t Sp(int32_t ActorId) const override;
  int32_t MaxSp(int32_t ActorId) const override;
  int32_t Agility(int32_t ActorId) const override;
  std::string FaceName(int32_t ActorId) const override;
  int32_t FaceIndex(int32_t ActorId) const override;
  int32_t Equipment(int32_t ActorId, int32_t Slot) const override;
  int32_t ClassId(int32_t ActorId) const override;
  bool CanAct(int32_t ActorId) const override;

  // What the party walker reads and does.
  std::string CharSetName(int32_t ActorId) const override;
  int32_t CharSetIndex(int32_t ActorId) const override;
  bool CharSetTransparent(int32_t ActorId) const override;
  bool ProtectedFromTerrain(int32_t ActorId) const override;
  // Step damage never fells an actor (HP stops at 1); healing does nothing
  // at HP 0.
  void TerrainDamage(int32_t ActorId, int32_t Amount) override;
  void TerrainHeal(int32_t ActorId, int64_t Amount) override;
  // Every member's.
  void UpdateStepStates() override;

  // The party side of a battle (WGD_PlayerSprite.cpp). Set-up at the
  // battle's start: rows, each member prepared, placed by the battle
  // condition and the placement settings, facing and gauge.
  void SetupBattle();
  // Every member's facing by BattleFacing.
  void UpdateFacing();
  // After the party changed in battle: the newest member prepared, every
  // member placed again.
  void ArrangeBattlePositions();
  void ResetTurnCounts();
  // The party-side battle animation on a party slot, -1 every member, -2
  // sounds only (no flash or shake, not drawn, ended at twice its last
  // timing's frame). Ids below 1 start nothing.
  void StartAnimation(int32_t AnimationId, int32_t Mirror, int32_t Target);
  // Once a battle frame: every member's battle sprite, then the animation.
  void Update();
  void ClearAnimation();
  TWukAnimationGraphic Animation;
  int32_t AnimationId = 0;
  int32_t AnimationTarget = 0;
  int32_t AnimationCounter = 0;
  bool AnimationRunning = false;
  // Decoded pictures of the battle sprites by path, kept from battle to
  // battle.
  TWukgPictureStore& PictureStore();

 protected:
  std::unique_ptr<TCatalogItem> NewItem(int32_t ID) override;

 private:
  // Home position of the member at slot (o: 24 in the front row, else 0).
  void PlaceMember(TWukgPlayerItem& Actor, int32_t Slot, bool AtLeast24);

  TGameState& state_;
  std::unique_ptr<TWukgPictureStore> pictureStore_;
};

// The party member at slot 0..3 as an actor, or null.
TWukgPlayerItem* PartyMember(TGameState& State, int32_t Slot);
int32_t PartySize(const TGameState& State);
