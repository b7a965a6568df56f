#include "media/MidiPlay.h"

#include <algorithm>
#include <cstring>

#include "media/DelphiMath.h"
#include "media/DirectSound.h"
#include "media/GameErrors.h"
#include "media/Streams.h"
#include "platform/clock/clock.h"
#include "platform/log/log.h"
#include "platform/midi/midi_out.h"

int TMidiEventList::FirstAtOrAfter(int64_t tick) const {
  auto it = std::lower_bound(items_.begin(), items_.end(), tick,
                             [](const TMidiEvent& e, int64_t t) { return e.tick < t; });
  return static_cast<int>(it - items_.begin());
}

namespace {

const uint8_t kGmSystemOn[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};

struct Track {
  TMemoryView in;  // the track's bytes after its header
  uint8_t running = 0;
  int64_t nextTick = 0;
};

uint8_t ReadByte(Track& t) { return t.in.ReadByte(); }

// At most four bytes (28 bits), as the file format allows.
uint32_t ReadVarLen(Track& t) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    uint8_t b = ReadByte(t);
    v = (v << 7) | (b & 0x7F);
    if ((b & 0x80) == 0) return v;
  }
  throw EInvalidMidiFile();
}

// Reads one event; a system-exclusive message's bytes (its status first)
// go into sysExBytes.
TMidiEvent ReadEvent(Track& t, std::vector<uint8_t>& sysExBytes) {
  TMidiEvent e;
  e.tick = t.nextTick;
  uint8_t s = ReadByte(t);
  if (s == 0xFF) {
    const uint8_t type = ReadByte(t);
    const uint32_t n = ReadVarLen(t);
    const uint8_t* p = t.in.Take(n);
    e.system = 0xFF;
    e.metaType = type;
    if (type == 0x51) {
      if (n != 3) throw EInvalidMidiFile();
      e.tempo = (p[0] << 16) | (p[1] << 8) | p[2];
    }
  } else if (s >= 0xF0) {
    const uint32_t n = ReadVarLen(t);
    const uint8_t* p = t.in.Take(n);
    e.system = s;
    if (s == 0xF0) {
      sysExBytes.assign(1, s);
      sysExBytes.insert(sysExBytes.end(), p, p + n);
    }
  } else {
    uint8_t status, d1;
    if (s >= 0x80) {
      t.running = s;
      status = s;
      d1 = ReadByte(t);
    } else {
      if (t.running == 0) throw EInvalidMidiFile();
      status = t.running;
      d1 = s;
    }
    uint32_t msg = status | (static_cast<uint32_t>(d1) << 8);
    if (status < 0xC0 || status > 0xDF) msg |= static_cast<uint32_t>(ReadByte(t)) << 16;
    e.shortMsg = msg;
  }
  if (t.in.Remaining() > 0) t.nextTick += ReadVarLen(t);
  return e;
}

// Every track is read in turn into one list, which a stable sort by tick
// then merges: events of equal ticks keep the order of their tracks, and
// within a track their own order, as a merge of the tracks event by event
// would give.
void BuildEventList(TMidiSong& song, std::vector<Track>& tracks) {
  // An event takes two bytes at least (a data byte and the next delta), or
  // one when it is the last of its track.
  int64_t bound = 0;
  for (const Track& t : tracks) bound += t.in.Remaining() / 2 + 1;
  std::vector<TMidiEvent> events;
  events.reserve(static_cast<size_t>(std::min<int64_t>(bound, TMidiEventList::kCapacity)));
  std::vector<std::vector<uint8_t>> sysExInFileOrder;
  std::vector<uint8_t> sysExBytes;
  for (Track& t : tracks) {
    while (t.in.Remaining() > 0) {
      if (events.size() >= static_cast<size_t>(TMidiEventList::kCapacity)) throw EInvalidMidiFile();
      TMidiEvent e = ReadEvent(t, sysExBytes);
      if (e.system == 0xF0) {
        e.sysExIndex = static_cast<int32_t>(sysExInFileOrder.size());
        sysExInFileOrder.push_back(std::move(sysExBytes));
        sysExBytes.clear();
      }
      events.push_back(e);
    }
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const TMidiEvent& a, const TMidiEvent& b) { return a.tick < b.tick; });
  song.events.Reserve(static_cast<int64_t>(events.size()));
  int64_t loopTick = -1;
  for (TMidiEvent& e : events) {
    // System-exclusive messages are numbered in the order they are played.
    if (e.sysExIndex >= 0) {
      const size_t from = static_cast<size_t>(e.sysExIndex);
      e.sysExIndex = static_cast<int32_t>(song.sysEx.size());
      song.sysEx.push_back(TMidiSysEx{std::move(sysExInFileOrder[from])});
    }
    if ((e.shortMsg & 0xF0) == 0xB0 && ((e.shortMsg >> 8) & 0xFF) == 111) loopTick = e.tick;
    song.events.Add(std::move(e));
  }
  // The last loop mark played sets the loop point: the first event of its tick.
  if (loopTick >= 0) {
    song.loopTick = loopTick;
    song.loopIndex = song.events.FirstAtOrAfter(loopTick);
  }
  if (song.events.Count() == 0) throw EInvalidMidiFile();
  song.endTick = song.events.Items(song.events.Count() - 1)->tick;
}

}  // namespace

namespace {

// The header and the track chunks; a file that ends inside them is a read
// error.
void ReadTrackChunks(TMemoryView& in, TMidiSong& song, std::vector<Track>& tracks) {
  const uint8_t* magic = in.Take(4);
  if (!HasSignature(magic, 4, kMidiSignature) || in.ReadU32BE() != 6) throw EInvalidMidiFile();
  in.Skip(2);  // the format: every track is merged alike
  const uint16_t trackCount = in.ReadU16BE();
  const uint16_t division = in.ReadU16BE();
  // Division 0 would never advance; SMPTE time codes are not supported.
  if (division == 0 || (division & 0x8000) != 0) throw EInvalidMidiFile();
  song.division = division;
  tracks = std::vector<Track>(trackCount);
  for (Track& t : tracks) {
    const uint8_t* id = in.Take(4);
    if (std::memcmp(id, "MTrk", 4) != 0) throw EInvalidMidiFile();
    const uint32_t len = in.ReadU32BE();
    t.in.Reset(in.Take(len), len);
    t.nextTick = ReadVarLen(t);
  }
}

}  // namespace

TMidiSong ParseMidiFile(const uint8_t* data, size_t size) {
  TMidiSong song;
  TMemoryView in(data, static_cast<int64_t>(size));
  std::vector<Track> tracks;
  try {
    ReadTrackChunks(in, song, tracks);
  } catch (const EReadError&) {
    throw EInvalidMidiFile();
  }
  try {
    song.sysEx.push_back(TMidiSysEx{std::vector<uint8_t>(std::begin(kGmSystemOn), std::end(kGmSystemOn))});
    BuildEventList(song, tracks);
  } catch (const EGameError& e) {
    // A damaged track loads as a song without events, which never plays.
    platform::Log(std::string("MIDI file with a damaged track plays nothing: ") + e.what());
    song.events.Clear();
    song.sysEx.clear();
    song.endTick = song.loopTick = 0;
    song.loopIndex = 0;
  }
  return song;
}

// ---------------------------------------------------------------------------

TMidiPlayer::TMidiPlayer(platform::MidiOut& out, platform::Clock& clock) : out_(out), clock_(clock) {
  Open();
}

TMidiPlayer::TMidiPlayer(platform::MidiOut& out, platform::Mixer& mixer)
    : out_(out), clock_(mixer.GetClock()), mixer_(&mixer) {
  Open();
  ticker_.player = this;
  mixer_->AddTicker(&ticker_);
}

void TMidiPlayer::Open() {
  try {
    out_.Open();
  } catch (const platform::MidiOutError&) {
    throw EMidiError(kMIDIERR_NODEVICE);
  }
  std::fill(std::begin(channelVolume_), std::end(channelVolume_), 100);
  std::fill(std::begin(channelPan_), std::end(channelPan_), 64);
}

TMidiPlayer::~TMidiPlayer() {
  // No tick after this (a render in progress finishes first).
  if (mixer_) mixer_->RemoveTicker(&ticker_);
  Stop();
  out_.Reset();
  out_.Close();
}

int64_t TMidiPlayer::ComputeQuarter(int64_t tempo, int32_t percent) {
  if (percent < 1) percent = 1;
  int64_t q = tempo * 100 / percent;
  if (q < 1) q = 1;
  int64_t bestD = 0, bestRem = 0;
  for (int64_t d = 1; d <= 128; ++d) {
    if (q / d >= 65536) continue;
    int64_t rem = q % d;
    if (bestD == 0 || rem < bestRem) {
      bestD = d;
      bestRem = rem;
    }
  }
  int64_t result = bestD != 0 ? (q / bestD) * bestD : (q / 1024) * 1024;
  return result < 1 ? 1 : result;
}

void TMidiPlayer::ComputeTickRate() { quarter_ = ComputeQuarter(tempo_, tempoPercent_); }

void TMidiPlayer::SendController(int channel, int controller, int value) {
  out_.ShortMsg(static_cast<uint32_t>(0xB0 | channel) | (static_cast<uint32_t>(controller) << 8) |
                (static_cast<uint32_t>(value) << 16));
}

void TMidiPlayer::LoadFromFile(const std::string& name) {
  {
    std::lock_guard<std::mutex> g(mu_);
    StopLocked();
    song_ = TMidiSong();
    fileName_.clear();
  }
  std::vector<uint8_t> bytes = ReadWholeFile(name, kMaxMidiFileBytes);
  LoadFromMemory(bytes.data(), bytes.size());
  std::lock_guard<std::mutex> g(mu_);
  fileName_ = name;
}

void TMidiPlayer::LoadFromMemory(const uint8_t* data, size_t size) {
  {
    std::lock_guard<std::mutex> g(mu_);
    StopLocked();
    song_ = TMidiSong();
    fileName_.clear();
  }
  TMidiSong song = ParseMidiFile(data, size);  // parsed outside the lock
  // The song's instruments are read here, before it plays, and outside the
  // lock the tick takes.
  if (song.events.Count() > 0) out_.PrepareInstruments(SongInstruments(song));
  Install(std::move(song));
}

std::vector<platform::MidiProgram> SongInstruments(const TMidiSong& song) {
  std::vector<platform::MidiProgram> result;
  auto add = [&](const platform::MidiProgram& p) {
    if (std::find(result.begin(), result.end(), p) == result.end()) result.push_back(p);
  };
  int bank[16] = {};
  bool chosen[16] = {};  // a program change came on the channel
  for (int i = 0; i < song.events.Count(); ++i) {
    const uint32_t m = song.events.Items(i)->shortMsg;
    const int ch = m & 0x0F, d1 = (m >> 8) & 0x7F, d2 = (m >> 16) & 0x7F;
    const bool drums = ch == kDrumChannel;
    if ((m & 0xF0) == 0xB0 && d1 == 0) {
      bank[ch] = d2;
    } else if ((m & 0xF0) == 0xC0) {
      chosen[ch] = true;
      add({drums ? 0 : bank[ch], d1, drums});
    } else if ((m & 0xF0) == 0x90 && d2 > 0 && !chosen[ch]) {
      // A note before any program change plays what the reset chose.
      chosen[ch] = true;
      add({0, 0, drums});
    }
  }
  return result;
}

void TMidiPlayer::Install(TMidiSong&& song) {
  std::lock_guard<std::mutex> g(mu_);
  StopLocked();
  for (int ch = 0; ch < 16; ++ch) SendController(ch, 121, 0);
  song_ = std::move(song);
  tickNumerator_ = static_cast<int64_t>(song_.division) * kPeriodUs;
}

void TMidiPlayer::Play() {
  std::lock_guard<std::mutex> g(mu_);
  StopLocked();
  if (song_.events.Count() == 0) return;
  eventIndex_ = 0;
  currentTick_ = 0;
  tickRemainder_ = 0;
  balance_ = 50;
  volume_ = 100;
  tempoPercent_ = 100;
  fadingIn_ = fadingOut_ = false;
  fadeLevel_ = 100;
  fadeTime_ = 0;
  resetRequested_ = resetDone_ = pitchSent_ = volumesSent_ = pansSent_ = false;
  tempo_ = 500000;
  for (int i = 0; i < song_.events.Count(); ++i) {
    const TMidiEvent* e = song_.events.Items(i);
    if (e->IsTempo()) {
      tempo_ = e->tempo;
      break;
    }
  }
  ComputeTickRate();
  for (int i = 0; i < song_.events.Count(); ++i) {
    const TMidiEvent* e = song_.events.Items(i);
    const uint32_t status = e->shortMsg & 0xF0;
    const bool noteOn = status == 0x90;
    const bool loopMark = status == 0xB0 && ((e->shortMsg >> 8) & 0xFF) == 111;
    if (noteOn || loopMark || e->sysExIndex >= 0) {
      currentTick_ = std::max<int64_t>(0, e->tick - song_.division / 2);
      break;
    }
  }
  std::fill(std::begin(channelVolume_), std::end(channelVolume_), 100);
  std::fill(std::begin(channelPan_), std::end(channelPan_), 64);
  playing_ = true;
  looped_ = false;
  startTime_ = clock_.NowMs();
}

void TMidiPlayer::Stop() {
  std::lock_guard<std::mutex> g(mu_);
  StopLocked();
}

void TMidiPlayer::StopLocked() {
  if (!playing_) return;
  playing_ = false;
  looped_ = false;
  for (int ch = 0; ch < 16; ++ch) {
    SendController(ch, 64, 0);
    SendController(ch, 123, 0);
  }
}

void TMidiPlayer::SendSysExLocked(int index) {
  if (index < 0 || index >= static_cast<int>(song_.sysEx.size())) return;
  const auto& b = song_.sysEx[index].bytes;
  out_.LongMsg(b.data(), b.size());
  if (index == 0) {
    resetDone_ = true;
    startTime_ = clock_.NowMs() - 50;
  }
}

void TMidiPlayer::ApplyVolumes(int64_t now) {
  const int32_t elapsed =
      static_cast<int32_t>(std::clamp<int64_t>(now - fadeStartTime_, INT32_MIN, INT32_MAX));
  if (fadingIn_) {
    int32_t level = fadeStartLevel_ + delphi::MulDiv(elapsed, 100, fadeTime_);
    if (level >= 100) {
      level = 100;
      fadingIn_ = false;
    }
    fadeLevel_ = std::max(level, 0);
  } else if (fadingOut_) {
    int32_t level = fadeStartLevel_ - delphi::MulDiv(elapsed, 100, fadeTime_);
    if (level <= 0) {
      level = 0;
      fadingOut_ = false;
    }
    fadeLevel_ = std::min(level, 100);
  }
  for (int ch = 0; ch < 16; ++ch) {
    int32_t v = delphi::MulDiv(delphi::MulDiv(channelVolume_[ch], volume_, 100), fadeLevel_, 100);
    SendController(ch, 7, delphi::Clamp(v, 0, 127));
  }
  lastVolumeTime_ = now;
}

void TMidiPlayer::ApplyPans() {
  for (int ch = 0; ch < 16; ++ch)
    SendController(ch, 10, delphi::Clamp(channelPan_[ch] + balance_ * 2 - 100, 0, 127));
}

void TMidiPlayer::Tick() {
  std::lock_guard<std::mutex> g(mu_);
  if (!playing_) return;
  const int64_t now = clock_.NowMs();
  if (!out_.Ready()) {
    // The synthesizer is still loading: the song waits, and starts (with its
    // reset 50 ms on) once the synthesizer can sound.
    if (!resetRequested_) startTime_ = now;
    return;
  }
  if (!resetRequested_) {
    if (now >= startTime_ + 50) {
      resetRequested_ = true;
      SendSysExLocked(0);
    }
    return;
  }
  if (!resetDone_) return;
  if (!pitchSent_ && now >= startTime_ + 100) {
    for (int ch = 0; ch < 16; ++ch) {
      SendController(ch, 101, 0);
      SendController(ch, 100, 0);
      SendController(ch, 6, 2);
      SendController(ch, 38, 0);
    }
    pitchSent_ = true;
    return;
  }
  if (!volumesSent_ && now >= startTime_ + 120) {
    ApplyVolumes(now);
    volumesSent_ = true;
    return;
  }
  if (!pansSent_ && now >= startTime_ + 130) {
    ApplyPans();
    pansSent_ = true;
    return;
  }
  if (now <= startTime_ + 140) return;

  const int64_t b = tickNumerator_ + tickRemainder_;
  int64_t advancedFrom = currentTick_;  // ticks past this point elapsed in this period
  currentTick_ += b / quarter_;
  tickRemainder_ = b % quarter_;

  if ((fadingIn_ || fadingOut_) && now >= lastVolumeTime_ + 100) ApplyVolumes(now);

  bool jumped = false;
  for (;;) {
    if (eventIndex_ >= song_.events.Count()) {
      looped_ = true;
      // One jump a tick: a loop whose events all fall on one tick must not
      // spin here.
      if (song_.loopTick >= song_.endTick || jumped) return;
      jumped = true;
      eventIndex_ = song_.loopIndex;
      const TMidiEvent* first = song_.events.Items(eventIndex_);
      if (!first) return;
      currentTick_ = first->tick;
      tickRemainder_ = 0;
      advancedFrom = currentTick_;
    }
    const TMidiEvent* e = song_.events.Items(eventIndex_);
    if (e->tick > currentTick_) return;
    ++eventIndex_;
    if (e->shortMsg != 0) {
      const uint32_t status = e->shortMsg & 0xFF;
      const int d1 = (e->shortMsg >> 8) & 0xFF;
      const int d2 = (e->shortMsg >> 16) & 0xFF;
      if ((status & 0xF0) == 0xB0 && d1 == 7) {
        channelVolume_[status & 0x0F] = static_cast<int16_t>(d2);
        SendController(status & 0x0F, 7, delphi::Clamp(d2 * volume_ / 100 * fadeLevel_ / 100, 0, 127));
      } else if ((status & 0xF0) == 0xB0 && d1 == 10) {
        channelPan_[status & 0x0F] = static_cast<int16_t>(d2);
        SendController(status & 0x0F, 10, delphi::Clamp(d2 + balance_ * 2 - 100, 0, 127));
      } else {
        out_.ShortMsg(e->shortMsg);
      }
    } else if (e->IsTempo()) {
      // The ticks already counted past the change are carried over at the
      // new tempo, so a change is exact to the microsecond instead of to
      // the millisecond.
      // (Events before the start tick were skipped, not played: only the
      // time of this period is carried.)
      const int64_t from = std::max(e->tick, advancedFrom);
      const int64_t excess = (currentTick_ - from) * quarter_ + tickRemainder_;
      tempo_ = e->tempo;
      ComputeTickRate();
      currentTick_ = from + excess / quarter_;
      tickRemainder_ = excess % quarter_;
    } else if (e->sysExIndex >= 0) {
      // The tick ends after a system-exclusive message: the synthesizer
      // gets a millisecond for it before the next event.
      SendSysExLocked(e->sysExIndex);
      return;
    }
  }
}

void TMidiPlayer::FadeIn(int ms) {
  std::lock_guard<std::mutex> g(mu_);
  const int64_t now = clock_.NowMs();
  fadingIn_ = ms > 0;  // a fade time of 0 or less means no fade
  fadingOut_ = false;
  fadeTime_ = ms;
  fadeLevel_ = ms > 0 ? 0 : 100;
  fadeStartLevel_ = fadeLevel_;
  fadeStartTime_ = now;
  if (volumesSent_) ApplyVolumes(now);
}

void TMidiPlayer::FadeOut(int ms) {
  std::lock_guard<std::mutex> g(mu_);
  const int64_t now = clock_.NowMs();
  fadingOut_ = ms > 0;
  fadingIn_ = false;
  fadeTime_ = ms;
  fadeStartLevel_ = fadeLevel_;
  if (ms <= 0) fadeLevel_ = 0;
  fadeStartTime_ = now;
  if (volumesSent_) ApplyVolumes(now);
}

void TMidiPlayer::SetVolume(int v) {
  std::lock_guard<std::mutex> g(mu_);
  volume_ = delphi::Clamp(v, 0, 100);
  if (volumesSent_) ApplyVolumes(clock_.NowMs());
}

void TMidiPlayer::SetBalance(int b) {
  std::lock_guard<std::mutex> g(mu_);
  balance_ = delphi::Clamp(b, 0, 100);
  if (pansSent_) ApplyPans();
}

void TMidiPlayer::SetTempo(int percent) {
  std::lock_guard<std::mutex> g(mu_);
  tempoPercent_ = delphi::Clamp(percent, 1, 10000);
  ComputeTickRate();
}

bool TMidiPlayer::Playing() const {
  std::lock_guard<std::mutex> g(mu_);
  return playing_;
}
bool TMidiPlayer::Looped() const {
  std::lock_guard<std::mutex> g(mu_);
  return looped_;
}
int64_t TMidiPlayer::CurrentTick() const {
  std::lock_guard<std::mutex> g(mu_);
  return currentTick_;
}
int TMidiPlayer::EventCount() const {
  std::lock_guard<std::mutex> g(mu_);
  return song_.events.Count();
}
int64_t TMidiPlayer::LoopTick() const {
  std::lock_guard<std::mutex> g(mu_);
  return song_.loopTick;
}
int32_t TMidiPlayer::LoopIndex() const {
  std::lock_guard<std::mutex> g(mu_);
  return song_.loopIndex;
}
int64_t TMidiPlayer::QuarterDuration() const {
  std::lock_guard<std::mutex> g(mu_);
  return quarter_;
}
int32_t TMidiPlayer::FadeLevel() const {
  std::lock_guard<std::mutex> g(mu_);
  return fadeLevel_;
}
