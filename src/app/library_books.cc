/*
 * Turns the inputs of a library run into an ordered list of books, refuses lists whose outputs
 * would collide, makes one book's database at a time and lays out the report. The list's order is
 * fixed before any work starts, and a book's index ties it to its device name and its outcome, so
 * the list must not be reordered between these steps. A folder that cannot be read travels through
 * them as an entry with a complaint and no database path: the clash check passes over it, and
 * making it fails at once with that complaint.
 */
#include "app/library_books.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <set>
#include <system_error>
#include <utility>

#include "app/leafmark_db.h"
#include "util/byte_file.h"
#include "util/string_printf.h"
#include "util/text.h"

namespace leafmark {

// Picks books out of a folder's entries only; a file given as an input is taken whatever its name.
const char kBookSuffix[] = ".txt";
const char kDatabaseSuffix[] = ".hdb";

namespace {

namespace fs = std::filesystem;

bool endsWith(const std::string& text, const std::string& end) {
  // The length test has to come first: sizes are unsigned, so for a text shorter than `end` the
  // subtraction would wrap and compare() would throw.
  return text.size() >= end.size() &&
         text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string joinPath(const std::string& folder, const std::string& name) {
  // An empty folder gives the bare name, not "/name", which would point at the root.
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// The last part of `path`, slashes at its end left out: "a/b.txt" gives
// "b.txt".
std::string fileNameOf(const std::string& path) {
  // For "a/b.txt//", `end` is 6 (the last "t"), `slash` is 1 and `begin` is 2, so the five
  // characters "b.txt" come back. An empty path, or one of slashes alone, gives "".
  std::size_t end = path.find_last_not_of('/');
  if (end == std::string::npos) return "";
  std::size_t slash = path.rfind('/', end);
  std::size_t begin = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(begin, end + 1 - begin);
}

LibraryBook bookAt(const std::string& path, std::uint64_t size,
                   const std::string& outputDir) {
  LibraryBook book;
  book.path = path;
  book.name = fileNameOf(path);
  // The suffix is added to the whole file name, so "x.txt" gives "x.txt.hdb". Books of the same
  // name from different folders get the same path here, which findClashes reports.
  book.database = joinPath(outputDir, book.name + kDatabaseSuffix);
  book.size = size;
  return book;
}

// The name must be longer than the suffix, so a file called just ".txt" is no book. Case counts:
// "A.TXT" is none either.
bool isBookName(const std::string& name) {
  return name.size() > std::strlen(kBookSuffix) && endsWith(name, kBookSuffix);
}

// Adds the books of the folder `folder` to `books`, as listBooks says.
void addFolder(const std::string& folder, const std::string& outputDir,
               bool recursive, std::vector<LibraryBook>* books,
               std::vector<std::string>* skipped) {
  std::error_code error;
  fs::directory_iterator it(folder, error);
  std::vector<fs::directory_entry> entries;
  // An error part of the way through also ends the loop; the entries read until then are dropped
  // and the folder counts as unreadable as a whole.
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    entries.push_back(*it);
  }
  if (error) {
    // The failure becomes an entry of the list, so the other inputs still run, the report shows
    // the folder, and the list is not empty.
    LibraryBook failed;
    failed.path = folder;
    failed.complaint = stringPrintf("cannot read the folder %s: %s",
                                    escapeForTerminal(folder).c_str(),
                                    error.message().c_str());
    books->push_back(failed);
    return;
  }
  // Directory order is unspecified; sorting by the bytes of the names makes the list, and the
  // report with it, the same on each run.
  std::sort(entries.begin(), entries.end(),
            [](const fs::directory_entry& a, const fs::directory_entry& b) {
              return a.path().filename().native() <
                     b.path().filename().native();
            });
  for (const fs::directory_entry& entry : entries) {
    const std::string name = entry.path().filename().native();
    if (name[0] == '.') continue;
    const std::string path = joinPath(folder, name);
    std::error_code ignored;
    // is_directory() follows links, hence the second test: a linked folder is not entered, so a
    // link back to a parent cannot make the recursion endless.
    if (recursive && entry.is_directory(ignored) &&
        !entry.is_symlink(ignored)) {
      addFolder(path, outputDir, recursive, books, skipped);
    } else if (isBookName(name) && entry.is_regular_file(ignored)) {
      // A size that cannot be read comes back as the largest value and is taken as 0, as it would
      // otherwise wreck the sum of all sizes that the progress is given.
      std::uintmax_t size = entry.file_size(ignored);
      books->push_back(bookAt(
          path, size == static_cast<std::uintmax_t>(-1) ? 0 : size, outputDir));
    } else if (isBookName(name) && !entry.is_directory(ignored) &&
               skipped != nullptr) {
      // What gets here has a book's name but is neither a regular file nor a folder, such as a
      // pipe or a dangling link.
      skipped->push_back(path);
    }
  }
}

using FileId = std::pair<dev_t, ino_t>;

// Device and inode name the file itself, so two spellings of a path, a link and its target compare
// equal. False when the path leads to no file.
bool fileIdOf(const std::string& path, FileId* id) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return false;
  *id = FileId(info.st_dev, info.st_ino);
  return true;
}

std::string statusOf(const BookOutcome& outcome) {
  switch (outcome.status) {
    case BookStatus::kDone:
      return "done";
    case BookStatus::kFailed:
      return "failed: " + outcome.complaint;
    case BookStatus::kNotDone:
      break;
  }
  return "not done";
}

BookOutcome failure(std::string complaint) {
  BookOutcome outcome;
  outcome.status = BookStatus::kFailed;
  outcome.complaint = std::move(complaint);
  return outcome;
}

}  // namespace

std::vector<LibraryBook> listBooks(const std::vector<std::string>& inputs,
                                   const std::string& outputDir, bool recursive,
                                   std::vector<std::string>* skipped) {
  std::vector<LibraryBook> books;
  for (const std::string& input : inputs) {
    // An input that does not exist stays in the list with size 0, so it gets a row in the report
    // like the others.
    struct stat info;
    const bool exists = ::stat(input.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) {
      addFolder(input, outputDir, recursive, &books, skipped);
    } else {
      books.push_back(
          bookAt(input, exists ? static_cast<std::uint64_t>(info.st_size) : 0,
                 outputDir));
    }
  }
  std::vector<std::string> names;
  for (const LibraryBook& book : books) names.push_back(book.name);
  // Names can be made distinct only with all of them known, so this waits for the full list.
  // Unreadable folders take part with an empty name, which keeps the two lists in step.
  std::vector<DeviceName> devices = distinctDeviceNames(names);
  for (std::size_t i = 0; i < books.size(); ++i) {
    books[i].device = std::move(devices[i]);
  }
  return books;
}

std::vector<std::string> findClashes(const std::vector<LibraryBook>& books,
                                     const std::string& reportPath) {
  std::vector<std::string> complaints;
  std::set<FileId> bookFiles;
  for (const LibraryBook& book : books) {
    FileId id;
    if (fileIdOf(book.path, &id)) bookFiles.insert(id);
  }
  auto isABook = [&](const std::string& path) {
    FileId id;
    return fileIdOf(path, &id) && bookFiles.count(id) > 0;
  };
  auto shown = [](const std::string& path) { return escapeForTerminal(path); };
  std::map<std::string, const LibraryBook*> writers;
  for (const LibraryBook& book : books) {
    if (book.database.empty()) continue;
    // The first book to claim a path keeps it, and each later one is reported against that first.
    auto [first, added] = writers.emplace(book.database, &book);
    if (!added) {
      complaints.push_back(shown(first->second->path) + " and " +
                           shown(book.path) + " would both write " +
                           shown(book.database));
    } else if (isABook(book.database)) {
      complaints.push_back("will not overwrite the book " +
                           shown(book.database));
    }
  }
  if (reportPath.empty()) return complaints;
  if (isABook(reportPath)) {
    complaints.push_back("will not overwrite the book " + shown(reportPath));
  }
  for (const auto& [database, book] : writers) {
    // Comparing the paths as text settles the case where neither file exists yet and there is
    // nothing on disk to compare.
    if (database == reportPath || isSameFile(database, reportPath)) {
      complaints.push_back("the report " + shown(reportPath) +
                           " would be the database of " + shown(book->path));
    }
  }
  return complaints;
}

namespace {

// What the run keeps of a book: the counts and the two entries the report
// shows, not auto's whole report.
BookOutcome outcomeOf(const AutoOutcome& made) {
  BookOutcome outcome;
  // A stopped book goes back as a fresh outcome, just like the slots of books no worker took, so
  // the report shows both alike.
  if (made.stopped) return outcome;
  outcome.status = made.ok() ? BookStatus::kDone : BookStatus::kFailed;
  outcome.complaint = made.error;
  outcome.nameWarning = made.nameWarning;
  outcome.entries = made.entries;
  outcome.patterns = made.patterns;
  // The name warning counts as one more: two warnings and a name warning give 3, the number of
  // texts gathered below.
  outcome.warnings = made.warnings.size() + !made.nameWarning.empty();
  outcome.firstEntry = made.firstEntry;
  outcome.lastEntry = made.lastEntry;
  outcome.levels = made.levels;
  outcome.warningTexts = made.warnings;
  if (!made.nameWarning.empty()) {
    outcome.warningTexts.push_back(made.nameWarning);
  }
  outcome.doubts = made.doubts;
  return outcome;
}

std::string joined(const std::vector<std::string>& texts) {
  std::string text;
  for (const std::string& piece : texts) {
    if (!text.empty()) text += "; ";
    text += piece;
  }
  return text;
}

// The check column: "ok" for a TOC that was checked and is in no doubt.
std::string checkOf(const BookOutcome& outcome) {
  // Doubts are shown whatever the status; without them, a failed or unfinished book leaves the
  // column empty.
  if (!outcome.doubts.empty()) return joined(outcome.doubts);
  return outcome.status == BookStatus::kDone ? "ok" : "";
}

}  // namespace

BookOutcome makeBookDatabase(const LibraryBook& book,
                             const std::atomic<bool>& stop, BookMapper mapBook,
                             LevelForm levels, bool strict) {
  if (!book.complaint.empty()) return failure(book.complaint);
  // A book that is a pipe no program writes to is not waited for past a
  // stop.
  const StopWaitingWhen waits(stop);
  // This runs on a worker thread, where an escaping exception would end the whole program; running
  // out of memory fails this book alone.
  try {
    return outcomeOf(autoOneBook(book.path, book.device, book.database, &stop,
                                 mapBook, levels, strict));
  } catch (const std::bad_alloc&) {
    return failure("out of memory with " + escapeForTerminal(book.path));
  }
}

std::string formatReport(const std::vector<LibraryBook>& books,
                         const std::vector<BookOutcome>& outcomes) {
  std::string report =
      "book\tdatabase\tstatus\tentries\tpatterns\twarnings\tfirst "
      "entry\tlast entry\tlevels\tcheck\twarning texts\n";
  for (std::size_t i = 0; i < books.size(); ++i) {
    const BookOutcome& outcome = outcomes[i];
    // The eleven fields must keep the order and number of the header's columns above.
    report += stringPrintf(
        "%s\t%s\t%s\t%zu\t%zu\t%zu\t%s\t%s\t%s\t%s\t%s\n",
        escapeForReport(books[i].path).c_str(),
        escapeForReport(books[i].database).c_str(), statusOf(outcome).c_str(),
        outcome.entries, outcome.patterns, outcome.warnings,
        escapeForReport(outcome.firstEntry).c_str(),
        escapeForReport(outcome.lastEntry).c_str(), outcome.levels.c_str(),
        checkOf(outcome).c_str(),
        escapeForTerminal(joined(outcome.warningTexts)).c_str());
  }
  return report;
}

}  // namespace leafmark
