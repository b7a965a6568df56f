/*
 * Advances and paints the walking map, and carries out the longer actions that scripts ask of it.
 * Update steps the world and then looks at two outcomes: a pending transfer, and a scene index
 * that something in the frame has changed. Draw sorts the characters into three depth lists and
 * paints them around two passes over one grid of tiles. A transfer passes through the Transfer
 * fields, which RequestTeleport fills and PerformTeleport consumes, so the request may come from
 * the middle of a script.
 */
#include "scenes/WS_Field.h"

#include <algorithm>
#include <array>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/GR_ChipSet.h"
#include "data/WD_Ground.h"
#include "game/GameAudio.h"
#include "game/GameState.h"
#include "game/ScreenLink.h"
#include "game/WGD_CmnEvent.h"
#include "game/WGD_Map.h"
#include "game/WGD_Panorama.h"
#include "game/WGD_Party.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Picture.h"
#include "game/WGD_Player.h"
#include "game/WGD_Screen.h"
#include "game/WGD_Ship.h"
#include "game/WGD_System.h"
#include "game/interpreter/WGD_Scripter.h"
#include "media/DelphiMath.h"
#include "media/GameRandom.h"
#include "media/MultiInput.h"
#include "media/NimbalBoard.h"
#include "media/NimbalDraw.h"
#include "platform/input/virtual_keys.h"
#include "scenes/windows/GameWindows.h"

using delphi::DivT;
using delphi::ModT;

namespace {

// The drawn grid: columns -1 to 20 and rows -1 to 15 from the origin tile.
constexpr int32_t kGridColumns = 22;
constexpr int32_t kGridRows = 17;
// Passability bit of a chip drawn once more above the characters.
constexpr int32_t kStarBit = 0x10;
// The inn's rest ends by this many frames even when its music never does.
constexpr int32_t kInnRestFrames = 600;
// The closing step of the message window after which it is gone.
constexpr int32_t kLastClosePhase = 7;

// The layer lists of one Draw.
struct TLayerLists {
  std::vector<TCharacterDepth> below, same, above;
};

// The sort keys are copied once, so the sorting and the row bands in Draw work from the same
// screen y.
TCharacterDepth DepthOf(TWukgCharacter& c, bool isParty) {
  return TCharacterDepth{&c, c.Layer, c.ScreenY(), isParty, c.ScreenX()};
}

}  // namespace

bool CompareCharacterDepth(const TCharacterDepth& a, const TCharacterDepth& b) {
  if (a.Layer != b.Layer) return a.Layer < b.Layer;
  if (a.Y != b.Y) return a.Y < b.Y;
  // Reached only when the two flags differ. If b is the party, a goes first and the party is
  // painted over it.
  if (a.IsParty != b.IsParty) return b.IsParty;
  return a.X < b.X;
}

TWukFieldScene::TWukFieldScene(TGameState& state, TWukMessageWindow& messageWindow)
    : TWukScene(state), messageWindow_(messageWindow) {}

void TWukFieldScene::Reset() {
  TWukScene::Reset();
  Entered = false;
  TransferPending = false;
  TransferMap = 0;
  TransferX = 0;
  TransferY = 0;
  TransferDirection = 0;
}

// ---------------------------------------------------------------------------
// Update

void TWukFieldScene::ClearUpdateFlags() {
  // Runs ahead of the parallel common events, so a mark set while they run is still there when
  // UpdateCharacters begins.
  TWukgMap* map = State().Map.get();
  if (!map) return;
  for (int32_t i = 0; i < map->CharacterCount(); ++i)
    if (TWukgCharacter* c = map->CharacterAt(i)) c->UpdatedThisFrame = 0;
}

void TWukFieldScene::UpdateCharacters() {
  TWukgMap* map = State().Map.get();
  if (!map) return;
  // A character's update can run a script that moves the party to another
  // map: the characters of the new map wait for the next frame.
  const uint32_t generation = map->Generation();
  // Count and generation are read again before each step, because an update may change the list
  // that the index points into.
  for (int32_t i = 0; i < map->CharacterCount() && map->Generation() == generation; ++i)
    if (TWukgCharacter* c = map->CharacterAt(i)) c->Update();
}

void TWukFieldScene::Update() {
  TGameState& state = State();
  if (!Entered) {
    FadeIn(10);
    Entered = true;
  }
  // Cleared before the common events and the interpreter run, so a window that is already closing
  // does not count as open for them.
  if (messageWindow_.ClosePhase() > 0) messageWindow_.AlreadyOpen = false;
  ClearUpdateFlags();
  if (state.CommonEvent) state.CommonEvent->UpdateParallel();
  UpdateCharacters();
  messageWindow_.Update();
  if (state.PartyInfo) state.PartyInfo->UpdateTimers();
  UpdateScreenEffects();
  UpdatePictures();
  if (state.Scripter) state.Scripter->Update();
  if (state.Panorama) state.Panorama->UpdateAutoScroll();
  // Placed after the interpreter, so a transfer it requests is carried out in the same frame
  // unless the party is still leaving.
  PerformTeleport();
  // Without this the frame in which the window disappears could be skipped, and its last image
  // would stay on the screen.
  if (messageWindow_.ClosePhase() == kLastClosePhase) ForceDraw = true;
  // A script, a battle or a defeat may have changed the scene during this call. Clearing Entered
  // makes the field fade in on its return. The debug key is looked at only when the scene is still
  // the field, so it cannot replace such a change.
  if (state.SceneIndex() != sceneField) {
    FadeOut(10);
    Entered = false;
  } else if (state.Flags.TestPlayMode && state.Input && state.Input->AsyncKeyDown(platform::VK_F9)) {
    state.SetSceneIndex(sceneDebug);
  }
}

// ---------------------------------------------------------------------------
// Draw

void TWukFieldScene::Draw() {
  ForceDraw = false;
  TGameState& state = State();
  TNimbalBoard& screen = Screen();
  TWukgMap* map = state.Map.get();
  TWukgParty* party = state.Party.get();
  // Without a loaded map the tiles and characters are left out, but the overlays below are still
  // painted on the cleared screen.
  const bool onMap = map && party && state.MapFile && party->MapId > 0;

  screen.Clear();
  if (onMap) {
    TLayerLists lists;
    // An event whose layer is not 0, 1 or 2 enters none of the lists and is not drawn.
    for (int32_t i = 0; i < map->Events.Count(); ++i) {
      TWukgEventItem* event = map->Events.Item(i);
      if (!event || !event->IsOnScreen()) continue;
      const TCharacterDepth d = DepthOf(*event, false);
      if (event->Layer == 0) lists.below.push_back(d);
      else if (event->Layer == 1) lists.same.push_back(d);
      else if (event->Layer == 2) lists.above.push_back(d);
    }
    // The party and the vehicles join this list whatever their Layer value is, though Layer
    // remains the first sort key.
    lists.same.push_back(DepthOf(*party, true));
    for (TWukgShip* vehicle : {state.Boat.get(), state.Ship.get()})
      if (vehicle && vehicle->IsOnScreen()) lists.same.push_back(DepthOf(*vehicle, false));
    TWukgShip* airship = state.Airship.get();
    // A landed airship is sorted among the others. With the party aboard it stays out of the lists
    // and is painted last, over the whole map.
    const bool airshipShown = airship && airship->IsOnScreen();
    if (airshipShown && !airship->Aboard) lists.same.push_back(DepthOf(*airship, false));
    for (std::vector<TCharacterDepth>* list : {&lists.below, &lists.same, &lists.above})
      std::stable_sort(list->begin(), list->end(), CompareCharacterDepth);

    // The origin tile and the offset within it; divisions truncate.
    const TScreenLink* link = state.ScreenLink;
    const int32_t kx = link ? link->ShakeX() : 0, ky = link ? link->ShakeY() : 0;
    // Scroll values count 256 units to a tile and so 16 to a pixel, which is why a shake of one
    // pixel is 16 units. For sx = 1000 the origin is tile 3 and the offset DivT(1000, 16) = 62, 62
    // mod 16 = 14 pixels; 3 * 16 + 14 gives the 62 pixels back.
    const int32_t sx = delphi::SubW(map->ScrollX, delphi::MulW(16, kx));
    const int32_t sy = delphi::SubW(map->ScrollY, delphi::MulW(16, ky));
    const int32_t originX = DivT(sx, 256), originY = DivT(sy, 256);
    const int32_t ox = ModT(DivT(sx, 16), 16), oy = ModT(DivT(sy, 16), 16);

    struct TCell {
      int32_t lower, upper;
      bool lowerStar, upperStar;
    };
    // Tiles and star bits are looked up once, so both passes agree on which of them draws a tile.
    std::array<TCell, kGridColumns * kGridRows> cells;
    for (int32_t i = 0; i < kGridRows; ++i)
      for (int32_t j = 0; j < kGridColumns; ++j) {
        TCell& c = cells[static_cast<size_t>(i * kGridColumns + j)];
        c.lower = map->LowerTile(originX + j - 1, originY + i - 1);
        c.upper = map->UpperTile(originX + j - 1, originY + i - 1);
        c.lowerStar = (map->LowerPassability(c.lower) & kStarBit) != 0;
        // A negative upper tile means that there is none, so it must not reach the passability
        // lookup.
        c.upperStar = c.upper >= 0 && (map->UpperPassability(c.upper) & kStarBit) != 0;
      }

    TWukChipSetGraphic& tiles = map->ChipSetGraphic();
    TWukgPanorama* panorama = state.Panorama.get();
    if (link) {
      link->ApplyScreenColors(tiles.Sheet().ScreenColorControl);
      if (panorama) link->ApplyScreenColors(panorama->Sheet.ScreenColorControl);
    }
    const int32_t frame = state.FrameCounter();
    // A cell with a negative lower tile is skipped together with its upper tile. With ox = 14 the
    // columns start at x = -30 and end at 306; with ox = -2, from a negative scroll, they run from
    // -14 to 322. The spare column on either side covers both cases.
    auto eachCell = [&](auto&& draw) {
      for (int32_t i = 0; i < kGridRows; ++i)
        for (int32_t j = 0; j < kGridColumns; ++j) {
          const TCell& c = cells[static_cast<size_t>(i * kGridColumns + j)];
          if (c.lower < 0) continue;
          draw(c, 16 * (j - 1) - ox, 16 * (i - 1) - oy);
        }
    };
    // First pass: the panorama where the lower tile lets it through, then the tiles without the
    // star bit. Star tiles wait for the second pass, so no tile is painted twice.
    eachCell([&](const TCell& c, int32_t x, int32_t y) {
      if (panorama && !tiles.IsTileOpaque(c.lower)) panorama->DrawCell(screen, x, y, kx, ky);
      if (!c.lowerStar) tiles.DrawTile(screen, x, y, 16, c.lower, frame);
      if (c.upper >= 0 && !c.upperStar) tiles.DrawTile(screen, x, y, 16, c.upper, frame);
    });
    for (const TCharacterDepth& d : lists.below) d.Character->Draw(screen);
    // The same-level characters in bands of rows, so that a character stands
    // in front of those higher up the screen.
    for (int32_t b = -1; b <= 16; ++b)
      for (const TCharacterDepth& d : lists.same)
        if (d.Y > 16 * b - oy && d.Y <= 16 * b - oy + 16) d.Character->Draw(screen);
    // Second pass: star tiles cover the characters painted so far but stay under those of the
    // upper list.
    eachCell([&](const TCell& c, int32_t x, int32_t y) {
      if (c.lowerStar) tiles.DrawTile(screen, x, y, 16, c.lower, frame);
      if (c.upper >= 0 && c.upperStar) tiles.DrawTile(screen, x, y, 16, c.upper, frame);
    });
    for (const TCharacterDepth& d : lists.above) d.Character->Draw(screen);
    if (airshipShown && airship->Aboard) airship->Draw(screen);
  }
  // From here on later calls paint over earlier ones, so the message window covers the pictures
  // and the timers lie over the window.
  DrawWeather();
  DrawPictures();
  DrawMapAnimation();
  messageWindow_.Draw();
  DrawTimers();
  if (DbSystemOrDefaults().UseFrame == 1 && state.System) state.System->Skin.DrawFrame();
}

void TWukFieldScene::DrawTimers() {
  TGameState& state = State();
  if (!state.PartyInfo || !state.System) return;
  // The timers are painted after the window, so they move to the bottom while it stands at the top
  // instead of covering its text.
  const bool windowAtTop = messageWindow_.IsVisible() && messageWindow_.Position == 0;
  const int32_t y = windowAtTop ? 220 : 4;
  const TWukgTimer& timer1 = state.PartyInfo->Timer(0);
  const TWukgTimer& timer2 = state.PartyInfo->Timer(1);
  if (timer1.Visible) state.System->Skin.DrawTimer(4, y, timer1.Frames);
  if (timer2.Visible) state.System->Skin.DrawTimer(276, y, timer2.Frames);
}

void TWukFieldScene::UpdateScreenEffects() {
  if (State().Screen) State().Screen->Update();
}

void TWukFieldScene::UpdatePictures() {
  if (State().Picture) State().Picture->UpdateAll();
}

void TWukFieldScene::DrawWeather() {
  if (State().Screen) State().Screen->DrawWeather(Screen());
}

void TWukFieldScene::DrawPictures() {
  if (State().Picture) State().Picture->DrawAll(Screen());
}

void TWukFieldScene::DrawMapAnimation() {
  if (State().Screen) State().Screen->DrawMapAnimation(Screen());
}

// The flash, the pictures and the animation belong to the map that was left.
void TWukFieldScene::StopEffectsOfOldMap() {
  // Only the flash, its repetition and the map animation are stopped; other state of the screen
  // object, such as its weather, is not touched here.
  if (TWukgScreen* screen = State().Screen.get()) {
    screen->FlashRed = screen->FlashGreen = screen->FlashBlue = 0;
    screen->FlashLevelValue = 0;
    screen->FlashFrames = 0;
    screen->FlashMode = 0;
    screen->RepeatFlashLevel = 0;
    screen->RepeatFlashFrames = 0;
    screen->MapAnimationRunning = 0;
  }
  if (State().Picture) State().Picture->EraseAll();
}

// ---------------------------------------------------------------------------
// Battle start

void TWukFieldScene::RollBattleCondition(TBattleSceneLink& battle) {
  if (battle.BattleCondition != 0) return;
  if (battle.TerrainId < 1 || !DbGround) return;
  const TWukGroundItem& terrain = DbGround->ItemById(battle.TerrainId);
  const int32_t flags = terrain.SpecialBattleFlags;
  // Each chance draws only when its flag is set; the first that holds wins.
  const int32_t chances[4] = {terrain.FirstStrikeChance, terrain.BackAttackChance, terrain.SurroundChance,
                              terrain.PincerChance};
  // Bit k belongs to condition k + 1. With flags 6 the first strike is passed over, the back
  // attack is tried as condition 2, and the surround as 3 only if that fails. If no chance holds,
  // the condition stays 0.
  for (int32_t k = 0; k < 4; ++k)
    if ((flags & (1 << k)) && Random(100) < chances[k]) {
      battle.BattleCondition = k + 1;
      return;
    }
}

void TWukFieldScene::StartBattle() {
  TGameState& state = State();
  TBattleSceneLink* battle = state.Links.Battle;
  // Until the battle scene exists a battle is won at once, with nothing
  // gained: the field goes on as it was.
  if (!battle) return;
  TWukgSystem& system = *state.System;
  messageWindow_.Close();
  // The party is put into its standing pose before the erase, which would otherwise show it frozen
  // in the middle of a step.
  if (system.BattleStartEraseTransition() != transNone && state.Party) state.Party->ResetWalkAnimation();
  WaitFrame();
  // Kept before the battle music starts, so that it is the field's piece that is remembered.
  system.BattleReturnMusic.Assign(system.CurrentMusic);
  state.Audio->StopSounds();
  system.PlaySound(system.BattleStartSound());
  system.PlayMusic(system.BattleMusic(), false);
  system.FaceName.clear();
  system.LoadFace();
  // Read before the flash and the erase, which change what is on the screen. A screen that is
  // already black gets no flash.
  battle->ScreenWasBlack = Screen().Brightness == 0;
  if (!battle->ScreenWasBlack) Flash();
  EraseTransition(system.BattleStartEraseTransition());
  state.SetSceneIndex(sceneBattle);
  // Needs TerrainId filled in by the caller; an id below 1 leaves the condition as it was.
  RollBattleCondition(*battle);
}

// ---------------------------------------------------------------------------
// Inn

void TWukFieldScene::InnRest() {
  TGameState& state = State();
  TWukgSystem& system = *state.System;
  // A copy of its own, because the inn's music is about to replace the current one and the field's
  // piece has to be started again afterwards.
  TWukMusic kept;
  kept.Assign(system.CurrentMusic);
  system.FadeOutMusic(800);
  messageWindow_.Close();
  if (state.Party) state.Party->ResetWalkAnimation();
  FadeOut(3);
  system.PlayMusic(system.InnMusic(), false);
  RecoverParty();
  TGameAudio& audio = *state.Audio;
  TNimbalDraw& draw = DrawComponent();
  // Only frames are presented here; Update is not called, so the world stands still during the
  // rest. The music is tested after the wait, so at least one dark frame passes. One full run of
  // the tune is enough to end it.
  for (int32_t i = 0; i < kInnRestFrames; ++i) {
    draw.Present();
    draw.WaitFrame();
    if (!audio.IsMusicPlaying() || audio.HasMusicLooped()) break;
  }
  system.PlayMusic(kept, false);
  FadeIn(3);
}

// ---------------------------------------------------------------------------
// Defeat

void TWukFieldScene::CheckPartyDefeated() {
  TGameState& state = State();
  // An empty party is not a defeated one. The count has to be tested apart, since AnyMemberAlive
  // also returns false when there is nobody.
  if (!state.PartyInfo || state.PartyInfo->MemberCount() == 0 || AnyMemberAlive()) return;
  if (state.SceneIndex() == sceneField) {
    messageWindow_.Close();
    // Close only begins the closing; the window is stepped by Update, so the loop has to run it.
    while (messageWindow_.IsVisible()) {
      Update();
      WaitFrame();
    }
  }
  TWukgSystem& system = *state.System;
  system.PlayMusic(system.GameOverMusic(), false);
  // Set after the loop, because Update would take another scene index as leaving the field and
  // fade out while the window is still closing.
  state.SetSceneIndex(sceneGameOver);
  FadeOut(3);
}

// ---------------------------------------------------------------------------
// Transfers

void TWukFieldScene::RequestTeleport(int32_t map, int32_t x, int32_t y, int32_t direction) {
  TransferPending = true;
  TransferMap = map;
  TransferX = x;
  TransferY = y;
  TransferDirection = direction;
}

void TWukFieldScene::PerformTeleport() {
  TGameState& state = State();
  TWukgParty* party = state.Party.get();
  // While the party is still leaving, the request stays pending and is tried again on a later
  // call.
  if (!TransferPending || !party || party->Leaving) return;
  messageWindow_.Close();
  // Taken before the erase darkens the screen. If a script had already hidden the screen, neither
  // transition runs and it stays hidden.
  const bool visible = Screen().Brightness > 0;
  TWukgSystem& system = *state.System;
  if (visible && system.TeleportEraseTransition() != transNone) {
    party->ResetWalkAnimation();
    EraseTransition(system.TeleportEraseTransition());
  }
  // A parallel event run by the refresh may ask for a further transfer.
  while (TransferPending) {
    // Cleared before the refresh, so a request made during it survives and starts another round.
    TransferPending = false;
    // Compared before SetPosition moves the party and with it the map id.
    const bool otherMap = TransferMap != party->MapId;
    party->SetPosition(TransferMap, TransferX, TransferY);
    if (otherMap) StopEffectsOfOldMap();
    if (Screen().Brightness == 0) party->ResetWalkAnimation();
    // Directions 1 to 4 become 0 to 3, so 2, right, is stored as 1. Other values leave the facing
    // alone.
    if (TransferDirection >= 1 && TransferDirection <= 4) {
      party->MoveDirection = static_cast<uint8_t>(TransferDirection - 1);
      party->UpdateFacing();
    }
    RefreshEvents();
    DrawComponent().ProcessMessages();
  }
  if (visible) ShowTransition(system.TeleportShowTransition());
}

void TWukFieldScene::RefreshEvents() {
  TGameState& state = State();
  TWukgMap* map = state.Map.get();
  if (!map) return;
  for (int32_t i = 0; i < map->Events.Count(); ++i)
    if (TWukgEventItem* e = map->Events.Item(i)) e->UpdatedThisFrame = 0;
  if (state.CommonEvent) state.CommonEvent->UpdateParallel();
  // Taken after the common events, so a map they have set up is the one updated here; a later
  // change by an event ends the loop.
  const uint32_t generation = map->Generation();
  for (int32_t i = 0; i < map->Events.Count() && map->Generation() == generation; ++i)
    if (TWukgEventItem* e = map->Events.Item(i)) e->Update();
}

// ---------------------------------------------------------------------------
// The party's members

void TWukFieldScene::RecoverParty() {
  TGameState& state = State();
  for (int32_t i = 0; i < PartySize(state); ++i)
    if (TWukgPlayerItem* actor = PartyMember(state, i)) actor->RecoverAll();
}

bool TWukFieldScene::AnyMemberAlive() {
  TGameState& state = State();
  for (int32_t i = 0; i < PartySize(state); ++i)
    if (const TWukgPlayerItem* actor = PartyMember(state, i); actor && actor->IsAlive()) return true;
  return false;
}
