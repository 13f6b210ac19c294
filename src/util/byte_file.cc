#include "util/byte_file.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "util/file_descriptor.h"
#include "util/signal_slots.h"

namespace leafmark {
namespace {

constexpr std::size_t kReadBlock = 1 << 16;

// How long a read that waits for a pipe or a device sleeps at a time
// before it looks whether it should stop waiting.
constexpr int kWaitSliceMs = 50;

// The first room a book read into memory is given; it doubles as needed.
constexpr std::size_t kFirstReadRoom = 1 << 20;

// Whether this thread's waiting reads should give up (StopWaitingWhen).
thread_local const std::atomic<bool>* tStopWaiting = nullptr;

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

// Waits until `fd`, a pipe or a device opened without blocking, has bytes
// to read or its end: a FIFO no program writes to yet waits for one. False,
// with `*error` set, when the wait fails or this thread should stop
// waiting (EINTR).
bool waitUntilReadable(int fd, int* error) {
  for (;;) {
    if (tStopWaiting != nullptr && tStopWaiting->load()) {
      *error = EINTR;
      return false;
    }
    struct pollfd wanted = {fd, POLLIN, 0};
    const int ready = ::poll(&wanted, 1, kWaitSliceMs);
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) {
      *error = errno;
      return false;
    }
  }
}

FileContents failedRead(ReadStatus status, int error) {
  return FileContents{status, error, {}};
}

// Where a read to the end puts the bytes: a string, grown as it goes.
class StringRoom {
 public:
  explicit StringRoom(std::size_t expected) { bytes_.reserve(expected); }

  // Room for `count` more bytes after the `have` that came, or null.
  char* make(std::size_t have, std::size_t count) {
    bytes_.resize(have + count);
    return &bytes_[have];
  }
  std::string take(std::size_t have) {
    bytes_.resize(have);
    return std::move(bytes_);
  }

 private:
  std::string bytes_;
};

// The same in memory mapped for it, which grows without its pages being
// copied (the system moves them), so that a long book from a pipe takes
// its own size in memory, not twice that.
class MappedRoom {
 public:
  MappedRoom() = default;
  MappedRoom(const MappedRoom&) = delete;
  MappedRoom& operator=(const MappedRoom&) = delete;
  ~MappedRoom() {
    if (base_ != nullptr) ::munmap(base_, capacity_);
  }

  char* make(std::size_t have, std::size_t count) {
    if (have + count > capacity_) {
      const std::size_t wanted =
          std::max({kFirstReadRoom, have + count, 2 * capacity_});
      void* grown = base_ == nullptr
                        ? ::mmap(nullptr, wanted, PROT_READ | PROT_WRITE,
                                 MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                        : ::mremap(base_, capacity_, wanted, MREMAP_MAYMOVE);
      if (grown == MAP_FAILED) return nullptr;
      base_ = grown;
      capacity_ = wanted;
    }
    return static_cast<char*>(base_) + have;
  }

  // Gives up the mapping, of `*capacity` bytes.
  void* release(std::size_t* capacity) {
    *capacity = capacity_;
    void* base = base_;
    base_ = nullptr;
    capacity_ = 0;
    return base;
  }

 private:
  void* base_ = nullptr;
  std::size_t capacity_ = 0;
};

// What a read to the end gives: its status, the errno of a failure, and
// the number of bytes read.
struct ReadEnd {
  ReadStatus status;
  int error;
  std::size_t size;
};

// Reads `fd` to its end into `room`, whatever size the file claims: a pipe
// or a device claims none, and some files claim less than they hold. A
// file that holds more than `maxBytes` gives kTooLarge, with no more than
// one byte past them read. A pipe or a device (`waits`) is read as its
// bytes come.
template <typename Room>
ReadEnd readToEnd(int fd, bool waits, std::size_t maxBytes, Room* room,
                  std::size_t have = 0) {
  for (;;) {
    const std::size_t left = maxBytes - have;
    const std::size_t count = left >= kReadBlock ? kReadBlock : left + 1;
    char* into = room->make(have, count);
    if (into == nullptr) return {ReadStatus::kFailed, ENOMEM, 0};
    int error = 0;
    if (waits && !waitUntilReadable(fd, &error)) {
      return {ReadStatus::kFailed, error, 0};
    }
    const ssize_t got = readSome(fd, into, count);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (got < 0) return {ReadStatus::kFailed, errno, 0};
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
    if (have > maxBytes) return {ReadStatus::kTooLarge, EFBIG, 0};
  }
  return {ReadStatus::kOk, 0, have};
}

// The same into a string.
FileContents readToEnd(int fd, bool waits, std::size_t expectedSize,
                       std::size_t maxBytes) {
  StringRoom room(expectedSize + kReadBlock);
  const ReadEnd end = readToEnd(fd, waits, maxBytes, &room);
  if (end.status != ReadStatus::kOk) return failedRead(end.status, end.error);
  return FileContents{ReadStatus::kOk, 0, room.take(end.size)};
}

// Reads up to `count` bytes into `into`, fewer only at the end of the
// file; the number read, or -1 with errno set.
ssize_t readUpTo(int fd, bool waits, char* into, std::size_t count) {
  std::size_t have = 0;
  while (have < count) {
    int error = 0;
    if (waits && !waitUntilReadable(fd, &error)) {
      errno = error;
      return -1;
    }
    const ssize_t got = readSome(fd, into + have, count - have);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(have);
}

// What a whole-file read can tell before reading: a file that cannot be
// opened or is a directory fails, a regular file may claim too much, and
// otherwise the size a regular file claims (0 when it claims none).
struct FileShape {
  ReadStatus status;
  int error;  // why the status is not kOk
  std::size_t claimedSize;
  long long mtimeNs;
  bool waits;  // a pipe or a device: read as its bytes come
};

// Opens `path` for reading; `*error` receives the errno when it cannot.
// The open never waits: a FIFO that no program writes to yet is opened at
// once, and its read waits instead.
FileDescriptor openForReading(const std::string& path, int* error) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  *error = file.valid() ? 0 : errno;
  return file;
}

FileShape inspect(const FileDescriptor& file, int openError,
                  std::size_t maxBytes) {
  if (!file.valid()) return {ReadStatus::kFailed, openError, 0, 0, false};
  struct stat info;
  if (::fstat(file.get(), &info) != 0) {
    return {ReadStatus::kFailed, errno, 0, 0, false};
  }
  if (S_ISDIR(info.st_mode)) {
    return {ReadStatus::kFailed, EISDIR, 0, 0, false};
  }
  if (!S_ISREG(info.st_mode)) return {ReadStatus::kOk, 0, 0, 0, true};
  if (info.st_size <= 0) return {ReadStatus::kOk, 0, 0, 0, false};
  if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
    return {ReadStatus::kTooLarge, EFBIG, 0, 0, false};
  }
  return {ReadStatus::kOk, 0, static_cast<std::size_t>(info.st_size),
          modificationTimeNs(info), false};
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
    copy_ = other.copy_;
    copySize_ = other.copySize_;
    copyCapacity_ = other.copyCapacity_;
    other.mapping_ = nullptr;
    other.mappedSize_ = 0;
    other.guardSlot_ = -1;
    other.copy_ = nullptr;
    other.copySize_ = 0;
    other.copyCapacity_ = 0;
  }
  return *this;
}

MappedFile::~MappedFile() { release(); }

void MappedFile::release() {
  gGuards.release(guardSlot_);  // before the range can be mapped again
  if (mapping_ != nullptr) ::munmap(mapping_, mappedSize_);
  if (copy_ != nullptr) ::munmap(copy_, copyCapacity_);
  file_ = FileDescriptor();
  guardSlot_ = -1;
  mapping_ = nullptr;
  copy_ = nullptr;
  copySize_ = 0;
  copyCapacity_ = 0;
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
  if (copy_ != nullptr) {
    return std::string_view(static_cast<const char*>(copy_), copySize_);
  }
  return std::string_view();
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
  MappedRoom room;
  const ReadEnd end = readToEnd(file.get(), shape.waits, maxBytes, &room);
  result.status_ = end.status;
  result.error_ = end.error;
  if (end.status == ReadStatus::kOk) {
    result.copy_ = room.release(&result.copyCapacity_);
    result.copySize_ = end.size;
  }
  return result;
}

FileContents readWholeFile(const std::string& path, std::size_t maxBytes) {
  int openError = 0;
  FileDescriptor file = openForReading(path, &openError);
  FileShape shape = inspect(file, openError, maxBytes);
  if (shape.status != ReadStatus::kOk) {
    return failedRead(shape.status, shape.error);
  }
  return readToEnd(file.get(), shape.waits, shape.claimedSize, maxBytes);
}

FileContents readWholeFileByHeader(
    const std::string& path, std::size_t headerSize,
    std::size_t (*limitFor)(std::string_view header)) {
  int openError = 0;
  FileDescriptor file = openForReading(path, &openError);
  const FileShape shape = inspect(file, openError, SIZE_MAX);
  if (shape.status != ReadStatus::kOk) {
    return failedRead(shape.status, shape.error);
  }
  StringRoom room(std::max(shape.claimedSize, headerSize) + kReadBlock);
  const ssize_t got =
      readUpTo(file.get(), shape.waits, room.make(0, headerSize), headerSize);
  if (got < 0) return failedRead(ReadStatus::kFailed, errno);
  const auto have = static_cast<std::size_t>(got);
  std::string header = room.take(have);
  const std::size_t limit = std::max(limitFor(header), have);
  const auto tooLarge = [&]() {
    return FileContents{ReadStatus::kTooLarge, EFBIG, std::move(header)};
  };
  if (shape.claimedSize > limit) return tooLarge();
  if (have < headerSize) return FileContents{ReadStatus::kOk, 0, header};
  StringRoom rest(shape.claimedSize + kReadBlock);
  std::memcpy(rest.make(0, have), header.data(), have);
  const ReadEnd end = readToEnd(file.get(), shape.waits, limit, &rest, have);
  if (end.status == ReadStatus::kTooLarge) return tooLarge();
  if (end.status != ReadStatus::kOk) return failedRead(end.status, end.error);
  return FileContents{ReadStatus::kOk, 0, rest.take(end.size)};
}

StopWaitingWhen::StopWaitingWhen(const std::atomic<bool>& stop)
    : previous_(tStopWaiting) {
  tStopWaiting = &stop;
}

StopWaitingWhen::~StopWaitingWhen() { tStopWaiting = previous_; }

FileContents readOpenFile(int fd, std::size_t maxBytes) {
  struct stat info;
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  return readToEnd(fd, !regular, 0, maxBytes);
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
