#include "media/Streams.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "media/GameErrors.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

class StreamFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/streamsXXXXXX";
    root_ = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string Put(const std::string& name, const std::string& bytes) {
    std::ofstream(root_ + "/" + name, std::ios::binary) << bytes;
    return root_ + "/" + name;
  }
  std::string root_;
};

std::string OpenErrorOf(const std::string& path) {
  try {
    ReadWholeFile(path);
  } catch (const EFOpenError& e) {
    return e.what();
  }
  return "(opened)";
}

TEST(Streams, ShortReadsFailAndPositionMayPassTheEnd) {
  TMemoryStream s(Bytes{1, 2, 3});
  uint8_t buf[4];
  EXPECT_THROW(s.ReadBuffer(buf, 4), EReadError);
  s.SetPosition(10);
  EXPECT_EQ(s.Remaining(), 0);
  EXPECT_THROW(s.ReadByte(), EReadError);
  EXPECT_THROW(s.SetPosition(-1), EReadError);
  s.SetPosition(0);
  EXPECT_EQ(s.ReadU16LE(), 0x0201);
  EXPECT_THROW(s.Skip(2), EReadError);
  s.Skip(1);
  EXPECT_EQ(s.Remaining(), 0);
}

TEST(Streams, LittleEndianReadersAndWriters) {
  TMemoryStream s;
  s.WriteU16LE(0xBEEF);
  s.WriteI32LE(-2);
  s.WriteDoubleLE(1.5);
  EXPECT_EQ(s.Bytes(), (Bytes{0xEF, 0xBE, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}));
  s.SetPosition(0);
  EXPECT_EQ(s.ReadU16LE(), 0xBEEF);
  EXPECT_EQ(s.ReadI32LE(), -2);
  EXPECT_EQ(s.ReadDoubleLE(), 1.5);
}

TEST(Streams, BigEndianReadersAndWriters) {
  TMemoryStream s;
  s.WriteU32BE(0x4D546864);  // "MThd"
  s.WriteU16BE(0x01E0);
  EXPECT_EQ(s.Bytes(), (Bytes{'M', 'T', 'h', 'd', 0x01, 0xE0}));
  s.SetPosition(0);
  EXPECT_EQ(s.ReadU32BE(), 0x4D546864u);
  EXPECT_EQ(s.ReadU16BE(), 0x01E0);
  EXPECT_THROW(s.ReadU16BE(), EReadError);
}

// The view's own byte reader and Take agree with the stream's rules: exact
// counts or the read error, the position left where the failure was.
TEST(Streams, MemoryViewTakesBytesInPlace) {
  const Bytes bytes{1, 2, 3, 4, 5};
  TMemoryView v(bytes.data(), 5);
  EXPECT_EQ(v.Take(2), bytes.data());
  EXPECT_EQ(v.ReadByte(), 3);
  EXPECT_THROW(v.Take(3), EReadError);
  EXPECT_THROW(v.Take(-1), EReadError);
  EXPECT_EQ(v.Position(), 3);
  EXPECT_EQ(v.Take(2), bytes.data() + 3);
  EXPECT_NE(v.Take(0), nullptr);
  EXPECT_THROW(v.ReadByte(), EReadError);
  v.SetPosition(9);
  EXPECT_THROW(v.Take(1), EReadError);
  EXPECT_NO_THROW(v.Take(0));
  EXPECT_THROW(v.Write("x", 1), EWriteError);

  v.Reset(bytes.data() + 4, 1);
  EXPECT_EQ(v.Size(), 1);
  EXPECT_EQ(v.ReadByte(), 5);
  TMemoryView empty;
  EXPECT_THROW(empty.ReadByte(), EReadError);
}

TEST(Streams, SignaturesAreTheFourLeadingBytes) {
  struct Case {
    Bytes bytes;
    const char* signature;
    bool matches;
  };
  const Case cases[] = {
      {{'R', 'I', 'F', 'F', 0, 0}, kRiffSignature, true},
      {{'M', 'T', 'h', 'd'}, kMidiSignature, true},
      {{'X', 'Y', 'Z', '1', 1}, kXyzSignature, true},
      {{0x89, 'P', 'N', 'G', 0x0D}, kPngSignature, true},
      {{'X', 'Y', 'Z', '2'}, kXyzSignature, false},
      {{'r', 'i', 'f', 'f'}, kRiffSignature, false},  // case counts
      {{'R', 'I', 'F'}, kRiffSignature, false},       // too short
      {{}, kMidiSignature, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HasSignature(c.bytes.data(), c.bytes.size(), c.signature), c.matches) << c.signature;
}

TEST_F(StreamFiles, FileStreamReadsWhatMemoryWrote) {
  const std::string path = root_ + "/records_file_stream.bin";
  TMemoryStream out(Bytes{9, 8, 7, 6});
  out.SaveToFile(path);
  TMemoryStream in;
  in.LoadFromFile(path);
  EXPECT_EQ(in.Bytes(), out.Bytes());
  TFileStream f(path, TFileStream::fmOpenRead);
  EXPECT_EQ(f.Size(), 4);
  f.SetPosition(2);
  EXPECT_EQ(f.ReadByte(), 7);
  f.SetPosition(100);
  EXPECT_THROW(f.ReadByte(), EReadError);
  EXPECT_THROW(f.Write("x", 1), EWriteError);  // opened for reading only

  TFileStream w(root_ + "/written.bin", TFileStream::fmCreate);
  w.WriteU32LE(0x04030201);
  w.SetPosition(1);
  w.WriteByte(0xAA);
  EXPECT_EQ(w.Size(), 4);
  EXPECT_EQ(ReadWholeFile(root_ + "/written.bin"), (Bytes{1, 0xAA, 3, 4}));
}

// Only regular files are read: a folder or a pipe named like a game file is
// the open error at once, never a wait for a writer that does not come.
TEST_F(StreamFiles, OnlyRegularFilesOpen) {
  fs::create_directory(root_ + "/Ordwyn_RT.wkt");
  ASSERT_EQ(::mkfifo((root_ + "/Ordwyn_RT.wkd").c_str(), 0600), 0);
  for (const char* name : {"missing.wkm", "Ordwyn_RT.wkt", "Ordwyn_RT.wkd"}) {
    const std::string path = root_ + "/" + name;
    EXPECT_EQ(OpenErrorOf(path), "文件 " + path + " 无法打开");
    EXPECT_THROW(TFileStream(path, TFileStream::fmOpenRead), EFOpenError) << name;
    EXPECT_FALSE(FileHasSignature(path, kRiffSignature)) << name;
  }
  EXPECT_THROW(TFileStream(root_ + "/no/such/folder.wkm", TFileStream::fmCreate), EFOpenError);
  EXPECT_THROW(WriteWholeFile(root_ + "/Ordwyn_RT.wkt", Bytes{1}), EFOpenError);
}

// A whole file is replaced, never rewritten in place: a second name of the
// old file keeps the old bytes, and so does the file itself when the new one
// cannot be put there.
TEST_F(StreamFiles, WholeFilesAreReplacedNotRewritten) {
  const std::string path = Put("Map0001.wkm", "old bytes");
  ASSERT_EQ(::link(path.c_str(), (root_ + "/second name").c_str()), 0);
  WriteWholeFile(path, Bytes{1, 2, 3});
  EXPECT_EQ(ReadWholeFile(path), (Bytes{1, 2, 3}));
  EXPECT_EQ(ReadWholeFile(root_ + "/second name"), (Bytes{'o', 'l', 'd', ' ', 'b', 'y', 't', 'e', 's'}));
  TMemoryStream s;
  s.Write("new", 3);
  s.SaveToFile(root_ + "/second name");
  EXPECT_EQ(ReadWholeFile(root_ + "/second name"), (Bytes{'n', 'e', 'w'}));
  EXPECT_EQ(ReadWholeFile(path), (Bytes{1, 2, 3}));
  // Nothing beside the files is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 2);
}

// A whole file read with a bound refuses a larger file before allocating.
TEST_F(StreamFiles, ABoundedReadRefusesALargerFile) {
  const std::string path = Put("big.wkd", "");
  fs::resize_file(path, int64_t{1} << 40);  // sparse: a terabyte that takes no room
  EXPECT_THROW(ReadWholeFile(path, int64_t{64} << 20), EReadError);
  fs::resize_file(path, 10);
  EXPECT_EQ(ReadWholeFile(path, 10).size(), 10u);
  EXPECT_THROW(ReadWholeFile(path, 9), EReadError);
}

TEST_F(StreamFiles, WholeFilesAndTheirSignatures) {
  EXPECT_EQ(ReadWholeFile(Put("empty.bin", "")), Bytes{});
  const std::string big(200000, 'x');
  EXPECT_EQ(ReadWholeFile(Put("big.bin", big)).size(), big.size());
  EXPECT_TRUE(FileHasSignature(Put("a.wav", "RIFF\x04\0\0\0WAVE"), kRiffSignature));
  EXPECT_FALSE(FileHasSignature(Put("short.wav", "RIF"), kRiffSignature));
  EXPECT_FALSE(FileHasSignature(Put("b.mid", "MThd"), kRiffSignature));
}

}  // namespace
