// Feeds arbitrary command lines to the option reader: the input is split
// into arguments at line feeds and zero bytes. Whatever it accepts must be
// in range; whatever it refuses must say why in one line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args = {"zantrivo"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    const char c = char(data[i]);
    if (c == '\n' || c == '\0') {
      args.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) args.push_back(current);
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  PlatformOptions o;
  std::string error;
  if (!options_parse(int(argv.size()), argv.data(), o, error)) {
    if (error.empty() || error.find('\n') != std::string::npos) std::abort();
    return 0;
  }
  if (o.frames != -1 && o.frames < 1) std::abort();
  if (o.scale < 1 || o.scale > 8) std::abort();
  if (o.pointer_x < -100000 || o.pointer_x > 100000 || o.pointer_y < -100000 || o.pointer_y > 100000)
    std::abort();
  for (const ScriptedKey& k : o.keys)
    if (k.after_presentation < 0 || k.vk <= 0 || k.vk > 255) std::abort();
  for (int64_t p : o.screenshot_at)
    if (p < 1) std::abort();
  // An X window id fits the protocol's 32 bits, and only --window-id names one.
  if ((o.screensaver == Screensaver::x_window) != (o.host_window != 0) || o.host_window > UINT32_MAX) std::abort();
  return 0;
}
