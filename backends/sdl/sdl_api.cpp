/*
 * Resolves the SDL and Xlib functions at run time into one static table, filled on the first call;
 * later calls get the same table or the same failure.
 */
#include "backends/sdl/sdl_api.hpp"

#include <dlfcn.h>

namespace {
bool load_from(const char* library, void*& handle, std::string& error) {
  handle = dlopen(library, RTLD_NOW | RTLD_GLOBAL);
  if (!handle) error = std::string("cannot load ") + library + " (" + dlerror() + ")";
  return handle != nullptr;
}

template <typename Function>
bool find(void* handle, const char* library, const char* name, Function& f, std::string& error) {
  f = reinterpret_cast<Function>(dlsym(handle, name));
  if (!f) error = std::string(library) + " has no " + name;
  return f != nullptr;
}
}  // namespace

const SdlApi* sdl_api_load(std::string& error) {
  static SdlApi api;
  static bool loaded = false;
  static std::string failure;
  // A failed first attempt is final: its message is repeated and nothing is retried.
  if (loaded) {
    error = failure;
    return failure.empty() ? &api : nullptr;
  }
  loaded = true;
  constexpr const char* sdl_library = "libSDL2-2.0.so.0";
  constexpr const char* x11_library = "libX11.so.6";
  void* sdl = nullptr;
  void* x11 = nullptr;
  bool ok = load_from(sdl_library, sdl, failure) && load_from(x11_library, x11, failure);
// Once ok is false no further lookup runs, so failure keeps the first thing missing. #name is the
// symbol to look up, and the member api.name supplies the pointer type to cast to.
#define SDL_API_FIND_SDL(name) ok = ok && find(sdl, sdl_library, #name, api.name, failure);
#define SDL_API_FIND_X11(name) ok = ok && find(x11, x11_library, #name, api.name, failure);
  SDL_API_SDL_FUNCTIONS(SDL_API_FIND_SDL)
  SDL_API_X11_FUNCTIONS(SDL_API_FIND_X11)
#undef SDL_API_FIND_SDL
#undef SDL_API_FIND_X11
  error = failure;
  return ok ? &api : nullptr;
}
