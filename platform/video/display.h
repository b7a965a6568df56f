// The display: one window that shows the 320x240 RGB565 screen board.
//
// Window mode: the client area is 320x240 or 640x480.
// Full screen: there are no 320x240 or 640x480 display modes to switch to, so
// a display mode is emulated: the window covers the desktop and its picture is
// a logical screen of the mode's size, scaled nearest-neighbour to the largest
// 4:3 rectangle that fits and letterboxed in black.
//
// Results are 0 on success, else an error code of the display family (the
// codes in display_errors.h), which the presentation component turns into its
// error class.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct ViewRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool operator==(const ViewRect&) const = default;
};

struct Point {
  int32_t x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

class Display {
 public:
  virtual ~Display() = default;

  // Makes the window (not yet shown).
  virtual int32_t Open() = 0;
  virtual bool IsOpen() const = 0;
  // Shows the window with a client area of width x height, centred on the desktop.
  virtual int32_t SetWindowMode(int width, int height) = 0;
  // Emulates the display mode width x height (refreshHz 0: any rate).
  virtual int32_t SetFullScreenMode(int width, int height, int refreshHz) = 0;
  // Gives the desktop back its own mode (leaves full screen).
  virtual int32_t RestoreDisplayMode() = 0;
  // Clears the surface black and stretches the board (RGB565, pitch in bytes)
  // into the viewport of the window's client area or of the emulated mode.
  // The picture is visible before the call returns.
  virtual void Present(const uint16_t* pixels, int width, int height, int pitchBytes,
                       const ViewRect& viewport) = 0;
  // The window must be painted again (it was uncovered): the next Present
  // draws even an unchanged board.
  virtual void Invalidate() {}
  // Bits per pixel of the desktop.
  virtual int ColorDepth() = 0;
  // Waits for the beginning of the next vertical blank (may be approximate).
  virtual void WaitVerticalBlank() = 0;
  // Mouse position in the coordinates of the client area (window mode) or of
  // the emulated mode (full screen).
  virtual Point GetCursorPos() = 0;
  virtual void SetCursorPos(Point p) = 0;
  // The cursor shape over the game: hidden or the default arrow.
  virtual void SetCursorHidden(bool hidden) = 0;
  virtual void SetCaption(const std::string& utf8) = 0;
  // A movie frame (32-bit 0x00RRGGBB, pitch in bytes) drawn over the last
  // presented picture, scaled into `dest` (coordinates as the viewport's);
  // visible before the call returns.
  virtual void PresentMovieFrame(const uint32_t* pixels, int width, int height, int pitchBytes,
                                 const ViewRect& dest) {}
  // Takes the movie frame off: the last presented picture shows alone again.
  virtual void EndMovieFrame() {}
  // Releases the window and the renderer; Present does nothing afterwards.
  virtual void Close() = 0;
};

}  // namespace platform
