// The headless display: keeps the last presented board and records the mode,
// the cursor and the caption, so tests can look at what the player shows.
#pragma once

#include <set>
#include <utility>
#include <vector>

#include "platform/video/display.h"

namespace platform {

class HeadlessDisplay : public Display {
 public:
  int32_t Open() override;
  bool IsOpen() const override { return open_; }
  int32_t SetWindowMode(int width, int height) override;
  int32_t SetFullScreenMode(int width, int height, int refreshHz) override;
  int32_t RestoreDisplayMode() override;
  void Present(const uint16_t* pixels, int width, int height, int pitchBytes,
               const ViewRect& viewport) override;
  int ColorDepth() override { return colorDepth_; }
  void WaitVerticalBlank() override { ++vblankWaits_; }
  Point GetCursorPos() override { return cursor_; }
  void SetCursorPos(Point p) override { cursor_ = p; }
  void SetCursorHidden(bool hidden) override { cursorHidden_ = hidden; }
  void SetCaption(const std::string& utf8) override { caption_ = utf8; }
  void Close() override { open_ = false; }
  void PresentMovieFrame(const uint32_t* pixels, int width, int height, int pitchBytes,
                         const ViewRect& dest) override;
  void EndMovieFrame() override { movieShown_ = false; }

  // Movie frames shown over the picture: how many, the last one and where.
  int MovieFrameCount() const { return movieFrames_; }
  bool MovieShown() const { return movieShown_; }
  const ViewRect& MovieDest() const { return movieDest_; }
  const std::vector<uint32_t>& LastMovieFrame() const { return movieFrame_; }  // tightly packed
  int MovieFrameWidth() const { return movieW_; }
  int MovieFrameHeight() const { return movieH_; }

  // What was shown.
  bool FullScreen() const { return fullScreen_; }
  int SurfaceWidth() const { return surfaceW_; }  // client area or emulated mode
  int SurfaceHeight() const { return surfaceH_; }
  int RefreshHz() const { return refreshHz_; }
  int PresentCount() const { return presents_; }
  int VBlankWaits() const { return vblankWaits_; }
  const std::vector<uint16_t>& LastBoard() const { return board_; }  // tightly packed
  int BoardWidth() const { return boardW_; }
  int BoardHeight() const { return boardH_; }
  const ViewRect& LastViewport() const { return viewport_; }
  // The surface as the last Present left it: black, the board stretched
  // nearest-neighbour into the viewport.
  std::vector<uint16_t> ComposedSurface() const;
  bool CursorHidden() const { return cursorHidden_; }
  const std::string& Caption() const { return caption_; }

  // Scripting.
  void SetColorDepth(int bits) { colorDepth_ = bits; }
  // Makes a full-screen mode fail (refreshHz 0 stands for the default rate).
  void FailMode(int width, int height, int refreshHz) {
    failing_.insert({width * 10000 + height, refreshHz});
  }
  void FailOpen(int32_t code) { openFailure_ = code; }

 private:
  bool open_ = false;
  bool fullScreen_ = false;
  int surfaceW_ = 0, surfaceH_ = 0, refreshHz_ = 0;
  int presents_ = 0, vblankWaits_ = 0;
  int colorDepth_ = 32;
  std::vector<uint16_t> board_;
  int boardW_ = 0, boardH_ = 0;
  ViewRect viewport_;
  Point cursor_;
  bool cursorHidden_ = false;
  std::string caption_;
  std::set<std::pair<int, int>> failing_;
  int32_t openFailure_ = 0;
  int movieFrames_ = 0;
  bool movieShown_ = false;
  ViewRect movieDest_;
  std::vector<uint32_t> movieFrame_;
  int movieW_ = 0, movieH_ = 0;
};

}  // namespace platform
