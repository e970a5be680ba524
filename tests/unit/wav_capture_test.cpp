/*
 * Checks how sound is captured into a WAV file, from the bytes of the header to the ways a capture
 * can fail. Opening writes a header to a temporary file, blocks of samples are appended, and
 * finishing fills in the sizes and gives the file its real name, provided something was presented.
 * A write that fails is held back until the next presentation, which then ends the run; the exit
 * hook is made to throw so that the test survives it.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "little_endian.hpp"
#include "outputs/wav_capture.hpp"
#include "run/system.hpp"

namespace {
// A file that cannot be opened gives an empty vector, which is how a target that does not exist
// yet shows up below.
std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string temp_path(const char* name) {
  return std::string(::testing::TempDir()) + name + std::to_string(::getpid()) + ".wav";
}

struct Exit {
  int status;
};
}  // namespace

TEST(WavCapture, HeaderBytes) {
  uint8_t h[44];
  wav_header(h, 1764);
  EXPECT_EQ(std::memcmp(h, "RIFF", 4), 0);
  // The RIFF size leaves out the first eight bytes of the file: 44 + 1764 - 8 = 1800.
  EXPECT_EQ(le32(h + 4), 1800u);
  EXPECT_EQ(std::memcmp(h + 8, "WAVEfmt ", 8), 0);
  const uint8_t fmt[] = {16, 0, 0, 0, 1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 0x01, 0, 2, 0, 16, 0};
  EXPECT_EQ(std::memcmp(h + 16, fmt, sizeof fmt), 0);
  EXPECT_EQ(std::memcmp(h + 36, "data", 4), 0);
  EXPECT_EQ(le32(h + 40), 1764u);
}

TEST(WavCapture, SizesAreCompletedAtFinish) {
  const std::string path = temp_path("capture");
  WavCapture wav;
  std::string error;
  ASSERT_TRUE(wav.open(path, error)) << error;
  // Under its temporary name, a valid empty file from the start; the
  // target itself appears only once complete.
  EXPECT_EQ(read_file(wav.output().temp).size(), 44u);
  EXPECT_TRUE(read_file(path).empty());
  const int16_t a[] = {1, -2, 32767}, b[] = {-32768};
  wav.audio(a, 3);
  wav.audio(b, 1);
  wav.audio(b, 0);
  wav.frame(nullptr, 0, 0);  // the presentation the sound belongs to
  EXPECT_TRUE(wav.finish());
  EXPECT_TRUE(wav.finish());
  wav.audio(a, 3);  // after the end: dropped
  const std::vector<uint8_t> f = read_file(path);
  // Four samples of two bytes follow the 44-byte header, so the file has 52 bytes, the RIFF size
  // is 44 and the data size 8. The empty block and the late one add nothing.
  ASSERT_EQ(f.size(), 52u);
  EXPECT_EQ(le32(f.data() + 4), 44u);
  EXPECT_EQ(le32(f.data() + 40), 8u);
  const uint8_t data[] = {1, 0, 0xFE, 0xFF, 0xFF, 0x7F, 0x00, 0x80};
  EXPECT_EQ(std::memcmp(f.data() + 44, data, 8), 0);
  std::remove(path.c_str());
}

// A run that ends before its first presentation (a signal while seeking
// to --start) has captured nothing: a file of that name stays as it was.
TEST(WavCapture, NothingPresentedLeavesTheTargetAsItWas) {
  const std::string path = temp_path("none");
  std::ofstream(path) << "a good capture";
  WavCapture wav;
  std::string error;
  ASSERT_TRUE(wav.open(path, error)) << error;
  // Taken before finish(), so that the check for a leftover file has the name whatever finish()
  // does to it.
  const std::string temp = wav.output().temp;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(wav.finish(143));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "zantrivo: no WAV file written to " + path + ": nothing was presented\n");
  const std::vector<uint8_t> kept = read_file(path);
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "a good capture");
  EXPECT_FALSE(std::ifstream(temp).good()) << "the temporary is left";
  std::remove(path.c_str());
}

TEST(WavCapture, FilesThatCannotBeWritten) {
  std::string error;
  WavCapture missing;
  EXPECT_FALSE(missing.open("/nonexistent-dir/x.wav", error));
  EXPECT_NE(error.find("/nonexistent-dir/x.wav"), std::string::npos) << error;
  WavCapture full;
  // /dev/full opens normally but fails writes with ENOSPC, so open() must notice that the header
  // did not get out.
  EXPECT_FALSE(full.open("/dev/full", error));
  EXPECT_NE(error.find("cannot write WAV file /dev/full"), std::string::npos) << error;
  EXPECT_TRUE(missing.finish());  // nothing was opened: nothing to complete
}

TEST(WavCapture, AFailedWriteEndsTheRunAtTheNextPresentation) {
  const std::string path = temp_path("limited");
  sys_reset();
  sys_set_exit_hook([](int status) { throw Exit{status}; });
  WavCapture wav;
  std::string error;
  ASSERT_TRUE(wav.open(path, error)) << error;
  sys_add_sink(&wav);
  // A file size limit makes the writes fail with EFBIG instead of a signal.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 1000;
  setrlimit(RLIMIT_FSIZE, &small);
  std::vector<int16_t> chunk(882, 7);
  // Each chunk is 1764 bytes, over the limit of 1000, so not even the first fits whole. The limit
  // is lifted before frame() is called, so the error has to be remembered from here.
  for (int i = 0; i < 3; ++i) wav.audio(chunk.data(), 882);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_handler);
  int status = 0;
  testing::internal::CaptureStderr();
  try {
    wav.frame(nullptr, 0, 0);
  } catch (const Exit& e) {
    status = e.status;
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(said.find("zantrivo: cannot write WAV file " + path), 0u) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;  // finish() adds nothing
  EXPECT_FALSE(wav.finish());
  EXPECT_FALSE(std::ifstream(path).good()) << "the cut-short capture is left under its name";
  sys_reset();
  sys_set_exit_hook(nullptr);
  std::remove(path.c_str());
}
