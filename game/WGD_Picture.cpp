/*
 * Keeps the fifty screen pictures: loads their images, eases position, zoom, transparency, tone
 * and effect power towards targets, and draws them on the board. Show sets current values and
 * targets alike, Move sets new targets and a frame count, and Update, once a frame, closes the
 * gap, so Draw reads current values and no targets. The list passes these calls on to its items in
 * number order and copies flash and shake from the state's screen once for a whole drawing pass.
 * Loading makes the items first, then reads the stored records over them and decodes their image
 * files again, as the sheets are not part of the record.
 */
#include "game/WGD_Picture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/RuntimeData.h"
#include "data/StreamUtils.h"
#include "game/GameState.h"
#include "game/WGD_Screen.h"
#include "media/DelphiMath.h"
#include "media/NimbalBitmap.h"
#include "media/NimbalBoard.h"

namespace {

// Nearest integer, halves to even; a value beyond 32 bits saturates and a
// value that is not a number reads as 0.
int32_t RoundToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(delphi::Round(v));
}

// Brings a 64-bit sum back to 32 bits by holding it at the limits. Draw adds the shake offset to a
// position that RoundToInt may already have saturated, so the addition must not be done in 32
// bits.
int32_t Sat32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A NaN or infinite value has to go before the first Update: easing adds a fraction of the
// distance to the target, which would leave such a value not finite for good.
void KeepFinite(double& v, double fallback) {
  if (!std::isfinite(v)) v = fallback;
}

}  // namespace

// ---- one picture ----

TWukgPictureItem::TWukgPictureItem(int32_t ID) : TCatalogItem(ID) {
  UpperSheet.Transparent = true;
  LowerSheet.Transparent = true;
  UpperSheet.AutoSize = true;
  LowerSheet.AutoSize = true;
  // The class name in front makes the call independent of virtual dispatch during construction.
  // The number fields have no initialisers in the class, so this call gives them their first
  // values.
  TWukgPictureItem::Clear();
}

// The ids are the chunk numbers of the save record, so a changed id breaks stored games. The
// default beside each field equals the value Clear gives it, and the two must be kept in step.
void TWukgPictureItem::DescribeField(int32_t ID, TCatalogVarData& Desc, bool) {
  switch (ID) {
    case 1:
      DefineString(Desc, FileName, true);
      break;
    case 2:
      DefineDouble(Desc, StartX, 0.0);
      break;
    case 3:
      DefineDouble(Desc, StartY, 0.0);
      break;
    case 4:
      DefineDouble(Desc, X, 0.0);
      break;
    case 5:
      DefineDouble(Desc, Y, 0.0);
      break;
    case 6:
      DefineBoolean(Desc, ScrollsWithMap, 0);
      break;
    case 7:
      DefineDouble(Desc, Magnification, 100.0);
      break;
    case 8:
      DefineDouble(Desc, TopTransparency, 0.0);
      break;
    case 9:
      DefineBoolean(Desc, Split, 0);
      break;
    case 11:
    case 12:
    case 13:
    case 14:
      // Chunks 11 to 14 fill the tone array in order: 13 - 11 = 2 is blue. Chunks 41 to 44 do the
      // same for the target tone.
      DefineDouble(Desc, Tone[static_cast<size_t>(ID - 11)], 100.0);
      break;
    case 15:
      DefineInteger(Desc, Effect, 0);
      break;
    case 16:
      DefineDouble(Desc, Power, 0.0);
      break;
    case 18:
      DefineDouble(Desc, BottomTransparency, 0.0);
      break;
    case 31:
      DefineDouble(Desc, TargetX, 0.0);
      break;
    case 32:
      DefineDouble(Desc, TargetY, 0.0);
      break;
    case 33:
      DefineInteger(Desc, TargetMagnification, 100);
      break;
    case 34:
      DefineInteger(Desc, TargetTopTransparency, 0);
      break;
    case 35:
      DefineInteger(Desc, TargetBottomTransparency, 0);
      break;
    case 41:
    case 42:
    case 43:
    case 44:
      DefineInteger(Desc, TargetTone[static_cast<size_t>(ID - 41)], 100);
      break;
    case 46:
      DefineInteger(Desc, TargetPower, 0);
      break;
    case 51:
      DefineInteger(Desc, FramesLeft, 0);
      break;
    case 52:
      DefineDouble(Desc, Angle, 0.0);
      break;
    case 53:
      DefineInteger(Desc, WavePhase, 0);
      break;
    default:
      break;
  }
}

void TWukgPictureItem::Clear() {
  TCatalogItem::Clear();
  FileName.clear();
  StartX = 0.0;
  StartY = 0.0;
  X = 0.0;
  Y = 0.0;
  ScrollsWithMap = 0;
  Magnification = 100.0;
  TopTransparency = 0.0;
  BottomTransparency = 0.0;
  Split = 0;
  Tone = {100.0, 100.0, 100.0, 100.0};
  Effect = 0;
  Power = 0.0;
  TargetX = 0.0;
  TargetY = 0.0;
  TargetMagnification = 100;
  TargetTopTransparency = 0;
  TargetBottomTransparency = 0;
  TargetTone = {100, 100, 100, 100};
  TargetPower = 0;
  FramesLeft = 0;
  Angle = 0.0;
  WavePhase = 0;
}

// The base class reads the record alone. The picture comes last because LoadPicture depends on
// FileName and Split from that record.
void TWukgPictureItem::LoadFromStream(TStream& Stream) {
  TCatalogBaseItem::LoadFromStream(Stream);
  KeepFinite(StartX, 0.0);
  KeepFinite(StartY, 0.0);
  KeepFinite(X, 0.0);
  KeepFinite(Y, 0.0);
  KeepFinite(Magnification, 100.0);
  KeepFinite(TopTransparency, 0.0);
  KeepFinite(BottomTransparency, 0.0);
  for (double& t : Tone) KeepFinite(t, 100.0);
  KeepFinite(Power, 0.0);
  KeepFinite(TargetX, 0.0);
  KeepFinite(TargetY, 0.0);
  KeepFinite(Angle, 0.0);
  LoadPicture();
}

void TWukgPictureItem::LoadPicture() {
  // The sheets are left untouched here, so a caller that wants them empty has to see to that
  // itself, as Erase does.
  if (FileName.empty()) return;
  // One decode serves both sheets.
  UpperSheet.Clear();
  TBitmap bitmap;
  LoadImageFile(bitmap, FindAssetFile(FileName, "Picture", PictureExtensions));
  UpperSheet.LoadFromBitmap(bitmap, TPoint{0, 0});
  LowerSheet.Clear();
  LowerSheet.LoadFromBitmap(bitmap, TPoint{0, 0});
  // Index 0 is see-through on a split picture only, where it hides the blanked half of each sheet.
  // An unsplit picture is drawn with its index 0 pixels.
  UpperSheet.Transparent = Split != 0;
  LowerSheet.Transparent = Split != 0;
  if (!Split) return;
  const int32_t w = UpperSheet.Width();
  const int32_t h = UpperSheet.Height();
  // Both sheets keep the full size and each loses the half the other one shows, so they line up
  // when drawn at the same centre. The halves meet at h / 2 rounded down: with a height of 101 the
  // upper sheet keeps 50 rows and the lower one 51.
  LowerSheet.FillRect(Rect(0, 0, w, h / 2), 0);
  UpperSheet.FillRect(Rect(0, h / 2, w, h), 0);
}

void TWukgPictureItem::Show(const std::string& Name, int32_t NewX, int32_t NewY, uint8_t Scrolls,
                            int32_t NewMagnification, int32_t NewTopTransparency,
                            int32_t NewBottomTransparency, uint8_t NewSplit, int32_t Red, int32_t Green,
                            int32_t Blue, int32_t Saturation, int32_t NewEffect, int32_t NewPower) {
  FileName = Name;
  X = NewX;
  Y = NewY;
  StartX = X;
  StartY = Y;
  ScrollsWithMap = Scrolls;
  Magnification = NewMagnification;
  TopTransparency = NewTopTransparency;
  BottomTransparency = NewBottomTransparency;
  Split = NewSplit;
  Tone = {static_cast<double>(Red), static_cast<double>(Green), static_cast<double>(Blue),
          static_cast<double>(Saturation)};
  Effect = NewEffect;
  // Without an effect the power must be 0, since Update treats effect 0 with a power of 1 or more
  // as a rotation that is still running out.
  Power = NewEffect == 0 ? 0.0 : static_cast<double>(NewPower);
  // With the targets equal to the current values and no frames left, Update leaves the picture
  // where it is until Move gives it somewhere to go.
  TargetX = X;
  TargetY = Y;
  TargetMagnification = RoundToInt(Magnification);
  TargetTopTransparency = RoundToInt(TopTransparency);
  TargetBottomTransparency = RoundToInt(BottomTransparency);
  for (size_t i = 0; i < 4; ++i) TargetTone[i] = RoundToInt(Tone[i]);
  TargetPower = RoundToInt(Power);
  FramesLeft = 0;
  Angle = 0.0;
  WavePhase = 0;
  LoadPicture();
}

void TWukgPictureItem::Move(int32_t NewX, int32_t NewY, int32_t NewMagnification, int32_t NewTopTransparency,
                            int32_t NewBottomTransparency, int32_t Red, int32_t Green, int32_t Blue,
                            int32_t Saturation, int32_t NewEffect, int32_t NewPower, int32_t Frames) {
  if (ScrollsWithMap) {
    StartX = X;
    StartY = Y;
    TargetX = NewX + TargetX - StartX;
    TargetY = NewY + TargetY - StartY;
  } else {
    TargetX = NewX;
    TargetY = NewY;
  }
  TargetMagnification = NewMagnification;
  TargetTopTransparency = NewTopTransparency;
  TargetBottomTransparency = NewBottomTransparency;
  TargetTone = {Red, Green, Blue, Saturation};
  // The same effect as before has its power eased to the new one. A change to a different effect,
  // in the last branch, takes the new power at once, since the old power belonged to another
  // effect.
  if (NewEffect == Effect && NewEffect != 0) {
    TargetPower = NewPower;
  } else if (Effect == 2 && NewEffect == 0) {
    // The wave dies away; the picture stays in wave mode.
    TargetPower = 0;
  } else if (Effect == 1 && NewEffect == 0) {
    // The rotation runs on until it comes upright (Update).
    Effect = 0;
  } else if (NewEffect != 0) {
    Effect = NewEffect;
    Power = NewPower;
    TargetPower = NewPower;
  }
  // With 0 frames the next Update already reaches the targets, just as with 1.
  FramesLeft = Frames;
}

// Position, tone and running changes stay, and Update goes on working on them. Draw stops at the
// empty sheets, and the next Show sets the fields again.
void TWukgPictureItem::Erase() {
  FileName.clear();
  UpperSheet.SetSize(0, 0);
  LowerSheet.SetSize(0, 0);
}

void TWukgPictureItem::Update() {
  if (FramesLeft > 0) --FramesLeft;
  // The count falls first, so the divisor is the number of updates left, this one included. From 0
  // to 100 in 4 frames the divisors 4, 3, 2, 1 give 25, 50, 75 and 100. Once the count is 0 the
  // divisor stays 1 and the values hold at their targets.
  const double d = static_cast<double>(FramesLeft) + 1.0;
  X += (TargetX - X) / d;
  Y += (TargetY - Y) / d;
  Magnification += (TargetMagnification - Magnification) / d;
  TopTransparency += (TargetTopTransparency - TopTransparency) / d;
  BottomTransparency += (TargetBottomTransparency - BottomTransparency) / d;
  for (size_t i = 0; i < 4; ++i) Tone[i] += (TargetTone[i] - Tone[i]) / d;
  switch (Effect) {
    case 0: {
      // A rotation switched off turns on at its power until the first full
      // turn that ends within the frames left, and stops upright.
      const double p = std::trunc(Power);
      if (p > 0) {
        // Whole updates in one turn, so a power of 10 gives 25. The test for more than 256 keeps a
        // huge power out of the conversion to a 32-bit integer.
        const double m = p > 256 ? 0.0 : static_cast<double>(256 / static_cast<int32_t>(p));
        if (m < FramesLeft || Angle > 0) {
          // Whole turns are taken off before the step, so that passing 256 below means a turn
          // ended in this very update. With power 10, angle 250 and 20 frames left, the angle
          // becomes 260 and is set to 0; after that neither condition for turning holds.
          Angle -= 256.0 * std::trunc(Angle / 256.0);
          Angle += Power;
          if (m >= FramesLeft && Angle >= 256.0) Angle = 0.0;
        }
      }
      break;
    }
    case 1:
      Power += (TargetPower - Power) / d;
      Angle += Power;
      break;
    case 2:
      Power += (TargetPower - Power) / d;
      // Draw uses the low eight bits of the phase, so steps of 8 repeat the wave every 32 updates.
      WavePhase = delphi::AddW(WavePhase, 8);
      break;
    default:
      break;
  }
}

void TWukgPictureItem::Draw(TNimbalBoard& Board, const TPictureScreen& Screen) {
  // The lower sheet is loaded for unsplit pictures too, so its width tells whether there is any
  // picture at all.
  if (LowerSheet.Width() == 0) return;
  for (TNimbalSheet* sheet : {&UpperSheet, &LowerSheet})
    sheet->ScreenColorControl.SetAll(RoundToInt(Tone[0]), RoundToInt(Tone[1]), RoundToInt(Tone[2]),
                                     RoundToInt(Tone[3]), Screen.FlashRed, Screen.FlashGreen,
                                     Screen.FlashBlue, Screen.FlashLevel, true);
  // 0 percent gives 255 and 100 percent gives 0; 50 percent gives 127.5, which rounds to the even
  // 128. Without a split the top value covers the whole picture, as the lower sheet is not drawn.
  UpperSheet.SetOpacity(RoundToInt(255.0 - TopTransparency * 255.0 / 100.0));
  LowerSheet.SetOpacity(RoundToInt(255.0 - BottomTransparency * 255.0 / 100.0));
  const int32_t cx = Sat32(static_cast<int64_t>(RoundToInt(X)) + Screen.ShakeX);
  const int32_t cy = Sat32(static_cast<int64_t>(RoundToInt(Y)) + Screen.ShakeY);
  const double zoom = Magnification / 100.0;
  // The angle in 1/256 turns, taken into 0..255 also when it is negative.
  const int32_t rounded = RoundToInt(Angle);
  // Masking works for negative angles as well: -10 becomes 246, and a full turn of 256 becomes 0.
  const uint8_t a = static_cast<uint8_t>(rounded & 255);
  auto draw = [&](TNimbalSheet& sheet) {
    const int32_t hw = sheet.Width() / 2;
    const int32_t hh = sheet.Height() / 2;
    const TRect bounds = sheet.BoundsRect();
    switch (Effect) {
      case 0:
        if (a == 0) Board.ZoomDraw(cx, cy, sheet, bounds, hw, hh, zoom);
        else Board.RotateDraw(cx, cy, sheet, bounds, hw, hh, a, zoom);
        break;
      case 1:
        Board.RotateDraw(cx, cy, sheet, bounds, hw, hh, a, zoom);
        break;
      case 2:
        Board.WaveDraw(cx, cy, sheet, bounds, hw, hh, RoundToInt(Power * 4.0), 32,
                       static_cast<uint8_t>(WavePhase & 255), zoom);
        break;
      default:
        break;
    }
  };
  draw(UpperSheet);
  if (Split) draw(LowerSheet);
}

// All three values move together. If the target stayed behind, the next Update would pull the
// picture back towards its place before the scroll.
void TWukgPictureItem::ShiftX(double D) {
  StartX += D;
  X += D;
  TargetX += D;
}

void TWukgPictureItem::ShiftY(double D) {
  StartY += D;
  Y += D;
  TargetY += D;
}

// ---- the fifty pictures ----

TWukgPicture::TWukgPicture(TGameState& state)
    : TCatalog(&CreateCatalogItem<TWukgPictureItem>), state_(state) {
  MakeItems();
}

// The cast relies on the list's factory, which makes picture items and nothing else.
TWukgPictureItem* TWukgPicture::Get(int32_t Number) const {
  if (Number < 1 || Number > kPictureCount) return nullptr;
  return static_cast<TWukgPictureItem*>(Find(Number));
}

void TWukgPicture::EnsureItems() {
  for (int32_t n = 1; n <= kPictureCount; ++n) GetOrCreate(n);
}

void TWukgPicture::MakeItems() {
  Clear();
  EnsureItems();
}

void TWukgPicture::LoadFromStream(TStream& Stream) {
  // Pictures without a stored entry thus end up at their defaults rather than keeping what was
  // shown before the load.
  MakeItems();
  // Whatever stops the reading, the fifty pictures are there afterwards.
  struct MakeUnlessDone {
    TWukgPicture& list;
    bool done = false;
    ~MakeUnlessDone() {
      if (!done) list.MakeItems();
    }
  } guard{*this};
  const int32_t n = ReadVarInt(Stream);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t number = ReadVarInt(Stream);
    if (TWukgPictureItem* item = Get(number)) {
      item->LoadFromStream(Stream);
    } else {
      TWukgPictureItem dropped(number);
      // The record has to be read to bring the stream to the next entry. The base class version
      // does this without decoding a picture file that nobody would see.
      dropped.TCatalogBaseItem::LoadFromStream(Stream);
    }
  }
  // Must stay the last statement: the guard's destructor also runs when an error leaves the
  // function, and makes the items again while this is not set.
  guard.done = true;
}

void TWukgPicture::UpdateAll() {
  for (int32_t n = 1; n <= kPictureCount; ++n)
    if (TWukgPictureItem* item = Get(n)) item->Update();
}

void TWukgPicture::DrawAll(TNimbalBoard& Board) {
  // In a state without a screen the zeros stay, which means no flash and no shake.
  TPictureScreen screen;
  if (const TWukgScreen* s = state_.Screen.get()) {
    screen.FlashRed = s->FlashRed;
    screen.FlashGreen = s->FlashGreen;
    screen.FlashBlue = s->FlashBlue;
    screen.FlashLevel = s->FlashLevel();
    screen.ShakeX = s->ShakeOffsetX;
    screen.ShakeY = s->ShakeOffsetY;
  }
  for (int32_t n = 1; n <= kPictureCount; ++n)
    if (TWukgPictureItem* item = Get(n)) item->Draw(Board, screen);
}

void TWukgPicture::EraseAll() {
  for (int32_t n = 1; n <= kPictureCount; ++n)
    if (TWukgPictureItem* item = Get(n)) item->Erase();
}

// D = 16 moves a picture up by one pixel and D = 8 by half a pixel. Positions are reals, so slow
// scrolling adds up without rounding losses.
void TWukgPicture::ScrollWithMapDown(int32_t D) {
  for (int32_t n = 1; n <= kPictureCount; ++n)
    if (TWukgPictureItem* item = Get(n); item && item->ScrollsWithMap) item->ShiftY(-(D / 16.0));
}

void TWukgPicture::ScrollWithMapUp(int32_t D) {
  for (int32_t n = 1; n <= kPictureCount; ++n)
    if (TWukgPictureItem* item = Get(n); item && item->ScrollsWithMap) item->ShiftY(D / 16.0);
}

void TWukgPicture::ScrollWithMapRight(int32_t D) {
  for (int32_t n = 1; n <= kPictureCount; ++n)
    if (TWukgPictureItem* item = Get(n); item && item->ScrollsWithMap) item->ShiftX(-(D / 16.0));
}

void TWukgPicture::ScrollWithMapLeft(int32_t D) {
  for (int32_t n = 1; n <= kPictureCount; ++n)
    if (TWukgPictureItem* item = Get(n); item && item->ScrollsWithMap) item->ShiftX(D / 16.0);
}
