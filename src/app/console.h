// Where leafmark-db's words go: results to `out`, reports and complaints to
// `err`. Every complaint goes through fail(), warn() or usageError(), which
// put the program's name in front ("leafmark-db: cannot read x: No such
// file or directory"), so that the tool speaks with one voice. The exit
// statuses: kExitOk, kExitFailed for a failure, kExitUsage for a command
// line that makes no sense. terminalColumns() tells how wide a report may
// draw on the terminal it goes to.
//
// Book text reaches a terminal only escaped: a data output printed to a
// terminal is escaped line by line; piped or redirected, it keeps its
// bytes.
#ifndef LEAFMARK_APP_CONSOLE_H_
#define LEAFMARK_APP_CONSOLE_H_

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "util/byte_file.h"
#include "util/output_stream.h"

namespace leafmark {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Every file error names the file, escaped for the terminal, and the
// system's reason: "cannot read x: No such file or directory".
std::string cannotRead(std::string_view path, std::string_view reason);
std::string cannotWrite(std::string_view path, std::string_view reason);

// Why reading `path` failed: as cannotRead, with the system's `reason`;
// or, for kTooLarge, the limit it broke: "cannot read x: it holds more
// than 1048576 bytes, the largest pattern file leafmark reads", `limitFor`
// being that last part.
std::string readFailure(std::string_view path, ReadStatus status,
                        std::string_view reason, std::size_t limit,
                        std::string_view limitFor);

// The columns of the terminal `stream` writes to (80 when the terminal
// does not say), or 0 when it writes to no terminal.
std::size_t terminalColumns(std::FILE* stream);

// Whether `path` names a terminal (/dev/tty, or /dev/stdout when that is
// one): data written there is escaped as printData escapes it.
bool namesATerminal(const std::string& path);

class Console {
 public:
  Console(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}

  // A result, to standard output. Once a write there fails nothing more
  // is written to it, and outputError() keeps the errno of the failure.
  void print(std::string_view text) const;
  // Sends on what standard output holds in its buffer, as print() does.
  void flush() const;
  // The errno of the write to standard output that failed, or 0.
  int outputError() const { return out_.error(); }
  // A data output (a TOC text, a pattern file) to standard output: its
  // bytes as they are, but on a terminal with the control bytes of each
  // line escaped as the reports show book text (escapeLinesForTerminal).
  void printData(std::string_view bytes) const;
  // A report on the work, to standard error.
  void report(std::string_view text) const;
  // "leafmark-db: <complaint>"; gives kExitFailed.
  int fail(std::string_view complaint) const;
  // "leafmark-db: warning: <warning>".
  void warn(std::string_view warning) const;
  // "leafmark-db: <complaint>" and the line that points to --help; gives
  // kExitUsage.
  int usageError(std::string_view complaint) const;

  std::FILE* out() const { return out_.stream(); }
  std::FILE* err() const { return err_; }

 private:
  mutable OutputStream out_;
  std::FILE* err_;
};

}  // namespace leafmark

#endif  // LEAFMARK_APP_CONSOLE_H_
