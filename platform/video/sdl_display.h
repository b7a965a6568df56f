// The display on SDL: one window, one renderer, one streaming RGB565 texture.
#pragma once

#include <vector>

#include "platform/video/display.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class SdlDisplay : public Display {
 public:
  ~SdlDisplay() override;
  int32_t Open() override;
  bool IsOpen() const override { return window_ != nullptr; }
  int32_t SetWindowMode(int width, int height) override;
  int32_t SetFullScreenMode(int width, int height, int refreshHz) override;
  int32_t RestoreDisplayMode() override;
  void Present(const uint16_t* pixels, int width, int height, int pitchBytes,
               const ViewRect& viewport) override;
  void Invalidate() override { dirty_ = true; }
  int ColorDepth() override;
  void WaitVerticalBlank() override {}
  Point GetCursorPos() override;
  void SetCursorPos(Point p) override;
  void SetCursorHidden(bool hidden) override;
  void SetCaption(const std::string& utf8) override;
  void Close() override;
  void PresentMovieFrame(const uint32_t* pixels, int width, int height, int pitchBytes,
                         const ViewRect& dest) override;
  void EndMovieFrame() override;

 private:
  bool SameAsShown(const uint16_t* pixels, int width, int height, int pitchBytes) const;
  void Remember(const uint16_t* pixels, int width, int height, int pitchBytes);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureW_ = 0, textureH_ = 0;
  // What the window shows now; an unchanged board is not drawn again.
  std::vector<uint16_t> shown_;
  ViewRect shownViewport_;
  bool dirty_ = true;
  SDL_Texture* movieTexture_ = nullptr;
  SDL_Texture* backdrop_ = nullptr;  // the last board, for drawing under a movie
  int movieW_ = 0, movieH_ = 0;
};

}  // namespace platform
