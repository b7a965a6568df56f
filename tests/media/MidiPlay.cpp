#include "media/MidiPlay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <thread>

#include "platform/audio/headless_audio_device.h"
#include "platform/clock/clock.h"
#include "platform/midi/headless_midi_out.h"

namespace {

// A standard MIDI file built byte by byte.
struct Trk {
  std::vector<uint8_t> b;
  Trk& D(uint32_t v) {  // delta time as a variable-length number
    uint8_t tmp[5];
    int n = 0;
    tmp[n++] = v & 0x7F;
    while (v >>= 7) tmp[n++] = 0x80 | (v & 0x7F);
    while (n) b.push_back(tmp[--n]);
    return *this;
  }
  Trk& B(std::initializer_list<int> bytes) {
    for (int x : bytes) b.push_back(static_cast<uint8_t>(x));
    return *this;
  }
  Trk& Tempo(uint32_t us) {
    return B({0xFF, 0x51, 3, int(us >> 16) & 255, int(us >> 8) & 255, int(us) & 255});
  }
  Trk& End() { return B({0xFF, 0x2F, 0}); }
};

std::vector<uint8_t> Smf(int division, const std::vector<Trk>& tracks, int format = 1) {
  std::vector<uint8_t> f = {'M',
                            'T',
                            'h',
                            'd',
                            0,
                            0,
                            0,
                            6,
                            0,
                            uint8_t(format),
                            0,
                            uint8_t(tracks.size()),
                            uint8_t(division >> 8),
                            uint8_t(division)};
  for (const Trk& t : tracks) {
    uint32_t n = static_cast<uint32_t>(t.b.size());
    f.insert(f.end(), {'M', 'T', 'r', 'k', uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
    f.insert(f.end(), t.b.begin(), t.b.end());
  }
  return f;
}

using Msg = platform::RecordingMidiOut::Message;

struct Rig {
  platform::VirtualClock clock{1000};
  platform::RecordingMidiOut out{clock};
  TMidiPlayer player{out, clock};

  void Load(const std::vector<uint8_t>& f) { player.LoadFromMemory(f.data(), f.size()); }
  // Ticks the player through `ms` milliseconds.
  void Run(int ms) {
    for (int i = 0; i < ms; ++i) {
      clock.Advance(1);
      player.Tick();
    }
  }
  std::vector<Msg> Since(size_t from) const {
    auto all = out.Messages();
    return std::vector<Msg>(all.begin() + std::min(from, all.size()), all.end());
  }
  std::vector<Msg> Notes() const {
    std::vector<Msg> r;
    for (auto& m : out.Messages())
      if (!m.bytes.empty() && (m.bytes[0] & 0xF0) == 0x90) r.push_back(m);
    return r;
  }
  std::vector<int> Controller(int channel, int cc, size_t from = 0) const {
    std::vector<int> r;
    for (auto& m : Since(from))
      if (m.Is(uint8_t(0xB0 | channel), cc)) r.push_back(m.bytes[2]);
    return r;
  }
};

TEST(MidiParse, HeaderErrorsRaiseInvalidMidiFile) {
  Trk t;
  t.D(0).B({0x90, 60, 100}).D(10).End();
  auto good = Smf(480, {t});
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  auto c = good;
  c[7] = 7;
  cases.push_back({"header length 7", c});
  c = good;
  c[17] = 'X';
  cases.push_back({"not MTrk", c});
  cases.push_back({"truncated header", std::vector<uint8_t>(good.begin(), good.begin() + 10)});
  c = good;
  c[12] = c[13] = 0;
  cases.push_back({"division 0", c});
  c = good;
  c[12] = 0xE7;
  c[13] = 0x28;
  cases.push_back({"SMPTE division", c});
  cases.push_back({"track longer than file", std::vector<uint8_t>(good.begin(), good.end() - 2)});
  c = good;
  c[11] = 2;
  cases.push_back({"fewer tracks than counted", c});
  for (auto& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_THROW(ParseMidiFile(k.bytes.data(), k.bytes.size()), EInvalidMidiFile);
  }
  try {
    ParseMidiFile(cases[0].bytes.data(), cases[0].bytes.size());
  } catch (const EInvalidMidiFile& e) {
    EXPECT_STREQ(e.what(), "Invalid MIDI File");
  }
}

TEST(MidiParse, DamagedTrackDataGivesAnEmptySong) {
  struct Case {
    const char* what;
    Trk t;
  };
  std::vector<Case> cases;
  cases.push_back({"running status before any status", Trk().D(0).B({60, 100}).D(0).End()});
  cases.push_back({"variable-length number of 5 bytes",
                   Trk().D(0).B({0x90, 60, 100}).B({0x81, 0x80, 0x80, 0x80, 0x00}).End()});
  cases.push_back({"meta length past the end", Trk().D(0).B({0xFF, 0x01, 0x7F, 'a'})});
  cases.push_back({"system-exclusive length past the end", Trk().D(0).B({0xF0, 0x8F, 0xFF, 0xFF, 0x7F, 1})});
  cases.push_back({"tempo of 2 bytes", Trk().D(0).B({0xFF, 0x51, 2, 1, 2}).D(0).End()});
  cases.push_back({"event cut short", Trk().D(0).B({0x90, 60})});
  for (auto& k : cases) {
    SCOPED_TRACE(k.what);
    auto f = Smf(480, {k.t});
    Rig r;
    ASSERT_NO_THROW(r.Load(f));
    EXPECT_EQ(r.player.EventCount(), 0);
    r.player.Play();
    EXPECT_FALSE(r.player.Playing());
  }
}

TEST(MidiParse, MoreThanTheEventCapacityGivesAnEmptySong) {
  Trk t;
  for (int i = 0; i <= TMidiEventList::kCapacity; ++i) t.D(0).B({0x90, 60, 1});
  auto f = Smf(480, {t});
  TMidiSong s = ParseMidiFile(f.data(), f.size());
  EXPECT_EQ(s.events.Count(), 0);
  EXPECT_TRUE(s.sysEx.empty());
}

TEST(MidiParse, RunningStatusSurvivesMetaAndSystemExclusive) {
  Trk t;
  t.D(0).B({0x91, 60, 100}).D(0).B({0xFF, 0x01, 1, 'x'}).D(5).B({62, 101});
  t.D(0).B({0xF0, 3, 0x7E, 0x00, 0xF7}).D(5).B({64, 102}).D(0).B({0xC2, 5}).D(0).B({7}).D(0).End();
  auto f = Smf(96, {t}, 0);
  TMidiSong s = ParseMidiFile(f.data(), f.size());
  ASSERT_EQ(s.events.Count(), 8);
  EXPECT_EQ(s.events.Items(2)->shortMsg, 0x91u | 62 << 8 | 101 << 16);
  EXPECT_EQ(s.events.Items(2)->tick, 5);
  EXPECT_EQ(s.events.Items(3)->sysExIndex, 1);
  EXPECT_EQ(s.sysEx[1].bytes, (std::vector<uint8_t>{0xF0, 0x7E, 0x00, 0xF7}));
  EXPECT_EQ(s.events.Items(4)->shortMsg, 0x91u | 64 << 8 | 102 << 16);
  // A program change has one data byte, under running status too.
  EXPECT_EQ(s.events.Items(5)->shortMsg, 0xC2u | 5 << 8);
  EXPECT_EQ(s.events.Items(6)->shortMsg, 0xC2u | 7 << 8);
  EXPECT_EQ(s.sysEx.size(), 2u);
  EXPECT_EQ(s.sysEx[0].bytes, (std::vector<uint8_t>{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
}

TEST(MidiParse, SystemExclusiveMessagesAreNumberedInTheOrderTheyPlay) {
  // Track 0's message comes later than track 1's: it is numbered after it.
  Trk a, b;
  a.D(10).B({0xF0, 2, 0x01, 0xF7}).D(0).End();
  b.D(0).B({0xF0, 2, 0x02, 0xF7}).D(0).End();
  auto f = Smf(480, {a, b});
  TMidiSong s = ParseMidiFile(f.data(), f.size());
  ASSERT_EQ(s.sysEx.size(), 3u);
  EXPECT_EQ(s.sysEx[1].bytes, (std::vector<uint8_t>{0xF0, 0x02, 0xF7}));
  EXPECT_EQ(s.sysEx[2].bytes, (std::vector<uint8_t>{0xF0, 0x01, 0xF7}));
  std::vector<std::pair<int64_t, int32_t>> played;
  for (int i = 0; i < s.events.Count(); ++i)
    if (s.events.Items(i)->sysExIndex >= 0)
      played.push_back({s.events.Items(i)->tick, s.events.Items(i)->sysExIndex});
  EXPECT_EQ(played, (std::vector<std::pair<int64_t, int32_t>>{{0, 1}, {10, 2}}));
}

TEST(MidiParse, MergeKeepsTrackOrderOnEqualTicksAndMarksTheLoop) {
  Trk a, b;
  a.D(0).B({0x90, 1, 1}).D(1920).B({0x90, 2, 1}).D(100).B({0x90, 3, 1}).D(0).End();
  b.D(0).B({0x91, 4, 1}).D(10).B({0x91, 5, 1}).D(1910).B({0xB1, 111, 0}).D(0).End();
  auto f = Smf(480, {a, b});
  TMidiSong s = ParseMidiFile(f.data(), f.size());
  std::vector<std::pair<int64_t, int>> order;
  for (int i = 0; i < s.events.Count(); ++i)
    if (s.events.Items(i)->shortMsg)
      order.push_back({s.events.Items(i)->tick, int(s.events.Items(i)->shortMsg >> 8 & 0xFF)});
  std::vector<std::pair<int64_t, int>> want = {{0, 1}, {0, 4}, {10, 5}, {1920, 2}, {1920, 111}, {2020, 3}};
  EXPECT_EQ(order, want);
  EXPECT_EQ(s.loopTick, 1920);
  // The first event at the loop tick is track 0's note, read before the mark.
  EXPECT_EQ(s.events.Items(s.loopIndex)->tick, 1920);
  EXPECT_EQ(s.events.Items(s.loopIndex)->shortMsg >> 8 & 0xFF, 2u);
  EXPECT_EQ(s.endTick, 2020);
}

TEST(MidiTempo, ComputeQuarterExamples) {
  EXPECT_EQ(TMidiPlayer::ComputeQuarter(500000, 100), 500000);
  EXPECT_EQ(TMidiPlayer::ComputeQuarter(500000, 150), 333333);
  EXPECT_EQ(TMidiPlayer::ComputeQuarter(500000, 1), 48828 * 1024);
  EXPECT_EQ(TMidiPlayer::ComputeQuarter(500000, 200), 250000);
  EXPECT_EQ(TMidiPlayer::ComputeQuarter(0, 100), 1);  // a tempo of 0 still runs
  EXPECT_EQ(TMidiPlayer::ComputeQuarter(1, 10000), 1);
}

TEST(MidiPlayback, StartUpMessagesComeInOrderBeforeTheSong) {
  Rig r;
  Trk t;
  t.D(0).B({0x90, 60, 100}).D(480).B({0x80, 60, 0}).D(0).End();
  r.Load(Smf(480, {t}));
  // Loading resets every controller on all channels at once.
  auto loadMsgs = r.out.Messages();
  ASSERT_EQ(loadMsgs.size(), 16u);
  for (int ch = 0; ch < 16; ++ch) EXPECT_TRUE(loadMsgs[ch].Is(uint8_t(0xB0 | ch), 121));
  r.out.ClearMessages();
  r.player.Play();
  r.Run(200);
  auto m = r.out.Messages();
  ASSERT_GE(m.size(), 1u + 64 + 16 + 16 + 1);
  EXPECT_EQ(m[0].bytes, (std::vector<uint8_t>{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
  EXPECT_EQ(m[0].timeMs, 1050);
  size_t i = 1;
  for (int ch = 0; ch < 16; ++ch) {
    for (int cc : {101, 100, 6, 38}) {
      EXPECT_TRUE(m[i].Is(uint8_t(0xB0 | ch), cc)) << i;
      EXPECT_EQ(m[i].bytes[2], cc == 6 ? 2 : 0);
      EXPECT_EQ(m[i++].timeMs, 1100);
    }
  }
  for (int ch = 0; ch < 16; ++ch, ++i) {
    EXPECT_TRUE(m[i].Is(uint8_t(0xB0 | ch), 7));
    EXPECT_EQ(m[i].bytes[2], 100);
    EXPECT_EQ(m[i].timeMs, 1120);
  }
  for (int ch = 0; ch < 16; ++ch, ++i) {
    EXPECT_TRUE(m[i].Is(uint8_t(0xB0 | ch), 10));
    EXPECT_EQ(m[i].bytes[2], 64);
    EXPECT_EQ(m[i].timeMs, 1130);
  }
  EXPECT_TRUE(m[i].Is(0x90, 60));
  EXPECT_EQ(m[i].timeMs, 1141);
}

// An output still getting ready (a synthesizer loading its soundfont) holds
// the song: nothing is sent, and the song starts, reset first, 50 ms after
// the output is ready.
TEST(MidiPlayback, TheSongWaitsForTheOutputToGetReady) {
  Rig r;
  Trk t;
  t.D(0).B({0x90, 60, 100}).D(480).B({0x80, 60, 0}).D(0).End();
  r.Load(Smf(480, {t}));
  r.out.SetReady(false);
  r.out.ClearMessages();
  r.player.Play();
  r.Run(500);
  EXPECT_TRUE(r.out.Messages().empty());
  EXPECT_EQ(r.player.CurrentTick(), 0);
  r.out.SetReady(true);
  r.Run(200);
  auto m = r.out.Messages();
  ASSERT_FALSE(m.empty());
  EXPECT_EQ(m[0].bytes, (std::vector<uint8_t>{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
  EXPECT_EQ(m[0].timeMs, 1550);
  EXPECT_EQ(r.Notes().at(0).timeMs, 1641);
}

// The instruments are handed to the output when the song loads, before it
// plays: each program change's in the bank its channel had selected then
// (the drum channel's bank select chooses no other kit), and the reset's
// where a note comes first, each once, across tracks in the order they play.
TEST(MidiPlayback, LoadingASongPreparesTheInstrumentsItChooses) {
  Rig r;
  Trk a, b;
  a.D(0).B({0xC0, 48}).D(10).B({0xB0, 0, 8}).D(0).B({0xC0, 48}).D(10).B({0xC1, 48}).D(10).B({0xC0, 0});
  a.D(0).B({0x95, 60, 0}).D(0).B({0x95, 60, 90}).D(0).B({0x96, 60, 90}).D(0).End();
  b.D(5).B({0xB9, 0, 5}).D(0).B({0xC9, 25}).D(0).B({0x99, 38, 90}).D(20).B({0xC9, 25}).D(0).B({0xC3, 73});
  b.D(0).End();
  r.Load(Smf(480, {a, b}));
  using P = platform::MidiProgram;
  EXPECT_EQ(
      r.out.Prepared(),
      (std::vector<P>{
          {0, 48, false}, {0, 25, true}, {8, 48, false}, {0, 73, false}, {8, 0, false}, {0, 0, false}}));
  // A song whose drums come without a program change needs the standard kit.
  Trk d;
  d.D(0).B({0x99, 36, 100}).D(0).B({0xC9, 40}).D(0).End();
  r.Load(Smf(480, {d}));
  EXPECT_EQ(r.out.Prepared(), (std::vector<P>{{0, 0, true}, {0, 40, true}}));
}

TEST(MidiPlayback, StartTickIsHalfABeatBeforeTheFirstNote) {
  for (auto [first, start] : {std::pair{960, 720}, {100, 0}}) {
    Rig r;
    Trk t;
    t.D(0).B({0xB0, 7, 100}).D(first).B({0x90, 60, 100}).D(10).End();
    r.Load(Smf(480, {t}));
    r.player.Play();
    EXPECT_EQ(r.player.CurrentTick(), start);
  }
}

// Times of events in microseconds from tick 0, computed from the tempo map.
double MicrosAt(int64_t tick, const std::map<int64_t, double>& tempos, int division) {
  double us = 0, tempo = 500000;
  int64_t at = 0;
  for (auto& [t, v] : tempos) {
    if (t >= tick) break;
    us += (t - at) * tempo / division;
    at = t;
    tempo = v;
  }
  return us + (tick - at) * tempo / division;
}

TEST(MidiPlayback, NotesOfAMultiTempoSongLandWithinAMillisecond) {
  const int division = 480;
  std::map<int64_t, double> tempos = {
      {0, 450000}, {100, 600000}, {1500, 250000}, {2900, 1000000}, {3333, 437500}};
  Trk conductor;
  int64_t at = 0;
  for (auto& [t, v] : tempos) {
    conductor.D(uint32_t(t - at)).Tempo(uint32_t(v));
    at = t;
  }
  conductor.D(0).End();
  Trk notes;
  std::vector<int64_t> ticks = {960, 1200, 1499, 1500, 1777, 2900, 3000, 3333, 3334, 4000, 5111};
  at = 0;
  for (size_t i = 0; i < ticks.size(); ++i) {
    notes.D(uint32_t(ticks[i] - at)).B({0x90, int(40 + i), 100});
    at = ticks[i];
  }
  notes.D(0).End();
  Rig r;
  r.Load(Smf(division, {conductor, notes}));
  r.player.Play();
  ASSERT_EQ(r.player.CurrentTick(), 720);
  r.Run(6000);
  auto got = r.Notes();
  ASSERT_GE(got.size(), ticks.size());
  const double songStart = 1000 + 140 + 1;  // the first tick that advances
  for (size_t i = 0; i < ticks.size(); ++i) {
    double expect =
        songStart + (MicrosAt(ticks[i], tempos, division) - MicrosAt(720, tempos, division)) / 1000.0;
    EXPECT_NEAR(double(got[i].timeMs), expect, 1.0) << "note at tick " << ticks[i];
    EXPECT_EQ(got[i].bytes[1], 40 + i);
  }
}

TEST(MidiPlayback, LoopsBackToTheLoopPointOrStaysSilent) {
  // Without controller 111: back to the first event.
  {
    Rig r;
    r.Load(Smf(480, {Trk().D(0).B({0x90, 60, 100}).D(480).B({0x90, 61, 100}).D(0).End()}));
    r.player.Play();
    r.Run(140 + 1100);
    EXPECT_TRUE(r.player.Looped());
    EXPECT_GE(r.Notes().size(), 3u);
    EXPECT_EQ(r.Notes()[2].bytes[1], 60);
  }
  // With controller 111 at 1920: back to the first event at 1920.
  {
    Rig r;
    Trk t;
    t.D(0)
        .B({0x90, 60, 100})
        .D(1920)
        .B({0xB0, 111, 0})
        .D(0)
        .B({0x90, 62, 100})
        .D(480)
        .B({0x90, 63, 100})
        .D(0)
        .End();
    r.Load(Smf(480, {t}));
    EXPECT_EQ(r.player.LoopTick(), 1920);
    r.player.Play();
    r.Run(140 + 2600 + 600);
    auto n = r.Notes();
    ASSERT_GE(n.size(), 4u);
    EXPECT_EQ(n[3].bytes[1], 62);
    EXPECT_TRUE(r.player.Looped());
  }
  // Controller 111 on the last tick: plays once, then silent, looped and playing.
  {
    Rig r;
    r.Load(Smf(480, {Trk().D(0).B({0x90, 60, 100}).D(480).B({0xB0, 111, 0}).D(0).End()}));
    r.player.Play();
    r.Run(140 + 2000);
    EXPECT_EQ(r.Notes().size(), 1u);
    EXPECT_TRUE(r.player.Looped());
    EXPECT_TRUE(r.player.Playing());
  }
  // Every event on one tick: the loop must not spin.
  {
    Rig r;
    r.Load(Smf(480, {Trk().D(5).B({0x90, 60, 100}).D(0).B({0x90, 61, 100})}));
    r.player.Play();
    r.Run(300);
    EXPECT_TRUE(r.player.Looped());
  }
}

TEST(MidiPlayback, VolumeBalanceAndSongControllersAreScaled) {
  Rig r;
  Trk t;
  t.D(0).B({0x90, 60, 100}).D(480).B({0xB0, 7, 100}).D(0).B({0xB0, 10, 64}).D(480).End();
  r.Load(Smf(480, {t}));
  r.player.Play();
  r.player.SetVolume(50);  // before the volumes went out: kept for them
  r.player.SetBalance(0);
  r.Run(135);
  EXPECT_EQ(r.Controller(0, 7), std::vector<int>{50});
  EXPECT_EQ(r.Controller(3, 10), std::vector<int>{0});  // 64 + 0 - 100 clamped
  size_t mark = r.out.Messages().size();
  r.player.SetBalance(100);  // sent at once now
  EXPECT_EQ(r.Controller(5, 10, mark), std::vector<int>{127});
  r.player.SetVolume(30);
  EXPECT_EQ(r.Controller(5, 7, mark), std::vector<int>{30});
  mark = r.out.Messages().size();
  r.Run(600);
  EXPECT_EQ(r.Controller(0, 7, mark), std::vector<int>{30});    // the song's 100 at 30 %
  EXPECT_EQ(r.Controller(0, 10, mark), std::vector<int>{127});  // 64 + 200 - 100 clamped
  r.player.SetVolume(250);                                      // clamped to 100
  EXPECT_EQ(r.Controller(0, 7, mark).back(), 100);
}

TEST(MidiPlayback, FadesSendDecreasingVolumesEveryHundredMilliseconds) {
  Rig r;
  Trk t;
  t.D(0).B({0x90, 60, 100}).D(30000).End();
  r.Load(Smf(480, {t}));
  r.player.Play();
  r.Run(200);
  size_t mark = r.out.Messages().size();
  r.player.FadeOut(1000);
  r.Run(1500);
  auto v = r.Controller(0, 7, mark);
  ASSERT_GE(v.size(), 10u);
  for (size_t i = 1; i < v.size(); ++i) EXPECT_LT(v[i], v[i - 1]);
  EXPECT_EQ(v.back(), 0);
  EXPECT_LE(v.size(), 12u);
  std::vector<int64_t> times;
  for (auto& m : r.Since(mark))
    if (m.Is(0xB0, 7)) times.push_back(m.timeMs);
  for (size_t i = 2; i < times.size(); ++i) EXPECT_EQ(times[i] - times[i - 1], 100);
  EXPECT_EQ(r.player.FadeLevel(), 0);

  // A fade time of 0 or less means no fade, never a fade that never ends.
  r.player.FadeIn(-500);
  EXPECT_EQ(r.player.FadeLevel(), 100);
  r.player.FadeOut(-500);
  EXPECT_EQ(r.player.FadeLevel(), 0);
  r.player.FadeIn(1000);
  r.Run(1100);
  EXPECT_EQ(r.player.FadeLevel(), 100);
  EXPECT_EQ(r.Controller(0, 7).back(), 100);
}

TEST(MidiPlayback, TempoPercentScalesTheSongAndSysExEndsItsTick) {
  Rig r;
  Trk t;
  t.D(0).B({0x90, 60, 100}).D(480).B({0xF0, 3, 0x43, 0x10, 0xF7}).D(0).B({0x90, 61, 100}).D(0).End();
  r.Load(Smf(480, {t}));
  r.player.Play();
  r.player.SetTempo(200);  // Play reset it; the front sets it again after Play
  EXPECT_EQ(r.player.QuarterDuration(), 250000);
  size_t mark = r.out.Messages().size();
  r.Run(400);
  std::vector<Msg> song;
  for (auto& m : r.Since(mark))
    if (m.bytes[0] == 0xF0 && m.bytes.size() == 4) song.push_back(m);
    else if ((m.bytes[0] & 0xF0) == 0x90) song.push_back(m);
  ASSERT_GE(song.size(), 3u);  // then the song starts again from its first note
  EXPECT_EQ(song[0].timeMs, 1141);
  // Tick 480 at 1.92 ticks a millisecond: the 250th advancing tick.
  EXPECT_EQ(song[1].bytes, (std::vector<uint8_t>{0xF0, 0x43, 0x10, 0xF7}));
  EXPECT_EQ(song[1].timeMs, 1390);
  EXPECT_TRUE(song[2].Is(0x90, 61));  // the note after it waits a tick
  EXPECT_EQ(song[2].timeMs, 1391);
}

TEST(MidiPlayback, StopSilencesEveryChannelAndNothingFollows) {
  Rig r;
  Trk t;
  for (int i = 0; i < 200; ++i) t.D(10).B({0x90, 60, 100});
  t.D(0).End();
  r.Load(Smf(96, {t}));
  r.player.Play();
  r.Run(400);
  r.player.Stop();
  EXPECT_FALSE(r.player.Playing());
  EXPECT_FALSE(r.player.Looped());
  size_t mark = r.out.Messages().size();
  r.Run(500);
  EXPECT_EQ(r.out.Messages().size(), mark);
  auto all = r.out.Messages();
  for (int ch = 0; ch < 16; ++ch) {
    EXPECT_TRUE(all[mark - 32 + ch * 2].Is(uint8_t(0xB0 | ch), 64));
    EXPECT_TRUE(all[mark - 32 + ch * 2 + 1].Is(uint8_t(0xB0 | ch), 123));
  }
}

// A MIDI output that is also a mixer source: it stamps every message with
// the number of frames rendered before it, the frame it is heard from.
class FrameStampOut : public platform::MidiOut, public platform::MixerSource {
 public:
  struct Stamp {
    int64_t frame;
    uint32_t msg;  // 0 for a long message
  };
  void Open() override {}
  void Close() override {}
  bool IsOpen() const override { return true; }
  void ShortMsg(uint32_t msg) override {
    std::lock_guard<std::mutex> g(mu_);
    stamps_.push_back({frames_, msg});
  }
  void LongMsg(const uint8_t*, size_t) override {
    std::lock_guard<std::mutex> g(mu_);
    stamps_.push_back({frames_, 0});
  }
  void Reset() override {}
  void MixInto(float*, int frames) override {
    std::lock_guard<std::mutex> g(mu_);
    frames_ += frames;
  }
  std::vector<Stamp> Stamps() {
    std::lock_guard<std::mutex> g(mu_);
    return stamps_;
  }

 private:
  std::mutex mu_;
  int64_t frames_ = 0;
  std::vector<Stamp> stamps_;
};

TEST(MidiOnAudioClock, EventsLandOnTheFirstFrameOfTheirMillisecond) {
  for (int block : {1000, 441, 4096, 37}) {
    SCOPED_TRACE(block);
    platform::HeadlessAudioDevice device;
    platform::Mixer& mixer = device.GetMixer();
    FrameStampOut out;
    mixer.AddSource(&out);
    {
      TMidiPlayer player(out, mixer);
      Trk t;
      t.D(0).B({0x90, 60, 100}).D(480).B({0xF0, 1, 0xF7}).D(0).B({0x90, 62, 100}).D(0).End();
      auto f = Smf(480, {t});
      player.LoadFromMemory(f.data(), f.size());
      player.Play();
      for (int rendered = 0; rendered < 44100; rendered += block) device.Render(block);
      player.Stop();
    }
    mixer.RemoveSource(&out);
    // Millisecond k starts at frame ceil(k * 44100 / 1000).
    auto frameOf = [](int64_t ms) { return (ms * 44100 + 999) / 1000; };
    // The System On at 50 ms, then the song: its first note at 141 ms, the
    // message at tick 480 (500 ms later) and the note after it a
    // millisecond after that.
    auto stamps = out.Stamps();
    std::vector<std::pair<int64_t, uint32_t>> song;  // notes and long messages from the first note on
    for (auto& s : stamps)
      if ((s.msg & 0xF0) == 0x90 || (s.msg == 0 && !song.empty())) song.push_back({s.frame, s.msg});
    ASSERT_FALSE(stamps.empty());
    EXPECT_EQ(stamps[16].msg, 0u);  // after the 16 resets of the load
    EXPECT_EQ(stamps[16].frame, frameOf(50));
    ASSERT_GE(song.size(), 3u);
    EXPECT_EQ(song[0].first, frameOf(141));
    EXPECT_EQ(song[0].second & 0xFFFF, 0x3C90u);
    EXPECT_EQ(song[1].first, frameOf(640));
    EXPECT_EQ(song[2].first, frameOf(641));
    EXPECT_EQ(song[2].second & 0xFFFF, 0x3E90u);
  }
}

TEST(MidiOnAudioClock, TheStartUpHandShakeKeepsItsTimesInRenderedMilliseconds) {
  platform::HeadlessAudioDevice device;
  platform::RecordingMidiOut out(device.GetMixer().GetClock());
  TMidiPlayer player(out, device.GetMixer());
  device.Render(4410);  // the clock runs before any song: 100 ms
  Trk t;
  t.D(0).B({0x90, 60, 100}).D(10).End();
  auto f = Smf(480, {t});
  player.LoadFromMemory(f.data(), f.size());
  out.ClearMessages();
  player.Play();
  device.Render(44100 / 4);
  std::map<int, int64_t> firstAt;  // first byte pair -> time
  for (auto& m : out.Messages()) {
    int key = m.bytes[0] == 0xF0 ? 0xF0 : (m.bytes[0] & 0xF0) == 0xB0 ? 0xB000 | m.bytes[1] : m.bytes[0];
    firstAt.emplace(key, m.timeMs);
  }
  EXPECT_EQ(firstAt[0xF0], 150);
  EXPECT_EQ(firstAt[0xB000 | 101], 200);
  EXPECT_EQ(firstAt[0xB000 | 7], 220);
  EXPECT_EQ(firstAt[0xB000 | 10], 230);
  EXPECT_EQ(firstAt[0x90], 241);
}

// Play, Stop and loads on this thread while another renders the sound (and
// so ticks the player): the sanitizer builds watch the shared state, and no
// note may follow Stop's all-notes-off.
TEST(MidiOnAudioClock, RenderingWhilePlayStopAndLoadAreHammeredLeavesNoNoteAfterStop) {
  platform::HeadlessAudioDevice device;
  platform::RecordingMidiOut out(device.GetMixer().GetClock());
  TMidiPlayer player(out, device.GetMixer());
  Trk t;
  for (int i = 0; i < 300; ++i) t.D(1).B({0x90, 60, 100});
  t.D(0).End();
  auto f = Smf(24, {t});
  std::atomic<bool> quit{false};
  std::thread audio([&] {
    while (!quit) device.Render(441);
  });
  for (int i = 0; i < 300; ++i) {
    if (i % 3 == 0) player.LoadFromMemory(f.data(), f.size());
    player.Play();
    player.SetTempo(50 + i);
    player.FadeIn(i % 7);
    std::this_thread::yield();
    player.Stop();
  }
  player.Play();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  player.Stop();
  size_t mark = out.Messages().size();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  quit = true;
  audio.join();
  EXPECT_EQ(out.Messages().size(), mark);
}

}  // namespace

namespace {

// Damaged copies of a good file: the parser raises only its own error and
// never reads outside the file (the sanitizer build watches).
TEST(MidiParse, MutatedFilesRaiseOnlyTheFileError) {
  Trk a, b;
  a.D(0).Tempo(400000).D(0).B({0xF0, 3, 1, 2, 0xF7}).D(10).B({0x90, 60, 100}).D(5).B({61, 90}).D(0).End();
  b.D(3).B({0xB0, 111, 0}).D(7).B({0xFF, 0x01, 2, 'h', 'i'}).D(0).B({0xC0, 3}).D(0).End();
  const auto good = Smf(96, {a, b});
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  for (int i = 0; i < 5000; ++i) {
    auto f = good;
    int edits = 1 + next() % 4;
    for (int k = 0; k < edits; ++k) f[next() % f.size()] = uint8_t(next());
    if (next() % 4 == 0) f.resize(next() % f.size());
    try {
      TMidiSong s = ParseMidiFile(f.data(), f.size());
      EXPECT_LE(s.events.Count(), TMidiEventList::kCapacity);
    } catch (const EInvalidMidiFile&) {}
  }
}

}  // namespace
