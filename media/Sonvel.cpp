#include "media/Sonvel.h"

#include <exception>
#include <memory>
#include <mutex>
#include <string>

#include "platform/audio/audio_device.h"
#include "platform/host.h"
#include "platform/log/log.h"

namespace {

TAudioServices gServices;
std::unique_ptr<TAudioSonvel> gAudio;

constexpr int32_t kTrue = -1;
constexpr int32_t kFalse = 0;

// The last audio error logged, since the audio object was made.
std::mutex gLastErrorMu;
std::string gLastError;

// The reason of an audio error the game plays on after, to the program's
// log; the same reason again right after it (a missing sound played at every
// step) is not written again. Without a sound device nothing is written: the
// device has said once that the game plays without sound, and what fails for
// the want of it (the MIDI and WAVE outputs) would only say it again.
void LogAudioError(const std::exception& e) {
  if (gServices.device && gServices.device->OpenFailed()) return;
  const std::string line = std::string("audio: ") + e.what();
  {
    std::lock_guard<std::mutex> lock(gLastErrorMu);
    if (line == gLastError) return;
    gLastError = line;
  }
  platform::Log(line);
}

// Runs `f` on the audio object: its result as the flag, 0 without the
// object. Every error of the audio code is a std::exception (the game's own
// errors, the library's bad_alloc and filesystem errors); the control-flow
// signals never come from audio and are not caught here.
template <typename F>
int32_t Guard(F f) {
  if (!gAudio) return kFalse;
  try {
    return f(*gAudio) ? kTrue : kFalse;
  } catch (const std::exception& e) {
    LogAudioError(e);
    return kFalse;
  }
}

std::string Name(const char* s) { return s ? std::string(s) : std::string(); }

}  // namespace

void AudioSetServices(const TAudioServices& services) { gServices = services; }

void AudioSetHost(platform::Host& host, bool midiOnAudioClock) {
  TAudioServices s;
  s.clock = host.clock;
  s.timers = host.timers;
  s.queue = host.queue;
  s.device = host.audio;
  s.midi = host.midi;
  s.midiOnAudioClock = midiOnAudioClock;
  gServices = s;
}

TAudioSonvel* AudioObject() { return gAudio.get(); }

int32_t AudioCreate() {
  if (gAudio) return kFalse;
  {
    std::lock_guard<std::mutex> lock(gLastErrorMu);
    gLastError.clear();
  }
  try {
    gAudio = std::make_unique<TAudioSonvel>(gServices);
    return kTrue;
  } catch (const std::exception& e) {
    LogAudioError(e);
    return kFalse;
  }
}

int32_t AudioFree() {
  if (!gAudio) return kFalse;
  try {
    gAudio.reset();
  } catch (const std::exception& e) {
    LogAudioError(e);
  }
  return kTrue;
}

int32_t AudioInitMidi() {
  return Guard([](TAudioSonvel& a) { return a.InitMidi(); });
}
int32_t AudioInitWave() {
  return Guard([](TAudioSonvel& a) { return a.InitWave(); });
}
int32_t AudioFreeWave() {
  return Guard([](TAudioSonvel& a) {
    a.FreeWave();
    return true;
  });
}
int32_t AudioPlayMusic(const char* fileName) {
  return Guard([&](TAudioSonvel& a) { return a.PlayMusic(Name(fileName)); });
}
int32_t AudioFadeInMusic(int32_t ms) {
  return Guard([&](TAudioSonvel& a) {
    a.FadeInMusic(ms);
    return true;
  });
}
int32_t AudioFadeOutMusic(int32_t ms) {
  return Guard([&](TAudioSonvel& a) {
    a.FadeOutMusic(ms);
    return true;
  });
}
int32_t AudioSetMusicVolume(int32_t volume) {
  return Guard([&](TAudioSonvel& a) {
    a.SetMusicVolume(volume);
    return true;
  });
}
int32_t AudioSetMusicTempo(int32_t tempo) {
  return Guard([&](TAudioSonvel& a) {
    a.SetMusicTempo(tempo);
    return true;
  });
}
int32_t AudioSetMusicBalance(int32_t balance) {
  return Guard([&](TAudioSonvel& a) {
    a.SetMusicBalance(balance);
    return true;
  });
}
int32_t AudioStopMusic() {
  return Guard([](TAudioSonvel& a) {
    a.StopMusic();
    return true;
  });
}
int32_t AudioIsMusicPlaying() {
  return Guard([](TAudioSonvel& a) { return a.IsMusicPlaying(); });
}
int32_t AudioHasMusicLooped() {
  return Guard([](TAudioSonvel& a) { return a.HasMusicLooped(); });
}
int32_t AudioPlaySound(const char* fileName, int32_t volume, int32_t tempo, int32_t balance) {
  return Guard([&](TAudioSonvel& a) { return a.PlaySound(Name(fileName), volume, tempo, balance); });
}
int32_t AudioStopSounds() {
  return Guard([](TAudioSonvel& a) {
    a.StopSounds();
    return true;
  });
}
int32_t AudioLockSound(const char* fileName) {
  return Guard([&](TAudioSonvel& a) {
    a.LockSound(Name(fileName));
    return true;
  });
}
int32_t AudioUnlockSound(const char* fileName) {
  return Guard([&](TAudioSonvel& a) {
    a.UnlockSound(Name(fileName));
    return true;
  });
}
int32_t AudioMusicPosition() {
  if (!gAudio) return 0;
  try {
    return gAudio->MusicPosition();
  } catch (const std::exception& e) {
    LogAudioError(e);
    return 0;
  }
}
