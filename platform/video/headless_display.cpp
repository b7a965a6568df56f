/*
 * Stands in for a real window by storing what it is given. Open has to succeed before modes,
 * boards or movie frames are accepted. Present keeps a packed copy of the board and its viewport,
 * and ComposedSurface later scales that copy onto a black surface of the current mode's size.
 * Movie frames are stored separately and do not appear in the composed picture.
 */
#include "platform/video/headless_display.h"

#include <cstddef>
#include <cstring>

#include "platform/video/display_errors.h"

namespace platform {

int32_t HeadlessDisplay::Open() {
  // A scripted failure returns before the display counts as open.
  if (openFailure_ != 0) return openFailure_;
  open_ = true;
  return 0;
}

int32_t HeadlessDisplay::SetWindowMode(int width, int height) {
  if (!open_) return display_error::kNoHwnd;
  fullScreen_ = false;
  surfaceW_ = width;
  surfaceH_ = height;
  refreshHz_ = 0;
  return 0;
}

int32_t HeadlessDisplay::SetFullScreenMode(int width, int height, int refreshHz) {
  if (!open_) return display_error::kNoHwnd;
  // The two display modes of the game, as on the real display.
  if (!((width == 320 && height == 240) || (width == 640 && height == 480)))
    return display_error::kUnsupportedMode;
  // The key must be built as in FailMode: 640x480 gives 6400480. The rate has to match exactly, so
  // a mode failed at rate 0 still works at 60. A refusal keeps the previous mode.
  if (failing_.count({width * 10000 + height, refreshHz})) return display_error::kUnsupportedMode;
  fullScreen_ = true;
  surfaceW_ = width;
  surfaceH_ = height;
  refreshHz_ = refreshHz;
  return 0;
}

int32_t HeadlessDisplay::RestoreDisplayMode() { return 0; }

void HeadlessDisplay::Present(const uint16_t* pixels, int width, int height, int pitchBytes,
                              const ViewRect& viewport) {
  if (!open_ || width <= 0 || height <= 0) return;
  board_.resize(static_cast<size_t>(width) * height);
  // Copied row by row because the pitch may be larger than a row's pixels; the copy has no gaps.
  for (int y = 0; y < height; ++y)
    std::memcpy(&board_[static_cast<size_t>(y) * width],
                reinterpret_cast<const uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitchBytes,
                static_cast<size_t>(width) * 2);
  boardW_ = width;
  boardH_ = height;
  viewport_ = viewport;
  ++presents_;
}

void HeadlessDisplay::PresentMovieFrame(const uint32_t* pixels, int width, int height, int pitchBytes,
                                        const ViewRect& dest) {
  if (!open_ || width <= 0 || height <= 0) return;
  movieFrame_.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    std::memcpy(&movieFrame_[static_cast<size_t>(y) * width],
                reinterpret_cast<const uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitchBytes,
                static_cast<size_t>(width) * 4);
  movieW_ = width;
  movieH_ = height;
  movieDest_ = dest;
  movieShown_ = true;
  ++movieFrames_;
}

std::vector<uint16_t> HeadlessDisplay::ComposedSurface() const {
  std::vector<uint16_t> out(static_cast<size_t>(surfaceW_) * surfaceH_, 0);
  const int vw = viewport_.Width(), vh = viewport_.Height();
  // Without a board or with an empty viewport the surface stays black, and the divisions below
  // never see zero.
  if (vw <= 0 || vh <= 0 || boardW_ <= 0) return out;
  for (int y = viewport_.top; y < viewport_.bottom; ++y) {
    if (y < 0 || y >= surfaceH_) continue;
    // Measured from the viewport's own edge, so a viewport partly off the surface is clipped, not
    // shifted. With 240 board rows in a 480-row viewport, row 479 reads board row 239.
    const int sy = static_cast<int>(static_cast<int64_t>(y - viewport_.top) * boardH_ / vh);
    for (int x = viewport_.left; x < viewport_.right; ++x) {
      if (x < 0 || x >= surfaceW_) continue;
      const int sx = static_cast<int>(static_cast<int64_t>(x - viewport_.left) * boardW_ / vw);
      out[static_cast<size_t>(y) * surfaceW_ + x] = board_[static_cast<size_t>(sy) * boardW_ + sx];
    }
  }
  return out;
}

}  // namespace platform
