// `leafmark-db auto` over a whole library:
//
//   leafmark-db auto [-j N] [--report FILE] [-r] [--levels FORM] -o DIR
//                    BOOK...
//
// makes DIR/NAME.hdb for every book (NAME its file name), the database
// `auto BOOK NAME DIR/NAME.hdb` makes, on N worker threads (one per
// processor unless told). The run guarantees:
//   - no two databases carry one device name: a name whose cut would be
//     another's too gets a tail of its own (device_name.h), and a warning;
//   - nothing at all is written when two books would write one database,
//     a database or the report would be one of the books, or the report
//     cannot be made;
//   - the databases and the report depend on the books alone, not on N;
//   - a book that fails stops no other (exit status 1 when any failed);
//   - at most N books are held in memory at once, however many there are;
//   - SIGINT, SIGTERM or SIGHUP stops the run cleanly: the databases
//     written stay, a book in hand leaves no file, and the report and the
//     summary say how far it got; the run then ends by the same signal. A
//     second one ends it at once.
// Progress goes to standard error (see library_progress.h), the summary
// to standard output.
#ifndef LEAFMARK_APP_LIBRARY_AUTO_H_
#define LEAFMARK_APP_LIBRARY_AUTO_H_

#include <string>
#include <vector>

#include "app/book_file.h"
#include "headings/toc_levels.h"

namespace leafmark {

struct LibraryOptions {
  std::vector<std::string> inputs;  // books and folders, as given
  std::string outputDir;
  std::string reportPath;  // "" for no report
  bool recursive = false;
  bool strict = false;                  // a TOC in doubt fails its book
  unsigned jobs = 0;                    // 0 for one per processor
  LevelForm levels = LevelForm::kFlat;  // of each database's TOC
  BookMapper mapBook = mapWholeFile;    // how each book is read
};

// The most worker threads -j takes.
constexpr unsigned kMaxJobs = 1024;

struct Invocation;
class Console;

// Runs the form for `options`; the exit status: 0 when every book was
// done, 1 when any failed or the run was refused, and 128 + the signal's
// number when a signal stopped it (the caller then ends by that signal).
int runLibrary(const LibraryOptions& options, const Console& console);

// The same for a command line the command table matched to the form
// (-j N, --report FILE, -r, --levels FORM, --strict, -o DIR, BOOK...); 2
// for a -j that is not a number from 1 to kMaxJobs, or a FORM that is
// none.
int runLibraryAuto(const Invocation& invocation, const Console& console);

// The exit status for a run stopped by `signal`, and the signal of such a
// status (0 for any other).
constexpr int kSignalExitBase = 128;
constexpr int exitStatusForSignal(int signal) {
  return kSignalExitBase + signal;
}
constexpr int signalOfExitStatus(int status) {
  return status > kSignalExitBase && status < kSignalExitBase + 64
             ? status - kSignalExitBase
             : 0;
}

}  // namespace leafmark

#endif  // LEAFMARK_APP_LIBRARY_AUTO_H_
