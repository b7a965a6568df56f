// The General MIDI synthesizer: FluidSynth, rendering into the mixer.
#include <dlfcn.h>
#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/fs/file_io.h"
#include "platform/fs/path_resolver.h"
#include "platform/log/log.h"
#include "platform/midi/midi_out.h"

namespace platform {

std::string FindGeneralMidiSoundfont(const std::string& preferred) {
  if (!preferred.empty()) {
    std::string p = ResolvePath(preferred);
    if (FileExists(p)) return p;
  }
  static const char* const kSystem[] = {
      "/usr/share/sounds/sf2/FluidR3_GM.sf2",
      "/usr/share/sounds/sf2/default-GM.sf2",
      "/usr/share/soundfonts/default.sf2",
      "/usr/share/soundfonts/FluidR3_GM.sf2",
  };
  for (const char* p : kSystem)
    if (FileExists(p)) return p;
  return "";
}

namespace {

// FluidSynth, reached through a table of its functions filled when the first
// synthesizer loads (on its loader thread): the program does not link the
// library (and the sixty libraries it brings), so they cost the start-up
// nothing.
#define ORDWYN_FLUID_FUNCTIONS(X)  \
  X(delete_fluid_settings)         \
  X(delete_fluid_sfloader)         \
  X(delete_fluid_synth)            \
  X(fluid_set_log_function)        \
  X(fluid_sfloader_set_callbacks)  \
  X(fluid_settings_setint)         \
  X(fluid_settings_setnum)         \
  X(fluid_synth_add_sfloader)      \
  X(fluid_synth_all_notes_off)     \
  X(fluid_synth_all_sounds_off)    \
  X(fluid_synth_bank_select)       \
  X(fluid_synth_cc)                \
  X(fluid_synth_channel_pressure)  \
  X(fluid_synth_chorus_on)         \
  X(fluid_synth_deactivate_tuning) \
  X(fluid_synth_get_program)       \
  X(fluid_synth_key_pressure)      \
  X(fluid_synth_noteoff)           \
  X(fluid_synth_noteon)            \
  X(fluid_synth_pitch_bend)        \
  X(fluid_synth_pitch_wheel_sens)  \
  X(fluid_synth_program_change)    \
  X(fluid_synth_program_select)    \
  X(fluid_synth_reverb_on)         \
  X(fluid_synth_set_channel_type)  \
  X(fluid_synth_set_interp_method) \
  X(fluid_synth_set_polyphony)     \
  X(fluid_synth_sfload)            \
  X(fluid_synth_sysex)             \
  X(fluid_synth_system_reset)      \
  X(fluid_synth_unset_program)     \
  X(fluid_synth_write_float)       \
  X(new_fluid_defsfloader)         \
  X(new_fluid_settings)            \
  X(new_fluid_synth)

struct FluidApi {
// The argument is a function's name, spelled as the member's name too.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define ORDWYN_FLUID_MEMBER(name) decltype(&::name) name = nullptr;
  ORDWYN_FLUID_FUNCTIONS(ORDWYN_FLUID_MEMBER)
#undef ORDWYN_FLUID_MEMBER
};

FluidApi g_fluid;

// The table, the library opened on the first call (once, whatever the
// thread); false when it or one of its functions cannot be found.
bool LoadFluid() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] {
    void* lib = dlopen(ORDWYN_FLUIDSYNTH_SONAME, RTLD_NOW | RTLD_LOCAL);  // kept for the run
    if (!lib) return;
    FluidApi api;
#define ORDWYN_FLUID_LOOKUP(name)                                    \
  api.name = reinterpret_cast<decltype(&::name)>(dlsym(lib, #name)); \
  if (!api.name) return;
    ORDWYN_FLUID_FUNCTIONS(ORDWYN_FLUID_LOOKUP)
#undef ORDWYN_FLUID_LOOKUP
    g_fluid = api;
    ok = true;
  });
  return ok;
}

// Reached only after LoadFluid gave true.
const FluidApi& Fluid() { return g_fluid; }

void QuietLog(int, const char*, void*) {}

// The soundfont bytes read so far, by every synthesizer of the process.
std::atomic<int64_t> g_soundfontBytesRead{0};

// The synthesizer's soundfont files, opened and read through the program's
// own file handles, every byte read counted. A file the synthesizer reads
// has a position of its own.
struct SoundfontFile {
  FileHandle file;
  int64_t size = 0;
  int64_t pos = 0;
};

void* OpenSoundfont(const char* name) {
  auto f = std::make_unique<SoundfontFile>();
  if (!f->file.Open(name, FileHandle::Mode::kRead)) return nullptr;
  f->size = f->file.Size();
  if (f->size < 0) return nullptr;
  return f.release();
}

int ReadSoundfont(void* buffer, fluid_long_long_t count, void* handle) {
  auto* f = static_cast<SoundfontFile*>(handle);
  if (count < 0 || count > f->size - f->pos) return FLUID_FAILED;
  int64_t done = 0;
  while (done < count) {
    const int64_t n = f->file.ReadAt(f->pos + done, static_cast<char*>(buffer) + done, count - done);
    if (n <= 0) break;
    done += n;
  }
  g_soundfontBytesRead.fetch_add(done, std::memory_order_relaxed);
  f->pos += done;
  return done == count ? FLUID_OK : FLUID_FAILED;
}

int SeekSoundfont(void* handle, fluid_long_long_t offset, int origin) {
  auto* f = static_cast<SoundfontFile*>(handle);
  const int64_t base = origin == SEEK_SET   ? 0
                       : origin == SEEK_CUR ? f->pos
                       : origin == SEEK_END ? f->size
                                            : -1;
  if (base < 0 || offset < -base || offset > f->size - base) return FLUID_FAILED;
  f->pos = base + offset;
  return FLUID_OK;
}

fluid_long_long_t TellSoundfont(void* handle) { return static_cast<SoundfontFile*>(handle)->pos; }

int CloseSoundfont(void* handle) {
  delete static_cast<SoundfontFile*>(handle);
  return FLUID_OK;
}

// Owners of the synthesizer's handles. A synthesizer frees the soundfonts
// loaded into it, and must go before the settings it was made with.
struct SettingsFree {
  void operator()(fluid_settings_t* p) const { Fluid().delete_fluid_settings(p); }
};
struct SynthFree {
  void operator()(fluid_synth_t* p) const { Fluid().delete_fluid_synth(p); }
};
using SettingsPtr = std::unique_ptr<fluid_settings_t, SettingsFree>;
using SynthPtr = std::unique_ptr<fluid_synth_t, SynthFree>;

class SynthMidiOut : public MidiOut, public MixerSource {
 public:
  SynthMidiOut(AudioDevice& device, std::string soundfont, SynthQuality quality)
      : device_(device), soundfont_(std::move(soundfont)), quality_(quality) {}
  ~SynthMidiOut() override { SynthMidiOut::Close(); }

  void Open() override {
    // A synthesizer that could not be made ready (its loader said why in the
    // log) stays closed: it is not tried, and reported, again.
    if (failed_.load(std::memory_order_acquire)) throw MidiOutError(failure_);
    if (started_) return;
    std::string sf = FindGeneralMidiSoundfont(soundfont_);
    // Raised to the caller, who reports it.
    if (sf.empty()) throw MidiOutError("No General MIDI soundfont was found.");
    if (!device_.Open()) throw MidiOutError("No sound output device is available.");
    const int outRate = device_.GetMixer().OutputRate();
    started_ = true;
    {
      std::lock_guard<std::mutex> g(readyMu_);
      finished_ = false;
    }
    loader_ = std::thread([this, sf, outRate] { Load(sf, outRate); });
  }

  void Close() override {
    if (loader_.joinable()) loader_.join();
    if (ready_.load(std::memory_order_acquire)) device_.GetMixer().RemoveSource(this);
    ready_.store(false, std::memory_order_release);
    synth_.reset();
    settings_.reset();
    started_ = false;
  }

  bool IsOpen() const override { return started_ && !failed_.load(std::memory_order_acquire); }
  bool Ready() const override { return ready_.load(std::memory_order_acquire); }
  bool WaitReady() override {
    std::unique_lock<std::mutex> g(readyMu_);
    readyCv_.wait(g, [this] { return finished_ || !started_; });
    return Ready();
  }

  void ShortMsg(uint32_t msg) override {
    if (!Ready()) return;
    int status = msg & 0xFF, d1 = (msg >> 8) & 0x7F, d2 = (msg >> 16) & 0x7F;
    int ch = status & 0x0F;
    switch (status & 0xF0) {
      case 0x80:
        Fluid().fluid_synth_noteoff(synth_.get(), ch, d1);
        break;
      case 0x90:
        if (d2 == 0) {
          Fluid().fluid_synth_noteoff(synth_.get(), ch, d1);
        } else {
          if (unchosen_[ch].exchange(false, std::memory_order_relaxed)) ChooseFirstProgram(ch);
          Fluid().fluid_synth_noteon(synth_.get(), ch, d1, d2);
        }
        break;
      case 0xA0:
        Fluid().fluid_synth_key_pressure(synth_.get(), ch, d1, d2);
        break;
      case 0xB0:
        Fluid().fluid_synth_cc(synth_.get(), ch, d1, d2);
        break;
      case 0xC0:
        unchosen_[ch].store(false, std::memory_order_relaxed);
        Fluid().fluid_synth_program_change(synth_.get(), ch, d1);
        break;
      case 0xD0:
        Fluid().fluid_synth_channel_pressure(synth_.get(), ch, d1);
        break;
      case 0xE0:
        Fluid().fluid_synth_pitch_bend(synth_.get(), ch, d1 | (d2 << 7));
        break;
      default:
        break;
    }
  }

 private:
  // On the loader thread: the synthesizer and its soundfont, published when
  // whole (the mixer then renders it).
  void Load(const std::string& sf, int outRate) {
    if (!LoadFluid()) {
      Fail("the FluidSynth library could not be loaded");
      std::lock_guard<std::mutex> g(readyMu_);
      finished_ = true;
      readyCv_.notify_all();
      return;
    }
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
      Fluid().fluid_set_log_function(level, &QuietLog, nullptr);
    SettingsPtr settings(Fluid().new_fluid_settings());
    SynthPtr synth;
    if (settings) {
      Configure(settings.get(), outRate);
      synth.reset(Fluid().new_fluid_synth(settings.get()));
    }
    if (synth) CountSoundfontReads(synth.get(), settings.get());
    const int font = synth ? Fluid().fluid_synth_sfload(synth.get(), sf.c_str(), 1) : FLUID_FAILED;
    const bool ok = font != FLUID_FAILED;
    if (ok) {
      font_ = font;
      std::fill(std::begin(held_), std::end(held_), -1);
      if (quality_.samplesOnDemand) {
        // No channel keeps an instrument it was given by default: the first
        // program (and the drum kit) is read when a note first needs it.
        for (int ch = 0; ch < kSongChannels + kHoldChannels; ++ch)
          Fluid().fluid_synth_unset_program(synth.get(), ch);
        for (auto& u : unchosen_) u.store(true, std::memory_order_relaxed);
      }
      settings_ = std::move(settings);
      synth_ = std::move(synth);
      ApplyQuality();
      left_.assign(Mixer::kMaxChunk, 0.0f);
      right_.assign(Mixer::kMaxChunk, 0.0f);
      pending_ = false;
      std::fill(std::begin(histL_), std::end(histL_), 0.0f);
      std::fill(std::begin(histR_), std::end(histR_), 0.0f);
      ready_.store(true, std::memory_order_release);
      device_.GetMixer().AddSource(this);
    } else {
      synth.reset();  // before its settings
      Fail(settings ? "the soundfont " + sf + " could not be loaded" : "the synthesizer could not be made");
    }
    std::lock_guard<std::mutex> g(readyMu_);
    finished_ = true;
    readyCv_.notify_all();
  }

  // The soundfont is read through a loader of the synthesizer's own kind
  // (taken before the one it was made with) whose file reads are counted.
  // Without it the synthesizer reads the soundfont itself, uncounted.
  static void CountSoundfontReads(fluid_synth_t* synth, fluid_settings_t* settings) {
    fluid_sfloader_t* loader = Fluid().new_fluid_defsfloader(settings);
    if (!loader) return;
    if (Fluid().fluid_sfloader_set_callbacks(loader, &OpenSoundfont, &ReadSoundfont, &SeekSoundfont,
                                             &TellSoundfont, &CloseSoundfont) != FLUID_OK) {
      Fluid().delete_fluid_sfloader(loader);
      return;
    }
    Fluid().fluid_synth_add_sfloader(synth, loader);  // the synthesizer's now
  }

  // The output is closed for good; the reason goes to the log once.
  void Fail(const std::string& why) {
    failure_ = "MIDI music is off: " + why + ".";
    failed_.store(true, std::memory_order_release);
    Log(failure_);
  }

  void Configure(fluid_settings_t* settings, int outRate) {
    halve_ = quality_.halfRate && outRate >= 32000;
    Fluid().fluid_settings_setnum(settings, "synth.sample-rate", halve_ ? outRate / 2.0 : outRate);
    Fluid().fluid_settings_setint(settings, "synth.polyphony", std::clamp(quality_.polyphony, 16, 4096));
    Fluid().fluid_settings_setint(settings, "synth.chorus.active", 0);
    Fluid().fluid_settings_setint(settings, "synth.reverb.active", 0);
    Fluid().fluid_settings_setnum(settings, "synth.gain", 0.4);
    // The samples are not locked into memory: locking a soundfont of a
    // hundred megabytes costs its loading more than it gains.
    Fluid().fluid_settings_setint(settings, "synth.lock-memory", 0);
    Fluid().fluid_settings_setint(settings, "synth.dynamic-sample-loading", quality_.samplesOnDemand ? 1 : 0);
    // Beyond the song's 16 channels, those that hold prepared instruments.
    if (quality_.samplesOnDemand)
      Fluid().fluid_settings_setint(settings, "synth.midi-channels", kSongChannels + kHoldChannels);
  }

 public:
  void LongMsg(const uint8_t* data, size_t size) override {
    if (!Ready() || size < 2 || data[0] != 0xF0) return;
    static const uint8_t kGmOn[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    if (size == sizeof kGmOn && std::memcmp(data, kGmOn, size) == 0) {
      if (quality_.samplesOnDemand) {
        ResetSongChannels();
      } else {
        Fluid().fluid_synth_system_reset(synth_.get());
        // The reset silences what still sounds (a note held over it, the
        // release of the song before), as the songs' reset does above; the
        // synthesizer's own system reset leaves it sounding, and undoes a
        // cut sent before it.
        Fluid().fluid_synth_all_sounds_off(synth_.get(), -1);
      }
    } else {
      size_t n = size - 1;
      if (data[size - 1] == 0xF7) --n;
      Fluid().fluid_synth_sysex(synth_.get(), reinterpret_cast<const char*>(data + 1), static_cast<int>(n),
                                nullptr, nullptr, nullptr, 0);
    }
    // A reset (the one every song starts with, or one a song sends) puts the
    // synthesizer's own defaults back.
    ApplyQuality();
  }

  // On the caller's thread: each instrument not yet held is chosen on a
  // channel beyond the song's, which reads its samples; those the new song
  // does not use are let go (their samples are freed once no song channel
  // has them either). The song's channels are never touched here, and the
  // mixer's rendering goes on meanwhile.
  void PrepareInstruments(const std::vector<MidiProgram>& programs) override {
    if (!Ready() || !quality_.samplesOnDemand) return;
    // A reset other than the songs' own (one a song sends) puts every
    // channel back: those that lost their instrument are free again.
    for (int i = 0; i < kHoldChannels; ++i) {
      int font = 0, bank = 0, program = 0;
      if (held_[i] >= 0 && (Fluid().fluid_synth_get_program(synth_.get(), kSongChannels + i, &font, &bank,
                                                            &program) != FLUID_OK ||
                            bank * 128 + program != got_[i]))
        held_[i] = -1;
    }
    std::vector<int> wanted;
    for (const MidiProgram& p : programs) {
      const int key =
          (p.drums ? kDrumBank : std::clamp(p.bank, 0, 127)) * 128 + std::clamp(p.program, 0, 127);
      if (std::find(wanted.begin(), wanted.end(), key) == wanted.end()) wanted.push_back(key);
    }
    for (int i = 0; i < kHoldChannels; ++i) {
      if (held_[i] >= 0 && std::find(wanted.begin(), wanted.end(), held_[i]) == wanted.end()) {
        Fluid().fluid_synth_unset_program(synth_.get(), kSongChannels + i);
        held_[i] = -1;
      }
    }
    for (int key : wanted) {
      if (std::find(std::begin(held_), std::end(held_), key) != std::end(held_)) continue;
      int* free = std::find(std::begin(held_), std::end(held_), -1);
      if (free == std::end(held_)) break;  // more than the channels hold: read when chosen
      const int i = static_cast<int>(free - held_);
      got_[i] = Hold(kSongChannels + i, key / 128, key % 128);
      if (got_[i] >= 0) held_[i] = key;
    }
  }

  void Reset() override {
    if (!Ready()) return;
    for (int ch = 0; ch < 16; ++ch) Fluid().fluid_synth_cc(synth_.get(), ch, 64, 0);
    Fluid().fluid_synth_all_notes_off(synth_.get(), -1);
  }

  void MixInto(float* stereo, int frames) override {
    if (!Ready() || frames > Mixer::kMaxChunk || frames <= 0) return;
    if (!halve_) {
      Fluid().fluid_synth_write_float(synth_.get(), frames, left_.data(), 0, 1, right_.data(), 0, 1);
      for (size_t i = 0; i < static_cast<size_t>(frames); ++i) {
        stereo[i * 2] += left_[i];
        stereo[i * 2 + 1] += right_[i];
      }
      return;
    }
    // Each synthesized frame x gives two output frames, one frame late: the
    // point halfway between the two frames before x (a four-point
    // interpolation, -1 9 9 -1, over those, the one before them and x: its
    // images of the tones lie far below linear interpolation's), then the
    // frame just before x. A block of odd length owes its last frame to the
    // next block.
    ptrdiff_t i = 0;
    if (pending_) {
      stereo[0] += owedL_;
      stereo[1] += owedR_;
      pending_ = false;
      i = 1;
    }
    const int made = static_cast<int>((frames - i + 1) / 2);
    if (made == 0) return;
    Fluid().fluid_synth_write_float(synth_.get(), made, left_.data(), 0, 1, right_.data(), 0, 1);
    for (int k = 0; k < made; ++k) {
      const float l = left_[k], r = right_[k];
      stereo[i * 2] += (9.0f * (histL_[1] + histL_[2]) - histL_[0] - l) * (1.0f / 16.0f);
      stereo[i * 2 + 1] += (9.0f * (histR_[1] + histR_[2]) - histR_[0] - r) * (1.0f / 16.0f);
      ++i;
      if (i < frames) {
        stereo[i * 2] += histL_[2];
        stereo[i * 2 + 1] += histR_[2];
        ++i;
      } else {
        pending_ = true;
        owedL_ = histL_[2];
        owedR_ = histR_[2];
      }
      histL_[0] = histL_[1], histL_[1] = histL_[2], histL_[2] = l;
      histR_[0] = histR_[1], histR_[1] = histR_[2], histR_[2] = r;
    }
  }

 private:
  // Chooses on a holding channel the instrument the synthesizer would choose
  // for a bank and program: a bank it lacks falls back to bank 0 (a drum kit
  // to the standard kit). The one chosen, as bank * 128 + program; -1 none.
  int Hold(int ch, int bank, int program) {
    fluid_synth_t* s = synth_.get();
    const int fallback[2][2] = {{bank, program},
                                {bank == kDrumBank ? kDrumBank : 0, bank == kDrumBank ? 0 : program}};
    for (const auto& f : fallback)
      if (Fluid().fluid_synth_program_select(s, ch, font_, f[0], f[1]) == FLUID_OK) return f[0] * 128 + f[1];
    return -1;
  }

  // General MIDI System On for the song's 16 channels, one by one as the
  // synthesizer's own system reset puts a channel back (which would reset
  // every channel, and let go of the prepared instruments).
  void ResetSongChannels() {
    fluid_synth_t* s = synth_.get();
    Fluid().fluid_synth_all_sounds_off(s, -1);  // the holding channels sound nothing
    for (int ch = 0; ch < kSongChannels; ++ch) {
      // Controllers, pressures, pitch bend and generator offsets; then what
      // that leaves as it was.
      Fluid().fluid_synth_cc(s, ch, 121, 0);
      for (int c : {0, 32, 39, 40, 42}) Fluid().fluid_synth_cc(s, ch, c, 0);
      for (int c = 70; c <= 79; ++c) Fluid().fluid_synth_cc(s, ch, c, 0);
      for (int c = 91; c <= 95; ++c) Fluid().fluid_synth_cc(s, ch, c, 0);
      Fluid().fluid_synth_cc(s, ch, 7, 100);
      Fluid().fluid_synth_cc(s, ch, 8, 64);
      Fluid().fluid_synth_cc(s, ch, 10, 64);
      Fluid().fluid_synth_pitch_wheel_sens(s, ch, 2);
      Fluid().fluid_synth_deactivate_tuning(s, ch, 0);
      Fluid().fluid_synth_set_channel_type(s, ch,
                                           ch == kDrumChannel ? CHANNEL_TYPE_DRUM : CHANNEL_TYPE_MELODIC);
      // The first program (the standard kit) once a note needs it.
      Fluid().fluid_synth_unset_program(s, ch);
      unchosen_[ch].store(true, std::memory_order_relaxed);
    }
  }

  // What a reset chooses on a channel: the first program of bank 0, the
  // standard kit on the drum channel. Choosing it leaves the channel's bank
  // as it was: a bank select that came before the first note holds for the
  // next program change, as it does where the reset chose the program.
  void ChooseFirstProgram(int ch) {
    fluid_synth_t* s = synth_.get();
    int font = 0, bank = 0, program = 0;
    const bool known = Fluid().fluid_synth_get_program(s, ch, &font, &bank, &program) == FLUID_OK;
    Fluid().fluid_synth_program_select(s, ch, font_, ch == kDrumChannel ? kDrumBank : 0, 0);
    if (known) Fluid().fluid_synth_bank_select(s, ch, bank);
  }

  // Linear interpolation on every channel (cheaper than the default by a
  // third; the music of the games is General MIDI at modest polyphony),
  // the polyphony limit, and no reverb or chorus.
  void ApplyQuality() {
    Fluid().fluid_synth_set_interp_method(synth_.get(), -1, FLUID_INTERP_LINEAR);
    Fluid().fluid_synth_set_polyphony(synth_.get(), std::clamp(quality_.polyphony, 16, 4096));
    Fluid().fluid_synth_reverb_on(synth_.get(), -1, 0);
    Fluid().fluid_synth_chorus_on(synth_.get(), -1, 0);
  }

  static constexpr int kSongChannels = 16;
  static constexpr int kHoldChannels = 32;  // with them, a multiple of 16
  static constexpr int kDrumBank = 128;
  static constexpr int kDrumChannel = 9;

  AudioDevice& device_;
  std::string soundfont_;
  SettingsPtr settings_;  // declared first: freed after the synthesizer
  SynthPtr synth_;
  int font_ = -1;  // the soundfont's id in the synthesizer
  // With samples on demand: the channels a reset left without an instrument
  // (they get the first program at their first note, unless a program
  // change comes first).
  std::atomic<bool> unchosen_[kSongChannels] = {};
  // Main thread: the instrument asked for on each holding channel (bank *
  // 128 + program; -1 none), and the one it got (a missing one falls back).
  int held_[kHoldChannels] = {};
  int got_[kHoldChannels] = {};
  SynthQuality quality_;
  bool halve_ = false;
  bool started_ = false;             // Open ran (main thread)
  std::atomic<bool> ready_{false};   // synth_ is whole and may be used
  std::atomic<bool> failed_{false};  // it can never get ready; failure_ says why
  std::string failure_;              // written before failed_ is set
  std::thread loader_;
  std::mutex readyMu_;
  std::condition_variable readyCv_;
  bool finished_ = false;  // the loader is done, ready or not (under readyMu_)
  std::vector<float> left_, right_;
  float histL_[3] = {}, histR_[3] = {};  // the last three synthesized frames, newest last
  bool pending_ = false;                 // owedL_/owedR_ are still to be played
  float owedL_ = 0.0f, owedR_ = 0.0f;
};

}  // namespace

int64_t SoundfontBytesRead() { return g_soundfontBytesRead.load(std::memory_order_relaxed); }

std::unique_ptr<MidiOut> CreateSynthMidiOut(AudioDevice& device, const std::string& soundfont,
                                            SynthQuality quality) {
  return std::make_unique<SynthMidiOut>(device, soundfont, quality);
}

}  // namespace platform
