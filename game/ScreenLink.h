// What the map characters, the live map and the party ask of the screen
// effects (tone, flash, shake) and tell the pictures and the weather.
//
// The screen effects implement it and set TGameState::ScreenLink to it;
// until then (and in tests that leave it null) the screen has no shake, a
// neutral tone, no flash, and map scrolls tell nobody.
#pragma once

#include <cstdint>

class TNimbalColorControl;

class TScreenLink {
 public:
  virtual ~TScreenLink() = default;

  // Pixels added to everything drawn on the map.
  virtual int32_t ShakeX() const = 0;
  virtual int32_t ShakeY() const = 0;
  // Puts the screen's current tone and flash on a sheet's second colour
  // control.
  virtual void ApplyScreenColors(TNimbalColorControl& Control) const = 0;
  // Starts a screen flash: colour 0 to 31 a component, level, frames of the
  // fading, mode 0 once, 1 repeat.
  virtual void StartFlash(int32_t Red, int32_t Green, int32_t Blue, int32_t Level, int32_t Frames,
                          int32_t Mode) = 0;
  // Starts a screen shake: power, speed, frames, mode 0 once, 1 repeat.
  virtual void StartShake(int32_t Power, int32_t Speed, int32_t Frames, int32_t Mode) = 0;
  // The map's view scrolled by (Dx, Dy) sixteenths of a pixel (right and down
  // positive): the pictures that scroll with the map and the weather follow.
  virtual void MapScrolled(int32_t Dx, int32_t Dy) = 0;
};
