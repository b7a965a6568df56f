// Sheets: 8-bit indexed pictures with their own palette and a derived table of
// 256 RGB565 colours, from which the board's blitters draw.
//
// Tinting works on the 256 colours of the table, never on pixels. Each sheet
// has two colour controls (the picture's own tone and flash, and the
// screen's), a brightness, a transparency switch (index 0 not drawn) and an
// opacity. Whenever a control or the brightness changes the table is
// recomputed, 256 colours whatever the picture's size.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "media/NimbalBitmap.h"
#include "media/NimbalRect.h"

class TNimbalSheet;

// A tone (red, green, blue and saturation percentages, 100 neutral) and a
// flash (a colour of 0..31 a component and a level 0..32).
class TNimbalColorControl {
 public:
  explicit TNimbalColorControl(TNimbalSheet* owner);

  void Reset(bool update);
  void SetTone(int32_t red, int32_t green, int32_t blue, int32_t saturation, bool update);
  // Components are held to 0..31 and the level to 0..32.
  void SetFlash(int32_t red, int32_t green, int32_t blue, int32_t level, bool update);
  void SetAll(int32_t red, int32_t green, int32_t blue, int32_t saturation, int32_t flashRed,
              int32_t flashGreen, int32_t flashBlue, int32_t flashLevel, bool update);

  int32_t ToneRed() const { return toneRed_; }
  int32_t ToneGreen() const { return toneGreen_; }
  int32_t ToneBlue() const { return toneBlue_; }
  int32_t Saturation() const { return saturation_; }
  int32_t FlashRed() const { return flashRed_; }
  int32_t FlashGreen() const { return flashGreen_; }
  int32_t FlashBlue() const { return flashBlue_; }
  int32_t FlashLevel() const { return flashLevel_; }

 private:
  TNimbalSheet* owner_;
  int32_t toneRed_ = 100, toneGreen_ = 100, toneBlue_ = 100, saturation_ = 100;
  int32_t flashRed_ = 0, flashGreen_ = 0, flashBlue_ = 0, flashLevel_ = 0;
};

class TNimbalSheet {
 public:
  TNimbalSheet();
  ~TNimbalSheet();
  TNimbalSheet(const TNimbalSheet&) = delete;
  TNimbalSheet& operator=(const TNimbalSheet&) = delete;

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

  // Nothing when unchanged; otherwise zero pixels of the new size (negative
  // sizes count as 0). Palette and colour table stay.
  void SetSize(int32_t width, int32_t height);
  // Pixels, palette and colour table all zero; the size stays.
  void Clear();
  // Frees the pixels; the size becomes 0 by 0.
  void FreePixels();

  const std::array<TPaletteEntry, 256>& Palette() const { return palette_; }
  // Stores one entry; the colour table is not recomputed.
  void SetPaletteEntry(int32_t index, uint8_t red, uint8_t green, uint8_t blue);
  const std::array<uint16_t, 256>& ColorTable() const { return colorTable_; }
  void UpdateColorTable();
  // Recomputes the colour table only when a colour control, the palette or
  // the brightness changed since it was last computed, also a change made
  // without an immediate update.
  void RefreshColorTable() {
    if (tableStale_ || Brightness != tableBrightness_) UpdateColorTable();
  }
  // Rotates the hue of entries 1..255 by the given degrees, then recomputes.
  void RotateHue(int32_t degrees);

  TRect BoundsRect() const { return Rect(0, 0, width_, height_); }
  // Start of row y; no range check.
  uint8_t* ScanLine(int32_t y) {
    return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
  }
  const uint8_t* ScanLine(int32_t y) const {
    return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
  }

  // Copies an 8-bit picture from the source point on (the part of the picture
  // the sheet covers); with AutoSize the sheet first takes the picture's size.
  // Raises EInvalidGraphic "图像格式不正确" for any other pixel format.
  void LoadFromBitmap(const TBitmap& bitmap, TPoint source);
  // Clears, reads the file (PNG, XYZ or BMP by its first bytes) and copies it
  // from the source point. Errors pass on only when raiseErrors is true; the
  // sheet is then left as it was at the error.
  void LoadFromFileAt(const std::string& fileName, TPoint source, bool raiseErrors);
  void LoadFromFile(const std::string& fileName, bool raiseErrors);
  // Clears and loads a bitmap resource of the program (a device-independent
  // bitmap without its file header).
  void LoadFromBitmapResource(const std::string& resourceName, bool raiseErrors);
  // Clears and loads an XYZ picture from a resource of type "XYZ".
  void LoadFromXyzResource(const std::string& resourceName, bool raiseErrors);

  void FlipHorizontal();
  // These three do not clip: the rectangles lie inside the sheet.
  bool RectsEqual(const TRect& a, const TRect& b) const;
  bool IsRectBlank(const TRect& rect) const;
  bool IsRectSolid(const TRect& rect) const;
  // Fills the rectangle, clipped to the sheet, with one index.
  void FillRect(const TRect& rect, uint8_t index);
  // Copies indices of another sheet to (x, y), clipped against both sheets;
  // a transparent source leaves the destination where it has index 0.
  void CopyRect(int32_t x, int32_t y, const TNimbalSheet& source, const TRect& sourceRect);

  int32_t Opacity() const { return opacity_; }
  // Held to 0..255 (255 opaque).
  void SetOpacity(int32_t opacity);

  bool Transparent = false;
  bool AutoSize = false;
  TNimbalColorControl ColorControl{this};
  TNimbalColorControl ScreenColorControl{this};
  // 0 black, 100 unchanged, 200 white; the blitters hand over the board's.
  int32_t Brightness = 100;

 private:
  friend class TNimbalColorControl;

  std::vector<uint8_t> pixels_;
  std::array<TPaletteEntry, 256> palette_{};
  std::array<uint16_t, 256> colorTable_{};
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t opacity_ = 255;
  // What the colour table was computed from is out of date.
  bool tableStale_ = true;
  int32_t tableBrightness_ = 100;
};

// Reads a picture file into a bitmap by its first four bytes: PNG, XYZ, or
// else BMP. Raises EReadError for a file shorter than four bytes and
// EInvalidGraphic "位元地图空白" when nothing was loaded.
void LoadImageFile(TBitmap& bitmap, const std::string& fileName);
// The same for a picture already in memory.
void LoadImageBytes(TBitmap& bitmap, const uint8_t* data, size_t size);

// Resources built into the program, found by type and name ("XYZ" "LOGO1").
// Registering keeps the pointer: the data must live as long as the program.
void RegisterProgramResource(const std::string& type, const std::string& name, const uint8_t* data,
                             size_t size);
// The resource's bytes, or false when there is none of that type and name.
bool FindProgramResource(const std::string& type, const std::string& name, const uint8_t*& data,
                         size_t& size);
