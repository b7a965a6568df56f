/*
 * Writes 16-bit mono samples as RIFF files, either plain or packed as Microsoft ADPCM. The Put
 * helpers append little-endian bytes to vectors, and Save joins the finished parts in one buffer,
 * so every size is known before the file is opened. For ADPCM, EncodeMsAdpcm cuts the samples into
 * blocks and tries EncodeBlock with each row of kCoef, keeping the one with the least squared
 * error.
 */
#include "tools/samplegame/WaveFile.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace sample {
namespace {

// Weights of the previous two samples in 1/256 units: {512, -256} predicts 2 * s1 - s2. A block
// names its predictor by row and the header lists the rows in this order, so the order matters.
const int kCoef[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
// Step multipliers in 1/256 units, indexed by the raw nibble: index 8 stands for -8 and triples
// the step (768 / 256).
const int kAdapt[16] = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};

void Put16(std::vector<uint8_t>& b, int v) {
  b.push_back(static_cast<uint8_t>(v & 0xFF));
  b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, static_cast<int>(v & 0xFFFF));
  Put16(b, static_cast<int>(v >> 16));
}
void PutTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

void Save(const std::string& path, const std::vector<uint8_t>& fmt, const std::vector<uint8_t>& extra,
          const std::vector<uint8_t>& data) {
  std::vector<uint8_t> file;
  PutTag(file, "RIFF");
  // Counts everything after this field, including the pad byte that the data chunk's own size
  // leaves out.
  Put32(file, static_cast<uint32_t>(4 + 8 + fmt.size() + extra.size() + 8 + data.size() + (data.size() & 1)));
  PutTag(file, "WAVE");
  PutTag(file, "fmt ");
  Put32(file, static_cast<uint32_t>(fmt.size()));
  file.insert(file.end(), fmt.begin(), fmt.end());
  file.insert(file.end(), extra.begin(), extra.end());
  PutTag(file, "data");
  Put32(file, static_cast<uint32_t>(data.size()));
  file.insert(file.end(), data.begin(), data.end());
  if (data.size() & 1) file.push_back(0);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

// One block with predictor `pred`; returns the summed squared error.
int64_t EncodeBlock(const int16_t* x, int count, int pred, int samplesPerBlock, std::vector<uint8_t>& out) {
  // Positions past the input read as silence, so a short last block still comes out at full size.
  auto at = [&](int i) { return i < count ? static_cast<int>(x[i]) : 0; };
  const int c1 = kCoef[pred][0], c2 = kCoef[pred][1];
  int s2 = at(0), s1 = at(1);
  // The first step size: the mean change over the opening samples.
  int delta = 0;
  // With predictor 0, s1 = 100 and next samples 110, 120, 130, 140, the sum is 100 and the step
  // 25.
  for (int i = 2; i < 6; ++i) delta += std::abs(at(i) - ((s1 * c1 + s2 * c2) >> 8));
  delta = std::max(16, delta / 4);
  out.push_back(static_cast<uint8_t>(pred));
  Put16(out, delta);
  Put16(out, s1);
  Put16(out, s2);
  int64_t error = 0;
  uint8_t byte = 0;
  for (int i = 2; i < samplesPerBlock; ++i) {
    const int predicted = (s1 * c1 + s2 * c2) >> 8;
    const int target = at(i);
    // Half a step is added away from zero before the truncating division, which rounds to nearest:
    // a difference of 40 at step 16 gives 48 / 16 = 3.
    int n = (target - predicted + (target >= predicted ? delta / 2 : -delta / 2)) / delta;
    n = std::clamp(n, -8, 7);
    const int value = std::clamp(predicted + n * delta, -32768, 32767);
    error += static_cast<int64_t>(value - target) * (value - target);
    // Predict from the decoded value, not the input, because a decoder has nothing else; otherwise
    // the two would drift apart.
    s2 = s1;
    s1 = value;
    const int nibble = n & 0x0F;
    delta = std::max(16, (kAdapt[nibble] * delta) >> 8);
    if ((i & 1) == 0) byte = static_cast<uint8_t>(nibble << 4);
    else out.push_back(static_cast<uint8_t>(byte | nibble));
  }
  return error;
}

}  // namespace

void WritePcmWave(const std::string& path, const std::vector<int16_t>& samples) {
  std::vector<uint8_t> fmt, data;
  Put16(fmt, 1);
  Put16(fmt, 1);
  Put32(fmt, kSampleRate);
  Put32(fmt, kSampleRate * 2);
  Put16(fmt, 2);
  Put16(fmt, 16);
  for (int16_t s : samples) Put16(data, s);
  Save(path, fmt, {}, data);
}

std::vector<uint8_t> EncodeMsAdpcm(const std::vector<int16_t>& samples, int blockAlign) {
  const int perBlock = (blockAlign - 7) * 2 + 2;
  std::vector<uint8_t> out;
  for (size_t start = 0; start < samples.size(); start += static_cast<size_t>(perBlock)) {
    const int count = static_cast<int>(std::min<size_t>(perBlock, samples.size() - start));
    int best = 0;
    int64_t bestError = -1;
    for (int pred = 0; pred < 7; ++pred) {
      std::vector<uint8_t> trial;
      const int64_t e = EncodeBlock(samples.data() + start, count, pred, perBlock, trial);
      if (bestError < 0 || e < bestError) {
        // Only a smaller error replaces the best, so a tie keeps the lower predictor.
        bestError = e;
        best = pred;
      }
    }
    EncodeBlock(samples.data() + start, count, best, perBlock, out);
  }
  return out;
}

void WriteAdpcmWave(const std::string& path, const std::vector<int16_t>& samples) {
  const int blockAlign = 256, perBlock = (blockAlign - 7) * 2 + 2;
  std::vector<uint8_t> fmt, fact;
  Put16(fmt, 2);
  Put16(fmt, 1);
  Put32(fmt, kSampleRate);
  Put32(fmt, static_cast<uint32_t>(kSampleRate * blockAlign / perBlock));
  Put16(fmt, blockAlign);
  Put16(fmt, 4);
  Put16(fmt, 32);  // extra bytes: samples per block, the coefficient count and table
  Put16(fmt, perBlock);
  Put16(fmt, 7);
  for (const auto& c : kCoef) {
    Put16(fmt, c[0]);
    Put16(fmt, c[1]);
  }
  PutTag(fact, "fact");
  Put32(fact, 4);
  // The true sample count, since the last block may end in filler.
  Put32(fact, static_cast<uint32_t>(samples.size()));
  Save(path, fmt, fact, EncodeMsAdpcm(samples, blockAlign));
}

}  // namespace sample
