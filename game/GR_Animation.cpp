/*
 * Turns one animation's data into ready pictures and tables, then draws single frames from them.
 * Setup stores the animation first, since loading the sheet and sizing the tables both read it;
 * the sheet then gets a mirrored twin, and the timings are spread over three tables of equal
 * length. Drawing walks the visible cells of a frame and picks one of the two sheets by the
 * mirroring. The object keeps no playing position: the frame index comes in with each call.
 */
#include "game/GR_Animation.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "data/RuntimeData.h"
#include "game/GameAudio.h"

TWukAnimationGraphic::TWukAnimationGraphic() {
  sheet_.AutoSize = true;
  sheet_.Transparent = true;
  mirroredSheet_.AutoSize = true;
  mirroredSheet_.Transparent = true;
}

TWukAnimationGraphic::~TWukAnimationGraphic() = default;

void TWukAnimationGraphic::Clear() {
  // Emptying the name makes the next LoadSheet read the picture again, even if it is the same one.
  sheetName_.clear();
  mirrored_ = 0;
  sheet_.Clear();
  mirroredSheet_.Clear();
}

void TWukAnimationGraphic::Setup(TWukAnimationItem* Animation, int32_t Mirrored, bool NoTimings) {
  animation_ = Animation;
  mirrored_ = Mirrored;
  LoadSheet(Animation ? Animation->SheetName : std::string());
  BuildTables(NoTimings);
}

void TWukAnimationGraphic::LoadSheet(const std::string& Name) {
  if (Name == sheetName_) return;
  sheetName_ = Name;
  sheet_.Clear();
  mirroredSheet_.Clear();
  if (!animation_) return;
  const bool large = animation_->LargeCells != 0;
  const std::string path = FindAssetFile(Name, large ? "Battle2" : "Battle", PictureExtensions);
  sheet_.LoadFromFile(path, true);
  mirroredSheet_.LoadFromFile(path, true);
  // Reverse the order of the five cell columns, then flip the whole sheet:
  // every cell of the top five rows ends in its own place, mirrored.
  const int32_t b = large ? 128 : 96;
  // On a sheet 480 pixels wide with 96-pixel cells, column 0 is copied to x 384..479 and the flip
  // brings it back to 0..95 reversed, so a CellIndex picks the same cell in both sheets.
  for (int32_t i = 0; i <= 4; ++i) {
    sheet_.Transparent = false;
    mirroredSheet_.CopyRect(i * b, 0, sheet_, Bounds((4 - i) * b, 0, b, 5 * b));
    sheet_.Transparent = true;
  }
  mirroredSheet_.FlipHorizontal();
}

void TWukAnimationGraphic::BuildTables(bool NoTimings) {
  if (!animation_) return;
  // The ten spare entries hold the fade that outlasts the frames: with 8 frames, a timing on frame
  // 8 writes up to index 12 of 0..17.
  const int64_t length = int64_t{animation_->FrameCount()} + 10;
  targetFlash_.assign(static_cast<size_t>(length), TWukAnimationFlash{});
  screenFlash_.assign(static_cast<size_t>(length), TWukAnimationFlash{});
  shake_.assign(static_cast<size_t>(length), 0);
  if (NoTimings) return;
  // Timings apply in list order, and where their six entries overlap the later one overwrites. A
  // strength of 31 on frame 1 gives levels 31 (36 before the limit), 31, 25, 20, 15 and 10 at
  // indices 0..5.
  for (const TWukAnimationTimingItem* t : animation_->Timings) {
    for (int64_t j = int64_t{t->Frame} - 1; j <= int64_t{t->Frame} + 4; ++j) {
      if (j < 0 || j >= length) continue;
      // 7/6 of the strength at the first entry, down to 2/6 at the sixth; a
      // negative strength is no flash.
      const int64_t level =
          std::clamp<int64_t>(int64_t{t->FlashStrength} * (int64_t{t->Frame} + 6 - j) / 6, 0, 31);
      const TWukAnimationFlash flash{t->FlashRed, t->FlashGreen, t->FlashBlue, static_cast<int32_t>(level)};
      if (t->FlashScope == 1) targetFlash_[static_cast<size_t>(j)] = flash;
      if (t->FlashScope == 2) screenFlash_[static_cast<size_t>(j)] = flash;
      // The shake mark is written whatever the flash scope, and a later timing with 0 wipes an
      // earlier mark.
      shake_[static_cast<size_t>(j)] = static_cast<int16_t>(t->Shake);
    }
  }
}

void TWukAnimationGraphic::ApplyScreenFlash(TNimbalSheet& S, int32_t F) {
  if (F >= 0 && F < TableLength()) {
    const TWukAnimationFlash& f = screenFlash_[static_cast<size_t>(F)];
    S.ScreenColorControl.SetFlash(f.Red, f.Green, f.Blue, f.Level, true);
  } else {
    S.ScreenColorControl.Reset(true);
  }
}

void TWukAnimationGraphic::DrawCell(TNimbalBoard& Board, int32_t X, int32_t Y, int32_t F, int32_t C,
                                    bool LargeCells, const TWukAnimationFlash* Flash) {
  const TWukAnimationPatternItem* frame = animation_->Frames.ItemAt(F);
  const TWukAnimationCellItem* cell = frame ? frame->Cells.ItemAt(C) : nullptr;
  if (!cell || cell->CellIndex < 0) return;
  // Mirroring reflects the offset from the centre: X 160 and a cell X of 30 give 130 instead of
  // 190.
  const int64_t x = mirrored_ == 1 ? int64_t{X} - cell->X : int64_t{X} + cell->X;
  const int64_t y = int64_t{Y} + cell->Y;
  const int32_t e = LargeCells ? 128 : 96;
  const int64_t top = int64_t{cell->CellIndex / 5} * e;
  if (top > INT32_MAX - e) return;  // far below any picture
  const TRect source = Bounds((cell->CellIndex % 5) * e, static_cast<int32_t>(top), e, e);
  const double zoom = cell->Zoom / 100.0;
  TNimbalSheet& s = mirrored_ == 1 ? mirroredSheet_ : sheet_;
  ApplyScreenFlash(s, F);
  if (Flash) s.ColorControl.SetFlash(Flash->Red, Flash->Green, Flash->Blue, Flash->Level, true);
  s.ColorControl.SetTone(cell->Red, cell->Green, cell->Blue, cell->Saturation, true);
  // Transparency is a percentage: 0 gives opacity 255, 40 gives 153 and 100 gives 0; values
  // outside that range are clamped.
  s.SetOpacity(
      static_cast<int32_t>(std::clamp<int64_t>((100 - int64_t{cell->Transparency}) * 255 / 100, 0, 255)));
  Board.ZoomDraw(static_cast<double>(x), static_cast<double>(y), s, source, e / 2, e / 2, zoom);
}

void TWukAnimationGraphic::DrawFrameWith(TNimbalBoard& Board, int32_t X, int32_t Y, int32_t F,
                                         bool LargeCells, const TWukAnimationFlash* Flash) {
  if (!animation_ || F < 0 || F >= animation_->FrameCount()) return;
  const TWukAnimationPatternItem* frame = animation_->Frames.ItemAt(F);
  for (int32_t c = 0; c < frame->Cells.Count(); ++c)
    if (frame->Cells.ItemAt(c)->Visible) DrawCell(Board, X, Y, F, c, LargeCells, Flash);
}

void TWukAnimationGraphic::DrawFrame(TNimbalBoard& Board, int32_t X, int32_t Y, int32_t F, bool LargeCells) {
  DrawFrameWith(Board, X, Y, F, LargeCells, nullptr);
}

// Level is limited to a million either way before the cast, because converting a double outside
// the int32_t range is undefined.
void TWukAnimationGraphic::DrawFrameFlashed(TNimbalBoard& Board, int32_t X, int32_t Y, int32_t F, int32_t Red,
                                            int32_t Green, int32_t Blue, double Level, bool LargeCells) {
  // Halves to even; a level that is no number counts as none.
  const double rounded = std::isfinite(Level) ? std::nearbyint(std::clamp(Level, -1e6, 1e6)) : 0.0;
  const TWukAnimationFlash flash{Red, Green, Blue, static_cast<int32_t>(rounded)};
  DrawFrameWith(Board, X, Y, F, LargeCells, &flash);
}

void TWukAnimationGraphic::PlayTimingSounds(int32_t F, TGameAudio& Audio) {
  if (!animation_) return;
  for (const TWukAnimationTimingItem* t : animation_->Timings) {
    // Widening keeps F + 1 from overflowing. Nothing records what has played, so a second call for
    // the same frame starts its sounds again.
    if (int64_t{t->Frame} != int64_t{F} + 1 || t->Sound.IsOff()) continue;
    const std::string path = FindAssetFile(t->Sound.Name, "Sound", SoundExtensions);
    Audio.PlaySound(path.c_str(), t->Sound.Volume, t->Sound.Tempo, t->Sound.Balance);
  }
}

// An index past the last frame but inside the ten spare entries still returns the fading flash.
void TWukAnimationGraphic::TargetFlashAt(int32_t F, TWukAnimationFlash& Result) const {
  Result = F >= 0 && F < TableLength() ? targetFlash_[static_cast<size_t>(F)] : TWukAnimationFlash{};
}

void TWukAnimationGraphic::ScreenFlashAt(int32_t F, TWukAnimationFlash& Result) const {
  Result = F >= 0 && F < TableLength() ? screenFlash_[static_cast<size_t>(F)] : TWukAnimationFlash{};
}

int16_t TWukAnimationGraphic::ShakeAt(int32_t F) const {
  return F >= 0 && F < TableLength() ? shake_[static_cast<size_t>(F)] : int16_t{0};
}

int32_t TWukAnimationGraphic::LastTimingFrame() const {
  if (!animation_ || animation_->Timings.Count() == 0) return 0;
  return std::min<int32_t>(20, animation_->Timings.ItemAt(animation_->Timings.Count() - 1)->Frame);
}
