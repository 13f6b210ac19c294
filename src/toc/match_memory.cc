#include "toc/match_memory.h"

#include <cerrno>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define LEAFMARK_SANITIZER_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define LEAFMARK_SANITIZER_ALLOCATOR 1
#endif

#if defined(__GLIBC__) && !defined(LEAFMARK_SANITIZER_ALLOCATOR)

#include <malloc.h>

// The C library's allocator, which the program's own forwards to.
extern "C" {
void* __libc_malloc(std::size_t size) noexcept;
void* __libc_calloc(std::size_t count, std::size_t size) noexcept;
void* __libc_realloc(void* block, std::size_t size) noexcept;
void __libc_free(void* block) noexcept;
}

namespace leafmark {
namespace {

// This thread's count: whether a scope lives, and what was allocated
// since it began less what was freed (a block from before it, freed
// inside it, counts down).
thread_local bool tCounting = false;
thread_local long long tHeld = 0;

constexpr long long kLimit = static_cast<long long>(kMaxMatchMemory);

long long usableSize(void* block) {
  return static_cast<long long>(::malloc_usable_size(block));
}

// The block just allocated while counting, counted; or, when it would go
// past the limit, freed again, and null. Kept out of line, as the other
// counting is, so that the calls made while nothing counts stay a test
// and a jump.
__attribute__((noinline)) void* admitted(void* block) {
  if (block == nullptr) return block;
  tHeld += usableSize(block);
  if (tHeld <= kLimit) return block;
  tHeld -= usableSize(block);
  __libc_free(block);
  errno = ENOMEM;
  return nullptr;
}

__attribute__((noinline)) void countFreed(void* block) {
  if (block != nullptr) tHeld -= usableSize(block);
}

__attribute__((noinline)) void* countedRealloc(void* block, std::size_t size) {
  if (block == nullptr) return admitted(__libc_malloc(size));
  const long long before = usableSize(block);
  if (size == 0) {
    tHeld -= before;  // the block is freed
    return __libc_realloc(block, size);
  }
  // A realloc that would go past the limit fails before it is made, and
  // leaves the block as it was.
  const auto wanted = static_cast<long long>(size);
  if (wanted > before && tHeld + (wanted - before) > kLimit) {
    errno = ENOMEM;
    return nullptr;
  }
  void* moved = __libc_realloc(block, size);
  if (moved != nullptr) tHeld += usableSize(moved) - before;
  return moved;
}

}  // namespace

bool matchMemoryIsLimited() { return true; }

MatchMemoryScope::MatchMemoryScope() {
  tHeld = 0;
  tCounting = true;
}

MatchMemoryScope::~MatchMemoryScope() { tCounting = false; }

}  // namespace leafmark

extern "C" {

void* malloc(std::size_t size) noexcept {
  void* block = __libc_malloc(size);
  if (__builtin_expect(leafmark::tCounting, false)) {
    return leafmark::admitted(block);
  }
  return block;
}

void* calloc(std::size_t count, std::size_t size) noexcept {
  void* block = __libc_calloc(count, size);
  if (__builtin_expect(leafmark::tCounting, false)) {
    return leafmark::admitted(block);
  }
  return block;
}

void* realloc(void* block, std::size_t size) noexcept {
  if (__builtin_expect(leafmark::tCounting, false)) {
    return leafmark::countedRealloc(block, size);
  }
  return __libc_realloc(block, size);
}

void free(void* block) noexcept {
  if (__builtin_expect(leafmark::tCounting, false)) leafmark::countFreed(block);
  __libc_free(block);
}

}  // extern "C"

#else

namespace leafmark {

bool matchMemoryIsLimited() { return false; }
MatchMemoryScope::MatchMemoryScope() = default;
MatchMemoryScope::~MatchMemoryScope() = default;

}  // namespace leafmark

#endif
