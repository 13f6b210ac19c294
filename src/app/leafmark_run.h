// One run of leafmark from its argument vector to its exit status: parse,
// announce the settings, read the book, build the TOC, write the TOC text
// file and, with -zhdb, pack it into the device database in its place.
// Every message goes to `out`, unless the destination is the very file
// `out` writes to (-zhdb BOOK NAME /dev/stdout): then the messages go to
// `err` and `out` gets the file alone. A fatal failure prints one message
// and gives kExitFailure, with nothing written after it. When a file
// failed, the system's reason follows on `err`: "leafmark: PATH: REASON";
// a device name the database cuts is warned of there too. --help and
// --version print their text to `out` and give kExitSuccess.
//
// A write to `out` that fails ends the printing, not the run: the TOC is
// still written. At the end such a failure gives kExitFailure, with
// "leafmark: cannot write standard output: REASON" on `err`, except a pipe
// whose reader has gone (EPIPE: `leafmark ... | head -1`), which only took
// what it wanted and changes nothing. The program ignores SIGPIPE so that
// such a write fails instead of ending it.
#ifndef LEAFMARK_APP_LEAFMARK_RUN_H_
#define LEAFMARK_APP_LEAFMARK_RUN_H_

#include <cstdio>
#include <string>
#include <vector>

#include "app/book_file.h"
#include "toc/toc_scan.h"
#include "toc/toc_text.h"

namespace leafmark {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = -1;  // seen as 255 by the shell

// Called once the destination's new contents are all written, just
// before they replace it.
using CommitHook = void (*)();

// `scan`, `mapBook` and `beforeCommit` are the run's own unless a test puts
// a stand-in in their place: to change the book under the run, to give it
// a book of its own making, or to stop it at the commit.
int runLeafmark(const std::vector<std::string>& args, std::FILE* out,
                std::FILE* err, ScanFunction scan = scanPatterns,
                BookMapper mapBook = mapWholeFile,
                CommitHook beforeCommit = nullptr);

}  // namespace leafmark

#endif  // LEAFMARK_APP_LEAFMARK_RUN_H_
