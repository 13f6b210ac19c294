// OutputStream: a stdio stream whose first failed write ends the writing.
// Nothing more is written to it after that, and the errno of the failure
// (EIO when the system gave none) is kept, so that a run goes on to its
// end and says once, there, that its output did not get out. Both tools
// print their results to standard output through one.
#ifndef LEAFMARK_UTIL_OUTPUT_STREAM_H_
#define LEAFMARK_UTIL_OUTPUT_STREAM_H_

#include <cerrno>
#include <cstdio>
#include <string_view>

namespace leafmark {

class OutputStream {
 public:
  explicit OutputStream(std::FILE* to) : to_(to) {}

  // Writes `text`, unless a write has failed.
  void write(std::string_view text) {
    if (error_ != 0 || text.empty()) return;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), to_) != text.size()) {
      failed();
    }
  }

  // Sends on what the stream holds in its buffer, as write() does.
  void flush() {
    errno = 0;
    if (error_ == 0 && std::fflush(to_) != 0) failed();
  }

  std::FILE* stream() const { return to_; }
  // The errno of the write that failed, or 0.
  int error() const { return error_; }

 private:
  void failed() { error_ = errno != 0 ? errno : EIO; }

  std::FILE* to_;
  int error_ = 0;
};

}  // namespace leafmark

#endif  // LEAFMARK_UTIL_OUTPUT_STREAM_H_
