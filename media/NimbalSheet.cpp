/*
 * Keeps 8-bit indexed pictures and turns their palettes into the RGB565 colours that drawing code
 * looks up. Decoders fill a temporary bitmap, LoadFromBitmap copies its indices and palette into
 * the sheet, and UpdateColorTable derives the table from the palette, both colour controls and the
 * brightness. A changed control or palette entry only marks the table stale, so a caller that asks
 * for no immediate update must call RefreshColorTable before it reads the table. Pixel operations
 * such as filling, flipping and copying work on bare indices and leave the palette alone. A
 * process-wide table of named resources supplies pictures that do not come from files.
 */
#include "media/NimbalSheet.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "media/DelphiMath.h"
#include "media/GameErrors.h"
#include "media/LogoResource.h"
#include "media/NimbalBmp.h"
#include "media/NimbalPng.h"
#include "media/NimbalXyz.h"
#include "media/Streams.h"
#include "platform/fs/path_resolver.h"
#include "platform/log/log.h"

// ---- colour controls -------------------------------------------------------

TNimbalColorControl::TNimbalColorControl(TNimbalSheet* owner) : owner_(owner) {}

// Percentages of 100 and a flash level of 0 are the neutral values: with them the channel
// arithmetic returns its input.
void TNimbalColorControl::Reset(bool update) { SetAll(100, 100, 100, 100, 0, 0, 0, 0, update); }

// The current flash is passed back in, so changing the tone leaves a running flash alone. SetFlash
// does the same for the tone.
void TNimbalColorControl::SetTone(int32_t red, int32_t green, int32_t blue, int32_t saturation, bool update) {
  SetAll(red, green, blue, saturation, flashRed_, flashGreen_, flashBlue_, flashLevel_, update);
}

void TNimbalColorControl::SetFlash(int32_t red, int32_t green, int32_t blue, int32_t level, bool update) {
  SetAll(toneRed_, toneGreen_, toneBlue_, saturation_, red, green, blue, level, update);
}

void TNimbalColorControl::SetAll(int32_t red, int32_t green, int32_t blue, int32_t saturation,
                                 int32_t flashRed, int32_t flashGreen, int32_t flashBlue, int32_t flashLevel,
                                 bool update) {
  // A flash beyond its fields would spill into the neighbouring colour bits.
  flashRed = delphi::Clamp(flashRed, 0, 31);
  flashGreen = delphi::Clamp(flashGreen, 0, 31);
  flashBlue = delphi::Clamp(flashBlue, 0, 31);
  flashLevel = delphi::Clamp(flashLevel, 0, 32);
  // The game re-applies the screen tone every frame: unchanged values cost nothing.
  if (red == toneRed_ && green == toneGreen_ && blue == toneBlue_ && saturation == saturation_ &&
      flashRed == flashRed_ && flashGreen == flashGreen_ && flashBlue == flashBlue_ &&
      flashLevel == flashLevel_)
    return;
  // Tone and saturation are kept as given, without limits. EffectivePercent limits them later,
  // after both controls have been added, so a tone of 250 here and 60 in the other control still
  // give 200.
  toneRed_ = red;
  toneGreen_ = green;
  toneBlue_ = blue;
  saturation_ = saturation;
  flashRed_ = flashRed;
  flashGreen_ = flashGreen;
  flashBlue_ = flashBlue;
  flashLevel_ = flashLevel;
  // Set even when no update is asked for, so that a later RefreshColorTable notices the change.
  // The owner may be null, and the values are then merely stored.
  if (owner_ != nullptr) owner_->tableStale_ = true;
  if (update && owner_ != nullptr) owner_->UpdateColorTable();
}

// ---- sheet -----------------------------------------------------------------

TNimbalSheet::TNimbalSheet() = default;
TNimbalSheet::~TNimbalSheet() = default;

void TNimbalSheet::SetSize(int32_t width, int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  // The old buffer is given up before the new one is allocated, so that both need not be held at
  // once. Row pointers taken from ScanLine earlier are invalid afterwards.
  pixels_.clear();
  pixels_.shrink_to_fit();
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
}

void TNimbalSheet::Clear() {
  std::fill(pixels_.begin(), pixels_.end(), uint8_t{0});
  palette_.fill(TPaletteEntry{});
  colorTable_.fill(0);
  // The controls keep their values, and a flash or a tone above 100 would turn even a black
  // palette into other colours. The zeroed table therefore still counts as out of date.
  tableStale_ = true;
}

void TNimbalSheet::FreePixels() {
  pixels_.clear();
  pixels_.shrink_to_fit();
  width_ = 0;
  height_ = 0;
}

// An index outside 0..255 is ignored. Several entries can be stored in a row and paid for with a
// single RefreshColorTable.
void TNimbalSheet::SetPaletteEntry(int32_t index, uint8_t red, uint8_t green, uint8_t blue) {
  if (index < 0 || index > 255) return;
  palette_[index].Red = red;
  palette_[index].Green = green;
  palette_[index].Blue = blue;
  tableStale_ = true;
}

// The colour table does not depend on the opacity, so nothing is marked stale here.
void TNimbalSheet::SetOpacity(int32_t opacity) { opacity_ = delphi::Clamp(opacity, 0, 255); }

namespace {

// Adds the deviations of two percentages from 100: 120 and 90 give 110, and 100 leaves the other
// value as it is. The sum is formed in 64 bits because neither input is limited.
int32_t EffectivePercent(int32_t a, int32_t b) {
  int64_t t = static_cast<int64_t>(a) + b - 100;
  return static_cast<int32_t>(std::clamp<int64_t>(t, 0, 200));
}

// A channel x of maximum m toward its maximum (t above 100) or toward 0.
inline int32_t Toward(int32_t x, int32_t t, int32_t m) {
  // With t at 150 and m at 31, a channel of 11 becomes 11 + 50 * 20 / 100 = 21. Since t lies in
  // 0..200, the result stays within 0..m.
  if (t > 100) return x + (t - 100) * (m - x) / 100;
  if (t < 100) return x * t / 100;
  return x;
}

// The same curve as Toward, but p is the raw Brightness, which anyone can set to any value. The
// products are therefore 64-bit, and the caller clamps the result.
inline int32_t Bright(int32_t x, int32_t p, int32_t m) {
  if (p < 100) return static_cast<int32_t>(static_cast<int64_t>(p) * x / 100);
  if (p > 100) return static_cast<int32_t>(x + static_cast<int64_t>(p - 100) * (m - x) / 100);
  return x;
}

}  // namespace

void TNimbalSheet::UpdateColorTable() {
  const TNimbalColorControl& c1 = ColorControl;
  const TNimbalColorControl& c2 = ScreenColorControl;
  const int32_t tr = EffectivePercent(c1.ToneRed(), c2.ToneRed());
  const int32_t tg = EffectivePercent(c1.ToneGreen(), c2.ToneGreen());
  const int32_t tb = EffectivePercent(c1.ToneBlue(), c2.ToneBlue());
  const int32_t s = EffectivePercent(c1.Saturation(), c2.Saturation());
  const int32_t p = Brightness;
  // These two fields record what the table is built from. RefreshColorTable compares them to
  // decide whether it has work to do.
  tableStale_ = false;
  tableBrightness_ = p;
  // After the saturation step every channel goes its own way (tone, the two
  // flashes, brightness), so that chain is computed once for each of the 32
  // or 64 channel values and looked up for the 256 entries.
  uint8_t chainR[32], chainG[64], chainB[32];
  auto chain = [&](uint8_t* out, int32_t count, int32_t t, int32_t m, int32_t flash1, int32_t flash2,
                   int32_t scale) {
    for (int32_t x0 = 0; x0 < count; ++x0) {
      int32_t x = Toward(x0, t, m);
      const int32_t l1 = c1.FlashLevel(), l2 = c2.FlashLevel();
      // A level of 32 replaces the channel and 16 mixes halves: flash 31 over 11 gives (496 + 176)
      // / 32 = 21. The second flash is laid over the result of the first, so the screen's flash at
      // level 32 hides the sheet's own. Green is scaled by 2 because flash components have five
      // bits and green has six.
      if (l1 > 0) x = (l1 * scale * flash1 + (32 - l1) * x) / 32;
      if (l2 > 0) x = (l2 * scale * flash2 + (32 - l2) * x) / 32;
      // A brightness outside 0..200 saturates instead of spilling into the
      // neighbouring channel.
      out[x0] = static_cast<uint8_t>(std::clamp(Bright(x, p, m), 0, m));
    }
  };
  chain(chainR, 32, tr, 31, c1.FlashRed(), c2.FlashRed(), 1);
  chain(chainG, 64, tg, 63, c1.FlashGreen(), c2.FlashGreen(), 2);
  chain(chainB, 32, tb, 31, c1.FlashBlue(), c2.FlashBlue(), 1);
  for (int i = 0; i < 256; ++i) {
    int32_t r = palette_[i].Red >> 3;
    int32_t g = palette_[i].Green >> 2;
    int32_t b = palette_[i].Blue >> 3;
    if (s != 100) {
      // Green already has twice the range of the others, so the weights amount to 3, 6 and 1
      // tenths. White gives 313 / 10 = 31, which keeps grey on the five-bit scale; the green
      // formulas below double it.
      const int32_t grey = (3 * r + 3 * g + b) / 10;
      if (s < 100) {
        r = (grey * (100 - s) + s * r) / 100;
        g = ((100 - s) * 2 * grey + s * g) / 100;
        b = (grey * (100 - s) + s * b) / 100;
      } else {
        // Blends the original colour with one pushed away from grey. At s = 150, the colour (20,
        // 20, 10) has grey 13, and red becomes (50 * 20 + 50 * 34) / 100 = 27. The push can leave
        // the channel's range, and the clamps keep r, g and b valid as indices into the chain
        // arrays.
        const int32_t w = 200 - s, a = s - 100;
        r = std::clamp((w * r + a * (3 * r - 2 * grey)) / 100, 0, 31);
        g = std::clamp((w * g + a * (3 * g - 4 * grey)) / 100, 0, 63);
        b = std::clamp((w * b + a * (3 * b - 2 * grey)) / 100, 0, 31);
      }
    }
    // Red takes the top five bits, green the middle six and blue the low five. Each chain value is
    // held to its maximum, so the sum cannot exceed 65535.
    colorTable_[i] = static_cast<uint16_t>(chainR[r] * 2048 + chainG[g] * 32 + chainB[b]);
  }
}

// Converts each entry to hue, saturation and value, turns the hue and converts back. The palette
// itself is overwritten, so repeated calls add up, rounding included. Entry 0, the transparent
// index, is skipped, and 0 degrees only recomputes the table.
void TNimbalSheet::RotateHue(int32_t degrees) {
  if (degrees != 0) {
    for (int i = 1; i < 256; ++i) {
      TPaletteEntry& e = palette_[i];
      const int32_t red = e.Red, green = e.Green, blue = e.Blue;
      const int32_t value = std::max({red, green, blue});
      const int32_t delta = value - std::min({red, green, blue});
      // For a value of at most 255, any nonzero delta gives at least 1 here. A nonzero saturation
      // thus guarantees that the divisions by delta below have a nonzero divisor.
      const int32_t saturation = value == 0 ? 0 : delta * 255 / value;
      long double hue = 0;
      if (saturation != 0) {
        if (red == value) hue = 60.0L * (green - blue) / delta;
        else if (green == value) hue = 60.0L * (static_cast<long double>(blue - red) / delta + 2);
        else hue = 60.0L * (static_cast<long double>(red - green) / delta + 4);
        if (hue < 0) hue += 360;
      }
      // A negative rotation is brought into 0..359 before it picks a sector.
      int64_t h = delphi::Round(static_cast<long double>(degrees) + hue) % 360;
      if (h < 0) h += 360;
      long double c[3];
      if (saturation == 0) {
        c[0] = c[1] = c[2] = value;
      } else {
        // Example: (200, 100, 50) has hue 20 and saturation 191. Turned by 120 degrees, h is 140,
        // so the sector is 2 and the fraction one third; l is about 149.8, m is 50 and low about
        // 50.2. The stored entry is (50, 200, 100).
        const int64_t sector = h / 60;
        const long double fraction = static_cast<long double>(h) / 60.0L - static_cast<long double>(sector);
        const long double l = static_cast<long double>(saturation) * value / 255.0L;
        const long double m = static_cast<long double>(delphi::Round(fraction * l));
        const long double low = value - l;
        const long double v = value;
        switch (sector) {
          case 0:
            c[0] = v, c[1] = low + m, c[2] = low;
            break;
          case 1:
            c[0] = v - m, c[1] = v, c[2] = low;
            break;
          case 2:
            c[0] = low, c[1] = v, c[2] = low + m;
            break;
          case 3:
            c[0] = low, c[1] = v - m, c[2] = v;
            break;
          case 4:
            c[0] = low + m, c[1] = low, c[2] = v;
            break;
          case 5:
            c[0] = v, c[1] = low, c[2] = v - m;
            break;
          default:
            c[0] = c[1] = c[2] = v;
            break;
        }
      }
      auto store = [](long double x) {
        return static_cast<uint8_t>(std::clamp<int64_t>(delphi::Round(x), 0, 255));
      };
      e.Red = store(c[0]);
      e.Green = store(c[1]);
      e.Blue = store(c[2]);
      e.Flags = 0;
    }
  }
  UpdateColorTable();
}

void TNimbalSheet::LoadFromBitmap(const TBitmap& bitmap, TPoint source) {
  if (bitmap.PixelFormat() != TPixelFormat::pf8bit) throw EInvalidGraphic(kWrongPixelFormatText);
  // The sheet takes the full picture size even when the source point is not the origin. With a
  // source X of 10, the last 10 columns then receive no pixels.
  if (AutoSize) SetSize(bitmap.Width(), bitmap.Height());
  // The copy covers the part of the picture that lies under the sheet; a
  // source point left of or above the picture leaves those sheet pixels alone.
  int64_t dx = 0, dy = 0, sx = source.X, sy = source.Y;
  // A source X of -5 puts the picture's first column at sheet column 5.
  if (sx < 0) dx = -sx, sx = 0;
  if (sy < 0) dy = -sy, sy = 0;
  // Either extent can be zero or negative when the source point lies beyond the picture. The loop
  // tests w as well, because a negative width would become a huge size in memcpy.
  const int64_t w = std::min<int64_t>(bitmap.Width() - sx, width_ - dx);
  const int64_t h = std::min<int64_t>(bitmap.Height() - sy, height_ - dy);
  for (int64_t i = 0; i < h && w > 0; ++i)
    std::memcpy(ScanLine(static_cast<int32_t>(dy + i)) + dx,
                bitmap.ScanLine(static_cast<int32_t>(sy + i)) + sx, static_cast<size_t>(w));
  // The whole palette is taken over even if no pixel was copied.
  palette_ = bitmap.Palette;
  UpdateColorTable();
}

// An empty name is no error, even with raiseErrors: it simply leaves a blank sheet. The picture is
// decoded into a local bitmap, so a decoding failure leaves the sheet cleared.
void TNimbalSheet::LoadFromFileAt(const std::string& fileName, TPoint source, bool raiseErrors) {
  Clear();
  if (fileName.empty()) return;
  try {
    TBitmap bitmap;
    LoadImageFile(bitmap, fileName);
    LoadFromBitmap(bitmap, source);
  } catch (const EGameError& e) {
    if (raiseErrors) throw;
    platform::Log("picture " + fileName + " left blank: " + e.what());
  }
}

void TNimbalSheet::LoadFromFile(const std::string& fileName, bool raiseErrors) {
  LoadFromFileAt(fileName, TPoint{0, 0}, raiseErrors);
}

// The built-in table starts without any BITMAP entry, so such a resource must be registered before
// this call. A missing name takes the same path as a damaged picture: thrown or logged, according
// to raiseErrors.
void TNimbalSheet::LoadFromBitmapResource(const std::string& resourceName, bool raiseErrors) {
  Clear();
  try {
    const uint8_t* data = nullptr;
    size_t size = 0;
    if (!FindProgramResource("BITMAP", resourceName, data, size)) throw EResNotFound(resourceName);
    TBitmap bitmap;
    ReadDib(bitmap, data, size);
    LoadFromBitmap(bitmap, TPoint{0, 0});
  } catch (const EGameError& e) {
    if (raiseErrors) throw;
    platform::Log("picture resource " + resourceName + " left blank: " + e.what());
  }
}

void TNimbalSheet::LoadFromXyzResource(const std::string& resourceName, bool raiseErrors) {
  Clear();
  try {
    const uint8_t* data = nullptr;
    size_t size = 0;
    if (!FindProgramResource("XYZ", resourceName, data, size)) throw EResNotFound(resourceName);
    TBitmap bitmap;
    ReadXyz(bitmap, data, size);
    LoadFromBitmap(bitmap, TPoint{0, 0});
  } catch (const EGameError& e) {
    if (raiseErrors) throw;
    platform::Log("picture resource " + resourceName + " left blank: " + e.what());
  }
}

void TNimbalSheet::FlipHorizontal() {
  for (int32_t y = 0; y < height_; ++y) std::reverse(ScanLine(y), ScanLine(y) + width_);
}

// Compares indices, not colours: two different indices with the same palette colour count as
// different. Rectangles of equal size with no area are equal, and no row is read for them.
bool TNimbalSheet::RectsEqual(const TRect& a, const TRect& b) const {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  if (a.Height() <= 0 || a.Width() <= 0) return true;
  for (int32_t k = 0; k < a.Height(); ++k)
    if (std::memcmp(ScanLine(a.Top + k) + a.Left, ScanLine(b.Top + k) + b.Left,
                    static_cast<size_t>(a.Width())) != 0)
      return false;
  return true;
}

// Blank means that index 0 fills the rectangle. An empty rectangle passes both this test and
// IsRectSolid.
bool TNimbalSheet::IsRectBlank(const TRect& rect) const {
  for (int32_t y = rect.Top; y < rect.Bottom; ++y) {
    const uint8_t* row = ScanLine(y);
    for (int32_t x = rect.Left; x < rect.Right; ++x)
      if (row[x] != 0) return false;
  }
  return true;
}

bool TNimbalSheet::IsRectSolid(const TRect& rect) const {
  for (int32_t y = rect.Top; y < rect.Bottom; ++y) {
    const uint8_t* row = ScanLine(y);
    for (int32_t x = rect.Left; x < rect.Right; ++x)
      if (row[x] == 0) return false;
  }
  return true;
}

void TNimbalSheet::FillRect(const TRect& rect, uint8_t index) {
  const int32_t left = std::max(rect.Left, 0), top = std::max(rect.Top, 0);
  const int32_t right = std::min(rect.Right, width_), bottom = std::min(rect.Bottom, height_);
  // Also keeps a negative width from reaching memset as a huge size.
  if (right <= left || bottom <= top) return;
  for (int32_t y = top; y < bottom; ++y)
    std::memset(ScanLine(y) + left, index, static_cast<size_t>(right - left));
}

void TNimbalSheet::CopyRect(int32_t x, int32_t y, const TNimbalSheet& source, const TRect& sourceRect) {
  TCopyClip c;
  // Clipping moves both positions together: a ten-pixel row copied to x = -3 starts three pixels
  // further into the source and keeps seven.
  if (!ClipCopy(x, y, sourceRect, source.width_, source.height_, width_, height_, c)) return;
  const int64_t sl = c.SourceX, st = c.SourceY, dx = c.DestX, dy = c.DestY, w = c.Width, h = c.Height;
  // Rows of a sheet copied onto itself are read before they are overwritten.
  std::vector<uint8_t> staging;
  const bool self = &source == this;
  if (self) {
    // The whole block is saved first, since with overlapping rectangles an early destination row
    // may be a later source row.
    staging.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int64_t k = 0; k < h; ++k)
      std::memcpy(&staging[static_cast<size_t>(k * w)], source.ScanLine(static_cast<int32_t>(st + k)) + sl,
                  static_cast<size_t>(w));
  }
  for (int64_t k = 0; k < h; ++k) {
    const uint8_t* src =
        self ? &staging[static_cast<size_t>(k * w)] : source.ScanLine(static_cast<int32_t>(st + k)) + sl;
    uint8_t* dst = ScanLine(static_cast<int32_t>(dy + k)) + dx;
    // The source's switch decides, not the destination's. In a transparent copy of a sheet onto
    // itself, pixels of index 0 therefore leave the old content standing.
    if (source.Transparent) {
      for (int64_t i = 0; i < w; ++i)
        if (src[i] != 0) dst[i] = src[i];
    } else {
      std::memcpy(dst, src, static_cast<size_t>(w));
    }
  }
}

// ---- picture files ---------------------------------------------------------

void LoadImageFile(TBitmap& bitmap, const std::string& fileName) {
  const std::vector<uint8_t> bytes = ReadWholeFile(platform::ResolvePath(fileName), kMaxPictureFileBytes);
  LoadImageBytes(bitmap, bytes.data(), bytes.size());
}

void LoadImageBytes(TBitmap& bitmap, const uint8_t* data, size_t size) {
  if (size < 4) throw EReadError();
  if (HasSignature(data, size, kPngSignature)) ReadPng(bitmap, data, size);
  else if (HasSignature(data, size, kXyzSignature)) ReadXyz(bitmap, data, size);
  else ReadBmp(bitmap, data, size);
  // Checked after whichever reader ran, so callers never get an empty bitmap back without an
  // exception.
  if (bitmap.Empty()) throw EInvalidGraphic(kBlankBitmapText);
}

// ---- resources -------------------------------------------------------------

namespace {
// The table is created on first use, so registration also works from the initialisers of other
// global objects, whatever their order.
std::map<std::pair<std::string, std::string>, std::pair<const uint8_t*, size_t>>& Resources() {
  static std::map<std::pair<std::string, std::string>, std::pair<const uint8_t*, size_t>> table = {
      {{"XYZ", "LOGO1"}, {kLogoResource, kLogoResourceSize}},
  };
  return table;
}
}  // namespace

void RegisterProgramResource(const std::string& type, const std::string& name, const uint8_t* data,
                             size_t size) {
  // Registering an existing type and name replaces the earlier entry, the built-in logo included.
  // Names are compared exactly, with case.
  Resources()[{type, name}] = {data, size};
}

bool FindProgramResource(const std::string& type, const std::string& name, const uint8_t*& data,
                         size_t& size) {
  auto it = Resources().find({type, name});
  // On a miss, data and size keep the values the caller gave them.
  if (it == Resources().end()) return false;
  data = it->second.first;
  size = it->second.second;
  return true;
}
