/*
 * Mixes voices and sources into a float block and turns it into limited 16-bit stereo. Render cuts
 * a request into blocks; for each, RenderChunk adds the playing voices, then the sources, and
 * applies the limiter, after which Render advances the millisecond count and calls the tickers.
 * Two locks divide the work: sourcesMu_ is held for a whole render and guards the source and
 * ticker lists, mu_ guards the voices. Render takes mu_ while holding sourcesMu_, so code that
 * holds mu_ must not ask for sourcesMu_.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace platform {

namespace {

// The fraction of a 32.32 position, to 24 bits (a float holds no more),
// through a signed conversion, which the processor does in one step.
inline float Fraction(uint64_t pos) {
  // Keeps the top 24 of the 32 fraction bits: a low half of 0x80000000 becomes 0x800000, which
  // scales to 0.5.
  return static_cast<float>(static_cast<int32_t>((pos >> 8) & 0xFFFFFFu)) * (1.0f / 16777216.0f);
}

// A sample of full scale 1.0 as 16 bits (the limiter keeps it in range; the
// clamp only guards the rounding).
inline int16_t ToSample(float v) {
  float x = v * 32768.0f;
  x = x > 32767.0f ? 32767.0f : (x < -32768.0f ? -32768.0f : x);
  return static_cast<int16_t>(std::lrint(x));
}

}  // namespace

float GainOfHundredths(int32_t hundredthsDb) {
  if (hundredthsDb <= Mixer::kSilence) return 0.0f;
  if (hundredthsDb >= 0) return 1.0f;
  // Dividing by 2000 takes hundredths to decibels (100) and decibels to an amplitude exponent
  // (20): -600 is -6 dB, a gain of about 0.501.
  return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

int64_t MixerClock::NowMs() { return mixer_.RenderedMs(); }

// This waits in real time, while NowMs moves only as sound is rendered, so a sleep does not by
// itself advance this clock.
void MixerClock::SleepMs(int64_t ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

float Mixer::ReleaseStep(int rate) {
  // The factor per frame that shrinks the cut to 1/e after kLimiterReleaseSeconds. At 44100 Hz
  // that is 6615 frames, a factor of about 0.99985.
  return static_cast<float>(std::exp(-1.0 / (kLimiterReleaseSeconds * rate)));
}

Mixer::Mixer(int outputRate)
    : outputRate_(outputRate > 0 ? outputRate : 44100), limiterRelease_(ReleaseStep(outputRate_)) {
  // Sized once for the largest stereo block, so that RenderChunk never has to allocate.
  scratch_.assign(static_cast<size_t>(kMaxChunk) * 2, 0.0f);
  voices_.reserve(128);
  sources_.reserve(8);
  tickers_.reserve(4);
}

void Mixer::SetOutputRate(int rate) {
  std::lock_guard<std::mutex> g(mu_);
  outputRate_ = rate > 0 ? rate : 44100;
  limiterRelease_ = ReleaseStep(outputRate_);
  for (auto& v : voices_)
    if (v.used) UpdateStep(v);
}

// The caller must hold mu_ and use the pointer only under it, since CreateVoice may grow the
// vector and move the voices.
Mixer::Voice* Mixer::Find(int voice) {
  if (voice <= 0 || voice > static_cast<int>(voices_.size())) return nullptr;
  Voice& v = voices_[voice - 1];
  return v.used ? &v : nullptr;
}

const Mixer::Voice* Mixer::Find(int voice) const {
  if (voice <= 0 || voice > static_cast<int>(voices_.size())) return nullptr;
  const Voice& v = voices_[voice - 1];
  return v.used ? &v : nullptr;
}

// Pan only ever lowers one side: at volume 0 a pan of 600 leaves the right gain at 1.0 and sets
// the left to about 0.501.
void Mixer::UpdateGains(Voice& v) {
  float g = GainOfHundredths(v.volume);
  float l = g, r = g;
  if (v.pan > 0) l *= GainOfHundredths(-v.pan);
  if (v.pan < 0) r *= GainOfHundredths(v.pan);
  v.gainL = l;
  v.gainR = r;
}

void Mixer::UpdateStep(Voice& v) {
  int64_t f = v.frequency > 0 ? v.frequency : 1;
  // Sound frames per output frame in 32.32: 22050 Hz at an output of 44100 gives 0x80000000, half
  // a frame. It must stay above zero, because RenderChunk divides by it.
  v.step = (static_cast<uint64_t>(f) << 32) / static_cast<uint64_t>(outputRate_);
  if (v.step == 0) v.step = 1;
}

int Mixer::CreateVoice(std::shared_ptr<const PcmSound> sound) {
  if (!sound || sound->Frames() <= 0 || (sound->channels != 1 && sound->channels != 2)) return 0;
  Voice nv;
  nv.used = true;
  nv.frequency = sound->rate;
  nv.sound = std::move(sound);
  std::lock_guard<std::mutex> g(mu_);
  UpdateStep(nv);
  UpdateGains(nv);
  // The lowest free slot is taken first, so the id of a destroyed voice can come back for a new
  // one.
  for (size_t i = 0; i < voices_.size(); ++i) {
    if (!voices_[i].used) {
      voices_[i] = std::move(nv);
      return static_cast<int>(i) + 1;
    }
  }
  voices_.push_back(std::move(nv));
  return static_cast<int>(voices_.size());
}

// The copy starts stopped at frame 0, whatever the original is doing. The settings are read in a
// scope of their own because CreateVoice and the setters lock mu_ themselves, and the mutex is not
// recursive.
int Mixer::DuplicateVoice(int voice) {
  std::shared_ptr<const PcmSound> s;
  int32_t vol, pan, freq;
  {
    std::lock_guard<std::mutex> g(mu_);
    const Voice* v = Find(voice);
    if (!v) return 0;
    s = v->sound;
    vol = v->volume;
    pan = v->pan;
    freq = v->frequency;
  }
  int id = CreateVoice(std::move(s));
  SetVolume(id, vol);
  SetPan(id, pan);
  SetFrequency(id, freq);
  return id;
}

void Mixer::DestroyVoice(int voice) {
  // Declared before the lock guard, so it is destroyed after it; freeing a large sound then does
  // not hold up the mixing.
  std::shared_ptr<const PcmSound> drop;  // released outside the lock
  std::lock_guard<std::mutex> g(mu_);
  Voice* v = Find(voice);
  if (!v) return;
  drop = std::move(v->sound);
  *v = Voice();
}

// On a voice that is already playing this only changes the loop flag; the position and the loop
// count stay.
void Mixer::Play(int voice, bool loop) {
  std::lock_guard<std::mutex> g(mu_);
  if (Voice* v = Find(voice)) {
    v->playing = true;
    v->loop = loop;
  }
}

void Mixer::Stop(int voice) {
  std::lock_guard<std::mutex> g(mu_);
  if (Voice* v = Find(voice)) v->playing = false;
}

void Mixer::SetPosition(int voice, int64_t frame) {
  std::lock_guard<std::mutex> g(mu_);
  if (Voice* v = Find(voice)) {
    int64_t n = v->sound->Frames();
    // The end itself is allowed: the next render then wraps a looping voice, or stops any other
    // and rewinds it, once the sound is fully decoded.
    frame = std::clamp<int64_t>(frame, 0, n);
    v->pos = static_cast<uint64_t>(frame) << 32;
  }
}

// Whole frames only. RenderChunk stores the position once per block under mu_, so the value
// advances in block-sized jumps.
int64_t Mixer::Position(int voice) const {
  std::lock_guard<std::mutex> g(mu_);
  const Voice* v = Find(voice);
  return v ? static_cast<int64_t>(v->pos >> 32) : 0;
}

bool Mixer::IsPlaying(int voice) const {
  std::lock_guard<std::mutex> g(mu_);
  const Voice* v = Find(voice);
  return v && v->playing;
}

uint32_t Mixer::LoopCount(int voice) const {
  std::lock_guard<std::mutex> g(mu_);
  const Voice* v = Find(voice);
  return v ? v->loops : 0;
}

void Mixer::SetVolume(int voice, int32_t hundredthsDb) {
  std::lock_guard<std::mutex> g(mu_);
  if (Voice* v = Find(voice)) {
    v->volume = std::clamp<int32_t>(hundredthsDb, kSilence, 0);
    UpdateGains(*v);
  }
}

void Mixer::SetPan(int voice, int32_t hundredthsDb) {
  std::lock_guard<std::mutex> g(mu_);
  if (Voice* v = Find(voice)) {
    v->pan = std::clamp<int32_t>(hundredthsDb, -10000, 10000);
    UpdateGains(*v);
  }
}

void Mixer::SetFrequency(int voice, int32_t hz) {
  std::lock_guard<std::mutex> g(mu_);
  if (Voice* v = Find(voice)) {
    v->frequency = hz > 0 ? hz : 1;
    UpdateStep(*v);
  }
}

int32_t Mixer::Volume(int voice) const {
  std::lock_guard<std::mutex> g(mu_);
  const Voice* v = Find(voice);
  return v ? v->volume : kSilence;
}

int32_t Mixer::Pan(int voice) const {
  std::lock_guard<std::mutex> g(mu_);
  const Voice* v = Find(voice);
  return v ? v->pan : 0;
}

int32_t Mixer::Frequency(int voice) const {
  std::lock_guard<std::mutex> g(mu_);
  const Voice* v = Find(voice);
  return v ? v->frequency : 0;
}

int Mixer::VoiceCount() const {
  std::lock_guard<std::mutex> g(mu_);
  return static_cast<int>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.used; }));
}

// The mixer keeps the bare pointer and does not own it, so a source must be removed before it is
// destroyed. Adding it twice has no effect, which keeps it from being mixed twice.
void Mixer::AddSource(MixerSource* source) {
  std::lock_guard<std::mutex> g(sourcesMu_);
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

// Waits for a render in progress, after which the source is called no more. Calling this from
// within MixInto would deadlock on the render lock.
void Mixer::RemoveSource(MixerSource* source) {
  std::lock_guard<std::mutex> g(sourcesMu_);
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void Mixer::AddTicker(MixerTicker* ticker) {
  std::lock_guard<std::mutex> g(sourcesMu_);
  if (std::find(tickers_.begin(), tickers_.end(), ticker) == tickers_.end()) tickers_.push_back(ticker);
}

void Mixer::RemoveTicker(MixerTicker* ticker) {
  std::lock_guard<std::mutex> g(sourcesMu_);
  tickers_.erase(std::remove(tickers_.begin(), tickers_.end(), ticker), tickers_.end());
}

void Mixer::Render(int16_t* out, int frames) {
  // The render lock also keeps renders apart (they share the scratch block).
  std::lock_guard<std::mutex> sg(sourcesMu_);
  const int64_t rate = outputRate_;
  while (frames > 0) {
    int n = std::min(frames, kMaxChunk);
    if (!tickers_.empty()) {
      // Up to the next millisecond boundary, so the tickers run on it.
      const int64_t toBoundary = (rate - msPart_ + 999) / 1000;
      // Rounded up to whole frames, with the excess carried in msPart_. At 44100 Hz the first
      // block is 45 frames (45000, carry 900) and the next 44 (44900, carry 800), so no drift
      // builds up.
      n = static_cast<int>(std::min<int64_t>(n, std::max<int64_t>(toBoundary, 1)));
    }
    RenderChunk(out, n);
    out += static_cast<size_t>(n) * 2;
    frames -= n;
    msPart_ += static_cast<int64_t>(n) * 1000;
    // Without tickers a block can span many milliseconds, so this may turn several times: 2048
    // frames at 44100 Hz count 46.
    while (msPart_ >= rate) {
      msPart_ -= rate;
      // Counted before the tickers run, so a ticker that reads the clock sees the millisecond that
      // is just beginning.
      renderedMs_.fetch_add(1, std::memory_order_acq_rel);
      for (MixerTicker* t : tickers_) t->OnMillisecond();
    }
  }
}

void Mixer::RenderChunk(int16_t* out, int frames) {
  float* acc = scratch_.data();
  std::fill(acc, acc + static_cast<size_t>(frames) * 2, 0.0f);
  {
    std::lock_guard<std::mutex> g(mu_);
    constexpr float kScale = 1.0f / 32768.0f;
    for (Voice& v : voices_) {
      if (!v.used || !v.playing) continue;
      const int16_t* s = v.sound->samples.data();
      const uint64_t n = static_cast<uint64_t>(v.sound->Frames());
      // Read once per block, so the decoded limit stays fixed while the voice is mixed; the
      // acquire lets samples written before a releasing store be seen here.
      const int64_t ready = v.sound->ready.load(std::memory_order_acquire);
      const uint64_t avail =
          ready >= static_cast<int64_t>(n) ? n : static_cast<uint64_t>(ready < 0 ? 0 : ready);
      const bool whole = avail == n;
      const uint64_t end = n << 32;
      const bool stereo = v.sound->channels == 2;
      // The scale to 1.0 is folded into the gains, which saves a multiplication per sample.
      const float gl = v.gainL * kScale, gr = v.gainR * kScale;
      uint64_t pos = v.pos;
      if (whole && pos >= end) {  // left at the end (or overtaken the decoder there)
        if (!v.loop) {
          v.pos = 0;
          v.playing = false;
          continue;
        }
        pos %= end;
        ++v.loops;
      }
      const uint64_t step = v.step;
      // Positions below this have their next frame decoded: the plain run.
      const uint64_t plainEnd = avail > 0 ? (avail - 1) << 32 : 0;
      int i = 0;
      while (i < frames) {
        if (pos < plainEnd) {
          // The number of steps that start below plainEnd, rounded up: 2.5 frames left at a step
          // of 1.0 give 3. The inner loops can then read frame f + 1 without a bounds check.
          const uint64_t run = (plainEnd - pos + step - 1) / step;
          const int m = static_cast<int>(std::min<uint64_t>(run, static_cast<uint64_t>(frames - i)));
          float* a = acc + static_cast<size_t>(i) * 2;
          if (stereo) {
            for (ptrdiff_t k = 0; k < m; ++k, pos += step) {
              const uint64_t f = pos >> 32;
              const float t = Fraction(pos);
              const float a0 = s[f * 2], a1 = s[f * 2 + 2], b0 = s[f * 2 + 1], b1 = s[f * 2 + 3];
              a[k * 2] += (a0 + (a1 - a0) * t) * gl;
              a[k * 2 + 1] += (b0 + (b1 - b0) * t) * gr;
            }
          } else {
            for (ptrdiff_t k = 0; k < m; ++k, pos += step) {
              const uint64_t f = pos >> 32;
              const float t = Fraction(pos);
              const float a0 = s[f], a1 = s[f + 1];
              const float x = a0 + (a1 - a0) * t;
              a[k * 2] += x * gl;
              a[k * 2 + 1] += x * gr;
            }
          }
          i += m;
        } else {
          // The last decoded frame: its neighbour is the start (a loop), or
          // itself.
          const uint64_t f = pos >> 32;
          // The position is kept, so the voice resumes at this very frame when the decoder has
          // passed it.
          if (f >= avail) break;  // not decoded yet: silence until it is
          const float t = Fraction(pos);
          const uint64_t f2 = f + 1 < avail ? f + 1 : (whole && v.loop ? 0 : f);
          float l, r;
          if (stereo) {
            const float a0 = s[f * 2], a1 = s[f2 * 2];
            const float b0 = s[f * 2 + 1], b1 = s[f2 * 2 + 1];
            l = a0 + (a1 - a0) * t;
            r = b0 + (b1 - b0) * t;
          } else {
            const float a0 = s[f], a1 = s[f2];
            l = r = a0 + (a1 - a0) * t;
          }
          acc[static_cast<size_t>(i) * 2] += l * gl;
          acc[static_cast<size_t>(i) * 2 + 1] += r * gr;
          pos += step;
          ++i;
        }
        if (pos >= end && whole) {
          if (v.loop) {
            // The remainder keeps the overshoot past the end, so a loop does not lose its fraction
            // of a frame at the seam.
            pos %= end;
            ++v.loops;
          } else {
            pos = 0;
            v.playing = false;
            break;
          }
        }
      }
      v.pos = pos;
    }
  }
  // Runs after mu_ is released, so a slow source does not block calls that control voices.
  for (MixerSource* src : sources_) src->MixInto(acc, frames);
  // The limiter: a sum that would pass the ceiling is turned down at once,
  // both channels alike, just to the ceiling, and the level comes back
  // smoothly afterwards. Sound that stays below the ceiling is untouched.
  // The cut (1 - gain) is kept rather than the gain, so that it dies away
  // exactly instead of stalling a rounding step below full level.
  float cut = limiterCut_;
  for (ptrdiff_t i = 0; i < frames; ++i) {
    float l = acc[i * 2], r = acc[i * 2 + 1];
    const float peak = std::max(std::fabs(l), std::fabs(r));
    // A peak of 1.96 gives a cut of 0.5, which brings that frame to exactly 0.98. A cut still
    // dying away from an earlier peak is replaced only when it is not enough.
    if (peak * (1.0f - cut) > kCeiling) cut = 1.0f - kCeiling / peak;
    if (cut != 0.0f) {
      l *= 1.0f - cut;
      r *= 1.0f - cut;
      // Decays after it was applied, so the frame that set the cut gets all of it. Snapping tiny
      // cuts to zero lets later frames skip the multiplication and pass unchanged.
      cut = cut < 1e-6f ? 0.0f : cut * limiterRelease_;
    }
    out[i * 2] = ToSample(l);
    out[i * 2 + 1] = ToSample(r);
  }
  // Carried into the next block, so the level does not jump at a block boundary.
  limiterCut_ = cut;
}

}  // namespace platform
