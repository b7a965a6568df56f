// Golden frames: the expected picture of a test is a PNG file committed in
// tests/golden/, so that a change of a golden frame shows in review as a
// picture. A test compares its frame pixel for pixel with that file.
//
// On a mismatch (or a missing file) the actual picture is written as
// "<name>.png" into the current folder (the test program's folder under
// ctest) and the test fails. With ORDWYN_UPDATE_GOLDEN=1 in the environment
// the actual picture is written over the committed one instead and the
// comparison passes: look at every picture rewritten that way before
// committing it.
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

// The file a golden frame is kept in: tests/golden/<name>.png, the name's
// slashes and blanks turned into '_'.
std::string GoldenFramePath(const std::string& name);

// The pixels (16-bit, 5-6-5) against tests/golden/<name>.png.
testing::AssertionResult MatchesGolden(const std::string& name, const std::vector<uint16_t>& pixels,
                                       int width, int height);
testing::AssertionResult BoardMatchesGolden(const std::string& name, const TNimbalBoard& board);

// Writes "<name>.png" into the current folder (the name as above).
void WriteFramePng(const std::string& name, const std::vector<uint16_t>& pixels, int width, int height);

// A 5-6-5 picture as a 24-bit PNG file and back; the round trip is exact.
bool WriteFramePngFile(const std::string& path, const std::vector<uint16_t>& pixels, int width, int height);
bool ReadFramePngFile(const std::string& path, std::vector<uint16_t>& pixels, int& width, int& height);
