// Writes the program's icon (backends/icon.hpp) as files:
//   make_icon png SIZE OUT.png   one PNG of SIZE x SIZE pixels
//   make_icon ico OUT.ico        a Windows icon holding 16, 24, 32, 48,
//                                64 and 256 pixels, each as a PNG
// The build runs it for the installed icons and the Windows resource.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "backends/icon.hpp"
#include "os/png_file.hpp"

namespace {
[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "make_icon: %s\n", message.c_str());
  std::exit(1);
}

std::vector<unsigned char> png_bytes(int32_t size, const std::string& scratch) {
  const std::unique_ptr<Image> icon = icon_picture(size);
  if (!icon) fail("no icon of " + std::to_string(size) + " pixels");
  std::string error;
  if (!png_write_rgb(scratch, icon->pixels.data(), size, size, error)) fail(error);
  std::ifstream in(scratch, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(scratch.c_str());
  if (bytes.empty()) fail("cannot read back " + scratch);
  return bytes;
}

void put16(std::vector<unsigned char>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void put32(std::vector<unsigned char>& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

void write_file(const std::string& path, const std::vector<unsigned char>& bytes) {
  const std::string temp = path + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) fail("cannot create " + temp);
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (std::fclose(f) != 0 || !ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    fail("cannot write " + path);
  }
}
}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "png" && argc == 4) {
    const int size = std::atoi(argv[2]);
    if (size < 1 || size > 1024) fail("bad size " + std::string(argv[2]));
    write_file(argv[3], png_bytes(size, std::string(argv[3]) + ".png-part"));
    return 0;
  }
  if (mode == "ico" && argc == 3) {
    // ICONDIR, one ICONDIRENTRY a size, then the PNG images themselves.
    const int sizes[] = {16, 24, 32, 48, 64, 256};
    std::vector<std::vector<unsigned char>> images;
    for (const int s : sizes) images.push_back(png_bytes(s, std::string(argv[2]) + ".png-part"));
    std::vector<unsigned char> out;
    put16(out, 0);
    put16(out, 1);  // an icon
    put16(out, uint32_t(images.size()));
    uint32_t offset = uint32_t(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
      out.push_back(uint8_t(sizes[i] & 0xFF));  // 0 stands for 256
      out.push_back(uint8_t(sizes[i] & 0xFF));
      out.push_back(0);  // no palette
      out.push_back(0);
      put16(out, 1);   // planes
      put16(out, 32);  // bits a pixel
      put32(out, uint32_t(images[i].size()));
      put32(out, offset);
      offset += uint32_t(images[i].size());
    }
    for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
    write_file(argv[2], out);
    return 0;
  }
  fail("usage: make_icon png SIZE OUT.png | make_icon ico OUT.ico");
}
