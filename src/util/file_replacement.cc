#include "util/file_replacement.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace leafmark {
namespace {

constexpr int kMaxSymlinkHops = 40;

// The new files that a signal must remove, in storage a signal handler
// may read: a slot is filled before it is marked in use.
constexpr int kSlots = 8;
char gPendingPaths[kSlots][PATH_MAX];
volatile sig_atomic_t gPendingUsed[kSlots];

const int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void removePendingFilesAndDie(int signal) {
  for (int i = 0; i < kSlots; ++i) {
    if (gPendingUsed[i]) ::unlink(gPendingPaths[i]);
  }
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// Installs the handlers once, leaving alone a signal the program was
// started with ignored (nohup).
void installSignalHandlers() {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) return;
  for (int signal : kCleanupSignals) {
    struct sigaction old;
    if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) {
      continue;
    }
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = removePendingFilesAndDie;
    sigemptyset(&action.sa_mask);
    for (int each : kCleanupSignals) sigaddset(&action.sa_mask, each);
    ::sigaction(signal, &action, nullptr);
  }
  ::signal(SIGXFSZ, SIG_IGN);
}

// Holds back SIGINT, SIGTERM and SIGHUP for its lifetime.
class CleanupSignalsBlocked {
 public:
  CleanupSignalsBlocked() {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int signal : kCleanupSignals) sigaddset(&blocked, signal);
    ::sigprocmask(SIG_BLOCK, &blocked, &previous_);
  }
  ~CleanupSignalsBlocked() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  CleanupSignalsBlocked(const CleanupSignalsBlocked&) = delete;
  CleanupSignalsBlocked& operator=(const CleanupSignalsBlocked&) = delete;

 private:
  sigset_t previous_;
};

int registerPendingFile(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (!gPendingUsed[i]) {
      std::memcpy(gPendingPaths[i], path.c_str(), path.size() + 1);
      std::atomic_signal_fence(std::memory_order_seq_cst);
      gPendingUsed[i] = 1;
      return i;
    }
  }
  return -1;
}

void unregisterPendingFile(int slot) {
  if (slot >= 0) gPendingUsed[slot] = 0;
}

std::string folderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file a path names once its symbolic links are followed, and what
// lstat says of it. Fails (with errno's reason) for a loop of links, a link
// that cannot be read, or a path that cannot be looked at; a path that
// names nothing is no failure.
WriteResult followLinks(const std::string& path, std::string* target,
                        struct stat* info, bool* exists) {
  *target = path;
  *exists = false;
  for (int hop = 0; hop < kMaxSymlinkHops; ++hop) {
    if (::lstat(target->c_str(), info) != 0) {
      return WriteResult{errno == ENOENT ? 0 : errno};
    }
    if (!S_ISLNK(info->st_mode)) {
      *exists = true;
      return WriteResult{};
    }
    char link[PATH_MAX];
    ssize_t size = ::readlink(target->c_str(), link, sizeof link);
    if (size < 0) return WriteResult{errno};
    if (static_cast<std::size_t>(size) >= sizeof link) {
      return WriteResult{ENAMETOOLONG};
    }
    std::string next(link, static_cast<std::size_t>(size));
    *target = next[0] == '/' ? next : folderOf(*target) + "/" + next;
  }
  return WriteResult{ELOOP};
}

WriteResult truncateAndWrite(int fd, std::string_view bytes) {
  if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
    return WriteResult{errno};
  }
  return writeToFile(fd, bytes);
}

}  // namespace

FileReplacement::FileReplacement(std::string destination)
    : destination_(std::move(destination)) {}

FileReplacement::~FileReplacement() { discard(); }

bool FileReplacement::fail(int error) {
  if (error_ == 0) error_ = error;
  return false;
}

void FileReplacement::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!newPath_.empty()) ::unlink(newPath_.c_str());
  newPath_.clear();
  unregisterPendingFile(slot_);
  slot_ = -1;
}

bool FileReplacement::open() {
  struct stat old;
  bool exists = false;
  if (WriteResult found = followLinks(destination_, &target_, &old, &exists);
      !found) {
    return fail(found.error);
  }
  if (exists && !S_ISREG(old.st_mode)) {
    if (S_ISDIR(old.st_mode)) return fail(EISDIR);
    inPlace_ = true;
    return true;
  }
  installSignalHandlers();
  static std::atomic<unsigned> counter{0};
  const std::string stem =
      folderOf(target_) + "/.leafmark-" + std::to_string(::getpid()) + "-";
  // Until the permission bits are set, only the owner may read the file.
  const mode_t creationMode = exists ? 0600 : 0666;
  for (;;) {
    std::string path = stem + std::to_string(counter++);
    // A signal between making the file and noting it would leave it.
    CleanupSignalsBlocked blocked;
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC,
                 creationMode);
    if (fd_ >= 0) {
      newPath_ = path;
      slot_ = registerPendingFile(newPath_);
      break;
    }
    if (errno == EEXIST) continue;
    // A folder that takes no new file: the file itself may still be
    // writable, as it was before.
    if (exists && (errno == EACCES || errno == EPERM)) {
      inPlace_ = true;
      return true;
    }
    return fail(errno);
  }
  if (exists && ::fchmod(fd_, old.st_mode & 07777) != 0) {
    int error = errno;
    discard();
    return fail(error);
  }
  return true;
}

bool FileReplacement::write(std::string_view bytes) {
  if (inPlace_) {
    inPlaceBytes_.assign(bytes.data(), bytes.size());
    return true;
  }
  if (fd_ < 0) return fail(EBADF);
  WriteResult written = truncateAndWrite(fd_, bytes);
  return written || fail(written.error);
}

bool FileReplacement::append(std::string_view bytes) {
  if (inPlace_) {
    inPlaceBytes_.append(bytes.data(), bytes.size());
    return true;
  }
  if (fd_ < 0) return fail(EBADF);
  WriteResult written = writeToFile(fd_, bytes);
  return written || fail(written.error);
}

FileContents FileReplacement::readBack(std::size_t maxBytes) const {
  if (inPlace_) {
    if (inPlaceBytes_.size() > maxBytes) {
      return FileContents{ReadStatus::kTooLarge, EFBIG, {}};
    }
    return FileContents{ReadStatus::kOk, 0, inPlaceBytes_};
  }
  if (fd_ < 0) return FileContents{ReadStatus::kFailed, EBADF, {}};
  if (::lseek(fd_, 0, SEEK_SET) != 0) {
    return FileContents{ReadStatus::kFailed, errno, {}};
  }
  return readOpenFile(fd_, maxBytes);
}

bool FileReplacement::commit() {
  if (inPlace_) {
    WriteResult written = writeFileInPlace(target_, inPlaceBytes_);
    return written || fail(written.error);
  }
  if (fd_ < 0) return fail(EBADF);
  int error = ::fsync(fd_) == 0 ? 0 : errno;
  if (::close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  if (error == 0 && ::rename(newPath_.c_str(), target_.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    discard();
    return fail(error);
  }
  newPath_.clear();
  unregisterPendingFile(slot_);
  slot_ = -1;
  return true;
}

WriteResult replaceWholeFile(const std::string& path, std::string_view bytes) {
  FileReplacement replacement(path);
  if (replacement.open() && replacement.write(bytes) && replacement.commit()) {
    return WriteResult{};
  }
  return WriteResult{replacement.error()};
}

}  // namespace leafmark
