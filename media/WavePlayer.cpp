#include "media/WavePlayer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <system_error>

#include "media/DelphiMath.h"
#include "media/DirectSound.h"
#include "media/GameErrors.h"
#include "media/Streams.h"
#include "platform/audio/audio_device.h"
#include "platform/clock/clock.h"
#include "platform/events/main_thread.h"
#include "platform/events/worker_thread.h"
#include "platform/log/log.h"

namespace {

int16_t S16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) { return U16(p) | (static_cast<uint32_t>(U16(p + 2)) << 16); }

// The bytes of a WAVE file, looked at by offset, at most kWaveReadPiece at a
// time.
class TWaveBytes {
 public:
  virtual ~TWaveBytes() = default;
  TWaveBytes() = default;
  TWaveBytes(const TWaveBytes&) = delete;
  TWaveBytes& operator=(const TWaveBytes&) = delete;

  virtual int64_t Size() const = 0;
  // The count bytes at offset, valid until the next call; nullptr when the
  // file ends before them.
  virtual const uint8_t* At(uint64_t offset, int64_t count) = 0;
  // The same for bytes that must be there: a file shorter than its chunks
  // claim is not a WAVE file (one cut short).
  const uint8_t* Need(uint64_t offset, int64_t count) {
    const uint8_t* p = At(offset, count);
    if (p == nullptr) throw EInvalidWaveFile::CutShort();
    return p;
  }
  bool Holds(uint64_t offset, uint64_t count) const {
    return offset <= static_cast<uint64_t>(Size()) && count <= static_cast<uint64_t>(Size()) - offset;
  }
};

class TWaveMemoryBytes final : public TWaveBytes {
 public:
  TWaveMemoryBytes(const uint8_t* data, size_t size) : data_(data), size_(static_cast<int64_t>(size)) {}
  int64_t Size() const override { return size_; }
  const uint8_t* At(uint64_t offset, int64_t count) override {
    return Holds(offset, static_cast<uint64_t>(count)) ? data_ + offset : nullptr;
  }

 private:
  const uint8_t* data_;
  int64_t size_;
};

// A file read through a window of one piece: the chunk walk and the sound's
// pieces are read from it in turn, and the file is never held whole.
class TWaveFileBytes final : public TWaveBytes {
 public:
  // A file larger than kMaxWaveFileBytes is the read error before anything
  // is read.
  explicit TWaveFileBytes(const std::string& name) : file_(name, TFileStream::fmOpenRead) {
    size_ = file_.Size();
    if (size_ < 0) throw EReadError();
    if (size_ > kMaxWaveFileBytes) throw EReadError::OverLimit("the file", kMaxWaveFileBytes);
  }
  int64_t Size() const override { return size_; }
  const uint8_t* At(uint64_t offset, int64_t count) override {
    if (count < 0 || count > kWaveReadPiece || !Holds(offset, static_cast<uint64_t>(count))) return nullptr;
    const int64_t at = static_cast<int64_t>(offset);
    if (at < start_ || at + count > start_ + length_) {
      window_.resize(static_cast<size_t>(std::min(size_, kWaveReadPiece)));
      start_ = at;
      length_ = 0;
      file_.SetPosition(at);
      const int64_t want = std::min(static_cast<int64_t>(window_.size()), size_ - at);
      while (length_ < want) {
        const int64_t n = file_.Read(window_.data() + length_, want - length_);
        if (n <= 0) break;
        length_ += n;
      }
      if (count > length_) throw EReadError();  // the file could not be read to its end
    }
    return window_.data() + (at - start_);
  }

 private:
  TFileStream file_;
  int64_t size_ = 0;
  std::vector<uint8_t> window_;
  int64_t start_ = 0, length_ = 0;
};

bool PlausibleTag(TWaveBytes& in, uint64_t pos) {
  const uint8_t* tag = in.At(pos, 8);
  if (tag == nullptr) return false;
  for (int i = 0; i < 4; ++i)
    if (tag[i] < 0x20 || tag[i] > 0x7E) return false;
  return true;
}

bool TagAt(TWaveBytes& in, uint64_t pos, const char* tag) {
  const uint8_t* p = in.At(pos, 4);
  return p != nullptr && std::memcmp(p, tag, 4) == 0;
}

// Where the chunk after one at `payload` with `n` bytes starts, on the way to
// the chunk `sought`. Odd-sized chunks are written without a pad byte; files
// from writers that add it are still read: the padded position is taken when
// it holds the chunk sought, or when it holds a chunk header and the unpadded
// position does not.
uint64_t NextChunk(TWaveBytes& in, uint64_t payload, uint32_t n, const char* sought) {
  const uint64_t next = payload + n;
  if ((n & 1) == 0 || TagAt(in, next, sought)) return next;
  if (TagAt(in, next + 1, sought)) return next + 1;
  if (PlausibleTag(in, next + 1) && !PlausibleTag(in, next)) return next + 1;
  return next;
}

struct TChunk {
  uint64_t payload;
  uint32_t size;
};

// Finds the chunk `tag` from `pos` on. Every chunk passed over must be whole.
TChunk FindChunk(TWaveBytes& in, uint64_t pos, const char* tag) {
  for (;;) {
    if (pos >= static_cast<uint64_t>(in.Size())) throw EInvalidWaveFile();  // the file has no such chunk
    const uint8_t* header = in.Need(pos, 8);
    const TChunk c{pos + 8, U32(header + 4)};
    if (std::memcmp(header, tag, 4) == 0) return c;
    if (!in.Holds(c.payload, c.size)) throw EInvalidWaveFile::CutShort();
    pos = NextChunk(in, c.payload, c.size, tag);
  }
}

constexpr int kAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                 768, 614, 512, 409, 307, 230, 230, 230};

using TAdpcmCoefs = std::vector<std::pair<int16_t, int16_t>>;

// The frames a block of len bytes holds: a torn header carries no sound.
size_t AdpcmBlockFrames(size_t len, int channels, int samplesPerBlock) {
  const size_t header = 7 * static_cast<size_t>(channels);
  if (len < header) return 0;
  return std::min(static_cast<size_t>(samplesPerBlock),
                  2 + (len - header) * 2 / static_cast<size_t>(channels));
}

// One channel's decoder state inside a block.
struct TAdpcmChannel {
  int c1, c2, delta, s1, s2;
  // The next sample from a 4-bit code.
  int16_t Step(int n) {
    const int sn = (n & 8) != 0 ? n - 16 : n;
    // The prediction rounds toward minus infinity (an arithmetic shift).
    // Two products of 16-bit values can sum past 32 bits (2^31 at most).
    int p = static_cast<int>((int64_t{s1} * c1 + int64_t{s2} * c2) >> 8) + sn * delta;
    p = std::clamp(p, -32768, 32767);
    s2 = s1;
    s1 = p;
    // Damaged data can grow the step without end: beyond 2^24 it means
    // nothing to 16-bit samples, and the products stay inside 32 bits.
    delta = static_cast<int>(std::clamp<int64_t>((int64_t{kAdaptation[n]} * delta) >> 8, 16, 1 << 24));
    return static_cast<int16_t>(p);
  }
};

// Decodes one block of len bytes into out, AdpcmBlockFrames frames.
template <size_t kChannels>
void DecodeAdpcmBlock(const uint8_t* b, size_t len, int samplesPerBlock, const TAdpcmCoefs& coefs,
                      int16_t* out) {
  constexpr size_t kHeader = 7 * kChannels;
  TAdpcmChannel ch[kChannels];
  for (size_t c = 0; c < kChannels; ++c) {
    const unsigned pred = b[c];
    if (pred >= coefs.size()) throw EInvalidWaveFile();
    // Offsets inside the 7-byte-a-channel header.
    ch[c] = {coefs[pred].first, coefs[pred].second, S16(b + kChannels + 2 * c),
             S16(b + 3 * kChannels + 2 * c), S16(b + 5 * kChannels + 2 * c)};
  }
  const size_t frames = AdpcmBlockFrames(len, static_cast<int>(kChannels), samplesPerBlock);
  for (size_t c = 0; c < kChannels; ++c) *out++ = static_cast<int16_t>(ch[c].s2);
  for (size_t c = 0; c < kChannels; ++c) *out++ = static_cast<int16_t>(ch[c].s1);
  // One nibble a sample after the header, high nibble first; the channels
  // take turns, so a stereo byte is one frame.
  const uint8_t* nibbles = b + kHeader;
  const size_t count = (frames - 2) * kChannels;
  if constexpr (kChannels == 2) {
    TAdpcmChannel left = ch[0], right = ch[1];
    for (size_t i = 0; i < count / 2; ++i) {
      const uint8_t byte = nibbles[i];
      *out++ = left.Step(byte >> 4);
      *out++ = right.Step(byte & 0x0F);
    }
  } else {
    TAdpcmChannel mono = ch[0];
    for (size_t nib = 0; nib < count; ++nib) {
      const uint8_t byte = nibbles[nib / 2];
      *out++ = mono.Step((nib & 1) == 0 ? (byte >> 4) : (byte & 0x0F));
    }
  }
}

// Decodes the blocks in size bytes (whole blocks but perhaps the last) into
// out; returns the end of what it wrote.
int16_t* DecodeAdpcmBlocks(const uint8_t* data, size_t size, int channels, int blockAlign,
                           int samplesPerBlock, const TAdpcmCoefs& coefs, int16_t* out) {
  for (size_t off = 0; off < size; off += static_cast<size_t>(blockAlign)) {
    const size_t len = std::min(static_cast<size_t>(blockAlign), size - off);
    const size_t frames = AdpcmBlockFrames(len, channels, samplesPerBlock);
    if (frames == 0) break;
    if (channels == 1) {
      DecodeAdpcmBlock<1>(data + off, len, samplesPerBlock, coefs, out);
    } else {
      DecodeAdpcmBlock<2>(data + off, len, samplesPerBlock, coefs, out);
    }
    out += frames * static_cast<size_t>(channels);
  }
  return out;
}

// The frames of size bytes of blocks.
size_t AdpcmFrames(size_t size, int channels, int blockAlign, int samplesPerBlock) {
  const size_t whole = size / static_cast<size_t>(blockAlign);
  return whole * AdpcmBlockFrames(static_cast<size_t>(blockAlign), channels, samplesPerBlock) +
         AdpcmBlockFrames(size % static_cast<size_t>(blockAlign), channels, samplesPerBlock);
}

}  // namespace

std::vector<int16_t> DecodeMsAdpcm(const uint8_t* data, size_t size, int channels, int blockAlign,
                                   int samplesPerBlock, const TAdpcmCoefs& coefs) {
  if (channels < 1 || channels > 2 || blockAlign < 7 * channels || samplesPerBlock < 2 || coefs.empty())
    throw EInvalidWaveFile();
  std::vector<int16_t> out(AdpcmFrames(size, channels, blockAlign, samplesPerBlock) *
                           static_cast<size_t>(channels));
  DecodeAdpcmBlocks(data, size, channels, blockAlign, samplesPerBlock, coefs, out.data());
  return out;
}

namespace {

// A WAVE file's sound, decoded a piece of kWaveReadPiece bytes at a time
// straight into the samples it plays from. They are allocated once, at their
// full size, after the header has shown that size to be within the bound;
// the sound's ready count tells the frames decoded so far.
class TWaveDecoder {
 public:
  // Reads and checks the header. Raises EInvalidWaveFile for anything but a
  // sound the mixer can play and EReadError for a sound larger than
  // maxSoundBytes.
  TWaveDecoder(std::unique_ptr<TWaveBytes> in, int64_t maxSoundBytes);

  const TWaveData& Data() const { return wave_; }
  bool Done() const { return done_ >= used_; }
  // Decodes the next piece. A damaged ADPCM block raises EInvalidWaveFile.
  void DecodePiece();
  // Every ADPCM block left has its predictors within the table, so that a
  // damaged block refuses the file before any of it plays, as when the file
  // is decoded whole at once.
  void CheckBlocks();
  // No more is decoded: what is not decoded yet stays silent.
  void Finish() { wave_.pcm->ready.store(INT64_MAX, std::memory_order_release); }

 private:
  std::unique_ptr<TWaveBytes> in_;
  TWaveData wave_;
  uint16_t tag_ = 0, bits_ = 0, blockAlign_ = 0;
  int channels_ = 0, samplesPerBlock_ = 0;
  TAdpcmCoefs coefs_;
  uint64_t data_ = 0;   // where the sound's bytes start
  uint64_t used_ = 0;   // the bytes of it that are decoded (whole frames of PCM)
  uint64_t piece_ = 0;  // whole frames or blocks, at most kWaveReadPiece bytes
  uint64_t done_ = 0;   // the bytes decoded so far
  size_t written_ = 0;  // the samples decoded so far
};

TWaveDecoder::TWaveDecoder(std::unique_ptr<TWaveBytes> in, int64_t maxSoundBytes) : in_(std::move(in)) {
  const uint8_t* riff = in_->Need(0, 12);
  if (!HasSignature(riff, 12, kRiffSignature) || std::memcmp(riff + 8, "WAVE", 4) != 0)
    throw EInvalidWaveFile();
  const TChunk fmt = FindChunk(*in_, 12, "fmt ");
  if (fmt.size < 16) throw EInvalidWaveFile();
  if (!in_->Holds(fmt.payload, fmt.size)) throw EInvalidWaveFile::CutShort();
  const uint8_t* f = in_->Need(fmt.payload, 16);
  const uint16_t tag = U16(f), channels = U16(f + 2);
  const uint32_t rate = U32(f + 4);
  // f + 8: bytes per second, recomputed below
  const uint16_t blockAlign = U16(f + 12), bits = U16(f + 14);
  if (tag != 1 && tag != 2) throw EInvalidWaveFile();
  if (channels < 1 || channels > 2 || rate < 100 || rate > 100000) throw EInvalidWaveFile();
  tag_ = tag, bits_ = bits, blockAlign_ = blockAlign, channels_ = channels;

  if (tag == 1) {
    if ((bits != 8 && bits != 16) || blockAlign != channels * bits / 8) throw EInvalidWaveFile();
  } else {
    if (fmt.size < 22 || bits != 4 || blockAlign < 7 * channels) throw EInvalidWaveFile();
    const uint8_t* extra = in_->Need(fmt.payload + 18, 4);
    samplesPerBlock_ = U16(extra);
    const size_t numCoef = U16(extra + 2);
    if (numCoef == 0 || 22 + numCoef * 4 > fmt.size) throw EInvalidWaveFile();
    const int maxPerBlock = 2 + (blockAlign - 7 * channels) * 2 / channels;
    if (samplesPerBlock_ < 2 || samplesPerBlock_ > maxPerBlock) throw EInvalidWaveFile();
    const uint8_t* table = in_->Need(fmt.payload + 22, static_cast<int64_t>(numCoef * 4));
    coefs_.resize(numCoef);
    for (size_t i = 0; i < numCoef; ++i) coefs_[i] = {S16(table + 4 * i), S16(table + 4 * i + 2)};
  }

  const TChunk data = FindChunk(*in_, NextChunk(*in_, fmt.payload, fmt.size, "data"), "data");
  if (!in_->Holds(data.payload, data.size)) throw EInvalidWaveFile::CutShort();
  data_ = data.payload;

  // Whole frames only; ADPCM decodes a trailing partial block as far as it
  // goes.
  const size_t frames =
      tag == 1 ? data.size / blockAlign : AdpcmFrames(data.size, channels, blockAlign, samplesPerBlock_);
  if (frames == 0) throw EInvalidWaveFile();
  const size_t count = frames * channels;
  if (count > static_cast<uint64_t>(maxSoundBytes) / 2)
    throw EReadError::OverLimit("the sound (as 16-bit samples)", maxSoundBytes);
  used_ = tag == 1 ? uint64_t{frames} * blockAlign : data.size;
  piece_ = std::max<uint64_t>(1, static_cast<uint64_t>(kWaveReadPiece) / blockAlign) * blockAlign;

  wave_.pcm = std::make_shared<platform::PcmSound>();
  wave_.pcm->channels = channels;
  wave_.pcm->rate = static_cast<int>(rate);
  wave_.pcm->samples.resize(count);
  wave_.pcm->ready.store(0, std::memory_order_relaxed);
  const uint16_t outBits = tag == 1 ? bits : 16;
  wave_.format.formatTag = 1;
  wave_.format.channels = channels;
  wave_.format.samplesPerSec = rate;
  wave_.format.bitsPerSample = outBits;
  wave_.format.blockAlign = static_cast<uint16_t>(channels * outBits / 8);
  wave_.format.avgBytesPerSec = rate * wave_.format.blockAlign;
}

void TWaveDecoder::DecodePiece() {
  if (Done()) return;
  const uint64_t n = std::min(piece_, used_ - done_);
  const uint8_t* d = in_->Need(data_ + done_, static_cast<int64_t>(n));
  int16_t* out = wave_.pcm->samples.data() + written_;
  if (tag_ == 2) {
    out = DecodeAdpcmBlocks(d, n, channels_, blockAlign_, samplesPerBlock_, coefs_, out);
  } else if (bits_ == 8) {
    for (size_t i = 0; i < n; ++i) *out++ = static_cast<int16_t>((d[i] - 128) * 256);
  } else {
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(out, d, n);
    } else {
      for (size_t i = 0; i < n / 2; ++i) out[i] = S16(d + 2 * i);
    }
    out += n / 2;
  }
  done_ += n;
  written_ = static_cast<size_t>(out - wave_.pcm->samples.data());
  wave_.pcm->ready.store(static_cast<int64_t>(written_) / channels_, std::memory_order_release);
}

void TWaveDecoder::CheckBlocks() {
  if (tag_ != 2) return;
  const size_t header = 7 * static_cast<size_t>(channels_);
  for (uint64_t at = done_; at < used_;) {
    const uint64_t n = std::min(piece_, used_ - at);
    const uint8_t* d = in_->Need(data_ + at, static_cast<int64_t>(n));
    for (size_t off = 0; off + header <= n; off += blockAlign_)
      for (int c = 0; c < channels_; ++c)
        if (d[off + static_cast<size_t>(c)] >= coefs_.size()) throw EInvalidWaveFile();
    at += n;
  }
}

}  // namespace

TWaveData DecodeWaveFile(const uint8_t* data, size_t size, int64_t maxSoundBytes) {
  TWaveDecoder decoder(std::make_unique<TWaveMemoryBytes>(data, size), maxSoundBytes);
  while (!decoder.Done()) decoder.DecodePiece();
  decoder.Finish();
  return decoder.Data();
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
  // The first piece is decoded at once (seconds of sound), the rest on a
  // thread of its own while the sound plays: far faster than it plays, so
  // the voices never catch up with it.
  auto decoder = std::make_shared<TWaveDecoder>(std::make_unique<TWaveFileBytes>(name), kMaxWaveSoundBytes);
  decoder->DecodePiece();
  if (!decoder->Done()) {
    decoder->CheckBlocks();
    try {
      decoding_ = std::make_unique<platform::WorkerThread>([decoder, name] {
        try {
          decoder->DecodePiece();
          if (!decoder->Done()) return true;
        } catch (const EGameError& e) {
          platform::Log("audio: the rest of " + name + " stays silent: " + e.what());
        }
        decoder->Finish();
        return false;
      });
    } catch (const std::system_error&) {
      // No thread to be had: all of it now.
      while (!decoder->Done()) decoder->DecodePiece();
    }
  }
  if (!decoding_) decoder->Finish();
  const TWaveData& w = decoder->Data();
  platform::Mixer& m = player_.GetMixer();
  for (int i = 0; i < kVoices; ++i) {
    // Duplicates share the first voice's samples; one that cannot be made
    // is made like the first.
    voices_[i] = i == 0 ? 0 : m.DuplicateVoice(voices_[i - 1]);
    if (voices_[i] == 0) voices_[i] = m.CreateVoice(w.pcm);
    if (voices_[i] == 0) {
      Unload();
      throw EDirectSoundError(kDSERR_BADFORMAT);
    }
  }
  sound_ = w.pcm;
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

void TWaveBuffer::WaitUntilDecoded() {
  if (decoding_) decoding_->Wait();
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
  decoding_.reset();
  Stop();
  platform::Mixer& m = player_.GetMixer();
  for (int& v : voices_) {
    if (v != 0) m.DestroyVoice(v);
    v = 0;
  }
  sound_.reset();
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
