/*
 * Checks png_write_rgb from both ends: a picture written to a temporary file must come back from
 * libpng's reader with the same size and the same low 24 bits per pixel, and a call that cannot
 * succeed must return false with an exact reason. The pictures come from pattern(), and
 * temp_path() puts the process id in front of the name so that test processes running side by side
 * do not share files. The last test changes a limit and a signal setting of the whole process, so
 * it must restore both.
 */
#include "os/png_file.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/unit/png_reader.hpp"

namespace fs = std::filesystem;

namespace {
std::string temp_path(const std::string& name) {
  return (fs::temp_directory_path() / (std::to_string(::getpid()) + name)).string();
}

// Every channel value turns up somewhere, and the unused top byte is junk
// that must not reach the file.
std::vector<uint32_t> pattern(int32_t w, int32_t h) {
  std::vector<uint32_t> p(size_t(w) * size_t(h));
  uint32_t x = 0x9E3779B9u;
  for (size_t i = 0; i < p.size(); ++i) {
    // Wraps modulo 2^32, and the start value is fixed, so a failing pixel can be reproduced on the
    // next run.
    x = x * 1664525u + 1013904223u;
    // The index moves red, green and blue by 1, 3 and 7 per pixel (pixel 1 starts from 0x010307),
    // so swapped channels or shifted rows show. The xor then disturbs just the low four bits of
    // each channel.
    p[i] = (x & 0xFF000000u) | (uint32_t(i * 0x010307u & 0xFFFFFFu) ^ (x >> 8 & 0x0F0F0Fu));
  }
  return p;
}
}  // namespace

TEST(PngFile, RoundTripsThroughLibpng) {
  const struct {
    int32_t w, h;
  } sizes[] = {{1, 1}, {3, 2}, {1, 300}, {300, 1}, {17, 33}, {256, 256}};
  for (const auto& s : sizes) {
    const std::string path = temp_path("-round.png");
    const std::vector<uint32_t> pixels = pattern(s.w, s.h);
    std::string error;
    ASSERT_TRUE(png_write_rgb(path, pixels.data(), s.w, s.h, error)) << s.w << "x" << s.h << ": " << error;
    const PngRead back = png_read_back(path);
    // Removed before the assertions, because a failed ASSERT leaves the test at once and would
    // leave the file behind.
    fs::remove(path);
    ASSERT_TRUE(back.ok) << s.w << "x" << s.h;
    EXPECT_EQ(back.bit_depth, 8);
    EXPECT_EQ(back.colour_type, 2) << "truecolour without alpha";
    ASSERT_EQ(back.w, s.w);
    ASSERT_EQ(back.h, s.h);
    for (size_t i = 0; i < pixels.size(); ++i)
      ASSERT_EQ(back.pixels[i], pixels[i] & 0xFFFFFF) << s.w << "x" << s.h << " pixel " << i;
  }
}

TEST(PngFile, FailuresReturnFalseWithAReason) {
  const std::vector<uint32_t> one = pattern(1, 1);
  const struct {
    const char* what;
    std::string path;
    const uint32_t* pixels;
    int32_t w, h;
    std::string reason;
  } cases[] = {
      {"no such folder", "/nonexistent-zantrivo/x.png", one.data(), 1, 1, "No such file or directory"},
      {"a folder as the file", fs::temp_directory_path().string(), one.data(), 1, 1, "Is a directory"},
      {"no pixels", temp_path("-none.png"), nullptr, 4, 4, "no picture to write"},
      {"empty", temp_path("-empty.png"), one.data(), 0, 1, "no picture to write"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(png_write_rgb(c.path, c.pixels, c.w, c.h, error)) << c.what;
    EXPECT_EQ(error, c.reason) << c.what;
    // With pixels given the condition already holds, as it must for the folder case, whose path
    // exists all along. The null case is the one that looks at the disk.
    EXPECT_TRUE(c.pixels || !fs::exists(c.path)) << c.what;
  }
}

TEST(PngFile, AFileThatCannotGrowFailsAndIsRemoved) {
  // A file size limit makes the writes fail with EFBIG instead of a signal:
  // a large picture fails while it is written, a small one (all in the
  // stdio buffer) only when the file is closed.
  const struct {
    const char* what;
    int32_t side;
    rlim_t limit;
  } cases[] = {{"write fails", 256, 1000}, {"close fails", 1, 10}};
  for (const auto& c : cases) {
    const std::string path = temp_path("-limited.png");
    const std::vector<uint32_t> pixels = pattern(c.side, c.side);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    // Lowers the soft limit alone: a process without privileges can raise that again up to the
    // hard limit, but could not raise a lowered hard limit.
    rlimit small = old;
    small.rlim_cur = c.limit;
    setrlimit(RLIMIT_FSIZE, &small);
    std::string error;
    const bool ok = png_write_rgb(path, pixels.data(), c.side, c.side, error);
    // Restored before the expectations, since the limit would also apply to test output redirected
    // to a file.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(ok) << c.what;
    EXPECT_EQ(error, "File too large") << c.what;
    EXPECT_FALSE(fs::exists(path)) << c.what << ": a short file looks like a screenshot";
    fs::remove(path);
  }
}
