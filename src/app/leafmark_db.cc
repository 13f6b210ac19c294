#include "app/leafmark_db.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <new>
#include <optional>

#include "app/leafmark_run.h"
#include "app/run_settings.h"
#include "app/version.h"
#include "database/toc_database.h"
#include "headings/book_lines.h"
#include "headings/heading_finder.h"
#include "headings/pattern_report.h"
#include "headings/title_finder.h"
#include "toc/toc_list.h"
#include "toc/toc_text.h"
#include "util/byte_file.h"
#include "util/file_replacement.h"
#include "util/string_printf.h"

namespace leafmark {

const char kLeafmarkDbUsage[] =
    "Usage: leafmark-db COMMAND ARGUMENTS\n"
    "Packs, unpacks and checks the PageLens TOC databases that leafmark "
    "makes,\n"
    "and finds the headings of a book to make one without writing a "
    "pattern.\n"
    "\n"
    "Commands:\n"
    "  pack TOCFILE NAME OUT  pack the TOC text file TOCFILE into the "
    "database OUT,\n"
    "                         named \"TOC.\" followed by NAME, as "
    "leafmark -zhdb would\n"
    "  unpack DB [OUT]        write the TOC text held in DB to OUT, or to "
    "standard\n"
    "                         output\n"
    "  info DB                check DB and describe it\n"
    "\n"
    "Finding the headings of a book:\n"
    "  auto BOOK NAME DB      find the headings of BOOK, add their titles "
    "and pack\n"
    "                         the TOC into the database DB, in one run\n"
    "  suggest BOOK [PATTERNFILE]\n"
    "                         write patterns that find the headings of "
    "BOOK to\n"
    "                         PATTERNFILE, or to standard output\n"
    "  try BOOK PATTERNFILE   run the patterns on BOOK as leafmark would, "
    "say what\n"
    "                         is wrong with each, and show the TOC\n"
    "  titles BOOK TOCFILE [OUT]\n"
    "                         add to the headings of a TOC text the titles "
    "that\n"
    "                         follow them in BOOK; to OUT or standard "
    "output\n"
    "\n"
    "Options:\n"
    "  --help                 show this help and exit\n"
    "  --version              show the version and exit\n";

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsageError = 2;

const char kVersionText[] = "leafmark-db " LEAFMARK_VERSION "\n";
const char kProgram[] = "leafmark-db";

// Where a command's output and complaints go.
class Console {
 public:
  Console(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}

  void print(const std::string& text) const {
    std::fwrite(text.data(), 1, text.size(), out_);
  }
  int fail(const std::string& complaint) const {
    std::fprintf(err_, "%s\n", complaint.c_str());
    return kFailed;
  }
  int failWith(const char* what, const std::string& path) const {
    return fail(stringPrintf("%s: %s %s", kProgram, what, path.c_str()));
  }
  int usage() const {
    std::fputs(kLeafmarkDbUsage, err_);
    return kUsageError;
  }
  void report(const std::string& text) const {
    std::fwrite(text.data(), 1, text.size(), err_);
  }
  std::FILE* out() const { return out_; }

 private:
  std::FILE* out_;
  std::FILE* err_;
};

// Reads and checks a database, or says why not.
std::optional<DatabaseContents> loadDatabase(const std::string& path,
                                             const Console& console) {
  FileContents file = readWholeFile(path, SIZE_MAX);
  if (file.status != ReadStatus::kOk) {
    console.failWith("cannot read", path);
    return std::nullopt;
  }
  DatabaseContents contents;
  std::string error;
  if (!readDatabase(file.bytes, &contents, &error)) {
    console.fail(
        stringPrintf("%s: %s: %s", kProgram, path.c_str(), error.c_str()));
    return std::nullopt;
  }
  return contents;
}

int pack(const std::string& tocPath, const std::string& name,
         const std::string& outPath, const Console& console) {
  if (isSameFile(tocPath, outPath)) {
    return console.failWith("will not overwrite the TOC file", outPath);
  }
  FileContents toc = readWholeFile(tocPath, kMaxTocTextSize);
  if (toc.status == ReadStatus::kTooLarge) {
    return console.failWith("too large for a database:", tocPath);
  }
  if (toc.status != ReadStatus::kOk) {
    return console.failWith("cannot read", tocPath);
  }
  ParsedTocText parsed;
  std::string error;
  if (!parseTocText(toc.bytes, tocPath, &parsed, &error)) {
    return console.fail(error);
  }
  if (parsed.crlfText.size() > kMaxTocTextSize) {
    return console.failWith("too large for a database:", tocPath);
  }
  PackedDatabase database =
      buildDatabase(kTocPrefix + name, kTocTypeName, parsed.crlfText);
  if (!replaceWholeFile(outPath, database.bytes)) {
    return console.failWith("cannot write", outPath);
  }
  console.print(formatCompressionSummary(parsed.crlfText.size(),
                                         database.compressedTotal));
  return kOk;
}

// Writes `bytes` to `outPath`, or to standard output when there is none.
int writeOutput(const std::string* outPath, const std::string& bytes,
                const Console& console) {
  if (outPath == nullptr) {
    console.print(bytes);
    return kOk;
  }
  if (!replaceWholeFile(*outPath, bytes)) {
    return console.failWith("cannot write", *outPath);
  }
  return kOk;
}

int unpack(const std::string& dbPath, const std::string* outPath,
           const Console& console) {
  if (outPath != nullptr && isSameFile(dbPath, *outPath)) {
    return console.failWith("will not overwrite the database", *outPath);
  }
  std::optional<DatabaseContents> contents = loadDatabase(dbPath, console);
  if (!contents) return kFailed;
  return writeOutput(outPath, contents->tocText, console);
}

std::string describeEnd(const TocList& entries, bool last) {
  if (entries.empty()) return "none";
  return describeEntry(last ? entries.entries().back()
                            : entries.entries().front());
}

int info(const std::string& dbPath, const Console& console) {
  std::optional<DatabaseContents> contents = loadDatabase(dbPath, console);
  if (!contents) return kFailed;
  const std::size_t size = contents->tocText.size();
  console.print(stringPrintf(
      "name:         %s\n"
      "type name:    %s\n"
      "records:      %u\n"
      "TOC text:     %zu bytes\n"
      "compressed:   %llu bytes (%2.1f percent savings)\n",
      contents->name.c_str(), contents->typeName.c_str(), contents->recordCount,
      size, static_cast<unsigned long long>(contents->compressedTotal),
      compressionSavings(size, contents->compressedTotal)));
  ParsedTocText parsed;
  std::string error;
  if (!parseTocText(contents->tocText, dbPath, &parsed, &error)) {
    console.print("entries:      unreadable\n");
    return console.fail(
        stringPrintf("%s: the TOC text in %s", kProgram, error.c_str()));
  }
  console.print(stringPrintf(
      "entries:      %zu\n"
      "first entry:  %s\n"
      "last entry:   %s\n",
      parsed.entries.size(), describeEnd(parsed.entries, false).c_str(),
      describeEnd(parsed.entries, true).c_str()));
  return kOk;
}

constexpr std::size_t kDefaultColumns = 80;

std::size_t terminalColumns(std::FILE* out) {
  struct winsize size;
  if (::isatty(::fileno(out)) &&
      ::ioctl(::fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
    return size.ws_col;
  }
  return kDefaultColumns;
}

std::optional<MappedFile> readBook(const std::string& path,
                                   const Console& console) {
  MappedFile book = mapWholeFile(path, kMaxBookSize);
  if (book.status() == ReadStatus::kTooLarge) {
    console.failWith("too large:", path);
    return std::nullopt;
  }
  if (book.status() != ReadStatus::kOk) {
    console.failWith("cannot read", path);
    return std::nullopt;
  }
  return book;
}

// Finds the patterns for a book, or says that there are none.
std::optional<Suggestion> findHeadings(const std::string& bookPath,
                                       const BookLines& lines,
                                       const Console& console) {
  Suggestion suggestion = suggestPatterns(lines);
  console.report(describeSuggestion(suggestion, lines));
  if (suggestion.patterns.empty()) {
    console.failWith("found no headings in", bookPath);
    return std::nullopt;
  }
  return suggestion;
}

int suggest(const std::string& bookPath, const std::string* outPath,
            const Console& console) {
  if (outPath != nullptr && isSameFile(bookPath, *outPath)) {
    return console.failWith("will not overwrite the book", *outPath);
  }
  std::optional<MappedFile> book = readBook(bookPath, console);
  if (!book) return kFailed;
  const BookLines lines(book->bytes());
  std::optional<Suggestion> suggestion = findHeadings(bookPath, lines, console);
  if (!suggestion) return kFailed;
  return writeOutput(outPath, suggestion->patternFile(), console);
}

int tryPatterns(const std::string& bookPath, const std::string& patternPath,
                const Console& console) {
  std::optional<MappedFile> book = readBook(bookPath, console);
  if (!book) return kFailed;
  FileContents patterns = readWholeFile(patternPath, SIZE_MAX);
  if (patterns.status != ReadStatus::kOk) {
    return console.failWith("cannot read", patternPath);
  }
  const BookLines lines(book->bytes());
  console.print(
      reportPatterns(lines, patterns.bytes, terminalColumns(console.out())));
  return kOk;
}

int titles(const std::string& bookPath, const std::string& tocPath,
           const std::string* outPath, const Console& console) {
  if (outPath != nullptr && isSameFile(bookPath, *outPath)) {
    return console.failWith("will not overwrite the book", *outPath);
  }
  if (outPath != nullptr && isSameFile(tocPath, *outPath)) {
    return console.failWith("will not overwrite the TOC file", *outPath);
  }
  std::optional<MappedFile> book = readBook(bookPath, console);
  if (!book) return kFailed;
  FileContents toc = readWholeFile(tocPath, kMaxTocTextSize);
  if (toc.status != ReadStatus::kOk) {
    return console.failWith("cannot read", tocPath);
  }
  ParsedTocText parsed;
  std::string error;
  if (!parseTocText(toc.bytes, tocPath, &parsed, &error)) {
    return console.fail(error);
  }
  const BookLines lines(book->bytes());
  return writeOutput(outPath, formatTocText(addTitles(lines, parsed.entries)),
                     console);
}

int autoToc(const std::string& bookPath, const std::string& name,
            const std::string& outPath, const Console& console) {
  if (isSameFile(bookPath, outPath)) {
    return console.failWith("will not overwrite the book", outPath);
  }
  std::optional<MappedFile> book = readBook(bookPath, console);
  if (!book) return kFailed;
  const BookLines lines(book->bytes());
  std::optional<Suggestion> suggestion = findHeadings(bookPath, lines, console);
  if (!suggestion) return kFailed;
  const std::string tocText =
      formatTocText(bodyTocWithTitles(lines, *suggestion));
  if (tocText.size() > kMaxTocTextSize) {
    return console.failWith("too large for a database:", bookPath);
  }
  PackedDatabase database =
      buildDatabase(kTocPrefix + name, kTocTypeName, tocText);
  if (!replaceWholeFile(outPath, database.bytes)) {
    return console.failWith("cannot write", outPath);
  }
  console.print(
      formatCompressionSummary(tocText.size(), database.compressedTotal));
  return kOk;
}

int runCommand(const std::vector<std::string>& args, const Console& console) {
  if (args.size() < 2) return console.usage();
  const std::string& command = args[1];
  const std::size_t operands = args.size() - 2;
  if (command == "--help" && operands == 0) {
    console.print(kLeafmarkDbUsage);
    return kOk;
  }
  if (command == "--version" && operands == 0) {
    console.print(kVersionText);
    return kOk;
  }
  if (command == "pack" && operands == 3) {
    return pack(args[2], args[3], args[4], console);
  }
  if (command == "unpack" && (operands == 1 || operands == 2)) {
    return unpack(args[2], operands == 2 ? &args[3] : nullptr, console);
  }
  if (command == "info" && operands == 1) return info(args[2], console);
  if (command == "suggest" && (operands == 1 || operands == 2)) {
    return suggest(args[2], operands == 2 ? &args[3] : nullptr, console);
  }
  if (command == "try" && operands == 2) {
    return tryPatterns(args[2], args[3], console);
  }
  if (command == "titles" && (operands == 2 || operands == 3)) {
    return titles(args[2], args[3], operands == 3 ? &args[4] : nullptr,
                  console);
  }
  if (command == "auto" && operands == 3) {
    return autoToc(args[2], args[3], args[4], console);
  }
  return console.usage();
}

}  // namespace

int runLeafmarkDb(const std::vector<std::string>& args, std::FILE* out,
                  std::FILE* err) {
  Console console(out, err);
  try {
    return runCommand(args, console);
  } catch (const std::bad_alloc&) {
    return console.fail(stringPrintf("%s: out of memory", kProgram));
  }
}

}  // namespace leafmark
