// The movie decoder on movies written by the test itself: frame count and
// times, the sound track, and damaged or foreign files.
#include "platform/movie/movie_decoder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

class MovieDecoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("movie_decoder_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Path(const char* name) { return (dir / name).string(); }
  void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  fs::path dir;
};

// The program does not link the movie libraries: they come with the first
// movie (each test runs in a process of its own).
TEST_F(MovieDecoderTest, MovieLibrariesComeWithTheFirstMovie) {
  if (platform::MovieLibrariesLoaded()) GTEST_SKIP() << "a movie was opened before in this process";
  platform::MovieDecoder d;
  EXPECT_EQ(d.Open(Path("missing.avi")), platform::MovieError::NotFound);
  EXPECT_FALSE(platform::MovieLibrariesLoaded());
  const std::string path = Path("clip.avi");
  ASSERT_TRUE(platform::WriteTestMovie(path, 32, 32, 10, 2, false));
  ASSERT_EQ(d.Open(path), platform::MovieError::None);
  EXPECT_TRUE(platform::MovieLibrariesLoaded());
}

TEST_F(MovieDecoderTest, DecodesEveryFrameAtItsTimeAndTheWholeSoundTrack) {
  const std::string path = Path("clip.avi");
  ASSERT_TRUE(platform::WriteTestMovie(path, 160, 120, 10, 12, true));
  platform::MovieDecoder d;
  ASSERT_EQ(d.Open(path), platform::MovieError::None);
  EXPECT_TRUE(d.HasVideo());
  ASSERT_TRUE(d.HasSound());
  EXPECT_EQ(d.Width(), 160);
  EXPECT_EQ(d.Height(), 120);
  EXPECT_DOUBLE_EQ(d.FrameIntervalMs(), 100.0);
  platform::MovieFrame f;
  int n = 0;
  uint32_t first = 0;
  while (d.NextFrame(f)) {
    ASSERT_EQ(f.width, 160);
    ASSERT_EQ(f.pixels.size(), 160u * 120u);
    EXPECT_EQ(f.ptsMs, n * 100) << "frame " << n;
    if (n == 0) first = f.pixels[0];
    ++n;
  }
  EXPECT_EQ(n, 12);
  EXPECT_NE(first, f.pixels[0]) << "the frames differ";
  d.DecodeRemainingSound();
  EXPECT_TRUE(d.AtEnd());
  // 1.2 s of a 22050 Hz mono tone, kept as it is.
  auto sound = d.Sound();
  EXPECT_EQ(sound->rate, 22050);
  EXPECT_EQ(sound->channels, 1);
  EXPECT_EQ(d.SoundFramesDecoded(), 26460);
  EXPECT_EQ(sound->ready.load(), 26460);
  EXPECT_EQ(d.SoundMs(), 1200);
  int peak = 0;
  for (int64_t i = 0; i < d.SoundFramesDecoded(); ++i)
    peak = std::max(peak, std::abs(int(sound->samples[i])));
  EXPECT_GT(peak, 7000);
  EXPECT_LE(peak, 8001);
  // The buffer was sized from the file's length with a margin, not more.
  EXPECT_LE(sound->Frames(), 26460 + 22050 + 22050 / 10);
}

TEST_F(MovieDecoderTest, RefusesWhatIsNotAMovie) {
  WriteBytes(Path("empty.avi"), "");
  WriteBytes(Path("text.avi"), std::string(4000, 'x'));
  fs::create_directories(dir / "folder.avi");
  const struct {
    const char* name;
    platform::MovieError want;
  } cases[] = {
      {"missing.avi", platform::MovieError::NotFound},
      {"folder.avi", platform::MovieError::NotFound},
      {"empty.avi", platform::MovieError::UnknownFileType},
      {"text.avi", platform::MovieError::UnknownFileType},
  };
  for (const auto& c : cases) {
    platform::MovieDecoder d;
    EXPECT_EQ(d.Open(Path(c.name)), c.want) << c.name;
    EXPECT_FALSE(d.IsOpen());
    platform::MovieFrame f;
    EXPECT_FALSE(d.NextFrame(f));
  }
}

// A movie cut short plays what it has and ends; nothing hangs or crashes.
TEST_F(MovieDecoderTest, TruncatedMovieEndsEarly) {
  const std::string path = Path("whole.avi");
  ASSERT_TRUE(platform::WriteTestMovie(path, 64, 48, 10, 20, true));
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (size_t keep : {bytes.size() / 2, bytes.size() / 5}) {
    const std::string cut = Path("cut.avi");
    WriteBytes(cut, bytes.substr(0, keep));
    platform::MovieDecoder d;
    if (d.Open(cut) != platform::MovieError::None) continue;
    platform::MovieFrame f;
    int n = 0;
    while (d.NextFrame(f)) ++n;
    d.DecodeRemainingSound();
    EXPECT_LT(n, 20) << keep;
    EXPECT_TRUE(d.AtEnd());
  }
}

}  // namespace
