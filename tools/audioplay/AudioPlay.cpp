#include "tools/audioplay/AudioPlay.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

#include "media/Sonvel.h"
#include "media/WavePlayer.h"
#include "platform/audio/headless_audio_device.h"
#include "platform/clock/clock.h"
#include "platform/events/main_thread.h"
#include "platform/midi/midi_out.h"

namespace {

bool AnySoundPlaying() {
  TAudioSonvel* a = AudioObject();
  if (!a || !a->Wave()) return false;
  for (int i = 0; i < a->Wave()->SoundCount(); ++i)
    if (a->Wave()->Sounds(i).IsPlaying()) return true;
  return false;
}

// WAVE music loops for ever: it is done once it has wrapped to its start.
bool WaveMusicLooped() {
  TAudioSonvel* a = AudioObject();
  if (!a || !a->Wave()) return false;
  TWaveBuffer& m = a->Wave()->Music();
  for (int i = 0; i < 4; ++i)
    if (m.Voice(i) != 0 && a->Wave()->GetMixer().LoopCount(m.Voice(i)) > 0) return true;
  return false;
}

bool EndsWithMp3(const std::string& s) {
  if (s.size() < 4) return false;
  std::string e = s.substr(s.size() - 4);
  for (char& c : e) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return e == ".mp3";
}

void Put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}

bool WriteWave(const std::string& path, const std::vector<int16_t>& stereo, int rate) {
  std::vector<uint8_t> h = {'R', 'I', 'F', 'F'};
  const uint32_t dataBytes = static_cast<uint32_t>(stereo.size() * 2);
  Put32(h, 36 + dataBytes);
  h.insert(h.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(h, 16);
  Put16(h, 1);
  Put16(h, 2);
  Put32(h, static_cast<uint32_t>(rate));
  Put32(h, static_cast<uint32_t>(rate) * 4);
  Put16(h, 4);
  Put16(h, 16);
  h.insert(h.end(), {'d', 'a', 't', 'a'});
  Put32(h, dataBytes);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::vector<uint8_t> body;
  body.reserve(dataBytes);
  for (int16_t s : stereo) Put16(body, static_cast<uint16_t>(s));
  bool ok = std::fwrite(h.data(), 1, h.size(), f) == h.size() &&
            std::fwrite(body.data(), 1, body.size(), f) == body.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

std::string RunThroughFlatInterface(const std::string& file, const AudioPlayOptions& options,
                                    const TAudioServices& services, const std::function<void(int ms)>& step) {
  AudioSetServices(services);
  AudioCreate();
  const bool midi = AudioInitMidi() == -1;
  const bool wave = AudioInitWave() == -1;
  std::string error;
  if (options.sound) {
    if (!wave) error = "no sound output";
    else if (AudioPlaySound(file.c_str(), options.volume, options.tempo, options.balance) != -1)
      error = "cannot play the sound " + file;
  } else if (AudioPlayMusic(file.c_str()) != -1) {
    error = "cannot play the music " + file + (midi ? "" : " (no MIDI synthesizer)");
  } else {
    // As the game starts its music: a fade-in (none here), then the
    // settings. The MP3 player is silent until a fade-in has run.
    AudioFadeInMusic(0);
    AudioSetMusicVolume(options.volume);
    AudioSetMusicTempo(options.tempo);
    AudioSetMusicBalance(options.balance);
  }
  if (error.empty()) {
    const int limit = options.seconds > 0 ? std::min(options.seconds, AudioPlayOptions::kLongest) * 1000
                                          : AudioPlayOptions::kLongest * 1000;
    for (int ms = 0; ms < limit; ms += 10) {
      step(10);
      if (options.seconds > 0) continue;
      if (options.sound ? !AnySoundPlaying()
                        : (AudioIsMusicPlaying() != -1 || AudioHasMusicLooped() == -1 || WaveMusicLooped()))
        break;
    }
  }
  AudioFree();
  AudioSetServices(TAudioServices());
  return error;
}

std::string RenderToWave(const std::string& file, const std::string& wavePath,
                         const AudioPlayOptions& options) {
  platform::VirtualClock clock(0);
  platform::WindowTimers timers(clock);
  platform::MainThreadQueue queue;
  platform::HeadlessAudioDevice device;
  platform::SynthQuality quality;
  quality.halfRate = !options.fullRateSynth;
  auto synth = platform::CreateSynthMidiOut(device, "", quality);
  // The soundfont loads on a thread of its own: the render waits for it, so
  // the music starts at the same frame on every run.
  try {
    synth->Open();
    synth->WaitReady();
  } catch (const platform::MidiOutError&) {
    // Reported again, in the audio functions' own way, when MIDI is opened.
  }
  TAudioServices s;
  s.clock = &clock;
  s.timers = &timers;
  s.queue = &queue;
  s.device = &device;
  s.midi = synth.get();
  const bool mp3 = EndsWithMp3(file);
  std::vector<int16_t> all;
  std::string error = RunThroughFlatInterface(file, options, s, [&](int ms) {
    // MP3 decodes on a thread of its own: give it the time it would have.
    if (mp3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // So does a long WAVE, far faster than it plays: the render, faster
    // still, waits for all of it.
    if (TAudioSonvel* a = AudioObject(); a && a->Wave()) {
      a->Wave()->Music().WaitUntilDecoded();
      for (int i = 0; i < a->Wave()->SoundCount(); ++i) a->Wave()->Sounds(i).WaitUntilDecoded();
    }
    const int frames = device.GetMixer().OutputRate() * ms / 1000;
    std::vector<int16_t> block = device.Render(frames);
    all.insert(all.end(), block.begin(), block.end());
    clock.Advance(ms);
    timers.Dispatch();
    queue.Dispatch();
  });
  if (!error.empty()) return error;
  if (!WriteWave(wavePath, all, device.GetMixer().OutputRate())) return "cannot write " + wavePath;
  return "";
}
