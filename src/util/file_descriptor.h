// FileDescriptor: an open file descriptor that closes itself when it goes,
// unless it was given up with release(). Moving it moves the ownership.
#ifndef LEAFMARK_UTIL_FILE_DESCRIPTOR_H_
#define LEAFMARK_UTIL_FILE_DESCRIPTOR_H_

#include <unistd.h>

namespace leafmark {

class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = other.release();
    }
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { reset(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

  // Gives up the descriptor without closing it.
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

  // Closes now and tells whether the close succeeded (errno says why not).
  bool close() { return ::close(release()) == 0; }

 private:
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  int fd_ = -1;
};

}  // namespace leafmark

#endif  // LEAFMARK_UTIL_FILE_DESCRIPTOR_H_
