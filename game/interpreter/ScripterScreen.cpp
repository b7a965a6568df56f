// The commands that act on what the player sees and hears, and the two that
// wait for time or keys: hiding and showing the screen, tint, flash and
// shake, the camera pan, weather, pictures, battle animations on the map,
// music and sound, movies, timed waits and key input.
#include <algorithm>
#include <cstdint>
#include <string>

#include "data/DataBaseObj.h"
#include "data/RuntimeData.h"
#include "data/WD_Animation.h"
#include "game/GameAudio.h"
#include "game/GameState.h"
#include "game/SceneLink.h"
#include "game/WGD_Party.h"
#include "game/WGD_Picture.h"
#include "game/WGD_Screen.h"
#include "game/WGD_System.h"
#include "game/interpreter/ScripterCommands.h"
#include "game/interpreter/ScripterWorld.h"
#include "game/interpreter/WGD_Scripter.h"
#include "media/MultiInput.h"
#include "media/NimbalBoard.h"
#include "media/NimbalDraw.h"

namespace {

TWukgSystem& System(TWukgBaseScripter& s) { return *s.State().System; }
TWukgScreen& Screen(TWukgBaseScripter& s) { return *s.State().Screen; }

// A fresh input snapshot in the middle of a frame.
void TakeInput(TGameState& state) {
  if (state.Input) state.Input->Update();
}

// Wait flags sit out the effect's duration, one frame at least.
void WaitFrames(TWukgBaseScripter& s, int32_t frames) { s.WaitCounter = std::max(1, frames); }

// A position given by constants, or by the variables whose ids the
// arguments hold.
void ReadPosition(TWukgBaseScripter& s, const TWukEventScriptLine& line, int32_t source, int32_t& x,
                  int32_t& y) {
  x = line.Arg(source + 1);
  y = line.Arg(source + 2);
  if (line.Arg(source) != 0) {
    x = System(s).Variable(x);
    y = System(s).Variable(y);
  }
}

// A transition type of a command: a negative one is the system's teleport
// type; otherwise the low byte, as the scene takes a byte.
uint8_t TransitionType(int32_t arg, uint8_t teleportType) {
  return arg < 0 ? teleportType : static_cast<uint8_t>(arg & 0xFF);
}

// 11010: nothing more when the screen is black already.
void EraseScreen(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TGameState& state = s.State();
  const uint8_t type = TransitionType(line.Arg(0), System(s).TeleportEraseTransition());
  if (TMessageWindowLink* window = state.Links.MessageWindow) window->Hide();
  if (state.Draw && state.Draw->ScreenBoard().Brightness <= 0) return;
  if (TSceneBaseLink* field = state.Links.Scene(sceneField)) field->EraseTransition(type);
}

// 11020
void ShowScreen(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TGameState& state = s.State();
  const uint8_t type = TransitionType(line.Arg(0), System(s).TeleportShowTransition());
  if (TMessageWindowLink* window = state.Links.MessageWindow) window->Hide();
  if (TSceneBaseLink* field = state.Links.Scene(sceneField)) field->ShowTransition(type);
}

// 11030
void TintScreen(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  const int32_t frames = ScriptFrames(line.Arg(4));
  Screen(s).StartTone(line.Arg(0), line.Arg(1), line.Arg(2), line.Arg(3), frames);
  if (line.Arg(5) != 0) WaitFrames(s, frames);
}

// 11040: mode 0 once (with its wait), 1 repeating, 2 stop.
void FlashScreen(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  const int32_t frames = ScriptFrames(line.Arg(4));
  switch (line.Arg(6)) {
    case 0:
      Screen(s).StartFlash(line.Arg(0), line.Arg(1), line.Arg(2), line.Arg(3), frames, 0);
      if (line.Arg(5) != 0) WaitFrames(s, frames);
      break;
    case 1:
      Screen(s).StartFlash(line.Arg(0), line.Arg(1), line.Arg(2), line.Arg(3), frames, 1);
      break;
    case 2:
      Screen(s).StopFlash();
      break;
    default:
      break;
  }
}

// 11050: mode 0 for a time (with its wait), 1 continuous, 2 stop.
void ShakeScreen(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  switch (line.Arg(4)) {
    case 0: {
      const int32_t frames = ScriptFrames(line.Arg(2));
      Screen(s).StartShake(line.Arg(0), line.Arg(1), frames, 0);
      if (line.Arg(3) != 0) WaitFrames(s, frames);
      break;
    }
    case 1:
      Screen(s).StartShake(line.Arg(0), line.Arg(1), kContinuousShakeFrames, 1);
      break;
    case 2:
      Screen(s).StopShake();
      break;
    default:
      break;
  }
}

// 11060: 0 fixes the camera, 1 lets it follow the party, 2 pans, 3 pans
// back.
void PanScreen(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TWukgParty* party = s.State().Party.get();
  if (!party) return;
  const int32_t action = line.Arg(0);
  switch (action) {
    case 0:
      party->CameraFollows = 0;
      break;
    case 1:
      party->CameraFollows = 1;
      break;
    case 2:
      party->StartPan(line.Arg(1), line.Arg(2), line.Arg(3));
      break;
    case 3:
      party->ResetPan(line.Arg(3));
      break;
    default:
      break;
  }
  if (action > 1 && line.Arg(4) != 0) s.WaitCounter = party->PanFramesLeft();
}

// 11070
void Weather(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  Screen(s).SetWeather(line.Arg(0), line.Arg(1));
}

// 11110. A picture number outside 1 to 50 does nothing.
void ShowPicture(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TWukgPictureItem* picture = s.State().Picture->Get(line.Arg(0));
  if (!picture) return;
  int32_t x = 0, y = 0;
  ReadPosition(s, line, 1, x, y);
  const int32_t bottom = line.ArgCount() >= 16 ? line.Arg(14) : line.Arg(6);
  // The scroll and split flags are bytes, taken as given.
  picture->Show(line.Text, x, y, static_cast<uint8_t>(line.Arg(4)), line.Arg(5), line.Arg(6), bottom,
                static_cast<uint8_t>(line.Arg(7)), line.Arg(8), line.Arg(9), line.Arg(10), line.Arg(11),
                line.Arg(12), line.Arg(13));
}

// 11120
void MovePicture(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TWukgPictureItem* picture = s.State().Picture->Get(line.Arg(0));
  if (!picture) return;
  int32_t x = 0, y = 0;
  ReadPosition(s, line, 1, x, y);
  const int32_t frames = ScriptFrames(line.Arg(14));
  const int32_t bottom = line.ArgCount() >= 17 ? line.Arg(16) : line.Arg(6);
  picture->Move(x, y, line.Arg(5), line.Arg(6), bottom, line.Arg(8), line.Arg(9), line.Arg(10), line.Arg(11),
                line.Arg(12), line.Arg(13), frames);
  if (line.Arg(15) != 0) WaitFrames(s, frames);
}

// 11130
void ErasePicture(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  if (TWukgPictureItem* picture = s.State().Picture->Get(line.Arg(0))) picture->Erase();
}

// 11210: the wait is twice the frame count, with no minimum.
void ShowAnimation(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TGameState& state = s.State();
  const int32_t frameEvent = s.CurrentFrame().EventId;
  const int32_t id = line.Arg(0);
  const int32_t target = line.Arg(1) == kCharacterThisEvent ? frameEvent : line.Arg(1);
  const bool wait = line.Arg(2) != 0;
  const auto whole = static_cast<uint8_t>(line.Arg(3));  // a byte, as given
  const int32_t frames = DbAnimation->ItemById(id).FrameCount();
  // A target that names no character raises "指定了无效的命令。".
  scripter_world::CharacterById(state, frameEvent, line.Arg(1));
  Screen(s).ShowMapAnimation(id, 0, target, whole);
  if (wait) s.WaitCounter = frames * 2;
}

// 11410: a time, or (with the second argument) a key.
void Wait(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  if (line.ArgCount() >= 2 && line.Arg(1) != 0) {
    s.WaitKeyPress = 1;
    TakeInput(s.State());
  } else {
    WaitFrames(s, ScriptFrames(line.Arg(0)));
  }
}

// 11510
void PlayMusic(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TWukMusic music;
  music.Name = line.Text;
  music.FadeIn = line.Arg(0);
  music.Volume = line.Arg(1);
  music.Tempo = line.Arg(2);
  music.Balance = line.Arg(3);
  System(s).PlayMusic(music, false);
}

// 11520
void FadeOutMusic(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  System(s).FadeOutMusic(line.Arg(0));
}

// 11530
void MemoriseMusic(TWukgBaseScripter& s, const TWukEventScriptLine&) {
  TWukgSystem& system = System(s);
  system.MemorisedMusic.Assign(system.CurrentMusic);
}

// 11540
void PlayMemorisedMusic(TWukgBaseScripter& s, const TWukEventScriptLine&) {
  TWukgSystem& system = System(s);
  system.MemorisedMusic.FadeIn = 0;
  system.PlayMusic(system.MemorisedMusic, false);
}

// 11550
void PlaySound(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TWukSound sound;
  sound.Name = line.Text;
  sound.Volume = line.Arg(0);
  sound.Tempo = line.Arg(1);
  sound.Balance = line.Arg(2);
  if (sound.IsOff()) s.State().Audio->StopSounds();
  else System(s).PlaySound(sound);
}

// 11560: the WAVE output is released while the movie plays and opened
// again afterwards, also when the movie raises. Music that this command
// stopped starts again; music that was stopped before it stays stopped.
void PlayMovie(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  TGameState& state = s.State();
  TWukgSystem& system = System(s);
  const bool stoppedBefore = system.MusicStopped != 0;
  if (!system.CurrentMusic.IsOff() && IsRiffFile(TWukgSystem::MusicPath(system.CurrentMusic.Name)))
    system.FadeOutMusic(0);
  int32_t x = 0, y = 0;
  ReadPosition(s, line, 0, x, y);
  const int32_t width = line.Arg(3);
  const int32_t height = line.Arg(4);
  const std::string path = FindAssetFile(line.Text, "Movie", MovieExtensions);
  struct TWaveBack {
    TGameState& state;
    ~TWaveBack() {
      state.Audio->InitWave();
      if (state.System) state.System->PreloadSystemSounds();
    }
  };
  state.Audio->FreeWave();
  {
    TWaveBack back{state};
    if (state.Draw) state.Draw->PlayMovie(path, x, y, width, height);
    TakeInput(state);
  }
  // The fade-in is spent in both cases: a save keeps none.
  system.CurrentMusic.FadeIn = 0;
  if (stoppedBefore) return;
  system.PlayMusic(system.CurrentMusic, false);
}

// 11610. The accepted keys and the time measure are bytes: each keeps its
// argument's low byte (a 2 stays 2, a 256 accepts nothing), and the key
// reader tests them for non-zero.
void KeyInput(TWukgBaseScripter& s, const TWukEventScriptLine& line) {
  const int32_t n = line.ArgCount();
  auto flag = [&line](int32_t i) { return static_cast<uint8_t>(line.Arg(i)); };
  s.KeyVariable = line.Arg(0);
  s.KeyDirections = flag(2);
  s.KeyDecision = flag(3);
  s.KeyCancel = flag(4);
  s.KeyDigits = s.KeyOperators = s.MeasureTime = 0;
  s.KeyShift = s.KeyDown = s.KeyLeft = s.KeyRight = s.KeyUp = 0;
  s.TimeVariable = 0;
  if (n >= 11) {
    s.KeyDigits = flag(5);
    s.KeyOperators = flag(6);
    s.TimeVariable = line.Arg(7);
    s.MeasureTime = flag(8);
    s.KeyDirections = 0;
    s.KeyShift = flag(9);
    s.KeyDown = flag(10);
    s.KeyLeft = flag(11);
    s.KeyRight = flag(12);
    s.KeyUp = flag(13);
  } else if (n == 10) {
    s.KeyDirections = 0;
    s.KeyShift = flag(5);
    s.KeyDown = flag(6);
    s.KeyLeft = flag(7);
    s.KeyRight = flag(8);
    s.KeyUp = flag(9);
  } else if (n >= 6) {
    s.KeyDigits = flag(5);
    s.KeyOperators = flag(6);
    s.TimeVariable = line.Arg(7);
    s.MeasureTime = flag(8);
  }
  if (n >= 6 && s.KeyDown && s.KeyLeft && s.KeyRight && s.KeyUp) {
    s.KeyDown = s.KeyLeft = s.KeyRight = s.KeyUp = 0;
    s.KeyDirections = 1;
  }
  if (s.MeasureTime) s.TimeCounter = 0;
  if (line.Arg(1) != 0) {
    s.KeyWait = 1;
    TakeInput(s.State());
    return;
  }
  System(s).SetVariable(s.KeyVariable, s.ReadKeyCode(false));
  scripter_world::RefreshAllPages(s.State());
}

}  // namespace

void RegisterScreenCommands(TScriptCommandTable& Table) {
  Table.Register(ecEraseScreen, &EraseScreen);
  Table.Register(ecShowScreen, &ShowScreen);
  Table.Register(ecTintScreen, &TintScreen);
  Table.Register(ecFlashScreen, &FlashScreen);
  Table.Register(ecShakeScreen, &ShakeScreen);
  Table.Register(ecPanScreen, &PanScreen);
  Table.Register(ecWeather, &Weather);
  Table.Register(ecShowPicture, &ShowPicture);
  Table.Register(ecMovePicture, &MovePicture);
  Table.Register(ecErasePicture, &ErasePicture);
  Table.Register(ecShowAnimation, &ShowAnimation);
  Table.Register(ecWait, &Wait);
  Table.Register(ecPlayMusic, &PlayMusic);
  Table.Register(ecFadeOutMusic, &FadeOutMusic);
  Table.Register(ecMemoriseMusic, &MemoriseMusic);
  Table.Register(ecPlayMemorisedMusic, &PlayMemorisedMusic);
  Table.Register(ecPlaySound, &PlaySound);
  Table.Register(ecPlayMovie, &PlayMovie);
  Table.Register(ecKeyInput, &KeyInput);
}
