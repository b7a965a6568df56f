/*
 * Plays one piece of music and a fixed set of sound effects through MP3, MIDI and wave players
 * that share one interface. PlayMusic picks the player from the file's first bytes or its
 * extension, while the other music calls go to whichever players exist. The MP3 player is made at
 * once; MIDI and wave work only after InitMidi and InitWave. Sounds live in the wave player's
 * slots, found again by full path, and a lock keeps a slot from being chosen while an unlocked
 * silent one is left.
 */
#include "media/AudioSonvel.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "media/DelphiMath.h"
#include "media/GameErrors.h"
#include "media/MP3Player.h"
#include "media/MidiPlay.h"
#include "media/Streams.h"
#include "media/WavePlayer.h"
#include "platform/audio/audio_device.h"
#include "platform/clock/clock.h"
#include "platform/fs/path_resolver.h"
#include "platform/midi/midi_out.h"

namespace {

platform::Clock& SystemClock() {
  static platform::SteadyClock clock;
  return clock;
}

// A name from game data as a full path of this system (letter case matched
// against the folders), so one file always has one name in the slots.
std::string ExpandName(const std::string& name) {
  std::string p = platform::ResolvePath(name);
  if (p.empty()) return p;
  // The path is made absolute and normal because the slots are compared by text: "a/./b.wav" and
  // "a/b.wav" must give the same name. If that fails, the resolved path is used as it is.
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(p, ec);
  return ec ? p : full.lexically_normal().string();
}

bool HasMp3Extension(const std::string& path) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder: "songs.mp3/intro" has no extension, while
  // "Intro.MP3" counts as MP3.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string ext = path.substr(dot);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext == ".mp3";
}

}  // namespace

TAudioSonvel::TAudioSonvel(const TAudioServices& services)
    : services_(services), clock_(services.clock ? services.clock : &SystemClock()) {
  mp3_ = std::make_unique<TMP3Player>(services_.device, *clock_, services_.timers);
}

TAudioSonvel::~TAudioSonvel() {
  mp3_.reset();
  midi_.reset();
  wave_.reset();
}

bool TAudioSonvel::InitMidi() {
  if (midi_) return true;
  if (!services_.midi) return false;
  // With this option the song is timed by the device's mixer instead of the ordinary clock.
  if (services_.midiOnAudioClock && services_.device)
    midi_ = std::make_unique<TMidiPlayer>(*services_.midi, services_.device->GetMixer());
  else midi_ = std::make_unique<TMidiPlayer>(*services_.midi, *clock_);
  // An output that opened but can never sound (its soundfont did not load)
  // is no MIDI device: a song on it would stay playing in silence.
  if (!services_.midi->WaitReady()) {
    midi_.reset();
    return false;
  }
  return true;
}

bool TAudioSonvel::InitWave() {
  if (!wave_) {
    if (!services_.device || !services_.timers) return false;
    wave_ = std::make_unique<TWavePlayer>(*services_.device, *clock_, *services_.timers);
  }
  wave_->SetSoundCount(kSlots);
  return wave_->SoundCount() == kSlots;
}

void TAudioSonvel::FreeWave() {
  // The locks belong to the slots of the player being freed; if they stayed, a new player would
  // start with locked slots that hold nothing.
  locked_.fill(false);
  wave_.reset();
}

bool TAudioSonvel::PlayMusic(const std::string& name, std::string* why) {
  // The old music stops before the new name is checked, so an empty name or a failure leaves
  // silence.
  StopMusic();
  const std::string path = ExpandName(name);
  auto refuse = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  if (path.empty()) return false;  // no music named
  uint8_t magic[4];
  if (!platform::ReadFileHead(path, magic, 4))
    return refuse(platform::FileExists(path) ? "the file is too short to be music"
                                             : EFOpenError(path).what());
  // The content decides before the name does: a MIDI file named .mp3 goes to the MIDI player if
  // there is one. Without a matching player the code falls through, and the extension may still
  // send the file to the MP3 player.
  const bool midi = HasSignature(magic, 4, kMidiSignature), wave = HasSignature(magic, 4, kRiffSignature);
  if (midi && midi_) {
    midi_->LoadFromFile(path);
    midi_->Play();
    return true;
  }
  if (wave && wave_) {
    wave_->Music().LoadFromFile(path);
    wave_->Music().Play(100, 100, 50, true);
    return true;
  }
  const bool mp3 = HasMp3Extension(path);
  if (mp3 && mp3_) {
    mp3_->Play(path);
    return true;
  }
  // The kind is known but its player is not there, so this fails without giving a reason in why.
  if (midi || wave || mp3) return false;
  return refuse("not a MIDI (MThd) or WAVE (RIFF) file, nor named .mp3");
}

// No record is kept of which player has the music, so all three are told to stop.
void TAudioSonvel::StopMusic() {
  if (mp3_) mp3_->Stop();
  if (wave_) wave_->Music().Stop();
  if (midi_) midi_->Stop();
}

void TAudioSonvel::FadeInMusic(int ms) {
  if (mp3_) mp3_->FadeIn(ms);
  if (wave_) wave_->Music().FadeIn(ms);
  if (midi_) midi_->FadeIn(ms);
}

void TAudioSonvel::FadeOutMusic(int ms) {
  if (mp3_) mp3_->FadeOut(ms);
  if (wave_) wave_->Music().FadeOut(ms);
  if (midi_) midi_->FadeOut(ms);
}

void TAudioSonvel::SetMusicVolume(int v) {
  if (mp3_) mp3_->SetVolume(v);
  if (wave_) wave_->Music().SetVolume(-1, v);
  if (midi_) midi_->SetVolume(v);
}

void TAudioSonvel::SetMusicTempo(int t) {
  if (mp3_) mp3_->SetTempo(t);
  if (wave_) wave_->Music().SetTempo(-1, t);
  if (midi_) midi_->SetTempo(t);
}

void TAudioSonvel::SetMusicBalance(int b) {
  if (mp3_) mp3_->SetBalance(b);
  if (wave_) wave_->Music().SetPan(-1, b);
  if (midi_) midi_->SetBalance(b);
}

bool TAudioSonvel::IsMusicPlaying() {
  if (mp3_ && mp3_->Playing()) return true;
  if (wave_) {
    try {
      if (wave_->Music().IsPlaying()) return true;
    } catch (const EGameError&) {
      return false;
    }
  }
  return midi_ && midi_->Playing();
}

bool TAudioSonvel::HasMusicLooped() { return (mp3_ && mp3_->Looped()) || (midi_ && midi_->Looped()); }

int32_t TAudioSonvel::MusicPosition() {
  int32_t result = 0;
  if (mp3_ && mp3_->Playing()) result = static_cast<int32_t>(delphi::Trunc(mp3_->Position()));
  if (wave_) {
    try {
      if (wave_->Music().IsPlaying()) result = static_cast<int32_t>(delphi::Trunc(wave_->Music().Position()));
    } catch (const EGameError&) {
      result = 0;
    }
  }
  if (midi_ && midi_->Playing()) {
    int64_t t = midi_->CurrentTick();
    // For MIDI the position is in ticks, not in the units of the other players, and it is capped
    // so that the cast cannot overflow.
    result = static_cast<int32_t>(t > INT32_MAX ? INT32_MAX : t);
  }
  return result;
}

// The comparison is exact, so callers must pass a name that has been through ExpandName.
int TAudioSonvel::FindSound(const std::string& fullName) {
  if (!wave_) return -1;
  for (int i = 0; i < wave_->SoundCount(); ++i)
    if (wave_->Sounds(i).FileName() == fullName) return i;
  return -1;
}

int TAudioSonvel::FindLockedSound(const std::string& fullName) {
  if (!wave_) return -1;
  for (int i = 0; i < wave_->SoundCount() && i < kSlots; ++i)
    if (locked_[i] && wave_->Sounds(i).FileName() == fullName) return i;
  return -1;
}

// Prefers the first slot that is neither locked nor playing. When there is none, it takes the slot
// after the last one given, going back to 0 at the end, and then a locked or playing slot can be
// chosen. The result is -1 only without a wave player.
int TAudioSonvel::FreeSlot() {
  if (!wave_) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (!locked_[i] && !wave_->Sounds(i).IsPlaying()) {
      lastSlot_ = i;
      return i;
    }
  }
  lastSlot_ = (lastSlot_ + 1) % kSlots;
  return lastSlot_;
}

bool TAudioSonvel::PlaySound(const std::string& name, int volume, int tempo, int balance) {
  if (!wave_) return false;
  const std::string path = ExpandName(name);
  // A file already in a slot is played from there without loading again, and its lock stays as it
  // was.
  int slot = FindSound(path);
  if (slot < 0) {
    slot = FreeSlot();
    // A slot taken over for another file loses the old file's lock.
    locked_[slot] = false;
    wave_->Sounds(slot).LoadFromFile(path);
  }
  wave_->Sounds(slot).Play(volume, tempo, balance, false);
  return true;
}

void TAudioSonvel::StopSounds() {
  if (!wave_) return;
  for (int i = 0; i < wave_->SoundCount(); ++i) wave_->Sounds(i).Stop();
}

void TAudioSonvel::LockSound(const std::string& name) {
  const int slot = FreeSlot();
  if (slot < 0) return;
  locked_[slot] = false;
  wave_->Sounds(slot).LoadFromFile(ExpandName(name));
  // Set only after the load, so a load that throws leaves the slot unlocked.
  locked_[slot] = true;
}

void TAudioSonvel::UnlockSound(const std::string& name) {
  // Frees the first locked match only; a file locked in two slots needs two calls.
  const int slot = FindLockedSound(ExpandName(name));
  if (slot >= 0) locked_[slot] = false;
}
