/*
 * Compares the main form's current screen board with a golden frame; FormWukGameMain must exist by
 * then.
 */
#include "tests/support/GoldenScreen.h"

#include "media/NimbalBoard.h"
#include "media/NimbalDraw.h"
#include "scenes/GameMain.h"
#include "tests/support/GoldenFrame.h"
#include "tests/support/PlayHarness.h"

testing::AssertionResult ScreenMatchesGolden(const std::string& name) {
  return BoardMatchesGolden(name, FormWukGameMain->Draw().ScreenBoard());
}
