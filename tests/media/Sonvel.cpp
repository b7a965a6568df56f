/*
 * Drives the Audio... calls against a virtual clock, a headless sound device and a recording MIDI
 * output, with small music and sound files built in memory and written to a temporary folder. The
 * fixture installs these as the audio services before each test; a test then creates the audio
 * object and after it the MIDI and WAVE outputs. Calls that start, change or stop something answer
 * -1 when done and 0 when not. No time passes by itself: tests step the clock or render sound,
 * then look at the players, the mixer, the recorded messages or the log.
 */
#include "media/Sonvel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "media/MP3Player.h"
#include "media/MidiPlay.h"
#include "media/Streams.h"
#include "media/WavePlayer.h"
#include "platform/audio/headless_audio_device.h"
#include "platform/clock/clock.h"
#include "platform/events/main_thread.h"
#include "platform/log/log.h"
#include "platform/midi/headless_midi_out.h"

namespace {

// Low byte first, as WAVE wants it: 1000 (0x03E8) becomes E8 03. Bits above the lowest 16 are
// dropped.
void Put16(std::vector<uint8_t>& v, int x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}
// The low half goes first, so 22050 (0x5622) becomes 22 56 00 00.
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, int(x & 0xFFFF));
  Put16(v, int(x >> 16));
}

// A 16-bit mono WAVE of `frames` frames at 22050 Hz.
std::vector<uint8_t> Wave(int frames) {
  std::vector<uint8_t> f = {'R', 'I', 'F', 'F'};
  // The RIFF size leaves out its own first 8 bytes: the 44-byte header gives 36, and 100 frames
  // make 236 in a file of 244 bytes.
  Put32(f, 36 + frames * 2);
  f.insert(f.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(f, 16);
  Put16(f, 1);
  Put16(f, 1);
  Put32(f, 22050);
  // This is bytes a second, 22050 frames of 2 bytes, and not a sample rate.
  Put32(f, 44100);
  Put16(f, 2);
  Put16(f, 16);
  // The data size lands at offset 40 and the samples at 44. Tests below patch header fields by
  // such fixed offsets, so a chunk added before this one would break them.
  f.insert(f.end(), {'d', 'a', 't', 'a'});
  Put32(f, frames * 2);
  for (int i = 0; i < frames; ++i) Put16(f, 1000);
  return f;
}

// One track at 480 ticks a quarter note (0x01E0). The note ends after the two-byte delta 0x83
// 0x60, which is 3 * 128 + 96 = 480 ticks, or half a second at MIDI's default tempo. The track
// length 13 must match the event bytes: 4 + 2 + 3 + 4.
std::vector<uint8_t> Midi() {
  return {'M', 'T', 'h', 'd', 0, 0,    0,  6,   0,    0,    0,    1,  1, 0xE0, 'M',  'T',  'r', 'k',
          0,   0,   0,   13,  0, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0, 0,    0xFF, 0x2F, 0};
}

std::vector<uint8_t> SilentMp3(int frames) {
  std::vector<uint8_t> f;
  for (int i = 0; i < frames; ++i) {
    // An MPEG-1 Layer III frame of 128 kbit/s at 44100 Hz without padding takes 144 * 128000 /
    // 44100 bytes, rounded down to 417. With any other size the next header would not be where a
    // decoder looks for it.
    std::vector<uint8_t> frame(417, 0);
    frame[0] = 0xFF, frame[1] = 0xFB, frame[2] = 0x90, frame[3] = 0xC0;
    f.insert(f.end(), frame.begin(), frame.end());
  }
  return f;
}

// The clock is declared first because the timers and the MIDI output are built on it. Members
// outlive TearDown, so the services stay valid until the audio object has been freed.
class SonvelTest : public ::testing::Test {
 protected:
  platform::VirtualClock clock{0};
  platform::WindowTimers timers{clock};
  platform::MainThreadQueue queue;
  platform::HeadlessAudioDevice device;
  platform::RecordingMidiOut midi{clock};
  // The process id keeps test processes that run at the same time out of each other's folder.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("sonvel_test_" + std::to_string(::getpid()));

  void SetUp() override {
    std::filesystem::create_directories(dir);
    TAudioServices s;
    s.clock = &clock;
    s.timers = &timers;
    s.queue = &queue;
    s.device = &device;
    s.midi = &midi;
    // MIDI music follows the virtual clock here. The test of the audio clock installs its own
    // services without this line.
    s.midiOnAudioClock = false;
    AudioSetServices(s);
  }
  void TearDown() override {
    // The object goes first, while the services it was given are still in place. It may be gone
    // already or never have been made; the call then just returns 0.
    AudioFree();
    AudioSetServices(TAudioServices());
    std::filesystem::remove_all(dir);
  }
  // Returns the full path. A file of the same name is replaced, which some tests use to change a
  // sound under its name, and a subfolder must exist beforehand. The stream is a temporary, so the
  // file is closed before the path is returned.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string p = (dir / name).string();
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return p;
  }
  // AudioCreate has to come first, as both outputs fail without the object.
  void StartAll() {
    ASSERT_EQ(AudioCreate(), -1);
    ASSERT_EQ(AudioInitMidi(), -1);
    ASSERT_EQ(AudioInitWave(), -1);
  }
  // Only for use between AudioCreate and AudioFree, as there is no object to refer to otherwise.
  TAudioSonvel& A() { return *AudioObject(); }
};

TEST_F(SonvelTest, WithoutTheAudioObjectEverythingFails) {
  std::string w = Write("a.wav", Wave(100));
  const char* n = w.c_str();
  // The file exists, so a 0 from the play calls is not for want of it. Braced initializers run in
  // order, which makes AudioFree the first call.
  int32_t results[] = {AudioFree(),
                       AudioInitMidi(),
                       AudioInitWave(),
                       AudioFreeWave(),
                       AudioPlayMusic(n),
                       AudioFadeInMusic(100),
                       AudioFadeOutMusic(100),
                       AudioSetMusicVolume(5),
                       AudioSetMusicTempo(5),
                       AudioSetMusicBalance(5),
                       AudioStopMusic(),
                       AudioIsMusicPlaying(),
                       AudioHasMusicLooped(),
                       AudioPlaySound(n, 1, 2, 3),
                       AudioStopSounds(),
                       AudioLockSound(n),
                       AudioUnlockSound(n),
                       AudioMusicPosition()};
  for (int32_t r : results) EXPECT_EQ(r, 0);
  EXPECT_EQ(AudioCreate(), -1);
  // A second object is refused while one exists, and freeing twice gives 0 the second time.
  EXPECT_EQ(AudioCreate(), 0);
  EXPECT_EQ(AudioFree(), -1);
  EXPECT_EQ(AudioFree(), 0);
}

TEST_F(SonvelTest, DevicesThatCannotOpenReportFailureAndTheRestGoesOn) {
  // The failure must be set before the outputs are made, since opening happens in the AudioInit...
  // calls.
  device.SetFailOpen(true);
  midi.SetFailOpen(true);
  ASSERT_EQ(AudioCreate(), -1);
  EXPECT_EQ(AudioInitMidi(), 0);
  EXPECT_EQ(AudioInitWave(), 0);
  // A failed output leaves a null player, so code that reaches through Midi() or Wave() has to
  // check it.
  EXPECT_EQ(A().Midi(), nullptr);
  EXPECT_EQ(A().Wave(), nullptr);
  EXPECT_EQ(AudioPlayMusic(Write("a.mid", Midi()).c_str()), 0);
  EXPECT_EQ(AudioPlayMusic(Write("a.mp3", SilentMp3(5)).c_str()), 0);
  EXPECT_EQ(AudioPlaySound(Write("a.wav", Wave(10)).c_str(), 100, 100, 50), 0);
  EXPECT_EQ(AudioLockSound("a.wav"), -1);  // nothing to lock into, and no error
  EXPECT_EQ(AudioStopSounds(), -1);
  EXPECT_EQ(AudioSetMusicVolume(50), -1);
  EXPECT_EQ(AudioIsMusicPlaying(), 0);
  device.SetFailOpen(false);
  midi.SetFailOpen(false);
  // The same audio object can try again once the devices open; it need not be created anew.
  EXPECT_EQ(AudioInitMidi(), -1);
  EXPECT_EQ(AudioInitWave(), -1);
}

// A synthesizer that opened but can never sound (its soundfont did not load)
// is no MIDI device: MIDI music then fails at once instead of playing in
// silence, so nothing waits for it to end.
TEST_F(SonvelTest, AMidiOutputThatNeverGetsReadyLeavesNoMidiPlayer) {
  midi.SetReady(false);
  ASSERT_EQ(AudioCreate(), -1);
  EXPECT_EQ(AudioInitMidi(), 0);
  EXPECT_EQ(A().Midi(), nullptr);
  // The output did open, so the failed start has to close it again.
  EXPECT_FALSE(midi.IsOpen());
  EXPECT_EQ(AudioPlayMusic(Write("a.mid", Midi()).c_str()), 0);
  EXPECT_EQ(AudioIsMusicPlaying(), 0);
  EXPECT_EQ(AudioInitWave(), -1);  // the rest goes on
  EXPECT_EQ(AudioPlayMusic(Write("w.wav", Wave(100)).c_str()), -1);
}

TEST_F(SonvelTest, AudioErrorsTheGameGoesOnAfterAreLoggedOnceInARow) {
  platform::ScopedLogCapture log;
  midi.SetFailOpen(true);
  ASSERT_EQ(AudioCreate(), -1);
  EXPECT_EQ(AudioInitMidi(), 0);
  EXPECT_EQ(AudioInitMidi(), 0);
  ASSERT_EQ(AudioInitWave(), -1);
  const std::string missing = (dir / "missing.wav").string();
  EXPECT_EQ(AudioPlaySound(missing.c_str(), 100, 100, 50), 0);
  EXPECT_EQ(AudioPlaySound(missing.c_str(), 100, 100, 50), 0);
  const std::vector<std::string> lines = log.Lines();
  // Four failures give two lines, one for the MIDI output and one for the missing file, because
  // each is repeated directly.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("audio: ", 0), 0u) << lines[0];
  EXPECT_NE(lines[1].find(missing), std::string::npos) << lines[1];
}

// A 8-bit mono WAVE whose data chunk holds `dataBytes` bytes of silence, as a
// sparse file: nothing of it is written but its header.
std::string SparseWave(const std::string& path, int64_t dataBytes) {
  // With no frames this is just the 44-byte header, so the RIFF size sits at offset 4 and the data
  // size at 40.
  std::vector<uint8_t> f = Wave(0);
  f[32] = 1, f[34] = 8;  // block alignment 1, 8 bits
  const int64_t riffSize = 36 + dataBytes;
  for (int i = 0; i < 4; ++i) {
    f[4 + i] = uint8_t(riffSize >> (8 * i));
    f[40 + i] = uint8_t(dataBytes >> (8 * i));
  }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), f.size());
  // Growing the file adds zero bytes up to the size the header names, so the WAVE is complete and
  // not cut short.
  std::filesystem::resize_file(path, f.size() + uint64_t(dataBytes));
  return path;
}

// Every sound and music file the player refuses gives one line: the file as
// the game named it (code-page bytes, any case and separators) and the real
// reason. A file over its bound is the read error to the game, and its line
// says which bound; a cut file is told from a damaged one.
TEST_F(SonvelTest, ARefusedFileIsLoggedWithItsNameAndItsReason) {
  StartAll();
  const std::string d = dir.string();
  std::vector<uint8_t> cut = Wave(100);
  // The header still promises 200 data bytes but only 150 are left.
  cut.resize(cut.size() - 50);
  std::vector<uint8_t> floating = Wave(100);
  // Offset 20 follows the 12 bytes of RIFF and WAVE and the 8 bytes of the fmt chunk's name and
  // size.
  floating[20] = 3;  // format tag 3: floating point
  std::filesystem::create_directories(dir / "Sub");
  Write("Sub/cut.wav", cut);
  const std::string huge = Write("huge.wav", Wave(100));
  // One byte over the bound is enough. The header still describes a good sound of 100 frames, so
  // only the file size can be the reason.
  std::filesystem::resize_file(huge, kMaxWaveFileBytes + 1);
  const std::string hugeMusic = Write("hugemusic.wav", Wave(100));
  std::filesystem::resize_file(hugeMusic, kMaxWaveFileBytes + 1);
  const std::string hugeMidi = Write("huge.mid", Midi());
  std::filesystem::resize_file(hugeMidi, kMaxMidiFileBytes + 1);
  // These bytes are not valid UTF-8, and the log line has to carry them unchanged.
  const std::string missingCp = d + "/\xC9\xF9\xD2\xF4.wav";  // code-page bytes
  const std::string kCut = "错误的 wave 文件 (cut short: the file ends inside one of its chunks)";
  // The name serves both as the argument and as the expected text, so the line must keep the
  // game's spelling even where the file was found as Sub/cut.wav. In the long.wav case each 8-bit
  // sample becomes two bytes, so half the bound plus one sample is just too much.
  struct Case {
    bool music;
    std::string name;  // as the game gives it
    std::string reason;
  } cases[] = {
      {false, d + "/missing.wav", "文件 " + d + "/missing.wav 无法打开"},
      {false, missingCp, "文件 " + missingCp + " 无法打开"},
      {false, Write("damaged.wav", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'X'}), "错误的 wave 文件"},
      {false, Write("float.wav", floating), "错误的 wave 文件"},
      {false, Write("cut.wav", cut), kCut},
      {false, d + "\\SUB\\Cut.WAV", kCut},
      {false, huge, "the file is over the 512 MiB limit"},
      {false, SparseWave(d + "/long.wav", kMaxWaveSoundBytes / 2 + 1),
       "the sound (as 16-bit samples) is over the 512 MiB limit"},
      {true, d + "/missing.mid", "文件 " + d + "/missing.mid 无法打开"},
      {true, Write("short.mid", {'M', 'T'}), "the file is too short to be music"},
      {true, Write("song.ogg", {'O', 'g', 'g', 'S', 0, 2}),
       "not a MIDI (MThd) or WAVE (RIFF) file, nor named .mp3"},
      {true, Write("header.mid", {'M', 'T', 'h', 'd', 0, 0, 0, 9}), "Invalid MIDI File"},
      {true, hugeMidi, "the file is over the 16 MiB limit"},
      {true, hugeMusic, "the file is over the 512 MiB limit"},
      {true, Write("cutmusic.wav", cut), kCut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case, and the whole list is compared, so a second line would fail as
    // well as a missing one.
    platform::ScopedLogCapture log;
    EXPECT_EQ(c.music ? AudioPlayMusic(c.name.c_str()) : AudioPlaySound(c.name.c_str(), 100, 100, 50), 0);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"audio: " + c.name + ": " + c.reason});
  }
  EXPECT_EQ(AudioIsMusicPlaying(), 0);
  platform::ScopedLogCapture log;
  EXPECT_EQ(AudioPlayMusic(""), 0);  // no music named: nothing refused
  EXPECT_EQ(log.Lines(), std::vector<std::string>{});
}

// Each refused file is logged, one after the other; only a repeat of the
// same file's same error is dropped, until that file plays.
TEST_F(SonvelTest, OnlyARepeatOfTheSameFilesErrorIsDropped) {
  StartAll();
  std::vector<uint8_t> cut = Wave(100);
  cut.resize(cut.size() - 50);
  const std::vector<uint8_t> damaged = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'X'};
  std::vector<std::string> bad;
  // Files 0, 2 and 4 are damaged, 1 and 3 are cut. Several share a reason, so a line dropped by
  // reason alone would show in the count.
  for (int i = 0; i < 5; ++i) bad.push_back(Write("bad" + std::to_string(i) + ".wav", i % 2 ? cut : damaged));
  platform::ScopedLogCapture log;
  auto play = [](const std::string& f) { EXPECT_EQ(AudioPlaySound(f.c_str(), 100, 100, 50), 0) << f; };
  for (const std::string& f : bad) play(f);
  ASSERT_EQ(log.Lines().size(), 5u);
  for (size_t i = 0; i < bad.size(); ++i) EXPECT_EQ(log.Lines()[i].rfind("audio: " + bad[i] + ": ", 0), 0u);
  // Again, in turns: each has said so.
  for (int round = 0; round < 2; ++round)
    for (const std::string& f : bad) play(f);
  // Ten more refusals in turns add nothing, so what was reported is remembered for each file and
  // not just for the last one.
  EXPECT_EQ(log.Lines().size(), 5u);

  const std::string one = Write("one.wav", cut);
  log.Clear();
  for (int i = 0; i < 5; ++i) play(one);
  EXPECT_EQ(log.Lines().size(), 1u);
  // The same file with another error says so; then that one is a repeat.
  Write("one.wav", damaged);
  // The name is the same but the reason has changed from cut to damaged, which makes it a new
  // line; the second call is the repeat.
  play(one);
  play(one);
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[1], "audio: " + one + ": 错误的 wave 文件");
  // Once it has played, the same error is news again.
  Write("one.wav", Wave(100));
  ASSERT_EQ(AudioPlaySound(one.c_str(), 100, 100, 50), -1);
  // A loaded sound is found again by its name and would play from its slot, so the damaged file
  // would not be read without this.
  ASSERT_EQ(AudioFreeWave(), -1);  // the slots forget it
  ASSERT_EQ(AudioInitWave(), -1);
  Write("one.wav", damaged);
  play(one);
  ASSERT_EQ(log.Lines().size(), 3u);
  // The text is the same as before; the successful play between them is what lets it through
  // again.
  EXPECT_EQ(log.Lines()[2], log.Lines()[1]);
}

// Without a sound device the device says so once (its own line); the outputs
// that fail for the want of it and the sounds that cannot play add nothing.
TEST_F(SonvelTest, WithoutASoundDeviceNothingMoreIsLogged) {
  // The capture starts before the devices fail, so a line from either output would be caught too.
  platform::ScopedLogCapture log;
  device.SetFailOpen(true);
  midi.SetFailOpen(true);
  ASSERT_EQ(AudioCreate(), -1);
  EXPECT_EQ(AudioInitWave(), 0);
  EXPECT_EQ(AudioInitMidi(), 0);
  const std::string missing = (dir / "missing.wav").string();
  // With a working WAVE output the same missing file does give a line, as the tests above show.
  EXPECT_EQ(AudioPlaySound(missing.c_str(), 100, 100, 50), 0);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{});
}

TEST_F(SonvelTest, TheMusicKindIsToldByTheFirstBytesThenByTheExtension) {
  StartAll();
  enum Kind { kNone, kMidi, kWave, kMp3 };
  // The same MP3 bytes fail as mp3.wav and play as LOUD.MP3, because only the name can mark them
  // as MP3. MThd and RIFF at the start win over the extension, as midi.mp3 and wave.mid show.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    Kind kind;
  } cases[] = {
      {"song.mid", Midi(), kMidi},
      {"notmidi.mid", std::vector<uint8_t>(100, 'x'), kNone},
      {"mp3.wav", SilentMp3(10), kNone},
      {"midi.mp3", Midi(), kMidi},
      {"wave.mid", Wave(22050), kWave},
      {"LOUD.MP3", SilentMp3(10), kMp3},
      {"short.mid", {'M', 'T'}, kNone},
      {"badheader.mid", {'M', 'T', 'h', 'd', 0, 0, 0, 9}, kNone},
      {"badwave.wav", {'R', 'I', 'F', 'F', 1, 2, 3, 4, 'W', 'A', 'V', 'E'}, kNone},
      {"text.mp3", std::vector<uint8_t>(3000, 'q'), kNone},
  };
  // Nothing is stopped between cases, so the order matters: short.mid comes after a playing MP3
  // and shows that a refused file also ends the music before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t r = AudioPlayMusic(Write(c.name, c.bytes).c_str());
    EXPECT_EQ(r, c.kind == kNone ? 0 : -1);
    EXPECT_EQ(A().Midi()->Playing(), c.kind == kMidi);
    EXPECT_EQ(A().Wave()->Music().IsPlaying(), c.kind == kWave);
    EXPECT_EQ(A().Mp3()->Playing(), c.kind == kMp3);
    EXPECT_EQ(AudioIsMusicPlaying(), c.kind == kNone ? 0 : -1);
  }
  EXPECT_EQ(AudioPlayMusic((dir / "missing.mid").string().c_str()), 0);
  EXPECT_EQ(AudioPlayMusic(nullptr), 0);
}

TEST_F(SonvelTest, MusicPositionIsTicksForMidiAndSecondsOtherwise) {
  StartAll();
  ASSERT_EQ(AudioPlayMusic(Write("w.wav", Wave(22050 * 3)).c_str()), -1);
  // A little over two seconds of output at 44100 Hz, so the position is cut to 2 whole seconds.
  // The file lasts three, so it has not looped yet.
  device.Render(44100 * 2 + 100);
  EXPECT_EQ(AudioMusicPosition(), 2);
  EXPECT_EQ(AudioHasMusicLooped(), 0);
  ASSERT_EQ(AudioPlayMusic(Write("m.mid", Midi()).c_str()), -1);
  EXPECT_FALSE(A().Wave()->Music().IsPlaying());  // one music channel
  EXPECT_EQ(AudioMusicPosition(), 0);
  // At 480 ticks a quarter and the default tempo, 400 ms are about 384 ticks: well past 100, but
  // before the note's end at 480.
  for (int i = 0; i < 400; ++i) {
    clock.Advance(1);
    A().Midi()->Tick();
    queue.Dispatch();
  }
  EXPECT_EQ(AudioMusicPosition(), A().Midi()->CurrentTick());
  EXPECT_GT(AudioMusicPosition(), 100);
  EXPECT_EQ(AudioStopMusic(), -1);
  EXPECT_EQ(AudioIsMusicPlaying(), 0);
}

TEST_F(SonvelTest, OnTheAudioClockMidiMusicMovesOnlyAsSoundIsRendered) {
  // The queue and midiOnAudioClock keep their defaults here. The services are replaced before
  // StartAll, so the players are made with the new ones.
  TAudioServices s;
  s.clock = &clock;
  s.timers = &timers;
  s.device = &device;
  s.midi = &midi;
  AudioSetServices(s);
  StartAll();
  ASSERT_EQ(AudioPlayMusic(Write("m.mid", Midi()).c_str()), -1);
  clock.Advance(1000);  // the game's time alone moves nothing
  EXPECT_EQ(AudioMusicPosition(), 0);
  EXPECT_EQ(midi.Messages().size(), 16u);  // the load's controller resets only
  // 17640 frames are 0.4 seconds, again about 384 ticks, so the music has moved but not ended.
  device.Render(44100 * 4 / 10);
  EXPECT_GT(AudioMusicPosition(), 100);
  EXPECT_EQ(AudioIsMusicPlaying(), -1);
}

TEST_F(SonvelTest, SoundSlotsReuseFilesAndWrapWhenAllArePlaying) {
  StartAll();
  std::vector<std::string> files;
  // Each sound lasts a second and nothing is rendered, so all 16 slots are still busy when the
  // last file comes.
  for (int i = 0; i < 17; ++i) files.push_back(Write("s" + std::to_string(i) + ".wav", Wave(22050)));
  for (int i = 0; i < 16; ++i) ASSERT_EQ(AudioPlaySound(files[i].c_str(), 100, 100, 50), -1);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(A().FindSound(files[i]), i);
  ASSERT_EQ(AudioPlaySound(files[16].c_str(), 100, 100, 50), -1);
  // The file that held the slot is dropped although it was still playing.
  EXPECT_EQ(A().FindSound(files[16]), 0);  // (15 + 1) mod 16
  EXPECT_EQ(A().FindSound(files[0]), -1);
  // The same file again overlaps in its own slot.
  ASSERT_EQ(AudioPlaySound(files[5].c_str(), 100, 100, 50), -1);
  TWaveBuffer& s5 = A().Wave()->Sounds(5);
  // Each further play of a loaded file takes the next voice of its slot: 0, then 1, and 2 for the
  // relative name below.
  EXPECT_TRUE(device.GetMixer().IsPlaying(s5.Voice(0)));
  EXPECT_TRUE(device.GetMixer().IsPlaying(s5.Voice(1)));
  // A name from game data: relative, "\\" separated, any letter case.
  auto cwd = std::filesystem::current_path();
  // The relative name is looked up from the working directory. It belongs to the whole process, so
  // it is put back before the checks go on.
  std::filesystem::current_path(dir.parent_path());
  std::string rel = dir.filename().string() + "\\S5.WAV";
  EXPECT_EQ(AudioPlaySound(rel.c_str(), 100, 100, 50), -1);
  std::filesystem::current_path(cwd);
  EXPECT_TRUE(device.GetMixer().IsPlaying(s5.Voice(2)));
  EXPECT_EQ(AudioStopSounds(), -1);
  EXPECT_FALSE(s5.IsPlaying());
  // Bad sounds fail without raising.
  EXPECT_EQ(AudioPlaySound((dir / "none.wav").string().c_str(), 100, 100, 50), 0);
  // MIDI bytes under a .wav name: sounds have to be WAVE whatever the file is called.
  EXPECT_EQ(AudioPlaySound(Write("bad.wav", Midi()).c_str(), 100, 100, 50), 0);
}

TEST_F(SonvelTest, LockedSlotsArePassedOverAndTakenOverWithoutTheirMark) {
  StartAll();
  std::string a = Write("a.wav", Wave(100)), b = Write("b.wav", Wave(100));
  // Locking loads the sound into the first free slot and marks it, so b has to go to slot 1.
  ASSERT_EQ(AudioLockSound(a.c_str()), -1);
  EXPECT_TRUE(A().Locked(0));
  ASSERT_EQ(AudioPlaySound(b.c_str(), 100, 100, 50), -1);
  EXPECT_EQ(A().FindSound(b), 1);
  ASSERT_EQ(AudioPlaySound(a.c_str(), 100, 100, 50), -1);  // found in its locked slot
  EXPECT_TRUE(A().Wave()->Sounds(0).IsPlaying());
  EXPECT_EQ(AudioUnlockSound(a.c_str()), -1);
  EXPECT_FALSE(A().Locked(0));
  EXPECT_EQ(AudioUnlockSound(a.c_str()), -1);  // nothing holds it: still fine

  // Every slot locked: the next slot in turn is taken and loses its mark.
  std::vector<std::string> files;
  for (int i = 0; i < 16; ++i) files.push_back(Write("l" + std::to_string(i) + ".wav", Wave(100)));
  // Making the output anew empties the slots, so that the 16 files fill them all and none is left
  // for b.
  AudioFreeWave();
  ASSERT_EQ(AudioInitWave(), -1);
  for (auto& f : files) ASSERT_EQ(AudioLockSound(f.c_str()), -1);
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(A().Locked(i));
  // Worked out before the call, since playing moves LastSlot on. After slot 15 it gives 0.
  int slot = (A().LastSlot() + 1) % 16;
  ASSERT_EQ(AudioPlaySound(b.c_str(), 100, 100, 50), -1);
  EXPECT_EQ(A().FindSound(b), slot);
  EXPECT_FALSE(A().Locked(slot));
  // After the WAVE output is made again, every slot is empty and unlocked.
  EXPECT_EQ(AudioFreeWave(), -1);
  EXPECT_EQ(AudioInitWave(), -1);
  for (int i = 0; i < 16; ++i) {
    EXPECT_FALSE(A().Locked(i));
    EXPECT_TRUE(A().Wave()->Sounds(i).FileName().empty());
  }
}

TEST_F(SonvelTest, MusicSettingsReachEveryPlayer) {
  StartAll();
  ASSERT_EQ(AudioPlayMusic(Write("w.wav", Wave(22050)).c_str()), -1);
  EXPECT_EQ(AudioFadeInMusic(1000), -1);
  EXPECT_EQ(AudioSetMusicVolume(50), -1);
  EXPECT_EQ(AudioSetMusicTempo(200), -1);
  EXPECT_EQ(AudioSetMusicBalance(100), -1);
  TWaveBuffer& m = A().Wave()->Music();
  // A tempo of 200 percent doubles the file's 22050 Hz.
  EXPECT_EQ(device.GetMixer().Frequency(m.Voice(0)), 44100);
  EXPECT_EQ(device.GetMixer().Pan(m.Voice(0)), 3000);
  // The clock has not moved since the fade began, so its level is still at the start.
  EXPECT_EQ(m.FadeLevel(0), 0);
  // The timers are dispatched after each millisecond, so the fade passes through its steps until
  // its 1000 ms are over.
  for (int i = 0; i < 1000; ++i) {
    clock.Advance(1);
    timers.Dispatch();
  }
  // The fade ends at the volume set for 50, not at full volume, so setting the volume during a
  // fade is not lost.
  EXPECT_EQ(device.GetMixer().Volume(m.Voice(0)), -1750);
  EXPECT_EQ(AudioFadeOutMusic(-5), -1);
  // A negative fade time takes effect at once: the clock is not moved between the call and this
  // check.
  EXPECT_EQ(device.GetMixer().Volume(m.Voice(0)), -10000);
}

}  // namespace
