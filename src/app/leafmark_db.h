// leafmark-db, the companion tool: packs a TOC text file (one a user
// edited, say) into the device database exactly as leafmark -zhdb would,
// unpacks and checks such databases, and finds a book's headings without a
// pattern (auto, suggest, try, titles; the finding is done in
// src/headings/). Its commands are one table, leafmarkDbCommands(): the
// usage text, the checks of the command line, the guards that keep an
// output off an input and the dispatch come from it (command_table.h).
// Results go to `out`, reports and complaints to `err` (console.h); but
// when an output the command line names is the very file `out` writes to
// (/dev/stdout), that output gets `out` alone and the results go to `err`
// too. Each command's --help prints its own help. The exit status is 0 on
// success, 1 on a failure and 2 for a command line that makes no sense.
//
// autoOneBook, the whole of `auto` for one book, reporting instead of
// printing, stands on its own for runs over many books.
#ifndef LEAFMARK_APP_LEAFMARK_DB_H_
#define LEAFMARK_APP_LEAFMARK_DB_H_

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_table.h"
#include "app/device_name.h"
#include "headings/toc_levels.h"
#include "util/byte_file.h"

namespace leafmark {

// The commands, in the order the usage text lists them.
const std::vector<CommandForm>& leafmarkDbCommands();

// The form --levels names (flat when it is not given), or false for a
// value that names none, with the complaint told.
bool readLevelsOption(const Invocation& invocation, const Console& console,
                      LevelForm* form);

// What --help prints.
std::string leafmarkDbUsage();

int runLeafmarkDb(const std::vector<std::string>& args, std::FILE* out,
                  std::FILE* err, BookMapper mapBook = mapWholeFile);

// What `auto` made of one book.
struct AutoOutcome {
  std::string error;    // why it failed, or empty
  std::string report;   // the body and the patterns found, for standard error
  std::string summary;  // the compression achieved, on success
  std::vector<std::string> warnings;  // the finder's, also in the report
  std::vector<std::string> doubts;    // the check's, also in the report
  std::string nameWarning;            // how the device name was cut
  std::size_t patterns = 0;
  std::size_t entries = 0;  // in the database
  std::string levels;       // each entry's level, a digit each
  std::string firstEntry;   // "offset text" as the TOC holds it, or empty
  std::string lastEntry;
  bool stopped = false;  // abandoned at a stop; nothing was written

  bool ok() const { return error.empty() && !stopped; }
};

// The whole of `auto` for one book: reads it, finds its headings, adds
// their titles, packs the TOC (its levels in the form `levels`) under the
// device name `device` (one that deviceNameFor or distinctDeviceNames
// gave) and replaces `databasePath` with it. On any failure, a book that
// changed while it was read among them, nothing is written. When `stop` is
// given and becomes true, the book is abandoned at the next step, up to
// the last moment before the database replaces the old file. The TOC is
// checked (headings/toc_check.h); with `strict`, a TOC in doubt fails the
// book and nothing is written.
AutoOutcome autoOneBook(const std::string& bookPath, const DeviceName& device,
                        const std::string& databasePath,
                        const std::atomic<bool>* stop = nullptr,
                        BookMapper mapBook = mapWholeFile,
                        LevelForm levels = LevelForm::kFlat,
                        bool strict = false);

}  // namespace leafmark

#endif  // LEAFMARK_APP_LEAFMARK_DB_H_
