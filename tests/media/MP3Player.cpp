#include "media/MP3Player.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "media/DirectShow.h"
#include "media/GameErrors.h"
#include "platform/audio/headless_audio_device.h"
#include "platform/clock/clock.h"
#include "platform/events/main_thread.h"
#include "platform/movie/movie_decoder.h"
#include "platform/mp3/mp3_decoder.h"

namespace {

// MPEG-1 layer III frames, mono, 44100 Hz, 128 kbit/s, every granule empty:
// 1152 silent samples each.
std::vector<uint8_t> SilentMp3(int frames) {
  std::vector<uint8_t> f;
  for (int i = 0; i < frames; ++i) {
    std::vector<uint8_t> frame(417, 0);
    frame[0] = 0xFF;
    frame[1] = 0xFB;
    frame[2] = 0x90;
    frame[3] = 0xC0;
    f.insert(f.end(), frame.begin(), frame.end());
  }
  return f;
}

struct Mp3Rig {
  platform::VirtualClock clock{0};
  platform::WindowTimers timers{clock};
  platform::HeadlessAudioDevice device;
  TMP3Player player{&device, clock, &timers};
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("mp3_test_" + std::to_string(::getpid()));
  Mp3Rig() { std::filesystem::create_directories(dir); }
  ~Mp3Rig() { std::filesystem::remove_all(dir); }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string p = (dir / name).string();
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return p;
  }
  void Run(int ms) {
    for (int i = 0; i < ms; ++i) {
      clock.Advance(1);
      timers.Dispatch();
    }
  }
};

TEST(MP3Player, PlaysReportsItsPositionAndLoopsAtTheEnd) {
  Mp3Rig r;
  std::string f = r.Write("m.mp3", SilentMp3(100));  // about 2.6 s
  r.player.Play(f);
  EXPECT_TRUE(r.player.Playing());
  EXPECT_FALSE(r.player.Looped());
  // The rest of the file is decoded while the first second plays.
  r.player.WaitForDecoding();
  ASSERT_TRUE(r.player.DecodingFinished());
  r.device.Render(44100);
  EXPECT_NEAR(r.player.Position(), 1.0, 0.03);
  r.player.SetTempo(200);  // rate 2.0
  r.device.Render(22050);
  EXPECT_NEAR(r.player.Position(), 2.0, 0.03);
  r.device.Render(44100);  // past the end: back at the start
  r.Run(60);
  EXPECT_TRUE(r.player.Looped());
  EXPECT_LT(r.player.Position(), 1.5);
  EXPECT_TRUE(r.player.Playing());
  r.player.Play(f);  // a second Play clears looped
  EXPECT_FALSE(r.player.Looped());
  r.player.Stop();
  EXPECT_FALSE(r.player.Playing());
  EXPECT_EQ(r.player.Position(), 0.0);
  EXPECT_EQ(r.device.GetMixer().VoiceCount(), 0);
}

// What the player plays of a real file longer than the first second, decoded
// partly at once and partly on the decoder's thread, is the whole-file decode
// sample for sample, with nothing lost at the hand-over and no silence at the
// end.
TEST(MP3Player, PlaysEverySampleOfTheFileAcrossTheHandOver) {
  Mp3Rig r;
  struct Case {
    int rate, channels, frames;
  };
  for (const Case c : {Case{44100, 1, 44100 * 5 / 2}, Case{44100, 2, 44100 * 3 / 2}, Case{22050, 2, 50000}}) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels");
    const std::string f = (r.dir / "tone.mp3").string();
    ASSERT_TRUE(platform::WriteTestMp3(f, c.rate, c.channels, c.frames));
    const auto whole = platform::DecodeMp3File(f);
    ASSERT_GT(whole->Frames(), c.rate);
    platform::HeadlessAudioDevice device(c.rate);
    TMP3Player player(&device, r.clock, nullptr);
    player.Play(f);
    player.WaitForDecoding();
    const int64_t frames = whole->Frames();
    const std::vector<int16_t> out = device.Render(static_cast<int>(frames));
    ASSERT_EQ(out.size(), static_cast<size_t>(frames) * 2);
    int64_t firstDiff = -1;
    for (int64_t i = 0; i < frames && firstDiff < 0; ++i) {
      for (int ch = 0; ch < 2; ++ch) {
        const int16_t want = whole->samples[i * c.channels + (c.channels == 2 ? ch : 0)];
        if (out[i * 2 + ch] != want) firstDiff = i;
      }
    }
    EXPECT_EQ(firstDiff, -1) << "first frame that differs, of " << frames;
    // Nothing is left over: the next frame is the first again.
    const std::vector<int16_t> next = device.Render(1);
    EXPECT_EQ(next[0], whole->samples[0]);
  }
}

TEST(MP3Player, SilentUntilAVolumeAndAFadeInHaveRun) {
  Mp3Rig r;
  r.player.Play(r.Write("m.mp3", SilentMp3(20)));
  platform::Mixer& m = r.device.GetMixer();
  r.Run(50);
  EXPECT_EQ(m.Volume(r.player.Voice()), -10000);
  r.player.SetVolume(100);
  EXPECT_EQ(m.Volume(r.player.Voice()), -10000);  // fade level still 0
  r.player.FadeIn(0);
  EXPECT_EQ(m.Volume(r.player.Voice()), 0);
  r.player.SetBalance(0);
  EXPECT_EQ(m.Pan(r.player.Voice()), -3000);
  r.player.SetTempo(0);  // counts as 1 %
  EXPECT_EQ(m.Frequency(r.player.Voice()), 441);
  // A fade-in is not restarted by a new Play while it runs.
  r.player.FadeOut(0);
  r.player.FadeIn(1000);
  r.Run(500);
  r.player.Play(r.Write("n.mp3", SilentMp3(20)));
  r.player.FadeIn(1000);
  r.Run(100);
  EXPECT_EQ(r.player.FadeLevel(), 60);
  r.player.FadeOut(-10);  // 0 or less: no fade
  EXPECT_EQ(r.player.FadeLevel(), 0);
}

TEST(MP3Player, FilesThatAreNotMpegAudioRaiseTheGraphError) {
  Mp3Rig r;
  std::vector<uint8_t> text(5000, 'a');
  for (const std::string& f :
       {r.Write("t.mp3", text), (r.dir / "missing.mp3").string(), r.Write("e.mp3", {})}) {
    EXPECT_THROW(r.player.Play(f), EDirectShowError) << f;
    EXPECT_FALSE(r.player.Playing());
  }
  platform::HeadlessAudioDevice dead;
  dead.SetFailOpen(true);
  TMP3Player p(&dead, r.clock, nullptr);
  EXPECT_THROW(p.Play(r.Write("m.mp3", SilentMp3(5))), EDirectShowError);
}

}  // namespace
