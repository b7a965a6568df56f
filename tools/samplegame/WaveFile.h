// WAVE files of 16-bit mono samples, as PCM or Microsoft ADPCM.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sample {

constexpr int kSampleRate = 22050;

void WritePcmWave(const std::string& path, const std::vector<int16_t>& samples);
// Encodes in blocks of 256 bytes (500 samples), choosing for each block the
// predictor of the seven standard ones that follows the sound best.
void WriteAdpcmWave(const std::string& path, const std::vector<int16_t>& samples);
// The encoded blocks alone (for the writer and its checks).
std::vector<uint8_t> EncodeMsAdpcm(const std::vector<int16_t>& samples, int blockAlign);

}  // namespace sample
