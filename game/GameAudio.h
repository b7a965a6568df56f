// The audio calls of the game state: the flat audio interface, reached
// through one object so that a test can record what the game asked to hear.
//
// Every call returns -1 for success and 0 for failure and never raises, like
// the flat functions it stands for (media/Sonvel.h). File names are byte
// strings in the game's code page.
#pragma once

#include <cstdint>

class TGameAudio {
 public:
  virtual ~TGameAudio() = default;
  virtual int32_t PlayMusic(const char* FileName);
  virtual int32_t FadeInMusic(int32_t Ms);
  virtual int32_t FadeOutMusic(int32_t Ms);
  virtual int32_t SetMusicVolume(int32_t Volume);
  virtual int32_t SetMusicTempo(int32_t Tempo);
  virtual int32_t SetMusicBalance(int32_t Balance);
  virtual int32_t StopMusic();
  virtual int32_t IsMusicPlaying();
  virtual int32_t HasMusicLooped();
  // The MIDI tick for MIDI music, else seconds.
  virtual int32_t MusicPosition();
  virtual int32_t PlaySound(const char* FileName, int32_t Volume, int32_t Tempo, int32_t Balance);
  virtual int32_t StopSounds();
  virtual int32_t LockSound(const char* FileName);
  virtual int32_t UnlockSound(const char* FileName);
  // The WAVE output released and opened again (around a movie).
  virtual int32_t FreeWave();
  virtual int32_t InitWave();
};

// The flat audio interface itself (one shared object without state).
TGameAudio& FlatGameAudio();
