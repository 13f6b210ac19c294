// Replacing an output file whole. The new contents go into a new file in
// the destination's folder, which is flushed to disk and renamed over the
// destination, so that at any instant the destination holds either its old
// contents or the new ones, complete. The new file takes the old file's
// permission bits; a symbolic link is followed (the file it names is
// replaced, the link stays); a destination that is not a regular file (a
// device, a FIFO), or one whose folder cannot take a new file, is written
// in place when the replacement is committed. A replacement that is not
// committed removes its new file, and so do SIGINT, SIGTERM and SIGHUP
// before they end the program. SIGXFSZ is ignored, so that a file-size
// limit fails the write rather than ending the program mid-way. A step
// that fails keeps the errno that says why.
#ifndef LEAFMARK_UTIL_FILE_REPLACEMENT_H_
#define LEAFMARK_UTIL_FILE_REPLACEMENT_H_

#include <string>
#include <string_view>

#include "util/byte_file.h"

namespace leafmark {

class FileReplacement {
 public:
  explicit FileReplacement(std::string destination);
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();

  // Makes the new file. False when it cannot be made (nor the destination
  // be written in place).
  bool open();

  // Makes `bytes` the whole of what the replacement holds. False when a
  // write fails.
  bool write(std::string_view bytes);

  // Adds `bytes` after what the replacement holds. False when a write
  // fails.
  bool append(std::string_view bytes);

  // Reads back what the replacement holds, from the new file itself.
  FileContents readBack(std::size_t maxBytes) const;

  // Flushes the new file and renames it over the destination (or writes
  // the destination in place). False when any step fails; the destination
  // is then as it was, unless it is written in place.
  bool commit();

  // Why the first step that failed did: an errno value, 0 while none has.
  int error() const { return error_; }
  std::string reason() const { return systemReason(error_); }

 private:
  void discard();
  bool fail(int error);  // notes `error` (the first one only); false

  std::string destination_;  // the path given
  std::string target_;       // the file replaced: the links followed
  std::string newPath_;      // the new file, empty when writing in place
  int fd_ = -1;
  int slot_ = -1;  // where the signal handlers find newPath_
  bool inPlace_ = false;
  int error_ = 0;
  std::string inPlaceBytes_;  // what is written in place on commit
};

// Replaces the file at `path` with `bytes`, as above. Fails when the file
// cannot be made, or a write, the flush, the close or the rename fails.
WriteResult replaceWholeFile(const std::string& path, std::string_view bytes);

}  // namespace leafmark

#endif  // LEAFMARK_UTIL_FILE_REPLACEMENT_H_
