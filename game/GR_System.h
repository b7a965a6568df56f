// The system skin: the game's window graphics and the renderer of every text.
//
// One object holds the System picture (window background, frame, cursors,
// arrows, timer digits, text colours), the System2 picture (blink cells,
// battle gauges, digits), the faint gauge strip, the optional screen frame
// and the special glyphs. It paints windows and renders text into 8-bit
// window sheets, and draws the small pieces of the interface straight onto
// the screen board set with SetScreen.
//
// Text is a byte string in the game's code page, 6 pixels a byte, glyphs 12
// pixels high; see DrawText.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "media/NimbalBoard.h"
#include "media/NimbalSheet.h"
#include "platform/font/glyph_source.h"

// The two faces as the game names them (their Shift-JIS bytes): "ＭＳ ゴシック"
// and "ＭＳ 明朝".
inline constexpr const char* kGothicFaceName = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";
inline constexpr const char* kMinchoFaceName = "\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9";

class TWukSystemGraphic {
 public:
  // Makes the sheets with their sizes and loads the special glyphs.
  TWukSystemGraphic();
  ~TWukSystemGraphic();
  TWukSystemGraphic(const TWukSystemGraphic&) = delete;
  TWukSystemGraphic& operator=(const TWukSystemGraphic&) = delete;

  // Loads the System picture (folder "System"), the System2 picture and its
  // faint strip (folder "System2") and, when FrameName is not empty, the
  // frame (folder "Frame"). A picture that cannot be found or read raises the
  // sheet loader's error; an empty System or System2 name leaves that sheet
  // blank. A picture smaller than its sheet leaves the rest blank.
  void LoadGraphics(const std::string& SystemName, const std::string& System2Name,
                    const std::string& FrameName);

  // The colour of System pixel (0, 32), with which scenes clear the screen.
  TPaletteEntry BackgroundColor() const;
  // 0: the gothic face; any other value: the mincho face.
  void SetFontKind(int32_t Kind);
  int32_t FontKind() const { return fontKind_; }
  const char* FontFaceName() const { return fontKind_ == 0 ? kGothicFaceName : kMinchoFaceName; }
  // 0: window backgrounds are stretched; any other value: tiled.
  void SetWindowBackMode(int32_t Mode) { windowBackMode_ = Mode; }
  int32_t WindowBackMode() const { return windowBackMode_; }

  // The board the screen operations draw on (null: they draw nothing).
  void SetScreen(TNimbalBoard* Screen) { screen_ = Screen; }
  TNimbalBoard* Screen() const { return screen_; }

  // Screen operations.
  void DrawUpArrow(int32_t X, int32_t Y);
  void DrawDownArrow(int32_t X, int32_t Y);
  // Both shadow cells at (X, Y) with opacity Level div 4.
  void DrawAirshipShadow(int32_t X, int32_t Y, int32_t Level);
  // "mm:ss" of Frames at 60 a second; the colon shows in the second half of
  // each second. A negative count shows as 0.
  void DrawTimer(int32_t X, int32_t Y, int32_t Frames);
  void DrawEquipMark(int32_t X, int32_t Y, int32_t Kind, int32_t Phase);
  // Fill 0..25 of the 25-pixel gauge of row Kind 0..2 (caps at X - 16 and X + 25).
  void DrawGauge(int32_t X, int32_t Y, int32_t Fill, int32_t Kind);
  void DrawGaugeFaint(int32_t X, int32_t Y, int32_t Fill);
  // Cells 0, 1, 2, 1 in turn, 20 counts each.
  void DrawBlinkCell(int32_t X, int32_t Y, int32_t Counter);
  void DrawBlinkCell2(int32_t X, int32_t Y, int32_t Counter);
  // Decimal digits, 8 pixels apart (a minus sign takes its place blank).
  void DrawDigits(int32_t X, int32_t Y, int32_t Value);
  void DrawFrame();

  // Sheet operations (rectangles are clipped to the sheet).
  void PaintWindow(TNimbalSheet& Sheet, int32_t X, int32_t Y, int32_t Width, int32_t Height);
  void PaintBackground(TNimbalSheet& Sheet, int32_t X, int32_t Y, int32_t Width, int32_t Height);
  void PaintFrame(TNimbalSheet& Sheet, int32_t X, int32_t Y, int32_t Width, int32_t Height);
  void PaintCursor(TNimbalSheet& Sheet, const TRect& Rect, int32_t Picture);
  // Renders Text with its top-left at (X, Y): glyph rows land at Y + 2 ..
  // Y + 13, the shadow one pixel right of and below them. Color wraps onto
  // the twenty colours (negative values too).
  void DrawText(TNimbalSheet& Sheet, int32_t X, int32_t Y, const std::string& Text, int32_t Color);

  TNimbalSheet& SystemSheet() { return system_; }
  TNimbalSheet& System2Sheet() { return system2_; }
  TNimbalSheet& FaintGaugeSheet() { return faintGauge_; }
  TNimbalSheet& FrameSheet() { return frame_; }
  TNimbalSheet& SpecialGlyphSheet() { return specialGlyphs_; }

  // The ink of the special glyph of a letter (A-Z, a-z); blank for others.
  const platform::GlyphMask& SpecialGlyph(char Letter) const;

 private:
  void CopyPiece(TNimbalSheet& Sheet, int32_t DestX, int32_t DestY, int32_t SourceX, int32_t SourceY);
  void NineSlice(TNimbalSheet& Sheet, int32_t X, int32_t Y, int32_t Width, int32_t Height, int32_t CellX,
                 int32_t CellY, bool Interior);
  void DrawCell(TNimbalSheet& Source, int32_t X, int32_t Y, const TRect& Cell);
  void DrawBlink(int32_t X, int32_t Y, int32_t Counter, int32_t Row);
  void DrawGaugeFrom(TNimbalSheet& Source, int32_t X, int32_t Y, int32_t Fill, int32_t Row);
  void BuildSpecialGlyphs();

  TNimbalSheet system_;
  TNimbalSheet specialGlyphs_;
  int32_t windowBackMode_ = 0;
  int32_t fontKind_ = 0;
  TNimbalSheet system2_;
  TNimbalSheet faintGauge_;
  TNimbalSheet frame_;
  TNimbalBoard* screen_ = nullptr;
  std::array<platform::GlyphMask, 52> specialMasks_{};
};
