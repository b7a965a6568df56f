#include "media/WavePlayer.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>

#include "media/DirectSound.h"
#include "platform/audio/headless_audio_device.h"
#include "platform/clock/clock.h"
#include "platform/events/main_thread.h"

// The bytes this program holds on the heap through new, now and at most
// since StartPeak.
namespace heap_count {
std::atomic<int64_t> held{0}, peak{0};
void Add(void* p) {
  const int64_t now = held.fetch_add(static_cast<int64_t>(malloc_usable_size(p))) +
                      static_cast<int64_t>(malloc_usable_size(p));
  int64_t top = peak.load();
  while (now > top && !peak.compare_exchange_weak(top, now)) {}
}
void Remove(void* p) { held.fetch_sub(static_cast<int64_t>(malloc_usable_size(p))); }
// The bytes held now, where the peak starts again.
int64_t StartPeak() {
  const int64_t now = held.load();
  peak.store(now);
  return now;
}
int64_t Peak() { return peak.load(); }
}  // namespace heap_count

// Every other form of new and delete goes through these two.
void* operator new(std::size_t n) {
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  heap_count::Add(p);
  return p;
}
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  heap_count::Remove(p);
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

void Put16(std::vector<uint8_t>& v, int x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, int(x & 0xFFFF));
  Put16(v, int(x >> 16));
}

struct Chunk {
  std::string tag;
  std::vector<uint8_t> body;
  bool pad = true;  // odd bodies get their pad byte
};

std::vector<uint8_t> Riff(const std::vector<Chunk>& chunks) {
  std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
  for (const Chunk& c : chunks) {
    body.insert(body.end(), c.tag.begin(), c.tag.end());
    Put32(body, uint32_t(c.body.size()));
    body.insert(body.end(), c.body.begin(), c.body.end());
    if (c.pad && c.body.size() % 2) body.push_back(0);
  }
  std::vector<uint8_t> f = {'R', 'I', 'F', 'F'};
  Put32(f, uint32_t(body.size()));
  f.insert(f.end(), body.begin(), body.end());
  return f;
}

std::vector<uint8_t> PcmFmt(int channels, int rate, int bits, int tag = 1, int align = -1) {
  if (align < 0) align = channels * bits / 8;
  std::vector<uint8_t> f;
  Put16(f, tag);
  Put16(f, channels);
  Put32(f, rate);
  Put32(f, rate * align);
  Put16(f, align);
  Put16(f, bits);
  return f;
}

std::vector<uint8_t> Samples16(std::initializer_list<int> s) {
  std::vector<uint8_t> v;
  for (int x : s) Put16(v, x);
  return v;
}

const std::vector<std::pair<int16_t, int16_t>> kCoefs = {{256, 0}, {512, -256}, {0, 0},     {192, 64},
                                                         {240, 0}, {460, -208}, {392, -232}};

std::vector<uint8_t> AdpcmFmt(int channels, int rate, int blockAlign, int samplesPerBlock,
                              const std::vector<std::pair<int16_t, int16_t>>& coefs = kCoefs) {
  std::vector<uint8_t> f;
  Put16(f, 2);
  Put16(f, channels);
  Put32(f, rate);
  Put32(f, rate * blockAlign / samplesPerBlock);
  Put16(f, blockAlign);
  Put16(f, 4);
  Put16(f, int(4 + 4 * coefs.size()));
  Put16(f, samplesPerBlock);
  Put16(f, int(coefs.size()));
  for (auto [a, b] : coefs) {
    Put16(f, a);
    Put16(f, b);
  }
  return f;
}

// A small encoder whose own reconstruction is the reference decode: it
// predicts with floor((s1 * c1 + s2 * c2) / 256) and adapts the step with
// floor(step * table / 256), at least 16.
struct AdpcmReference {
  std::vector<uint8_t> bytes;
  std::vector<int16_t> decoded;  // interleaved
};

AdpcmReference EncodeAdpcm(const std::vector<std::vector<int>>& input, int blockAlign, int samplesPerBlock,
                           int pred) {
  static const int adapt[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                768, 614, 512, 409, 307, 230, 230, 230};
  const int ch = int(input.size());
  const size_t frames = input[0].size();
  AdpcmReference r;
  for (size_t start = 0; start < frames; start += samplesPerBlock) {
    size_t n = std::min<size_t>(samplesPerBlock, frames - start);
    std::vector<uint8_t> blk(blockAlign, 0);
    int s1[2], s2[2], delta[2];
    for (int c = 0; c < ch; ++c) {
      blk[c] = uint8_t(pred);
      delta[c] = 20 + 7 * c;
      s2[c] = input[c][start];
      s1[c] = input[c][start + 1];
      auto put = [&](int at, int v) {
        blk[at] = uint8_t(v);
        blk[at + 1] = uint8_t(v >> 8);
      };
      put(ch + 2 * c, delta[c]);
      put(3 * ch + 2 * c, s1[c]);
      put(5 * ch + 2 * c, s2[c]);
    }
    for (int c = 0; c < ch; ++c) r.decoded.push_back(int16_t(s2[c]));
    for (int c = 0; c < ch; ++c) r.decoded.push_back(int16_t(s1[c]));
    size_t nib = 0;
    for (size_t f = 2; f < n; ++f) {
      for (int c = 0; c < ch; ++c, ++nib) {
        int c1 = kCoefs[pred].first, c2 = kCoefs[pred].second;
        int p = int(std::floor((s1[c] * c1 + s2[c] * c2) / 256.0));
        int best = 0, bestErr = 1 << 30, bestVal = 0;
        for (int code = -8; code < 8; ++code) {
          int v = std::clamp(p + code * delta[c], -32768, 32767);
          int err = std::abs(v - input[c][start + f]);
          if (err < bestErr) bestErr = err, best = code, bestVal = v;
        }
        int code = best & 15;
        blk[7 * ch + nib / 2] |= uint8_t(nib % 2 == 0 ? code << 4 : code);
        s2[c] = s1[c];
        s1[c] = bestVal;
        r.decoded.push_back(int16_t(bestVal));
        delta[c] = std::max(16, int(std::floor(adapt[code] * delta[c] / 256.0)));
      }
    }
    size_t used = 7 * ch + (nib + 1) / 2;
    r.bytes.insert(r.bytes.end(), blk.begin(),
                   blk.begin() + (n == size_t(samplesPerBlock) ? blockAlign : used));
  }
  return r;
}

std::vector<int> Sine(int n, double freq, double amp, double phase = 0) {
  std::vector<int> v(n);
  for (int i = 0; i < n; ++i) v[i] = int(amp * std::sin(phase + 2 * M_PI * freq * i / 22050));
  return v;
}

TEST(WaveDecode, PcmDepthsChannelsAndChunkLayouts) {
  // 8-bit mono: unsigned samples.
  auto w8 = Riff({{"fmt ", PcmFmt(1, 11025, 8)}, {"data", {0, 128, 255}}});
  TWaveData d = DecodeWaveFile(w8.data(), w8.size());
  EXPECT_EQ(d.pcm->samples, (std::vector<int16_t>{-32768, 0, 32512}));
  EXPECT_EQ(d.format.avgBytesPerSec, 11025u);
  // 16-bit stereo, a LIST chunk before and one between, with an odd size.
  auto w16 = Riff({{"LIST", {'I', 'N', 'F', 'O', 'x'}},
                   {"fmt ", PcmFmt(2, 22050, 16)},
                   {"LIST", {1, 2, 3}},
                   {"data", Samples16({100, -100, 32767, -32768})}});
  d = DecodeWaveFile(w16.data(), w16.size());
  EXPECT_EQ(d.pcm->channels, 2);
  EXPECT_EQ(d.pcm->rate, 22050);
  EXPECT_EQ(d.pcm->samples, (std::vector<int16_t>{100, -100, 32767, -32768}));
  // The same with the pad bytes left out by the writer.
  auto unpadded = Riff({{"LIST", {'I', 'N', 'F', 'O', 'x'}, false},
                        {"fmt ", PcmFmt(2, 22050, 16)},
                        {"LIST", {1, 2, 3}, false},
                        {"data", Samples16({100, -100, 32767, -32768})}});
  d = DecodeWaveFile(unpadded.data(), unpadded.size());
  EXPECT_EQ(d.pcm->samples, (std::vector<int16_t>{100, -100, 32767, -32768}));
  // A torn last frame is dropped.
  auto torn = Riff({{"fmt ", PcmFmt(2, 22050, 16)}, {"data", {1, 0, 2, 0, 3}}});
  d = DecodeWaveFile(torn.data(), torn.size());
  EXPECT_EQ(d.pcm->samples, (std::vector<int16_t>{1, 2}));
}

// An odd chunk before the data, with and without its pad byte: the bytes at
// the other position look like a chunk header whenever the next chunk's size
// starts with a printable byte, and must not be taken for one.
TEST(WaveDecode, OddChunksWithOrWithoutPadWhateverTheNextSize) {
  auto samples = [](const std::vector<uint8_t>& f) {
    try {
      return DecodeWaveFile(f.data(), f.size()).pcm->samples;
    } catch (const EInvalidWaveFile&) {
      return std::vector<int16_t>{};  // refused
    }
  };
  for (uint32_t size : {8u, 0x1Fu, 0x20u, 0x41u, 0x7Eu, 0x7Fu, 0x80u, 0x141u, 0x17Eu}) {
    std::vector<uint8_t> body(size);
    for (uint32_t i = 0; i < size; ++i) body[i] = uint8_t(i * 7);
    std::vector<int16_t> want(size);
    for (uint32_t i = 0; i < size; ++i) want[i] = int16_t((body[i] - 128) * 256);
    for (bool pad : {false, true}) {
      SCOPED_TRACE("data size " + std::to_string(size) + (pad ? " padded" : " unpadded"));
      auto f = Riff({{"fmt ", PcmFmt(1, 11025, 8)}, {"LIST", {'I', 'N', 'F'}, pad}, {"data", body}});
      EXPECT_EQ(samples(f), want);
      // A chunk in between, whose size starts with a printable byte too.
      f = Riff({{"LIST", {'I', 'N', 'F'}, pad},
                {"JUNK", std::vector<uint8_t>(0x42, 0)},
                {"fmt ", PcmFmt(1, 11025, 8), pad},
                {"data", body}});
      EXPECT_EQ(samples(f), want);
    }
  }
}

// Every one is "错误的 wave 文件" to the game; the log tells a file cut short
// (one that ends inside a chunk) from the rest.
TEST(WaveDecode, BadFilesRaiseTheWaveError) {
  auto good = Riff({{"fmt ", PcmFmt(1, 22050, 16)}, {"data", Samples16({1, 2, 3, 4})}});
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool cut = false;
  };
  auto notWave = good;
  notWave[8] = 'X';
  auto adpcmBadPred = Riff({{"fmt ", AdpcmFmt(1, 22050, 64, 116)}, {"data", std::vector<uint8_t>(64, 0)}});
  adpcmBadPred[adpcmBadPred.size() - 64] = 7;  // the table has 7 entries
  auto cutFormat = Riff({{"fmt ", PcmFmt(1, 22050, 16)}});
  cutFormat.resize(cutFormat.size() - 3);
  std::vector<Case> cases = {
      {"floating point", Riff({{"fmt ", PcmFmt(1, 22050, 32, 3)}, {"data", {0, 0, 0, 0}}})},
      {"not WAVE", notWave},
      {"data longer than the file", std::vector<uint8_t>(good.begin(), good.end() - 1), true},
      {"no data chunk", Riff({{"fmt ", PcmFmt(1, 22050, 16)}})},
      {"format chunk of 14 bytes", Riff({{"fmt ", std::vector<uint8_t>(14, 1)}, {"data", {0, 0}}})},
      {"three channels", Riff({{"fmt ", PcmFmt(3, 22050, 16)}, {"data", std::vector<uint8_t>(6, 0)}})},
      {"12 bits", Riff({{"fmt ", PcmFmt(1, 22050, 12, 1, 2)}, {"data", {0, 0}}})},
      {"wrong block align", Riff({{"fmt ", PcmFmt(2, 22050, 16, 1, 2)}, {"data", {0, 0, 0, 0}}})},
      {"rate 50", Riff({{"fmt ", PcmFmt(1, 50, 16)}, {"data", {0, 0}}})},
      {"no samples", Riff({{"fmt ", PcmFmt(1, 22050, 16)}, {"data", {}}})},
      {"chunk size past the end", Riff({{"LIST", {}}, {"fmt ", PcmFmt(1, 22050, 16)}}), true},
      {"ADPCM predictor beyond the table", adpcmBadPred},
      {"ADPCM samples per block too many",
       Riff({{"fmt ", AdpcmFmt(1, 22050, 64, 200)}, {"data", std::vector<uint8_t>(64, 0)}})},
      {"too short", {'R', 'I', 'F', 'F'}, true},
      {"format chunk cut", cutFormat, true},
      {"a chunk header cut", std::vector<uint8_t>(good.begin(), good.begin() + 40), true},
  };
  cases[10].bytes[16] = 0xFF;  // the LIST chunk claims 255 bytes
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      DecodeWaveFile(c.bytes.data(), c.bytes.size());
      ADD_FAILURE() << "decoded";
    } catch (const EInvalidWaveFile& e) {
      EXPECT_STREQ(e.what(), "错误的 wave 文件");
      EXPECT_EQ(e.LogText(), c.cut ? "错误的 wave 文件 (cut short: the file ends inside one of its chunks)"
                                   : "错误的 wave 文件");
    }
  }
}

TEST(WaveDecode, AdpcmBlockByHand) {
  // Predictor 0 (256, 0), step 16, sample1 100, sample2 50; nibbles +1, -1.
  std::vector<uint8_t> blk = {0, 16, 0, 100, 0, 50, 0, 0x1F};
  auto out = DecodeMsAdpcm(blk.data(), blk.size(), 1, 8, 4, kCoefs);
  EXPECT_EQ(out, (std::vector<int16_t>{50, 100, 116, 100}));
  // Stereo: headers interleaved, high nibble left, low nibble right.
  std::vector<uint8_t> st = {0, 2, 16, 0, 32, 0, 10, 0, 20, 0, 5, 0, 6, 0, 0x2F};
  out = DecodeMsAdpcm(st.data(), st.size(), 2, 15, 3, kCoefs);
  // Right uses predictor 2 (0, 0): 0 + (-1) * 32.
  EXPECT_EQ(out, (std::vector<int16_t>{5, 6, 10, 20, 10 + 2 * 16, -32}));
}

// Damaged data whose every nibble grows the step: the step stops growing
// and the samples stay at the rails (the sanitizer build watches for
// overflow).
TEST(WaveDecode, AdpcmStepThatGrowsWithoutEndIsBounded) {
  std::vector<uint8_t> blk = {0, 0xFF, 0x7F, 0, 0, 0, 0};
  blk.resize(7 + 500, 0x77);
  auto out = DecodeMsAdpcm(blk.data(), blk.size(), 1, int(blk.size()), 2 + 1000, kCoefs);
  ASSERT_EQ(out.size(), 1002u);
  EXPECT_EQ(out.back(), 32767);
}

// The most negative coefficients and samples of damaged data: the prediction
// (2^31 / 256) needs more than 32 bits and is clamped to the top rail.
TEST(WaveDecode, AdpcmPredictionBeyond32BitsIsClamped) {
  const std::vector<std::pair<int16_t, int16_t>> coefs = {{-32768, -32768}};
  std::vector<uint8_t> blk = {0, 16, 0, 0x00, 0x80, 0x00, 0x80, 0x00};
  auto out = DecodeMsAdpcm(blk.data(), blk.size(), 1, 8, 4, coefs);
  // (32767 * -32768 + -32768 * -32768) / 256 = 128.
  EXPECT_EQ(out, (std::vector<int16_t>{-32768, -32768, 32767, 128}));
}

TEST(WaveDecode, AdpcmMonoAndStereoMatchTheReference) {
  for (int ch : {1, 2}) {
    SCOPED_TRACE(ch);
    const int blockAlign = 256 * ch, spb = 2 + (blockAlign - 7 * ch) * 2 / ch;
    std::vector<std::vector<int>> in;
    for (int c = 0; c < ch; ++c)
      in.push_back(Sine(spb * 3 + 58, 440 + 110 * c, 12000, c));  // a partial last block
    for (int pred : {1, 6}) {
      AdpcmReference ref = EncodeAdpcm(in, blockAlign, spb, pred);
      auto file = Riff({{"fmt ", AdpcmFmt(ch, 22050, blockAlign, spb)}, {"data", ref.bytes}});
      TWaveData d = DecodeWaveFile(file.data(), file.size());
      EXPECT_EQ(d.format.bitsPerSample, 16);
      EXPECT_EQ(d.format.blockAlign, 2 * ch);
      ASSERT_EQ(d.pcm->samples.size(), ref.decoded.size());
      EXPECT_EQ(d.pcm->samples, ref.decoded);
      double err = 0;
      for (size_t i = 0; i < ref.decoded.size(); ++i)
        err += std::abs(double(d.pcm->samples[i]) - in[i % ch][i / ch]);
      EXPECT_LT(err / ref.decoded.size(), 600);  // it is the sine, not noise
    }
  }
}

struct WaveRig {
  platform::VirtualClock clock{5000};
  platform::WindowTimers timers{clock};
  platform::HeadlessAudioDevice device;
  TWavePlayer player{device, clock, timers};
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("wave_test_" + std::to_string(::getpid()) + "_" + std::to_string(rand_id()));
  static int rand_id() {
    static int n = 0;
    return ++n;
  }
  WaveRig() { std::filesystem::create_directories(dir); }
  ~WaveRig() { std::filesystem::remove_all(dir); }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string p = (dir / name).string();
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return p;
  }
  // A constant 16-bit mono sound.
  std::string Tone(const std::string& name, int frames, int rate = 22050, int value = 16000) {
    std::vector<uint8_t> data;
    for (int i = 0; i < frames; ++i) Put16(data, value);
    return Write(name, Riff({{"fmt ", PcmFmt(1, rate, 16)}, {"data", data}}));
  }
  void Run(int ms) {
    for (int i = 0; i < ms; ++i) {
      clock.Advance(1);
      timers.Dispatch();
    }
  }
};

int AudibleFrames(const std::vector<int16_t>& out) {
  int n = 0;
  for (size_t i = 0; i < out.size(); i += 2) n += out[i] != 0;
  return n;
}

TEST(WaveBuffer, VolumeTempoAndPanReachTheMixer) {
  WaveRig r;
  TWaveBuffer& b = r.player.Music();
  b.LoadFromFile(r.Tone("t.wav", 2205));
  platform::Mixer& m = r.player.GetMixer();
  struct Case {
    int volume, tempo, pan;
    int32_t hundredths, frequency, panOut;
  } cases[] = {
      {100, 100, 50, 0, 22050, 0}, {50, 50, 0, -1750, 11025, -3000},    {1, 10000, 100, -3465, 100000, 3000},
      {0, 0, 50, -10000, 220, 0},  {-5, 200, 150, -10000, 44100, 3000},
  };
  for (const Case& c : cases) {
    b.Play(c.volume, c.tempo, c.pan, false);
    int v = b.Voice((b.Next() + 3) % 4);
    EXPECT_EQ(m.Volume(v), c.hundredths) << c.volume;
    EXPECT_EQ(m.Frequency(v), c.frequency) << c.tempo;
    EXPECT_EQ(m.Pan(v), c.panOut) << c.pan;
  }
}

TEST(WaveBuffer, RenderedLevelAndSpeed) {
  WaveRig r;
  TWaveBuffer& b = r.player.Music();
  b.LoadFromFile(r.Tone("t.wav", 2205));
  b.Play(100, 100, 50, false);
  auto full = r.device.Render(4410 + 100);
  EXPECT_EQ(AudibleFrames(full), 4410);  // 0.1 s of 22050 Hz on a 44100 Hz output
  EXPECT_FALSE(b.IsPlaying());
  b.Play(50, 200, 50, false);
  auto half = r.device.Render(4410);
  EXPECT_EQ(AudibleFrames(half), 2205);  // tempo 200: twice as fast
  EXPECT_NEAR(double(half[100]) / full[100], std::pow(10.0, -17.5 / 20), 0.001);
}

TEST(WaveBuffer, FourVoicesInTurnAndPosition) {
  WaveRig r;
  TWaveBuffer& b = r.player.Music();
  b.LoadFromFile(r.Tone("t.wav", 22050));
  platform::Mixer& m = r.player.GetMixer();
  for (int i = 0; i < 4; ++i) {
    b.Play(100, 100, 50, false);
    r.device.Render(441);
  }
  EXPECT_EQ(m.Position(b.Voice(0)), 4 * 441 / 2);
  b.Play(100, 100, 50, false);  // the fifth play restarts the first voice
  EXPECT_EQ(m.Position(b.Voice(0)), 0);
  EXPECT_TRUE(m.IsPlaying(b.Voice(3)));
  b.Stop();
  EXPECT_FALSE(b.IsPlaying());
  EXPECT_EQ(b.Position(), 0.0);
  b.Play(100, 100, 50, true);
  r.device.Render(22050);
  EXPECT_NEAR(b.Position(), 0.5, 1e-9);
}

TEST(WaveBuffer, FadesRunOnTheFiftyMillisecondTimer) {
  WaveRig r;
  TWaveBuffer& b = r.player.Music();
  b.LoadFromFile(r.Tone("t.wav", 22050));
  b.Play(100, 100, 50, true);
  b.FadeIn(1000);
  EXPECT_EQ(b.FadeLevel(0), 0);
  EXPECT_EQ(r.player.GetMixer().Volume(b.Voice(0)), -10000);
  r.Run(520);
  EXPECT_EQ(b.FadeLevel(0), 50);  // the 500 ms step
  b.FadeIn(100);                  // ignored while fading in
  r.Run(470);
  EXPECT_EQ(b.FadeLevel(0), 95);
  r.Run(10);
  EXPECT_EQ(b.FadeLevel(0), 100);
  EXPECT_EQ(r.player.GetMixer().Volume(b.Voice(0)), 0);
  b.FadeOut(400);
  EXPECT_EQ(b.FadeLevel(0), 100);  // a fade-out starts from full level
  r.Run(400);
  EXPECT_EQ(b.FadeLevel(0), 0);
  // A fade time of 0 or less is no fade.
  b.FadeIn(-300);
  EXPECT_EQ(b.FadeLevel(1), 100);
  r.Run(200);
  EXPECT_EQ(b.FadeLevel(1), 100);
  b.FadeOut(0);
  EXPECT_EQ(b.FadeLevel(1), 0);
  EXPECT_EQ(r.player.GetMixer().Volume(b.Voice(1)), -10000);
}

// A music started while the one before is still fading in plays on the next
// voice: its Play ends that voice's fade, and the new fade-in is ignored
// while the first voice fades in, so it sounds at full level at once. Once
// the old fade is over, the next music fades in from silence again.
TEST(WaveBuffer, MusicStartedDuringAFadeInSoundsAtFullLevel) {
  WaveRig r;
  TWaveBuffer& b = r.player.Music();
  platform::Mixer& m = r.player.GetMixer();
  // As the audio front starts a music: stop, load, play looping, fade in.
  auto start = [&](const std::string& name) {
    b.Stop();
    b.LoadFromFile(r.Tone(name, 22050));
    b.Play(100, 100, 50, true);
    b.FadeIn(1000);
  };
  start("a.wav");
  r.Run(500);
  EXPECT_EQ(b.FadeLevel(0), 50);
  start("b.wav");
  ASSERT_TRUE(m.IsPlaying(b.Voice(1)));
  EXPECT_FALSE(m.IsPlaying(b.Voice(0)));
  EXPECT_EQ(b.FadeLevel(1), 100);
  EXPECT_EQ(m.Volume(b.Voice(1)), 0);
  r.Run(100);
  EXPECT_EQ(m.Volume(b.Voice(1)), 0);
  EXPECT_EQ(b.FadeLevel(0), 60);  // the old fade runs on where nothing plays
  r.Run(400);
  start("c.wav");
  ASSERT_TRUE(m.IsPlaying(b.Voice(2)));
  EXPECT_EQ(b.FadeLevel(2), 0);
  EXPECT_EQ(m.Volume(b.Voice(2)), -10000);
  r.Run(500);
  EXPECT_EQ(b.FadeLevel(2), 50);
}

TEST(WaveBuffer, LoadFailuresLeaveTheBufferEmpty) {
  WaveRig r;
  TWaveBuffer& b = r.player.Music();
  b.LoadFromFile(r.Tone("t.wav", 100));
  EXPECT_THROW(b.LoadFromFile((r.dir / "missing.wav").string()), EGameError);
  EXPECT_TRUE(b.FileName().empty());
  EXPECT_EQ(b.Voice(0), 0);
  EXPECT_THROW(b.LoadFromFile(r.Write("bad.wav", {'R', 'I', 'F', 'F', 0, 0})), EInvalidWaveFile);
  b.Play(100, 100, 50, false);  // nothing loaded: nothing happens
  EXPECT_FALSE(b.IsPlaying());
  EXPECT_EQ(r.player.GetMixer().VoiceCount(), 0);
}

// A WAVE file of `dataBytes` zero bytes of sound after its header, written
// sparse: big files cost no time or disk.
std::string SparseWave(WaveRig& r, const std::string& name, const std::vector<uint8_t>& fmt,
                       int64_t dataBytes) {
  std::vector<uint8_t> head = Riff({{"fmt ", fmt}});
  head.insert(head.end(), {'d', 'a', 't', 'a'});
  Put32(head, uint32_t(dataBytes));
  const int64_t riffSize = int64_t(head.size()) - 8 + dataBytes;
  head[4] = uint8_t(riffSize), head[5] = uint8_t(riffSize >> 8), head[6] = uint8_t(riffSize >> 16),
  head[7] = uint8_t(riffSize >> 24);
  const std::string path = r.Write(name, head);
  std::filesystem::resize_file(path, head.size() + uint64_t(dataBytes));
  return path;
}

// The sound of the largest WAVE files the player plays fits in 512 MiB as
// 16-bit samples (about 50 minutes of CD-quality stereo): one whose sound
// would take more is the read error, told from its header before any of it
// is decoded, and the buffer stays empty.
TEST(WaveBuffer, SoundBeyondItsBoundIsTheReadErrorUndecoded) {
  WaveRig r;
  TWaveBuffer& b = r.player.Music();
  // Mono ADPCM blocks of 256 bytes hold 500 frames; a last block of 235
  // bytes holds 458, and tips the sound 4 bytes past the bound.
  const int64_t adpcmBytes = (kMaxWaveSoundBytes / 1000) * 256 + 235;
  const std::string files[] = {
      SparseWave(r, "pcm8.wav", PcmFmt(1, 22050, 8), kMaxWaveSoundBytes / 2 + 1),
      SparseWave(r, "pcm8s.wav", PcmFmt(2, 22050, 8), kMaxWaveSoundBytes / 2 + 2),
      SparseWave(r, "adpcm.wav", AdpcmFmt(1, 22050, 256, 500), adpcmBytes),
  };
  for (const std::string& f : files) {
    SCOPED_TRACE(f);
    b.LoadFromFile(r.Tone("t.wav", 100));
    try {
      b.LoadFromFile(f);
      ADD_FAILURE() << "loaded";
    } catch (const EReadError& e) {
      EXPECT_STREQ(e.what(), kStreamReadErrorText);
      EXPECT_EQ(e.LogText(), "the sound (as 16-bit samples) is over the 512 MiB limit");
    }
    EXPECT_TRUE(b.FileName().empty());
    EXPECT_EQ(r.player.GetMixer().VoiceCount(), 0);
  }
}

// Loading holds the sound and a piece of the file, never the whole file
// beside it or a growing copy: the most the heap holds while a file loads and
// decodes grows by little more than the sound itself. The heap is counted by
// this program's own allocation functions, so the figure is the same in
// every build, whatever a sanitizer or the allocator keeps beside it.
TEST(WaveBuffer, LoadingCostsTheSoundAndNotTheFileBesideIt) {
  constexpr int64_t kMiB = int64_t{1} << 20;
  const int adpcmFrames = 2 + (2048 - 14) * 2 / 2;  // stereo blocks of 2048 bytes
  struct Case {
    const char* what;
    std::vector<uint8_t> fmt;
    int64_t dataBytes, soundBytes;
  } cases[] = {
      {"16-bit stereo", PcmFmt(2, 44100, 16), 48 * kMiB, 48 * kMiB},
      {"8-bit mono", PcmFmt(1, 22050, 8), 24 * kMiB, 48 * kMiB},
      {"ADPCM stereo", AdpcmFmt(2, 44100, 2048, adpcmFrames), 6000 * 2048, 6000 * adpcmFrames * 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WaveRig r;
    TWaveBuffer& b = r.player.Music();
    const std::string path = SparseWave(r, "big.wav", c.fmt, c.dataBytes);
    const int64_t before = heap_count::StartPeak();
    b.LoadFromFile(path);
    b.WaitUntilDecoded();
    const int64_t peak = heap_count::Peak();
    EXPECT_EQ(b.FileName(), path);
    b.Unload();
    EXPECT_GE(peak - before, c.soundBytes);  // the count sees the sound
    EXPECT_LE(peak - before, c.soundBytes + c.soundBytes / 16 + 2 * kMiB)
        << (peak - before) / kMiB << " MiB for a sound of " << c.soundBytes / kMiB << " MiB";
  }
}

// Bytes that look like sound to no one: every value turns up.
std::vector<uint8_t> Noise(size_t n, uint32_t seed) {
  std::vector<uint8_t> v(n);
  for (uint8_t& b : v) b = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
  return v;
}

// The samples of PCM data bytes, worked out plainly.
std::vector<int16_t> PlainPcm(const std::vector<uint8_t>& data, int channels, int bits) {
  const size_t align = size_t(channels * bits / 8), used = data.size() / align * align;
  std::vector<int16_t> out;
  for (size_t i = 0; i < used; i += bits / 8)
    out.push_back(bits == 8 ? int16_t((data[i] - 128) * 256) : int16_t(data[i] | (data[i + 1] << 8)));
  return out;
}

// Files of several pieces are read a piece at a time, the rest decoded while
// the sound plays: the sound is the same, sample for sample, as the file's
// samples worked out plainly and as the file decoded whole in memory.
TEST(WaveBuffer, LongFilesDecodeAsTheWholeFileDoes) {
  WaveRig r;
  TWaveBuffer& b = r.player.Music();
  const size_t big = size_t(kWaveReadPiece) * 5 / 2 + 3;  // a torn last frame
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    std::vector<int16_t> want;
    int channels;
  };
  std::vector<Case> cases;
  for (int ch : {1, 2})
    for (int bits : {8, 16}) {
      const std::vector<uint8_t> data = Noise(big, uint32_t(ch * 100 + bits));
      cases.push_back({bits == 8 ? "8-bit" : "16-bit",
                       Riff({{"LIST", {1, 2, 3}, false}, {"fmt ", PcmFmt(ch, 22050, bits)}, {"data", data}}),
                       PlainPcm(data, ch, bits), ch});
    }
  for (int ch : {1, 2}) {
    const int blockAlign = 1024 * ch, spb = 2 + (blockAlign - 7 * ch) * 2 / ch;
    std::vector<std::vector<int>> in;
    for (int c = 0; c < ch; ++c)
      in.push_back(Sine(int(big * 2 / ch) + 78, 440 + 110 * c, 12000, c));  // a partial last block
    AdpcmReference ref = EncodeAdpcm(in, blockAlign, spb, 6);
    cases.push_back(
        {"ADPCM", Riff({{"fmt ", AdpcmFmt(ch, 22050, blockAlign, spb)}, {"LIST", {1}}, {"data", ref.bytes}}),
         ref.decoded, ch});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (c.channels == 2 ? " stereo" : " mono"));
    ASSERT_GT(c.file.size(), size_t(2 * kWaveReadPiece));
    b.LoadFromFile(r.Write("long.wav", c.file));
    b.WaitUntilDecoded();
    ASSERT_TRUE(b.Sound());
    EXPECT_EQ(b.Sound()->channels, c.channels);
    EXPECT_TRUE(b.Sound()->samples == c.want);
    const TWaveData whole = DecodeWaveFile(c.file.data(), c.file.size());
    EXPECT_TRUE(whole.pcm->samples == c.want);
    EXPECT_EQ(b.Format().avgBytesPerSec, whole.format.avgBytesPerSec);
    EXPECT_EQ(b.Format().blockAlign, whole.format.blockAlign);
  }
}

// A long sound plays at once from its first piece while the rest is
// decoded; what is heard is the sound's own samples throughout, and a sound
// dropped while it is decoded stops its decoding.
TEST(WaveBuffer, LongSoundPlaysWhileItIsDecoded) {
  WaveRig r;
  TWaveBuffer& b = r.player.Music();
  // Noise below the limiter's ceiling.
  std::vector<uint8_t> data = Noise(size_t(kWaveReadPiece) * 6, 7);
  for (size_t i = 1; i < data.size(); i += 2) data[i] = uint8_t(int8_t(data[i]) / 2);
  const std::string path = r.Write("long.wav", Riff({{"fmt ", PcmFmt(2, 44100, 16)}, {"data", data}}));
  const std::vector<int16_t> want = PlainPcm(data, 2, 16);
  for (int round = 0; round < 3; ++round) {
    b.LoadFromFile(path);
    b.Play(100, 100, 50, false);
    std::vector<int16_t> heard = r.device.Render(4096);
    b.WaitUntilDecoded();
    const std::vector<int16_t> more = r.device.Render(4096);
    heard.insert(heard.end(), more.begin(), more.end());
    // At full level, in the centre, on a 44100 Hz output: the samples as
    // they stand.
    EXPECT_TRUE(std::equal(heard.begin(), heard.end(), want.begin()));
  }
  for (int round = 0; round < 20; ++round) {
    b.LoadFromFile(path);
    b.Play(100, 100, 50, true);
    r.device.Render(64);
    if (round % 2 == 0) b.Unload();
  }
  b.Unload();
  EXPECT_EQ(r.player.GetMixer().VoiceCount(), 0);
  {
    WaveRig gone;  // a player freed while its music is decoded
    gone.player.Music().LoadFromFile(path);
    gone.player.SetSoundCount(2);
    gone.player.Sounds(1).LoadFromFile(path);
  }
}

// A damaged ADPCM block anywhere in a long file refuses the file before any
// of it plays, as when the file is decoded whole.
TEST(WaveBuffer, DamagedBlockPastTheFirstPieceRefusesTheFile) {
  WaveRig r;
  TWaveBuffer& b = r.player.Music();
  const int blockAlign = 512, spb = 2 + (blockAlign - 7) * 2;
  std::vector<uint8_t> data(size_t(kWaveReadPiece) * 3, 0);  // predictor 0, silence
  data[data.size() - 3 * blockAlign] = 7;                    // the table has 7 entries
  const std::vector<uint8_t> file = Riff({{"fmt ", AdpcmFmt(1, 22050, blockAlign, spb)}, {"data", data}});
  EXPECT_THROW(DecodeWaveFile(file.data(), file.size()), EInvalidWaveFile);
  b.LoadFromFile(r.Tone("t.wav", 100));
  EXPECT_THROW(b.LoadFromFile(r.Write("damaged.wav", file)), EInvalidWaveFile);
  EXPECT_TRUE(b.FileName().empty());
  EXPECT_EQ(r.player.GetMixer().VoiceCount(), 0);
}

// Where a sound passes its bound is worked out from the header alone: the
// sound at the bound decodes, one frame more is the read error.
TEST(WaveDecode, SoundBoundIsExact) {
  struct Case {
    const char* what;
    std::vector<uint8_t> fmt;
    size_t dataBytes;
    int64_t soundBytes;
  } cases[] = {
      {"8-bit stereo", PcmFmt(2, 22050, 8), 1000, 2000},
      {"16-bit mono, a torn frame", PcmFmt(1, 22050, 16), 1001, 1000},
      // Mono blocks of 64 bytes hold 116 frames; a last block of 20 bytes
      // holds 2 + 13 * 2.
      {"ADPCM, a partial block", AdpcmFmt(1, 22050, 64, 116), 3 * 64 + 20, (3 * 116 + 28) * 2},
      {"ADPCM, a torn block header", AdpcmFmt(1, 22050, 64, 116), 3 * 64 + 6, 3 * 116 * 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> f = Riff({{"fmt ", c.fmt}, {"data", std::vector<uint8_t>(c.dataBytes, 0)}});
    EXPECT_EQ(int64_t(DecodeWaveFile(f.data(), f.size(), c.soundBytes).pcm->samples.size()) * 2,
              c.soundBytes);
    EXPECT_THROW(DecodeWaveFile(f.data(), f.size(), c.soundBytes - 1), EReadError);
  }
}

TEST(WavePlayer, SoundCountAndNoDevice) {
  WaveRig r;
  r.player.SetSoundCount(16);
  EXPECT_EQ(r.player.SoundCount(), 16);
  r.player.SetSoundCount(-3);
  EXPECT_EQ(r.player.SoundCount(), 0);
  EXPECT_THROW(r.player.Sounds(0), EGameError);
  platform::HeadlessAudioDevice dead;
  dead.SetFailOpen(true);
  try {
    TWavePlayer p(dead, r.clock, r.timers);
    ADD_FAILURE();
  } catch (const EDirectSoundError& e) {
    EXPECT_STREQ(e.what(), "无法使用 DirectSound");
  }
}

}  // namespace

namespace {

TEST(WaveDecode, MutatedFilesRaiseOnlyTheWaveError) {
  const int ch = 2, blockAlign = 64, spb = 2 + (blockAlign - 7 * ch) * 2 / ch;
  std::vector<std::vector<int>> in = {Sine(spb * 2, 300, 9000), Sine(spb * 2, 500, 9000)};
  AdpcmReference ref = EncodeAdpcm(in, blockAlign, spb, 1);
  const std::vector<std::vector<uint8_t>> goods = {
      Riff({{"LIST", {1, 2, 3}}, {"fmt ", AdpcmFmt(ch, 22050, blockAlign, spb)}, {"data", ref.bytes}}),
      Riff({{"fmt ", PcmFmt(2, 22050, 16)}, {"LIST", {1}}, {"data", Samples16({1, 2, 3, 4, 5, 6})}}),
  };
  uint32_t seed = 99;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  for (const auto& good : goods) {
    for (int i = 0; i < 4000; ++i) {
      auto f = good;
      int edits = 1 + next() % 4;
      for (int k = 0; k < edits; ++k) f[next() % f.size()] = uint8_t(next());
      if (next() % 4 == 0) f.resize(next() % f.size());
      try {
        TWaveData d = DecodeWaveFile(f.data(), f.size());
        EXPECT_GT(d.pcm->Frames(), 0);
        EXPECT_LE(d.pcm->samples.size(), f.size() * 4);
      } catch (const EInvalidWaveFile&) {}
    }
  }
}

}  // namespace
