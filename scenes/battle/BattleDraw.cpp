// The picture of the battle: backdrop or terrain panoramas, the battlers in
// depth order, the battle animations, the popups, the weather, the windows,
// the enemy target cursor and the in-battle timers.
#include <algorithm>

#include "data/DataBaseObj.h"
#include "game/GR_System.h"
#include "game/GameState.h"
#include "game/ScreenLink.h"
#include "game/WGD_Monster.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Player.h"
#include "game/WGD_Screen.h"
#include "game/WGD_System.h"
#include "media/NimbalBoard.h"
#include "media/NimbalDraw.h"
#include "scenes/battle/WS_Battle.h"

// Paints one battle frame from back to front, each layer over the last, with Draw setting the
// order. BuildOrder runs once per frame, and its list then drives the battlers, the popups and the
// animations that play on a whole side, so these agree on depth. An entry's Index is a troop
// position for an enemy but an actor ID for a party member, so IsActor must be looked at before
// Index is used. Besides painting, DrawWindows stores the enemy cursor's place in the scene.
std::vector<TOrder> TWukBattleScene::BuildOrder() const {
  const TGameState& state = State();
  std::vector<TOrder> order;
  if (const TWukgMonster* troop = state.Troop.get())
    for (int32_t i = 0; i < troop->Count(); ++i)
      if (const TWukgMonsterItem* e = troop->MonsterAt(i); e && e->IsShown())
        order.push_back({i, e->DrawOrderKey(), 0});
  for (int32_t i = 0; i < PartyCount(); ++i)
    if (const TWukgPlayerItem* a = PartyMember(const_cast<TGameState&>(state), i))
      // An actor's depth is the bottom of its 48-pixel cell.
      order.push_back({a->ID, a->Y + 24, 1});
  // The enemies were added first, so the stable sort keeps them ahead of the actors wherever
  // OrderBefore ranks two entries as equal.
  std::stable_sort(order.begin(), order.end(), OrderBefore);
  return order;
}

void TWukBattleScene::Draw() {
  TGameState& state = State();
  TNimbalBoard& screen = Screen();
  screen.Clear();
  // The colors go into the sheets themselves, so this must come before DrawBackground uses them.
  if (const TScreenLink* link = state.ScreenLink) {
    link->ApplyScreenColors(BackdropSheet.ScreenColorControl);
    link->ApplyScreenColors(Panorama1.Sheet.ScreenColorControl);
    link->ApplyScreenColors(Panorama2.Sheet.ScreenColorControl);
  }
  DrawBackground();
  const std::vector<TOrder> order = BuildOrder();
  DrawBattlers(order);
  DrawAnimations(order);
  const int32_t sx = state.ScreenLink ? state.ScreenLink->ShakeX() : 0;
  const int32_t sy = state.ScreenLink ? state.ScreenLink->ShakeY() : 0;
  // Popups get a pass of their own after the animations, so a nearer battler does not cover them.
  for (const TOrder& o : order)
    if (TWukgUnitItem* unit = Resolve({o.IsActor != 0, o.Index})) unit->DrawPopup(screen, sx, sy);
  if (state.Screen) state.Screen->DrawWeather(screen);
  DrawWindows();
  DrawTimers();
}

void TWukBattleScene::DrawBackground() {
  TGameState& state = State();
  TNimbalBoard& screen = Screen();
  const int32_t sx = state.ScreenLink ? state.ScreenLink->ShakeX() : 0;
  const int32_t sy = state.ScreenLink ? state.ScreenLink->ShakeY() : 0;
  const TWukGroundItem* terrain = TerrainId > 0 && DbGround ? DbGround->Find(TerrainId) : nullptr;
  if (terrain && terrain->BackgroundKind == 1) {
    // Columns -1 to 20 and rows -1 to 15 of 16-pixel cells span x from -16 to 336 and y from -16
    // to 256, which leaves a spare cell at the left and top edges when a shake moves the picture.
    auto tile = [&](TWukgPanorama& p) {
      for (int32_t row = -1; row <= 15; ++row)
        for (int32_t col = -1; col <= 20; ++col) p.DrawCell(screen, col * 16 + sx, row * 16 + sy, sx, sy);
    };
    tile(Panorama1);
    if (terrain->Frame2Enabled != 0) tile(Panorama2);
    return;
  }
  // A sheet of width 0 has nothing to show, and the cleared screen stays as the background.
  if (BackdropSheet.Width() > 0) screen.Draw(sx, sy, BackdropSheet, Rect(0, 0, 320, BackdropSheet.Height()));
}

void TWukBattleScene::DrawBattlers(const std::vector<TOrder>& order) {
  TGameState& state = State();
  TNimbalBoard& screen = Screen();
  for (const TOrder& o : order) {
    if (o.IsActor != 0) {
      if (TWukgPlayerItem* a = state.Actors ? state.Actors->FindActor(o.Index) : nullptr)
        DrawPartyBattler(*a);
    } else if (TWukgMonsterItem* e = state.Troop->MonsterAt(o.Index)) {
      e->DrawBattler(screen);
    }
  }
}

void TWukBattleScene::DrawAnimations(const std::vector<TOrder>& order) {
  // The enemy side first, then the party side over it.
  DrawTroopAnimation(order);
  DrawPartyAnimation(order);
}

// AnimationTarget of 0 or more is one troop position, -1 is the whole troop, and anything lower
// draws nothing.
void TWukBattleScene::DrawTroopAnimation(const std::vector<TOrder>& order) {
  TWukgMonster& troop = *State().Troop;
  if (!troop.AnimationRunning || troop.AnimationId <= 0 || troop.AnimationTarget < -1) return;
  const TWukAnimationItem* animation = DbAnimation ? DbAnimation->Find(troop.AnimationId) : nullptr;
  if (!animation) return;
  // Each animation frame lasts two counts: counters 6 and 7 both give frame 3.
  const int32_t frame = troop.AnimationCounter / 2;
  TNimbalBoard& screen = Screen();
  // An animation of scope 1 is drawn once at a fixed place, whatever the target is.
  if (animation->Scope == 1) {
    troop.Animation.DrawFrame(screen, 160, 80, frame, animation->LargeCells != 0);
    return;
  }
  auto drawOn = [&](TWukgMonsterItem& e) {
    e.DrawBattleAnimation(screen, troop.Animation, troop.AnimationId, frame);
  };
  if (troop.AnimationTarget >= 0) {
    if (TWukgMonsterItem* e = troop.MonsterAt(troop.AnimationTarget)) drawOn(*e);
    return;
  }
  // Going through the order list gives depth and also leaves out the hidden enemies, which
  // BuildOrder did not add.
  for (const TOrder& o : order)
    if (o.IsActor == 0)
      if (TWukgMonsterItem* e = troop.MonsterAt(o.Index)) drawOn(*e);
}

void TWukBattleScene::DrawWindows() {
  TGameState& state = State();
  StatusWindow.Draw();
  PartyCommandWindow.Draw();
  SkillWindow.Draw();
  ItemWindow.Draw();
  AllyTargetWindow.Draw();
  EnemyWindow.Draw();
  const TWukgPlayerItem* current = PartyMember(state, StatusWindow.Cursor);
  if (!(BattleLayout() == 2 && current && current->BattleAutomatic)) CommandWindow.Draw();
  // The message window and the strip of the selected enemy's states are not drawn together.
  const bool strip = ChoosingEnemy && EnemyWindow.SelectedHasStates();
  if (!strip) BattleMessageWindow.Draw();
  messageWindow_.Draw();
  if (!ChoosingEnemy) return;
  EnemyWindow.DrawStateStrip();
  const int32_t index = EnemyWindow.SelectedEnemy();
  if (const TWukgMonsterItem* e = index >= 0 ? state.Troop->MonsterAt(index) : nullptr) {
    EnemyCursorX = e->X + e->Sprite.Width() / 2;
    EnemyCursorY = e->Y;
    state.System->Skin.DrawBlinkCell(EnemyCursorX, EnemyCursorY, EnemyWindow.FrameCounter);
  }
}

void TWukBattleScene::DrawTimers() {
  TGameState& state = State();
  const TWukgPartyInfo* party = state.PartyInfo.get();
  if (!party) return;
  const int32_t xs[2] = {4, 276};
  for (int32_t i = 0; i < 2; ++i) {
    const TWukgTimer& t = party->Timer(i);
    // A timer needs all three flags: one that runs but is not meant for battle stays off the
    // screen.
    if (t.Running != 0 && t.InBattle != 0 && t.Visible != 0)
      state.System->Skin.DrawTimer(xs[i], 140, t.Frames);
  }
}
