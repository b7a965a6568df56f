// The one audio object: one music channel over three players (MIDI, WAVE,
// MP3) and sixteen sound-effect slots on the WAVE player.
//
// The kind of a music file is told by its first bytes ("MThd" MIDI, "RIFF"
// WAVE), and only then by the extension ".mp3". A new music always stops
// the one before, on every player.
//
// Slots: a sound already held by a slot plays again there (up to four
// instances overlap); otherwise the first slot neither locked nor playing
// takes it, and when every slot is locked or playing the next slot in turn
// is taken, locked or not (its lock mark then goes with the old sound).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class TMidiPlayer;
class TWavePlayer;
class TMP3Player;

namespace platform {
class AudioDevice;
class Clock;
class MainThreadQueue;
class MidiOut;
class WindowTimers;
}  // namespace platform

// The platform services the audio object works with; any may be missing,
// and the players that need it are then unavailable.
struct TAudioServices {
  platform::Clock* clock = nullptr;  // null: the system's steady clock
  platform::WindowTimers* timers = nullptr;
  platform::MainThreadQueue* queue = nullptr;
  platform::AudioDevice* device = nullptr;
  platform::MidiOut* midi = nullptr;
  // With a device, the MIDI player is ticked by the device's mixer, once a
  // millisecond of rendered sound. False (or no device): the owner calls
  // the MIDI player's Tick once a millisecond of `clock`.
  bool midiOnAudioClock = true;
};

class TAudioSonvel {
 public:
  static constexpr int kSlots = 16;

  explicit TAudioSonvel(const TAudioServices& services);
  ~TAudioSonvel();
  TAudioSonvel(const TAudioSonvel&) = delete;
  TAudioSonvel& operator=(const TAudioSonvel&) = delete;

  bool InitMidi();
  bool InitWave();
  void FreeWave();

  // False for a file that cannot be played; `why`, when given, then tells
  // the log why where no error was raised: a file that is missing or too
  // short to tell its kind, or of no kind the players play (empty when the
  // player of its kind is missing: that said why when it was not made).
  bool PlayMusic(const std::string& name, std::string* why = nullptr);
  void StopMusic();
  void FadeInMusic(int ms);
  void FadeOutMusic(int ms);
  void SetMusicVolume(int v);
  void SetMusicTempo(int t);
  void SetMusicBalance(int b);
  bool IsMusicPlaying();
  bool HasMusicLooped();
  int32_t MusicPosition();

  bool PlaySound(const std::string& name, int volume, int tempo, int balance);
  void StopSounds();
  void LockSound(const std::string& name);
  void UnlockSound(const std::string& name);

  int FindSound(const std::string& fullName);
  int FindLockedSound(const std::string& fullName);
  int FreeSlot();
  bool Locked(int slot) const { return slot >= 0 && slot < kSlots && locked_[slot]; }
  int LastSlot() const { return lastSlot_; }

  TMidiPlayer* Midi() { return midi_.get(); }
  TWavePlayer* Wave() { return wave_.get(); }
  TMP3Player* Mp3() { return mp3_.get(); }

 private:
  TAudioServices services_;
  platform::Clock* clock_;
  std::unique_ptr<TMidiPlayer> midi_;
  std::unique_ptr<TWavePlayer> wave_;
  std::unique_ptr<TMP3Player> mp3_;
  std::array<bool, kSlots> locked_{};
  int lastSlot_ = 0;
};
