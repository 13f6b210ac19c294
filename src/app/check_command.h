// `leafmark-db check BOOK TOC`: reads a book and a TOC of it, whoever
// made the TOC, and prints a "check: " line for each doubt the checks of
// headings/toc_check.h find. TOC is a TOC text file or a database, told
// apart by its bytes: a file whose header names the TOC type is read as a
// database (and must be a sound one), any other as TOC text. The exit
// status is as cmp's: 0 when there is no doubt, 1 when there is any, and
// 2 for trouble (a command line that makes no sense, a file that cannot
// be read, a book that is no text, a TOC that is neither, a book that
// changed while it was read), so that a script can tell a doubtful TOC
// from a run that failed.
#ifndef LEAFMARK_APP_CHECK_COMMAND_H_
#define LEAFMARK_APP_CHECK_COMMAND_H_

namespace leafmark {

class Console;
struct Invocation;

// The exit status of a check that found a doubt, and of one that could
// not check (kExitUsage's number, as cmp says trouble).
constexpr int kExitDoubts = 1;
constexpr int kExitTrouble = 2;

int runCheck(const Invocation& invocation, const Console& console);

}  // namespace leafmark

#endif  // LEAFMARK_APP_CHECK_COMMAND_H_
