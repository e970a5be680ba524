// The start-up frame: presentation 1 of a headless dump, pixel for pixel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The committed start-up picture, read here on its own: magic line, one
// comment line, size line, then 8 pixels per byte. Returns the bits.
std::vector<std::vector<int>> startup_bits() {
  const std::string file = read_file(std::string(ZANTRIVO_SOURCE_DIR) + "/assets/startup.pbm");
  size_t a = file.find('\n'), b = file.find('\n', a + 1), c = file.find('\n', b + 1);
  EXPECT_EQ(file.substr(0, a), "P4");
  EXPECT_EQ(file[a + 1], '#');
  EXPECT_EQ(file.substr(b + 1, c - b - 1), "128 64");
  const std::string raster = file.substr(c + 1);
  EXPECT_EQ(raster.size(), 1024u);
  std::vector<std::vector<int>> bits(64, std::vector<int>(128));
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 128; ++x)
      bits[y][x] = (static_cast<unsigned char>(raster[y * 16 + x / 8]) >> (7 - x % 8)) & 1;
  return bits;
}
}  // namespace

TEST(ShowInit, StartupFrameIsBackdropWithWhiteLettering) {
  const auto dir = std::filesystem::temp_directory_path() / ("zantrivo-startup-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const std::string cmd = std::string(ZANTRIVO_BIN) + " --headless --frames 1 --dump-frames " + dir.string();
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string dump = read_file((dir / "frame-00001.ppm").string());
  std::filesystem::remove_all(dir);
  const std::string header = "P6\n# ZANTRIVO dump\n256 256\n255\n";
  ASSERT_EQ(dump.size(), header.size() + 256 * 256 * 3);
  ASSERT_EQ(dump.substr(0, header.size()), header);

  const auto bits = startup_bits();
  int white = 0, lettering = 0;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      // Nested one-pixel frames: the innermost frame that holds the pixel.
      const int i = std::min({x, y, 255 - x, 255 - y, 63});
      uint32_t want = uint32_t(i) * 0x010408u;
      // A clear bit is lettering: white after the inversion, and adding
      // white saturates; a set bit adds black, which changes nothing.
      if (x >= 64 && x < 192 && y >= 96 && y < 160 && !bits[y - 96][x - 64]) {
        want = 0xFFFFFF;
        ++lettering;
      }
      const size_t at = header.size() + 3 * (size_t(y) * 256 + x);
      const uint32_t got = uint32_t(uint8_t(dump[at])) << 16 | uint32_t(uint8_t(dump[at + 1])) << 8 |
                           uint8_t(dump[at + 2]);
      ASSERT_EQ(got, want) << "pixel " << x << "," << y;
      white += got == 0xFFFFFF;
    }
  // The picture has lettering at all, and it is the only white.
  EXPECT_GT(lettering, 1000);
  EXPECT_EQ(white, lettering);
}
