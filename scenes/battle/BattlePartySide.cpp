// The party's side of the battlefield: the actors' set-up, facing and
// battle frame, their sprites, and the party-side battle animation. The
// actors do the work (game/WGD_Player.h); the scene calls them at the
// moments of its battle frame.
#include "data/DataBaseObj.h"
#include "game/GameState.h"
#include "game/WGD_Player.h"
#include "media/NimbalBoard.h"
#include "scenes/battle/WS_Battle.h"

// Passes the moments of the battle frame on to the actors, and does nothing when there are none.
// The party-side animation is the one part with rules of its own: it is chosen from the actors'
// shared animation fields and drawn for the whole screen, for one member or for the whole side.
void TWukBattleScene::SetupPartySide() {
  if (TWukgPlayer* actors = State().Actors.get()) actors->SetupBattle();
}

void TWukBattleScene::UpdatePartyFacing() {
  if (TWukgPlayer* actors = State().Actors.get()) actors->UpdateFacing();
}

void TWukBattleScene::UpdatePartySide() {
  if (TWukgPlayer* actors = State().Actors.get()) actors->Update();
}

void TWukBattleScene::DrawPartyBattler(TWukgPlayerItem& actor) { actor.DrawBattler(Screen()); }

void TWukBattleScene::DrawPartyAnimation(const std::vector<TOrder>& order) {
  TGameState& state = State();
  TWukgPlayer* actors = state.Actors.get();
  if (!actors || !actors->AnimationRunning || actors->AnimationId <= 0 || actors->AnimationTarget < -1)
    return;
  const TWukAnimationItem* animation = DbAnimation ? DbAnimation->Find(actors->AnimationId) : nullptr;
  if (!animation) return;
  // Two counts make one frame, as on the enemy side, so both sides play at the same pace.
  const int32_t frame = actors->AnimationCounter / 2;
  TNimbalBoard& screen = Screen();
  if (animation->Scope == 1) {
    actors->Animation.DrawFrame(screen, 160, 80, frame, animation->LargeCells != 0);
    return;
  }
  // Here the target is a place in the party, while the order list below holds actor IDs; the two
  // need different lookups.
  if (actors->AnimationTarget >= 0) {
    if (TWukgPlayerItem* a = PartyMember(state, actors->AnimationTarget))
      a->DrawBattleAnimation(screen, actors->Animation, actors->AnimationId, frame);
    return;
  }
  // BuildOrder lists party members without asking whether they are shown, so Visible is checked
  // here.
  for (const TOrder& o : order)
    if (o.IsActor != 0)
      if (TWukgPlayerItem* a = actors->FindActor(o.Index); a && a->Visible)
        a->DrawBattleAnimation(screen, actors->Animation, actors->AnimationId, frame);
}

void TWukBattleScene::ClearPartyAnimation() {
  if (TWukgPlayer* actors = State().Actors.get()) actors->ClearAnimation();
}

bool TWukBattleScene::PartyAnimationPlaying() const {
  const TWukgPlayer* actors = State().Actors.get();
  return actors && actors->AnimationRunning;
}
