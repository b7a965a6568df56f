#include "tests/support/GoldenFrame.h"

#include <cstdio>

#include "media/NimbalBoard.h"
#include "media/NimbalDraw.h"
#include "scenes/GameMain.h"
#include "tests/support/PlayHarness.h"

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
    const uint16_t* row = board.ScanLine(y);
    pixels.insert(pixels.end(), row, row + board.Width());
  }
  return pixels;
}

uint64_t FrameHash(const TNimbalBoard& board) { return FrameHash(BoardPixels(board)); }

void WriteFramePng(const std::string& name, const std::vector<uint16_t>& pixels, int width, int height) {
  std::string file = name;
  for (char& c : file)
    if (c == '/' || c == ' ' || c == '\\') c = '_';
  PlayHarness::WritePngPicture(file + ".png", pixels, width, height);
}

bool MatchesGolden(const std::string& name, const std::vector<uint16_t>& pixels, int width, int height,
                   uint64_t expected) {
  if (FrameHash(pixels) == expected) return true;
  WriteFramePng(name, pixels, width, height);
  return false;
}

testing::AssertionResult ScreenMatchesGolden(const char* name, uint64_t expected) {
  const TNimbalBoard& b = FormWukGameMain->Draw().ScreenBoard();
  const std::vector<uint16_t> pixels = BoardPixels(b);
  if (MatchesGolden(name, pixels, b.Width(), b.Height(), expected)) return testing::AssertionSuccess();
  char hash[32];
  std::snprintf(hash, sizeof hash, "0x%016llx", static_cast<unsigned long long>(FrameHash(pixels)));
  return testing::AssertionFailure() << name << " hashes " << hash << " (see " << name << ".png)";
}
