// The flat audio interface over the one audio object.
//
// Every function returns -1 for success and 0 for failure (also 0 while the
// audio object does not exist) and lets no error out (every error of the
// program and of the libraries beneath it is a std::exception); AudioMusicPosition returns
// its value itself (ticks for MIDI music, whole seconds for WAVE and MP3).
// File names are byte strings in the game's code page.
#pragma once

#include <cstdint>

#include "media/AudioSonvel.h"

namespace platform {
struct Host;
}

// The services the next AudioCreate hands to the audio object (the host
// sets them at start). Without them the object exists but cannot play.
void AudioSetServices(const TAudioServices& services);
// The same from the platform host (its clock, timers, main-thread queue,
// audio device and MIDI output). Without `midiOnAudioClock` the owner drives
// the MIDI player's Tick (a headless run on a virtual clock).
void AudioSetHost(platform::Host& host, bool midiOnAudioClock = true);
// The audio object, for the program's own start-up and for tests; null
// before AudioCreate.
TAudioSonvel* AudioObject();

int32_t AudioCreate();
int32_t AudioFree();
int32_t AudioInitMidi();
int32_t AudioInitWave();
int32_t AudioFreeWave();
int32_t AudioPlayMusic(const char* fileName);
int32_t AudioFadeInMusic(int32_t ms);
int32_t AudioFadeOutMusic(int32_t ms);
int32_t AudioSetMusicVolume(int32_t volume);
int32_t AudioSetMusicTempo(int32_t tempo);
int32_t AudioSetMusicBalance(int32_t balance);
int32_t AudioStopMusic();
int32_t AudioIsMusicPlaying();
int32_t AudioHasMusicLooped();
int32_t AudioPlaySound(const char* fileName, int32_t volume, int32_t tempo, int32_t balance);
int32_t AudioStopSounds();
int32_t AudioLockSound(const char* fileName);
int32_t AudioUnlockSound(const char* fileName);
int32_t AudioMusicPosition();
