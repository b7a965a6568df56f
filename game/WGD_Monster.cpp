// Enemies and the troop: set-up for battle, the enemy's answers, its action
// choice, transformation, rewards, its sprite, and the troop-side animation.
#include "game/WGD_Monster.h"

#include <algorithm>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/RuntimeData.h"
#include "game/GameState.h"
#include "game/SceneLink.h"
#include "game/ScreenLink.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Player.h"
#include "game/WGD_System.h"
#include "media/DelphiMath.h"
#include "media/GameErrors.h"
#include "media/GameRandom.h"
#include "media/NimbalBoard.h"

// Builds the enemy troop of a battle from database records, chooses what each enemy does, and
// updates and draws the enemies. The troop creates its enemies, settles the battle condition, and
// only then places them, because positions depend on that condition and on how many are shown.
// Each enemy reads its stats through its current record id, so a transformation changes them all
// at once. The action choice weighs the record's action list against switches, party and troop,
// and leaves its result in Action. Updates run down the counters that drawing turns into blinking,
// opacity and zoom, while the troop plays one animation at a time and passes its flashes and
// shakes on.
const char* const kInvalidEnemyText = "指定了无效的敌方角色。";

// The enemy.

TWukgMonsterItem::TWukgMonsterItem(TGameState& State, int32_t ID) : TWukgUnitItem(State, ID) {
  Sprite.Transparent = true;
  MirroredSprite.Transparent = true;
  // The sheets take the picture's size.
  Sprite.AutoSize = true;
  MirroredSprite.AutoSize = true;
  TWukgMonsterItem::Clear();
}

TWukgMonsterItem::~TWukgMonsterItem() = default;

// Setup calls this first, so no picture, counter or gauge of an earlier use carries over.
void TWukgMonsterItem::Clear() {
  TWukgUnitItem::Clear();
  MonsterId = 0;
  Hp = Sp = 0;
  Sprite.FreePixels();
  MirroredSprite.FreePixels();
  FlashLevel = 0;
  FlashFrames = 0;
  BlinkCounter = 0;
  FadeOutCounter = 0;
  VanishCounter = 0;
  ClassOverride = 0;
  Gauge = 0;
  // A random starting phase keeps flying enemies from bobbing in step; see DrawBattler.
  PoseTimer = Random(64);
}

const TWukMonsterItem& TWukgMonsterItem::Db() const { return DbMonster->ItemById(MonsterId); }

// Keeps a plain and a flipped copy of the picture, both with the record's hue, so that drawing
// only has to pick one by Facing.
void TWukgMonsterItem::LoadSprites() {
  const TWukMonsterItem& db = Db();
  Sprite.FreePixels();
  MirroredSprite.FreePixels();
  // Both sheets are already freed here, so an enemy that transforms into a record without a
  // picture does not keep the old one.
  if (db.GraphicName.empty()) return;
  const std::string path = FindAssetFile(db.GraphicName, "Monster", PictureExtensions);
  Sprite.LoadFromFile(path, true);
  MirroredSprite.LoadFromFile(path, true);
  Sprite.RotateHue(db.Hue);
  MirroredSprite.RotateHue(db.Hue);
  MirroredSprite.FlipHorizontal();
}

// The id must be stored after Clear, which zeroes it, and before Db(), which looks the record up
// by it.
void TWukgMonsterItem::Setup(int32_t Id) {
  Clear();
  MonsterId = Id;
  const TWukMonsterItem& db = Db();
  Hp = db.MaxHp;
  Sp = db.MaxSp;
  LoadSprites();
}

// Unlike Setup this does not call Clear, so position and gauge stay. HP is only capped: 300 HP
// under a new maximum of 200 becomes 200, while 120 stays 120.
void TWukgMonsterItem::Transform(int32_t Id) {
  MonsterId = Id;
  const TWukMonsterItem& db = Db();
  Hp = std::min(Hp, db.MaxHp);
  // SP rises to the new maximum at least.
  Sp = std::max(Sp, db.MaxSp);
  LoadSprites();
  StartFlash(31, 31, 31, 31, 20);
}

std::string TWukgMonsterItem::GetName() const { return Db().Name; }
int32_t TWukgMonsterItem::MaxHp() const { return Db().MaxHp; }
int32_t TWukgMonsterItem::MaxSp() const { return Db().MaxSp; }
int32_t TWukgMonsterItem::BaseAttack() const { return Db().Attack; }
int32_t TWukgMonsterItem::BaseDefense() const { return Db().Defence; }
int32_t TWukgMonsterItem::BaseSpirit() const { return Db().Spirit; }
int32_t TWukgMonsterItem::BaseAgility() const { return Db().Agility; }
int32_t TWukgMonsterItem::AttributeRank(int32_t AttributeId) const { return Db().AttributeRank(AttributeId); }
int32_t TWukgMonsterItem::StateRank(int32_t StateId) const { return Db().StateRank(StateId); }

// The record holds the chance as one in N, and the result is a percentage: N = 25 gives 4.0.
double TWukgMonsterItem::CriticalRate() const {
  const TWukMonsterItem& db = Db();
  // A critical chance of 0 (one in none) means no critical hits.
  return db.CriticalHits != 0 && db.CriticalChance != 0 ? 100.0 / db.CriticalChance : 0.0;
}

int32_t TWukgMonsterItem::HitRate() const { return Db().OftenMisses != 0 ? 70 : 90; }

int32_t TWukgMonsterItem::Exp() const { return Db().Exp; }
int32_t TWukgMonsterItem::Gold() const { return Db().Gold; }
int32_t TWukgMonsterItem::DropItem() const { return Db().DropItemId; }
int32_t TWukgMonsterItem::DropChance() const { return Db().DropChance; }

// The action choice.

int32_t TWukgMonsterItem::RandomLivingActor() const {
  // This scan guarantees that the drawing loop below can end, since that loop stops only at a
  // living member.
  const int32_t size = PartySize(state_);
  bool anyoneAlive = false;
  for (int32_t i = 0; i < size && !anyoneAlive; ++i) {
    const TWukgPlayerItem* a = PartyMember(state_, i);
    anyoneAlive = a && a->IsAlive();
  }
  // With nobody alive there is nobody to draw.
  if (!anyoneAlive) return -1;
  // Redrawing until a living member comes up gives each living one the same chance, wherever the
  // empty or fallen slots are.
  for (;;) {
    const int32_t slot = Random(size);
    const TWukgPlayerItem* a = PartyMember(state_, slot);
    if (a && a->IsAlive()) return slot;
  }
}

namespace {

// Percentage of a maximum; 0 for a maximum of 0.
int32_t PercentOf(int32_t Value, int32_t Max) {
  // The product is taken in 64 bits so that large values cannot overflow. The fraction is cut off:
  // 45 of 120 gives 37.
  return Max == 0 ? 0 : static_cast<int32_t>(int64_t{Value} * 100 / Max);
}

}  // namespace

// Decides whether an entry of the action list may be considered now. A condition whose party,
// troop or system object is absent fails, while an unknown kind counts as no condition.
bool TWukgMonsterItem::ConditionHolds(const TWukMonsterActItem& Entry) const {
  const int32_t a = Entry.ConditionA, b = Entry.ConditionB;
  // Both ends are included, so a range of 25 to 50 accepts 25 and 50; a range with a above b
  // accepts nothing.
  auto within = [a, b](int32_t v) { return a <= v && v <= b; };
  const TWukgPartyInfo* party = state_.PartyInfo.get();
  switch (Entry.ConditionKind) {
    case 0:
      return true;
    case 1:
      return state_.System && state_.System->Switch(Entry.ConditionSwitchId) != 0;
    case 2:
      return party && party->TurnMatches(a, b);
    case 3:
      return state_.Troop && within(state_.Troop->AliveCount());
    case 4:
      return within(PercentOf(Hp, MaxHp()));
    case 5:
      return within(PercentOf(Sp, MaxSp()));
    case 6:
      return party && within(party->AverageLevel());
    case 7:
      return party && within(party->ExhaustionPercent());
    default:
      return true;
  }
}

// Fills Action for the coming turn. It is reset first, so each early return without a choice
// leaves an empty action. Forced attacks come before the action list, which they bypass entirely.
void TWukgMonsterItem::ChooseAction() {
  Action.Reset();
  if (!CanAct()) return;
  const int32_t troopSize = state_.Troop ? state_.Troop->Size() : 0;

  if (AttacksFoesAtRandom() || Charged) {
    const int32_t slot = RandomLivingActor();
    if (slot < 0) return;
    Action.Kind = actBasic;
    Action.BasicKind = basicAttack;
    Action.TargetKind = targetActor;
    Action.TargetIndex = slot;
    return;
  }
  if (AttacksAlliesAtRandom()) {
    // Hidden or fallen enemies can be drawn; the action's start retargets.
    Action.Kind = actBasic;
    Action.BasicKind = basicAttack;
    Action.TargetKind = targetEnemy;
    Action.TargetIndex = Random(troopSize);
    return;
  }

  const TWukMonsterItem& db = Db();
  const int32_t n = db.Actions.Count();
  // Weights run parallel to the action list; an entry left at 0 is out of the draw.
  std::vector<int32_t> weight(static_cast<size_t>(n), 0);
  int32_t best = 0;
  for (int32_t i = 0; i < n; ++i) {
    const TWukMonsterActItem& e = *db.Actions.ItemAt(i);
    if (!ConditionHolds(e)) continue;
    if (e.Kind == 1 && !CanUseSkill(e.SkillId)) continue;
    // A rating below 0 weighs nothing.
    weight[static_cast<size_t>(i)] = std::max(0, e.Rating);
    best = std::max(best, weight[static_cast<size_t>(i)]);
  }
  // No entry qualified, so the action stays empty. Otherwise ratings 50, 45 and 40 become weights
  // 10, 5 and 0. The test for w > 0 matters when the best is below 10: with a best of 5 the step
  // adds 5, which would bring excluded entries back.
  if (best == 0) return;
  // Only ratings within 9 of the best can be chosen; the best weighs 10.
  for (int32_t& w : weight)
    if (w > 0) w = std::max(0, w - (best - 10));
  // Drops skills that would affect nobody on the enemy's side. This comes after the scaling, so a
  // dropped skill has already pushed lower ratings out: with a useless skill at 50 and an attack
  // at 35, both end at 0 and the enemy does nothing.
  for (int32_t i = 0; i < n; ++i) {
    int32_t& w = weight[static_cast<size_t>(i)];
    const TWukMonsterActItem& e = *db.Actions.ItemAt(i);
    if (w == 0 || e.Kind != 1) continue;
    const TWukSkillItem& skill = DbSkill->ItemById(e.SkillId);
    if (!skill.IsNormalKind()) continue;
    bool affects = true;
    // Scope 2 is the user itself, 3 one troop member and 4 the whole troop. For the last two, one
    // affected member is enough to keep the entry.
    if (skill.Scope == 2) {
      affects = SkillAffects(e.SkillId);
    } else if (skill.Scope == 3 || skill.Scope == 4) {
      affects = false;
      for (int32_t k = 0; k < troopSize && !affects; ++k)
        if (const TWukgMonsterItem* m = state_.Troop->MonsterAt(k)) affects = m->SkillAffects(e.SkillId);
    }
    if (!affects) w = 0;
  }
  int64_t sum = 0;
  for (int32_t w : weight) sum += w;
  if (sum == 0) return;
  const int32_t r = Random(static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX)));
  int32_t chosen = -1;
  int64_t before = 0;
  // Each entry owns a stretch of the drawn range as long as its weight. Weights 10, 5 and 0 give a
  // sum of 15: draws 0 to 9 take the first and 10 to 14 the second, and the third has no stretch
  // at all.
  for (int32_t i = 0; i < n; ++i) {
    const int32_t w = weight[static_cast<size_t>(i)];
    if (before <= r && r < before + w) {
      chosen = i;
      break;
    }
    before += w;
  }
  // The draw is below the sum of the weights, so the walk must have found an entry.
  if (chosen < 0) throw EAssertionFailed("WGD_Monster", 644);

  const TWukMonsterActItem& e = *db.Actions.ItemAt(chosen);
  Action.Kind = e.Kind;
  switch (e.Kind) {
    case 0:
      Action.BasicKind = e.BasicAction;
      if (e.BasicAction == basicAttack || e.BasicAction == basicDoubleAttack) {
        const int32_t slot = RandomLivingActor();
        // Returning here also skips the switch settings at the end, so a dropped action changes no
        // switch.
        if (slot < 0) {
          Action.Reset();
          return;
        }
        Action.TargetKind = targetActor;
        Action.TargetIndex = slot;
      } else if (e.BasicAction == basicSelfDestruct) {
        Action.TargetKind = targetParty;
      }
      break;
    case 1: {
      Action.SkillId = e.SkillId;
      const TWukSkillItem& skill = DbSkill->ItemById(e.SkillId);
      // Skills of other kinds get no target, but still reach the switch settings below.
      if (!skill.IsNormalKind()) break;
      switch (skill.Scope) {
        case 0: {
          const int32_t slot = RandomLivingActor();
          if (slot < 0) {
            Action.Reset();
            return;
          }
          Action.TargetKind = targetActor;
          Action.TargetIndex = slot;
          break;
        }
        case 1:
          Action.TargetKind = targetParty;
          break;
        case 2:
          Action.TargetKind = targetEnemy;
          Action.TargetIndex = TroopIndex();
          break;
        case 3:
          Action.TargetKind = targetEnemy;
          // Tries a limited number of random draws for a member the skill affects; index 0 remains
          // if none succeeds.
          Action.TargetIndex = 0;
          for (int32_t tries = 0; tries < 100; ++tries) {
            const int32_t k = Random(troopSize);
            const TWukgMonsterItem* m = state_.Troop->MonsterAt(k);
            if (m && m->SkillAffects(e.SkillId)) {
              Action.TargetIndex = k;
              break;
            }
          }
          break;
        case 4:
          Action.TargetKind = targetTroop;
          break;
        default:
          break;
      }
      break;
    }
    case 2:
      Action.TransformId = e.TransformId;
      break;
    default:
      break;
  }
  // The switches are only noted in the action here; choosing it does not set them.
  if (e.SwitchOnAfter) Action.SwitchOnId = e.SwitchOnId;
  if (e.SwitchOffAfter) Action.SwitchOffId = e.SwitchOffId;
}

// Sprite.

void TWukgMonsterItem::Update() {
  UpdateFlashAndShake();
  if (BlinkCounter > 0) --BlinkCounter;
  if (FadeOutCounter > 0) --FadeOutCounter;
  if (VanishCounter > 0) --VanishCounter;
  // Falls by 4 a time and must not go below zero: 10, 6, 2, 0.
  if (PopupTimer > 0) PopupTimer = std::max(0, PopupTimer - 4);
  ++PoseTimer;
}

void TWukgMonsterItem::DrawBattler(TNimbalBoard& Board) {
  // A fallen enemy is still drawn until its fade-out has run down.
  if (Hp == 0 && FadeOutCounter == 0) return;
  // Blinking hides the enemy for five counts out of ten, while the counter's last digit is 5 to 9.
  if (BlinkCounter % 10 >= 5) return;
  int32_t opacity = 255;
  // The fade-out takes precedence over vanishing. A counter of 20 gives an opacity of 140 here, or
  // 240 when vanishing.
  if (FadeOutCounter > 0) opacity = 7 * FadeOutCounter;
  else if (VanishCounter > 0) opacity = 12 * VanishCounter;
  // Applied on top of any fade, so a translucent enemy starts from 160 and an opacity of 140
  // becomes 87.
  if (Db().Translucent != 0) opacity = opacity * 160 / 255;
  TNimbalSheet& sheet = Facing == 0 ? Sprite : MirroredSprite;
  sheet.SetOpacity(opacity);
  sheet.ColorControl.SetFlash(FlashRed, FlashGreen, FlashBlue,
                              static_cast<int32_t>(delphi::Round(FlashLevel)), true);
  const TScreenLink* screen = state_.ScreenLink;
  if (screen) screen->ApplyScreenColors(sheet.ScreenColorControl);
  // A vanishing enemy grows as its counter falls: 1.0 at 20, 1.5 at 10, 1.95 at 1.
  const double zoom = VanishCounter > 0 ? 1.0 + (20 - VanishCounter) / 20.0 : 1.0;
  // Only the low eight bits of the timer are used, so it can keep counting while the bob repeats
  // every 256 updates.
  const int32_t bob =
      Db().Flying != 0 ? static_cast<int32_t>(delphi::Trunc(SinOf(static_cast<uint8_t>(PoseTimer & 255)) * 4))
                       : 0;
  const int32_t shakeX = screen ? screen->ShakeX() : 0, shakeY = screen ? screen->ShakeY() : 0;
  Board.ZoomDraw(shakeX + X + ShakeOffset, shakeY + Y + bob, sheet, sheet.BoundsRect(), sheet.Width() / 2.0,
                 sheet.Height() / 2.0, zoom);
}

void TWukgMonsterItem::DrawBattleAnimation(TNimbalBoard& Board, TWukAnimationGraphic& Graphic,
                                           int32_t AnimationId, int32_t Frame) {
  const TWukAnimationItem& animation = DbAnimation->ItemById(AnimationId);
  // Position 0 puts the animation at the sprite's top edge, 2 at its bottom edge and others at its
  // centre. A sprite 60 high at Y 100 gives 70, 130 and 100.
  const int32_t half = Sprite.Height() / 2;
  int32_t dy = 0;
  if (animation.Position == 0) dy = half;
  if (animation.Position == 2) dy = -half;
  Graphic.DrawFrame(Board, X, Y - dy, Frame, animation.LargeCells != 0);
}

int32_t TWukgMonsterItem::DrawOrderKey() const {
  // The key is the sprite's lower edge. SetupTroop keeps that edge within 230, so adding 1000
  // sorts a vanishing enemy behind all those placed there that are not vanishing.
  return Y + Sprite.Height() / 2 + (VanishCounter > 0 ? 1000 : 0);
}

// Faces the enemy according to where visible party members stand; Facing 0 draws the picture as
// stored, 1 the flipped one. With no visible member, condition 2 gives 0 and the default case 1.
int32_t TWukgMonsterItem::BattleFacing(int32_t Condition, int32_t Order) const {
  const int32_t size = PartySize(state_);
  auto some = [&](auto&& holds) {
    for (int32_t i = 0; i < size; ++i) {
      const TWukgPlayerItem* a = PartyMember(state_, i);
      if (a && a->Visible && holds(a->X)) return true;
    }
    return false;
  };
  switch (Condition) {
    case 2:
      return some([this](int32_t x) { return x <= X; }) ? 1 : 0;
    case 3:
    case 4:
      // Neighbours in the order face opposite ways: order 0 gives 1, order 1 gives 0.
      return (Order + 1) % 2;
    default:
      return some([this](int32_t x) { return x >= X; }) ? 0 : 1;
  }
}

// The troop.

TWukgMonster::TWukgMonster(TGameState& State)
    : TCatalog([](int32_t) -> std::unique_ptr<TCatalogItem> { throw EGameError(kInvalidEnemyText); }),
      state_(State) {}

TWukgMonster::~TWukgMonster() = default;

// SetupTroop casts the list's entries to TWukgMonsterItem and relies on this creating that type.
std::unique_ptr<TCatalogItem> TWukgMonster::NewItem(int32_t ID) {
  return std::make_unique<TWukgMonsterItem>(state_, ID);
}

void TWukgMonster::Reset() {
  Clear();
  TroopId = 0;
  AnimationId = 0;
  AnimationTarget = 0;
  AnimationCounter = 0;
  AnimationRunning = false;
}

// For callers that need a real enemy: a negative or unfilled index raises the error instead of
// giving null.
TWukgMonsterItem& TWukgMonster::Monster(int32_t Index) const {
  TWukgMonsterItem* m = Index < 0 ? nullptr : MonsterAt(Index);
  if (!m) throw EGameError(kInvalidEnemyText);
  return *m;
}

// Works in two passes, because the placement of each enemy needs the number shown in the whole
// troop, which is known only after the first.
void TWukgMonster::SetupTroop(int32_t Id) {
  Clear();
  TroopId = Id;
  const TWukMonGroupItem& troop = DbMonGroup->ItemById(Id);
  TBattleSceneLink* battle = state_.Links.Battle;
  int32_t shown = 0;
  for (int32_t i = 0; i < troop.Members.Count(); ++i) {
    const TWukMonGroupMonsterItem& member = *troop.Members.ItemAt(i);
    // Ids start at 1 while list indexes start at 0. The second pass pairs members and enemies by
    // index, so the ids must follow the member order.
    TWukgMonsterItem& enemy = *static_cast<TWukgMonsterItem*>(GetOrCreate(i + 1));
    enemy.Setup(member.MonsterId);
    enemy.Visible = member.Hidden == 0;
    // The first shown member always appears; each later one 9 times in 15.
    if (shown > 0 && enemy.Visible && troop.RandomAppearance != 0) enemy.Visible = Random(15) < 9;
    if (enemy.Visible) ++shown;
  }

  int32_t condition = battle ? battle->BattleCondition : 0;
  const bool autoPlacement = DbBattle && DbBattle->AutoPlacement != 0;
  // Condition 3 needs automatic placement and at least two party members, otherwise it becomes 1;
  // condition 4 likewise needs two shown enemies, otherwise it becomes 2.
  if (condition == 3 && (!autoPlacement || PartySize(state_) < 2)) condition = 1;
  if (condition == 4 && (!autoPlacement || shown < 2)) condition = 2;
  // Written back because UpdateFacing reads the condition from the battle later and must see the
  // settled one.
  if (battle) battle->BattleCondition = condition;
  const int32_t placement = battle ? battle->PlacementMode : 0;
  const int32_t terrain = battle ? battle->TerrainId : 0;
  const bool partyFirst = battle && battle->FirstStrike;

  // Counts only shown enemies, so hidden ones leave no gap in the formation.
  int32_t k = 0;
  for (int32_t l = 0; l < Count(); ++l) {
    const TWukMonGroupMonsterItem& member = *troop.Members.ItemAt(l);
    TWukgMonsterItem& enemy = *MonsterAt(l);
    const int32_t halfWidth = enemy.Sprite.Width() / 2;
    const int32_t h = enemy.Sprite.Height() / 2;
    if (troop.AutoArrange != 0 || condition == 3 || condition == 4) {
      const int32_t count = enemy.Visible ? shown : Count();
      enemy.X = TWukBattle::EnemyBattleX(condition, placement, terrain, count, k, halfWidth);
      enemy.Y = TWukBattle::EnemyBattleY(condition, placement, terrain, count, k) - h;
    } else {
      // Condition 2 mirrors the troop across a width of 320: X 100 becomes 220.
      enemy.X = condition == 2 ? 320 - member.X : member.X;
      enemy.Y = member.Y;
    }
    // Keeps the sprite's height between 0 and 230: a picture 80 high may have its centre from 40
    // to 190.
    enemy.Y = delphi::Clamp(enemy.Y, h, 230 - h);
    enemy.Facing = TWukBattle::EnemyFacing(condition, k);
    if (enemy.Visible) {
      // Conditions 1 and 3 start the enemies with an empty gauge, 2 and 4 with a full one.
      // Otherwise they start half full, or empty when the party strikes first.
      switch (condition) {
        case 1:
        case 3:
          enemy.Gauge = 0;
          break;
        case 2:
        case 4:
          enemy.Gauge = kAtbGaugeMax;
          break;
        default:
          enemy.Gauge = partyFirst ? 0 : kAtbGaugeMax / 2;
          break;
      }
      ++k;
    } else {
      enemy.Gauge = 0;
    }
  }
}

// The order advances only on visible enemies, matching the count SetupTroop uses for its first
// facing.
void TWukgMonster::UpdateFacing() {
  const int32_t condition = state_.Links.Battle ? state_.Links.Battle->BattleCondition : 0;
  int32_t order = 0;
  for (int32_t i = 0; i < Count(); ++i) {
    TWukgMonsterItem& enemy = *MonsterAt(i);
    enemy.Facing = enemy.BattleFacing(condition, order);
    if (enemy.Visible) ++order;
  }
}

// A target of 0 or more is an index in the troop, -1 means every enemy, and -2 flashes no enemy.
// Id 0 runs without a record: Update then plays a sound and waits.
void TWukgMonster::StartAnimation(int32_t Id, int32_t Mirror, int32_t Target) {
  AnimationId = Id;
  AnimationTarget = Target;
  AnimationCounter = 0;
  if (Id > 0) Animation.Setup(&DbAnimation->ItemById(Id), Mirror, Target == -2);
  else Animation.Clear();
  AnimationRunning = true;
}

void TWukgMonster::Update() {
  for (int32_t i = 0; i < Count(); ++i)
    if (TWukgMonsterItem* enemy = MonsterAt(i)) enemy->Update();
  if (!AnimationRunning) return;
  if (AnimationId == 0) {
    ++AnimationCounter;
    // The sound plays on the first update only, and the run ends on the twentieth.
    if (AnimationCounter == 1 && state_.System) state_.System->PlaySound(state_.System->NoAnimationSound());
    if (AnimationCounter >= 20) AnimationRunning = false;
    return;
  }
  const int32_t c = ++AnimationCounter;
  const TWukAnimationItem* animation = Animation.Animation();
  const int32_t frames = animation ? animation->Frames.Count() : 0;
  // A frame lasts two updates, so 10 frames end at count 20. With target -2 the run can end
  // sooner: a last timing frame of 6 ends it at 12.
  if (c >= 2 * frames || (AnimationTarget == -2 && c >= 2 * Animation.LastTimingFrame())) {
    AnimationRunning = false;
    return;
  }
  const int32_t f = c / 2;
  TWukAnimationFlash flash;
  if (TScreenLink* screen = state_.ScreenLink) {
    Animation.ScreenFlashAt(f, flash);
    screen->StartFlash(flash.Red, flash.Green, flash.Blue, flash.Level, 0, 0);
    if (Animation.ShakeAt(f) == 2) screen->StartShake(3, 4, 30, 0);
  }
  // Overwrites the screen's flash values in the same variable, so the screen must have been given
  // its flash before this.
  Animation.TargetFlashAt(f, flash);
  auto flashEnemy = [&](TWukgMonsterItem& enemy) {
    enemy.StartFlash(flash.Red, flash.Green, flash.Blue, flash.Level, 0);
    if (Animation.ShakeAt(f) == 1) enemy.StartShake(3, 4, 30);
  };
  if (AnimationTarget >= 0) {
    if (TWukgMonsterItem* enemy = MonsterAt(AnimationTarget)) flashEnemy(*enemy);
  } else if (AnimationTarget == -1) {
    for (int32_t i = 0; i < Count(); ++i) flashEnemy(*MonsterAt(i));
  }
  // A frame spans an even count and the next odd one, so testing for odd plays its sounds once.
  // Frame 0 has only count 1.
  if (c % 2 == 1) Animation.PlayTimingSounds(f, *state_.Audio);
}

// Hidden and fallen enemies count too. The result is cut to a whole number, 10 and 15 giving 12,
// and 1 stands in for an empty troop or an average of 0.
int32_t TWukgMonster::AverageAgility() const {
  if (Count() == 0) return 1;
  int64_t sum = 0;
  for (int32_t i = 0; i < Count(); ++i) sum += MonsterAt(i)->Agility();
  const int64_t average = sum / Count();
  return average == 0 ? 1 : static_cast<int32_t>(average);
}

int32_t TWukgMonster::AliveCount() const {
  int32_t n = 0;
  for (int32_t i = 0; i < Count(); ++i)
    if (MonsterAt(i)->IsAlive()) ++n;
  return n;
}

// Gives a list index, or -1 when no enemy is alive, so the result must be checked before use.
int32_t TWukgMonster::FirstAlive() const {
  for (int32_t i = 0; i < Count(); ++i)
    if (MonsterAt(i)->IsAlive()) return i;
  return -1;
}

void TWukgMonster::ResetTurnCounts() {
  for (int32_t i = 0; i < Count(); ++i) MonsterAt(i)->TurnCount = 0;
}
