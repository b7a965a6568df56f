// An audio stand-in that records every call of the game state, one line a
// call ("PlayMusic(Town)", "SetMusicVolume(80)", "LockSound(Cursor)"), and
// answers each with success. Music and sound paths are as the game resolved
// them (the bare name when no file was found).
#pragma once

#include <string>
#include <vector>

#include "game/GameAudio.h"

class TRecordingAudio : public TGameAudio {
 public:
  int32_t PlayMusic(const char* f) override { return Add("PlayMusic(" + std::string(f) + ")"); }
  int32_t FadeInMusic(int32_t ms) override { return Add("FadeInMusic(" + std::to_string(ms) + ")"); }
  int32_t FadeOutMusic(int32_t ms) override { return Add("FadeOutMusic(" + std::to_string(ms) + ")"); }
  int32_t SetMusicVolume(int32_t v) override { return Add("SetMusicVolume(" + std::to_string(v) + ")"); }
  int32_t SetMusicTempo(int32_t v) override { return Add("SetMusicTempo(" + std::to_string(v) + ")"); }
  int32_t SetMusicBalance(int32_t v) override { return Add("SetMusicBalance(" + std::to_string(v) + ")"); }
  int32_t StopMusic() override { return Add("StopMusic"); }
  int32_t IsMusicPlaying() override { return MusicPlaying; }
  int32_t HasMusicLooped() override { return MusicLooped; }
  int32_t MusicPosition() override { return MusicPositionValue; }
  int32_t PlaySound(const char* f, int32_t v, int32_t t, int32_t b) override {
    return Add("PlaySound(" + std::string(f) + ", " + std::to_string(v) + ", " + std::to_string(t) + ", " +
               std::to_string(b) + ")");
  }
  int32_t StopSounds() override { return Add("StopSounds"); }
  int32_t LockSound(const char* f) override { return Add("LockSound(" + std::string(f) + ")"); }
  int32_t UnlockSound(const char* f) override { return Add("UnlockSound(" + std::string(f) + ")"); }
  int32_t FreeWave() override { return Add("FreeWave"); }
  int32_t InitWave() override { return Add("InitWave"); }

  // The calls, one a line.
  std::string Text() const {
    std::string text;
    for (const std::string& c : Calls) text += c + "\n";
    return text;
  }
  void Clear() { Calls.clear(); }
  // The files of the sounds played, in order.
  std::vector<std::string> PlayedSounds() const {
    std::vector<std::string> out;
    for (const std::string& c : Calls)
      if (c.rfind("PlaySound(", 0) == 0) out.push_back(c.substr(10, c.find(',') - 10));
    return out;
  }

  std::vector<std::string> Calls;
  int32_t MusicPlaying = 0;
  int32_t MusicLooped = 0;
  int32_t MusicPositionValue = 0;

 private:
  int32_t Add(std::string call) {
    Calls.push_back(std::move(call));
    return -1;
  }
};
