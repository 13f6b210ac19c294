// The memory one search of the regex library may take. GNU regex takes what
// a match needs from malloc, which for some patterns ("(x*)*\1y") grows
// without end, and gives up with an internal failure when malloc fails.
// While a MatchMemoryScope lives, what its thread allocates through malloc,
// calloc and realloc (the program's own, which forward to the C library's)
// counts against kMaxMatchMemory and fails past it; other threads and the
// rest of the program are not limited. Built with a sanitizer that keeps
// its own allocator, or on a C library other than glibc, nothing is
// limited, and matchMemoryIsLimited() says so.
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
