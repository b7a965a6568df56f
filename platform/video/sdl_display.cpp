/*
 * Shows the game's 16-bit board and its movie frames in one SDL window, scaled by the renderer.
 * Open makes the window and renderer, a mode call sets the logical size and shows the window, and
 * Present uploads and draws a board only when something has changed. For that test shown_ keeps a
 * packed copy of the last board, while dirty_ marks a window that may no longer match it. The
 * movie path draws over a converted copy of that board, and EndMovieFrame puts the board back. The
 * SDL video subsystem must be running before Open.
 */
#include "platform/video/sdl_display.h"

#include <SDL.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/video/display_errors.h"

namespace platform {

void SdlWindowFree::operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
void SdlRendererFree::operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
void SdlTextureFree::operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }

namespace {

// The start-up probe: when the environment names a descriptor in
// ORDWYN_FIRST_FRAME_FD, the first picture shown writes one line to it and
// closes it (the start-up benchmark times exec to first frame by it).
void ReportFirstFrame() {
  // Set before the environment is read, so the lookup happens once and later frames pay only for
  // this test.
  static bool reported = false;
  if (reported) return;
  reported = true;
  const char* fd = std::getenv("ORDWYN_FIRST_FRAME_FD");
  if (fd == nullptr) return;
  const int n = std::atoi(fd);
  // atoi gives 0 for text without a number, so this turns away such text as well as the three
  // standard streams.
  if (n <= 2) return;
  // sizeof counts the terminating null; taking 1 off writes 12 bytes, newline included.
  const char line[] = "first frame\n";
  if (::write(n, line, sizeof line - 1) < 0) return;
  ::close(n);
}

}  // namespace

// Qualified because virtual dispatch does not reach a derived class from a destructor. After an
// explicit Close the pointers are already null and this changes nothing.
SdlDisplay::~SdlDisplay() { SdlDisplay::Close(); }

// A second call while the window exists succeeds without making anything. The video subsystem is
// only tested for here, not started.
int32_t SdlDisplay::Open() {
  if (window_) return 0;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return display_error::kNoDisplayHardware;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // Hidden and of a provisional size: SetWindowMode or SetFullScreenMode gives the real one and
  // shows the window.
  window_.reset(
      SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320, 240, SDL_WINDOW_HIDDEN));
  if (!window_) return display_error::kNoDisplayHardware;
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED));
  // Software drawing is the fallback when no accelerated renderer can be made.
  if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!renderer_) {
    // Keeps the rule that an open window has a renderer. The mode methods test window_ alone
    // before they use renderer_, and IsOpen looks only at the window.
    window_.reset();
    return display_error::kNoDisplayHardware;
  }
  return 0;
}

int32_t SdlDisplay::SetWindowMode(int width, int height) {
  if (!window_) return display_error::kNoHwnd;
  // Full screen is left first, so that the size and position below apply to an ordinary window.
  SDL_SetWindowFullscreen(window_.get(), 0);
  SDL_SetWindowSize(window_.get(), width, height);
  SDL_SetWindowPosition(window_.get(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  // From here on drawing coordinates run over width by height, whatever the window's real size.
  SDL_RenderSetLogicalSize(renderer_.get(), width, height);
  // A mode change can lose the picture, so the next Present must draw even an unchanged board.
  dirty_ = true;
  SDL_ShowWindow(window_.get());
  SDL_RaiseWindow(window_.get());
  return 0;
}

int32_t SdlDisplay::SetFullScreenMode(int width, int height, int refreshHz) {
  if (!window_) return display_error::kNoHwnd;
  // The two display modes of the game; the desktop keeps its own mode and
  // the logical screen is scaled to the largest 4:3 rectangle in it.
  if (!((width == 320 && height == 240) || (width == 640 && height == 480)))
    return display_error::kUnsupportedMode;
  if (SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    return display_error::kUnsupportedMode;
  SDL_RenderSetLogicalSize(renderer_.get(), width, height);
  dirty_ = true;
  SDL_ShowWindow(window_.get());
  SDL_RaiseWindow(window_.get());
  return 0;
}

int32_t SdlDisplay::RestoreDisplayMode() {
  if (window_) SDL_SetWindowFullscreen(window_.get(), 0);
  dirty_ = true;
  return 0;
}

void SdlDisplay::Present(const uint16_t* pixels, int width, int height, int pitchBytes,
                         const ViewRect& viewport) {
  if (!renderer_ || width <= 0 || height <= 0) return;
  // The window keeps showing the last picture: presenting the same board
  // again would only cost the renderer's time.
  if (!dirty_ && SameAsShown(pixels, width, height, pitchBytes) && viewport == shownViewport_) return;
  // Must follow the comparison above: once the copy is overwritten, the old and new boards can no
  // longer be told apart.
  Remember(pixels, width, height, pitchBytes);
  // The backdrop was converted from the former board; dropping it makes the next movie frame
  // convert this one.
  backdrop_.reset();
  shownViewport_ = viewport;
  dirty_ = false;
  if (!texture_ || textureW_ != width || textureH_ != height) {
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                     width, height));
    if (!texture_) return;
    // Nearest sampling keeps the board's pixels hard-edged when they are enlarged.
    SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
    textureW_ = width;
    textureH_ = height;
  }
  SDL_UpdateTexture(texture_.get(), nullptr, pixels, pitchBytes);
  // The whole target is cleared, so whatever the viewport leaves uncovered is black.
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  // The viewport is in logical coordinates: a 320 by 240 board in a 640 by 480 viewport is drawn
  // at double size.
  SDL_Rect dst{viewport.left, viewport.top, viewport.Width(), viewport.Height()};
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &dst);
  SDL_RenderPresent(renderer_.get());
  ReportFirstFrame();
}

// The size tests come first because the row loop indexes shown_ by the new width and height.
bool SdlDisplay::SameAsShown(const uint16_t* pixels, int width, int height, int pitchBytes) const {
  if (textureW_ != width || textureH_ != height || shown_.size() != static_cast<size_t>(width) * height)
    return false;
  // Rows are packed in shown_ but pitchBytes apart in the source. With width 320 and pitch 1024,
  // row 2 starts at element 640 here and at byte 2048 there; 640 bytes are compared and the
  // padding is ignored.
  for (int y = 0; y < height; ++y)
    if (std::memcmp(&shown_[static_cast<size_t>(y) * width],
                    reinterpret_cast<const uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitchBytes,
                    static_cast<size_t>(width) * 2) != 0)
      return false;
  return true;
}

void SdlDisplay::Remember(const uint16_t* pixels, int width, int height, int pitchBytes) {
  shown_.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    std::memcpy(&shown_[static_cast<size_t>(y) * width],
                reinterpret_cast<const uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitchBytes,
                static_cast<size_t>(width) * 2);
}

int SdlDisplay::ColorDepth() {
  SDL_DisplayMode mode;
  int index = window_ ? SDL_GetWindowDisplayIndex(window_.get()) : 0;
  // SDL reports a failed lookup as a negative index; the first display then answers.
  if (index < 0) index = 0;
  if (SDL_GetDesktopDisplayMode(index, &mode) != 0) return 32;
  int bits = SDL_BITSPERPIXEL(mode.format);
  // SDL counts only the colour bits, so a format with 8 bits per channel and an unused byte reads
  // as 24; it is reported as 32. RGB565 stays 16.
  return bits == 24 ? 32 : bits;
}

Point SdlDisplay::GetCursorPos() {
  int x = 0, y = 0;
  // SDL gives window coordinates, which are turned into logical ones below and cut to whole
  // numbers. Without a renderer they are returned as they are.
  SDL_GetMouseState(&x, &y);
  if (!renderer_) return Point{x, y};
  float lx = 0, ly = 0;
  SDL_RenderWindowToLogical(renderer_.get(), x, y, &lx, &ly);
  return Point{static_cast<int32_t>(lx), static_cast<int32_t>(ly)};
}

void SdlDisplay::SetCursorPos(Point p) {
  // Only a pointer over the window is moved; elsewhere it is the user's.
  if (!renderer_ || SDL_GetMouseFocus() != window_.get()) return;
  // The reverse of GetCursorPos: the warp takes window coordinates, not logical ones.
  int wx = 0, wy = 0;
  SDL_RenderLogicalToWindow(renderer_.get(), static_cast<float>(p.x), static_cast<float>(p.y), &wx, &wy);
  SDL_WarpMouseInWindow(window_.get(), wx, wy);
}

void SdlDisplay::SetCursorHidden(bool hidden) { SDL_ShowCursor(hidden ? SDL_DISABLE : SDL_ENABLE); }

void SdlDisplay::SetCaption(const std::string& utf8) {
  // Without a window the text is dropped, not kept, so the caption has to be set after Open.
  if (window_) SDL_SetWindowTitle(window_.get(), utf8.c_str());
}

void SdlDisplay::PresentMovieFrame(const uint32_t* pixels, int width, int height, int pitchBytes,
                                   const ViewRect& dest) {
  if (!renderer_ || width <= 0 || height <= 0) return;
  if (!movieTexture_ || movieW_ != width || movieH_ != height) {
    movieTexture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888,
                                          SDL_TEXTUREACCESS_STREAMING, width, height));
    if (!movieTexture_) return;
    // Smooth scaling costs nothing on a graphics card; the software
    // renderer scales nearest-neighbour, as it does the board.
    SDL_RendererInfo info{};
    // A failed query counts as software, which selects nearest sampling.
    const bool accelerated =
        SDL_GetRendererInfo(renderer_.get(), &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED);
    SDL_SetTextureScaleMode(movieTexture_.get(), accelerated ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    movieW_ = width;
    movieH_ = height;
  }
  SDL_UpdateTexture(movieTexture_.get(), nullptr, pixels, pitchBytes);
  // The game's last picture stays around the movie. It is drawn from a
  // copy in the movie's pixel format, which even the software renderer
  // scales quickly (the 16-bit board is converted once, not every frame).
  if (!backdrop_ && texture_ && shown_.size() == static_cast<size_t>(textureW_) * textureH_) {
    // The size check above ensures that shown_ fills a texture of these dimensions. The copy then
    // serves each movie frame until Present, EndMovieFrame or Close drops it.
    backdrop_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC,
                                      textureW_, textureH_));
    if (backdrop_) {
      SDL_SetTextureScaleMode(backdrop_.get(), SDL_ScaleModeNearest);
      std::vector<uint32_t> rgb(shown_.size());
      for (size_t i = 0; i < shown_.size(); ++i) {
        const uint32_t p = shown_[i];
        const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
        // Each channel's top bits are repeated at the bottom so that full stays full: red 31 gives
        // 248 | 7 = 255, red 16 gives 128 | 4 = 132, green 32 gives 128 | 2 = 130.
        rgb[i] = ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
      }
      SDL_UpdateTexture(backdrop_.get(), nullptr, rgb.data(), textureW_ * 4);
    }
  }
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  // If the converted copy could not be made, the 16-bit texture is drawn instead; with neither,
  // the movie plays on black.
  if (backdrop_ || texture_) {
    SDL_Rect board{shownViewport_.left, shownViewport_.top, shownViewport_.Width(), shownViewport_.Height()};
    SDL_RenderCopy(renderer_.get(), backdrop_ ? backdrop_.get() : texture_.get(), nullptr, &board);
  }
  SDL_Rect dst{dest.left, dest.top, dest.Width(), dest.Height()};
  SDL_RenderCopy(renderer_.get(), movieTexture_.get(), nullptr, &dst);
  SDL_RenderPresent(renderer_.get());
  // shown_ still holds the board while the window shows the movie, so without this an unchanged
  // board would be taken as already visible.
  dirty_ = true;
}

void SdlDisplay::EndMovieFrame() {
  movieTexture_.reset();
  backdrop_.reset();
  movieW_ = movieH_ = 0;
  dirty_ = true;
  if (!renderer_) return;
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  // The board's texture was not touched by the movie, so it can be drawn again without a new
  // upload.
  if (texture_) {
    SDL_Rect board{shownViewport_.left, shownViewport_.top, shownViewport_.Width(), shownViewport_.Height()};
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &board);
  }
  SDL_RenderPresent(renderer_.get());
}

void SdlDisplay::Close() {
  // Textures go before their renderer, and the renderer before its window: SDL_DestroyRenderer
  // frees the textures it still has, and releasing them afterwards would free them twice.
  movieTexture_.reset();
  backdrop_.reset();
  movieW_ = movieH_ = 0;
  texture_.reset();
  renderer_.reset();
  window_.reset();
  // With the sizes at zero and shown_ empty, the first Present after a new Open builds its texture
  // and draws.
  textureW_ = textureH_ = 0;
  shown_.clear();
  dirty_ = true;
}

}  // namespace platform
