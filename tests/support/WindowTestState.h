// A game state for window and scene tests: a temporary game folder, a
// database at its defaults, the headless host with a presentation component
// (window mode) and an input object, recorded audio, the system record and
// the party info. The skin's System picture is a probe: every 8x8 piece has
// an index of its own (1 + column + 20 x row) and every index its own colour,
// so a window's pixels tell which piece of the skin they came from.
#pragma once

#include <memory>

#include "data/DataBaseObj.h"
#include "game/GR_System.h"
#include "game/GameState.h"
#include "game/WGD_PartyInfo.h"
#include "game/WGD_System.h"
#include "media/MultiInput.h"
#include "media/NimbalDraw.h"
#include "platform/headless_host.h"
#include "tests/support/FakePartyActors.h"
#include "tests/support/GameStateFixture.h"
#include "tests/support/RecordingAudio.h"
#include "tests/support/TempGameFolder.h"

struct TWindowTestState {
  TWindowTestState() : host(platform::CreateHeadlessHost()), draw(*host), input(host->headlessInput) {
    draw.SetScreenMode(smWindow);
    draw.Initialize();
    g.State.Draw = &draw;
    g.State.Input = &input;
    g.State.Audio = &audio;
    g.State.PartyActors = &actors;
    DbSystem->CursorSound.Name = "Cursor";
    DbSystem->DecisionSound.Name = "Decision";
    DbSystem->CancelSound.Name = "Cancel";
    DbSystem->BuzzerSound.Name = "Buzzer";
    g.State.System = std::make_unique<TWukgSystem>(g.State);
    g.State.PartyInfo = std::make_unique<TWukgPartyInfo>(g.State);
    TNimbalSheet& s = g.State.System->Skin.SystemSheet();
    for (int i = 0; i < 256; ++i)
      s.SetPaletteEntry(i, static_cast<uint8_t>(i * 37), static_cast<uint8_t>(255 - i),
                        static_cast<uint8_t>(i * 11));
    s.UpdateColorTable();
    for (int y = 0; y < s.Height(); ++y)
      for (int x = 0; x < s.Width(); ++x) s.ScanLine(y)[x] = static_cast<uint8_t>(1 + x / 8 + 20 * (y / 8));
    audio.Clear();
  }

  TGameState& State() { return g.State; }
  TWukgSystem& System() { return *g.State.System; }
  TWukgPartyInfo& Party() { return *g.State.PartyInfo; }

  TTempGameFolder folder{"windows"};
  TWukDataBase db;
  std::unique_ptr<platform::HeadlessHost> host;
  TNimbalDraw draw;
  TMultiInput input;
  TRecordingAudio audio;
  TFakePartyActors actors;
  TGameStateFixture g;
};
