// The tunes: standard MIDI files written from a chord progression (melody,
// bass, chords and, for the lively ones, drums), each with controller 111
// where the loop starts; and the inn's short lullaby.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tools/samplegame/AssetNames.h"
#include "tools/samplegame/Canvas.h"
#include "tools/samplegame/SampleGame.h"

namespace sample {
namespace {

constexpr int kDivision = 96;  // ticks a quarter note

struct Tune {
  const char* name;
  int bpm;
  int key;  // MIDI note of the tonic, octave 4
  bool minor;
  std::vector<int> chords;  // scale degree (0..6) of each bar's chord
  int introBars;            // bars before the loop point
  int melodyProgram, bassProgram, padProgram;
  bool drums;
  int seed;
};

// One MIDI message at an absolute tick. The bytes hold no delta time, since TrackChunk works that
// out after sorting.
struct Event {
  int tick;
  int order;  // note-offs before note-ons at the same tick
  std::vector<uint8_t> bytes;
};

// Writes a MIDI variable-length number: seven bits a byte, highest group first, with the top bit
// set on all bytes but the last. The groups come out lowest first, so they are kept in tmp and
// written backwards: 384 splits into 3 and 0, giving 0x83 0x00. The do loop makes 0 still write
// one byte, and five groups hold any 32-bit value.
void PutVar(std::vector<uint8_t>& b, uint32_t v) {
  uint8_t tmp[5];
  int n = 0;
  do {
    tmp[n++] = static_cast<uint8_t>(v & 0x7F);
    v >>= 7;
  } while (v);
  while (n--) b.push_back(static_cast<uint8_t>(tmp[n] | (n ? 0x80 : 0)));
}

std::vector<uint8_t> TrackChunk(std::vector<Event> events, int endTick) {
  // A stable sort keeps messages with equal tick and order as they were pushed, so an instrument
  // is still set before the controllers that follow it at tick 0.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
  });
  std::vector<uint8_t> body;
  int last = 0;
  for (const Event& e : events) {
    PutVar(body, static_cast<uint32_t>(e.tick - last));
    last = e.tick;
    body.insert(body.end(), e.bytes.begin(), e.bytes.end());
  }
  // The end mark waits until endTick, so the silence after the last note counts. If the last event
  // lies later, the delta is 0; a negative one would turn into a huge unsigned number.
  PutVar(body, static_cast<uint32_t>(std::max(0, endTick - last)));
  body.insert(body.end(), {0xFF, 0x2F, 0x00});
  std::vector<uint8_t> chunk = {'M', 'T', 'r', 'k'};
  const uint32_t n = static_cast<uint32_t>(body.size());
  chunk.insert(chunk.end(), {static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16),
                             static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)});
  chunk.insert(chunk.end(), body.begin(), body.end());
  return chunk;
}

// Queues the start and the end of a note together, so none is left sounding. Notes may be added in
// any order, as the track is sorted later.
void Note(std::vector<Event>& track, int channel, int tick, int length, int note, int velocity) {
  track.push_back(
      {tick,
       1,
       {static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(note), static_cast<uint8_t>(velocity)}});
  track.push_back({tick + length, 0, {static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(note), 0}});
}

int ScaleNote(const Tune& t, int degree) {
  static const int major[7] = {0, 2, 4, 5, 7, 9, 11};
  static const int minor[7] = {0, 2, 3, 5, 7, 8, 10};
  // Rounds down for negative degrees too, where plain division would round towards zero and leave
  // a negative index. With key 60 in major, degree -1 gives octave -1 and d 6, so 60 - 12 + 11 =
  // 59; degree 9 gives octave 1 and d 2, so 76.
  const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
  const int d = degree - octave * 7;
  return t.key + 12 * octave + (t.minor ? minor : major)[d];
}

void WriteMidi(const Tune& t, const std::string& path) {
  const int bar = 4 * kDivision, bars = static_cast<int>(t.chords.size()), end = bars * bar;
  std::vector<Event> conductor, melody, bass, pad, drums;
  // MIDI tempo is microseconds a quarter note in three bytes: 120 bpm gives 500000, or 07 A1 20.
  const uint32_t usPerQuarter = static_cast<uint32_t>(60000000 / t.bpm);
  conductor.push_back({0,
                       0,
                       {0xFF, 0x51, 0x03, static_cast<uint8_t>(usPerQuarter >> 16),
                        static_cast<uint8_t>(usPerQuarter >> 8), static_cast<uint8_t>(usPerQuarter)}});
  conductor.push_back({0, 0, {0xFF, 0x58, 0x04, 4, 2, 24, 8}});
  melody.push_back({0, 0, {0xC0, static_cast<uint8_t>(t.melodyProgram)}});
  bass.push_back({0, 0, {0xC1, static_cast<uint8_t>(t.bassProgram)}});
  pad.push_back({0, 0, {0xC2, static_cast<uint8_t>(t.padProgram)}});
  pad.push_back({0, 0, {0xB2, 7, 70}});
  // The loop starts here.
  melody.push_back({t.introBars * bar, 0, {0xB0, 111, 0}});
  int previous = 7;
  for (int b = 0; b < bars; ++b) {
    const int root = t.chords[static_cast<size_t>(b)], start = b * bar;
    // A triad stacked in steps of two scale degrees: with key 60 in major, chord 3 takes degrees
    // 3, 5 and 7, which are 65, 69 and 72. It stops 4 ticks early, leaving a short gap before the
    // next bar.
    for (int k = 0; k < 3; ++k) Note(pad, 2, start, bar - 4, ScaleNote(t, root + 2 * k), 56);
    for (int beat = 0; beat < 4; ++beat)
      Note(bass, 1, start + beat * kDivision, kDivision - 8, ScaleNote(t, root + (beat == 2 ? 4 : 0)) - 24,
           84);
    // Melody: eighths and quarters walking over the chord's tones.
    int tick = start;
    int step = 0;
    while (tick < start + bar) {
      const uint32_t r = Noise(b, step++, t.seed);
      const int length = (r % 3 == 0 || tick + kDivision / 2 >= start + bar) ? kDivision : kDivision / 2;
      // On a beat the melody aims for one of the chord's three tones, an octave up; between beats
      // it moves at most one degree from the last note.
      const bool chordTone = (tick - start) % kDivision == 0;
      int target =
          chordTone ? root + 2 * static_cast<int>(r / 3 % 3) + 7 : previous + static_cast<int>(r / 9 % 3) - 1;
      while (target - previous > 4) target -= 7;
      while (previous - target > 4) target += 7;
      // The loops above have moved the target by octaves to within 4 degrees of the last note:
      // from 7, a target of 16 becomes 9. The clamp then holds the tune between degrees 3 and 13.
      target = std::clamp(target, 3, 13);
      if (b == bars - 1 && tick + length >= start + bar) target = 7;  // home at the end
      // A value of r divisible by 11 makes a rest. The silent note still becomes the previous one,
      // so the line goes on from there.
      if (r % 11 != 0) Note(melody, 0, tick, length - 6, ScaleNote(t, target), 96 + static_cast<int>(r % 16));
      previous = target;
      tick += length;
    }
    if (t.drums)
      for (int beat = 0; beat < 4; ++beat) {
        // Channel 9 is the drum channel, where the note picks the instrument: bass drum 36 on the
        // first and third beats, snare 38 on the others, and closed hi-hat 42 halfway between.
        Note(drums, 9, start + beat * kDivision, 24, beat % 2 ? 38 : 36, 100);
        Note(drums, 9, start + beat * kDivision + kDivision / 2, 12, 42, 70);
      }
  }
  // The header's track count has to match the chunks added below: tempo, melody, bass and chords,
  // plus drums when there are any. Format 1 plays them together.
  std::vector<uint8_t> file = {'M',
                               'T',
                               'h',
                               'd',
                               0,
                               0,
                               0,
                               6,
                               0,
                               1,
                               0,
                               static_cast<uint8_t>(t.drums ? 5 : 4),
                               static_cast<uint8_t>(kDivision >> 8),
                               static_cast<uint8_t>(kDivision & 0xFF)};
  for (auto* track : {&conductor, &melody, &bass, &pad}) {
    const auto chunk = TrackChunk(*track, end);
    file.insert(file.end(), chunk.begin(), chunk.end());
  }
  if (t.drums) {
    const auto chunk = TrackChunk(drums, end);
    file.insert(file.end(), chunk.begin(), chunk.end());
  }
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

// The inn's lullaby: two bars of music box over soft chords, played once
// through while the party sleeps (the night ends when the tune has looped).
void WriteLullaby(const std::string& path) {
  const int notes[16] = {72, 76, 79, 76, 74, 77, 81, 77, 72, 76, 79, 84, 83, 79, 74, 72};
  const int chords[4][3] = {{48, 55, 64}, {50, 57, 65}, {48, 55, 64}, {43, 55, 62}};
  const int eighth = kDivision / 2, end = 16 * eighth;
  const uint32_t usPerQuarter = 60000000 / 104;
  std::vector<Event> conductor, melody, pad;
  conductor.push_back({0,
                       0,
                       {0xFF, 0x51, 0x03, static_cast<uint8_t>(usPerQuarter >> 16),
                        static_cast<uint8_t>(usPerQuarter >> 8), static_cast<uint8_t>(usPerQuarter)}});
  melody.push_back({0, 0, {0xC0, 10}});      // music box
  melody.push_back({0, 0, {0xB0, 111, 0}});  // it loops from the start
  pad.push_back({0, 0, {0xC1, 89}});         // warm pad
  pad.push_back({0, 0, {0xB1, 7, 60}});
  // Notes last two eighths, so each rings into the next. The 76 that starts at tick 48 ends at
  // 144, just where the next 76 begins, and the end sorts first, so the new note is not cut off.
  // The last note is shortened to stay inside the 768 ticks.
  for (int k = 0; k < 16; ++k) Note(melody, 0, k * eighth, k == 15 ? eighth - 2 : eighth * 2, notes[k], 88);
  for (int c = 0; c < 4; ++c)
    for (int n : chords[c]) Note(pad, 1, c * 4 * eighth, 4 * eighth - 4, n, 50);
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0,
                               6,   0,   1,   0,   3, 0, static_cast<uint8_t>(kDivision)};
  for (auto* track : {&conductor, &melody, &pad}) {
    const auto chunk = TrackChunk(*track, end);
    file.insert(file.end(), chunk.begin(), chunk.end());
  }
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

}  // namespace

void WriteMusic(const Folders& folders) {
  using namespace asset;
  // The second row is used again by its index below, so it must stay second. Tunes with one intro
  // bar play their first bar once and loop from the next.
  const Tune tunes[] = {
      {kMusTitle, 84, 60, false, {0, 0, 3, 4, 0, 5, 3, 4, 0}, 1, 46, 32, 48, false, 1},
      {kMusTown, 112, 65, false, {0, 3, 4, 0, 5, 3, 4, 0}, 0, 72, 33, 0, false, 2},
      {kMusField, 126, 62, false, {0, 4, 5, 3, 0, 4, 3, 4}, 0, 56, 33, 48, true, 3},
      {kMusBattle, 160, 57, true, {0, 0, 5, 6, 0, 3, 4, 4}, 1, 81, 38, 29, true, 4},
      {kMusVictory, 132, 60, false, {0, 3, 4, 0}, 0, 56, 33, 61, true, 5},
      {kMusDungeon, 80, 62, true, {0, 5, 0, 4, 0, 5, 3, 4}, 0, 71, 32, 89, false, 6},
      {kMusBoss, 172, 64, true, {0, 0, 1, 0, 5, 6, 4, 4}, 1, 30, 34, 48, true, 7},
      {kMusGameOver, 66, 57, true, {0, 3, 4, 0}, 0, 19, 32, 52, false, 8},
      {kMusVehicle, 120, 67, false, {0, 3, 0, 4, 5, 3, 4, 0}, 0, 73, 32, 48, false, 9},
  };
  for (const Tune& t : tunes) WriteMidi(t, folders.package + "Music/" + t.name + ".mid");
  // The village's tune is the game's own; the package keeps another
  // arrangement of it under the same name.
  Tune village = tunes[1];
  // Only the instrument and the seed change; the seed varies the melody over the same chords, key
  // and tempo.
  village.melodyProgram = 11;
  village.seed = 12;
  WriteMidi(village, folders.game + "Music/" + kMusTown + ".mid");
  WriteLullaby(folders.package + "Music/" + kMusInn + ".mid");
}

}  // namespace sample
