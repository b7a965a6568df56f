#include "media/Sonvel.h"

#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "media/GameErrors.h"
#include "platform/audio/audio_device.h"
#include "platform/host.h"
#include "platform/log/log.h"

namespace {

TAudioServices gServices;
std::unique_ptr<TAudioSonvel> gAudio;

constexpr int32_t kTrue = -1;
constexpr int32_t kFalse = 0;

// The reason last logged for each file the game named (an empty name for
// the calls that name none), since the audio object was made.
std::mutex gLoggedMu;
std::map<std::string, std::string> gLogged;
constexpr size_t kMaxLoggedFiles = 256;  // then they start again

void ForgetLoggedErrors() {
  std::lock_guard<std::mutex> lock(gLoggedMu);
  gLogged.clear();
}

// The reason of an audio error the game plays on after, to the program's
// log, with the file as the game named it (code-page bytes); the same file's
// same reason again (a missing sound played at every step) is not written
// again until that file has played or been locked. Without a sound device
// nothing is written: the device has said once that the game plays without
// sound, and what fails for the want of it (the MIDI and WAVE outputs) would
// only say it again.
void LogAudioError(const std::string& file, const std::string& reason) {
  if (gServices.device && gServices.device->OpenFailed()) return;
  {
    std::lock_guard<std::mutex> lock(gLoggedMu);
    auto it = gLogged.find(file);
    if (it != gLogged.end() && it->second == reason) return;
    if (it == gLogged.end() && gLogged.size() >= kMaxLoggedFiles) gLogged.clear();
    gLogged[file] = reason;
  }
  platform::Log("audio: " + (file.empty() ? std::string() : file + ": ") + reason);
}

void LogAudioError(const std::string& file, const std::exception& e) {
  const auto* own = dynamic_cast<const EGameError*>(&e);
  LogAudioError(file, own ? own->LogText() : std::string(e.what()));
}

// A file that played or was locked: its next error is written again.
void ForgetLoggedError(const std::string& file) {
  std::lock_guard<std::mutex> lock(gLoggedMu);
  gLogged.erase(file);
}

// Runs `f` on the audio object: its result as the flag, 0 without the
// object; an error is logged with `file`, the file the call names. Every
// error of the audio code is a std::exception (the game's own errors, the
// library's bad_alloc and filesystem errors); the control-flow signals never
// come from audio and are not caught here.
template <typename F>
int32_t Guard(F f, const std::string& file = std::string()) {
  if (!gAudio) return kFalse;
  try {
    return f(*gAudio) ? kTrue : kFalse;
  } catch (const std::exception& e) {
    LogAudioError(file, e);
    return kFalse;
  }
}

// The same for a call that plays or locks a file: one that did is
// forgotten by the log.
template <typename F>
int32_t GuardFile(const std::string& file, F f) {
  const int32_t result = Guard(f, file);
  if (result == kTrue) ForgetLoggedError(file);
  return result;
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
  ForgetLoggedErrors();
  try {
    gAudio = std::make_unique<TAudioSonvel>(gServices);
    return kTrue;
  } catch (const std::exception& e) {
    LogAudioError(std::string(), e);
    return kFalse;
  }
}

int32_t AudioFree() {
  if (!gAudio) return kFalse;
  try {
    gAudio.reset();
  } catch (const std::exception& e) {
    LogAudioError(std::string(), e);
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
  const std::string name = Name(fileName);
  return GuardFile(name, [&](TAudioSonvel& a) {
    std::string why;
    const bool played = a.PlayMusic(name, &why);
    if (!why.empty()) LogAudioError(name, why);
    return played;
  });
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
  const std::string name = Name(fileName);
  return GuardFile(name, [&](TAudioSonvel& a) { return a.PlaySound(name, volume, tempo, balance); });
}
int32_t AudioStopSounds() {
  return Guard([](TAudioSonvel& a) {
    a.StopSounds();
    return true;
  });
}
int32_t AudioLockSound(const char* fileName) {
  const std::string name = Name(fileName);
  return GuardFile(name, [&](TAudioSonvel& a) {
    a.LockSound(name);
    return true;
  });
}
int32_t AudioUnlockSound(const char* fileName) {
  const std::string name = Name(fileName);
  return Guard(
      [&](TAudioSonvel& a) {
        a.UnlockSound(name);
        return true;
      },
      name);
}
int32_t AudioMusicPosition() {
  if (!gAudio) return 0;
  try {
    return gAudio->MusicPosition();
  } catch (const std::exception& e) {
    LogAudioError(std::string(), e);
    return 0;
  }
}
