/*
 * Four battle windows: the party's status, an actor's commands, the list of enemies and the battle
 * messages. The status window also drives the battle's clock. Its Update fills the gauges of both
 * sides, puts full actors in the scene's ready queue and full enemies in the action queue, drops
 * actors who can no longer act, then picks the actor whose commands open. The command window hands
 * its input back to the scene, and the enemy window maps its rows to troop indexes for the target
 * choice. They share their state through the scene: its phase, the ready queue and the acting
 * member.
 */
#include "scenes/battle/WS_BattleWindows.h"

#include <algorithm>
#include <cstdio>

#include "data/DataBaseObj.h"
#include "game/GR_System.h"
#include "game/GameState.h"
#include "game/WGD_Monster.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_Player.h"
#include "game/WGD_System.h"
#include "game/interpreter/BattleScripter.h"
#include "media/GameErrors.h"
#include "media/MultiInput.h"
#include "media/NimbalDraw.h"
#include "scenes/battle/WS_Battle.h"

namespace {

constexpr uint32_t kDown = TMultiInput::Bit(TMultiInput::btnDown);
constexpr uint32_t kUp = TMultiInput::Bit(TMultiInput::btnUp);
constexpr uint32_t kDecision = TMultiInput::Bit(TMultiInput::btnDecision);
constexpr uint32_t kCancel = TMultiInput::Bit(TMultiInput::btnCancel);

// The format must take exactly one int32_t; a result longer than 31 characters is cut off.
std::string Format(const char* format, int32_t value) {
  char b[32];
  std::snprintf(b, sizeof b, format, value);
  return b;
}

// A negative value counts as 0, and 0 has one digit. For 250 the loop sees 250 and 25 and returns
// 3.
int32_t DigitCount(int32_t value) {
  int32_t n = 1;
  for (int64_t v = std::max(value, 0); v >= 10; v /= 10) ++n;
  return n;
}

// A gauge's fill of 0..25 pixels.
int32_t Fill(int64_t value, int64_t max) { return max <= 0 ? 0 : static_cast<int32_t>(value * 25 / max); }

// False as well while no battle database is loaded.
bool TranslucentSetting() { return DbBattle && DbBattle->TranslucentWindows != 0; }

}  // namespace

// ---------------------------------------------------------------------------
// Status

TWukBattleStatusWindow::TWukBattleStatusWindow(TGameState& state, TWukBattleScene& scene, bool runsGauges)
    : TWukWindow(state), RunsGauges(runsGauges), scene_(scene) {}

// Either width ends at x 320 (104 + 216 or 76 + 244) and either height at y 240 (172 + 68 or 160 +
// 80). In layout 0 the 104 pixels on the left are those the enemy list takes, so a change here
// needs the same change in TWukBattleMonsterWindow::Setup.
void TWukBattleStatusWindow::Setup() {
  const bool layout0 = scene_.BattleLayout() == 0;
  const bool small = scene_.SmallWindows();
  TWukWindow::Setup(layout0 ? 104 : 76, small ? 172 : 160, layout0 ? 216 : 244, small ? 68 : 80);
  TextTop = small ? 2 : 8;
  LineHeight = small ? 15 : 16;
  // The rows are drawn in the window's own row count; a row beyond it shows
  // with the next redraw.
  DrawRows();
  VisibleRows = scene_.PartyCount();
  ItemCount = VisibleRows;
}

void TWukBattleStatusWindow::DrawRows() {
  Refresh();
  if (CursorShown) RedrawItem(Cursor, true);
}

void TWukBattleStatusWindow::DrawItem(int32_t x, int32_t y, int32_t index) {
  const TWukgPlayerItem* actor = PartyMember(State(), index);
  if (!actor) return;
  // Rows stand LineHeight apart from TextTop.
  const int32_t ty = y - TopMargin + TextTop;
  const int32_t left = x - 8;
  DrawText(left + 8, ty, actor->GetName(), 0, false);
  DrawText(left + 84, ty, actor->TopStateName(), actor->TopStateColor(), false);
  // Layout 0 has room for the current HP only; the other layouts go on with the labels, the
  // maximum HP and the SP.
  if (scene_.BattleLayout() == 0) {
    DrawText(left + 140, ty, Format("%4d", actor->Hp), actor->HpColor(), false);
    return;
  }
  const std::string hp = DbVocabulary ? DbVocabulary->HpShort : std::string();
  const std::string sp = DbVocabulary ? DbVocabulary->SpShort : std::string();
  DrawText(left + 140, ty, hp, 1, false);
  DrawText(left + 206, ty, sp, 1, false);
  DrawText(left + 152, ty, Format("%4d", actor->Hp), actor->HpColor(), false);
  DrawText(left + 176, ty, Format("/%4d", actor->MaxHp()), 0, false);
  DrawText(left + 218, ty, Format("%3d", actor->Sp), actor->SpColor(), false);
}

// Searches in ready-queue order, not party order, for a living actor who acts without the player:
// on automatic, or made to attack at random by a state. Stopping at the first empty entry is
// enough because the queue has no gaps: FillGauges takes the first free slot and
// MaintainReadyQueue closes up after a removal.
int32_t TWukBattleStatusWindow::FirstAutoActor() const {
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t index = scene_.ReadyEntry(i);
    if (index < 0) break;
    const TWukgPlayerItem* actor = PartyMember(const_cast<TGameState&>(State()), index);
    if (actor && actor->IsAlive() &&
        (actor->BattleAutomatic || actor->AttacksFoesAtRandom() || actor->AttacksAlliesAtRandom()))
      return index;
  }
  return -1;
}

// The cursor stops only on actors with a full gauge and wraps round. With four members and the
// cursor on 3, down tries 0, 1, 2 and then 3 itself, so it stays put when nobody else is full. Up
// adds n before the remainder to keep the index from going negative. Both searches start from the
// old position, so up wins when both keys are held.
void TWukBattleStatusWindow::CustomCursorKeys() {
  const uint32_t keys = RepeatedKeys();
  const int32_t n = scene_.PartyCount();
  if (n <= 0) return;
  auto full = [this](int32_t i) {
    const TWukgPlayerItem* actor = PartyMember(State(), i);
    return actor && actor->Gauge >= kAtbGaugeMax;
  };
  const int32_t from = std::clamp(Cursor, 0, n - 1);
  if (keys & kDown) {
    for (int32_t k = 1; k <= n; ++k)
      if (full((from + k) % n)) {
        Cursor = (from + k) % n;
        break;
      }
  }
  if (keys & kUp) {
    for (int32_t k = 1; k <= n; ++k)
      if (full((from - k + n) % n)) {
        Cursor = (from - k + n) % n;
        break;
      }
  }
}

// A chain of gates whose order matters: the window's own update runs in every case, the flash of
// the selected actor stops at the battle's end or when the whole party is down, and the gauges
// also stop for a running battle event, a closed window or a cancel request.
void TWukBattleStatusWindow::Update() {
  TWukWindow::Update();
  TGameState& state = State();
  if (scene_.EndStage != 0) return;
  bool allDown = true;
  for (int32_t i = 0; i < scene_.PartyCount(); ++i)
    if (const TWukgPlayerItem* actor = PartyMember(state, i); actor && !actor->IsIncapacitated())
      allDown = false;
  // An empty party counts as all down too.
  if (allDown) return;

  const int32_t layout = scene_.BattleLayout();
  TWukgPlayerItem* selected = CursorShown && Active ? PartyMember(state, Cursor) : nullptr;
  if (layout != 0 && selected) {
    // Flashes at once when the cursor reaches another actor and then every 30 frames. LastFlashed
    // goes back to -1 when nothing is selected, so selecting the same actor again flashes without
    // delay.
    if (Cursor != LastFlashed || FrameCounter % 30 == 0) {
      selected->StartFlash(31, 31, 31, 24, 16);
      LastFlashed = Cursor;
    }
  } else {
    LastFlashed = -1;
  }
  if ((state.BattleScripter && state.BattleScripter->IsRunning()) || !IsOpen()) return;
  // In layouts 1 and 2, cancel during the gauge phase asks for the party command. The phase has
  // not changed yet, so the next test already returns in this same frame: no gauge moves and no
  // actor is chosen while the request stands.
  if (layout != 0 && scene_.BattlePhase == TWukBattleScene::phaseGauges && (TriggeredKeys() & kCancel)) {
    CancelRequest = true;
    ShowCursor(false);
  }
  if (scene_.BattlePhase != TWukBattleScene::phasePartyCommand && CancelRequest) return;
  // Only the scene's own status window runs the gauges and picks the actor;
  // the second one only chooses a target.
  if (!RunsGauges) return;
  FillGauges();
  // The gauges come before this test because, outside wait mode, they go on filling while a
  // command is being entered. The ready queue is tidied and an actor picked only in the gauge
  // phase.
  if (scene_.BattlePhase != TWukBattleScene::phaseGauges) return;
  MaintainReadyQueue();
  ChooseActor();
}

// Speed is relative: each battler's step depends on its share of the agility of all visible
// battlers, so more battlers on the field slow everyone down. The sum counts whoever is visible,
// able to act or not.
void TWukBattleStatusWindow::FillGauges() {
  TGameState& state = State();
  int64_t sum = 0;
  for (int32_t i = 0; i < scene_.PartyCount(); ++i)
    if (const TWukgPlayerItem* actor = PartyMember(state, i); actor && actor->Visible)
      sum += actor->Agility();
  if (state.Troop)
    for (int32_t i = 0; i < state.Troop->Count(); ++i)
      if (const TWukgMonsterItem* enemy = state.Troop->MonsterAt(i); enemy && enemy->Visible)
        sum += enemy->Agility();

  const bool waitMode = state.System && state.System->BattleWaitMode != 0;
  const uint8_t phase = scene_.BattlePhase;
  // An animation on either side stops the filling. In wait mode only the gauge phase fills;
  // otherwise every phase but the party command does.
  const bool filling = phase != TWukBattleScene::phasePartyCommand && !scene_.AnyAnimationPlaying() &&
                       (!waitMode || phase == TWukBattleScene::phaseGauges);
  auto step = [sum](const TWukgUnitItem& unit) {
    // The divisor is about the number of frames a gauge needs. Agility 99 in a sum of 400 gives
    // 400 * 100 / 100 = 400 frames; agility 199 gives 200. The + 1 keeps agility 0 from dividing
    // by zero, and the minimum of 1 does the same for the second division when the sum is 0.
    const int64_t divisor = std::max<int64_t>(1, sum * 100 / (static_cast<int64_t>(unit.Agility()) + 1));
    return static_cast<int32_t>(kAtbGaugeMax / divisor);
  };
  for (int32_t i = 0; i < scene_.PartyCount(); ++i) {
    TWukgPlayerItem* actor = PartyMember(state, i);
    if (!actor || !actor->CanAct()) continue;
    if (actor->ActionPhase == 0 && filling) actor->Gauge += step(*actor);
    // A gauge exactly at the maximum is not queued yet; it takes one more step past it. The value
    // is then held at the maximum, which is what the cursor and decision tests compare with.
    if (actor->Gauge <= kAtbGaugeMax) continue;
    actor->Gauge = kAtbGaugeMax;
    if (scene_.PartyAnimationPlaying()) continue;
    // An actor whose gauge stays full comes by here again on later frames, so the queue is
    // searched first; a second entry would give the same actor two turns at the commands.
    bool there = false;
    for (int32_t k = 0; k < 4; ++k) there = there || scene_.ReadyEntry(k) == i;
    for (int32_t k = 0; k < 4 && !there; ++k)
      if (scene_.ReadyEntry(k) < 0) {
        scene_.SetReadyEntry(k, i);
        there = true;
      }
  }
  FillEnemyGauges(static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX)));
}

// Fills with the same formula as the actors but tests for a full gauge first, so an enemy is
// queued on a later frame than the one that filled it. When several are full, the lowest troop
// index goes first.
void TWukBattleStatusWindow::FillEnemyGauges(int32_t SumAgility) {
  TGameState& state = State();
  if (!state.Troop) return;
  const bool waitMode = state.System && state.System->BattleWaitMode != 0;
  const uint8_t phase = scene_.BattlePhase;
  for (int32_t i = 0; i < state.Troop->Count(); ++i) {
    if (scene_.AnyAnimationPlaying()) return;
    TWukgMonsterItem* enemy = state.Troop->MonsterAt(i);
    if (!enemy || !enemy->IsAlive()) continue;
    if (enemy->Gauge > kAtbGaugeMax && scene_.MonstersMayAct) {
      // Emptying the gauge and leaving action phase 0 keeps this enemy from filling, and so from
      // being queued again, until its phase is back at 0. The return below also costs the enemies
      // after it their step for this frame.
      enemy->Gauge = 0;
      enemy->ActionPhase = 1;
      scene_.LastActorId = -1;
      scene_.QueueEnemyAction(i);
      // At most one enemy is queued a frame.
      return;
    }
    if (enemy->ActionPhase == 0 && phase != TWukBattleScene::phasePartyCommand &&
        (!waitMode || phase == TWukBattleScene::phaseGauges)) {
      const int64_t divisor = std::max<int64_t>(
          1, static_cast<int64_t>(SumAgility) * 100 / (static_cast<int64_t>(enemy->Agility()) + 1));
      // Enemy gauges are not held at the maximum; they only stop short of
      // overflowing while enemies may not act.
      enemy->Gauge =
          static_cast<int32_t>(std::min<int64_t>(enemy->Gauge + kAtbGaugeMax / divisor, INT32_MAX));
    }
  }
}

// Takes the first actor who can no longer act out of the queue and moves the later entries up,
// keeping it free of gaps. The last pass copies ReadyEntry(4) into slot 3, so an index past the
// end has to read as -1.
void TWukBattleStatusWindow::MaintainReadyQueue() {
  if (scene_.ReadyEntry(0) < 0) return;
  for (int32_t k = 0; k < 4; ++k) {
    const int32_t index = scene_.ReadyEntry(k);
    if (index < 0) continue;
    const TWukgPlayerItem* actor = PartyMember(State(), index);
    if (actor && actor->CanAct()) continue;
    // One removal a frame.
    for (int32_t m = k; m < 4; ++m) scene_.ReadyQueue[static_cast<size_t>(m)] = scene_.ReadyEntry(m + 1);
    return;
  }
}

// Layout 0 opens the commands for the head of the ready queue at once. In the other layouts the
// player picks among the full actors with the cursor, except that an actor who acts by himself is
// taken first, without a key press.
void TWukBattleStatusWindow::ChooseActor() {
  TGameState& state = State();
  TWukgSystem& system = *state.System;
  const int32_t layout = scene_.BattleLayout();
  if (layout == 0) {
    if (scene_.CommandWindow.Active) {
      scene_.SetPhase(TWukBattleScene::phaseActorCommand);
      return;
    }
    const int32_t head = scene_.ReadyEntry(0);
    if (head < 0) return;
    const TWukgPlayerItem* actor = PartyMember(state, head);
    scene_.ActingMember = head;
    scene_.CurrentActorId = actor ? actor->ID : 0;
    scene_.OpenActorCommand(head);
    return;
  }
  if (Active) {
    int32_t member = FirstAutoActor();
    if (member < 0 && (TriggeredKeys() & kDecision)) {
      const TWukgPlayerItem* actor = PartyMember(state, Cursor);
      // The cursor may rest on an actor whose gauge is not full; decision then does nothing and
      // makes no sound.
      if (actor && actor->Gauge >= kAtbGaugeMax) {
        system.PlaySound(system.DecisionSound());
        member = Cursor;
      }
    }
    if (member >= 0) {
      SetCursor(member);
      ShowCursor(false);
      const TWukgPlayerItem* actor = PartyMember(state, member);
      scene_.ActingMember = member;
      scene_.CurrentActorId = actor ? actor->ID : 0;
      scene_.OpenActorCommand(member);
      return;
    }
  }
  const int32_t head = scene_.ReadyEntry(0);
  if (head < 0) {
    ShowCursor(false);
    return;
  }
  // The first actor to become ready wakes the window, with the cursor on him.
  if (!Active) {
    SetCursor(head);
    SetActive(true);
    scene_.OpenCommandForCursor();
  }
  if (PartyMember(state, Cursor) && (RepeatedKeys() & (kUp | kDown))) scene_.OpenCommandForCursor();
}

// Rows are redrawn every 8 frames only, so a changed HP can show a few frames late, while the
// gauges are drawn straight to the screen each frame and move smoothly. Layout 2 uses no rows and
// draws panels instead.
void TWukBattleStatusWindow::Draw() {
  if (!IsVisible()) return;
  TGameState& state = State();
  TNimbalBoard& screen = state.Draw->ScreenBoard();
  TWukSystemGraphic& skin = Skin();
  const int32_t layout = scene_.BattleLayout();
  const int32_t members = scene_.PartyCount();
  auto rowY = [this](int32_t i) { return Y + TextTop + LineHeight * i; };
  if (layout == 2) {
    DrawPanels();
  } else {
    if (FrameCounter % 8 == 0) {
      // Makes room for a member who joined during the battle; the count is not lowered here.
      if (ItemCount < members) ItemCount = members;
      DrawRows();
    }
    if (ScrollOffset != 0) Compose();
    const TRect dest = ScreenRect();
    if (NoBack == 0) screen.StretchDraw(dest, BackSheet, BackSheet.BoundsRect());
    const bool translucent = TranslucentSetting();
    // With translucent windows the gauge goes between the background and the text, so the text
    // stays on top. Without them a faint gauge is laid over the finished contents further down.
    // Gauge / 12000 gives the same pixel scale as Fill: 150000 becomes 12.
    if (layout == 1 && translucent)
      for (int32_t i = 0; i < members; ++i)
        if (const TWukgPlayerItem* actor = PartyMember(state, i))
          skin.DrawGauge(X + 212, rowY(i), actor->Gauge / 12000, 2);
    screen.StretchDraw(dest, ComposedSheet, ComposedSheet.BoundsRect());
    for (int32_t i = 0; i < members; ++i) {
      const TWukgPlayerItem* actor = PartyMember(state, i);
      if (!actor) continue;
      if (layout == 0) skin.DrawGauge(X + 176, rowY(i), actor->Gauge / 12000, 2);
      else if (!translucent) skin.DrawGaugeFaint(X + 212, rowY(i), actor->Gauge / 12000);
    }
  }
  if ((FrameCounter / 20) % 2 == 0) {
    if (TopRow > 0) skin.DrawUpArrow(X + Width / 2 - 8, Y);
    if ((TopRow + VisibleRows) * Columns < ItemCount) skin.DrawDownArrow(X + Width / 2 - 8, Y + Height - 8);
  }
  if (CursorShown && Active)
    if (const TWukgPlayerItem* actor = PartyMember(state, Cursor))
      skin.DrawBlinkCell2(actor->X, actor->Y - 40, FrameCounter);
}

// One 80-pixel panel for each member, with HP, SP and the time gauge on three lines beside the
// face.
void TWukBattleStatusWindow::DrawPanels() {
  TGameState& state = State();
  TWukSystemGraphic& skin = Skin();
  const int32_t top = TextTop, step = LineHeight;
  for (int32_t i = 0; i < scene_.PartyCount(); ++i) {
    const TWukgPlayerItem* actor = PartyMember(state, i);
    if (!actor) continue;
    const int32_t px = X + 80 * i;
    if (state.PartyInfo) state.PartyInfo->DrawFace(i, px, Y + top + step);
    skin.DrawGauge(px + 48, Y + top + step, Fill(actor->Hp, actor->MaxHp()), 0);
    // Start positions by number of digits, 8 pixels apart, so that the numbers end at the same
    // right edge: 250 has three digits and starts at 48, 7 starts at 64. The digit count is capped
    // at the table's size to keep the index inside it; the SP table has three entries.
    static constexpr int32_t kHpX[4] = {64, 56, 48, 40};
    skin.DrawDigits(px + kHpX[std::min(DigitCount(actor->Hp), 4) - 1], Y + top + step, actor->Hp);
    skin.DrawGauge(px + 48, Y + top + 2 * step, Fill(actor->Sp, actor->MaxSp()), 1);
    static constexpr int32_t kSpX[3] = {64, 56, 48};
    skin.DrawDigits(px + kSpX[std::min(DigitCount(actor->Sp), 3) - 1], Y + top + 2 * step, actor->Sp);
    skin.DrawGauge(px + 48, Y + top + 3 * step, actor->Gauge / 12000, 2);
  }
}

// ---------------------------------------------------------------------------
// Actor commands

TWukCommandWindow2::TWukCommandWindow2(TGameState& state, TWukBattleScene& scene)
    : TWukWindow(state), scene_(scene) {}

// The last row is the menu term and belongs to no battle command; the rows before it come from the
// actor's own commands. A row whose command is not in the database stays blank.
void TWukCommandWindow2::DrawItem(int32_t x, int32_t y, int32_t index) {
  if (index == ItemCount - 1) {
    DrawText(x, y, DbVocabulary ? DbVocabulary->MenuRow : std::string(), 0, false);
    return;
  }
  const TWukgPlayerItem* actor = State().Actors ? State().Actors->FindActor(ActorId) : nullptr;
  const int32_t id = actor ? actor->BattleCommand(index) : 0;
  const TWukBattleCMDItem* command = DbBattle && id > 0 ? DbBattle->Commands.Find(id) : nullptr;
  if (!command) return;
  // Kind 5 is the escape command; it is only greyed here, so choosing it has to be refused
  // elsewhere.
  const bool greyed = command->Kind == 5 && !scene_.CanActorEscape();
  DrawText(x, y, command->Name, greyed ? 3 : 0, false);
}

void TWukCommandWindow2::Update() {
  if (!IsOpen() || scene_.BattlePhase != TWukBattleScene::phaseActorCommand) return;
  TWukWindow::Update();
  scene_.CommandWindowUpdate();
}

// ---------------------------------------------------------------------------
// Enemies

TWukBattleMonsterWindow::TWukBattleMonsterWindow(TGameState& state, TWukBattleScene& scene)
    : TWukWindow(state), StateStrip(state), scene_(scene) {}

// In layout 0 the list fills the space left of the status window. In the other layouts it lies at
// y 256, below the 240 where the battle windows end, and serves only to hold the list and the
// cursor. The list is built before Refresh because DrawItem reads it.
void TWukBattleMonsterWindow::Setup() {
  StateStrip.Setup(0, 0, 320, 32);
  if (scene_.BattleLayout() == 0) {
    const int32_t s = scene_.SmallWindows() ? 12 : 0;
    TWukWindow::Setup(0, 160 + s, 104, 80 - s);
  } else {
    TWukWindow::Setup(0, 256, 32, 80);
  }
  BuildList();
  SetActive(true);
  Refresh();
}

// Packs the living enemies into consecutive rows. With enemy 1 of three fallen, the rows hold 0
// and 2, so cursor 1 means troop index 2. The unused entries are set to -1 so that RefreshList can
// compare whole arrays. The display states read by the state strip are collected here too.
void TWukBattleMonsterWindow::BuildList() {
  TGameState& state = State();
  Listed = 0;
  EnemyIndexes.fill(-1);
  if (state.Troop)
    for (int32_t i = 0; i < state.Troop->Count() && Listed < kMaxListed; ++i) {
      TWukgMonsterItem* enemy = state.Troop->MonsterAt(i);
      if (!enemy || !enemy->IsAlive()) continue;
      enemy->CollectDisplayStates();
      EnemyIndexes[static_cast<size_t>(Listed++)] = i;
    }
  ItemCount = Listed;
}

void TWukBattleMonsterWindow::RefreshList() {
  // The rows must not shift under the cursor while the player is choosing. An enemy that falls
  // meanwhile stays listed, so SelectedEnemy can return one that is no longer alive.
  if (Active) return;
  const std::array<int32_t, kMaxListed> before = EnemyIndexes;
  const int32_t listedBefore = Listed;
  BuildList();
  // The names are drawn again only when the list changed.
  if (IsVisible() && (Listed != listedBefore || EnemyIndexes != before)) Refresh();
}

int32_t TWukBattleMonsterWindow::SelectedEnemy() const {
  return Cursor >= 0 && Cursor < Listed ? EnemyIndexes[static_cast<size_t>(Cursor)] : -1;
}

// Looks at the first slot only, which relies on the collected states being filled in from the
// front.
bool TWukBattleMonsterWindow::SelectedHasStates() const {
  const int32_t index = SelectedEnemy();
  const TWukgMonsterItem* enemy = index >= 0 && State().Troop ? State().Troop->MonsterAt(index) : nullptr;
  return enemy && enemy->DisplayStates[0] > 0;
}

// Up to five state names stand 54 pixels apart, from x 8 to 224. A state missing from the database
// leaves its place empty, and with no name at all the strip is not drawn.
void TWukBattleMonsterWindow::DrawStateStrip() {
  const int32_t index = SelectedEnemy();
  const TWukgMonsterItem* enemy = index >= 0 && State().Troop ? State().Troop->MonsterAt(index) : nullptr;
  if (!enemy || !StateStrip.IsVisible()) return;
  StateStrip.Refresh();
  bool drawn = false;
  for (int32_t slot = 0; slot < 5; ++slot) {
    const int32_t id = enemy->DisplayStates[static_cast<size_t>(slot)];
    const TWukStatusItem* s = id > 0 && DbStatus ? DbStatus->Find(id) : nullptr;
    if (!s) continue;
    StateStrip.DrawText(54 * slot + 8, 8, s->Name, s->Color, true);
    drawn = true;
  }
  if (drawn) StateStrip.Draw();
}

void TWukBattleMonsterWindow::DrawItem(int32_t x, int32_t y, int32_t index) {
  if (index < 0 || index >= Listed) return;
  const TWukgMonsterItem* enemy =
      State().Troop ? State().Troop->MonsterAt(EnemyIndexes[static_cast<size_t>(index)]) : nullptr;
  if (enemy) DrawText(x, y, enemy->GetName(), 0, false);
}

void TWukBattleMonsterWindow::Hide() {
  // The strip is a window of its own and would stay visible if only the list were hidden.
  StateStrip.Hide();
  TWukWindow::Hide();
}

// ---------------------------------------------------------------------------
// Battle messages

void TWukBattleMessageWindow::Open() {
  Setup(0, 0, 320, 32);
  for (std::string& l : Lines) l.clear();
  Refresh();
}

void TWukBattleMessageWindow::SetLine(int32_t Index, const std::string& Text) {
  if (Index < 0 || Index > 3) throw EAssertionFailed("WS_Battle", 1389);
  Lines[static_cast<size_t>(Index)] = Text;
  Refresh();
}

void TWukBattleMessageWindow::Refresh() {
  TWukWindow::Refresh();
  if (!IsVisible()) return;
  // Only the first line lies inside the window.
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t y = 8 + 16 * i;
    if (y + 2 < ContentsSheet.Height() && !Lines[static_cast<size_t>(i)].empty())
      DrawText(8, y, Lines[static_cast<size_t>(i)], 0, true);
  }
}

void TWukBattleMessageWindow::Hide() {
  for (std::string& l : Lines) l.clear();
  TWukWindow::Hide();
}
