/*
 * Compares a 16-bit picture with its committed PNG, or records it as the new one when the
 * environment asks for that. MatchesGolden decides the outcome: a board is first packed into one
 * vector, the PNG pair carries pixels to and from disk, and FileName gives the golden and the
 * actual picture the same flat file name. Exceptions from PNG reading and writing end in the
 * helpers as false, so an unreadable golden is reported just like a missing one.
 */
#include "tests/support/GoldenFrame.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "media/NimbalBitmap.h"
#include "media/NimbalBoard.h"
#include "media/NimbalPng.h"

#ifndef ORDWYN_GOLDEN_DIR
#error "ORDWYN_GOLDEN_DIR names the folder of the committed golden frames"
#endif

uint64_t FrameHash(const std::vector<uint16_t>& pixels) {
  uint64_t h = 1469598103934665603ull;
  for (uint16_t p : pixels) {
    h = (h ^ (p & 0xFF)) * 1099511628211ull;
    h = (h ^ (p >> 8)) * 1099511628211ull;
  }
  return h;
}

std::vector<uint16_t> BoardPixels(const TNimbalBoard& board) {
  std::vector<uint16_t> pixels;
  pixels.reserve(static_cast<size_t>(board.Width()) * board.Height());
  for (int32_t y = 0; y < board.Height(); ++y) {
    // Rows are fetched one at a time, so nothing is assumed about how the board spaces them in
    // memory.
    const uint16_t* row = board.ScanLine(y);
    pixels.insert(pixels.end(), row, row + board.Width());
  }
  return pixels;
}

uint64_t FrameHash(const TNimbalBoard& board) { return FrameHash(BoardPixels(board)); }

namespace {

std::string FileName(const std::string& name) {
  std::string file = name;
  // Different names can end up in one file: "a/b" and "a b" both become "a_b".
  for (char& c : file)
    if (c == '/' || c == ' ' || c == '\\') c = '_';
  return file + ".png";
}

bool UpdateRequested() {
  const char* v = std::getenv("ORDWYN_UPDATE_GOLDEN");
  // Unset, empty or starting with '0' means no; other text, even "no", means yes.
  return v != nullptr && v[0] != '\0' && v[0] != '0';
}

}  // namespace

std::string GoldenFramePath(const std::string& name) {
  return std::string(ORDWYN_GOLDEN_DIR) + "/" + FileName(name);
}

bool WriteFramePngFile(const std::string& path, const std::vector<uint16_t>& pixels, int width, int height) {
  // A longer vector is accepted, and only its first width * height pixels are written.
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height) return false;
  TNimbalBoard board;
  board.SetSize(width, height);
  for (int y = 0; y < height; ++y)
    std::copy_n(pixels.begin() + static_cast<ptrdiff_t>(y) * width, width, board.ScanLine(y));
  TBitmap picture;
  BoardToBitmap(board, picture);
  try {
    WritePngFile(picture, path);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

bool ReadFramePngFile(const std::string& path, std::vector<uint16_t>& pixels, int& width, int& height) {
  TBitmap picture;
  try {
    ReadPngFile(picture, path);
  } catch (const std::exception&) {
    return false;
  }
  // The loop below steps three bytes a pixel, so other depths must be converted first.
  picture.SetPixelFormat(TPixelFormat::pf24bit);
  width = picture.Width();
  height = picture.Height();
  pixels.assign(static_cast<size_t>(width) * height, 0);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = picture.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      // Bytes lie blue, green, red; the low bits are dropped to get 5-6-5. Blue 8, green 4, red 16
      // become 1, 1, 2, packed as 4096 + 32 + 1 = 4129.
      const int b = row[x * 3 + 0] >> 3, g = row[x * 3 + 1] >> 2, r = row[x * 3 + 2] >> 3;
      pixels[static_cast<size_t>(y) * width + x] = static_cast<uint16_t>((r << 11) | (g << 5) | b);
    }
  }
  return true;
}

void WriteFramePng(const std::string& name, const std::vector<uint16_t>& pixels, int width, int height) {
  WriteFramePngFile(FileName(name), pixels, width, height);
}

testing::AssertionResult MatchesGolden(const std::string& name, const std::vector<uint16_t>& pixels,
                                       int width, int height) {
  const std::string golden = GoldenFramePath(name);
  // Handled before the golden is read, so that a missing one can be recorded.
  if (UpdateRequested()) {
    if (!WriteFramePngFile(golden, pixels, width, height))
      return testing::AssertionFailure() << "cannot write " << golden;
    std::fprintf(stderr, "golden frame %s written: look at it before committing\n", golden.c_str());
    return testing::AssertionSuccess();
  }
  std::vector<uint16_t> expected;
  int w = 0, h = 0;
  if (!ReadFramePngFile(golden, expected, w, h)) {
    WriteFramePng(name, pixels, width, height);
    return testing::AssertionFailure()
           << name << ": no golden frame " << golden << " (actual picture written as " << FileName(name)
           << "; ORDWYN_UPDATE_GOLDEN=1 records it)";
  }
  // With equal widths an index means the same place in both pictures.
  if (w != width || h != height)
    return testing::AssertionFailure()
           << name << ": golden frame is " << w << "x" << h << ", the picture " << width << "x" << height;
  size_t differ = 0, first = 0;
  // The count rises only on a mismatch, so first keeps the earliest index; at width 320, index 325
  // is reported as (5, 1).
  for (size_t i = 0; i < expected.size() && i < pixels.size(); ++i)
    if (expected[i] != pixels[i] && differ++ == 0) first = i;
  if (differ == 0 && pixels.size() == expected.size()) return testing::AssertionSuccess();
  WriteFramePng(name, pixels, width, height);
  return testing::AssertionFailure() << name << ": " << differ << " pixels differ from " << golden
                                     << ", the first at (" << first % static_cast<size_t>(width) << ", "
                                     << first / static_cast<size_t>(width) << "); actual picture written as "
                                     << FileName(name);
}

testing::AssertionResult BoardMatchesGolden(const std::string& name, const TNimbalBoard& board) {
  return MatchesGolden(name, BoardPixels(board), board.Width(), board.Height());
}
