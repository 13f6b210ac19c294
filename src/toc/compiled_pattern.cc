#include "toc/compiled_pattern.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace leafmark {
namespace {

constexpr std::size_t kFastmapSize = 256;

}  // namespace

void CompiledPattern::Release::operator()(re_pattern_buffer* buffer) const {
  regfree(buffer);  // frees the fastmap too
  delete buffer;
}

CompiledPattern CompiledPattern::compile(std::string_view pattern) {
  CompiledPattern result;
  result.buffer_.reset(new re_pattern_buffer);
  re_pattern_buffer* buffer = result.buffer_.get();
  std::memset(buffer, 0, sizeof *buffer);
  buffer->translate = nullptr;
  // regfree releases the fastmap with free(), so it comes from malloc.
  buffer->fastmap = static_cast<char*>(std::malloc(kFastmapSize));
  if (buffer->fastmap == nullptr) throw std::bad_alloc();

  re_syntax_options = RE_SYNTAX_POSIX_EXTENDED;
  // re_compile_pattern turns newline anchoring on by itself.
  const char* message =
      re_compile_pattern(pattern.data(), pattern.size(), buffer);
  if (message != nullptr) {
    result.error_ = message;
  } else if (re_compile_fastmap(buffer) != 0) {
    result.error_ = "Memory exhausted";
  }
  return result;
}

}  // namespace leafmark
