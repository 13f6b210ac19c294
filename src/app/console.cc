/*
 * Puts the tool's words on its two streams and answers the questions about terminals that decide
 * how they look. Complaints are built as strings with the path already escaped, so writeLine adds
 * no more than the program's name and a line feed. Results pass through one OutputStream, shared
 * by print, flush and printData, so a failure on any of these paths shows in outputError.
 */
#include "app/console.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "util/file_descriptor.h"
#include "util/text.h"

namespace leafmark {
namespace {

constexpr std::string_view kProgram = "leafmark-db";

// The line is built whole and sent with one fwrite. The 3 extra bytes reserved are the ": " and
// the line feed.
void writeLine(std::FILE* to, std::string_view prefix, std::string_view text) {
  std::string line;
  line.reserve(kProgram.size() + prefix.size() + text.size() + 3);
  line.append(kProgram).append(": ").append(prefix).append(text) += '\n';
  std::fwrite(line.data(), 1, line.size(), to);
}

}  // namespace

std::string cannotRead(std::string_view path, std::string_view reason) {
  return "cannot read " + escapeForTerminal(path) + ": " + std::string(reason);
}

std::string cannotWrite(std::string_view path, std::string_view reason) {
  return "cannot write " + escapeForTerminal(path) + ": " + std::string(reason);
}

std::string readFailure(std::string_view path, ReadStatus status,
                        std::string_view reason, std::size_t limit,
                        std::string_view limitFor) {
  // Here the limit is the cause, so `reason` is left unused.
  if (status == ReadStatus::kTooLarge) {
    return cannotRead(path, "it holds more than " + std::to_string(limit) +
                                " bytes, " + std::string(limitFor));
  }
  return cannotRead(path, reason);
}

std::size_t terminalColumns(std::FILE* stream) {
  constexpr std::size_t kUsualColumns = 80;
  const int fd = ::fileno(stream);
  // A closed stream may have no descriptor (-1), which counts as no terminal: 0 columns.
  if (fd < 0 || !::isatty(fd)) return 0;
  struct winsize size;
  // A terminal that does not know its size answers with 0 columns, which must not be mistaken for
  // "no terminal".
  if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
    return size.ws_col;
  }
  return kUsualColumns;
}

bool namesATerminal(const std::string& path) {
  // Only a character device is opened to ask: opening anything else could
  // block (a FIFO) or do more than look.
  struct stat info;
  // stat follows links, so /dev/stdout is judged by what it leads to.
  if (::stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) {
    return false;
  }
  // O_NOCTTY keeps the terminal from becoming this process's controlling one; O_NONBLOCK keeps the
  // open from waiting on a serial line.
  const FileDescriptor device(
      ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  return device.get() >= 0 && ::isatty(device.get());
}

void Console::print(std::string_view text) const { out_.write(text); }

void Console::flush() const { out_.flush(); }

void Console::printData(std::string_view bytes) const {
  const int fd = ::fileno(out_.stream());
  if (fd >= 0 && ::isatty(fd)) {
    print(escapeLinesForTerminal(bytes));
  } else {
    print(bytes);
  }
}

void Console::report(std::string_view text) const {
  std::fwrite(text.data(), 1, text.size(), err_);
}

int Console::fail(std::string_view complaint) const {
  writeLine(err_, "", complaint);
  return kExitFailed;
}

void Console::warn(std::string_view warning) const {
  writeLine(err_, "warning: ", warning);
}

int Console::usageError(std::string_view complaint) const {
  writeLine(err_, "", complaint);
  report("Try '" + std::string(kProgram) + " --help' for more information.\n");
  return kExitUsage;
}

}  // namespace leafmark
