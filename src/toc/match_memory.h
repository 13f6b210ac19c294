// The memory one search of the regex library may take. GNU regex takes
// what a match needs from malloc, and for some patterns (a back-reference
// beside repetition, "(x*)*\1y") that grows without end; when malloc
// fails, the library gives up and reports an internal failure. While a
// MatchMemoryScope lives, the allocations its thread makes through malloc,
// calloc and realloc count against kMaxMatchMemory, and past it they fail,
// so that such a search ends in a fraction of a second with the library's
// failure rather than by the system's out-of-memory killer. Other threads
// and the rest of the program are not limited.
//
// The program's own malloc forwards every call to the C library's. Built
// with a sanitizer that keeps its own allocator (AddressSanitizer,
// ThreadSanitizer, MemorySanitizer), or on a C library other than glibc,
// the searches are not limited, and matchMemoryIsLimited() says so.
#ifndef LEAFMARK_TOC_MATCH_MEMORY_H_
#define LEAFMARK_TOC_MATCH_MEMORY_H_

#include <cstddef>

namespace leafmark {

// The most one search may hold at once of what it allocated: far beyond
// what a heading pattern needs on any line, and well within what a
// machine can spare.
constexpr std::size_t kMaxMatchMemory = std::size_t{32} << 20;

// Whether the searches are limited in this build.
bool matchMemoryIsLimited();

// Counts this thread's allocations against kMaxMatchMemory while it lives.
// Scopes do not nest.
class MatchMemoryScope {
 public:
  MatchMemoryScope();
  ~MatchMemoryScope();
  MatchMemoryScope(const MatchMemoryScope&) = delete;
  MatchMemoryScope& operator=(const MatchMemoryScope&) = delete;
};

}  // namespace leafmark

#endif  // LEAFMARK_TOC_MATCH_MEMORY_H_
