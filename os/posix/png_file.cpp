#include "os/png_file.hpp"

#include <dlfcn.h>
#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
// libpng is loaded at the first picture written: most runs write none, and
// loading it with zlib at every start was a tenth of a headless start-up.
#define PNG_API_FUNCTIONS(X) \
  X(png_create_write_struct) \
  X(png_create_info_struct) \
  X(png_destroy_write_struct) \
  X(png_set_longjmp_fn) \
  X(png_longjmp) \
  X(png_error) \
  X(png_get_error_ptr) \
  X(png_get_io_ptr) \
  X(png_set_write_fn) \
  X(png_set_compression_level) \
  X(png_set_filter) \
  X(png_set_IHDR) \
  X(png_write_info) \
  X(png_write_row) \
  X(png_write_end)

struct PngApi {
#define PNG_API_MEMBER(name) decltype(&::name) name = nullptr;
  PNG_API_FUNCTIONS(PNG_API_MEMBER)
#undef PNG_API_MEMBER
};

// Filled once, by the first png_loaded; read-only after.
PngApi lib;

// The library's functions looked up, or false with the reason in `error`.
bool png_loaded(std::string& error) {
  static std::string failure;
  static const bool ok = [] {
    constexpr const char* library = "libpng16.so.16";
    void* handle = ::dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = ::dlerror();
      failure = std::string("cannot load ") + library + " (" + (why ? why : "unknown reason") + ")";
      return false;
    }
#define PNG_API_FIND(name)                                                   \
  lib.name = reinterpret_cast<decltype(lib.name)>(::dlsym(handle, #name));   \
  if (!lib.name) {                                                           \
    failure = std::string(library) + " has no " #name;                       \
    return false;                                                            \
  }
    PNG_API_FUNCTIONS(PNG_API_FIND)
#undef PNG_API_FIND
    return true;
  }();
  error = failure;
  return ok;
}

struct PngWrite {
  std::FILE* file = nullptr;
  int write_errno = 0;    // set when the file itself refused bytes
  char message[200] = {};  // libpng's own reason otherwise
};

void on_error(png_structp png, png_const_charp message) {
  auto* s = static_cast<PngWrite*>(lib.png_get_error_ptr(png));
  std::snprintf(s->message, sizeof s->message, "%s", message);
  lib.png_longjmp(png, 1);
}
void on_warning(png_structp, png_const_charp) {}

void on_write(png_structp png, png_bytep data, size_t size) {
  auto* s = static_cast<PngWrite*>(lib.png_get_io_ptr(png));
  if (std::fwrite(data, 1, size, s->file) != size) {
    s->write_errno = errno ? errno : EIO;
    lib.png_error(png, "write failed");
  }
}
void on_flush(png_structp png) {
  auto* s = static_cast<PngWrite*>(lib.png_get_io_ptr(png));
  if (std::fflush(s->file) != 0) {
    s->write_errno = errno ? errno : EIO;
    lib.png_error(png, "write failed");
  }
}

// Only plain data lives across the setjmp: libpng's longjmp skips
// destructors, so the row buffer comes from the caller.
bool encode(PngWrite* s, const uint32_t* pixels, int32_t w, int32_t h, png_bytep row) {
  png_structp png = lib.png_create_write_struct(PNG_LIBPNG_VER_STRING, s, on_error, on_warning);
  if (!png) {
    std::snprintf(s->message, sizeof s->message, "out of memory");
    return false;
  }
  png_infop info = lib.png_create_info_struct(png);
  if (!info) {
    lib.png_destroy_write_struct(&png, nullptr);
    std::snprintf(s->message, sizeof s->message, "out of memory");
    return false;
  }
  if (setjmp(*lib.png_set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)))) {
    lib.png_destroy_write_struct(&png, &info);
    return false;
  }
  lib.png_set_write_fn(png, s, on_write, on_flush);
  // A screenshot is taken while the show runs. The fastest deflate level
  // and no row filters write a frame in about 1.5 ms; on the show's flat
  // colours the filters made the files larger, not smaller.
  lib.png_set_compression_level(png, 1);
  lib.png_set_filter(png, 0, PNG_FILTER_NONE);
  lib.png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  lib.png_write_info(png, info);
  for (int32_t y = 0; y < h; ++y) {
    const uint32_t* src = pixels + size_t(y) * size_t(w);
    for (int32_t x = 0; x < w; ++x) {
      row[3 * x] = png_byte(src[x] >> 16);
      row[3 * x + 1] = png_byte(src[x] >> 8);
      row[3 * x + 2] = png_byte(src[x]);
    }
    lib.png_write_row(png, row);
  }
  lib.png_write_end(png, nullptr);
  lib.png_destroy_write_struct(&png, &info);
  return true;
}
}  // namespace

bool png_write_rgb(const std::string& path, const uint32_t* pixels, int32_t w, int32_t h,
                   std::string& error) {
  if (!pixels || w <= 0 || h <= 0) {
    error = "no picture to write";
    return false;
  }
  if (!png_loaded(error)) return false;
  PngWrite s;
  s.file = std::fopen(path.c_str(), "wb");
  if (!s.file) {
    error = std::strerror(errno);
    return false;
  }
  // Only a plain file of our own making is taken away after a failure: a
  // device or a pipe named as the target stays where it is.
  struct stat st {};
  const bool plain = ::fstat(::fileno(s.file), &st) == 0 && S_ISREG(st.st_mode);
  std::vector<png_byte> row(size_t(w) * 3);
  bool ok = encode(&s, pixels, w, h, row.data());
  if (!ok) error = s.write_errno ? std::strerror(s.write_errno) : s.message;
  if (std::fclose(s.file) != 0 && ok) {
    error = std::strerror(errno);
    ok = false;
  }
  if (!ok && plain) std::remove(path.c_str());
  return ok;
}
