// MP3 music: decoded while it plays (the first second at once) and played
// on one looping mixer voice. Reaching the end of the file restarts it at 0 and marks it looped.
//
// Every setting starts at zero (volume 0, fade level 0): nothing is heard
// until a volume is set and a fade-in (of any length, 0 included) has run.
// A new music plays at full level until the volume is applied again, which
// the 50 ms timer does; balance and tempo reach it only when set again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class AudioDevice;
class Mp3Decoding;
class Clock;
class WindowTimers;
}  // namespace platform

class TMP3Player {
 public:
  TMP3Player(platform::AudioDevice* device, platform::Clock& clock, platform::WindowTimers* timers);
  ~TMP3Player();
  TMP3Player(const TMP3Player&) = delete;
  TMP3Player& operator=(const TMP3Player&) = delete;

  // Raises EDirectShowError when the file cannot be played.
  void Play(const std::string& name);
  void Stop();
  void FadeIn(int ms);
  void FadeOut(int ms);
  void SetVolume(int v);
  void SetBalance(int b);
  void SetTempo(int t);
  double Position() const;  // seconds
  bool Playing() const { return playing_; }
  bool Looped() const;
  // What the 50 ms timer does: applies the volume.
  void OnTimer();

  int Voice() const { return voice_; }
  // The whole file has been decoded (the rest plays as it comes).
  bool DecodingFinished() const;
  // Blocks until the whole file is decoded.
  void WaitForDecoding();
  int FadeLevel() const { return fadeLevel_; }

 private:
  void ApplyVolume();

  platform::AudioDevice* device_;
  platform::Clock& clock_;
  platform::WindowTimers* timers_;
  int timer_ = 0;
  std::unique_ptr<platform::Mp3Decoding> decoding_;
  int voice_ = 0;  // the "graph", absent while stopped
  int rate_ = 0;
  bool playing_ = false;
  bool looped_ = false;
  int32_t balance_ = 0, volume_ = 0, tempo_ = 0;
  bool fadingIn_ = false, fadingOut_ = false;
  int32_t fadeTime_ = 0, fadeLevel_ = 0;
  int64_t fadeStart_ = 0;
};
