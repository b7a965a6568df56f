/*
 * Loads a full-screen picture on the first Update and fades it in, then waits for a key while Draw
 * paints it. Entered ties the two together: until it is set, Draw paints nothing.
 */
#include "scenes/WS_GameOver.h"

#include "data/RuntimeData.h"
#include "game/GameState.h"
#include "game/WGD_System.h"
#include "media/MultiInput.h"
#include "media/NimbalBoard.h"
#include "media/NimbalDraw.h"

TWukGameOverScene::TWukGameOverScene(TGameState& state) : TWukScene(state) { TWukGameOverScene::Reset(); }

void TWukGameOverScene::Reset() {
  TWukScene::Reset();
  Entered = false;
  Picture.FreePixels();
}

void TWukGameOverScene::Enter() {
  Picture.SetSize(320, 240);
  Picture.LoadFromFile(FindAssetFile(DbSystemOrDefaults().GameOverPicture, "GameOver", PictureExtensions),
                       true);
  Entered = true;
  FadeIn(1);
}

void TWukGameOverScene::Update() {
  if (!Entered) Enter();
  const TMultiInput* input = State().Input;
  const uint32_t keys = TMultiInput::Bit(TMultiInput::btnDecision) | TMultiInput::Bit(TMultiInput::btnCancel);
  if (!input || !(input->Triggered & keys)) return;
  FadeOut(1);
  // Has to come before the component's reset, which leaves by an exception; otherwise Entered and
  // the picture's pixels would remain.
  Reset();
  DrawComponent().Reset();
}

void TWukGameOverScene::Draw() {
  if (!Entered) return;
  TNimbalBoard& screen = Screen();
  screen.Clear();
  screen.Draw(0, 0, Picture, Picture.BoundsRect());
}
