/*
 * Keeps a scroll position over a picture and copies 16 x 16 cells of it to the board. Setup stores
 * the settings first; LoadPicture or LoadFramePicture then builds Sheet from the image and brings
 * the position up to date. From there each axis goes its own way: a scrolling axis adds up the
 * distances handed to the MapScrolled methods, which UpdateAutoScroll uses too, while a fixed axis
 * on a map that does not loop is computed afresh from the map's scroll by UpdateParallax. DrawCell
 * only reads the result.
 */
#include "game/WGD_Panorama.h"

#include <algorithm>

#include "data/RuntimeData.h"
#include "game/GameState.h"
#include "game/WGD_Map.h"
#include "media/NimbalBitmap.h"
#include "media/NimbalBoard.h"
#include "media/NimbalRect.h"

namespace {

// v into 0..span-1 (floor modulo); 0 for an empty span.
int32_t WrapPosition(int64_t v, int64_t span) {
  // A picture of size 0 gives a span of 0, and the modulo below would divide by it.
  if (span <= 0) return 0;
  int64_t r = v % span;
  // The remainder takes the sign of v: -8 in a span of 512 leaves -8, which becomes 504.
  if (r < 0) r += span;
  return static_cast<int32_t>(r);
}

// 2 to the power of an automatic scroll speed, the exponent held where the
// step still fits a position.
int32_t AutoStep(int32_t speed) {
  // The speed is widened before it is negated, as the lowest int32_t has no positive counterpart.
  // Speed -3 gives a step of 8, a quarter of a pixel.
  const int64_t e = std::min<int64_t>(speed < 0 ? -static_cast<int64_t>(speed) : speed, 30);
  return int32_t{1} << e;
}

}  // namespace

TWukgPanorama::TWukgPanorama(TGameState& state) : state_(state) { TWukgPanorama::Clear(); }

void TWukgPanorama::Clear() {
  PositionX = 0;
  PositionY = 0;
  PictureWidth = 0;
  PictureHeight = 0;
}

void TWukgPanorama::LoadFromStream(TStream& Stream) {
  TCatalogBaseItem::LoadFromStream(Stream);
  // Works from the name and flags the object already holds, so Setup has to come before a load.
  LoadPicture();
}

void TWukgPanorama::Setup(const std::string& name, bool used, bool scrollsH, bool scrollsV, bool autoH,
                          bool autoV, bool mapLoopsH, bool mapLoopsV, bool colourKey, bool parallax,
                          int32_t speedH, int32_t speedV, int32_t mapWidth, int32_t mapHeight) {
  PictureName = name;
  Used = used;
  ScrollsH = scrollsH;
  ScrollsV = scrollsV;
  AutoH = autoH;
  AutoV = autoV;
  MapLoopsH = mapLoopsH;
  MapLoopsV = mapLoopsV;
  Sheet.Transparent = colourKey;
  Parallax = parallax;
  SpeedH = speedH;
  SpeedV = speedV;
  MapWidth = mapWidth;
  MapHeight = mapHeight;
}

void TWukgPanorama::LoadFrom(const std::string& name, const std::string& folder) {
  if (name.empty()) {
    // Used without a picture: one blank cell.
    PictureWidth = 16;
    PictureHeight = 16;
    Sheet.SetSize(32, 32);
    Sheet.FillRect(Sheet.BoundsRect(), 0);
  } else {
    TBitmap bitmap;
    LoadImageFile(bitmap, FindAssetFile(name, folder, PictureExtensions));
    const int32_t w = bitmap.Width();
    const int32_t h = bitmap.Height();
    Sheet.SetSize(w + 16, h + 16);
    Sheet.FillRect(Sheet.BoundsRect(), 0);
    Sheet.LoadFromBitmap(bitmap, TPoint{0, 0});
    PictureWidth = w;
    PictureHeight = h;
    // Any 16 x 16 cell that starts inside the picture can be copied without
    // wrapping: the left columns repeat at the right, the top rows below.
    const bool key = Sheet.Transparent;
    Sheet.Transparent = false;
    // The modulo repeats a picture narrower than 16 pixels as often as needed. The columns go
    // first, so that the rows copied next, w + 16 wide, fill the bottom right corner as well.
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < 16; ++x) Sheet.ScanLine(y)[w + x] = Sheet.ScanLine(y)[x % std::max(w, 1)];
    for (int32_t y = 0; y < 16; ++y)
      std::copy_n(Sheet.ScanLine(y % std::max(h, 1)), w + 16, Sheet.ScanLine(h + y));
    Sheet.Transparent = key;
  }
  UpdateParallax();
}

void TWukgPanorama::LoadPicture() {
  if (!Used) {
    // With size 0 DrawCell returns at once and the setters hold the position at 0.
    PictureWidth = 0;
    PictureHeight = 0;
    Sheet.SetSize(0, 0);
    UpdateParallax();
    return;
  }
  LoadFrom(PictureName, "Panorama");
}

void TWukgPanorama::LoadFramePicture(const std::string& name) {
  PictureName = name;
  LoadFrom(name, "Frame");
}

void TWukgPanorama::SetPositionX(int32_t v) {
  PositionX = WrapPosition(static_cast<int64_t>(v) + static_cast<int64_t>(PictureWidth) * 32,
                           static_cast<int64_t>(PictureWidth) * 32);
}

void TWukgPanorama::SetPositionY(int32_t v) {
  PositionY = WrapPosition(static_cast<int64_t>(v) + static_cast<int64_t>(PictureHeight) * 32,
                           static_cast<int64_t>(PictureHeight) * 32);
}

void TWukgPanorama::MapScrolledRight(int32_t d) {
  // The distance is in the map's units, 256 to a cell, and is added unscaled: a cell of 16 pixels
  // moves the picture by 256 / 32 = 8. A fixed axis ignores d and reads the map's scroll, so the
  // map must have moved before this call.
  if (ScrollsH)
    SetPositionX(static_cast<int32_t>(
        WrapPosition(static_cast<int64_t>(PositionX) + d, static_cast<int64_t>(PictureWidth) * 32)));
  else UpdateParallax();
}

void TWukgPanorama::MapScrolledLeft(int32_t d) {
  if (ScrollsH)
    SetPositionX(static_cast<int32_t>(
        WrapPosition(static_cast<int64_t>(PositionX) - d, static_cast<int64_t>(PictureWidth) * 32)));
  else UpdateParallax();
}

void TWukgPanorama::MapScrolledDown(int32_t d) {
  if (ScrollsV)
    SetPositionY(static_cast<int32_t>(
        WrapPosition(static_cast<int64_t>(PositionY) + d, static_cast<int64_t>(PictureHeight) * 32)));
  else UpdateParallax();
}

void TWukgPanorama::MapScrolledUp(int32_t d) {
  if (ScrollsV)
    SetPositionY(static_cast<int32_t>(
        WrapPosition(static_cast<int64_t>(PositionY) - d, static_cast<int64_t>(PictureHeight) * 32)));
  else UpdateParallax();
}

void TWukgPanorama::UpdateAutoScroll() {
  if (ScrollsH && AutoH) {
    // A negative speed raises the position, so the picture drifts left on the screen; speed 0
    // stands still.
    if (SpeedH < 0) MapScrolledRight(AutoStep(SpeedH));
    else if (SpeedH > 0) MapScrolledLeft(AutoStep(SpeedH));
  }
  if (ScrollsV && AutoV) {
    if (SpeedV < 0) MapScrolledDown(AutoStep(SpeedV));
    else if (SpeedV > 0) MapScrolledUp(AutoStep(SpeedV));
  }
}

void TWukgPanorama::UpdateParallax() {
  const TWukgMap* map = state_.Map.get();
  const int64_t scrollX = map ? map->ScrollX : 0;
  const int64_t scrollY = map ? map->ScrollY : 0;
  // Products in 64 bits: wide maps with wide pictures pass 32 bits.
  if (!ScrollsH && !MapLoopsH) {
    // a is the part of the map beyond the 20 visible cells, in pixels, and c the part of the
    // picture beyond the screen. A map 40 wide with a 480 pixel picture has a = 320 and c = 160;
    // at the right edge scrollX is 5120, and 160 * 5120 * 2 / 320 = 5120, which is pixel 160. A
    // map of exactly 20 cells gives a = 0, which must not be divided by.
    const int64_t a = (static_cast<int64_t>(MapWidth) - 20) * 16;
    const int64_t c = std::min<int64_t>(a, std::max<int64_t>(0, PictureWidth - 320));
    PositionX = (a != 0 && Parallax) ? static_cast<int32_t>(c * scrollX * 2 / a) : 0;
  }
  if (!ScrollsV && !MapLoopsV) {
    const int64_t a = (static_cast<int64_t>(MapHeight) - 15) * 16;
    const int64_t c = std::min<int64_t>(a, std::max<int64_t>(0, PictureHeight - 240));
    SetPositionY((a != 0 && Parallax) ? static_cast<int32_t>(c * scrollY * 2 / a) : 0);
  }
}

void TWukgPanorama::DrawCell(TNimbalBoard& board, int32_t x, int32_t y, int32_t shakeX, int32_t shakeY) {
  if (!Used || PictureWidth <= 0 || PictureHeight <= 0) return;
  // PositionX 5120 is pixel 160; at x = 304 in a picture 320 wide the sum wraps to column 144. A
  // cell that starts at column 310 runs on into the repeated columns of Sheet.
  const int32_t sx =
      WrapPosition(static_cast<int64_t>(PositionX / 32) + PictureWidth + x - shakeX, PictureWidth);
  const int32_t sy =
      WrapPosition(static_cast<int64_t>(PositionY / 32) + PictureHeight + y - shakeY, PictureHeight);
  board.Draw(x, y, Sheet, Bounds(sx, sy, 16, 16));
}
