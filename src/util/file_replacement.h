// Replacing an output file whole. The new contents go into a new file in
// the destination's folder, which is flushed to disk and renamed over the
// destination, so that at any instant the destination holds either its old
// contents or the new ones, complete. Where the file system can, the new
// file has no name until the commit (O_TMPFILE), so that a run killed
// mid-way leaves nothing behind; elsewhere it is a hidden ".leafmark-PID-N"
// beside the destination, which SIGINT, SIGTERM and SIGHUP remove before
// they end the program, as does a replacement that is not committed.
//
// The replaced file keeps its permission bits, and its owner and group
// where the process may set them; a symbolic link is followed (the file it
// names is replaced, the link stays). A destination this user could not
// open for writing (or, for root, another user's write-protected file) is
// not replaced: open() fails with EACCES.
//
// Some destinations are written rather than replaced, once the commit
// comes: one of the process's own open descriptors (/dev/stdout,
// /dev/fd/N, /proc/self/fd/N, or the very file standard input, output or
// error has open for writing) gets the bytes through that descriptor, at
// its offset or appended as it was opened, as `cat` would give them; a
// path under /dev or /proc, a device, a FIFO, or a file whose folder takes
// no new file is opened and written in place.
//
// SIGXFSZ is ignored, so that a file-size limit fails the write rather
// than ending the program mid-way. A step that fails keeps the errno that
// says why. Replacements may run on several threads at once.
#ifndef LEAFMARK_UTIL_FILE_REPLACEMENT_H_
#define LEAFMARK_UTIL_FILE_REPLACEMENT_H_

#include <string>
#include <string_view>

#include "util/byte_file.h"
#include "util/file_descriptor.h"

namespace leafmark {

class FileReplacement {
 public:
  // How the destination receives the bytes, once open() has succeeded.
  enum class Method {
    kNotOpen,
    kUnnamedFile,  // a new file without a name, linked and renamed
    kNamedFile,    // a new hidden file beside the destination, renamed
    kInPlace,      // the destination opened, truncated and written
    kDescriptor,   // written through one of the process's descriptors
  };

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
  // the destination in place or through its descriptor, after flushing
  // the program's stdio streams). False when any step fails; the
  // destination is then as it was, unless it is written in place.
  bool commit();

  Method method() const { return method_; }

  // Why the first step that failed did: an errno value, 0 while none has.
  int error() const { return error_; }
  std::string reason() const { return systemReason(error_); }

  // Whether new files may be made without a name where the file system
  // allows it (the default); false makes every new file a named one.
  static void allowUnnamedFiles(bool allowed);

 private:
  bool openNewFile(bool replacing);
  bool openUnnamedFile(const std::string& folder, unsigned creationMode);
  bool openNamedFile(unsigned creationMode, bool replacing);
  bool linkUnnamedFile();
  void holdBytesUntilCommit(Method method);
  bool holdsBytes() const;  // written in place or to a descriptor
  // Makes a new file under a fresh hidden name beside the target with
  // `make(path)`, the name noted for the signal handlers first. 0, or the
  // errno of a failure other than a name taken meanwhile.
  template <typename Make>
  int makeUnderNewName(Make make);
  void forgetNewName();  // the new file's name, and its note
  void discard();
  bool fail(int error);  // notes `error` (the first one only); false

  std::string destination_;  // the path given
  std::string target_;       // the file replaced: the links followed
  std::string newPath_;      // the new file's name, while it has one
  FileDescriptor file_;      // the new file
  int slot_ = -1;            // where the signal handlers find newPath_
  int descriptor_ = -1;      // the process's descriptor, for kDescriptor
  Method method_ = Method::kNotOpen;
  std::string heldBytes_;  // what is written in place or to a descriptor
  int error_ = 0;
};

// Replaces the file at `path` with `bytes`, as above. Fails when the file
// cannot be made, or a write, the flush, the close or the rename fails.
WriteResult replaceWholeFile(const std::string& path, std::string_view bytes);

}  // namespace leafmark

#endif  // LEAFMARK_UTIL_FILE_REPLACEMENT_H_
