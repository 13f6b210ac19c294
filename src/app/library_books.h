// The books of a run of `leafmark-db auto` over a library, and what became
// of each. listBooks turns the arguments into books (a folder stands for
// its *.txt files), findClashes refuses a list in which two books would
// write one database, makeBookDatabase makes one book's database, and
// formatReport writes the tab-separated report. A book's database is the
// one `auto BOOK NAME DATABASE` makes for NAME = the book's file name,
// byte for byte, whichever thread makes it and whenever, but for a device
// name that distinctDeviceNames cut with a tail, as another book's would
// be the same. Nothing here prints.
#ifndef LEAFMARK_APP_LIBRARY_BOOKS_H_
#define LEAFMARK_APP_LIBRARY_BOOKS_H_

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "app/book_file.h"
#include "app/device_name.h"
#include "headings/toc_levels.h"

namespace leafmark {

// The file name ending that makes a folder's file a book, and the one
// given to its database.
extern const char kBookSuffix[];      // ".txt"
extern const char kDatabaseSuffix[];  // ".hdb"

struct LibraryBook {
  std::string path;        // as given, or the folder's path and the name
  std::string name;        // the file name: the device name after "TOC."
  DeviceName device;       // its device name, no other book's
  std::string database;    // the output folder, "/", the name, ".hdb"
  std::uint64_t size = 0;  // as the file system told when it was listed
  // A failure known before the book is read (a folder that cannot be
  // listed), or "".
  std::string complaint;
};

// The books the arguments `inputs` name, in order: a file (or anything
// that is not a folder) is a book; a folder gives its files whose names
// end in ".txt" and do not start with ".", sorted by name, and with
// `recursive` the same of its subfolders, each where its name sorts
// (symbolic links to folders are not followed). Their device names are
// distinctDeviceNames' for their names. What a folder holds under such a
// name that is neither a regular file nor a folder (a FIFO, a socket, a
// device, a link to nothing) is no book: its path goes to `skipped`, when
// given.
std::vector<LibraryBook> listBooks(const std::vector<std::string>& inputs,
                                   const std::string& outputDir, bool recursive,
                                   std::vector<std::string>* skipped = nullptr);

// What is wrong with writing the databases of `books` and the report
// `reportPath` ("" for none): two books that would write one database, a
// database or the report that is one of the books, the report that is a
// database. None when the run may go.
std::vector<std::string> findClashes(const std::vector<LibraryBook>& books,
                                     const std::string& reportPath);

enum class BookStatus {
  kNotDone,  // not started, or abandoned at a stop
  kDone,
  kFailed,
};

struct BookOutcome {
  BookStatus status = BookStatus::kNotDone;
  std::string complaint;    // for kFailed: what went wrong, naming the file
  std::string nameWarning;  // how the device name was cut, or ""
  std::size_t entries = 0;
  std::size_t patterns = 0;
  std::size_t warnings = 0;  // the finder's, and the name's
  std::string firstEntry;    // "offset text" as the TOC holds it, or ""
  std::string lastEntry;
  std::string levels;  // each entry's level, a digit each: "1222"
  std::vector<std::string> warningTexts;  // the finder's, then the name's
  std::vector<std::string> doubts;        // the check's, as auto says them
};

// Finds the headings of `book` and writes its database as `auto` does for
// one book, its TOC's levels in the form `levels`. When `stop` becomes
// true the book is abandoned at the next step (kNotDone), and its database
// is not written. Running out of memory fails the book, not the run; with
// `strict`, so does a TOC in doubt.
BookOutcome makeBookDatabase(const LibraryBook& book,
                             const std::atomic<bool>& stop,
                             BookMapper mapBook = mapWholeFile,
                             LevelForm levels = LevelForm::kFlat,
                             bool strict = false);

// The report: the header line, then one line per book in the order of
// `books`: book, database, status ("done", "failed: " and the complaint,
// "not done"), entries, patterns, warnings (their number), first entry,
// last entry, the level of each entry (a digit each, in the TOC's order:
// "1222"), check ("ok", or the doubts joined by "; "; empty for a book
// that was not checked) and the warnings' words (joined by "; "),
// separated by tabs, each line ended by LF. Every field is shown as the
// reports show book text, so no field holds a tab or a line end; in the
// book, database and entry fields a backslash is "\\" too
// (escapeForReport), so each names one path or text only.
std::string formatReport(const std::vector<LibraryBook>& books,
                         const std::vector<BookOutcome>& outcomes);

}  // namespace leafmark

#endif  // LEAFMARK_APP_LIBRARY_BOOKS_H_
