// The MIDI sequencer: standard MIDI files played on the General MIDI
// synthesizer.
//
// A file is parsed whole at load and its tracks merged into one list ordered
// by tick (equal ticks keep track order). A tick every millisecond advances
// the song and sends the events that are due. Controller 111 marks the loop
// point; at the end the song goes back to it (or to the start).
//
// The tick comes from the sound itself: the mixer calls it at every
// millisecond of rendered audio, before it renders that millisecond, so an
// event reaches the synthesizer on the first frame of its millisecond and
// the song's time is the time heard.
// Without a mixer (a recording output in tests) the owner calls Tick once a
// millisecond of its clock.
//
// Play starts with a hand-shake: 50 ms after Play the synthesizer is reset
// (General MIDI System On), then the pitch-bend range at 100 ms, the channel
// volumes at 120 ms and the pans at 130 ms (counted from 50 ms before the
// reset left), and the song runs from 140 ms, half a beat before its first
// note.
//
// Every operation and the tick are serialised by one lock, so the tick never
// sends from a list that is being replaced and no note follows Stop's
// all-notes-off. Tempo changes and system-exclusive messages take effect
// inside the tick itself.
#pragma once

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "media/GameErrors.h"
#include "platform/audio/mixer.h"
#include "platform/midi/midi_out.h"

namespace platform {
class Clock;
}  // namespace platform

// 24 bytes: a song holds up to 100000 of them. The bytes of a
// system-exclusive message are kept in the song's list of them; those of
// other system and meta events are not needed.
struct TMidiEvent {
  int64_t tick = 0;
  uint32_t shortMsg = 0;  // status | data1 << 8 | data2 << 16; 0 for system and meta events
  int32_t tempo = 0;      // microseconds per quarter, for a tempo meta event
  int32_t sysExIndex = -1;
  uint8_t system = 0;    // system and meta events: the status byte (0xF0, 0xF7, 0xFF)
  uint8_t metaType = 0;  // meta events: their type (0x51 tempo, 0x2F end of track)
  bool IsTempo() const { return system == 0xFF && metaType == 0x51; }
};

// The merged events of a song: at most 100000; more are ignored by Add.
class TMidiEventList {
 public:
  static constexpr int kCapacity = 100000;
  void Add(TMidiEvent&& e) {
    if (Count() < kCapacity) items_.push_back(std::move(e));
  }
  int Count() const { return static_cast<int>(items_.size()); }
  // Room for n events (at most the capacity), so that adding them does not
  // move the list.
  void Reserve(int64_t n) { items_.reserve(static_cast<size_t>(std::clamp<int64_t>(n, 0, kCapacity))); }
  const TMidiEvent* Items(int i) const { return i >= 0 && i < Count() ? &items_[i] : nullptr; }
  void Clear() { items_.clear(); }
  // Index of the first event whose tick is not below `tick`.
  int FirstAtOrAfter(int64_t tick) const;

 private:
  std::vector<TMidiEvent> items_;
};

// A prepared system-exclusive message (F0 included).
struct TMidiSysEx {
  std::vector<uint8_t> bytes;
};

// A parsed file, before it is handed to the player.
struct TMidiSong {
  int32_t division = 0;
  TMidiEventList events;
  std::vector<TMidiSysEx> sysEx;  // entry 0 is General MIDI System On
  int64_t endTick = 0;
  int64_t loopTick = 0;
  int32_t loopIndex = 0;
};

// Parses a whole file in memory. Header errors raise EInvalidMidiFile; an
// error inside the track data (or more than 100000 events) gives a song
// without events.
TMidiSong ParseMidiFile(const uint8_t* data, size_t size);

// The instruments a song chooses, each once, in the order it first does:
// those of its program changes, in the bank its channel has selected when
// they come (a bank select on the drum channel chooses no other kit), and
// the first program (the standard kit on the drum channel) where a note
// comes before any program change, as the reset at its start chose that.
inline constexpr int kDrumChannel = 9;
std::vector<platform::MidiProgram> SongInstruments(const TMidiSong& song);

class TMidiPlayer {
 public:
  // Both open the output (EMidiError when it cannot). The first is ticked by
  // its owner, once a millisecond of `clock`; the second by `mixer`, once a
  // millisecond of rendered sound, whose time is then the player's clock.
  TMidiPlayer(platform::MidiOut& out, platform::Clock& clock);
  TMidiPlayer(platform::MidiOut& out, platform::Mixer& mixer);
  ~TMidiPlayer();
  TMidiPlayer(const TMidiPlayer&) = delete;
  TMidiPlayer& operator=(const TMidiPlayer&) = delete;

  void LoadFromFile(const std::string& name);
  void LoadFromMemory(const uint8_t* data, size_t size);
  void Play();
  void Stop();
  void FadeIn(int ms);
  void FadeOut(int ms);
  void SetVolume(int v);
  void SetBalance(int b);
  void SetTempo(int percent);

  // One period (1 ms). Called by the mixer when it drives the player.
  void Tick();

  bool Playing() const;
  bool Looped() const;
  int64_t CurrentTick() const;
  const std::string& FileName() const { return fileName_; }
  int EventCount() const;
  int64_t LoopTick() const;
  int32_t LoopIndex() const;
  int64_t QuarterDuration() const;
  int32_t FadeLevel() const;

  // The quarter duration for a tempo (microseconds per quarter) at a tempo
  // percentage: tempo * 100 div percent, rounded down to q * d with
  // q < 65536 and d <= 128 leaving the smallest remainder, else to a
  // multiple of 1024. Never below 1.
  static int64_t ComputeQuarter(int64_t tempo, int32_t percent);

 private:
  static constexpr int kPeriodUs = 1000;
  struct Ticker : platform::MixerTicker {
    TMidiPlayer* player = nullptr;
    void OnMillisecond() override { player->Tick(); }
  };
  void Open();
  void Install(TMidiSong&& song);
  void StopLocked();
  void ComputeTickRate();
  void ApplyVolumes(int64_t now);
  void ApplyPans();
  void SendController(int channel, int controller, int value);
  void SendSysExLocked(int index);

  platform::MidiOut& out_;
  platform::Clock& clock_;
  platform::Mixer* mixer_ = nullptr;
  Ticker ticker_;
  mutable std::mutex mu_;

  std::string fileName_;
  TMidiSong song_;
  bool playing_ = false;
  bool looped_ = false;
  int64_t tickNumerator_ = 0;
  int64_t tempo_ = 500000;
  int64_t quarter_ = 500000;
  int16_t channelVolume_[16];
  int16_t channelPan_[16];
  int32_t eventIndex_ = 0;
  int64_t currentTick_ = 0;
  int64_t tickRemainder_ = 0;
  int32_t balance_ = 50;
  int32_t volume_ = 100;
  int32_t tempoPercent_ = 100;
  bool fadingIn_ = false, fadingOut_ = false;
  int32_t fadeTime_ = 0;
  int32_t fadeLevel_ = 100, fadeStartLevel_ = 0;
  bool resetRequested_ = false, resetDone_ = false, pitchSent_ = false, volumesSent_ = false,
       pansSent_ = false;
  int64_t fadeStartTime_ = 0, lastVolumeTime_ = 0, startTime_ = 0;
};
