// The effects that lie over the whole picture of the field and the battle:
// the screen tone (eased towards a target), the screen flash (fading out,
// once or over and over), the horizontal shake, a battle animation shown on
// the map, and the weather (rain, snow, fog, sandstorm) with its particles.
//
// The field scene and the battle advance it once a frame (Update) and draw
// the weather and the map animation; everything else drawn on the map reads
// the tone, the flash and the shake through TScreenLink, which this object
// implements for the state.
//
// Stored as chunk 102 of the save file (chunk, kind, value after Clear):
//   1-4   Integer tone target red, green, blue, saturation 100
//   11-14 Double  current tone red, green, blue, saturation 100.0
//   15    Integer ToneFrames 0
//   20    Integer FlashMode 0 (0 once, 1 repeat, 2 stopped)
//   21-23 Integer flash red, green, blue 0 (0..31)
//   24    Double  FlashLevelValue 0.0 (0..31)
//   25    Integer FlashFrames 0
//   26    Double  RepeatFlashLevel 0.0   the flash a repeating flash restarts
//   27    Integer RepeatFlashFrames 0    with, so that it repeats after a load
//   30    Integer ShakeMode 0 (stored only)
//   31    Integer ShakePower 0          32 Integer ShakeSpeed 0
//   33    Integer ShakeOffsetX 0        34 Integer ShakeOffsetY 0 (always 0)
//   35    Integer ShakeFrames 0
//   41    Integer WeatherLayerX 0 (sixteenths of a pixel, 0..5119)
//   42    Integer WeatherLayerY 0 (sixteenths of a pixel, 0..2559)
//   43    Integer MapAnimationId 0      44 Integer MapAnimationTargetId 0
//   45    Integer MapAnimationCounter 0
//   46    Boolean MapAnimationRunning 0 47 Boolean MapAnimationWholeScreen 0
//   48    Integer WeatherKind 0 (0 none, 1 rain, 2 snow, 3 fog, 4 sandstorm)
//   49    Integer WeatherStrength 0 (0..2)
// The particles, the fog opacities and the two weather sheets are not
// stored; a load sets the weather sheet up again for the loaded kind.
#pragma once

#include <array>
#include <cstdint>

#include "data/Catalog.h"
#include "game/GR_Animation.h"
#include "game/ScreenLink.h"
#include "media/NimbalSheet.h"

struct TGameState;
class TNimbalBoard;
class TWukgCharacter;

// Weather kinds.
enum : int32_t {
  kWeatherNone = 0,
  kWeatherRain = 1,
  kWeatherSnow = 2,
  kWeatherFog = 3,
  kWeatherSand = 4,
};

// The shake of a continuous shake: it still ends by itself after as many
// frames.
constexpr int32_t kContinuousShakeFrames = 65535;

// One weather particle: its life in frames, its position in pixels, its
// opacity, and for the sandstorm its two accumulators and velocities. The
// x of particles 1 and 2 are the fog layers' scroll counters.
struct TWukgWeatherParticle {
  int32_t Life = 0;
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Opacity = 0;
  double AccX = 0.0;
  double AccY = 0.0;
  double VelX = 0.0;
  double VelY = 0.0;
};

class TWukgScreen : public TCatalogBaseItem, public TScreenLink {
 public:
  // Particles 1 to 255 (entry 0 is not used).
  static constexpr int32_t kParticleCount = 255;

  explicit TWukgScreen(TGameState& state);
  ~TWukgScreen() override;

  std::array<int32_t, 4> ToneTarget;  // red, green, blue, saturation
  std::array<double, 4> ToneCurrent;
  int32_t ToneFrames;
  int32_t FlashRed;
  int32_t FlashGreen;
  int32_t FlashBlue;
  double FlashLevelValue;
  int32_t FlashFrames;
  int32_t FlashMode;
  double RepeatFlashLevel;
  int32_t RepeatFlashFrames;
  int32_t ShakePower;
  int32_t ShakeSpeed;
  int32_t ShakeOffsetX;
  int32_t ShakeOffsetY;
  int32_t ShakeFrames;
  int32_t ShakeMode;
  int32_t WeatherLayerX;
  int32_t WeatherLayerY;
  int32_t MapAnimationId;
  int32_t MapAnimationTargetId;
  int32_t MapAnimationCounter;
  uint8_t MapAnimationRunning;
  uint8_t MapAnimationWholeScreen;
  int32_t WeatherKind;
  int32_t WeatherStrength;
  std::array<TWukgWeatherParticle, kParticleCount + 1> Particles;
  int32_t FogOpacity1;
  int32_t FogOpacity2;

  // A slanted 6x24 streak over a 2x2 flake, white, index 0 transparent.
  TNimbalSheet RainSheet;
  // A 16x16 cloud tile of indices 1 to 3, and the sand grains 4 to 7 in
  // rows 16 and 17; its palette is the weather's.
  TNimbalSheet FogSheet;
  TWukAnimationGraphic MapAnimation;

  void DescribeField(int32_t ID, TCatalogVarData& Desc, bool Reading) override;
  // Every field to its default; each particle draws a new life and place.
  void Clear() override;
  // The record; a weather kind outside 0..4 becomes none and the strength
  // is held to 0..2; a tone or flash level that is not a finite number
  // takes its default; then the weather sheet is set up for the kind.
  void LoadFromStream(TStream& Stream) override;

  // Tone: the current values reach the targets after Frames updates (at
  // once for 0 frames).
  void StartTone(int32_t Red, int32_t Green, int32_t Blue, int32_t Saturation, int32_t Frames);
  // The current tone to the nearest integer, halves to even.
  int32_t ToneRed() const;
  int32_t ToneGreen() const;
  int32_t ToneBlue() const;
  int32_t ToneSaturation() const;

  // Flash: mode 0 once, 1 repeat (restarts each time its frames run out).
  void StartFlash(int32_t Red, int32_t Green, int32_t Blue, int32_t Level, int32_t Frames,
                  int32_t Mode) override;
  // The level drops to 0 at the next Update.
  void StopFlash();
  // The flash level to the nearest integer, halves to even.
  int32_t FlashLevel() const;

  // Shake: mode 0 for a time, 1 continuous (stored only; the interpreter
  // passes kContinuousShakeFrames).
  void StartShake(int32_t Power, int32_t Speed, int32_t Frames, int32_t Mode) override;
  void StopShake();

  // Starts the battle animation Id (a missing one raises
  // "指定了无效的战斗动画。") on the character TargetId (10001 party, 10002
  // boat, 10003 ship, 10004 airship, else a map event), mirrored by Option,
  // over the whole screen when WholeScreen (a byte, kept as given; non-zero
  // is on).
  void ShowMapAnimation(int32_t Id, int32_t Option, int32_t TargetId, uint8_t WholeScreen);
  void DrawMapAnimation(TNimbalBoard& Board);
  // After a load: the running animation is set up again; one whose
  // animation or target no longer exists is stopped.
  void ReattachMapAnimation();
  // The map animation's target; null when it names no character.
  TWukgCharacter* MapAnimationTarget() const;

  // Kind 0 to 4 (another kind is none), strength held to 0..2.
  void SetWeather(int32_t Kind, int32_t Strength);
  // The fog-and-sand palette and the fog opacities for the kind and
  // strength; other kinds change nothing.
  void SetupWeatherSheet();
  // Draws the weather; fog and sandstorm advance the fog counters.
  void DrawWeather(TNimbalBoard& Board);
  // The view scrolled by D sixteenths of a pixel: the weather layer moves
  // the other way.
  void MoveWeatherLayerRight(int32_t D);
  void MoveWeatherLayerLeft(int32_t D);
  void MoveWeatherLayerDown(int32_t D);
  void MoveWeatherLayerUp(int32_t D);

  // Once a frame: tone, flash, shake, the map animation, then the weather.
  void Update();
  void UpdateWeather();

  // What the map characters and the pictures ask and tell.
  int32_t ShakeX() const override { return ShakeOffsetX; }
  int32_t ShakeY() const override { return ShakeOffsetY; }
  // The current tone and flash level (rounded) and the flash colour; the
  // sheet's colour table is recomputed when next refreshed.
  void ApplyScreenColors(TNimbalColorControl& Control) const override;
  // The weather layer and the pictures that scroll with the map follow.
  void MapScrolled(int32_t Dx, int32_t Dy) override;

 private:
  void UpdateMapAnimation();
  void DrawParticles(TNimbalBoard& Board, int32_t Count, int32_t MaxLife, int32_t OpacityStep,
                     const TRect& Source);

  TGameState& state_;
};
