// Golden frames: a picture's hash kept in the test, and on a mismatch the
// actual picture written as PNG beside the test program so a person can look
// at it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

class TNimbalBoard;

// FNV-1a over the pixels, low byte first, row by row.
uint64_t FrameHash(const std::vector<uint16_t>& pixels);
uint64_t FrameHash(const TNimbalBoard& board);
// The board's pixels, tightly packed.
std::vector<uint16_t> BoardPixels(const TNimbalBoard& board);

// True when the hash matches; otherwise writes "<name>.png" (the name's
// slashes and blanks become '_') into the current folder and returns false.
bool MatchesGolden(const std::string& name, const std::vector<uint16_t>& pixels, int width, int height,
                   uint64_t expected);
// Writes "<name>.png" (as above).
void WriteFramePng(const std::string& name, const std::vector<uint16_t>& pixels, int width, int height);

// The screen the program shows against its golden hash; on a mismatch the
// PNG is written and the hash reported.
testing::AssertionResult ScreenMatchesGolden(const char* name, uint64_t expected);
