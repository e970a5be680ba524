// The C++ runtime of the browser build has no exception support, so the
// library's throws (a failed allocation, in practice) end the run with one
// clear line, as our own layer fails everywhere else.
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "os/web/host.hpp"

extern "C" {
void* __cxa_allocate_exception(size_t) {
  std::fputs("zantrivo: out of memory in the page\n", stderr);
  std::abort();
}
[[noreturn]] void __cxa_throw(void*, void*, void (*)(void*)) { std::abort(); }

// There is one thread, so a thread_local's destructor is a static one.
int __cxa_atexit(void (*)(void*), void*, void*);
int __cxa_thread_atexit(void (*dtor)(void*), void* object, void* dso) {
  return __cxa_atexit(dtor, object, dso);
}
}

// Where asyncify keeps the wasm call stack while the browser has a turn;
// the page writes two words at its start (the next free byte and the end)
// before each unwinding. Only the locals of the calls between _start and
// the waiting import are kept there, far less than this.
// Handed over before main, from a constructor: in a command module every
// export but _start would run the constructors again.
namespace {
alignas(16) unsigned char async_area[64 * 1024];
__attribute__((constructor)) void give_async_area() {
  host_async_area(async_area, int32_t(sizeof async_area));
}
}  // namespace
