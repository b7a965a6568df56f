// The party's side of the battlefield: where each member stands and faces,
// its gauge at the start, its sprite, and the party-side battle animation.
//
// This is the party side at its simplest: every member stands at its place
// in the cell of its standing pose, and no party-side animation plays. The
// battle sprites with their poses, weapons, afterimages and animations
// replace it here (placement, facing and gauges stay as they are).
#include <algorithm>

#include "data/DataBaseObj.h"
#include "data/RuntimeData.h"
#include "game/GameState.h"
#include "game/ScreenLink.h"
#include "game/WGD_Monster.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Player.h"
#include "game/interpreter/BattleScripter.h"
#include "media/NimbalBoard.h"
#include "media/NimbalDraw.h"
#include "scenes/battle/WS_Battle.h"

namespace {

constexpr int32_t kCell = 48;

// Whether some shown enemy stands at an x that holds.
template <class Holds>
bool AnyEnemyAt(const TGameState& state, Holds holds) {
  const TWukgMonster* troop = state.Troop.get();
  if (!troop) return false;
  for (int32_t i = 0; i < troop->Count(); ++i)
    if (const TWukgMonsterItem* e = troop->MonsterAt(i); e && e->Visible && holds(e->X)) return true;
  return false;
}

}  // namespace

void TWukBattleScene::SetupPartySide() {
  TGameState& state = State();
  const int32_t size = PartyCount();
  const int32_t condition = BattleCondition;
  bool frontCanFight = false;
  for (int32_t k = 0; k < size; ++k)
    if (const TWukgPlayerItem* a = PartyMember(state, k); a && a->Row == 0 && !a->IsIncapacitated())
      frontCanFight = true;
  const bool autoPlacement = DbBattle && DbBattle->AutoPlacement != 0;
  for (int32_t k = 0; k < size; ++k) {
    TWukgPlayerItem* a = PartyMember(state, k);
    if (!a) continue;
    if (!frontCanFight) a->Row = 0;
    a->ActionPhase = 0;
    a->PopupTimer = 0;
    a->RememberedPose = 0;
    a->Pose = 0;
    a->LastBattleCommand = 0;
    a->BattleAutomatic = AutoBattle || a->AutoBattle != 0;
    a->PendingRow = a->Row;
    a->FlashLevel = 0;
    a->AddEquipmentStates();
    const int32_t o = a->Row == 0 ? 24 : 0;
    if (autoPlacement) {
      a->HomeX = TWukBattle::ActorBattleX(condition, PlacementMode, TerrainId, size, k, o);
      a->HomeY = TWukBattle::ActorBattleY(condition, PlacementMode, TerrainId, size, k) - 24;
    } else {
      const TWukPlayerItem& db = a->Db();
      a->HomeX = condition == 2 ? 320 - o - db.BattleX : db.BattleX - o;
      a->HomeY = db.BattleY;
    }
    a->HomeX = std::max(a->HomeX, 24);
    a->X = a->HomeX;
    a->Y = a->HomeY;
    a->Facing = condition == 3 ? k % 2 : 0;
    if (a->IsIncapacitated()) {
      a->Gauge = 0;
    } else if (condition == 1 || condition == 3) {
      a->Gauge = kAtbGaugeMax;
    } else if (condition == 2 || condition == 4) {
      a->Gauge = 0;
    } else {
      a->Gauge = FirstStrike || a->FirstStrike() ? kAtbGaugeMax : kAtbGaugeMax / 2;
    }

    // The standing pose's cell.
    TNimbalSheet& sprite = partySprites_[static_cast<size_t>(k)];
    sprite.FreePixels();
    sprite.Transparent = true;
    partySpriteIds_[static_cast<size_t>(k)] = a->ID;
    const TWukAnimation2Item* set = DbAnimation2 ? DbAnimation2->Find(a->BattleGraphicSet()) : nullptr;
    const TWukBattleMyCharacterItem* pose = set ? set->Poses.ItemAt(0) : nullptr;
    if (pose && !pose->SheetName.empty()) {
      sprite.LoadFromFile(FindAssetFile(pose->SheetName, "BattleCharSet", PictureExtensions), true);
      partySpriteRows_[static_cast<size_t>(k)] = pose->SheetIndex;
    }
  }
}

void TWukBattleScene::UpdatePartyFacing() {
  TGameState& state = State();
  for (int32_t k = 0; k < PartyCount(); ++k) {
    TWukgPlayerItem* a = PartyMember(state, k);
    if (!a) continue;
    switch (BattleCondition) {
      case 2:
        a->Facing = AnyEnemyAt(state, [a](int32_t x) { return x >= a->X; }) ? 1 : 0;
        break;
      case 3:
      case 4:
        a->Facing = k % 2;
        break;
      default:
        a->Facing = AnyEnemyAt(state, [a](int32_t x) { return a->X >= x; }) ? 0 : 1;
        break;
    }
  }
}

void TWukBattleScene::UpdatePartySide() {
  TGameState& state = State();
  const TWukgBattleScripter* events = state.BattleScripter.get();
  for (int32_t k = 0; k < PartyCount(); ++k) {
    TWukgPlayerItem* a = PartyMember(state, k);
    if (!a || !a->Visible) continue;
    a->UpdateFlashAndShake();
    if (events && (events->IsRunning() || events->WaitKeyPress != 0)) continue;
    if (a->PopupTimer > 0) a->PopupTimer = std::max(0, a->PopupTimer - 4);
    a->PoseTimer += 2;
    if (EndStage == 2) continue;
    if (a->PendingRow != a->Row) {
      // Towards the front is towards the enemies.
      const bool leftward = BattleCondition == 4 || BattleCondition == 2 || a->Facing == 0;
      const int32_t d = (a->PendingRow == 0) == leftward ? -24 : 24;
      a->X += d;
      a->HomeX += d;
      a->Row = a->PendingRow;
    }
  }
}

void TWukBattleScene::DrawPartyBattler(TWukgPlayerItem& actor) {
  size_t slot = partySprites_.size();
  for (size_t k = 0; k < partySprites_.size(); ++k)
    if (partySpriteIds_[k] == actor.ID) slot = k;
  if (slot == partySprites_.size() || !actor.Visible) return;
  TNimbalSheet& sprite = partySprites_[slot];
  if (sprite.Width() <= 0) return;
  const TScreenLink* screen = State().ScreenLink;
  sprite.SetOpacity(actor.Hp > 0 ? 255 : 128);
  sprite.ColorControl.SetFlash(actor.FlashRed, actor.FlashGreen, actor.FlashBlue,
                               static_cast<int32_t>(actor.FlashLevel), true);
  if (screen) screen->ApplyScreenColors(sprite.ScreenColorControl);
  const int32_t sx = screen ? screen->ShakeX() : 0, sy = screen ? screen->ShakeY() : 0;
  DrawComponent().ScreenBoard().Draw(sx + actor.X + actor.ShakeOffset - kCell / 2, sy + actor.Y - kCell / 2,
                                     sprite, Bounds(0, partySpriteRows_[slot] * kCell, kCell, kCell));
}

void TWukBattleScene::ClearPartyAnimation() {}

bool TWukBattleScene::PartyAnimationPlaying() const { return false; }
