#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/headless_audio_device.h"
#include "platform/log/log.h"
#include "platform/midi/midi_out.h"

namespace {

TEST(MidiSynth, ANoteOnTheGeneralMidiSynthesizerIsHeard) {
  if (platform::FindGeneralMidiSoundfont().empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
  platform::HeadlessAudioDevice dev;
  auto out = platform::CreateSynthMidiOut(dev);
  ASSERT_NO_THROW(out->Open());
  EXPECT_TRUE(out->IsOpen());
  ASSERT_TRUE(out->WaitReady());
  const uint8_t gmOn[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
  out->LongMsg(gmOn, sizeof gmOn);
  out->ShortMsg(0x90 | 60 << 8 | 110 << 16);
  auto sound = dev.Render(4410);
  int peak = 0;
  for (int16_t s : sound) peak = std::max(peak, std::abs(int(s)));
  EXPECT_GT(peak, 200);
  out->Reset();
  dev.Render(44100);  // the release dies away
  sound = dev.Render(4410);
  peak = 0;
  for (int16_t s : sound) peak = std::max(peak, std::abs(int(s)));
  EXPECT_LT(peak, 50);
  out->Close();
  EXPECT_FALSE(out->IsOpen());
}

// Zero crossings of the left channel: twice the pitch of a plain tone.
int Crossings(const std::vector<int16_t>& stereo) {
  int n = 0;
  for (size_t i = 2; i < stereo.size(); i += 2) n += (stereo[i - 2] < 0) != (stereo[i] < 0);
  return n;
}

TEST(MidiSynth, HalfRateSynthesisKeepsPitchLevelAndLength) {
  if (platform::FindGeneralMidiSoundfont().empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
  std::vector<int16_t> sound[2];
  for (bool half : {false, true}) {
    platform::HeadlessAudioDevice dev;
    platform::SynthQuality q;
    q.halfRate = half;
    auto out = platform::CreateSynthMidiOut(dev, "", q);
    out->Open();
    ASSERT_TRUE(out->WaitReady());
    out->ShortMsg(0xC0 | 73 << 8);              // flute: nearly a sine
    out->ShortMsg(0x90 | 69 << 8 | 100 << 16);  // 440 Hz
    dev.Render(4410);
    // Odd block lengths make the doubling carry frames across blocks.
    for (int n : {441, 1, 2047, 3, 1918}) {
      auto b = dev.Render(n);
      sound[half].insert(sound[half].end(), b.begin(), b.end());
    }
  }
  ASSERT_EQ(sound[0].size(), sound[1].size());
  const double seconds = sound[0].size() / 2 / 44100.0;
  EXPECT_NEAR(Crossings(sound[1]) / seconds / 2, 440, 15);
  EXPECT_NEAR(Crossings(sound[1]), Crossings(sound[0]), 0.03 * Crossings(sound[0]));
  auto rms = [](const std::vector<int16_t>& v) {
    double a = 0;
    for (int16_t x : v) a += double(x) * x;
    return std::sqrt(a / v.size());
  };
  EXPECT_GT(rms(sound[0]), 300);
  EXPECT_NEAR(rms(sound[1]), rms(sound[0]), 0.1 * rms(sound[0]));
}

// A song starts with a General MIDI reset (a system reset in the
// synthesizer), and songs may bring other resets: the synthesis quality holds
// after each, so a note sounds exactly as on a synthesizer never reset.
TEST(MidiSynth, QualityHoldsAfterEveryReset) {
  if (platform::FindGeneralMidiSoundfont().empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
  const std::vector<std::vector<uint8_t>> resets = {
      {},                                                                  // none
      {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7},                                // General MIDI on
      {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7},  // GS reset
      {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7},              // XG system on
  };
  for (bool half : {false, true}) {
    std::vector<std::vector<int16_t>> sound;
    for (const auto& reset : resets) {
      platform::HeadlessAudioDevice dev;
      platform::SynthQuality q;
      q.halfRate = half;
      auto out = platform::CreateSynthMidiOut(dev, "", q);
      out->Open();
      ASSERT_TRUE(out->WaitReady());
      if (!reset.empty()) out->LongMsg(reset.data(), reset.size());
      out->ShortMsg(0xC0 | 0 << 8);               // piano: rich in overtones
      out->ShortMsg(0x90 | 84 << 8 | 110 << 16);  // high, so the interpolation shows
      sound.push_back(dev.Render(4410));
    }
    for (size_t i = 1; i < sound.size(); ++i)
      EXPECT_EQ(sound[i], sound[0]) << "reset " << i << (half ? " at half rate" : "");
  }
}

// With samples on demand the synthesizer reads only the instruments chosen
// (the General MIDI soundfont is 148 MB), when they are prepared: a song's
// program changes to them then wait for no disk. The prepared instruments
// sound just as on a synthesizer that read the whole soundfont. What it reads
// of the soundfont is counted as it reads it, the same on every machine and
// build.
TEST(MidiSynth, InstrumentsAreReadOnDemandAndSoundAsWhenAllAreRead) {
  const std::string soundfont = platform::FindGeneralMidiSoundfont();
  if (soundfont.empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
  const int64_t fileBytes = static_cast<int64_t>(std::filesystem::file_size(soundfont));
  std::vector<int16_t> sound[2];
  int64_t opened[2] = {}, prepared[2] = {}, played[2] = {};
  for (bool onDemand : {true, false}) {
    const int64_t before = platform::SoundfontBytesRead();
    platform::HeadlessAudioDevice dev;
    platform::SynthQuality q;
    q.samplesOnDemand = onDemand;
    auto out = platform::CreateSynthMidiOut(dev, "", q);
    out->Open();
    ASSERT_TRUE(out->WaitReady());
    opened[onDemand] = platform::SoundfontBytesRead() - before;
    out->PrepareInstruments({{0, 0, false}, {0, 48, false}, {0, 73, false}, {0, 0, true}});
    prepared[onDemand] = platform::SoundfontBytesRead() - before;
    out->ShortMsg(0xC0 | 48 << 8);              // strings
    out->ShortMsg(0xC1 | 73 << 8);              // flute
    out->ShortMsg(0x90 | 60 << 8 | 110 << 16);  // strings
    out->ShortMsg(0x91 | 72 << 8 | 110 << 16);  // flute
    out->ShortMsg(0x99 | 38 << 8 | 110 << 16);  // snare
    out->ShortMsg(0x92 | 67 << 8 | 110 << 16);  // piano
    sound[onDemand] = dev.Render(8820);
    played[onDemand] = platform::SoundfontBytesRead() - before;
  }
  EXPECT_EQ(sound[1], sound[0]);
  // The whole soundfont: its samples, nearly all of the file, when it opens.
  EXPECT_GT(opened[0], fileBytes * 9 / 10);
  EXPECT_EQ(played[0], opened[0]);
  // On demand: four instruments, a small part of it, when they are prepared,
  // and nothing more while they play.
  EXPECT_GT(prepared[1], opened[1]);
  EXPECT_LT(prepared[1], fileBytes / 3) << "bytes read with samples on demand";
  EXPECT_EQ(played[1], prepared[1]);
}

// A synthesizer reading its samples on demand resets the song's channels one
// by one on General MIDI System On (so that the instruments prepared beyond
// them stay): whatever a song left on them (a sounding note included), what
// follows sounds exactly as on a synthesizer never played.
TEST(MidiSynth, TheSongResetPutsEveryChannelBackAsOnASynthesizerNeverPlayed) {
  if (platform::FindGeneralMidiSoundfont().empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
  const size_t kSounding = 5;  // the cases that leave a note sounding
  const std::vector<std::vector<uint32_t>> leftOvers = {
      {0xB0 | 0 << 8 | 8 << 16, 0xC0 | 48 << 8},                // bank 8, strings
      {0xB0 | 7 << 8 | 40 << 16, 0xB0 | 10 << 8 | 10 << 16},    // volume, pan
      {0xB0 | 11 << 8 | 60 << 16, 0xB0 | 1 << 8 | 100 << 16},   // expression, modulation
      {0xB0 | 91 << 8 | 100 << 16, 0xB0 | 74 << 8 | 20 << 16},  // reverb send, brightness
      {0xB0 | 101 << 8, 0xB0 | 100 << 8, 0xB0 | 6 << 8 | 12 << 16, 0xE0 | 100 << 16},  // bend range, bend
      {0xB0 | 64 << 8 | 127 << 16, 0x90 | 64 << 8 | 100 << 16},                        // sustain, a note held
      {0x93 | 64 << 8 | 100 << 16},                                                    // a note sounding
      {0xB0 | 99 << 8 | 120 << 16, 0xB0 | 98 << 8 | 8 << 16, 0xB0 | 6 << 8 | 30 << 16},  // filter offset
      {0xC9 | 25 << 8, 0xC3 | 73 << 8, 0xB3 | 8 << 8},  // kit, flute, balance
  };
  const uint32_t after[] = {0x90 | 60 << 8 | 110 << 16, 0x99 | 38 << 8 | 110 << 16,
                            0x93 | 67 << 8 | 110 << 16, 0xE0 | 80 << 16};
  const uint8_t gmOn[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
  for (size_t k = 0; k < leftOvers.size(); ++k) {
    std::vector<int16_t> sound[2];
    for (bool played : {false, true}) {
      platform::HeadlessAudioDevice dev;
      platform::SynthQuality q;
      q.samplesOnDemand = true;
      auto out = platform::CreateSynthMidiOut(dev, "", q);
      out->Open();
      ASSERT_TRUE(out->WaitReady());
      if (played)
        for (uint32_t m : leftOvers[k]) out->ShortMsg(m);
      dev.Render(2205);
      out->LongMsg(gmOn, sizeof gmOn);
      dev.Render(2205);
      for (uint32_t m : after) out->ShortMsg(m);
      sound[played] = dev.Render(8820);
    }
    if (k == kSounding || k == kSounding + 1) {
      // The voices cut off leave a trace at the start of the next notes,
      // under one per cent of full scale.
      ASSERT_EQ(sound[1].size(), sound[0].size());
      int worst = 0;
      for (size_t i = 0; i < sound[0].size(); ++i)
        worst = std::max(worst, std::abs(sound[1][i] - sound[0][i]));
      EXPECT_LT(worst, 328) << "left over: case " << k;
    } else {
      EXPECT_EQ(sound[1], sound[0]) << "left over: case " << k;
    }
  }
}

// A song as the sequencer sends it: each message after a pause of so many
// frames (kGmOn for the General MIDI reset), the steps from loopFrom on
// played `passes` times over without a reset between, as a song's loop plays
// them. `instruments` is what the player prepares when it loads the song.
constexpr uint32_t kGmOn = 0xFFFFFFFF;
struct SentSong {
  std::vector<platform::MidiProgram> instruments;
  std::vector<std::pair<int, uint32_t>> steps;
  size_t loopFrom = 0;
  int passes = 1;
};

// The songs played one after the other as the player plays them: stopped
// (sustain and notes off), their controllers reset when loaded, their
// instruments prepared, the General MIDI reset first.
std::vector<int16_t> PlaySongs(const std::vector<SentSong>& songs, bool onDemand, bool prepared) {
  platform::HeadlessAudioDevice dev;
  platform::SynthQuality q;
  q.samplesOnDemand = onDemand;
  auto out = platform::CreateSynthMidiOut(dev, "", q);
  out->Open();
  if (!out->WaitReady()) return {};
  const uint8_t gmOn[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
  std::vector<int16_t> sound;
  auto render = [&](int frames) {
    if (frames <= 0) return;
    auto b = dev.Render(frames);
    sound.insert(sound.end(), b.begin(), b.end());
  };
  for (size_t s = 0; s < songs.size(); ++s) {
    const SentSong& song = songs[s];
    for (uint32_t ch = 0; s > 0 && ch < 16; ++ch) {
      out->ShortMsg(0xB0 | ch | 64 << 8);
      out->ShortMsg(0xB0 | ch | 123 << 8);
    }
    for (uint32_t ch = 0; ch < 16; ++ch) out->ShortMsg(0xB0 | ch | 121 << 8);
    if (prepared) out->PrepareInstruments(song.instruments);
    render(2205);
    out->LongMsg(gmOn, sizeof gmOn);
    for (int pass = 0; pass < song.passes; ++pass) {
      for (size_t i = pass == 0 ? 0 : song.loopFrom; i < song.steps.size(); ++i) {
        render(song.steps[i].first);
        if (song.steps[i].second == kGmOn) out->LongMsg(gmOn, sizeof gmOn);
        else out->ShortMsg(song.steps[i].second);
      }
    }
    render(4410);
  }
  return sound;
}

// A song sounds, sample for sample, as on a synthesizer that read the whole
// soundfont, whether its instruments were prepared or are read as the song
// chooses them: a bank select before a channel's first note holds for its
// next program change, the drum channel keeps its kits, and a loop or a reset
// leaves each channel as the whole synthesizer does.
TEST(MidiSynth, SongsSoundAsWithTheWholeSoundfont) {
  if (platform::FindGeneralMidiSoundfont().empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
  auto cc = [](uint32_t ch, uint32_t c, uint32_t v) { return 0xB0 | ch | c << 8 | v << 16; };
  auto pc = [](uint32_t ch, uint32_t p) { return 0xC0 | ch | p << 8; };
  auto on = [](uint32_t ch, uint32_t key) { return 0x90 | ch | key << 8 | 110 << 16; };
  auto off = [](uint32_t ch, uint32_t key) { return 0x80 | ch | key << 8; };
  struct Case {
    const char* name;
    std::vector<SentSong> songs;
    std::vector<std::pair<int, int>> silent;  // frames silent in every render, from and to
  };
  const Case cases[] = {
      {"bank select, a note, then a program change in that bank",
       {{{{0, 0, false}, {8, 48, false}},
         {{0, cc(0, 0, 8)}, {100, on(0, 60)}, {2205, off(0, 60)}, {100, pc(0, 48)}, {0, on(0, 64)}}}}},
      {"bank select and a note on several channels, bank LSB too",
       {{{{0, 0, false}, {8, 80, false}, {16, 25, false}, {8, 4, false}},
         {{0, cc(1, 0, 8)},
          {0, cc(2, 0, 16)},
          {0, cc(2, 32, 3)},
          {0, cc(3, 0, 8)},
          {50, on(1, 67)},
          {0, on(2, 55)},
          {441, on(3, 48)},
          {2205, pc(1, 80)},
          {0, pc(2, 25)},
          {0, pc(3, 4)},
          {0, on(1, 72)},
          {0, on(2, 59)},
          {0, on(3, 60)}}}}},
      {"a bank the soundfont lacks falls back to bank 0",
       {{{{0, 0, false}, {3, 48, false}, {8, 0, false}},
         {{0, cc(4, 0, 3)},
          {0, on(4, 60)},
          {2205, pc(4, 48)},
          {0, on(4, 62)},
          {2205, cc(4, 0, 8)},
          {0, pc(4, 0)},
          {0, on(4, 64)}}}}},
      {"the drum channel ignores bank selects and keeps its kits",
       {{{{0, 0, true}, {0, 25, true}},
         {{0, cc(9, 0, 8)},
          {0, on(9, 38)},
          {2205, pc(9, 25)},
          {0, on(9, 38)},
          {2205, cc(9, 0, 0)},
          {0, on(9, 36)}}}}},
      {"a loop plays its bank selects and notes again without a reset",
       {{{{0, 0, false}, {8, 48, false}, {16, 25, false}, {0, 0, true}},
         {{0, cc(5, 0, 8)},
          {0, on(5, 60)},
          {0, on(9, 42)},
          {2205, off(5, 60)},
          {0, pc(5, 48)},
          {0, on(5, 60)},
          {2205, off(5, 60)},
          {0, cc(5, 0, 16)},
          {0, on(5, 67)},
          {0, on(9, 42)},
          {2205, off(5, 67)},
          {0, pc(5, 25)},
          {0, cc(5, 0, 8)},
          {0, on(5, 67)}},
         4,
         3}}},
      {"bank selects after a reset in mid-song and in the song after",
       {{{{8, 48, false}, {0, 0, false}, {8, 80, false}},
         {{0, cc(6, 0, 8)},
          {0, pc(6, 48)},
          {0, on(6, 60)},
          {2205, cc(6, 120, 0)},
          {2205, kGmOn},
          {100, cc(6, 0, 8)},
          {0, on(6, 64)},
          {2205, pc(6, 80)},
          {0, on(6, 67)},
          {2205, cc(6, 120, 0)}}},
        {{{0, 0, false}, {8, 4, false}},
         {{0, cc(6, 0, 8)}, {0, on(6, 60)}, {2205, pc(6, 4)}, {0, on(6, 62)}}}}},
      {"a reset cuts off what sounds: a note held over it, the song before's release",
       {{{{8, 48, false}, {0, 0, false}},
         {{0, cc(7, 0, 8)},
          {0, pc(7, 48)},
          {0, cc(7, 10, 20)},
          {0, on(7, 60)},
          {0, on(11, 72)},
          {2205, kGmOn},
          {100, on(7, 64)},
          {2205, off(7, 60)}}},
        {{{0, 0, false}}, {{2205, on(7, 60)}}}},
       // From the block after each reset (frames 4410 and 13330), its first
       // frames owed to the half-rate doubling, to the next note's block.
       {{4488, 4608}, {13448, 15616}}},
  };
  for (const Case& c : cases) {
    const std::vector<int16_t> whole = PlaySongs(c.songs, false, true);
    int peak = 0;
    for (int16_t x : whole) peak = std::max(peak, std::abs(int(x)));
    EXPECT_GT(peak, 1000) << c.name;
    for (auto [from, to] : c.silent)
      for (int f = from; f < to; ++f)
        ASSERT_EQ(whole[f * 2] | whole[f * 2 + 1], 0) << c.name << ": still sounding at frame " << f;
    for (bool prepared : {true, false}) {
      const std::vector<int16_t> sound = PlaySongs(c.songs, true, prepared);
      ASSERT_EQ(sound.size(), whole.size()) << c.name;
      size_t first = sound.size();
      int worst = 0;
      for (size_t i = 0; i < sound.size(); ++i) {
        const int d = std::abs(sound[i] - whole[i]);
        if (d > 0 && first == sound.size()) first = i;
        worst = std::max(worst, d);
      }
      EXPECT_EQ(worst, 0) << c.name << (prepared ? ", prepared" : ", unprepared") << ": from frame "
                          << first / 2;
    }
  }
}

TEST(MidiSynth, NoSoundfontOrNoDeviceFailsToOpen) {
  platform::HeadlessAudioDevice dev;
  dev.SetFailOpen(true);
  auto out = platform::CreateSynthMidiOut(dev);
  if (!platform::FindGeneralMidiSoundfont().empty()) {
    EXPECT_THROW(out->Open(), platform::MidiOutError);
  }
  EXPECT_FALSE(out->IsOpen());
  out->ShortMsg(0x90 | 60 << 8 | 100 << 16);  // ignored while closed
  // A named soundfont that does not exist falls back to the system's.
  EXPECT_EQ(platform::FindGeneralMidiSoundfont("/nonexistent/x.sf2"), platform::FindGeneralMidiSoundfont());
}

// The soundfont loads on a thread of its own: one that cannot be loaded
// closes the output again, silent, and the log says so once.
TEST(MidiSynth, ASoundfontThatCannotBeLoadedClosesTheOutput) {
  const std::string bogus =
      (std::filesystem::temp_directory_path() / ("bogus_" + std::to_string(::getpid()) + ".sf2")).string();
  std::ofstream(bogus, std::ios::binary) << "RIFF\x04\0\0\0sfbk";
  platform::ScopedLogCapture log;
  platform::HeadlessAudioDevice dev;
  auto out = platform::CreateSynthMidiOut(dev, bogus);
  ASSERT_NO_THROW(out->Open());
  EXPECT_FALSE(out->WaitReady());
  EXPECT_FALSE(out->IsOpen());
  const uint8_t gmOn[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
  out->LongMsg(gmOn, sizeof gmOn);
  out->ShortMsg(0x90 | 60 << 8 | 110 << 16);
  for (int16_t s : dev.Render(4410)) ASSERT_EQ(s, 0);
  EXPECT_THROW(out->Open(), platform::MidiOutError);  // not tried again
  EXPECT_FALSE(out->WaitReady());
  out->Close();
  EXPECT_FALSE(out->IsOpen());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("MIDI music is off")) << log.Lines()[0];
  EXPECT_TRUE(log.Contains(bogus));
  std::filesystem::remove(bogus);
}

}  // namespace
