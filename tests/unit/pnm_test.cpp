/*
 * Tests the PNM code in both directions: img_from_pnm on small hand-written files, on broken ones
 * and on the built-in pictures, and img_write_ppm on its exact bytes and its failures. The
 * decoding tests pass their data through bytes() and decode(), which hand over a buffer of just
 * the right size. One test closes the loop by decoding a written dump and comparing the pixels.
 * The refusal test depends on the global img_report_on, which it switches on and must switch off
 * again.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/assets.hpp"
#include "raster/pnm.hpp"

namespace {
constexpr uint32_t W = 0xFFFFFF;

// An exactly sized heap copy, so the sanitizers catch any read past the end.
std::vector<unsigned char> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// An empty vector may give a null data pointer. The literal keeps "no bytes" apart from "null
// pointer", which is tested separately.
std::unique_ptr<Image> decode(const std::vector<unsigned char>& v) {
  return img_from_pnm(v.empty() ? reinterpret_cast<const unsigned char*>("") : v.data(), v.size());
}

// Binary mode keeps the raster bytes as they are. A file that cannot be opened gives an empty
// string, so the comparison that follows fails.
std::string read_pnm_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::string temp_path(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + name)).string();
}
}  // namespace

// Pins down the decoder's own conventions beside the usual format. A set bit or digit is white,
// and a P4 width is rounded up to whole bytes: 12 becomes 16, so the row 80 01 is white at columns
// 0 and 15. Just one byte separates the header from a binary raster: after "255" the tab is
// consumed and the line feed 0x0A is already the red sample, giving 0x0A0102.
TEST(Pnm, DecodesEveryFormat) {
  struct Case {
    const char* name;
    // Where the raster holds a zero byte, the string needs an explicit length, because conversion
    // from a plain literal stops at the first NUL. Such a length must be counted again when the
    // data changes.
    std::string data;
    int w, h;
    std::vector<uint32_t> pixels;
  } cases[] = {
      {"P1, set digit is white", "P1\n3 2\n0 1 0\n1 1 0\n", 3, 2, {0, W, 0, W, W, 0}},
      {"P1 digits packed, any non-zero digit", "P1 4 1\n0907", 4, 1, {0, W, 0, W}},
      {"P1 width not rounded", "P1\n# c\n9 1\n100000001", 9, 1, {W, 0, 0, 0, 0, 0, 0, 0, W}},
      {"P2", "P2\n2 2\n255\n0 64\n128 255\n", 2, 2, {0, 0x404040, 0x808080, W}},
      {"P3", "P3\n1 2\n255\n1 2 3\n255 0 16", 1, 2, {0x010203, 0xFF0010}},
      {"P4 byte A0", std::string("P4\n8 1\n\xA0", 8), 8, 1, {W, 0, W, 0, 0, 0, 0, 0}},
      {"P4 width 12 rounds to 16", std::string("P4\n12 2\n\x80\x01\xFF\x0F", 12), 16, 2,
       {W, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, W, W, W, W, W, W, W, W, W, 0, 0, 0, 0, W, W, W, W}},
      {"P4 numbers before the magic", std::string("1 3 P4\n\x80\x00\xFF", 10), 8, 3,
       {W, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, W, W, W, W, W, W, W, W}},
      {"P5 with a comment", "P5\n# grey\n4 2\n255\n\x40\x01\x02\x03\x04\x05\x06\xFF", 4, 2,
       {0x404040, 0x010101, 0x020202, 0x030303, 0x040404, 0x050505, 0x060606, W}},
      {"P5 maximum 15 changes nothing", "P5 2 1 15\n\x40\xF0", 2, 1, {0x404040, 0xF0F0F0}},
      {"P5 comment between the numbers", "P5 2#w\n#h\n 1 255\n\x10\x20", 2, 1, {0x101010, 0x202020}},
      {"P6", std::string("P6\n# c\n2 1\n255\n\x12\x34\x56\xFF\x00\x01", 21), 2, 1, {0x123456, 0xFF0001}},
      {"P6 one byte ends the header", "P6 1 1 255\t\n\x01\x02", 1, 1, {0x0A0102}},
  };
  for (const auto& c : cases) {
    auto im = decode(bytes(c.data));
    ASSERT_NE(im, nullptr) << c.name;
    EXPECT_EQ(im->width, c.w) << c.name;
    EXPECT_EQ(im->height, c.h) << c.name;
    EXPECT_EQ(im->x, 0) << c.name;
    EXPECT_EQ(im->y, 0) << c.name;
    EXPECT_EQ(im->pixels, c.pixels) << c.name;
  }
}

// Each refusal must give a null image and exactly one report line. The short binary rasters lack a
// single byte, so an off-by-one in the size check shows: P5 at 4x2 needs 8 bytes and gets 7, P6 at
// 2x2 needs 12 and gets 11.
TEST(Pnm, RefusesBadInput) {
  struct Case {
    const char* name;
    std::string data;
  } cases[] = {
      {"empty", ""},
      {"blanks only", " \n\t\r "},
      {"no magic", "hello"},
      {"numbers and a stray byte, no magic", "12 13 14 x"},
      {"numbers only", "12 13 14 15"},
      {"magic 7", "P7\n1 1\n255\n\x01"},
      {"magic 0", "P0\n1 1\n255\n\x01"},
      {"P at the end", "P"},
      {"width 0", "P5\n0 2\n255\n\x01\x02"},
      {"height 0", "P5\n2 0\n255\n\x01\x02"},
      {"stray byte for the width", "P5\nx 2\n255\n\x01\x02"},
      {"header cut after the width", "P5\n4"},
      {"nothing after the maximum", "P5\n1 1\n255"},
      {"comment without its line feed", "P5\n1 1 # no end"},
      {"width beyond the bound", "P5\n16385 1\n255\n"},
      {"height beyond the bound", "P5\n1 16385\n255\n"},
      {"P4 width rounding past the bound", "P4\n16385 1\n"},
      {"a very long number", "P5\n99999999999999999999999999 1\n255\n\x01"},
      {"P1 short raster", "P1\n2 2\n0 1 1 \n"},
      {"P2 short raster", "P2\n2 1\n255\n17 "},
      {"P3 short raster", "P3\n1 1\n255\n1 2 \n"},
      {"P4 short raster", std::string("P4\n16 2\n\x01\x02\x03", 11)},
      {"P5 short raster", "P5\n4 2\n255\n\x01\x02\x03\x04\x05\x06\x07"},
      {"P6 short raster", "P6\n2 2\n255\n\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B"},
      {"big size, tiny text raster", "P3\n16384 16384\n255\n1 2 3\n"},
  };
  // A global switch: the captured text depends on it, and it goes off again at the end so that
  // later tests stay quiet.
  img_report_on = true;
  for (const auto& c : cases) {
    // Reading the captured text also ends the capture, so each case starts a new one and sees its
    // own output alone.
    testing::internal::CaptureStdout();
    auto im = decode(bytes(c.data));
    EXPECT_EQ(im, nullptr) << c.name;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "IMG error\n") << c.name;
  }
  testing::internal::CaptureStdout();
  EXPECT_EQ(img_from_pnm(nullptr, 10), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "IMG error\n");
  img_report_on = false;
}

TEST(Pnm, EveryPrefixStaysInside) {
  // Cut anywhere, a binary file is refused; a text file may still decode
  // (a cut number is a shorter number) but only to its full size.
  const std::string files[] = {
      "P1\n# c\n3 2\n0 1 0\n1 1 0\n",
      "P2\n# c\n2 2\n255\n0 64\n128 255\n",
      "P3\n# c\n2 1\n255\n1 2 3 4 5 6\n",
      std::string("P4\n# c\n12 2\n\x80\x01\xFF\x0F", 16),
      "P5\n# c\n2 2\n255\n\x01\x02\x03\x04",
      "P6\n# c\n1 2\n255\n\x01\x02\x03\x04\x05\x06",
  };
  for (const auto& f : files) {
    auto whole = decode(bytes(f));
    ASSERT_NE(whole, nullptr) << f;
    // From '4' on the raster is raw bytes, where losing even the last byte leaves pixels without
    // data.
    const bool binary = f[1] >= '4';
    // Stops one short of the full length, which was decoded above and must succeed.
    for (size_t n = 0; n < f.size(); ++n) {
      auto im = decode(bytes(f.substr(0, n)));
      // For text formats both outcomes pass: the P2 file cut to "... 128 25" still holds four
      // numbers and may decode, with 25 in place of 255. What may not happen is an image of
      // another size.
      if (binary || !im) {
        EXPECT_EQ(im, nullptr) << f.substr(0, 2) << " cut at " << n;
      } else {
        EXPECT_EQ(im->width, whole->width) << f.substr(0, 2) << " cut at " << n;
        EXPECT_EQ(im->height, whole->height) << f.substr(0, 2) << " cut at " << n;
      }
    }
  }
}

TEST(Pnm, WritesTheDumpFormat) {
  auto im = img_new();
  img_resize(im.get(), 1, 1);
  im->pixels[0] = 0x123456;
  const std::string path = temp_path("_one.ppm");
  ASSERT_TRUE(img_write_ppm(im.get(), path.c_str()));
  const std::string one = read_pnm_file(path);
  EXPECT_EQ(one, std::string("P6\n# ZANTRIVO dump\n1 1\n255\n\x12\x34\x56"));
  // The header takes 3 + 16 + 4 + 4 = 27 bytes, then comes one pixel of 3.
  EXPECT_EQ(one.size(), 30u);

  img_resize(im.get(), 256, 256);
  // The multiplier is odd, so the 65536 pixels all differ in their low 24 bits and a misplaced one
  // is noticed. The mask clears the top byte, which three bytes per pixel cannot carry and the
  // comparison below would miss.
  for (size_t i = 0; i < im->pixels.size(); ++i) im->pixels[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
  ASSERT_TRUE(img_write_ppm(im.get(), path.c_str()));
  const std::string screen = read_pnm_file(path);
  // A header of 31 bytes plus 256 * 256 * 3 = 196608 bytes of raster.
  EXPECT_EQ(screen.size(), 196639u);
  EXPECT_EQ(screen.substr(0, 31), "P6\n# ZANTRIVO dump\n256 256\n255\n");
  // The dump reads back to the same pixels.
  auto back = decode(bytes(screen));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->pixels, im->pixels);
  std::remove(path.c_str());
}

TEST(Pnm, WriteFailuresAreReported) {
  auto im = img_new();
  auto empty = img_new();
  img_resize(empty.get(), 0, 0);
  EXPECT_FALSE(img_write_ppm(nullptr, "/tmp/x.ppm"));
  EXPECT_FALSE(img_write_ppm(im.get(), nullptr));
  EXPECT_FALSE(img_write_ppm(empty.get(), "/tmp/x.ppm"));
  EXPECT_FALSE(img_write_ppm(im.get(), "/nonexistent-dir/x.ppm"));
  // On Linux this device can be opened, but writing to it fails with "no space left"; where it
  // does not exist the check is skipped.
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_FALSE(img_write_ppm(im.get(), "/dev/full"));  // the close fails
  }
}

TEST(Pnm, BuiltInPictures) {
  struct Case {
    const char* name;
    char magic;
    int w, h;
  } cases[] = {
      {"startup.pbm", '4', 128, 64},      {"dotmask.pbm", '4', 256, 128},
      {"scrollfont.pbm", '4', 512, 288},  {"picture.ppm", '6', 128, 64},
      {"pointer.ppm", '6', 16, 16},
  };
  for (const auto& c : cases) {
    const Asset a = asset_get(c.name);
    ASSERT_NE(a.data, nullptr) << c.name;
    // Magic line, one comment line, size line, "255" except for bitmaps,
    // then exactly the raster.
    const std::string text(reinterpret_cast<const char*>(a.data), a.size);
    const std::string size_line = std::to_string(c.w) + " " + std::to_string(c.h) + "\n";
    const std::string start = std::string("P") + c.magic + "\n#";
    EXPECT_EQ(text.substr(0, 4), start) << c.name;
    // Offset 3 is the '#' just after the magic line, so this finds the end of the comment whatever
    // its text.
    const size_t comment_end = text.find('\n', 3);
    ASSERT_NE(comment_end, std::string::npos);
    const std::string rest = text.substr(comment_end + 1);
    const std::string header = size_line + (c.magic == '4' ? "" : "255\n");
    EXPECT_EQ(rest.substr(0, header.size()), header) << c.name;
    // The bitmap widths are multiples of 8, so the division is exact: 512 / 8 * 288 = 18432 bytes.
    // A pixmap takes three bytes per pixel: 128 * 64 * 3 = 24576.
    const size_t raster = c.magic == '4' ? size_t(c.w) / 8 * c.h : size_t(c.w) * c.h * 3;
    EXPECT_EQ(rest.size() - header.size(), raster) << c.name;
    auto im = img_from_pnm(a.data, a.size);
    ASSERT_NE(im, nullptr) << c.name;
    EXPECT_EQ(im->width, c.w) << c.name;
    EXPECT_EQ(im->height, c.h) << c.name;
  }
}
