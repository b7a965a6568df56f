#include "media/WavePlayer.h"

#include <algorithm>
#include <cstring>

#include "media/DelphiMath.h"
#include "media/DirectSound.h"
#include "media/GameErrors.h"
#include "media/Streams.h"
#include "platform/audio/audio_device.h"
#include "platform/clock/clock.h"
#include "platform/events/main_thread.h"
#include "platform/fs/path_resolver.h"

namespace {

int16_t S16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

bool PlausibleTag(const TMemoryView& in, uint64_t pos) {
  if (pos + 8 > static_cast<uint64_t>(in.Size())) return false;
  const uint8_t* tag = in.Memory() + pos;
  for (int i = 0; i < 4; ++i)
    if (tag[i] < 0x20 || tag[i] > 0x7E) return false;
  return true;
}

bool TagAt(const TMemoryView& in, uint64_t pos, const char* tag) {
  return pos + 4 <= static_cast<uint64_t>(in.Size()) && std::memcmp(in.Memory() + pos, tag, 4) == 0;
}

// Where the chunk after one at `payload` with `n` bytes starts, on the way to
// the chunk `sought`. Odd-sized chunks are written without a pad byte; files
// from writers that add it are still read: the padded position is taken when
// it holds the chunk sought, or when it holds a chunk header and the unpadded
// position does not.
uint64_t NextChunk(const TMemoryView& in, uint64_t payload, uint32_t n, const char* sought) {
  const uint64_t next = payload + n;
  if ((n & 1) == 0 || TagAt(in, next, sought)) return next;
  if (TagAt(in, next + 1, sought)) return next + 1;
  if (PlausibleTag(in, next + 1) && !PlausibleTag(in, next)) return next + 1;
  return next;
}

// Finds the chunk `tag` from the view's position on and leaves the view on
// its payload; returns the payload's size. A file that ends first is a read
// error.
uint32_t FindChunk(TMemoryView& in, const char* tag) {
  for (;;) {
    const uint8_t* id = in.Take(4);
    const uint32_t n = in.ReadU32LE();
    if (std::memcmp(id, tag, 4) == 0) return n;
    in.CheckAvailable(n);
    in.SetPosition(static_cast<int64_t>(NextChunk(in, static_cast<uint64_t>(in.Position()), n, tag)));
  }
}

constexpr int kAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                 768, 614, 512, 409, 307, 230, 230, 230};

}  // namespace

std::vector<int16_t> DecodeMsAdpcm(const uint8_t* data, size_t size, int channels, int blockAlign,
                                   int samplesPerBlock,
                                   const std::vector<std::pair<int16_t, int16_t>>& coefs) {
  if (channels < 1 || channels > 2 || blockAlign < 7 * channels || samplesPerBlock < 2 || coefs.empty())
    throw EInvalidWaveFile();
  const size_t header = 7 * static_cast<size_t>(channels);
  std::vector<int16_t> out;
  out.reserve((size / static_cast<size_t>(blockAlign) + 1) * static_cast<size_t>(samplesPerBlock) * channels);
  for (size_t off = 0; off < size; off += static_cast<size_t>(blockAlign)) {
    const size_t len = std::min(static_cast<size_t>(blockAlign), size - off);
    if (len < header) break;  // a torn header carries no sound
    const uint8_t* b = data + off;
    int c1[2], c2[2], delta[2], s1[2], s2[2];
    for (int c = 0; c < channels; ++c) {
      unsigned pred = b[c];
      if (pred >= coefs.size()) throw EInvalidWaveFile();
      c1[c] = coefs[pred].first;
      c2[c] = coefs[pred].second;
      // Offsets inside the 7-byte-a-channel header.
      delta[c] = S16(b + static_cast<size_t>(channels + 2 * c));
      s1[c] = S16(b + static_cast<size_t>(3 * channels + 2 * c));
      s2[c] = S16(b + static_cast<size_t>(5 * channels + 2 * c));
    }
    const size_t nibbleFrames = (len - header) * 2 / static_cast<size_t>(channels);
    const size_t frames = std::min(static_cast<size_t>(samplesPerBlock), 2 + nibbleFrames);
    for (int c = 0; c < channels; ++c) out.push_back(static_cast<int16_t>(s2[c]));
    for (int c = 0; c < channels; ++c) out.push_back(static_cast<int16_t>(s1[c]));
    size_t nib = 0;  // index of the next nibble after the header
    for (size_t f = 2; f < frames; ++f) {
      for (int c = 0; c < channels; ++c, ++nib) {
        uint8_t byte = b[header + nib / 2];
        int n = (nib & 1) == 0 ? (byte >> 4) : (byte & 0x0F);
        int sn = (n & 8) != 0 ? n - 16 : n;
        // The prediction rounds toward minus infinity (an arithmetic shift).
        // Two products of 16-bit values can sum past 32 bits (2^31 at most).
        int p = static_cast<int>((int64_t{s1[c]} * c1[c] + int64_t{s2[c]} * c2[c]) >> 8) + sn * delta[c];
        p = std::clamp(p, -32768, 32767);
        s2[c] = s1[c];
        s1[c] = p;
        out.push_back(static_cast<int16_t>(p));
        // Damaged data can grow the step without end: beyond 2^24 it means
        // nothing to 16-bit samples, and the products stay inside 32 bits.
        delta[c] =
            static_cast<int>(std::clamp<int64_t>((int64_t{kAdaptation[n]} * delta[c]) >> 8, 16, 1 << 24));
      }
    }
  }
  return out;
}

namespace {

TWaveData ParseWaveFile(const uint8_t* data, size_t size) {
  TMemoryView in(data, static_cast<int64_t>(size));
  const uint8_t* riff = in.Take(12);
  if (!HasSignature(riff, 12, kRiffSignature) || std::memcmp(riff + 8, "WAVE", 4) != 0)
    throw EInvalidWaveFile();
  const uint32_t fmtSize = FindChunk(in, "fmt ");
  if (fmtSize < 16) throw EInvalidWaveFile();
  const int64_t fmt = in.Position();
  TMemoryView f(in.Take(fmtSize), fmtSize);
  const uint16_t tag = f.ReadU16LE(), channels = f.ReadU16LE();
  const uint32_t rate = f.ReadU32LE();
  f.Skip(4);  // bytes per second, recomputed below
  const uint16_t blockAlign = f.ReadU16LE(), bits = f.ReadU16LE();
  if (tag != 1 && tag != 2) throw EInvalidWaveFile();
  if (channels < 1 || channels > 2 || rate < 100 || rate > 100000) throw EInvalidWaveFile();

  in.SetPosition(static_cast<int64_t>(NextChunk(in, static_cast<uint64_t>(fmt), fmtSize, "data")));
  const uint32_t dataSize = FindChunk(in, "data");
  const uint8_t* d = in.Take(dataSize);

  TWaveData w;
  w.pcm = std::make_shared<platform::PcmSound>();
  w.pcm->channels = channels;
  w.pcm->rate = static_cast<int>(rate);
  if (tag == 1) {
    if ((bits != 8 && bits != 16) || blockAlign != channels * bits / 8) throw EInvalidWaveFile();
    size_t count = size_t{dataSize / blockAlign} * static_cast<size_t>(channels);  // whole frames only
    w.pcm->samples.resize(count);
    if (bits == 8) {
      for (size_t i = 0; i < count; ++i) w.pcm->samples[i] = static_cast<int16_t>((d[i] - 128) * 256);
    } else {
      for (size_t i = 0; i < count; ++i) w.pcm->samples[i] = S16(d + 2 * i);
    }
  } else {
    if (fmtSize < 22 || bits != 4 || blockAlign < 7 * channels) throw EInvalidWaveFile();
    f.SetPosition(18);
    const int samplesPerBlock = f.ReadU16LE();
    const size_t numCoef = f.ReadU16LE();
    if (numCoef == 0 || 22 + numCoef * 4 > fmtSize) throw EInvalidWaveFile();
    const int maxPerBlock = 2 + (blockAlign - 7 * channels) * 2 / channels;
    if (samplesPerBlock < 2 || samplesPerBlock > maxPerBlock) throw EInvalidWaveFile();
    std::vector<std::pair<int16_t, int16_t>> coefs(numCoef);
    for (auto& c : coefs) {
      const int16_t c1 = f.ReadI16LE();
      c = {c1, f.ReadI16LE()};
    }
    w.pcm->samples = DecodeMsAdpcm(d, dataSize, channels, blockAlign, samplesPerBlock, coefs);
  }
  if (w.pcm->samples.empty()) throw EInvalidWaveFile();
  const uint16_t outBits = tag == 1 ? bits : 16;
  w.format.formatTag = 1;
  w.format.channels = channels;
  w.format.samplesPerSec = rate;
  w.format.bitsPerSample = outBits;
  w.format.blockAlign = static_cast<uint16_t>(channels * outBits / 8);
  w.format.avgBytesPerSec = rate * w.format.blockAlign;
  return w;
}

}  // namespace

TWaveData DecodeWaveFile(const uint8_t* data, size_t size) {
  // A file shorter than its chunks claim is not a WAVE file.
  try {
    return ParseWaveFile(data, size);
  } catch (const EReadError&) {
    throw EInvalidWaveFile();
  }
}

// ---------------------------------------------------------------------------

TWaveBuffer::TWaveBuffer(TWavePlayer& player) : player_(player) {
  pan_.fill(50);
  volume_.fill(100);
  tempo_.fill(100);
  fadeLevel_.fill(100);
}

TWaveBuffer::~TWaveBuffer() { Unload(); }

template <typename F>
void TWaveBuffer::ForIndex(int index, F f) {
  if (index < 0) {
    for (int i = 0; i < kVoices; ++i) f(i);
  } else if (index < kVoices) {
    f(index);
  }
}

void TWaveBuffer::LoadFromFile(const std::string& name) {
  Unload();
  std::vector<uint8_t> bytes = ReadWholeFile(name, kMaxWaveFileBytes);
  TWaveData w = DecodeWaveFile(bytes.data(), bytes.size());
  platform::Mixer& m = player_.GetMixer();
  voices_[0] = m.CreateVoice(w.pcm);
  if (voices_[0] == 0) throw EDirectSoundError(kDSERR_BADFORMAT);
  for (int i = 1; i < kVoices; ++i) {
    voices_[i] = m.DuplicateVoice(voices_[i - 1]);
    if (voices_[i] == 0) voices_[i] = m.CreateVoice(w.pcm);
    if (voices_[i] == 0) {
      Unload();
      throw EDirectSoundError(kDSERR_BADFORMAT);
    }
  }
  format_ = w.format;
  sampleRate_ = static_cast<int32_t>(w.format.samplesPerSec);
  bytesPerSecond_ = static_cast<int32_t>(w.format.avgBytesPerSec);
  // The voices' fades and the turn of the next voice run on across loads: a
  // music started during the old one's fade-in plays on the next voice,
  // whose Play ends its fade, and the fade-in that follows is ignored while
  // the first voice still fades in.
  SetPan(-1, 50);
  SetVolume(-1, 100);
  SetTempo(-1, 100);
  fileName_ = name;
}

void TWaveBuffer::Play(int volume, int tempo, int pan, bool loop) {
  if (fileName_.empty()) return;
  const int i = next_;
  fadingIn_[i] = fadingOut_[i] = false;
  fadeTime_[i] = 0;
  fadeLevel_[i] = 100;
  SetVolume(i, volume);
  SetTempo(i, tempo);
  SetPan(i, pan);
  platform::Mixer& m = player_.GetMixer();
  m.Stop(voices_[i]);
  m.SetPosition(voices_[i], 0);
  m.Play(voices_[i], loop);
  next_ = (i + 1) % kVoices;
}

void TWaveBuffer::Stop() {
  platform::Mixer& m = player_.GetMixer();
  for (int v : voices_)
    if (v != 0) m.Stop(v);
}

void TWaveBuffer::Unload() {
  Stop();
  platform::Mixer& m = player_.GetMixer();
  for (int& v : voices_) {
    if (v != 0) m.DestroyVoice(v);
    v = 0;
  }
  fileName_.clear();
}

void TWaveBuffer::FadeIn(int ms) {
  if (fadingIn_[0]) return;
  const int64_t now = player_.GetClock().NowMs();
  for (int i = 0; i < kVoices; ++i) {
    // A fade time of 0 or less means no fade.
    fadingIn_[i] = ms > 0;
    fadingOut_[i] = false;
    fadeTime_[i] = ms;
    fadeLevel_[i] = ms > 0 ? 0 : 100;
    fadeStart_[i] = now;
  }
  Update();
}

void TWaveBuffer::FadeOut(int ms) {
  if (fadingOut_[0]) return;
  const int64_t now = player_.GetClock().NowMs();
  for (int i = 0; i < kVoices; ++i) {
    fadingOut_[i] = ms > 0;
    fadingIn_[i] = false;
    fadeTime_[i] = ms;
    fadeLevel_[i] = ms > 0 ? 100 : 0;
    fadeStart_[i] = now;
  }
  Update();
}

void TWaveBuffer::SetVolume(int index, int v) {
  v = delphi::Clamp(v, 0, 100);
  ForIndex(index, [&](int i) { volume_[i] = v; });
  Update();
}

void TWaveBuffer::SetPan(int index, int p) {
  p = delphi::Clamp(p, 0, 100);
  platform::Mixer& m = player_.GetMixer();
  ForIndex(index, [&](int i) {
    pan_[i] = p;
    if (voices_[i] != 0) m.SetPan(voices_[i], p * 60 - 3000);
  });
}

void TWaveBuffer::SetTempo(int index, int t) {
  t = delphi::Clamp(t, 1, 10000);
  platform::Mixer& m = player_.GetMixer();
  ForIndex(index, [&](int i) {
    tempo_[i] = t;
    int64_t f = static_cast<int64_t>(t) * sampleRate_ / 100;
    if (voices_[i] != 0)
      m.SetFrequency(voices_[i], static_cast<int32_t>(std::clamp<int64_t>(f, 100, 100000)));
  });
}

bool TWaveBuffer::IsPlaying() const {
  const platform::Mixer& m = player_.GetMixer();
  for (int v : voices_)
    if (v != 0 && m.IsPlaying(v)) return true;
  return false;
}

double TWaveBuffer::Position() const {
  const platform::Mixer& m = player_.GetMixer();
  for (int v : voices_) {
    if (v != 0 && m.IsPlaying(v)) {
      if (bytesPerSecond_ <= 0) return 0.0;
      return static_cast<double>(m.Position(v) * format_.blockAlign) / bytesPerSecond_;
    }
  }
  return 0.0;
}

void TWaveBuffer::ApplyVolume(int i, int64_t now) {
  const int32_t elapsed =
      static_cast<int32_t>(std::clamp<int64_t>(now - fadeStart_[i], INT32_MIN, INT32_MAX));
  if (fadingIn_[i]) {
    int32_t level = delphi::MulDiv(elapsed, 100, fadeTime_[i]);
    if (level >= 100) {
      level = 100;
      fadingIn_[i] = false;
    }
    fadeLevel_[i] = std::max(level, 0);
  } else if (fadingOut_[i]) {
    int32_t level = 100 - delphi::MulDiv(elapsed, 100, fadeTime_[i]);
    if (level <= 0) {
      level = 0;
      fadingOut_[i] = false;
    }
    fadeLevel_[i] = std::min(level, 100);
  }
  const int32_t product = volume_[i] * fadeLevel_[i];
  const int32_t hundredths = product == 0 ? -10000 : (product / 100) * 35 - 3500;
  player_.GetMixer().SetVolume(voices_[i], hundredths);
}

void TWaveBuffer::Update() {
  const int64_t now = player_.GetClock().NowMs();
  for (int i = 0; i < kVoices; ++i)
    if (voices_[i] != 0) ApplyVolume(i, now);
}

// ---------------------------------------------------------------------------

TWavePlayer::TWavePlayer(platform::AudioDevice& device, platform::Clock& clock,
                         platform::WindowTimers& timers)
    : device_(device), clock_(clock), timers_(timers) {
  if (!device_.Open()) throw EDirectSoundError::Unavailable();
  music_ = std::make_unique<TWaveBuffer>(*this);
  timer_ = timers_.Set(50, [this] { OnTimer(); });
}

TWavePlayer::~TWavePlayer() {
  if (timer_ != 0) timers_.Kill(timer_);
  sounds_.clear();
  music_.reset();
}

platform::Mixer& TWavePlayer::GetMixer() { return device_.GetMixer(); }

void TWavePlayer::SetSoundCount(int n) {
  if (n < 0) n = 0;
  while (static_cast<int>(sounds_.size()) > n) sounds_.pop_back();
  while (static_cast<int>(sounds_.size()) < n) sounds_.push_back(std::make_unique<TWaveBuffer>(*this));
}

TWaveBuffer& TWavePlayer::Sounds(int i) {
  if (i < 0 || i >= static_cast<int>(sounds_.size())) throw EListError(i);
  return *sounds_[i];
}

void TWavePlayer::OnTimer() {
  music_->Update();
  for (auto& s : sounds_) s->Update();
}
