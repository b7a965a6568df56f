// WAVE playback: music and sound effects through the software mixer.
//
// TWaveBuffer holds one loaded sound in four voices that share its samples,
// so up to four instances of the same sound overlap; each Play takes the
// next voice in turn. TWavePlayer owns the music buffer and the sound slots
// and runs a 50 ms main-thread timer that advances fades.
//
// Files are RIFF "WAVE" with PCM (8-bit unsigned or 16-bit signed, mono or
// stereo) or Microsoft ADPCM, decoded to 16-bit PCM as they are loaded: the
// first piece at once, the rest of a long file on a thread of its own while
// it plays.
// Levels go to the mixer in hundredths of a decibel: volume v at fade level
// l is (v * l div 100) * 35 - 3500, or -10000 when v * l is 0; pan p is
// p * 60 - 3000; the frequency is clamp(tempo * rate div 100, 100, 100000).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "media/GameErrors.h"
#include "platform/audio/mixer.h"

namespace platform {
class AudioDevice;
class Clock;
class WindowTimers;
class WorkerThread;
}  // namespace platform

// The PCM format of a loaded sound (what the voices play).
struct TWaveFormat {
  uint16_t formatTag = 1;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
};

struct TWaveData {
  TWaveFormat format;  // the PCM format as played (16-bit after ADPCM)
  std::shared_ptr<platform::PcmSound> pcm;
};

// The most sound one WAVE may hold, as the 16-bit samples it plays from:
// 512 MiB, about 50 minutes of CD-quality stereo (an 8-bit file of half that
// or an ADPCM file of a quarter fills it). Files are read in pieces of
// kWaveReadPiece bytes into their samples and never held whole, so loading
// one costs its sound and one piece at most; a file whose sound would be
// larger is the read error, told from its header before anything is
// decoded, as a file larger than kMaxWaveFileBytes is.
inline constexpr int64_t kMaxWaveSoundBytes = int64_t{512} << 20;
inline constexpr int64_t kWaveReadPiece = int64_t{1} << 20;

// Parses a whole WAVE file in memory. Raises EInvalidWaveFile for anything
// but a sound the mixer can play, and EReadError for a sound larger than
// maxSoundBytes.
TWaveData DecodeWaveFile(const uint8_t* data, size_t size, int64_t maxSoundBytes = kMaxWaveSoundBytes);

// Decodes Microsoft ADPCM blocks to interleaved 16-bit samples. A trailing
// partial block is decoded as far as it goes (its header must be whole).
// A predictor index beyond the coefficient table raises EInvalidWaveFile.
std::vector<int16_t> DecodeMsAdpcm(const uint8_t* data, size_t size, int channels, int blockAlign,
                                   int samplesPerBlock,
                                   const std::vector<std::pair<int16_t, int16_t>>& coefs);

class TWavePlayer;

class TWaveBuffer {
 public:
  explicit TWaveBuffer(TWavePlayer& player);
  ~TWaveBuffer();
  TWaveBuffer(const TWaveBuffer&) = delete;
  TWaveBuffer& operator=(const TWaveBuffer&) = delete;

  void LoadFromFile(const std::string& name);
  void Play(int volume, int tempo, int pan, bool loop);
  void Stop();
  void Unload();
  void FadeIn(int ms);
  void FadeOut(int ms);
  // index -1 means all four voices.
  void SetVolume(int index, int v);
  void SetPan(int index, int p);
  void SetTempo(int index, int t);
  bool IsPlaying() const;
  double Position() const;  // seconds of the first playing voice
  void Update();

  const std::string& FileName() const { return fileName_; }
  int Voice(int i) const { return voices_[i]; }
  int FadeLevel(int i) const { return fadeLevel_[i]; }
  int Next() const { return next_; }
  const TWaveFormat& Format() const { return format_; }
  // The loaded sound the four voices share; empty when nothing is loaded.
  const std::shared_ptr<const platform::PcmSound>& Sound() const { return sound_; }
  // A long sound is decoded while it plays: waits until all of it is.
  void WaitUntilDecoded();

 private:
  static constexpr int kVoices = 4;
  template <typename F>
  void ForIndex(int index, F f);
  void ApplyVolume(int i, int64_t now);

  TWavePlayer& player_;
  std::array<int, kVoices> voices_{};
  std::string fileName_;
  std::shared_ptr<const platform::PcmSound> sound_;
  std::unique_ptr<platform::WorkerThread> decoding_;  // the rest of a long sound
  int next_ = 0;
  TWaveFormat format_;
  int32_t sampleRate_ = 0;
  int32_t bytesPerSecond_ = 0;
  std::array<int32_t, kVoices> pan_{}, volume_{}, tempo_{};
  std::array<bool, kVoices> fadingIn_{}, fadingOut_{};
  std::array<int32_t, kVoices> fadeTime_{}, fadeLevel_{};
  std::array<int64_t, kVoices> fadeStart_{};
};

class TWavePlayer {
 public:
  // Raises EDirectSoundError ("无法使用 DirectSound") when the output cannot
  // be opened.
  TWavePlayer(platform::AudioDevice& device, platform::Clock& clock, platform::WindowTimers& timers);
  ~TWavePlayer();
  TWavePlayer(const TWavePlayer&) = delete;
  TWavePlayer& operator=(const TWavePlayer&) = delete;

  void SetSoundCount(int n);
  int SoundCount() const { return static_cast<int>(sounds_.size()); }
  TWaveBuffer& Sounds(int i);
  TWaveBuffer& Music() { return *music_; }

  platform::Mixer& GetMixer();
  platform::Clock& GetClock() { return clock_; }
  // What the 50 ms timer does.
  void OnTimer();

 private:
  platform::AudioDevice& device_;
  platform::Clock& clock_;
  platform::WindowTimers& timers_;
  int timer_ = 0;
  std::unique_ptr<TWaveBuffer> music_;
  std::vector<std::unique_ptr<TWaveBuffer>> sounds_;
};
