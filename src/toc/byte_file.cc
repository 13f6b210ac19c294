#include "toc/byte_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace leafmark {
namespace {

constexpr std::size_t kReadBlock = 1 << 16;

// A file descriptor that closes itself.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

  // Closes now and tells whether the close succeeded.
  bool close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Reads up to `count` bytes, retrying after signals. Returns the number
// read (0 at the end of the file) or -1 on an error.
ssize_t readSome(int fd, char* into, std::size_t count) {
  ssize_t got;
  do {
    got = ::read(fd, into, count);
  } while (got < 0 && errno == EINTR);
  return got;
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

// Reads to the end of the file, whatever size it claims: a pipe or a
// device claims none, and some files claim less than they hold.
FileContents readToEnd(int fd, std::size_t expectedSize, std::size_t maxBytes) {
  FileContents result;
  result.bytes.reserve(expectedSize + kReadBlock);
  std::size_t have = 0;
  for (;;) {
    result.bytes.resize(have + kReadBlock);
    ssize_t got = readSome(fd, &result.bytes[have], kReadBlock);
    if (got < 0) return FileContents{};
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
    if (have > maxBytes) return FileContents{ReadStatus::kTooLarge, {}};
  }
  result.bytes.resize(have);
  result.status = ReadStatus::kOk;
  return result;
}

// What a whole-file read can tell before reading: a file that cannot be
// opened or is a directory fails, a regular file may claim too much, and
// otherwise the size a regular file claims (0 when it claims none).
struct FileShape {
  ReadStatus status;
  std::size_t claimedSize;
};

FileShape inspect(const FileDescriptor& file, std::size_t maxBytes) {
  struct stat info;
  if (!file.valid() || ::fstat(file.get(), &info) != 0 ||
      S_ISDIR(info.st_mode)) {
    return {ReadStatus::kFailed, 0};
  }
  if (!S_ISREG(info.st_mode) || info.st_size <= 0) return {ReadStatus::kOk, 0};
  if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
    return {ReadStatus::kTooLarge, 0};
  }
  return {ReadStatus::kOk, static_cast<std::size_t>(info.st_size)};
}

}  // namespace

MappedFile::MappedFile(MappedFile&& other) noexcept {
  *this = std::move(other);
}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    if (mapping_ != nullptr) ::munmap(mapping_, mappedSize_);
    status_ = other.status_;
    mapping_ = other.mapping_;
    mappedSize_ = other.mappedSize_;
    copy_ = std::move(other.copy_);
    other.mapping_ = nullptr;
    other.mappedSize_ = 0;
  }
  return *this;
}

MappedFile::~MappedFile() {
  if (mapping_ != nullptr) ::munmap(mapping_, mappedSize_);
}

std::string_view MappedFile::bytes() const {
  if (mapping_ != nullptr) {
    return std::string_view(static_cast<const char*>(mapping_), mappedSize_);
  }
  return copy_;
}

MappedFile mapWholeFile(const std::string& path, std::size_t maxBytes) {
  MappedFile result;
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  FileShape shape = inspect(file, maxBytes);
  if (shape.status == ReadStatus::kOk && shape.claimedSize > 0) {
    void* mapping = ::mmap(nullptr, shape.claimedSize, PROT_READ, MAP_PRIVATE,
                           file.get(), 0);
    if (mapping != MAP_FAILED) {
      result.status_ = ReadStatus::kOk;
      result.mapping_ = mapping;
      result.mappedSize_ = shape.claimedSize;
      return result;
    }
  }
  if (shape.status != ReadStatus::kOk) {
    result.status_ = shape.status;
    return result;
  }
  FileContents contents = readToEnd(file.get(), shape.claimedSize, maxBytes);
  result.status_ = contents.status;
  result.copy_ = std::move(contents.bytes);
  return result;
}

FileContents readWholeFile(const std::string& path, std::size_t maxBytes) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  FileShape shape = inspect(file, maxBytes);
  if (shape.status != ReadStatus::kOk) return FileContents{shape.status, {}};
  return readToEnd(file.get(), shape.claimedSize, maxBytes);
}

bool writeWholeFile(const std::string& path, std::string_view bytes) {
  FileDescriptor file(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!file.valid()) return false;
  if (!writeAll(file.get(), bytes)) return false;
  return file.close();
}

bool isSameFile(const std::string& a, const std::string& b) {
  struct stat first, second;
  if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0) {
    return false;
  }
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace leafmark
