#include "util/byte_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "util/file_descriptor.h"
#include "util/signal_slots.h"

namespace leafmark {
namespace {

constexpr std::size_t kReadBlock = 1 << 16;

// The mappings the SIGBUS handler may mend. Each mapped book holds a slot
// while it is mapped; the batch runs hold one each, from several threads.
struct GuardedRange {
  std::atomic<std::uintptr_t> begin{0};
  std::atomic<std::uintptr_t> end{0};
  std::atomic<bool> faulted{false};
};
static_assert(std::atomic<std::uintptr_t>::is_always_lock_free);
constexpr int kGuardSlots = 64;
SignalSlots<GuardedRange, kGuardSlots> gGuards;

// A read past the end of a file that shrank: the page is replaced by one
// of zeros, the mapping marked, and the read goes on. A fault anywhere
// else is a real one, and ends the program as it would have.
extern "C" void mendLostPage(int signal, siginfo_t* info, void*) {
  auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  bool mended = false;
  gGuards.visitPublished([&](GuardedRange& range) {
    if (address < range.begin.load() || address >= range.end.load()) {
      return false;
    }
    std::uintptr_t pageSize = static_cast<std::uintptr_t>(::getpagesize());
    void* page = reinterpret_cast<void*>(address & ~(pageSize - 1));
    if (::mmap(page, pageSize, PROT_READ,
               MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED) {
      return false;
    }
    range.faulted.store(true);
    mended = true;
    return true;
  });
  if (!mended) ::signal(signal, SIG_DFL);  // the fault repeats, and ends
}

// Installs the handler once, before any thread's mapping is guarded.
void installGuard() {
  static const bool installed = [] {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = mendLostPage;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGBUS, &action, nullptr) == 0;
  }();
  (void)installed;
}

// The slot now guarding [begin, begin + size), or -1 when all are taken.
int guardMapping(const void* begin, std::size_t size) {
  installGuard();
  auto at = reinterpret_cast<std::uintptr_t>(begin);
  return gGuards.claim([&](GuardedRange& range) {
    range.begin.store(at);
    range.end.store(at + size);
    range.faulted.store(false);
  });
}

long long modificationTimeNs(const struct stat& info) {
  return static_cast<long long>(info.st_mtim.tv_sec) * 1000000000 +
         info.st_mtim.tv_nsec;
}

// Reads up to `count` bytes, retrying after signals. Returns the number
// read (0 at the end of the file) or -1 on an error.
ssize_t readSome(int fd, char* into, std::size_t count) {
  ssize_t got;
  do {
    got = ::read(fd, into, count);
  } while (got < 0 && errno == EINTR);
  return got;
}

FileContents failedRead(ReadStatus status, int error) {
  return FileContents{status, error, {}};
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
    if (got < 0) return failedRead(ReadStatus::kFailed, errno);
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
    if (have > maxBytes) return failedRead(ReadStatus::kTooLarge, EFBIG);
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
  int error;  // why the status is not kOk
  std::size_t claimedSize;
  long long mtimeNs;
};

// Opens `path` for reading; `*error` receives the errno when it cannot.
FileDescriptor openForReading(const std::string& path, int* error) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  *error = file.valid() ? 0 : errno;
  return file;
}

FileShape inspect(const FileDescriptor& file, int openError,
                  std::size_t maxBytes) {
  if (!file.valid()) return {ReadStatus::kFailed, openError, 0, 0};
  struct stat info;
  if (::fstat(file.get(), &info) != 0) {
    return {ReadStatus::kFailed, errno, 0, 0};
  }
  if (S_ISDIR(info.st_mode)) return {ReadStatus::kFailed, EISDIR, 0, 0};
  if (!S_ISREG(info.st_mode) || info.st_size <= 0) {
    return {ReadStatus::kOk, 0, 0, 0};
  }
  if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
    return {ReadStatus::kTooLarge, EFBIG, 0, 0};
  }
  return {ReadStatus::kOk, 0, static_cast<std::size_t>(info.st_size),
          modificationTimeNs(info)};
}

}  // namespace

std::string systemReason(int error) {
  char buffer[256];
  // glibc's strerror_r returns the text, which may or may not be in buffer.
  return ::strerror_r(error, buffer, sizeof buffer);
}

MappedFile::MappedFile(MappedFile&& other) noexcept {
  *this = std::move(other);
}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    release();
    status_ = other.status_;
    error_ = other.error_;
    mapping_ = other.mapping_;
    mappedSize_ = other.mappedSize_;
    guardSlot_ = other.guardSlot_;
    file_ = std::move(other.file_);
    mappedMtimeNs_ = other.mappedMtimeNs_;
    copy_ = std::move(other.copy_);
    other.mapping_ = nullptr;
    other.mappedSize_ = 0;
    other.guardSlot_ = -1;
  }
  return *this;
}

MappedFile::~MappedFile() { release(); }

void MappedFile::release() {
  gGuards.release(guardSlot_);  // before the range can be mapped again
  if (mapping_ != nullptr) ::munmap(mapping_, mappedSize_);
  file_ = FileDescriptor();
  guardSlot_ = -1;
  mapping_ = nullptr;
}

bool MappedFile::intact() const {
  if (mapping_ == nullptr) return true;
  if (guardSlot_ >= 0 && gGuards.record(guardSlot_).faulted.load()) {
    return false;
  }
  struct stat info;
  return ::fstat(file_.get(), &info) == 0 &&
         static_cast<unsigned long long>(info.st_size) == mappedSize_ &&
         modificationTimeNs(info) == mappedMtimeNs_;
}

std::string_view MappedFile::bytes() const {
  if (mapping_ != nullptr) {
    return std::string_view(static_cast<const char*>(mapping_), mappedSize_);
  }
  return copy_;
}

MappedFile mapWholeFile(const std::string& path, std::size_t maxBytes) {
  MappedFile result;
  int openError = 0;
  FileDescriptor file = openForReading(path, &openError);
  const FileShape shape = inspect(file, openError, maxBytes);
  if (shape.status != ReadStatus::kOk) {
    result.status_ = shape.status;
    result.error_ = shape.error;
    return result;
  }
  if (shape.claimedSize > 0) {
    void* mapping = ::mmap(nullptr, shape.claimedSize, PROT_READ, MAP_PRIVATE,
                           file.get(), 0);
    if (mapping != MAP_FAILED) {
      const int slot = guardMapping(mapping, shape.claimedSize);
      if (slot >= 0) {
        result.status_ = ReadStatus::kOk;
        result.mapping_ = mapping;
        result.mappedSize_ = shape.claimedSize;
        result.mappedMtimeNs_ = shape.mtimeNs;
        result.guardSlot_ = slot;
        result.file_ = std::move(file);
        return result;
      }
      // Not guarded: read it instead (mapping did not move the offset).
      ::munmap(mapping, shape.claimedSize);
    }
  }
  FileContents contents = readToEnd(file.get(), shape.claimedSize, maxBytes);
  result.status_ = contents.status;
  result.error_ = contents.error;
  result.copy_ = std::move(contents.bytes);
  return result;
}

FileContents readWholeFile(const std::string& path, std::size_t maxBytes) {
  int openError = 0;
  FileDescriptor file = openForReading(path, &openError);
  FileShape shape = inspect(file, openError, maxBytes);
  if (shape.status != ReadStatus::kOk) {
    return failedRead(shape.status, shape.error);
  }
  return readToEnd(file.get(), shape.claimedSize, maxBytes);
}

FileContents readOpenFile(int fd, std::size_t maxBytes) {
  return readToEnd(fd, 0, maxBytes);
}

WriteResult writeToFile(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return WriteResult{errno};
    // No progress and no error: nothing more will go.
    if (put == 0) return WriteResult{EIO};
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return WriteResult{};
}

WriteResult writeFileInPlace(const std::string& path, std::string_view bytes) {
  FileDescriptor file(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!file.valid()) return WriteResult{errno};
  if (WriteResult written = writeToFile(file.get(), bytes); !written) {
    return written;
  }
  if (!file.close()) return WriteResult{errno};
  return WriteResult{};
}

bool isSameFile(const std::string& a, const std::string& b) {
  struct stat first, second;
  if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0) {
    return false;
  }
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool holdsOutputOf(int fd, const std::string& path) {
  struct stat open, named;
  if (fd < 0 || ::fstat(fd, &open) != 0 || ::stat(path.c_str(), &named) != 0) {
    return false;
  }
  return open.st_dev == named.st_dev && open.st_ino == named.st_ino &&
         !S_ISCHR(named.st_mode) && !S_ISBLK(named.st_mode);
}

}  // namespace leafmark
