// Audio costs: mixing 10 ms of sound (16 sound voices and a music voice,
// with and without the MIDI synthesizer), a song's timing with the
// soundfont's instruments read on demand, loading a 100,000-event MIDI
// file, and starting a long WAVE music. The "realtime" counter is seconds of
// sound made per second of CPU: the real-time factor.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/Anchored.h"
#include "media/MidiPlay.h"
#include "media/WavePlayer.h"
#include "platform/audio/headless_audio_device.h"
#include "platform/clock/clock.h"
#include "platform/events/main_thread.h"
#include "platform/midi/midi_out.h"

namespace {

std::shared_ptr<platform::PcmSound> Noise(int frames, int channels, int rate) {
  auto s = std::make_shared<platform::PcmSound>();
  s->channels = channels;
  s->rate = rate;
  s->samples.resize(static_cast<size_t>(frames) * channels);
  uint32_t x = 1;
  for (auto& v : s->samples) v = static_cast<int16_t>((x = x * 1664525u + 1013904223u) >> 16);
  return s;
}

void AddVoices(platform::Mixer& m) {
  const int rates[] = {11025, 22050, 44100, 8000};
  for (int i = 0; i < 16; ++i) {
    int v = m.CreateVoice(Noise(44100, 1 + i % 2, rates[i % 4]));
    m.SetVolume(v, -100 * i);
    m.SetPan(v, (i - 8) * 300);
    m.SetFrequency(v, rates[i % 4] * (50 + 10 * i) / 100);
    m.Play(v, true);
  }
  int music = m.CreateVoice(Noise(44100 * 4, 2, 44100));
  m.Play(music, true);
}

void ReportRealtime(benchmark::State& state, int frames) {
  state.counters["realtime"] = benchmark::Counter(static_cast<double>(state.iterations()) * frames / 44100.0,
                                                  benchmark::Counter::kIsRate);
}

void BM_Mix16VoicesAndMusic10ms(benchmark::State& state) {
  platform::HeadlessAudioDevice dev;
  AddVoices(dev.GetMixer());
  std::vector<int16_t> out(441 * 2);
  for (auto _ : state) {
    dev.GetMixer().Render(out.data(), 441);
    benchmark::DoNotOptimize(out.data());
  }
  ReportRealtime(state, 441);
}
BENCHMARK(BM_Mix16VoicesAndMusic10ms);

void BM_MixWithSynthesizer10ms(benchmark::State& state) {
  if (platform::FindGeneralMidiSoundfont().empty()) {
    state.SkipWithError("no General MIDI soundfont");
    return;
  }
  platform::HeadlessAudioDevice dev;
  AddVoices(dev.GetMixer());
  platform::SynthQuality quality;
  quality.halfRate = state.range(1) != 0;
  auto midi = platform::CreateSynthMidiOut(dev, "", quality);
  midi->Open();
  midi->WaitReady();
  const int notes = static_cast<int>(state.range(0));  // sounding at once
  for (int i = 0; i < notes; ++i) {
    const int ch = i % 10;
    if (i < 10) midi->ShortMsg(0xC0 | ch | (ch * 8) << 8);
    midi->ShortMsg(0x90 | ch | (48 + ch * 3 + (i / 10) * 4) << 8 | 90 << 16);
  }
  std::vector<int16_t> out(441 * 2);
  for (auto _ : state) {
    dev.GetMixer().Render(out.data(), 441);
    benchmark::DoNotOptimize(out.data());
  }
  ReportRealtime(state, 441);
}
// Arguments: notes sounding at once, half-rate synthesis.
BENCHMARK(BM_MixWithSynthesizer10ms)
    ->Args({8, 1})
    ->Args({16, 1})
    ->Args({30, 1})
    ->Args({16, 0})
    ->Args({30, 0});

// The game's set-up: the sequencer ticked by the mixer every millisecond
// (so the mixer renders in blocks of a millisecond), playing a song that
// holds 16 notes and adds a controller change every beat.
void BM_MixWithSequencedSong10ms(benchmark::State& state) {
  if (platform::FindGeneralMidiSoundfont().empty()) {
    state.SkipWithError("no General MIDI soundfont");
    return;
  }
  platform::HeadlessAudioDevice dev;
  AddVoices(dev.GetMixer());
  auto midi = platform::CreateSynthMidiOut(dev);
  midi->Open();
  midi->WaitReady();
  std::vector<uint8_t> t;
  for (int i = 0; i < 16; ++i) t.insert(t.end(), {0, uint8_t(0x90 | (i % 10)), uint8_t(48 + i * 2), 90});
  for (int i = 0; i < 2000; ++i) t.insert(t.end(), {0x83, 0x60, 0xB0, 1, uint8_t(i % 128)});
  t.insert(t.end(), {0, 0xFF, 0x2F, 0});
  std::vector<uint8_t> f = {'M',
                            'T',
                            'h',
                            'd',
                            0,
                            0,
                            0,
                            6,
                            0,
                            0,
                            0,
                            1,
                            1,
                            0xE0,
                            'M',
                            'T',
                            'r',
                            'k',
                            uint8_t(t.size() >> 24),
                            uint8_t(t.size() >> 16),
                            uint8_t(t.size() >> 8),
                            uint8_t(t.size())};
  f.insert(f.end(), t.begin(), t.end());
  TMidiPlayer player(*midi, dev.GetMixer());
  player.LoadFromMemory(f.data(), f.size());
  player.Play();
  std::vector<int16_t> out(441 * 2);
  for (int i = 0; i < 30; ++i) dev.GetMixer().Render(out.data(), 441);  // past the start-up
  for (auto _ : state) {
    dev.GetMixer().Render(out.data(), 441);
    benchmark::DoNotOptimize(out.data());
  }
  ReportRealtime(state, 441);
}
BENCHMARK(BM_MixWithSequencedSong10ms);

// A song of notes heard one at a time, most of them right after a program
// change on their channel (the first on the instruments the reset chooses):
// each sounds 150 ms, is cut off (all sound off) at 300 ms, and the next
// begins at 400 ms, so each note's first audible frame stands out.
std::vector<uint8_t> ProgramChangeSong() {
  struct Note {
    int channel, program, key;  // program -1: none (the reset's)
  };
  const Note notes[] = {{0, -1, 60}, {9, -1, 38}, {0, 48, 60}, {1, 73, 72}, {2, 24, 55}, {0, 56, 64},
                        {3, 40, 67}, {9, 25, 42}, {0, 0, 60},  {4, 19, 48}, {1, 33, 40}, {5, 11, 76}};
  std::vector<uint8_t> t;
  auto delta = [&](uint32_t v) {
    if (v >= 128) t.push_back(static_cast<uint8_t>(0x80 | (v >> 7)));
    t.push_back(static_cast<uint8_t>(v & 0x7F));
  };
  uint32_t gap = 240;  // ticks at 480 a beat of 500 ms
  for (const Note& n : notes) {
    const uint8_t ch = static_cast<uint8_t>(n.channel);
    if (n.program >= 0) {
      delta(gap), gap = 0;
      t.insert(t.end(), {uint8_t(0xC0 | ch), uint8_t(n.program)});
    }
    delta(gap);
    t.insert(t.end(), {uint8_t(0x90 | ch), uint8_t(n.key), 110});
    delta(144);
    t.insert(t.end(), {uint8_t(0x80 | ch), uint8_t(n.key), 0});
    delta(144);
    t.insert(t.end(), {uint8_t(0xB0 | ch), 120, 0});
    gap = 96;
  }
  t.insert(t.end(), {0, 0xFF, 0x2F, 0});
  std::vector<uint8_t> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
  const uint32_t n = static_cast<uint32_t>(t.size());
  f.insert(f.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
  f.insert(f.end(), t.begin(), t.end());
  return f;
}

// The first frame of each sound heard after at least 50 ms of silence.
std::vector<int64_t> Onsets(const std::vector<int16_t>& stereo) {
  std::vector<int64_t> r;
  int64_t quiet = 1 << 30;
  for (size_t i = 0; i + 1 < stereo.size(); i += 2) {
    const bool heard = std::abs(int(stereo[i])) > 100 || std::abs(int(stereo[i + 1])) > 100;
    if (heard && quiet >= 2205) r.push_back(static_cast<int64_t>(i / 2));
    quiet = heard ? 0 : quiet + 1;
  }
  return r;
}

// The synthesizer as the sequencer sees it, but deaf to PrepareInstruments:
// every instrument is then read when the song chooses it.
struct Unprepared : platform::MidiOut {
  explicit Unprepared(platform::MidiOut& o) : out(o) {}
  void Open() override { out.Open(); }
  void Close() override { out.Close(); }
  bool IsOpen() const override { return out.IsOpen(); }
  bool Ready() const override { return out.Ready(); }
  bool WaitReady() override { return out.WaitReady(); }
  void ShortMsg(uint32_t m) override { out.ShortMsg(m); }
  void LongMsg(const uint8_t* d, size_t n) override { out.LongMsg(d, n); }
  void Reset() override { out.Reset(); }
  platform::MidiOut& out;
};

struct SongRender {
  std::vector<int16_t> sound;
  double worstBlockMs = 0, prepareMs = 0;
  int lateBlocks = 0;
};

// The song played by the sequencer on the mixer's clock, rendered in the
// sound card's blocks of 512 frames (11.6 ms), each block timed.
SongRender RenderSong(bool onDemand, bool prepared) {
  using Clock = std::chrono::steady_clock;
  SongRender r;
  platform::HeadlessAudioDevice dev;
  platform::SynthQuality q;
  q.samplesOnDemand = onDemand;
  auto synth = platform::CreateSynthMidiOut(dev, "", q);
  Unprepared deaf(*synth);
  platform::MidiOut& out = prepared ? *synth : static_cast<platform::MidiOut&>(deaf);
  out.Open();
  out.WaitReady();
  const auto song = ProgramChangeSong();
  {
    TMidiPlayer player(out, dev.GetMixer());
    const auto t0 = Clock::now();
    player.LoadFromMemory(song.data(), song.size());
    r.prepareMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    player.Play();
    constexpr int kBlock = 512;
    const double blockMs = kBlock * 1000.0 / dev.GetMixer().OutputRate();
    std::vector<int16_t> block(kBlock * 2);
    for (int ms = 0; ms < 6000; ms += 11) {
      const auto b0 = Clock::now();
      dev.GetMixer().Render(block.data(), kBlock);
      const double took = std::chrono::duration<double, std::milli>(Clock::now() - b0).count();
      r.worstBlockMs = std::max(r.worstBlockMs, took);
      r.lateBlocks += took > blockMs;
      r.sound.insert(r.sound.end(), block.begin(), block.end());
    }
  }
  return r;
}

// A song's first notes and its program changes in mid-song on a synthesizer
// that reads its instruments on demand, against one that read the whole
// soundfont (range 0: whole; 1: on demand, the song's instruments prepared
// when it loads, as the player does; 2: on demand, unprepared).
//   onset_shift    : the largest difference, in frames, between a note's
//                    first audible frame here and in the whole-loaded render
//                    (target 0)
//   late_blocks    : blocks of 11.6 ms that took longer than that to render,
//                    where a sound card would run dry (target 0)
//   worst_block_ms : the slowest block
//   prepare_ms     : loading the song, its instruments read
void BM_SongTimingWithInstrumentsOnDemand(benchmark::State& state) {
  if (platform::FindGeneralMidiSoundfont().empty()) {
    state.SkipWithError("no General MIDI soundfont");
    return;
  }
  static const std::vector<int64_t> reference = Onsets(RenderSong(false, true).sound);
  SongRender r;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    r = RenderSong(state.range(0) != 0, state.range(0) != 2);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  const std::vector<int64_t> onsets = Onsets(r.sound);
  int64_t shift = onsets.size() == reference.size() ? 0 : -1;
  for (size_t i = 0; shift >= 0 && i < onsets.size(); ++i)
    shift = std::max<int64_t>(shift, std::abs(onsets[i] - reference[i]));
  state.counters["onsets"] = static_cast<double>(onsets.size());
  state.counters["onset_shift"] = static_cast<double>(shift);  // -1: notes missing or extra
  state.counters["late_blocks"] = r.lateBlocks;
  state.counters["worst_block_ms"] = r.worstBlockMs;
  state.counters["prepare_ms"] = r.prepareMs;
}
BENCHMARK(BM_SongTimingWithInstrumentsOnDemand)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

std::vector<uint8_t> BigMidi(int events, int tracks) {
  std::vector<uint8_t> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, uint8_t(tracks >> 8), uint8_t(tracks),
                            1,   0xE0};
  const int per = events / tracks;
  for (int t = 0; t < tracks; ++t) {
    std::vector<uint8_t> b;
    for (int i = 0; i < per; ++i) {
      b.push_back(static_cast<uint8_t>(1 + (i + t) % 7));  // delta
      b.insert(b.end(), {uint8_t(0x90 | (t % 16)), uint8_t(40 + i % 40), uint8_t(i % 2 ? 0 : 100)});
    }
    b.insert(b.end(), {0, 0xFF, 0x2F, 0});
    uint32_t n = static_cast<uint32_t>(b.size());
    f.insert(f.end(), {'M', 'T', 'r', 'k', uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
    f.insert(f.end(), b.begin(), b.end());
  }
  return f;
}

// The least a MIDI loader can do: every track parsed into plain (tick,
// message) pairs, concatenated in track order and stably sorted by tick.
struct BareEvent {
  int64_t tick;
  uint32_t msg;
};

[[gnu::noinline]] size_t BareParseAndMerge(const std::vector<uint8_t>& f) {
  std::vector<BareEvent> out;
  out.reserve(f.size() / 2);  // an event takes two bytes at least
  size_t pos = 14;
  const size_t tracks = (size_t{f[10]} << 8) | f[11];
  auto varlen = [&](size_t& p) {
    uint32_t v = 0;
    for (int i = 0; i < 4 && p < f.size(); ++i) {
      const uint8_t b = f[p++];
      v = (v << 7) | (b & 0x7F);
      if (!(b & 0x80)) break;
    }
    return v;
  };
  for (size_t t = 0; t < tracks && pos + 8 <= f.size(); ++t) {
    const size_t len =
        (size_t{f[pos + 4]} << 24) | (size_t{f[pos + 5]} << 16) | (size_t{f[pos + 6]} << 8) | f[pos + 7];
    size_t p = pos + 8;
    const size_t end = std::min(f.size(), p + len);
    int64_t tick = varlen(p);
    uint8_t running = 0;
    while (p < end) {
      uint8_t s = f[p++];
      uint32_t msg = 0;
      if (s == 0xFF) {
        ++p;
        p += varlen(p);
      } else if (s >= 0xF0) {
        p += varlen(p);
      } else {
        uint8_t d1;
        if (s >= 0x80) running = s, d1 = f[p++];
        else d1 = s;
        msg = running | (uint32_t{d1} << 8);
        if (running < 0xC0 || running > 0xDF) msg |= uint32_t{f[p++]} << 16;
      }
      out.push_back({tick, msg});
      if (p < end) tick += varlen(p);
    }
    pos += 8 + len;
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const BareEvent& a, const BareEvent& b) { return a.tick < b.tick; });
  benchmark::DoNotOptimize(out.data());
  return out.size();
}

// Loading a file of 100,000 events over 16 or 1000 tracks, against the bare
// parse and stable merge above (x_bare; target: within 3).
void BM_LoadMidi100kEvents(benchmark::State& state) {
  const auto f = BigMidi(99000, static_cast<int>(state.range(0)));
  anchored::Run(
      state, "x_bare",
      [&] {
        TMidiSong s = ParseMidiFile(f.data(), f.size());
        benchmark::DoNotOptimize(s.events.Count());
      },
      [&] { benchmark::DoNotOptimize(BareParseAndMerge(f)); });
}
BENCHMARK(BM_LoadMidi100kEvents)->Arg(16)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Three minutes of CD-quality stereo in a WAVE file: 16-bit PCM, or ADPCM
// in blocks of 2048 bytes; the sound is noise (every code turns up).
std::string LongWave(bool adpcm) {
  const std::string path =
      (std::filesystem::temp_directory_path() /
       ("bench_wave_" + std::to_string(adpcm) + "_" + std::to_string(::getpid()) + ".wav"))
          .string();
  const int spb = 2 + (2048 - 14);
  const uint32_t frames = 44100 * 180, blocks = frames / spb;
  const uint32_t dataBytes = adpcm ? blocks * 2048 : frames * 4;
  std::vector<uint8_t> f;
  auto put = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) f.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto tag = [&](const char* t) { f.insert(f.end(), t, t + 4); };
  tag("RIFF");
  put(0, 4);
  tag("WAVE");
  tag("fmt ");
  put(adpcm ? 50 : 16, 4);
  put(adpcm ? 2 : 1, 2), put(2, 2), put(44100, 4), put(adpcm ? 44100 * 2048 / spb : 44100 * 4, 4);
  put(adpcm ? 2048 : 4, 2), put(adpcm ? 4 : 16, 2);
  if (adpcm) {
    put(32, 2), put(spb, 2), put(7, 2);
    const int coefs[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
    for (const auto& c : coefs) put(static_cast<uint16_t>(c[0]), 2), put(static_cast<uint16_t>(c[1]), 2);
  }
  tag("data");
  put(dataBytes, 4);
  const size_t head = f.size();
  f.resize(head + dataBytes);
  uint32_t x = 1;
  for (size_t i = head; i < f.size(); ++i)
    f[i] = static_cast<uint8_t>((x = x * 1664525u + 1013904223u) >> 16);
  if (adpcm)
    for (size_t b = head; b < f.size(); b += 2048) f[b] %= 7, f[b + 1] %= 7, f[b + 2] = 16, f[b + 4] = 16;
  const uint32_t riff = static_cast<uint32_t>(f.size() - 8);
  for (int i = 0; i < 4; ++i) f[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
  return path;
}

// Starting a long WAVE music (Arg 0: PCM, 1: ADPCM): the time is the main
// thread's, until the music plays (the header, the first piece, the ADPCM
// block check); the rest is decoded on a worker while it plays. "realtime"
// is seconds of sound started per second of it (target: above 10,000, a
// 50-minute music within 0.3 s); "decoded" is seconds of sound decoded per
// second until the worker is done (target: above 1000).
void BM_StartLongWaveMusic(benchmark::State& state) {
  const std::string path = LongWave(state.range(0) != 0);
  platform::VirtualClock clock(0);
  platform::WindowTimers timers(clock);
  platform::HeadlessAudioDevice device;
  TWavePlayer player(device, clock, timers);
  TWaveBuffer& music = player.Music();
  double whole = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    music.LoadFromFile(path);
    music.Play(100, 100, 50, true);
    const auto t1 = std::chrono::steady_clock::now();
    music.WaitUntilDecoded();
    whole += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    music.Unload();
  }
  std::filesystem::remove(path);
  state.counters["realtime"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 180, benchmark::Counter::kIsRate);
  state.counters["decoded"] = static_cast<double>(state.iterations()) * 180 / whole;
}
BENCHMARK(BM_StartLongWaveMusic)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
