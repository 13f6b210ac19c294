// Whole-file input and output as raw bytes. Every failure is reported to the
// caller: a file that cannot be opened, read to its end, written or closed
// never passes for a good one. Nothing here prints.
#ifndef LEAFMARK_TOC_BYTE_FILE_H_
#define LEAFMARK_TOC_BYTE_FILE_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace leafmark {

enum class ReadStatus {
  kOk,
  kFailed,    // cannot be opened, is a directory, or a read failed
  kTooLarge,  // holds more than the caller's limit
};

struct FileContents {
  ReadStatus status = ReadStatus::kFailed;
  std::string bytes;
};

// A whole file mapped into memory for reading (or, when it cannot be
// mapped, read into memory). Unmapped when the object goes.
class MappedFile {
 public:
  MappedFile() = default;
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  ReadStatus status() const { return status_; }
  std::string_view bytes() const;

 private:
  friend MappedFile mapWholeFile(const std::string& path, std::size_t maxBytes);

  ReadStatus status_ = ReadStatus::kFailed;
  void* mapping_ = nullptr;
  std::size_t mappedSize_ = 0;
  std::string copy_;  // the bytes of a file that could not be mapped
};

// Reads the file at `path` to its end: a regular file, a pipe or a device
// alike. More than `maxBytes` bytes (or a regular file that claims more)
// gives kTooLarge and no bytes.
FileContents readWholeFile(const std::string& path, std::size_t maxBytes);

// Like readWholeFile, but a regular file is mapped rather than copied: the
// cheap way to hold a large book. The file must not shrink meanwhile.
MappedFile mapWholeFile(const std::string& path, std::size_t maxBytes);

// Creates or truncates `path` and writes `bytes` into it. False when the
// file cannot be created or a write or the close fails.
bool writeWholeFile(const std::string& path, std::string_view bytes);

// True when both paths name one existing file (same device and inode, so
// hard links and symbolic links count). False when either does not exist.
bool isSameFile(const std::string& a, const std::string& b);

}  // namespace leafmark

#endif  // LEAFMARK_TOC_BYTE_FILE_H_
