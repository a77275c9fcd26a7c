/*
 * Gets zero-filled pages straight from the kernel, turning a failed mmap, which returns MAP_FAILED
 * and not null, into std::bad_alloc.
 */
#include "platform/zero_pages.h"

#include <sys/mman.h>

#include <new>

namespace korvat {

void* mapZeroPages(std::size_t bytes) {
  void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) throw std::bad_alloc();
  return pages;
}

void unmapZeroPages(void* pages, std::size_t bytes) noexcept { munmap(pages, bytes); }

}  // namespace korvat
