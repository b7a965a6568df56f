// Plays the whole program by keys: steps run one after the other, each
// looking at the game every frame and tapping or holding keys until it
// reports done. The game folder is the harness's; write a game into it
// before Run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/GameState.h"
#include "game/WGD_Party.h"
#include "platform/font/glyph_source.h"
#include "platform/font/pattern_glyph_source.h"
#include "platform/input/virtual_keys.h"
#include "scenes/GameMain.h"
#include "scenes/windows/GameWindows.h"
#include "tests/support/PlayHarness.h"

class KeyPlay {
 public:
  using Step = std::function<bool()>;

  KeyPlay() { platform::UseGlyphSource(platform::CreatePatternGlyphSource()); }
  ~KeyPlay() { platform::UseGlyphSource(platform::CreatePatternGlyphSource()); }

  void Then(std::string name, Step step) { steps_.push_back({std::move(name), std::move(step)}); }

  // Plays the steps in a window; the program is asked to close after the
  // last. Returns the program's exit status.
  int Run(int64_t maxFrames) {
    for (int64_t f = 1; f < maxFrames; ++f)
      h.At(f, [this] {
        for (int vk : tapped_)
          if (vk != held_) Key(vk, false);
        tapped_.clear();
        // A key let go of needs a frame up before it can be pressed again.
        if (cooldown_ > 0 && --cooldown_ > 0) return;
        if (next_ >= steps_.size()) return;
        if (steps_[next_].step()) {
          Hold(0);
          ++next_;
          cooldown_ = 2;
          if (next_ == steps_.size()) h.Host().headlessApp.PostClose();
        } else if (!tapped_.empty()) {
          cooldown_ = 2;
        }
      });
    return h.Run({"", "", "Window"}, maxFrames);
  }
  // The step the play stopped at, when not all were done.
  std::string Unfinished() const { return next_ < steps_.size() ? steps_[next_].name : ""; }

  // A key held for one frame.
  void Tap(int vk) {
    Key(vk, true);
    tapped_.push_back(vk);
  }
  // Holds vk (0: nothing) until another is held.
  void Hold(int vk) {
    if (held_ == vk) return;
    if (held_) Key(held_, false);
    held_ = vk;
    if (vk) Key(vk, true);
  }

  static TGameState& State() { return FormWukGameMain->State(); }
  static TWukMessageWindow& Window() { return *FormWukGameMain->MessageWindow(); }
  // A message page typed out and waiting for its key.
  static bool TextWaiting() {
    const TWukMessageWindow& w = Window();
    return w.IsOpen() && w.LineIndex >= w.LineCount() && w.TypeWait == 0 && !w.Active && w.NumberDigits == 0;
  }

  // Walks toward (x, y) on the current map, first along x, then along y.
  Step WalkTo(int32_t x, int32_t y) {
    return [this, x, y] {
      const TWukgParty& p = *State().Party;
      if (p.X == x && p.Y == y && p.SubStep == 0) return true;
      if (p.X != x) Hold(p.X < x ? platform::VK_RIGHT : platform::VK_LEFT);
      else Hold(p.Y < y ? platform::VK_DOWN : platform::VK_UP);
      return false;
    };
  }
  // Holds vk until the party stands on map `map` (through a door or a gate).
  Step HoldUntilOnMap(int vk, int32_t map) {
    return [this, vk, map] {
      if (State().Party->MapId == map) return true;
      Hold(vk);
      return false;
    };
  }
  Step FaceUp() {
    return [this] {
      if (State().Party->Facing == 0) return true;
      Tap(platform::VK_UP);
      return false;
    };
  }
  // Turns the party up and presses decision until a message shows.
  Step TalkUp() {
    return [this] {
      if (Window().IsVisible()) return true;
      if (State().Party->Facing != 0) Tap(platform::VK_UP);
      else Tap(platform::VK_RETURN);
      return false;
    };
  }
  // A page waiting for its key: decision.
  Step Dismiss() {
    return [this] {
      if (!TextWaiting()) return false;
      Tap(platform::VK_RETURN);
      return true;
    };
  }
  // Done after n frames (a fade's last frame flushes the keys of its own).
  static Step Frames(int n) {
    auto left = std::make_shared<int>(n);
    return [left] { return --*left <= 0; };
  }

  PlayHarness h;

 private:
  void Key(int vk, bool down) {
    if (down) h.Input().Press(vk);
    else h.Input().Release(vk);
    h.Host().headlessApp.SetKeyHeld(vk, down);
  }
  struct Named {
    std::string name;
    Step step;
  };
  std::vector<Named> steps_;
  size_t next_ = 0;
  int cooldown_ = 0;
  std::vector<int> tapped_;
  int held_ = 0;
};
