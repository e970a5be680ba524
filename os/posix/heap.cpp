#include "os/posix/heap.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__) && defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#endif

void heap_prepare() {
#if defined(__GLIBC__) && defined(__linux__) && defined(MADV_HUGEPAGE)
  // Every allocation from the main heap, and nothing handed back: the block
  // below stays the heap's top, where the samples are carved from.
  constexpr size_t block = size_t{32} << 20;
  constexpr uintptr_t huge = uintptr_t{2} << 20;
  if (!mallopt(M_MMAP_THRESHOLD, int(block) * 4) || !mallopt(M_TRIM_THRESHOLD, int(block) * 8)) return;
  void* p = std::malloc(block);
  if (!p) return;
  // Only whole 2 MiB pages inside the block; the advice is a hint, and its
  // failure leaves ordinary pages.
  const uintptr_t from = (reinterpret_cast<uintptr_t>(p) + huge - 1) & ~(huge - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(p) + block) & ~(huge - 1);
  if (to <= from) {
    std::free(p);
    return;
  }
  madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
  std::free(p);
  // The heap's start is not on a 2 MiB boundary, and what lies before the
  // first whole 2 MiB page can only be 4 KiB pages: early allocations there
  // (the sound buffers, the images) took a few hundred page faults. A block
  // held over that stretch, never touched, moves them into the large pages.
  // Malloc's chunk header sits 16 bytes below the pointer it returns.
  const size_t below = from - reinterpret_cast<uintptr_t>(p);
  if (below < 64) return;
  void* pad = std::malloc(below - 16);
  if (pad != p) std::free(pad);  // not carved from the top as expected: leave it
#endif
}
