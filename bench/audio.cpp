// Audio costs: mixing 10 ms of sound (16 sound voices and a music voice,
// with and without the MIDI synthesizer) and loading a 100,000-event MIDI
// file. The "realtime" counter is seconds of sound made per second of CPU:
// the real-time factor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench/Anchored.h"
#include "media/MidiPlay.h"
#include "platform/audio/headless_audio_device.h"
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

}  // namespace
