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

// Reads the file at `path` whole. A regular file is read in exactly its
// size; anything else (a pipe, a device) is read to its end. More than
// `maxBytes` bytes gives kTooLarge and no bytes.
FileContents readWholeFile(const std::string& path, std::size_t maxBytes);

// Creates or truncates `path` and writes `bytes` into it. False when the
// file cannot be created or a write or the close fails.
bool writeWholeFile(const std::string& path, std::string_view bytes);

// True when both paths name one existing file (same device and inode, so
// hard links and symbolic links count). False when either does not exist.
bool isSameFile(const std::string& a, const std::string& b);

}  // namespace leafmark

#endif  // LEAFMARK_TOC_BYTE_FILE_H_
