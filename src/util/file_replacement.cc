#include "util/file_replacement.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "util/signal_slots.h"

namespace leafmark {
namespace {

constexpr int kMaxSymlinkHops = 40;

// The descriptors a destination may be without naming it by number:
// standard input, output and error. Others come into a run only through a
// name such as /dev/fd/3; looking at every one would also look at those
// the program's own threads open and close meanwhile.
constexpr int kStandardDescriptors = 3;

// The names of new files that a signal must remove, in storage a signal
// handler may read. A name is noted before the file is made under it.
struct PendingName {
  char path[PATH_MAX];
};
constexpr int kPendingSlots = 64;
SignalSlots<PendingName, kPendingSlots> gPendingNames;

std::atomic<bool> gUnnamedFilesAllowed{true};

const int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void removePendingFilesAndDie(int signal) {
  gPendingNames.visitPublished([](PendingName& name) {
    ::unlink(name.path);
    return false;
  });
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// Installs the handlers once, leaving alone a signal the program was
// started with ignored (nohup).
void installSignalHandlers() {
  static const bool installed = [] {
    for (int signal : kCleanupSignals) {
      struct sigaction old;
      if (::sigaction(signal, nullptr, &old) != 0 ||
          old.sa_handler == SIG_IGN) {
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
    return true;
  }();
  (void)installed;
}

// Notes `path` for the signal handlers. -1 when it cannot be noted.
int notePendingName(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  return gPendingNames.claim([&](PendingName& name) {
    std::memcpy(name.path, path.c_str(), path.size() + 1);
  });
}

std::string folderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool startsWithFolder(const std::string& path, const char* folder) {
  const std::size_t length = std::strlen(folder);
  return path.compare(0, length, folder) == 0 &&
         (path.size() == length || path[length] == '/');
}

// Whether `path` lies under /dev or /proc, whose entries stand for devices,
// descriptors and the kernel's own files: written in place, never replaced.
bool isUnderSystemFolder(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(folderOf(path).c_str(), resolved) == nullptr) return false;
  const std::string folder = resolved;
  return startsWithFolder(folder, "/dev") || startsWithFolder(folder, "/proc");
}

// The descriptor number a path such as /dev/stdout or /proc/self/fd/3
// names, or -1.
int descriptorNumberIn(const std::string& path) {
  static const char* const kStandard[] = {"/dev/stdin", "/dev/stdout",
                                          "/dev/stderr"};
  for (int fd = 0; fd < 3; ++fd) {
    if (path == kStandard[fd]) return fd;
  }
  for (const char* folder : {"/dev/fd/", "/proc/self/fd/"}) {
    const std::size_t length = std::strlen(folder);
    if (path.compare(0, length, folder) != 0 || path.size() == length) {
      continue;
    }
    char* end = nullptr;
    long fd = std::strtol(path.c_str() + length, &end, 10);
    if (*end == '\0' && fd >= 0 && fd <= INT_MAX) return static_cast<int>(fd);
  }
  return -1;
}

// Whether `fd` is open for writing on the file `wanted` describes.
bool writesTo(int fd, const struct stat& wanted) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return false;
  if (info.st_dev != wanted.st_dev || info.st_ino != wanted.st_ino) {
    return false;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

// The process's own descriptor, open for writing, that `path` names: the
// one `named` (from a name such as /dev/stdout, or -1), or the first
// standard descriptor whose file it is. -1 when it names none.
int processDescriptorFor(const std::string& path, int named) {
  struct stat wanted;
  if (::stat(path.c_str(), &wanted) != 0) return -1;
  if (named >= 0 && writesTo(named, wanted)) return named;
  for (int fd = 0; fd < kStandardDescriptors; ++fd) {
    if (writesTo(fd, wanted)) return fd;
  }
  return -1;
}

// Where a destination's symbolic links lead.
struct LinkEnd {
  std::string target;  // the last path reached
  struct stat info;    // what lstat says of it, when it exists
  bool exists = false;
  bool systemFolder = false;  // a path on the way is under /dev or /proc
};

// Follows the links from `path` until a file that is no link, one that
// does not exist, or a path under /dev or /proc. Fails (with errno's
// reason) for a loop of links, a link that cannot be read, or a path that
// cannot be looked at; a path that names nothing is no failure.
WriteResult followLinks(const std::string& path, LinkEnd* end) {
  end->target = path;
  for (int hop = 0; hop < kMaxSymlinkHops; ++hop) {
    if (isUnderSystemFolder(end->target)) {
      end->systemFolder = true;
      return WriteResult{};
    }
    if (::lstat(end->target.c_str(), &end->info) != 0) {
      return WriteResult{errno == ENOENT ? 0 : errno};
    }
    if (!S_ISLNK(end->info.st_mode)) {
      end->exists = true;
      return WriteResult{};
    }
    char link[PATH_MAX];
    ssize_t size = ::readlink(end->target.c_str(), link, sizeof link);
    if (size < 0) return WriteResult{errno};
    if (static_cast<std::size_t>(size) >= sizeof link) {
      return WriteResult{ENAMETOOLONG};
    }
    std::string next(link, static_cast<std::size_t>(size));
    end->target = next[0] == '/' ? next : folderOf(end->target) + "/" + next;
  }
  return WriteResult{ELOOP};
}

// 0 when this user may replace the existing file `path`, else why not: it
// could not be opened for writing, or it is another user's and
// write-protected (which root could open, but must not replace).
int whyNotReplaceable(const std::string& path, const struct stat& info) {
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return errno;
  const mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;
  if (info.st_uid != ::geteuid() && (info.st_mode & kAnyWrite) == 0) {
    return EACCES;
  }
  return 0;
}

// Gives the new file `fd` the old file's owner and group, as far as the
// process may (root may; others may keep a group they are in), and then
// its permission bits (a change of owner clears set-user-ID bits).
WriteResult keepOwnerAndMode(int fd, const struct stat& old) {
  struct stat now;
  if (::fstat(fd, &now) != 0) return WriteResult{errno};
  if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
      (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
  }
  if (::fchmod(fd, old.st_mode & 07777) != 0) return WriteResult{errno};
  return WriteResult{};
}

// A name for a new file beside `target`, used by no other replacement.
std::string newNameBeside(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  return folderOf(target) + "/.leafmark-" + std::to_string(::getpid()) + "-" +
         std::to_string(counter++);
}

// The name under which the process reaches its descriptor `fd`.
std::string descriptorPath(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace

void FileReplacement::allowUnnamedFiles(bool allowed) {
  gUnnamedFilesAllowed = allowed;
}

FileReplacement::FileReplacement(std::string destination)
    : destination_(std::move(destination)) {}

FileReplacement::~FileReplacement() { discard(); }

bool FileReplacement::fail(int error) {
  if (error_ == 0) error_ = error;
  return false;
}

void FileReplacement::discard() {
  file_ = FileDescriptor();
  if (!newPath_.empty()) ::unlink(newPath_.c_str());
  forgetNewName();
}

void FileReplacement::forgetNewName() {
  newPath_.clear();
  gPendingNames.release(slot_);
  slot_ = -1;
}

bool FileReplacement::holdsBytes() const {
  return method_ == Method::kInPlace || method_ == Method::kDescriptor;
}

template <typename Make>
int FileReplacement::makeUnderNewName(Make make) {
  for (;;) {
    std::string path = newNameBeside(target_);
    // Noted before it exists, so that no signal, on any thread, can come
    // between the file's making and its noting.
    slot_ = notePendingName(path);
    if (make(path)) {
      newPath_ = path;
      return 0;
    }
    const int error = errno;
    forgetNewName();
    if (error != EEXIST) return error;
  }
}

void FileReplacement::holdBytesUntilCommit(Method method) {
  method_ = method;
  heldBytes_.clear();
}

bool FileReplacement::open() {
  LinkEnd end;
  if (WriteResult found = followLinks(destination_, &end); !found) {
    return fail(found.error);
  }
  descriptor_ = processDescriptorFor(
      destination_, end.systemFolder ? descriptorNumberIn(end.target) : -1);
  if (descriptor_ >= 0) {
    holdBytesUntilCommit(Method::kDescriptor);
    return true;
  }
  if (end.systemFolder) {
    target_ = destination_;  // the kernel follows what is left of the way
    holdBytesUntilCommit(Method::kInPlace);
    return true;
  }
  target_ = end.target;
  if (end.exists && !S_ISREG(end.info.st_mode)) {
    if (S_ISDIR(end.info.st_mode)) return fail(EISDIR);
    holdBytesUntilCommit(Method::kInPlace);
    return true;
  }
  if (end.exists) {
    if (int why = whyNotReplaceable(target_, end.info); why != 0) {
      return fail(why);
    }
  }
  if (!openNewFile(end.exists)) return false;
  if (end.exists && method_ != Method::kInPlace) {
    if (WriteResult kept = keepOwnerAndMode(file_.get(), end.info); !kept) {
      discard();
      method_ = Method::kNotOpen;
      return fail(kept.error);
    }
  }
  return true;
}

bool FileReplacement::openNewFile(bool replacing) {
  installSignalHandlers();
  // Until the permission bits are set, only the owner may read the file.
  const unsigned creationMode = replacing ? 0600 : 0666;
  if (gUnnamedFilesAllowed &&
      openUnnamedFile(folderOf(target_), creationMode)) {
    return true;
  }
  return openNamedFile(creationMode, replacing);
}

// The unnamed file is used only where it can later be given a name
// through /proc; otherwise the caller makes a named one.
bool FileReplacement::openUnnamedFile(const std::string& folder,
                                      unsigned creationMode) {
  FileDescriptor file(
      ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, creationMode));
  if (!file.valid() ||
      ::access(descriptorPath(file.get()).c_str(), F_OK) != 0) {
    return false;
  }
  file_ = std::move(file);
  method_ = Method::kUnnamedFile;
  return true;
}

bool FileReplacement::openNamedFile(unsigned creationMode, bool replacing) {
  const int error = makeUnderNewName([&](const std::string& path) {
    file_ = FileDescriptor(::open(
        path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, creationMode));
    return file_.valid();
  });
  if (error == 0) {
    method_ = Method::kNamedFile;
    return true;
  }
  // A folder that takes no new file: the file itself may still be
  // writable, as it was before.
  if (replacing && (error == EACCES || error == EPERM)) {
    holdBytesUntilCommit(Method::kInPlace);
    return true;
  }
  return fail(error);
}

bool FileReplacement::write(std::string_view bytes) {
  heldBytes_.clear();
  if (!holdsBytes() && file_.valid() &&
      (::ftruncate(file_.get(), 0) != 0 ||
       ::lseek(file_.get(), 0, SEEK_SET) != 0)) {
    return fail(errno);
  }
  return append(bytes);
}

bool FileReplacement::append(std::string_view bytes) {
  if (holdsBytes()) {
    heldBytes_.append(bytes.data(), bytes.size());
    return true;
  }
  if (!file_.valid()) return fail(EBADF);
  WriteResult written = writeToFile(file_.get(), bytes);
  return written || fail(written.error);
}

FileContents FileReplacement::readBack(std::size_t maxBytes) const {
  if (holdsBytes()) {
    if (heldBytes_.size() > maxBytes) {
      return FileContents{ReadStatus::kTooLarge, EFBIG, {}};
    }
    return FileContents{ReadStatus::kOk, 0, heldBytes_};
  }
  if (!file_.valid()) return FileContents{ReadStatus::kFailed, EBADF, {}};
  if (::lseek(file_.get(), 0, SEEK_SET) != 0) {
    return FileContents{ReadStatus::kFailed, errno, {}};
  }
  return readOpenFile(file_.get(), maxBytes);
}

// Gives the unnamed file a hidden name beside the destination.
bool FileReplacement::linkUnnamedFile() {
  const std::string from = descriptorPath(file_.get());
  const int error = makeUnderNewName([&](const std::string& path) {
    return ::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, path.c_str(),
                    AT_SYMLINK_FOLLOW) == 0;
  });
  return error == 0 || fail(error);
}

bool FileReplacement::commit() {
  switch (method_) {
    case Method::kNotOpen:
      return fail(EBADF);
    case Method::kDescriptor:
    case Method::kInPlace: {
      // What the program's own streams hold goes first, as it was printed
      // first: the destination may be the terminal or file they write to.
      std::fflush(nullptr);
      WriteResult written = method_ == Method::kDescriptor
                                ? writeToFile(descriptor_, heldBytes_)
                                : writeFileInPlace(target_, heldBytes_);
      return written || fail(written.error);
    }
    case Method::kUnnamedFile:
    case Method::kNamedFile:
      break;
  }
  if (!file_.valid()) return fail(EBADF);
  int error = ::fsync(file_.get()) == 0 ? 0 : errno;
  if (error == 0 && method_ == Method::kUnnamedFile && !linkUnnamedFile()) {
    error = error_;
  }
  if (!file_.close() && error == 0) error = errno;
  if (error == 0 && ::rename(newPath_.c_str(), target_.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    discard();
    return fail(error);
  }
  forgetNewName();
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
