#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/headless_audio_device.h"
#include "platform/audio/mixer.h"

namespace {

std::shared_ptr<platform::PcmSound> Constant(int frames, int16_t value, int channels = 1, int rate = 44100) {
  auto s = std::make_shared<platform::PcmSound>();
  s->channels = channels;
  s->rate = rate;
  s->samples.assign(static_cast<size_t>(frames) * channels, value);
  return s;
}

// Frames of the rendered block whose left or right sample is not 0.
int Audible(const std::vector<int16_t>& out) {
  int n = 0;
  for (size_t i = 0; i < out.size(); i += 2)
    if (out[i] != 0 || out[i + 1] != 0) ++n;
  return n;
}

TEST(AudioMixer, VolumeAndPanAreHundredthsOfADecibel) {
  struct Case {
    int32_t volume, pan;
    double left, right;  // expected gains
  } cases[] = {
      {0, 0, 1.0, 1.0},
      {-1750, 0, std::pow(10.0, -17.5 / 20), std::pow(10.0, -17.5 / 20)},
      {-10000, 0, 0.0, 0.0},
      {0, 3000, std::pow(10.0, -1.5), 1.0},
      {0, -3000, 1.0, std::pow(10.0, -1.5)},
      {-600, 1000, std::pow(10.0, -0.8), std::pow(10.0, -0.3)},
  };
  for (const Case& c : cases) {
    platform::HeadlessAudioDevice dev;
    auto& m = dev.GetMixer();
    int v = m.CreateVoice(Constant(1000, 16000));
    m.SetVolume(v, c.volume);
    m.SetPan(v, c.pan);
    m.Play(v, false);
    auto out = dev.Render(100);
    EXPECT_NEAR(out[100], 16000 * c.left, 1.0) << c.volume << " " << c.pan;
    EXPECT_NEAR(out[101], 16000 * c.right, 1.0) << c.volume << " " << c.pan;
  }
}

TEST(AudioMixer, FrequencySetsSpeedAndOneShotVoicesStopAtTheirEnd) {
  platform::HeadlessAudioDevice dev;
  auto& m = dev.GetMixer();
  int slow = m.CreateVoice(Constant(100, 1000, 1, 22050));  // plays over 200 output frames
  int fast = m.CreateVoice(Constant(100, 1000, 1, 22050));
  m.SetFrequency(fast, 44100);
  m.Play(slow, false);
  EXPECT_TRUE(m.IsPlaying(slow));
  auto out = dev.Render(500);
  EXPECT_EQ(Audible(out), 200);
  EXPECT_FALSE(m.IsPlaying(slow));
  m.SetPosition(slow, 0);
  m.Play(fast, false);
  EXPECT_EQ(Audible(dev.Render(500)), 100);
  EXPECT_EQ(m.Position(fast), 0);
}

TEST(AudioMixer, LoopingVoicesWrapAndCountTheirLoops) {
  platform::HeadlessAudioDevice dev;
  auto& m = dev.GetMixer();
  int v = m.CreateVoice(Constant(100, 1000));
  m.Play(v, true);
  auto out = dev.Render(1050);
  EXPECT_EQ(Audible(out), 1050);
  EXPECT_EQ(m.LoopCount(v), 10u);
  EXPECT_EQ(m.Position(v), 50);
  m.Stop(v);
  EXPECT_EQ(Audible(dev.Render(10)), 0);
  EXPECT_EQ(m.Position(v), 50);  // a stopped voice keeps its place
}

// Looping and one-shot voices, mono and stereo, at speeds that land between
// frames and step over several, against interpolation done frame by frame:
// the ends, the wrap to the start and block edges must not click.
TEST(AudioMixer, InterpolatedSamplesMatchAFrameByFrameReference) {
  struct Case {
    int channels, frames, hz;
    bool loop;
  } cases[] = {{1, 37, 30011, true},
               {2, 53, 17000, true},
               {1, 29, 131000, true},
               {2, 41, 99999, false},
               {1, 1, 44100, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.frames << " frames at " << c.hz);
    auto snd = std::make_shared<platform::PcmSound>();
    snd->channels = c.channels;
    snd->rate = 22050;
    for (int i = 0; i < c.frames * c.channels; ++i)
      snd->samples.push_back(int16_t((i * 7919) % 20000 - 10000));
    platform::HeadlessAudioDevice dev;
    auto& m = dev.GetMixer();
    int v = m.CreateVoice(snd);
    m.SetFrequency(v, c.hz);
    m.Play(v, c.loop);
    std::vector<int16_t> got;
    for (int n : {1, 300, 7, 2048, 500}) {
      auto b = dev.Render(n);
      got.insert(got.end(), b.begin(), b.end());
    }
    const uint64_t step = (uint64_t(c.hz) << 32) / 44100, end = uint64_t(c.frames) << 32;
    uint64_t pos = 0;
    bool playing = true;
    for (size_t i = 0; i < got.size() / 2; ++i) {
      double expect[2] = {0, 0};
      if (playing) {
        const uint64_t f = pos >> 32;
        const uint64_t f2 = f + 1 < uint64_t(c.frames) ? f + 1 : (c.loop ? 0 : f);
        const double t = double((pos >> 8) & 0xFFFFFF) / 16777216.0;
        for (int ch = 0; ch < 2; ++ch) {
          const int k = c.channels == 2 ? ch : 0;
          const double a = snd->samples[f * c.channels + k], b = snd->samples[f2 * c.channels + k];
          expect[ch] = a + (b - a) * t;
        }
        pos += step;
        if (pos >= end) {
          if (c.loop) pos %= end;
          else playing = false;
        }
      }
      ASSERT_NEAR(got[i * 2], expect[0], 1.0) << "frame " << i;
      ASSERT_NEAR(got[i * 2 + 1], expect[1], 1.0) << "frame " << i;
    }
  }
}

TEST(AudioMixer, DuplicatesShareTheSoundButNotTheirState) {
  platform::HeadlessAudioDevice dev;
  auto& m = dev.GetMixer();
  auto sound = Constant(1000, 8000, 2);
  int a = m.CreateVoice(sound);
  m.SetVolume(a, -600);
  int b = m.DuplicateVoice(a);
  EXPECT_EQ(m.Volume(b), -600);
  m.SetVolume(b, 0);
  m.Play(a, false);
  m.Play(b, false);
  auto out = dev.Render(10);
  EXPECT_NEAR(out[0], 8000 * std::pow(10.0, -0.3) + 8000, 2.0);
  m.DestroyVoice(a);
  EXPECT_EQ(m.VoiceCount(), 1);
  EXPECT_EQ(sound.use_count(), 2);
  EXPECT_EQ(m.CreateVoice(Constant(0, 0)), 0);  // an empty sound makes no voice
}

TEST(AudioMixer, AVoiceWaitsForASoundStillBeingDecoded) {
  platform::HeadlessAudioDevice dev;
  auto& m = dev.GetMixer();
  auto s = Constant(300, 1000);
  s->ready.store(100);
  int v = m.CreateVoice(s);
  m.Play(v, true);
  EXPECT_EQ(Audible(dev.Render(250)), 100);  // then silence, in place
  EXPECT_EQ(m.Position(v), 100);
  EXPECT_TRUE(m.IsPlaying(v));
  s->ready.store(300);
  EXPECT_EQ(Audible(dev.Render(250)), 250);
  EXPECT_EQ(m.LoopCount(v), 1u);
  EXPECT_EQ(m.Position(v), 50);
}

struct HalfSource : platform::MixerSource {
  void MixInto(float* stereo, int frames) override {
    for (int i = 0; i < frames * 2; ++i) stereo[i] += 0.5f;
  }
};

// A sum past full scale is turned down to the limiter's ceiling instead of
// being clipped, both channels alike, and comes back to its level after;
// sound below the ceiling is untouched.
TEST(AudioMixer, SourcesAreAddedAndALoudSumIsLimitedNotClipped) {
  platform::HeadlessAudioDevice dev;
  auto& m = dev.GetMixer();
  HalfSource src;
  m.AddSource(&src);
  EXPECT_EQ(dev.Render(4)[0], 16384);
  const int ceiling = int(std::lrint(platform::Mixer::kCeiling * 32768.0));
  // 30000 + 16384 in the left channel, 16384 alone in the right (panned
  // hard left), then the loud voice ends.
  int v = m.CreateVoice(Constant(100, 30000));
  m.SetPan(v, -10000);
  m.Play(v, false);
  auto out = dev.Render(5000);  // longer than one block
  EXPECT_EQ(out[0], ceiling);
  const double gain = ceiling / (30000.0 + 16384.0);
  EXPECT_NEAR(out[1], 16384 * gain, 1.0);  // the right channel is turned down alike
  for (int16_t x : out) ASSERT_LE(std::abs(int(x)), ceiling);
  EXPECT_GT(out.back(), out[201]);  // coming back
  auto later = dev.Render(44100);   // a second later it is nearly back, and then exactly
  EXPECT_NEAR(later.back(), 16384, 16);
  EXPECT_EQ(dev.Render(44100).back(), 16384);
  m.RemoveSource(&src);
  EXPECT_EQ(dev.Render(4)[0], 0);
}

// A loud sine (2.5 times full scale) keeps its shape: it never reaches full
// scale, and once the level has settled its peaks sit at the ceiling.
TEST(AudioMixer, ALoudToneIsLimitedToTheCeiling) {
  struct Loud : platform::MixerSource {
    int n = 0;
    void MixInto(float* stereo, int frames) override {
      for (int i = 0; i < frames; ++i, ++n) {
        const float x = 2.5f * float(std::sin(2 * M_PI * 220.0 * n / 44100.0));
        stereo[i * 2] += x;
        stereo[i * 2 + 1] -= x;
      }
    }
  } src;
  platform::HeadlessAudioDevice dev;
  dev.GetMixer().AddSource(&src);
  auto out = dev.Render(44100);
  int clipped = 0, peak = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    clipped += out[i] >= 32767 || out[i] <= -32767;
    if (i > out.size() / 2) peak = std::max(peak, std::abs(int(out[i])));
  }
  EXPECT_EQ(clipped, 0);
  EXPECT_NEAR(peak, platform::Mixer::kCeiling * 32768.0, 200);
  // The whole waveform is scaled, not just its tips flattened.
  double worst = 0;
  for (int i = 44100 / 2; i < 44100; ++i) {
    const double want = platform::Mixer::kCeiling * 32768.0 * std::sin(2 * M_PI * 220.0 * i / 44100.0);
    worst = std::max(worst, std::fabs(out[i * 2] - want));
  }
  EXPECT_LT(worst, 0.03 * 32768);
  dev.GetMixer().RemoveSource(&src);
}

}  // namespace
