/*
 * Passes each audio call on to the flat function of media/Sonvel.h and hands its result back
 * unchanged. The class holds no data, so what is playing is known only behind the flat functions,
 * and a subclass can override the virtual calls to catch them. FlatGameAudio gives out the one
 * shared object that a game state starts with.
 */
#include "game/GameAudio.h"

#include "media/Sonvel.h"

int32_t TGameAudio::PlayMusic(const char* FileName) { return AudioPlayMusic(FileName); }
int32_t TGameAudio::FadeInMusic(int32_t Ms) { return AudioFadeInMusic(Ms); }
int32_t TGameAudio::FadeOutMusic(int32_t Ms) { return AudioFadeOutMusic(Ms); }
int32_t TGameAudio::SetMusicVolume(int32_t Volume) { return AudioSetMusicVolume(Volume); }
int32_t TGameAudio::SetMusicTempo(int32_t Tempo) { return AudioSetMusicTempo(Tempo); }
int32_t TGameAudio::SetMusicBalance(int32_t Balance) { return AudioSetMusicBalance(Balance); }
int32_t TGameAudio::StopMusic() { return AudioStopMusic(); }
int32_t TGameAudio::IsMusicPlaying() { return AudioIsMusicPlaying(); }
int32_t TGameAudio::HasMusicLooped() { return AudioHasMusicLooped(); }
int32_t TGameAudio::MusicPosition() { return AudioMusicPosition(); }
int32_t TGameAudio::PlaySound(const char* FileName, int32_t Volume, int32_t Tempo, int32_t Balance) {
  return AudioPlaySound(FileName, Volume, Tempo, Balance);
}
int32_t TGameAudio::StopSounds() { return AudioStopSounds(); }
int32_t TGameAudio::LockSound(const char* FileName) { return AudioLockSound(FileName); }
int32_t TGameAudio::UnlockSound(const char* FileName) { return AudioUnlockSound(FileName); }
int32_t TGameAudio::FreeWave() { return AudioFreeWave(); }
int32_t TGameAudio::InitWave() { return AudioInitWave(); }

// The static object is built on the first call and lasts until the program ends, so a caller may
// keep its address.
TGameAudio& FlatGameAudio() {
  static TGameAudio audio;
  return audio;
}
