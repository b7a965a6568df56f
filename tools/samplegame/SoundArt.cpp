// The sound effects, synthesised: short tones, chirps and noise bursts, as
// 16-bit PCM WAVE files; the fire's roar as MS-ADPCM.
#include <cmath>
#include <functional>

#include "tools/samplegame/AssetNames.h"
#include "tools/samplegame/Canvas.h"
#include "tools/samplegame/SampleGame.h"
#include "tools/samplegame/WaveFile.h"

namespace sample {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// Sound of `seconds`, sample value from f(time, phase of a running oscillator).
std::vector<int16_t> Render(double seconds, const std::function<double(double t)>& f) {
  const int n = static_cast<int>(seconds * kSampleRate);
  std::vector<int16_t> out(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    // Ramps over the first 40 and last 200 samples keep the sound from starting or stopping with a
    // click; sample 20 of a long sound, for instance, is at half volume.
    const double fade = std::min(1.0, (n - i) / 200.0) * std::min(1.0, i / 40.0);
    // A mix can leave -1..1, as kSeHit may with full noise plus a 0.5 sine. Clamping before
    // scaling holds peaks to 24000, within int16_t.
    out[static_cast<size_t>(i)] =
        static_cast<int16_t>(std::lround(std::clamp(f(t) * fade, -1.0, 1.0) * 24000));
  }
  return out;
}

// Phase counts cycles, not radians, so callers pass time multiplied by frequency.
double Square(double phase) { return std::fmod(phase, 1.0) < 0.5 ? 0.6 : -0.6; }
double NoiseAt(double t, int seed) {
  // Time is turned back into a sample index, giving one noise value per sample; a remainder of 0
  // maps to -1, 1000 to 0 and 2000 to 1.
  const int i = static_cast<int>(t * kSampleRate);
  return (static_cast<double>(Noise(i, 0, seed) % 2001) - 1000.0) / 1000.0;
}
// A tone gliding from f0 to f1 with an exponential decay.
std::function<double(double)> Blip(double f0, double f1, double len, double decay, bool square) {
  // Captured by value, because the returned function outlives these parameters.
  return [=](double t) {
    const double f = f0 + (f1 - f0) * std::min(1.0, t / len);
    // The phase is time multiplied by the mean frequency so far, not by f, which would glide twice
    // as fast. For 1200 to 1500 over 0.05 s the end phase is 0.05 * 1350 = 67.5 cycles. This holds
    // up to len, so render no longer than that.
    const double phase = t * (f0 + (f - f0) / 2);
    const double env = std::exp(-t * decay);
    return env * (square ? Square(phase) : std::sin(kTwoPi * phase));
  };
}

}  // namespace

void WriteSounds(const Folders& folders) {
  const std::string s = folders.package + "Sound/";
  WritePcmWave(s + asset::kSeCursor + ".wav", Render(0.05, Blip(1200, 1500, 0.05, 40, true)));
  // The comparisons act as 0 or 1 and switch notes at 0.05 s. Both notes share t, so the second
  // enters already decayed to exp(-0.9), about 0.41.
  WritePcmWave(s + asset::kSeDecide + ".wav", Render(0.12, [](double t) {
                 return Blip(880, 880, 1, 18, true)(t) * (t < 0.05) +
                        Blip(1320, 1320, 1, 18, true)(t) * (t >= 0.05);
               }));
  WritePcmWave(s + asset::kSeCancel + ".wav", Render(0.1, Blip(700, 400, 0.1, 20, true)));
  WritePcmWave(s + asset::kSeBuzzer + ".wav",
               Render(0.2, [](double t) { return 0.7 * Square(t * 110) * std::exp(-t * 6); }));
  // With t squared in the phase, the pitch is 300 + 1800t: it climbs from 300 Hz to 1380 Hz at 0.6
  // s.
  WritePcmWave(s + asset::kSeBattle + ".wav", Render(0.6, [](double t) {
                 return 0.6 * std::sin(kTwoPi * t * (300 + 900 * t)) * std::exp(-t * 3) +
                        0.3 * NoiseAt(t, 1) * std::exp(-t * 8);
               }));
  // The 3 Hz sine shapes loudness, not pitch: the noise dies away near 0.17 s and 0.33 s, leaving
  // separate puffs.
  WritePcmWave(s + asset::kSeEscape + ".wav", Render(0.4, [](double t) {
                 return 0.5 * NoiseAt(t, 2) * std::exp(-t * 6) * std::sin(kTwoPi * t * 3);
               }));
  WritePcmWave(s + asset::kSeHit + ".wav", Render(0.18, [](double t) {
                 return NoiseAt(t, 3) * std::exp(-t * 25) +
                        0.5 * std::sin(kTwoPi * 90 * t) * std::exp(-t * 20);
               }));
  // The pitch is the slope of the phase, 220 - 600t, so it falls from 220 Hz to 70 Hz at 0.25 s.
  WritePcmWave(s + asset::kSeHurt + ".wav",
               Render(0.25, [](double t) { return 0.8 * Square(t * (220 - 300 * t)) * std::exp(-t * 10); }));
  WritePcmWave(s + asset::kSeMiss + ".wav",
               Render(0.2, [](double t) { return 0.4 * NoiseAt(t, 4) * std::sin(kTwoPi * 5 * t); }));
  WritePcmWave(s + asset::kSeCollapse + ".wav", Render(0.7, [](double t) {
                 return 0.7 * NoiseAt(t, 5) * std::exp(-t * 4) * (0.5 + 0.5 * std::sin(kTwoPi * 12 * t));
               }));
  // The fmod restarts the decay every 0.15 s, in step with the note changes; the last note lasts
  // 0.3 s and is therefore struck twice.
  WritePcmWave(s + asset::kSeHeal + ".wav", Render(0.6, [](double t) {
                 const double f = t < 0.15 ? 1046 : t < 0.3 ? 1318 : 1568;
                 return 0.6 * std::sin(kTwoPi * f * t) * std::exp(-std::fmod(t, 0.15) * 12);
               }));
  WritePcmWave(s + asset::kSeDoor + ".wav", Render(0.3, [](double t) {
                 return 0.6 * NoiseAt(t, 6) * std::exp(-t * 14) +
                        0.5 * std::sin(kTwoPi * 140 * t) * std::exp(-t * 12);
               }));
  // Same scheme in steps of 0.1 s, with the last note struck three times.
  WritePcmWave(s + asset::kSeChest + ".wav", Render(0.5, [](double t) {
                 const double f = t < 0.1 ? 784 : t < 0.2 ? 988 : 1175;
                 return 0.5 * Square(f * t) * std::exp(-std::fmod(t, 0.1) * 8);
               }));
  WritePcmWave(s + asset::kSeStep + ".wav",
               Render(0.06, [](double t) { return 0.5 * NoiseAt(t, 7) * std::exp(-t * 60); }));
  // The fire's roar: long enough to fill several ADPCM blocks.
  WriteAdpcmWave(s + asset::kSeFire + ".wav", Render(0.8, [](double t) {
                   return 0.7 * (NoiseAt(t, 8) * 0.6 + 0.4 * std::sin(kTwoPi * 70 * t)) * std::exp(-t * 2.5) *
                          (0.6 + 0.4 * std::sin(kTwoPi * 9 * t));
                 }));
}

}  // namespace sample
