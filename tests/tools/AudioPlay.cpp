// audioplay --render: a tune written here and a sound effect come out as
// WAVE files that hold what would have been heard.
#include "tools/audioplay/AudioPlay.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/midi/midi_out.h"
#include "platform/movie/movie_decoder.h"

namespace fs = std::filesystem;

namespace {

// A one-track tune at 120 beats a minute: five quarter notes on a piano.
std::vector<uint8_t> Tune() {
  std::vector<uint8_t> t = {0x00, 0xC0, 0x00};
  for (int n : {60, 64, 67, 72, 67})
    t.insert(t.end(), {0x00, 0x90, uint8_t(n), 100, 0x83, 0x60, 0x80, uint8_t(n), 0});
  t.insert(t.end(), {0x00, 0xFF, 0x2F, 0x00});
  std::vector<uint8_t> f = {'M', 'T',  'h',  'd', 0,   0,   0,   6, 0, 0, 0,
                            1,   0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, uint8_t(t.size())};
  f.insert(f.end(), t.begin(), t.end());
  return f;
}

// `frames` frames of a 16-bit mono square wave at 22050 Hz (a quarter
// second by default).
std::vector<uint8_t> Beep(int frames = 22050 / 4) {
  std::vector<uint8_t> f = {'R', 'I', 'F', 'F'};
  auto put = [&](uint32_t x, int n) {
    for (int i = 0; i < n; ++i) f.push_back(uint8_t(x >> (8 * i)));
  };
  put(36 + frames * 2, 4);
  f.insert(f.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put(16, 4), put(1, 2), put(1, 2), put(22050, 4), put(44100, 4), put(2, 2), put(16, 2);
  f.insert(f.end(), {'d', 'a', 't', 'a'});
  put(frames * 2, 4);
  for (int i = 0; i < frames; ++i) put(uint16_t((i / 25) % 2 ? 8000 : -8000), 2);
  return f;
}

struct Wave {
  int channels = 0, rate = 0, bits = 0;
  std::vector<int16_t> samples;
};

Wave ReadWave(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Wave w;
  if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF") return w;
  auto u16 = [&](size_t o) { return b[o] | b[o + 1] << 8; };
  w.channels = u16(22), w.rate = u16(24) | u16(26) << 16, w.bits = u16(34);
  for (size_t o = 44; o + 1 < b.size(); o += 2) w.samples.push_back(int16_t(u16(o)));
  return w;
}

double Rms(const std::vector<int16_t>& v, size_t from, size_t to) {
  double a = 0;
  for (size_t i = from; i < to && i < v.size(); ++i) a += double(v[i]) * v[i];
  return to > from ? std::sqrt(a / double(to - from)) : 0;
}

class AudioPlayRender : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("audioplay_test_" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string p = (dir / name).string();
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return p;
  }
};

TEST_F(AudioPlayRender, AMidiTuneIsHeardUntilItFirstLoops) {
  if (platform::FindGeneralMidiSoundfont().empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
  const std::string out = (dir / "tune.wav").string();
  ASSERT_EQ(RenderToWave(Write("tune.mid", Tune()), out, AudioPlayOptions()), "");
  Wave w = ReadWave(out);
  EXPECT_EQ(w.channels, 2);
  EXPECT_EQ(w.rate, 44100);
  EXPECT_EQ(w.bits, 16);
  // Five half-second notes after the 140 ms start: about 2.6 s, then the
  // song loops and the render stops.
  const double seconds = w.samples.size() / 2 / 44100.0;
  EXPECT_GT(seconds, 2.4);
  EXPECT_LT(seconds, 3.0);
  EXPECT_LT(Rms(w.samples, 0, 2 * 4410), 1.0);  // the start-up hand-shake is silent
  for (double at : {0.4, 1.0, 1.6, 2.2}) {      // every note sounds
    const size_t i = size_t(at * 44100) * 2;
    EXPECT_GT(Rms(w.samples, i, i + 2 * 2205), 200) << "at " << at << " s";
  }
}

TEST_F(AudioPlayRender, ASoundEffectPlaysOnceAtItsVolumeAndAMissingFileIsReported) {
  const std::string out = (dir / "beep.wav").string();
  AudioPlayOptions o;
  o.sound = true;
  ASSERT_EQ(RenderToWave(Write("beep.wav", Beep()), out, o), "");
  Wave w = ReadWave(out);
  const size_t quarter = 44100 / 4 * 2;
  EXPECT_NEAR(Rms(w.samples, 0, quarter - 200), 8000, 400);
  EXPECT_LE(w.samples.size(), quarter + 2 * 441);  // it stops when the sound has ended
  EXPECT_NE(RenderToWave((dir / "missing.wav").string(), out, o), "");
  EXPECT_NE(RenderToWave((dir / "missing.mid").string(), out, AudioPlayOptions()), "");
}

// Music plays as the game starts it, with a fade-in (the MP3 player is
// silent without one), and stops where it ends: an MP3 and a WAVE, both
// looping music, are rendered once through.
TEST_F(AudioPlayRender, MusicOtherThanMidiIsHeardOnceThrough) {
  const std::string mp3 = (dir / "tone.mp3").string();
  if (!platform::WriteTestMp3(mp3, 44100, 2, 44100)) GTEST_SKIP() << "no MP3 encoder";
  struct Case {
    std::string file;
    double seconds, rms;  // length of the music, level of its tone
  } cases[] = {{mp3, 1.0, 9000 / std::sqrt(2.0)}, {Write("music.wav", Beep(22050 / 2)), 0.5, 8000}};
  for (const Case& c : cases) {
    const std::string out = (dir / "out.wav").string();
    ASSERT_EQ(RenderToWave(c.file, out, AudioPlayOptions()), "") << c.file;
    Wave w = ReadWave(out);
    const double seconds = w.samples.size() / 2 / 44100.0;
    EXPECT_GE(seconds, c.seconds) << c.file;
    EXPECT_LT(seconds, c.seconds + 0.1) << c.file;
    const size_t mid = size_t(c.seconds / 2 * 44100) * 2;
    EXPECT_NEAR(Rms(w.samples, mid - 4410, mid + 4410), c.rms, 0.15 * c.rms) << c.file;
  }
}

}  // namespace
