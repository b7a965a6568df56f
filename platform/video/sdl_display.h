// The display on SDL: one window, one renderer, one streaming RGB565 texture.
#pragma once

#include <memory>
#include <vector>

#include "platform/video/display.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

// Owners of the window, the renderer and its textures.
struct SdlWindowFree {
  void operator()(SDL_Window* p) const;
};
struct SdlRendererFree {
  void operator()(SDL_Renderer* p) const;
};
struct SdlTextureFree {
  void operator()(SDL_Texture* p) const;
};
using SdlWindowPtr = std::unique_ptr<SDL_Window, SdlWindowFree>;
using SdlRendererPtr = std::unique_ptr<SDL_Renderer, SdlRendererFree>;
using SdlTexturePtr = std::unique_ptr<SDL_Texture, SdlTextureFree>;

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

  // Declared in the order of making, so each goes before what it was made from.
  SdlWindowPtr window_;
  SdlRendererPtr renderer_;
  SdlTexturePtr texture_;
  int textureW_ = 0, textureH_ = 0;
  // What the window shows now; an unchanged board is not drawn again.
  std::vector<uint16_t> shown_;
  ViewRect shownViewport_;
  bool dirty_ = true;
  SdlTexturePtr movieTexture_;
  SdlTexturePtr backdrop_;  // the last board, for drawing under a movie
  int movieW_ = 0, movieH_ = 0;
};

}  // namespace platform
