// The software mixer that every sound of the program plays through.
//
// A voice plays one shared block of 16-bit PCM (mono or stereo, any rate).
// Its volume and pan are in hundredths of a decibel: volume -10000..0
// (-10000 is silence, 0 full level); a positive pan lowers the left channel
// by pan/100 dB, a negative pan the right one. Its frequency is the rate at
// which its frames are played, so a sound of 22050 Hz set to 44100 Hz plays
// an octave higher and in half the time. Duplicates share the PCM data.
//
// Sources (the MIDI synthesizer) add their own samples to every block.
//
// The mixer keeps the time of the sound it has rendered in milliseconds, and
// tickers (the MIDI sequencer) are called at every millisecond boundary of
// it, under the render lock, before the frames of that millisecond are
// mixed: what a ticker sends to a source is heard from that very frame on.
//
// The sum goes through a limiter before it becomes 16-bit samples: where it
// would pass kCeiling (a dense song at full velocity, sounds on top of loud
// music) it is turned down just to the ceiling at once and comes back within
// a few tenths of a second, instead of being clipped. Sound below the
// ceiling passes unchanged.
//
// Render is the audio callback's work: it allocates nothing, does no I/O and
// holds the voice lock only while it mixes one block of at most kMaxChunk
// frames.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/clock/clock.h"

namespace platform {

struct PcmSound {
  int channels = 1;  // 1 or 2, interleaved
  int rate = 22050;  // frames per second
  std::vector<int16_t> samples;
  // Frames that may be played. A sound still being decoded (its samples
  // sized in advance, filled by another thread) publishes its progress here;
  // a voice that catches up waits in silence.
  std::atomic<int64_t> ready{INT64_MAX};
  int64_t Frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
};

class MixerSource {
 public:
  virtual ~MixerSource() = default;
  // Adds `frames` stereo frames to `stereo` (interleaved, full scale 1.0).
  virtual void MixInto(float* stereo, int frames) = 0;
};

class MixerTicker {
 public:
  virtual ~MixerTicker() = default;
  // A millisecond of rendered sound has begun. Runs under the render lock:
  // it must not call back into the mixer's render, sources or tickers.
  virtual void OnMillisecond() = 0;
};

class Mixer;

// The time of the rendered sound: milliseconds at the boundaries the tickers
// saw. Reading it takes no lock. Sleeping waits on the system's time.
class MixerClock : public Clock {
 public:
  explicit MixerClock(const Mixer& mixer) : mixer_(mixer) {}
  int64_t NowMs() override;
  void SleepMs(int64_t ms) override;

 private:
  const Mixer& mixer_;
};

class Mixer {
 public:
  static constexpr int kMaxChunk = 2048;
  static constexpr int32_t kSilence = -10000;
  // The limiter's ceiling (full scale 1.0: 32112 of 32767) and the time
  // constant in which its level comes back.
  static constexpr float kCeiling = 0.98f;
  static constexpr double kLimiterReleaseSeconds = 0.15;

  explicit Mixer(int outputRate = 44100);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  int OutputRate() const { return outputRate_; }
  // Only while nothing renders (the device calls it once it knows its rate).
  void SetOutputRate(int rate);

  // Voice ids are positive; 0 means "no voice" (an empty or missing sound).
  int CreateVoice(std::shared_ptr<const PcmSound> sound);
  int DuplicateVoice(int voice);
  void DestroyVoice(int voice);

  void Play(int voice, bool loop);  // from the current position
  void Stop(int voice);             // keeps the position
  void SetPosition(int voice, int64_t frame);
  int64_t Position(int voice) const;  // in frames of the sound
  bool IsPlaying(int voice) const;
  // How often a looping voice has wrapped to its start.
  uint32_t LoopCount(int voice) const;

  void SetVolume(int voice, int32_t hundredthsDb);
  void SetPan(int voice, int32_t hundredthsDb);
  void SetFrequency(int voice, int32_t hz);
  int32_t Volume(int voice) const;
  int32_t Pan(int voice) const;
  int32_t Frequency(int voice) const;
  int VoiceCount() const;  // voices that exist

  void AddSource(MixerSource* source);
  void RemoveSource(MixerSource* source);
  // Once removed, a ticker is called no more (a render in progress ends
  // first).
  void AddTicker(MixerTicker* ticker);
  void RemoveTicker(MixerTicker* ticker);

  // Milliseconds of sound rendered so far, and the same as a clock.
  int64_t RenderedMs() const { return renderedMs_.load(std::memory_order_acquire); }
  Clock& GetClock() { return clock_; }

  // Mixes `frames` interleaved stereo frames into `out`.
  void Render(int16_t* out, int frames);

 private:
  struct Voice {
    bool used = false;
    std::shared_ptr<const PcmSound> sound;
    uint64_t pos = 0;   // 32.32 fixed point, in frames
    uint64_t step = 0;  // 32.32 fixed point
    bool playing = false;
    bool loop = false;
    uint32_t loops = 0;
    int32_t volume = 0, pan = 0, frequency = 22050;
    float gainL = 1.0f, gainR = 1.0f;
  };
  Voice* Find(int voice);
  const Voice* Find(int voice) const;
  void UpdateGains(Voice& v);
  void UpdateStep(Voice& v);
  void RenderChunk(int16_t* out, int frames);
  static float ReleaseStep(int rate);

  int outputRate_;
  float limiterRelease_;     // what remains of the limiter's cut after a frame
  float limiterCut_ = 0.0f;  // 1 - the limiter's gain; under the render lock
  mutable std::mutex mu_;
  std::vector<Voice> voices_;  // id = index + 1
  std::mutex sourcesMu_;       // the render lock
  std::vector<MixerSource*> sources_;
  std::vector<MixerTicker*> tickers_;
  std::vector<float> scratch_;
  // Frames rendered into the current millisecond, times 1000: a boundary is
  // crossed when it reaches the output rate.
  int64_t msPart_ = 0;
  std::atomic<int64_t> renderedMs_{0};
  MixerClock clock_{*this};
};

// Gain of a level in hundredths of a decibel (-10000 gives exactly 0).
float GainOfHundredths(int32_t hundredthsDb);

}  // namespace platform
