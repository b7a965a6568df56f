// Fuzz target for WAVE files: PCM (8 and 16 bits, mono and stereo) and
// Microsoft ADPCM, with the odd-sized chunks and their pad bytes. A file
// that decodes must give a sound the mixer can play, whose samples match
// its frame count.
#include <cstdint>
#include <string>
#include <vector>

#include "media/GameErrors.h"
#include "media/WavePlayer.h"
#include "platform/audio/mixer.h"

// Decodes one input and aborts if the result breaks the sound's basic rules, while an EGameError
// counts as a proper refusal. Unless ORDWYN_LIBFUZZER is defined, a main is built too, which hands
// four small handmade WAVE files and this same entry point to the random driver. Those files are
// put together from little-endian fields and padded chunks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    TWaveData w = DecodeWaveFile(data, size);
    // The channel test comes before the remainder, so a channel count of 0 aborts here and never
    // becomes a divisor.
    if (!w.pcm || (w.pcm->channels != 1 && w.pcm->channels != 2) ||
        w.pcm->samples.size() % static_cast<size_t>(w.pcm->channels) != 0)
      std::abort();
  } catch (const EGameError&) {}
  return 0;
}

#ifndef ORDWYN_LIBFUZZER
#include "tools/dbfuzz/RandomDriver.h"

namespace {

// Writes the low byte first: 22050 (0x5622) in two bytes gives 22 56. Bits above the requested
// width are dropped.
void Put(std::vector<uint8_t>& v, uint32_t x, int bytes) {
  for (int i = 0; i < bytes; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

std::vector<uint8_t> Riff(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks) {
  std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
  for (auto& [tag, b] : chunks) {
    body.insert(body.end(), tag.begin(), tag.end());
    // The size leaves out the pad byte: a 3-byte chunk says 3 but takes 4 bytes. The outer RIFF
    // size does count the pads.
    Put(body, static_cast<uint32_t>(b.size()), 4);
    body.insert(body.end(), b.begin(), b.end());
    if (b.size() % 2) body.push_back(0);
  }
  std::vector<uint8_t> f = {'R', 'I', 'F', 'F'};
  Put(f, static_cast<uint32_t>(body.size()), 4);
  f.insert(f.end(), body.begin(), body.end());
  return f;
}

std::vector<uint8_t> Pcm(int channels, int bits) {
  std::vector<uint8_t> fmt;
  const int align = channels * bits / 8;
  Put(fmt, 1, 2), Put(fmt, channels, 2), Put(fmt, 22050, 4), Put(fmt, 22050 * align, 4), Put(fmt, align, 2),
      Put(fmt, bits, 2);
  std::vector<uint8_t> data;
  data.reserve(24 * static_cast<size_t>(align));
  for (int i = 0; i < 24 * align; ++i) data.push_back(static_cast<uint8_t>(i * 37));
  // The odd-sized LIST comes first, so a reader must step over its pad to find the format chunk.
  return Riff({{"LIST", {'x', 'y', 'z'}}, {"fmt ", fmt}, {"data", data}});
}

std::vector<uint8_t> Adpcm(int channels) {
  // Each channel has a 7-byte block header; 8 bytes of 4-bit codes follow. Mono: 15 bytes and 2 +
  // 16 = 18 samples; stereo: 22 bytes and 2 + 8 = 10 per channel.
  const int blockAlign = 7 * channels + 8, samplesPerBlock = 2 + (8 * 2) / channels;
  std::vector<uint8_t> fmt;
  // The 32 is the size of the extra format data: two 2-byte fields and seven 4-byte coefficient
  // pairs.
  Put(fmt, 2, 2), Put(fmt, channels, 2), Put(fmt, 22050, 4),
      Put(fmt, 22050 * blockAlign / samplesPerBlock, 4), Put(fmt, blockAlign, 2), Put(fmt, 4, 2),
      Put(fmt, 32, 2), Put(fmt, samplesPerBlock, 2), Put(fmt, 7, 2);
  const int coefs[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
  for (auto& c : coefs) Put(fmt, static_cast<uint16_t>(c[0]), 2), Put(fmt, static_cast<uint16_t>(c[1]), 2);
  std::vector<uint8_t> data;
  for (int b = 0; b < 3; ++b) {
    // Header fields are grouped by kind, not by channel: all predictor indexes, then all deltas,
    // then the two starting samples. Three mono blocks make 45 bytes, so that data chunk is padded
    // as well.
    for (int c = 0; c < channels; ++c) data.push_back(static_cast<uint8_t>(b % 7));
    for (int c = 0; c < channels; ++c) Put(data, 16 + b * 10, 2);
    for (int c = 0; c < channels; ++c) Put(data, static_cast<uint16_t>(100 * b), 2);
    for (int c = 0; c < channels; ++c) Put(data, static_cast<uint16_t>(-50 * b), 2);
    for (int i = 0; i < 8; ++i) data.push_back(static_cast<uint8_t>(0x1F * (i + b)));
  }
  return Riff({{"fmt ", fmt}, {"fact", {1, 2, 3, 4}}, {"data", data}});
}

}  // namespace

int main(int argc, char** argv) {
  return fuzzdriver::RunWholeInput(argc, argv, {Pcm(1, 8), Pcm(2, 16), Adpcm(1), Adpcm(2)},
                                   LLVMFuzzerTestOneInput);
}
#endif
