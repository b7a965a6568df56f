/*
 * Runs the title screen from Update: the first call after a Reset does the whole set-up with
 * nested waits, and later calls only poll the command window. AnySave, found during set-up,
 * decides both the colour of the continue command and whether choosing it is accepted. New game
 * and continue go through Leave, which drops the set-up so that the next Update builds it again;
 * quitting keeps it and asks the window to close. FirstEntry carries the kind of entry across that
 * reset.
 */
#include "scenes/WS_Title.h"

#include <algorithm>
#include <string>

#include "data/DataBaseObj.h"
#include "data/RuntimeData.h"
#include "data/WD_Vocabulary.h"
#include "game/GameState.h"
#include "game/SaveData.h"
#include "game/WGD_System.h"
#include "media/MultiInput.h"
#include "media/NimbalBoard.h"
#include "media/NimbalDraw.h"

namespace {

constexpr int32_t kSaveSlots = 15;
// Colours of the skin: normal text, and a command that cannot be chosen.
constexpr int32_t kNormalColor = 0;
constexpr int32_t kDisabledColor = 3;

bool Held(TGameState& state, int button) {
  return state.Input && (state.Input->Held & TMultiInput::Bit(button));
}

}  // namespace

TWukTitleScene::TWukTitleScene(TGameState& state, TWukgSaveData& root)
    : TWukScene(state), CommandWindow(state), root_(root) {
  // The qualified name makes plain that this class's own Reset runs, since a virtual call in a
  // constructor reaches no further derived class.
  TWukTitleScene::Reset();
}

void TWukTitleScene::Reset() {
  TWukScene::Reset();
  Entered = false;
  FirstEntry = true;
  Picture.FreePixels();
  CommandWindow.Hide();
}

void TWukTitleScene::ShowLogo() {
  TGameState& state = State();
  FadeIn(10);
  // Loading the logo took time the frames must not make up for.
  DrawComponent().ResetTiming();
  // The logo stands for 20 frames whatever is pressed; after that, holding the decision button
  // cuts the remaining 60 short.
  for (int i = 0; i < 20; ++i) WaitFrame();
  for (int i = 0; i < 60; ++i) {
    if (state.Input) state.Input->Update();
    if (Held(state, TMultiInput::btnDecision)) break;
    WaitFrame();
  }
  FlushInput();
  FadeOut(10);
}

void TWukTitleScene::Enter() {
  TGameState& state = State();
  TGameFlags& flags = state.Flags;
  TWukgSystem& system = *state.System;
  Entered = true;
  Picture.SetSize(320, 240);
  // ShowLogo lives in the game flags, so it stays cleared when a Reset sets FirstEntry again, and
  // the logo is not repeated.
  if (FirstEntry && flags.ShowLogo) {
    for (int i = 0; i < 10; ++i) WaitFrame();
    Picture.LoadFromXyzResource("LOGO1", true);
    ShowLogo();
    flags.ShowLogo = false;
  }
  AnySave = false;
  // A slot counts only if its header loads and carries a save time above zero. One such slot is
  // enough, so the scan stops there.
  for (int32_t slot = 1; slot <= kSaveSlots; ++slot)
    if (root_.LoadHeader(slot) && state.Header && state.Header->SaveTime > 0) {
      AnySave = true;
      break;
    }
  // The title picture is never drawn while the title is hidden, so a game
  // without one can still be played that way.
  if (flags.ShowTitle)
    Picture.LoadFromFile(FindAssetFile(DbSystemOrDefaults().TitlePicture, "Title", PictureExtensions), true);
  if (flags.ShowTitle) system.PlayMusic(system.TitleMusic(), false);

  const TWukVocabulary& terms = Terms();
  const size_t longest =
      std::max({terms.TitleNewGame.size(), terms.TitleContinue.size(), terms.TitleQuit.size()});
  // Six pixels a byte plus a margin of 8 on both sides: a longest term of 8 bytes gives a width of
  // 64, and x becomes 128, which centres the window on 320.
  const int32_t w = 6 * static_cast<int32_t>(longest) + 16;
  if (flags.ShowTitle && FirstEntry) FadeIn(3);
  const int32_t x = 160 - w / 2;
  if (flags.ShowTitle) CommandWindow.Setup(x, 148, w, 64, FirstEntry);
  else CommandWindow.Setup(x, 88, w, 64, false);
  CommandWindow.DrawText(8, 8, terms.TitleNewGame, kNormalColor, true);
  CommandWindow.DrawText(8, 24, terms.TitleContinue, AnySave ? kNormalColor : kDisabledColor, true);
  CommandWindow.DrawText(8, 40, terms.TitleQuit, kNormalColor, true);
  CommandWindow.SetActive(true);
  if (!FirstEntry) CommandWindow.SetCursor(1);
  FadeIn(20);
}

void TWukTitleScene::Update() {
  if (!Entered) Enter();
  CommandWindow.Update();
  if (!CommandWindow.IsOpen() || !ButtonTriggered(State().Input, TMultiInput::btnDecision)) return;
  switch (CommandWindow.Cursor) {
    case 0:
      NewGame();
      break;
    case 1:
      Continue();
      break;
    case 2:
      Quit();
      break;
    default:
      break;
  }
}

void TWukTitleScene::Leave() {
  FadeToBlack(20);
  Reset();
  // Must follow Reset, which sets FirstEntry to true.
  FirstEntry = false;
}

void TWukTitleScene::NewGame() {
  TGameState& state = State();
  TWukgSystem& system = *state.System;
  system.PlaySound(system.DecisionSound());
  system.FadeOutMusic(800);
  Leave();
  TNimbalDraw& draw = DrawComponent();
  for (int i = 0; i < 48; ++i) draw.WaitFrame();
  system.StopMusic();
  for (int i = 0; i < 16; ++i) draw.WaitFrame();
  // The field is made the current scene before the new game is set up, and is faded in only
  // afterwards.
  state.SetSceneIndex(sceneField);
  root_.NewGame();
  if (TSceneBaseLink* field = state.Links.Scene(sceneField)) field->FadeIn(3);
}

void TWukTitleScene::Continue() {
  TGameState& state = State();
  TWukgSystem& system = *state.System;
  // Loading needs the save-file scene; without it no save can be opened.
  TSaveSceneLink* save = state.Links.Save;
  if (!AnySave || !save || !state.Links.Scene(sceneSaveFile)) {
    system.PlaySound(system.BuzzerSound());
    return;
  }
  system.PlaySound(system.DecisionSound());
  // Only after the checks above: a refused continue leaves the title set up and usable.
  Leave();
  state.SetSceneIndex(sceneSaveFile);
  save->SaveMode = false;
  save->FromMenu = false;
}

void TWukTitleScene::Quit() {
  TWukgSystem& system = *State().System;
  system.PlaySound(system.DecisionSound());
  system.FadeOutMusic(400);
  FadeOut(4);
  DrawComponent().RequestClose();
}

void TWukTitleScene::Draw() {
  if (!Entered) return;
  TGameState& state = State();
  TNimbalBoard& screen = Screen();
  const TPaletteEntry back = state.System ? state.System->Skin.BackgroundColor() : TPaletteEntry{};
  screen.FillRect(Rect(0, 0, screen.Width(), screen.Height()), back.Red, back.Green, back.Blue);
  // Picture holds the logo while ShowLogo is set. With the title hidden, clearing that flag also
  // stops the logo from being drawn behind the commands.
  if (state.Flags.ShowLogo || state.Flags.ShowTitle) screen.Draw(0, 0, Picture, Picture.BoundsRect());
  CommandWindow.Draw();
}
