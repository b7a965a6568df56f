#include "scenes/WS_SaveFile.h"

#include <algorithm>

#include "data/DataBaseObj.h"
#include "data/WD_Vocabulary.h"
#include "game/GameState.h"
#include "game/SaveData.h"
#include "game/WGD_System.h"
#include "game/interpreter/ScripterWorld.h"
#include "media/MultiInput.h"
#include "media/NimbalBoard.h"
#include "media/NimbalDraw.h"
#include "platform/codepage/code_page.h"

namespace {

// What the help line says after a save that could not be written.
const char* const kSaveDiskFullText = "磁盘空间不足，无法存档。";
const char* const kSaveNotPermittedText = "存档文件夹不允许写入，无法存档。";
const char* const kSaveFailedText = "无法写入存档文件。";

const char* SaveFailureText(TSaveFailure failure) {
  switch (failure) {
    case TSaveFailure::DiskFull:
      return kSaveDiskFullText;
    case TSaveFailure::NotPermitted:
      return kSaveNotPermittedText;
    default:
      return kSaveFailedText;
  }
}

}  // namespace

TWukSaveFileScene::TWukSaveFileScene(TGameState& state, TWukgSaveData& root)
    : TWukScene(state), HelpWindow(state), root_(root) {
  for (int32_t slot = 1; slot <= kSlots; ++slot)
    slots_[static_cast<size_t>(slot - 1)] = std::make_unique<TWukSaveFileWindow>(state, slot);
  Reset();
}

void TWukSaveFileScene::Reset() {
  TWukScene::Reset();
  Entered = false;
  HelpWindow.Hide();
  SaveMode = false;
  FromMenu = false;
  TopSlot = 1;
  Cursor = 1;
  BlinkCounter = 0;
  ScrollOffset = 0;
  damaged_.fill(false);
}

void TWukSaveFileScene::Enter() {
  TGameState& state = State();
  Screen().Clear();
  DrawComponent().Present();
  Entered = true;
  HelpWindow.Setup(0, 0, 320, 32);
  HelpWindow.SetText(SaveMode ? Terms().SavePrompt : Terms().LoadPrompt);
  pictures_.Clear();
  for (int32_t slot = 1; slot <= kSlots; ++slot)
    SlotWindow(slot).SetupSlot(root_, SaveMode, damaged_[static_cast<size_t>(slot - 1)], pictures_);
  pictures_.Clear();
  if (SaveMode) {
    // The slot saved last, as the save file recorded it.
    Cursor = std::clamp(state.System->LastSaveSlot, 1, kSlots);
  } else {
    // The newest save; the lower slot wins a tie, slot 1 when none holds one.
    Cursor = 1;
    double newest = 0;
    for (int32_t slot = 1; slot <= kSlots; ++slot) {
      const double time = SlotWindow(slot).SaveTime;
      if (time > newest) {
        newest = time;
        Cursor = slot;
      }
    }
  }
  TopSlot = std::max(1, Cursor - 2);
  SlotWindow(Cursor).SetActive(true);
  BlinkCounter = 0;
  FadeIn(20);
}

void TWukSaveFileScene::Leave() {
  FadeToBlack(20);
  Entered = false;
  HelpWindow.Hide();
  BlinkCounter = 0;
  ScrollOffset = 0;
}

void TWukSaveFileScene::Update() {
  if (!Entered) Enter();
  HelpWindow.Update();
  for (int32_t slot = 1; slot <= kSlots; ++slot) SlotWindow(slot).Update();
  BlinkCounter += 1;
  if (ScrollOffset < 0) ScrollOffset = std::min(ScrollOffset + 8, 0);
  else if (ScrollOffset > 0) ScrollOffset = std::max(ScrollOffset - 8, 0);

  const TMultiInput* input = State().Input;
  const uint32_t repeated = input ? input->Repeated : 0;
  const uint32_t triggered = input ? input->Triggered : 0;
  if (ScrollOffset == 0) {
    if ((repeated & TMultiInput::Bit(TMultiInput::btnDown)) && Cursor < kSlots) MoveCursor(1);
    else if ((repeated & TMultiInput::Bit(TMultiInput::btnUp)) && Cursor > 1) MoveCursor(-1);
  }
  if (triggered & TMultiInput::Bit(TMultiInput::btnDecision)) {
    if (SaveMode) SaveToSlot();
    else LoadFromSlot();
  } else if (triggered & TMultiInput::Bit(TMultiInput::btnCancel)) {
    Cancel();
  }
}

void TWukSaveFileScene::MoveCursor(int32_t step) {
  TWukgSystem& system = *State().System;
  system.PlaySound(system.CursorSound());
  // The old slot's cursor goes: one cursor shows at a time.
  SlotWindow(Cursor).ShowCursor(false);
  HelpWindow.SetText(SaveMode ? Terms().SavePrompt : Terms().LoadPrompt);
  Cursor += step;
  SlotWindow(Cursor).SetActive(true);
  if (step > 0 && Cursor - 3 >= TopSlot) {
    TopSlot += 1;
    ScrollOffset = -64;
  } else if (step < 0 && Cursor < TopSlot) {
    TopSlot -= 1;
    ScrollOffset = 64;
  }
}

void TWukSaveFileScene::SaveToSlot() {
  TGameState& state = State();
  TWukgSystem& system = *state.System;
  // The last slot and the count move only when the file was written; a
  // failed save keeps the game and the slot's old file as they were.
  if (!root_.SaveGame(Cursor)) {
    system.PlaySound(system.BuzzerSound());
    // The reason in the help line until the cursor moves (the log has the
    // whole of it).
    HelpWindow.SetText(platform::Utf8ToCodePage(SaveFailureText(root_.LastSaveFailure)));
    return;
  }
  system.PlaySound(system.DecisionSound());
  Leave();
  state.SetSceneIndex(FromMenu ? sceneMenu : sceneField);
}

void TWukSaveFileScene::LoadFromSlot() {
  TGameState& state = State();
  TWukgSystem& system = *state.System;
  if (!SlotWindow(Cursor).HoldsSave()) {
    system.PlaySound(system.BuzzerSound());
    return;
  }
  system.PlaySound(system.DecisionSound());
  system.FadeOutMusic(800);
  Leave();
  TNimbalDraw& draw = DrawComponent();
  for (int i = 0; i < 48; ++i) draw.WaitFrame();
  system.StopMusic();
  for (int i = 0; i < 16; ++i) draw.WaitFrame();
  if (root_.Load(Cursor) != TLoadResult::Loaded) {
    // The game is as it was: the list opens again, this slot empty.
    damaged_[static_cast<size_t>(Cursor - 1)] = true;
    system.PlaySound(system.BuzzerSound());
    return;
  }
  // The loaded record's system: sounds and music are the save's from here.
  TWukgSystem& loaded = *state.System;
  state.SetSceneIndex(sceneField);
  loaded.CurrentMusic.FadeIn = 0;
  loaded.PlayMusic(loaded.CurrentMusic, true);
  scripter_world::RefreshAllPages(state);
  if (TSceneBaseLink* field = state.Links.Scene(sceneField)) field->FadeIn(3);
}

void TWukSaveFileScene::Cancel() {
  TGameState& state = State();
  state.System->PlaySound(state.System->CancelSound());
  Leave();
  if (!SaveMode) state.SetSceneIndex(sceneTitle);
  else state.SetSceneIndex(FromMenu ? sceneMenu : sceneField);
}

void TWukSaveFileScene::Draw() {
  if (!Entered) return;
  TGameState& state = State();
  TNimbalBoard& screen = Screen();
  const TPaletteEntry back = state.System->Skin.BackgroundColor();
  screen.FillRect(Rect(0, 0, screen.Width(), screen.Height()), back.Red, back.Green, back.Blue);
  for (int32_t slot = 1; slot <= kSlots; ++slot) {
    TWukSaveFileWindow& w = SlotWindow(slot);
    w.Y = 64 * (slot - TopSlot) + 40 - ScrollOffset;
    // Windows wholly above or below the screen would be clipped away.
    if (w.Y + w.Height <= 0 || w.Y >= screen.Height()) continue;
    w.Draw();
  }
  HelpWindow.Draw();
  screen.FillRect(Bounds(0, 32, 320, 8), back.Red, back.Green, back.Blue);
  screen.FillRect(Bounds(0, 232, 320, 8), back.Red, back.Green, back.Blue);
  if ((BlinkCounter / 20) % 2 == 0) {
    if (TopSlot > 1) state.System->Skin.DrawUpArrow(152, 32);
    if (TopSlot < kSlots - 2) state.System->Skin.DrawDownArrow(152, 232);
  }
}
