// Whole-file input and output as raw bytes. Every failure is reported to the
// caller: a file that cannot be opened, read to its end, written or closed
// never passes for a good one, and the errno of the step that failed comes
// with it, so that the caller can give the system's reason ("No such file
// or directory"). Nothing here prints.
#ifndef LEAFMARK_UTIL_BYTE_FILE_H_
#define LEAFMARK_UTIL_BYTE_FILE_H_

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

#include "util/file_descriptor.h"

namespace leafmark {

enum class ReadStatus {
  kOk,
  kFailed,    // cannot be opened, is a directory, or a read failed
  kTooLarge,  // holds more than the caller's limit
};

// strerror's text for the errno value `error`.
std::string systemReason(int error);

struct FileContents {
  ReadStatus status = ReadStatus::kFailed;
  int error = 0;  // why it is not kOk: an errno value (EFBIG for kTooLarge)
  std::string bytes;

  std::string reason() const { return systemReason(error); }
};

// The outcome of a write: ok, or the errno of the step that failed.
struct WriteResult {
  int error = 0;

  bool ok() const { return error == 0; }
  explicit operator bool() const { return ok(); }
  std::string reason() const { return systemReason(error); }
};

// A whole file mapped into memory for reading (or, when it cannot be
// mapped, read into memory). Unmapped when the object goes.
//
// A mapped file that shrinks under the program would end it with SIGBUS
// when a page past its new end is read. Instead the page reads as zeros,
// and intact() tells the holder, who must then not trust what it read.
// Files may be mapped, read and released on several threads at once; past
// 64 mappings held at one time a file is read into memory instead.
class MappedFile {
 public:
  MappedFile() = default;
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  ReadStatus status() const { return status_; }
  // Why the status is not kOk: an errno value, as FileContents::error.
  int error() const { return error_; }
  std::string reason() const { return systemReason(error_); }
  std::string_view bytes() const;

  // False when the file has changed since it was mapped: a page of it is
  // gone, or its size or modification time differ. Always true for a copy.
  bool intact() const;

 private:
  friend MappedFile mapWholeFile(const std::string& path, std::size_t maxBytes);
  void release();

  ReadStatus status_ = ReadStatus::kFailed;
  int error_ = 0;
  void* mapping_ = nullptr;
  std::size_t mappedSize_ = 0;
  int guardSlot_ = -1;   // where the SIGBUS handler finds the mapping
  FileDescriptor file_;  // kept open to look at the file again
  long long mappedMtimeNs_ = 0;
  // The bytes of a file that could not be mapped, read into memory mapped
  // for them.
  void* copy_ = nullptr;
  std::size_t copySize_ = 0;
  std::size_t copyCapacity_ = 0;
};

// Reads the file at `path` to its end: a regular file, a pipe or a device
// alike. More than `maxBytes` bytes (or a regular file that claims more)
// gives kTooLarge and no bytes, and no more than one byte past them is
// read. Opening never waits; a FIFO that no program writes to yet is read
// once one does, as `cat` would read it.
FileContents readWholeFile(const std::string& path, std::size_t maxBytes);

// Reads the file at `path` as readWholeFile does, its first `headerSize`
// bytes first: `limitFor(header)` then tells how many bytes the whole file
// may hold. A file that holds more gives kTooLarge, with the header alone
// in `bytes`, and no more than one byte past the limit read (a regular
// file that claims more is not read past its header).
FileContents readWholeFileByHeader(
    const std::string& path, std::size_t headerSize,
    std::size_t (*limitFor)(std::string_view header));

// While it lives, a read on this thread that waits for a pipe or a device
// gives up, failing with EINTR, soon after `stop` becomes true: a run
// stopped by a signal does not wait on for a program that never writes.
class StopWaitingWhen {
 public:
  explicit StopWaitingWhen(const std::atomic<bool>& stop);
  ~StopWaitingWhen();
  StopWaitingWhen(const StopWaitingWhen&) = delete;
  StopWaitingWhen& operator=(const StopWaitingWhen&) = delete;

 private:
  const std::atomic<bool>* previous_;
};

// Like readWholeFile, but a regular file is mapped rather than copied: the
// cheap way to hold a large book.
MappedFile mapWholeFile(const std::string& path, std::size_t maxBytes);

// Reads the open file `fd` from where it stands to its end.
FileContents readOpenFile(int fd, std::size_t maxBytes);

// Writes all of `bytes` to `fd`. Fails when a write fails.
WriteResult writeToFile(int fd, std::string_view bytes);

// Creates or truncates `path` and writes `bytes` into it, in place (see
// file_replacement.h for the whole-file replacement outputs use). Fails
// when the file cannot be opened or a write or the close fails.
WriteResult writeFileInPlace(const std::string& path, std::string_view bytes);

// True when both paths name one existing file (same device and inode, so
// hard links and symbolic links count). False when either does not exist.
bool isSameFile(const std::string& a, const std::string& b);

// True when `path` names the file the open descriptor `fd` is on (same
// device and inode: /dev/stdout, /dev/fd/1 or /proc/self/fd/1 for
// standard output, and any other path to the file it was sent to, as
// "> out.hdb" and out.hdb), and that file keeps or carries the bytes
// written to it (a regular file, a pipe, a socket), so that other writes
// through `fd` would mix with them; not a device such as /dev/null or a
// terminal. False for a closed descriptor or a path that names nothing.
bool holdsOutputOf(int fd, const std::string& path);

}  // namespace leafmark

#endif  // LEAFMARK_UTIL_BYTE_FILE_H_
