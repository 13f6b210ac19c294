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
// lstat says of it (errno set when it does not exist). False for a loop
// of links or a link that cannot be read.
bool followLinks(const std::string& path, std::string* target,
                 struct stat* info, bool* exists) {
  *target = path;
  for (int hop = 0; hop < kMaxSymlinkHops; ++hop) {
    if (::lstat(target->c_str(), info) != 0) {
      *exists = false;
      return errno == ENOENT;
    }
    if (!S_ISLNK(info->st_mode)) {
      *exists = true;
      return true;
    }
    char link[PATH_MAX];
    ssize_t size = ::readlink(target->c_str(), link, sizeof link);
    if (size < 0 || static_cast<std::size_t>(size) >= sizeof link) return false;
    std::string next(link, static_cast<std::size_t>(size));
    *target = next[0] == '/' ? next : folderOf(*target) + "/" + next;
  }
  return false;
}

bool truncateAndWrite(int fd, std::string_view bytes) {
  if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) return false;
  return writeToFile(fd, bytes);
}

}  // namespace

FileReplacement::FileReplacement(std::string destination)
    : destination_(std::move(destination)) {}

FileReplacement::~FileReplacement() { discard(); }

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
  if (!followLinks(destination_, &target_, &old, &exists)) return false;
  if (exists && !S_ISREG(old.st_mode)) {
    if (S_ISDIR(old.st_mode)) return false;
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
    return false;
  }
  if (exists && ::fchmod(fd_, old.st_mode & 07777) != 0) {
    discard();
    return false;
  }
  return true;
}

bool FileReplacement::write(std::string_view bytes) {
  if (inPlace_) {
    inPlaceBytes_.assign(bytes.data(), bytes.size());
    return true;
  }
  return fd_ >= 0 && truncateAndWrite(fd_, bytes);
}

bool FileReplacement::append(std::string_view bytes) {
  if (inPlace_) {
    inPlaceBytes_.append(bytes.data(), bytes.size());
    return true;
  }
  return fd_ >= 0 && writeToFile(fd_, bytes);
}

FileContents FileReplacement::readBack(std::size_t maxBytes) const {
  if (inPlace_) {
    if (inPlaceBytes_.size() > maxBytes) {
      return FileContents{ReadStatus::kTooLarge, {}};
    }
    return FileContents{ReadStatus::kOk, inPlaceBytes_};
  }
  if (fd_ < 0 || ::lseek(fd_, 0, SEEK_SET) != 0) return FileContents{};
  return readOpenFile(fd_, maxBytes);
}

bool FileReplacement::commit() {
  if (inPlace_) return writeFileInPlace(target_, inPlaceBytes_);
  if (fd_ < 0) return false;
  bool flushed = ::fsync(fd_) == 0;
  bool closed = ::close(fd_) == 0;
  fd_ = -1;
  if (!flushed || !closed || ::rename(newPath_.c_str(), target_.c_str()) != 0) {
    discard();
    return false;
  }
  newPath_.clear();
  unregisterPendingFile(slot_);
  slot_ = -1;
  return true;
}

bool replaceWholeFile(const std::string& path, std::string_view bytes) {
  FileReplacement replacement(path);
  return replacement.open() && replacement.write(bytes) && replacement.commit();
}

}  // namespace leafmark
