#include "toc/compiled_pattern.h"

#include <regex.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "toc/match_memory.h"
#include "toc/pattern_syntax.h"

namespace leafmark {
namespace {

constexpr std::size_t kFastmapSize = 256;

// Far beyond any heading pattern, and still compiled by the library in a
// fraction of a second and some tens of MiB: "a{1,2047}", or 1022 bytes of
// plain pattern, stay within both.
constexpr double kMaxCompiledNodes = 4096;
constexpr double kMaxClosureEntries = 1 << 22;

// The library's own words for a pattern too big to compile.
const char kTooBigMessage[] = "Regular expression too big";

// The longest text the library searches: it counts in int and needs one
// past the end, so a text of INT_MAX bytes fails inside it.
constexpr std::size_t kMaxLibraryText = INT_MAX - 1;

// How far back from a search's start a longer text is looked at for an LF
// to begin the library's view after.
constexpr std::size_t kLineFeedLookBack = 1 << 20;

// Whether the library would build an automaton of absurd size for a
// pattern of this estimate: stacked repetition and large nested intervals
// double or square it, and its compiler and matcher take time and memory to
// match.
bool isTooBigToCompile(const CompiledSizeEstimate& size) {
  return size.nodes > kMaxCompiledNodes ||
         size.closureEntries > kMaxClosureEntries;
}

// What the library holds per node of the automaton and per entry of a
// closure, about.
constexpr double kBytesPerNode = 64;
constexpr double kBytesPerClosureEntry = 8;

// The library reads the syntax from a global. It is set once, before the
// first compile, so that patterns compiled on several threads at once
// never write it while another compile reads it.
void useExtendedSyntax() {
  static std::once_flag once;
  std::call_once(once, [] { re_syntax_options = RE_SYNTAX_POSIX_EXTENDED; });
}

// The part of a text that the library is shown for a search from `start`:
// the whole text when it is short enough. A longer one is shown from just
// after an LF before `start` (where "^", "\<" and the rest read as they do
// in the whole text, and "\`" is never asked, since no match begins there),
// or, with no LF near, cut short at the library's limit.
struct LibraryView {
  LibraryView(std::string_view text, std::size_t start) {
    if (text.size() > kMaxLibraryText && start >= 2) {
      const std::size_t from =
          start - 1 > kLineFeedLookBack ? start - 1 - kLineFeedLookBack : 0;
      const void* lineFeed =
          ::memrchr(text.data() + from, '\n', start - 1 - from);
      if (lineFeed != nullptr) {
        origin = static_cast<std::size_t>(static_cast<const char*>(lineFeed) -
                                          text.data() + 1);
      }
    }
    bytes = text.data() + origin;
    size =
        static_cast<regoff_t>(std::min(text.size() - origin, kMaxLibraryText));
  }

  regoff_t at(std::size_t position) const {
    return static_cast<regoff_t>(
        std::min(position - origin, static_cast<std::size_t>(size)));
  }
  std::ptrdiff_t result(regoff_t found) const {
    return found < 0 ? found
                     : static_cast<std::ptrdiff_t>(
                           static_cast<std::size_t>(found) + origin);
  }

  std::size_t origin = 0;
  const char* bytes;
  regoff_t size;
};

thread_local std::uint64_t tLibraryCalls = 0;

}  // namespace

std::uint64_t CompiledPattern::libraryCallsOnThisThread() {
  return tLibraryCalls;
}

void CompiledPattern::Release::operator()(re_pattern_buffer* buffer) const {
  regfree(buffer);  // frees the fastmap too
  delete buffer;
}

CompiledPattern CompiledPattern::compile(std::string_view pattern) {
  CompiledPattern result;
  result.text_ = std::string(pattern);
  // A pattern the reading cannot follow goes to the library as it is,
  // which will say what is wrong with it, if anything.
  std::optional<SyntaxNode> tree = parsePatternSyntax(pattern);
  if (tree) {
    const CompiledSizeEstimate size = estimateCompiledSize(*tree);
    if (isTooBigToCompile(size)) {
      result.error_ = kTooBigMessage;
      return result;
    }
    result.sizeEstimate_ =
        static_cast<std::size_t>(size.nodes * kBytesPerNode +
                                 size.closureEntries * kBytesPerClosureEntry);
  }
  result.buffer_.reset(new re_pattern_buffer);
  re_pattern_buffer* buffer = result.buffer_.get();
  std::memset(buffer, 0, sizeof *buffer);
  buffer->translate = nullptr;
  // regfree releases the fastmap with free(), so it comes from malloc.
  buffer->fastmap = static_cast<char*>(std::malloc(kFastmapSize));
  if (buffer->fastmap == nullptr) throw std::bad_alloc();

  useExtendedSyntax();
  // re_compile_pattern turns newline anchoring on by itself.
  const char* message =
      re_compile_pattern(pattern.data(), pattern.size(), buffer);
  if (message != nullptr) {
    result.error_ = message;
  } else if (re_compile_fastmap(buffer) != 0) {
    result.error_ = "Memory exhausted";
  }
  if (!result.ok()) return result;
  // Searches pass one register pair of their own.
  buffer->regs_allocated = REGS_FIXED;
  for (std::size_t byte = 0; byte < kFastmapSize; ++byte) {
    result.startBytes_[byte] = buffer->fastmap[byte] != 0;
  }
  result.canBeEmpty_ = buffer->can_be_null != 0;
  if (tree) {
    result.anchoredAtLineStart_ = startsAtLineStartOnly(*tree);
    result.facts_ = readMatchFacts(*tree);
    result.requirements_ = readMatchRequirements(*tree);
  }
  return result;
}

std::ptrdiff_t CompiledPattern::search(std::string_view text, std::size_t start,
                                       std::size_t last) const {
  ++tLibraryCalls;
  const MatchMemoryScope memory;
  const LibraryView view(text, start);
  const regoff_t from = view.at(start);
  return view.result(re_search(buffer_.get(), view.bytes, view.size, from,
                               view.at(last) - from, nullptr));
}

std::ptrdiff_t CompiledPattern::searchWithEnd(std::string_view text,
                                              std::size_t start,
                                              std::size_t last,
                                              std::size_t* matchEnd) const {
  ++tLibraryCalls;
  const MatchMemoryScope memory;
  const LibraryView view(text, start);
  regoff_t registerStart = -1;
  regoff_t registerEnd = -1;
  re_registers registers;
  registers.num_regs = 1;
  registers.start = &registerStart;
  registers.end = &registerEnd;
  const regoff_t from = view.at(start);
  std::ptrdiff_t found =
      view.result(re_search(buffer_.get(), view.bytes, view.size, from,
                            view.at(last) - from, &registers));
  if (found >= 0)
    *matchEnd = static_cast<std::size_t>(view.result(registerEnd));
  return found;
}

std::ptrdiff_t CompiledPattern::matchLength(std::string_view text,
                                            std::size_t start) const {
  ++tLibraryCalls;
  const MatchMemoryScope memory;
  const LibraryView view(text, start);
  return re_match(buffer_.get(), view.bytes, view.size, view.at(start),
                  nullptr);
}

std::ptrdiff_t CompiledPattern::matchEndingBy(std::string_view text,
                                              std::size_t start,
                                              std::size_t stop) const {
  ++tLibraryCalls;
  const MatchMemoryScope memory;
  const LibraryView view(text, start);
  const regoff_t from = view.at(start);
  const regoff_t found =
      re_search_2(buffer_.get(), nullptr, 0, view.bytes, view.size, from, 0,
                  nullptr, view.at(stop));
  return found < 0 ? found : view.result(found);
}

}  // namespace leafmark
