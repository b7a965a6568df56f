/*
 * Keeps the screen effects as frame counters and current values: a caller starts an effect, Update
 * moves them on by one frame, and ApplyScreenColors and the draw methods turn the values into
 * sheet colours and pixels. The map animation sends its flashes through StartFlash, so it shares
 * the flash fields with every other flash. MapScrolled moves the weather layer, which places rain,
 * snow and a whole-screen animation, while fog and sand stay fixed to the screen. A load does not
 * set the running map animation up again; ReattachMapAnimation does that, once the characters can
 * be looked up.
 */
#include "game/WGD_Screen.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/DataBaseObj.h"
#include "data/EventCommandCodes.h"
#include "data/WD_Animation.h"
#include "game/GameState.h"
#include "game/WGD_Character.h"
#include "game/WGD_Event.h"
#include "game/WGD_Map.h"
#include "game/WGD_Party.h"
#include "game/WGD_Picture.h"
#include "game/WGD_Ship.h"
#include "media/DelphiMath.h"
#include "media/GameRandom.h"
#include "media/NimbalBoard.h"

namespace {

// The layer position counts sixteenths of a pixel, so 5120 is 320 pixels and 2560 is 160.
// DrawParticles and DrawMapAnimation repeat their contents at exactly these distances, so the wrap
// from 5119 to 0 shows no jump. A new size here needs the same spacing there.
constexpr int32_t kWeatherLayerWidth = 5120;
constexpr int32_t kWeatherLayerHeight = 2560;

// Positions are summed in 64 bits and narrowed here, so an extreme sum stops at the limit and does
// not wrap round to the other side.
int32_t Sat32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Nearest integer, halves to even; a value beyond 32 bits saturates and a
// value that is not a number reads as 0.
int32_t RoundToInt(double v) {
  // Tested first because comparisons with NaN are false, so it would pass both range checks below.
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(delphi::Round(v));
}

// Drops the fraction towards zero, so 1.9 gives 1 and -1.9 gives -1. The range is checked before
// the cast because converting an out-of-range double to an integer is undefined.
int32_t TruncToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(delphi::Trunc(v));
}

// v into 0..span-1.
int32_t FloorMod(int64_t v, int64_t span) {
  // The C++ remainder takes the sign of v: -16 % 5120 is -16, which the next line turns into 5104.
  // The span must be positive.
  int64_t r = v % span;
  if (r < 0) r += span;
  return static_cast<int32_t>(r);
}

// The 256-step table at an angle given as any integer (taken modulo 256).
double SinAt(int64_t angle) { return SinOf(static_cast<uint8_t>(angle & 255)); }
double CosAt(int64_t angle) { return CosOf(static_cast<uint8_t>(angle & 255)); }

double FiniteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

TWukgScreen::TWukgScreen(TGameState& state) : state_(state) {
  RainSheet.Transparent = true;
  RainSheet.SetSize(6, 26);
  RainSheet.SetPaletteEntry(1, 255, 255, 255);
  // The streak moves one column left every 4 rows, from column 5 in rows 0 to 3 down to column 0
  // in rows 20 to 23. That is the slope at which UpdateWeather moves the rain, 1 left and 4 down.
  for (int32_t y = 0; y < 24; ++y) RainSheet.ScanLine(y)[5 - y / 4] = 1;
  for (int32_t y = 24; y < 26; ++y) {
    RainSheet.ScanLine(y)[0] = 1;
    RainSheet.ScanLine(y)[1] = 1;
  }
  RainSheet.UpdateColorTable();

  FogSheet.Transparent = false;
  FogSheet.SetSize(16, 18);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) FogSheet.ScanLine(y)[x] = static_cast<uint8_t>(Random(3) + 1);
  // Columns 0 to 3 hold one palette index each, 4 to 7, so DrawWeather picks a grain's colour by
  // picking a column. The colours themselves come from SetupWeatherSheet.
  for (int32_t y = 16; y < 18; ++y)
    for (int32_t x = 0; x < 4; ++x) FogSheet.ScanLine(y)[x] = static_cast<uint8_t>(4 + x);
  FogSheet.UpdateColorTable();

  // The numeric fields have no initializers in the class, so this call gives them their first
  // values.
  TWukgScreen::Clear();
}

TWukgScreen::~TWukgScreen() {
  // The link is cleared only while it still points here, so destroying this object does not cut
  // off another one that has taken the link. The state must still be alive at this point.
  if (state_.ScreenLink == this) state_.ScreenLink = nullptr;
}

// Ties each stored ID to its field and default. The IDs are the save format, so a changed number
// would put old data into the wrong field. The defaults equal the values Clear sets and should
// change together with them. An unknown ID leaves Desc untouched.
void TWukgScreen::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 1:
    case 2:
    case 3:
    case 4:
      DefineInteger(Desc, ToneTarget[static_cast<size_t>(ID - 1)], 100);
      break;
    case 11:
    case 12:
    case 13:
    case 14:
      DefineDouble(Desc, ToneCurrent[static_cast<size_t>(ID - 11)], 100.0);
      break;
    case 15:
      DefineInteger(Desc, ToneFrames, 0);
      break;
    case 20:
      DefineInteger(Desc, FlashMode, 0);
      break;
    case 21:
      DefineInteger(Desc, FlashRed, 0);
      break;
    case 22:
      DefineInteger(Desc, FlashGreen, 0);
      break;
    case 23:
      DefineInteger(Desc, FlashBlue, 0);
      break;
    case 24:
      DefineDouble(Desc, FlashLevelValue, 0.0);
      break;
    case 25:
      DefineInteger(Desc, FlashFrames, 0);
      break;
    case 26:
      DefineDouble(Desc, RepeatFlashLevel, 0.0);
      break;
    case 27:
      DefineInteger(Desc, RepeatFlashFrames, 0);
      break;
    case 30:
      DefineInteger(Desc, ShakeMode, 0);
      break;
    case 31:
      DefineInteger(Desc, ShakePower, 0);
      break;
    case 32:
      DefineInteger(Desc, ShakeSpeed, 0);
      break;
    case 33:
      DefineInteger(Desc, ShakeOffsetX, 0);
      break;
    case 34:
      DefineInteger(Desc, ShakeOffsetY, 0);
      break;
    case 35:
      DefineInteger(Desc, ShakeFrames, 0);
      break;
    case 41:
      DefineInteger(Desc, WeatherLayerX, 0);
      break;
    case 42:
      DefineInteger(Desc, WeatherLayerY, 0);
      break;
    case 43:
      DefineInteger(Desc, MapAnimationId, 0);
      break;
    case 44:
      DefineInteger(Desc, MapAnimationTargetId, 0);
      break;
    case 45:
      DefineInteger(Desc, MapAnimationCounter, 0);
      break;
    case 46:
      DefineBoolean(Desc, MapAnimationRunning, 0);
      break;
    case 47:
      DefineBoolean(Desc, MapAnimationWholeScreen, 0);
      break;
    case 48:
      DefineInteger(Desc, WeatherKind, 0);
      break;
    case 49:
      DefineInteger(Desc, WeatherStrength, 0);
      break;
    default:
      break;
  }
}

void TWukgScreen::Clear() {
  ToneTarget = {100, 100, 100, 100};
  ToneCurrent = {100.0, 100.0, 100.0, 100.0};
  ToneFrames = 0;
  FlashRed = 0;
  FlashGreen = 0;
  FlashBlue = 0;
  FlashLevelValue = 0.0;
  FlashFrames = 0;
  FlashMode = 0;
  RepeatFlashLevel = 0.0;
  RepeatFlashFrames = 0;
  ShakePower = 0;
  ShakeSpeed = 0;
  ShakeOffsetX = 0;
  ShakeOffsetY = 0;
  ShakeFrames = 0;
  ShakeMode = 0;
  WeatherLayerX = 0;
  WeatherLayerY = 0;
  MapAnimationId = 0;
  MapAnimationTargetId = 0;
  MapAnimationCounter = 0;
  MapAnimationRunning = 0;
  MapAnimationWholeScreen = 0;
  WeatherKind = kWeatherNone;
  WeatherStrength = 0;
  // Random lives spread the particles over their cycle, so they do not all start and end together.
  // The random X of particles 1 and 2 also sets where the two fog layers begin.
  for (int32_t i = 1; i <= kParticleCount; ++i) {
    TWukgWeatherParticle& p = Particles[static_cast<size_t>(i)];
    p = TWukgWeatherParticle{};
    p.Life = Random(40);
    p.X = Random(320);
    p.Y = Random(160);
  }
  FogOpacity1 = 0;
  FogOpacity2 = 0;
}

void TWukgScreen::LoadFromStream(TStream& Stream) {
  TCatalogBaseItem::LoadFromStream(Stream);
  // A NaN or infinity would never ease away: adding to NaN gives NaN, and easing from infinity
  // subtracts infinity from infinity. The values are therefore replaced before the first Update.
  for (double& t : ToneCurrent) t = FiniteOr(t, 100.0);
  FlashLevelValue = FiniteOr(FlashLevelValue, 0.0);
  RepeatFlashLevel = FiniteOr(RepeatFlashLevel, 0.0);
  // Passing the loaded fields back through the setter limits them and prepares the fog sheet in
  // one step.
  SetWeather(WeatherKind, WeatherStrength);
}

// ---- tone, flash, shake ----

void TWukgScreen::StartTone(int32_t Red, int32_t Green, int32_t Blue, int32_t Saturation, int32_t Frames) {
  ToneTarget = {Red, Green, Blue, Saturation};
  ToneFrames = Frames;
  // Copies the targets now, because otherwise the old tone would stay visible until the next
  // Update.
  if (Frames == 0)
    for (size_t i = 0; i < 4; ++i) ToneCurrent[i] = ToneTarget[i];
}

int32_t TWukgScreen::ToneRed() const { return RoundToInt(ToneCurrent[0]); }
int32_t TWukgScreen::ToneGreen() const { return RoundToInt(ToneCurrent[1]); }
int32_t TWukgScreen::ToneBlue() const { return RoundToInt(ToneCurrent[2]); }
int32_t TWukgScreen::ToneSaturation() const { return RoundToInt(ToneCurrent[3]); }

void TWukgScreen::StartFlash(int32_t Red, int32_t Green, int32_t Blue, int32_t Level, int32_t Frames,
                             int32_t Mode) {
  FlashRed = Red;
  FlashGreen = Green;
  FlashBlue = Blue;
  FlashLevelValue = Level;
  FlashFrames = Frames;
  FlashMode = Mode;
  // Update fades FlashLevelValue and counts FlashFrames down, so the starting values are kept
  // apart for a repeating flash to restart from.
  RepeatFlashLevel = Level;
  RepeatFlashFrames = Frames;
}

void TWukgScreen::StopFlash() {
  // Any mode other than 1 prevents the restart in Update. With 0 frames left the next fade divides
  // by 1, which takes the whole level away.
  FlashMode = 2;
  FlashFrames = 0;
}

int32_t TWukgScreen::FlashLevel() const { return RoundToInt(FlashLevelValue); }

void TWukgScreen::StartShake(int32_t Power, int32_t Speed, int32_t Frames, int32_t Mode) {
  ShakePower = Power;
  ShakeSpeed = Speed;
  ShakeFrames = Frames;
  ShakeMode = Mode;
}

// The offset stays as it is until the next Update, which finds no frames left and sets it to 0.
void TWukgScreen::StopShake() { ShakeFrames = 0; }

void TWukgScreen::ApplyScreenColors(TNimbalColorControl& Control) const {
  Control.SetAll(ToneRed(), ToneGreen(), ToneBlue(), ToneSaturation(), FlashRed, FlashGreen, FlashBlue,
                 FlashLevel(), false);
}

void TWukgScreen::Update() {
  if (ToneFrames > 0) --ToneFrames;
  if (FlashFrames > 0) --FlashFrames;
  if (ShakeFrames > 0) --ShakeFrames;

  // The counters are already lowered, so this is the number of steps left including the present
  // one, and the last step lands exactly on the target. From 100 to 200 over 4 frames the divisors
  // 4, 3, 2, 1 give 125, 150, 175, 200. It is never below 1 for a frame count that started at 0 or
  // more.
  const double d = static_cast<double>(ToneFrames) + 1.0;
  for (size_t i = 0; i < 4; ++i) ToneCurrent[i] += (ToneTarget[i] - ToneCurrent[i]) / d;

  FlashLevelValue -= FlashLevelValue / (static_cast<double>(FlashFrames) + 1.0);
  // The restart comes in the same update that fades the level to 0, so a repeating flash never
  // shows the 0. Level 31 over 4 frames gives 23.25, 15.5, 7.75 and then 31 again.
  if (FlashFrames < 1 && FlashMode == 1) {
    FlashLevelValue = RepeatFlashLevel;
    FlashFrames = RepeatFlashFrames;
  }

  if (ShakeFrames > 0) {
    // Only the angle's low byte counts: the product wraps without harm.
    const uint64_t angle = (static_cast<uint64_t>(static_cast<int64_t>(ShakeSpeed) + 2) *
                            static_cast<uint64_t>(static_cast<int64_t>(ShakeFrames)) * 4u);
    // The falling frame count drives the sine, and its angle steps by (ShakeSpeed + 2) * 4 of 256
    // a frame: speed 4 steps 24, a full swing in about 11 frames. Power 4 swings up to 9 pixels
    // either way.
    const int64_t e = delphi::Trunc(SinOf(static_cast<uint8_t>(angle & 255)) * (2.0 * ShakePower + 1.0));
    // The most the offset may move in one frame. Power 4 and speed 4 give 16 / 4 + 1 = 5, so from
    // 0 towards 9 it first reaches 5. The added 1 keeps weak shakes moving when the division gives
    // 0.
    const int64_t lim = delphi::Mul64(ShakePower, ShakeSpeed) / 4 + 1;
    const int64_t old = ShakeOffsetX;
    ShakeOffsetX = Sat32(std::max(old - lim, std::min(old + lim, e)));
    ShakeOffsetY = 0;
  } else {
    ShakeOffsetX = 0;
    ShakeOffsetY = 0;
  }

  // Must follow the flash fade above: the animation starts its flash with 0 frames, so it lasts
  // until the next Update. Run before the fade, it would be wiped out before it was drawn.
  UpdateMapAnimation();
  UpdateWeather();
}

// ---- the map animation ----

TWukgCharacter* TWukgScreen::MapAnimationTarget() const {
  switch (MapAnimationTargetId) {
    case kCharacterParty:
      return state_.Party.get();
    case kCharacterBoat:
      return state_.Boat.get();
    case kCharacterShip:
      return state_.Ship.get();
    case kCharacterAirship:
      return state_.Airship.get();
    default:
      return state_.Map ? state_.Map->Events.FindEvent(MapAnimationTargetId) : nullptr;
  }
}

void TWukgScreen::ShowMapAnimation(int32_t Id, int32_t Option, int32_t TargetId, uint8_t WholeScreen) {
  // Looked up before any field changes, so a missing animation raises its error while the one now
  // running stays intact.
  TWukAnimationItem& animation = DbAnimation->ItemById(Id);
  MapAnimationId = Id;
  MapAnimationTargetId = TargetId;
  MapAnimationCounter = 0;
  MapAnimation.Setup(&animation, Option, false);
  MapAnimationRunning = 1;
  MapAnimationWholeScreen = WholeScreen;
}

void TWukgScreen::ReattachMapAnimation() {
  if (!MapAnimationRunning) return;
  // A save can name an animation the database no longer has, or a target
  // that is gone from the map: the animation then stops instead.
  TWukAnimationItem* animation =
      MapAnimationId > 0 && DbAnimation ? DbAnimation->Find(MapAnimationId) : nullptr;
  // Only an animation drawn at a character needs its target. The whole-screen form and scope 1 are
  // placed without one, so they go on even when the target is gone.
  const bool drawnAtTarget = animation && !MapAnimationWholeScreen && animation->Scope != 1;
  if (!animation || (drawnAtTarget && !MapAnimationTarget())) {
    MapAnimationRunning = 0;
    return;
  }
  // The counter is left alone, so playback goes on from the saved frame.
  MapAnimation.Setup(animation, 0, false);
}

void TWukgScreen::UpdateMapAnimation() {
  if (!MapAnimationRunning) return;
  const TWukAnimationItem* animation = MapAnimation.Animation();
  if (!animation) {
    MapAnimationRunning = 0;
    return;
  }
  MapAnimationCounter = delphi::AddW(MapAnimationCounter, 1);
  // Each animation frame lasts two counts. With 3 frames, counts 1 to 5 show frames 0, 1, 1, 2, 2,
  // and count 6 ends the run. The product is 64-bit so that doubling cannot overflow.
  if (MapAnimationCounter < 2 * static_cast<int64_t>(animation->FrameCount())) {
    const int32_t f = MapAnimationCounter / 2;
    TWukAnimationFlash flash;
    MapAnimation.ScreenFlashAt(f, flash);
    // Every step replaces the flash in progress, and mode 0 also ends a repeating one.
    StartFlash(flash.Red, flash.Green, flash.Blue, flash.Level, 0, 0);
    MapAnimation.TargetFlashAt(f, flash);
    // The target is found again each frame: an event that has gone from
    // the map takes no flash.
    if (TWukgCharacter* target = MapAnimationTarget())
      target->StartFlash(flash.Red, flash.Green, flash.Blue, flash.Level, 0);
    // Odd counts occur once per animation frame, so its sounds play once. Frame 0 is updated only
    // at count 1, so testing for even counts would leave it silent.
    if (MapAnimationCounter % 2 == 1) MapAnimation.PlayTimingSounds(f, *state_.Audio);
  } else {
    MapAnimationRunning = 0;
  }
}

void TWukgScreen::DrawMapAnimation(TNimbalBoard& Board) {
  if (!MapAnimationRunning) return;
  const TWukAnimationItem* animation = MapAnimation.Animation();
  if (!animation) return;
  const int32_t f = MapAnimationCounter / 2;
  const bool large = animation->LargeCells != 0;
  const int64_t kx = ShakeOffsetX, ky = ShakeOffsetY;
  if (MapAnimationWholeScreen) {
    // The layer gives an offset of 0 to 319 by 0 to 159 pixels. The copies one step to the left
    // and above fill the area this offset leaves open.
    const int64_t wx = WeatherLayerX / 16, wy = WeatherLayerY / 16;
    for (int32_t j = -1; j <= 2; ++j)
      for (int32_t k = -1; k <= 1; ++k)
        MapAnimation.DrawFrame(Board, Sat32(wx + int64_t{320} * k + kx), Sat32(wy + int64_t{160} * j + ky), f,
                               large);
    return;
  }
  if (animation->Scope == 1) {
    // The middle of a 320 by 240 picture, moved by the shake.
    MapAnimation.DrawFrame(Board, Sat32(160 + kx), Sat32(120 + ky), f, large);
    return;
  }
  TWukgCharacter* target = MapAnimationTarget();
  if (!target) return;
  int64_t y = target->ScreenY() + ky;
  // Position 0 lifts the animation 24 pixels above the target's ScreenY, position 1 lifts it 12,
  // and other values leave it there.
  if (animation->Position == 0) y -= 24;
  else if (animation->Position == 1) y -= 12;
  MapAnimation.DrawFrame(Board, Sat32(target->ScreenX() + kx), Sat32(y), f, large);
}

// ---- weather ----

void TWukgScreen::SetWeather(int32_t Kind, int32_t Strength) {
  // Kinds the weather does not know show nothing, as none does; the
  // strength indexes the fog tables and bounds the particles drawn.
  WeatherKind = Kind >= kWeatherNone && Kind <= kWeatherSand ? Kind : kWeatherNone;
  WeatherStrength = delphi::Clamp(Strength, 0, 2);
  SetupWeatherSheet();
}

void TWukgScreen::SetupWeatherSheet() {
  // Rain and snow use RainSheet, whose palette is fixed in the constructor.
  if (WeatherKind != kWeatherFog && WeatherKind != kWeatherSand) return;
  if (WeatherKind == kWeatherFog) {
    FogSheet.SetPaletteEntry(1, 255, 255, 255);
    FogSheet.SetPaletteEntry(2, 240, 240, 240);
    FogSheet.SetPaletteEntry(3, 230, 230, 230);
  } else {
    FogSheet.SetPaletteEntry(1, 240, 240, 180);
    FogSheet.SetPaletteEntry(2, 230, 230, 170);
    FogSheet.SetPaletteEntry(3, 220, 220, 160);
    // Entries 4 to 7 colour the sand grains, which are not drawn in fog, so the fog branch does
    // not set them.
    FogSheet.SetPaletteEntry(4, 255, 255, 240);
    FogSheet.SetPaletteEntry(5, 255, 255, 32);
    FogSheet.SetPaletteEntry(6, 255, 180, 32);
    FogSheet.SetPaletteEntry(7, 255, 32, 32);
  }
  static constexpr int32_t kOpacity1[3] = {32, 64, 96};
  static constexpr int32_t kOpacity2[3] = {64, 80, 160};
  const size_t s = static_cast<size_t>(delphi::Clamp(WeatherStrength, 0, 2));
  FogOpacity1 = kOpacity1[s];
  FogOpacity2 = kOpacity2[s];
  FogSheet.UpdateColorTable();
}

void TWukgScreen::UpdateWeather() {
  // A particle whose life is 0 waits until its start draw succeeds.
  switch (WeatherKind) {
    case kWeatherRain:
      // All 100 particles move whatever the strength, which only limits how many DrawParticles
      // shows. A stronger rain thus brings in drops already on their way.
      for (int32_t i = 1; i <= 100; ++i) {
        TWukgWeatherParticle& p = Particles[static_cast<size_t>(i)];
        if (p.Life == 0) {
          if (Random(10) == 0) {
            p.Life = 12;
            p.X = Random(320);
            p.Y = Random(160);
          }
        } else {
          p.Life -= 1;
          p.X -= 1;
          p.Y += 4;
        }
      }
      break;
    case kWeatherSnow:
      for (int32_t i = 1; i <= 100; ++i) {
        TWukgWeatherParticle& p = Particles[static_cast<size_t>(i)];
        if (p.Life == 0) {
          if (Random(20) == 0) {
            p.Life = 30;
            p.X = Random(320);
            p.Y = Random(160);
          }
        } else {
          p.Life -= 1;
          p.X -= Random(2);
          p.Y += Random(2) + 2;
        }
      }
      break;
    case kWeatherSand:
      // Particles 1 and 2 are left out because their X scrolls the fog layers drawn under the
      // sand.
      for (int32_t i = 3; i <= kParticleCount; ++i) {
        TWukgWeatherParticle& p = Particles[static_cast<size_t>(i)];
        if (p.Life == 0) {
          if (Random(10) == 0) {
            // The two angles are drawn separately and stay within half a turn, so the cosine takes
            // either sign and the sine is not negative. Grains start around the top middle and fly
            // outwards and down.
            const double c = CosAt(Random(127) + 1);
            const double s = SinAt(Random(127) + 1);
            const int32_t r = Random(80) + 16;
            p.Life = 80;
            p.X = TruncToInt(2.0 * r * c) + 160;
            p.Y = TruncToInt(r * s);
            p.Opacity = 180;
            p.AccX = 0.0;
            p.AccY = 0.0;
            p.VelX = 2.0 * c;
            p.VelY = 2.0 * s;
          }
        } else {
          p.Life -= 1;
          // AccX is what moves the grain, and VelX is what AccX grows by, so the grain speeds up.
          // With VelX 1.0 the first three updates move it 1, 2 and 3 pixels.
          p.AccX += p.VelX;
          p.AccY += p.VelY;
          p.X = Sat32(static_cast<int64_t>(p.X) + TruncToInt(p.AccX));
          p.Y = Sat32(static_cast<int64_t>(p.Y) + TruncToInt(p.AccY));
          p.Opacity = delphi::AddW(p.Opacity, 2);
        }
      }
      break;
    default:
      break;
  }
}

void TWukgScreen::DrawParticles(TNimbalBoard& Board, int32_t Count, int32_t MaxLife, int32_t OpacityStep,
                                const TRect& Source) {
  ApplyScreenColors(RainSheet.ScreenColorControl);
  RainSheet.RefreshColorTable();
  const int64_t wx = WeatherLayerX / 16, wy = WeatherLayerY / 16;
  const int64_t kx = ShakeOffsetX, ky = ShakeOffsetY;
  for (int32_t i = 1; i <= Count; ++i) {
    const TWukgWeatherParticle& p = Particles[static_cast<size_t>(i)];
    // A change of weather keeps the old lives, and sand starts them at 80, so longer lives are
    // skipped until they have run down. The opacity follows the life: rain at strength 0 fades
    // from 12 * 5 = 60 to 5.
    if (p.Life < 1 || p.Life > MaxLife) continue;
    RainSheet.SetOpacity(p.Life * OpacityStep);
    for (int32_t j = -1; j <= 2; ++j)
      for (int32_t k = -1; k <= 1; ++k)
        Board.Draw(Sat32(wx + int64_t{320} * k + p.X + kx), Sat32(wy + int64_t{160} * j + p.Y + ky),
                   RainSheet, Source);
  }
}

void TWukgScreen::DrawWeather(TNimbalBoard& Board) {
  const int32_t s = WeatherStrength;
  switch (WeatherKind) {
    case kWeatherRain:
      DrawParticles(Board, s * 40 + 20, 12, s + 5, Rect(0, 0, 6, 24));
      return;
    case kWeatherSnow:
      DrawParticles(Board, s * 40 + 20, 30, s + 7, Rect(0, 24, 2, 26));
      return;
    case kWeatherFog:
    case kWeatherSand:
      break;
    default:
      return;
  }
  ApplyScreenColors(FogSheet.ScreenColorControl);
  FogSheet.RefreshColorTable();
  const int64_t kx = ShakeOffsetX, ky = ShakeOffsetY;
  // The fog layers scroll by the x of particles 1 and 2, once a drawn frame.
  int32_t& c1 = Particles[1].X;
  int32_t& c2 = Particles[2].X;
  c1 = delphi::AddW(c1, 1);
  c2 = delphi::AddW(c2, 1);
  // The second layer sways up to 8 pixels, with the angle moving one step every 32 drawn frames.
  const int64_t bob = delphi::Trunc(SinAt((c1 / 32) % 256) * 8);
  const TRect tile = Rect(0, 0, 16, 16);
  FogSheet.SetOpacity(FogOpacity1);
  // One pixel to the right every 4 drawn frames. Since the tile repeats every 16 pixels, the jump
  // from 15 back to 0 cannot be seen.
  const int64_t shift1 = (c1 / 4) % 16;
  for (int32_t i = 0; i <= 14; ++i)
    for (int32_t j = -16; j <= 19; ++j)
      Board.Draw(Sat32(int64_t{16} * j + kx + shift1), Sat32(int64_t{16} * i + ky), FogSheet, tile);
  FogSheet.SetOpacity(FogOpacity2);
  const int64_t shift2 = (c2 / 8) % 16;
  // Row 15 is needed for the sway: with bob at -8 it starts at 240 - 8 - 4 = 228 and covers the
  // bottom of the picture. Column 20 does the same on the right, where shift2 pulls the tiles left
  // by up to 15.
  for (int32_t i = -16; i <= 15; ++i)
    for (int32_t j = 0; j <= 20; ++j)
      Board.Draw(Sat32(int64_t{16} * j + kx - shift2), Sat32(int64_t{16} * i + ky + bob - 4), FogSheet, tile);
  if (WeatherKind != kWeatherSand) return;
  // Strengths 0, 1 and 2 end at particles 127, 191 and 255, the last being the end of the array. A
  // higher strength would read past it.
  for (int32_t i = 3; i <= 127 + 64 * s; ++i) {
    const TWukgWeatherParticle& p = Particles[static_cast<size_t>(i)];
    // The opacity starts at 180 and gains 2 an update, so it would pass 255 well within the
    // grain's 80 frames.
    FogSheet.SetOpacity(std::min(255, p.Opacity));
    const int32_t column = i % 4;
    Board.Draw(Sat32(p.X + kx), Sat32(p.Y + ky), FogSheet, Rect(column, 16, column + 1, 18));
  }
}

// The layer moves against the view: from 0, a scroll of 16 gives 5104, one pixel to the left.
// Subtracting in 64 bits avoids overflow before the wrap.
void TWukgScreen::MoveWeatherLayerRight(int32_t D) {
  WeatherLayerX = FloorMod(static_cast<int64_t>(WeatherLayerX) - D, kWeatherLayerWidth);
}
void TWukgScreen::MoveWeatherLayerLeft(int32_t D) {
  WeatherLayerX = FloorMod(static_cast<int64_t>(WeatherLayerX) + D, kWeatherLayerWidth);
}
void TWukgScreen::MoveWeatherLayerDown(int32_t D) {
  WeatherLayerY = FloorMod(static_cast<int64_t>(WeatherLayerY) - D, kWeatherLayerHeight);
}
void TWukgScreen::MoveWeatherLayerUp(int32_t D) {
  WeatherLayerY = FloorMod(static_cast<int64_t>(WeatherLayerY) + D, kWeatherLayerHeight);
}

// The sign picks the direction, and the weather and the pictures both receive a positive distance.
// Both have to move by the same amount to stay in step with the map.
void TWukgScreen::MapScrolled(int32_t Dx, int32_t Dy) {
  TWukgPicture* pictures = state_.Picture.get();
  if (Dx > 0) {
    MoveWeatherLayerRight(Dx);
    if (pictures) pictures->ScrollWithMapRight(Dx);
  } else if (Dx < 0) {
    // Negated in 64 bits because the lowest 32-bit value has no positive counterpart; it becomes
    // the highest one.
    const int32_t d = Sat32(-static_cast<int64_t>(Dx));
    MoveWeatherLayerLeft(d);
    if (pictures) pictures->ScrollWithMapLeft(d);
  }
  if (Dy > 0) {
    MoveWeatherLayerDown(Dy);
    if (pictures) pictures->ScrollWithMapDown(Dy);
  } else if (Dy < 0) {
    const int32_t d = Sat32(-static_cast<int64_t>(Dy));
    MoveWeatherLayerUp(d);
    if (pictures) pictures->ScrollWithMapUp(d);
  }
}
