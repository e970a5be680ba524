#include "backends/sdl/alsa_quiet.hpp"

#include <dlfcn.h>

namespace {
// ALSA's snd_lib_error_handler_t.
using ErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetHandler = int (*)(ErrorHandler);

void drop(const char*, int, const char*, int, const char*, ...) {}

SetHandler set_handler() {
  // SDL opens the same library by the same name, so it shares this
  // handler; the library stays loaded for the rest of the run.
  static void* lib = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  static auto set = lib ? reinterpret_cast<SetHandler>(::dlsym(lib, "snd_lib_error_set_handler")) : nullptr;
  return set;
}
}  // namespace

void alsa_quiet(bool on) {
  if (SetHandler set = set_handler()) set(on ? drop : nullptr);
}
