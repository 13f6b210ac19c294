#include "app/leafmark_db.h"

#include <cerrno>
#include <new>
#include <optional>

#include "app/book_file.h"
#include "app/console.h"
#include "app/leafmark_run.h"
#include "app/library_auto.h"
#include "app/version.h"
#include "database/toc_database.h"
#include "headings/book_lines.h"
#include "headings/heading_finder.h"
#include "headings/pattern_report.h"
#include "headings/suggestion_report.h"
#include "headings/title_finder.h"
#include "toc/match_memory.h"
#include "toc/pattern_file.h"
#include "toc/toc_list.h"
#include "toc/toc_scan.h"
#include "toc/toc_text.h"
#include "util/byte_file.h"
#include "util/file_replacement.h"
#include "util/string_printf.h"
#include "util/text.h"

namespace leafmark {
namespace {

const char kUsageIntro[] =
    "Usage: leafmark-db COMMAND ARGUMENTS\n"
    "Packs, unpacks and checks the PageLens TOC databases that leafmark "
    "makes,\n"
    "and finds the headings of a book to make one without writing a "
    "pattern.\n"
    "\n";

constexpr std::size_t kUsageWidth = 79;

// A path or other word of the user's as a message shows it.
std::string shown(std::string_view text) { return escapeForTerminal(text); }

// Entry `at` of `entries` as reports show it: "offset text", escaped.
std::string shownEntry(const TocList& entries, std::size_t at) {
  return shown(std::to_string(entries.offsetAt(at)) + " " +
               std::string(entries.textAt(at)));
}

// Why reading `path` failed: the system's reason, or the limit it broke.
std::string readFailure(const std::string& path, ReadStatus status,
                        const std::string& reason, std::size_t limit,
                        const char* limitFor) {
  if (status == ReadStatus::kTooLarge) {
    return cannotRead(path, "it holds more than " + std::to_string(limit) +
                                " bytes, " + limitFor);
  }
  return cannotRead(path, reason);
}

// Reads and checks a database, or says why not. Its header is read first,
// and the file no further than the largest database the header allows.
std::optional<DatabaseContents> loadDatabase(const std::string& path,
                                             const Console& console) {
  FileContents file =
      readWholeFileByHeader(path, kHeaderSize, largestDatabaseFor);
  if (file.status == ReadStatus::kFailed) {
    console.fail(cannotRead(path, file.reason()));
    return std::nullopt;
  }
  if (!namesTocType(file.bytes)) {
    console.fail(shown(path) +
                 " is not a TOC database: its header does not "
                 "name the type \"" +
                 kTocTypeName + "\"");
    return std::nullopt;
  }
  if (file.status == ReadStatus::kTooLarge) {
    console.fail(cannotRead(
        path, "it holds more than " +
                  std::to_string(largestDatabaseFor(file.bytes)) +
                  " bytes, the most a TOC database of its record count "
                  "holds"));
    return std::nullopt;
  }
  DatabaseContents contents;
  std::string error;
  if (!readDatabase(file.bytes, &contents, &error)) {
    console.fail(shown(path) + ": " + error);
    return std::nullopt;
  }
  return contents;
}

// Reads a TOC text file and parses it, or says why not.
std::optional<ParsedTocText> loadTocText(const std::string& path,
                                         const Console& console) {
  FileContents toc = readWholeFile(path, kMaxTocTextSize);
  if (toc.status != ReadStatus::kOk) {
    console.fail(readFailure(path, toc.status, toc.reason(), kMaxTocTextSize,
                             "the most a database holds"));
    return std::nullopt;
  }
  ParsedTocText parsed;
  std::string error;
  if (!parseTocText(toc.bytes, shown(path), &parsed, &error)) {
    console.fail(error);
    return std::nullopt;
  }
  return parsed;
}

std::optional<MappedFile> readBook(const std::string& path, BookMapper mapBook,
                                   std::string* error) {
  MappedFile book = loadBook(path, mapBook);
  if (book.status() != ReadStatus::kOk) {
    *error = readFailure(path, book.status(), book.reason(), kMaxBookSize,
                         "the largest book leafmark reads");
    return std::nullopt;
  }
  return book;
}

std::optional<MappedFile> readBook(const Invocation& invocation,
                                   const Console& console) {
  std::string error;
  std::optional<MappedFile> book =
      readBook(invocation.operands[0], invocation.mapBook, &error);
  if (!book) console.fail(error);
  return book;
}

// The book's bytes are trusted only while the file stays as it was mapped.
std::string checkBookUnchanged(const std::string& path,
                               const MappedFile& book) {
  if (book.intact()) return std::string();
  return shown(path) + " changed while it was read";
}

// A search of a pattern in the book at `path` that the library could not
// make within the memory one search may take.
std::string searchOutOfMemory(const MatchMemoryExhausted& failure,
                              const std::string& path) {
  return stringPrintf(
      "the pattern %s needs more than %zu MiB of memory on line %zu (offset "
      "%zu) of %s",
      shown(failure.pattern()).c_str(), kMaxMatchMemory >> 20,
      failure.lineNumber(), failure.lineOffset(), shown(path).c_str());
}

// Why a book gave no headings, with the way out when it is UTF-16: its
// letters each have a zero byte beside them, so no heading can be found.
std::string noHeadingsIn(const std::string& path,
                         const Suggestion& suggestion) {
  std::string complaint = "found no headings in " + shown(path);
  if (suggestion.utf16 != Utf16ByteOrder::kNone) {
    complaint +=
        std::string(": it is UTF-16 text (") + byteOrderName(suggestion.utf16) +
        "); convert it to UTF-8 first: " + utf16ConversionCommand(path);
  }
  return complaint;
}

// Writes `bytes` to `outPath`, or to standard output when there is none.
int writeOutput(const std::string* outPath, const std::string& bytes,
                const Console& console) {
  if (outPath == nullptr) {
    console.print(bytes);
    return kExitOk;
  }
  if (WriteResult written = replaceWholeFile(*outPath, bytes); !written) {
    return console.fail(cannotWrite(*outPath, written.reason()));
  }
  return kExitOk;
}

// The name a TOC database carries on the device: "TOC." followed by the
// name given, cut at a character boundary to fit the header.
struct DeviceName {
  std::string error;    // why there is none (an empty name), or empty
  std::string name;     // the name as the header holds it
  std::string warning;  // how it was cut, or empty

  bool ok() const { return error.empty(); }
};

DeviceName deviceNameFor(std::string_view name) {
  DeviceName device;
  if (name.empty()) {
    device.error = "the device name is empty";
    return device;
  }
  device.name = kTocPrefix + std::string(name);
  if (device.name.size() > kMaxNameLength) {
    const std::string_view cut = cutAtUtf8Boundary(device.name, kMaxNameLength);
    device.warning = "the device name \"" + shown(device.name) +
                     "\" is longer than " + std::to_string(kMaxNameLength) +
                     " bytes; cut to \"" + shown(cut) + "\"";
    device.name.resize(cut.size());
  }
  return device;
}

// A TOC packed into the device database, not yet written anywhere: the
// database `pack` and `auto` write.
struct PackedToc {
  std::string error;     // why it cannot be packed, or empty
  std::string database;  // the file's bytes
  std::string summary;   // "Compressed N into M (S percent savings)\n"

  bool ok() const { return error.empty(); }
};

// Packs `crlfText` (TOC text lines ended by CR LF, as parseTocText and
// formatTocText give them) into a database of the name `device` (one that
// is ok()). A text too large for the format is refused.
PackedToc packToc(std::string_view crlfText, const DeviceName& device) {
  PackedToc packed;
  if (crlfText.size() > kMaxTocTextSize) {
    packed.error = stringPrintf(
        "a TOC text of %zu bytes is too large for a database (at most %zu)",
        crlfText.size(), kMaxTocTextSize);
    return packed;
  }
  PackedDatabase database = buildDatabase(device.name, kTocTypeName, crlfText);
  packed.database = std::move(database.bytes);
  packed.summary =
      formatCompressionSummary(crlfText.size(), database.compressedTotal);
  return packed;
}

// Writes a packed TOC to `databasePath` and tells what was saved.
int writePacked(const PackedToc& packed, const DeviceName& device,
                const std::string& databasePath, const Console& console) {
  if (!packed.ok()) return console.fail(packed.error);
  if (!device.warning.empty()) console.warn(device.warning);
  if (const int status = writeOutput(&databasePath, packed.database, console);
      status != kExitOk) {
    return status;
  }
  console.print(packed.summary);
  return kExitOk;
}

int pack(const Invocation& invocation, const Console& console) {
  const std::vector<std::string>& operands = invocation.operands;
  std::optional<ParsedTocText> parsed = loadTocText(operands[0], console);
  if (!parsed) return kExitFailed;
  const DeviceName device = deviceNameFor(operands[1]);
  if (!device.ok()) return console.fail(device.error);
  return writePacked(packToc(parsed->crlfText, device), device, operands[2],
                     console);
}

int unpack(const Invocation& invocation, const Console& console) {
  std::optional<DatabaseContents> contents =
      loadDatabase(invocation.operands[0], console);
  if (!contents) return kExitFailed;
  return writeOutput(invocation.operand(1), contents->tocText, console);
}

std::string describeEnd(const TocList& entries, bool last) {
  if (entries.empty()) return "none";
  return shownEntry(entries, last ? entries.size() - 1 : 0);
}

int info(const Invocation& invocation, const Console& console) {
  const std::string& dbPath = invocation.operands[0];
  std::optional<DatabaseContents> contents = loadDatabase(dbPath, console);
  if (!contents) return kExitFailed;
  const std::size_t size = contents->tocText.size();
  console.print(stringPrintf(
      "name:         %s\n"
      "type name:    %s\n"
      "records:      %u\n"
      "TOC text:     %zu bytes\n"
      "compressed:   %llu bytes (%2.1f percent savings)\n",
      shown(contents->name).c_str(), shown(contents->typeName).c_str(),
      contents->recordCount, size,
      static_cast<unsigned long long>(contents->compressedTotal),
      compressionSavings(size, contents->compressedTotal)));
  ParsedTocText parsed;
  std::string error;
  if (!parseTocText(contents->tocText, shown(dbPath), &parsed, &error)) {
    console.print("entries:      unreadable\n");
    return console.fail("the TOC text in " + error);
  }
  console.print(stringPrintf(
      "entries:      %zu\n"
      "first entry:  %s\n"
      "last entry:   %s\n",
      parsed.entries.size(), describeEnd(parsed.entries, false).c_str(),
      describeEnd(parsed.entries, true).c_str()));
  return kExitOk;
}

// How wide try's TOC preview is when it goes to no terminal.
constexpr std::size_t kPreviewColumnsOffTerminal = 80;

std::size_t previewColumns(std::FILE* out) {
  const std::size_t columns = terminalColumns(out);
  return columns > 0 ? columns : kPreviewColumnsOffTerminal;
}

int suggest(const Invocation& invocation, const Console& console) {
  const std::string& bookPath = invocation.operands[0];
  std::optional<MappedFile> book = readBook(invocation, console);
  if (!book) return kExitFailed;
  const BookLines lines(book->bytes());
  Suggestion suggestion = suggestPatterns(lines);
  const std::string changed = checkBookUnchanged(bookPath, *book);
  if (!changed.empty()) return console.fail(changed);
  console.report(describeSuggestion(suggestion, lines));
  if (suggestion.patterns.empty()) {
    return console.fail(noHeadingsIn(bookPath, suggestion));
  }
  return writeOutput(invocation.operand(1), suggestion.patternFile(), console);
}

int tryPatterns(const Invocation& invocation, const Console& console) {
  const std::string& bookPath = invocation.operands[0];
  const std::string& patternPath = invocation.operands[1];
  std::optional<MappedFile> book = readBook(invocation, console);
  if (!book) return kExitFailed;
  FileContents patterns = readWholeFile(patternPath, kMaxPatternFileSize);
  if (patterns.status != ReadStatus::kOk) {
    return console.fail(readFailure(patternPath, patterns.status,
                                    patterns.reason(), kMaxPatternFileSize,
                                    "the largest pattern file leafmark reads"));
  }
  const BookLines lines(book->bytes());
  reportPatterns(lines, bookPath, patterns.bytes, previewColumns(console.out()),
                 [&](std::string_view piece) { console.print(piece); });
  // The report is out by now; the check says it cannot be trusted.
  const std::string changed = checkBookUnchanged(bookPath, *book);
  if (!changed.empty()) return console.fail(changed);
  return kExitOk;
}

// An entry must point into the book: "toc.txt:3: offset 5000 is beyond
// the end of book.txt (1029 bytes)", or empty.
std::string checkEntriesInBook(const ParsedTocText& parsed,
                               const std::string& tocPath,
                               const std::string& bookPath,
                               std::size_t bookSize) {
  const TocList& entries = parsed.entries;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries.offsetAt(i) >= bookSize) {
      return stringPrintf(
          "%s:%zu: offset %u is beyond the end of %s (%zu bytes)",
          shown(tocPath).c_str(), i + 1, entries.offsetAt(i),
          shown(bookPath).c_str(), bookSize);
    }
  }
  return std::string();
}

int titles(const Invocation& invocation, const Console& console) {
  const std::string& bookPath = invocation.operands[0];
  const std::string& tocPath = invocation.operands[1];
  std::optional<MappedFile> book = readBook(invocation, console);
  if (!book) return kExitFailed;
  std::optional<ParsedTocText> parsed = loadTocText(tocPath, console);
  if (!parsed) return kExitFailed;
  std::string complaint =
      checkEntriesInBook(*parsed, tocPath, bookPath, book->bytes().size());
  if (!complaint.empty()) return console.fail(complaint);
  const BookLines lines(book->bytes());
  const std::string titled = formatTocText(addTitles(lines, parsed->entries));
  complaint = checkBookUnchanged(bookPath, *book);
  if (!complaint.empty()) return console.fail(complaint);
  return writeOutput(invocation.operand(2), titled, console);
}

int autoToc(const Invocation& invocation, const Console& console) {
  const std::vector<std::string>& operands = invocation.operands;
  AutoOutcome outcome = autoOneBook(operands[0], operands[1], operands[2],
                                    nullptr, invocation.mapBook);
  console.report(outcome.report);
  if (!outcome.nameWarning.empty()) console.warn(outcome.nameWarning);
  if (!outcome.ok()) return console.fail(outcome.error);
  console.print(outcome.summary);
  return kExitOk;
}

int help(const Invocation&, const Console& console) {
  console.print(leafmarkDbUsage());
  return kExitOk;
}

int version(const Invocation&, const Console& console) {
  console.print("leafmark-db " LEAFMARK_VERSION "\n");
  return kExitOk;
}

// A result that went to standard output counts only once it is out: a
// full disk or a closed pipe behind it fails the run that was fine so far.
int checkStandardOutput(int status, const Console& console) {
  errno = 0;
  if (std::fflush(console.out()) == 0 && !std::ferror(console.out())) {
    return status;
  }
  const std::string reason =
      errno != 0 ? systemReason(errno) : "a write failed";
  if (status != kExitOk) return status;
  return console.fail("cannot write standard output: " + reason);
}

const char kTocWork[] = "Commands";
const char kHeadingWork[] = "Finding the headings of a book";
const char kOptionWork[] = "Options";

const OperandForm kBookOperand = {"BOOK", OperandRole::kInput,
                                  OperandCount::kOne, "the book"};
const OperandForm kTocFileOperand = {"TOCFILE", OperandRole::kInput,
                                     OperandCount::kOne, "the TOC file"};
const OperandForm kDatabaseInput = {"DATABASE", OperandRole::kInput,
                                    OperandCount::kOne, "the database"};
const OperandForm kDatabaseOutput = {"DATABASE", OperandRole::kOutput};
const OperandForm kNameOperand = {"NAME", OperandRole::kText};
const OperandForm kOptionalOutput = {"OUT", OperandRole::kOutput,
                                     OperandCount::kOptional};

}  // namespace

const std::vector<CommandForm>& leafmarkDbCommands() {
  static const std::vector<CommandForm> commands = {
      {"pack",
       kTocWork,
       {},
       {kTocFileOperand, kNameOperand, kDatabaseOutput},
       "pack the TOC text file TOCFILE into DATABASE, named \"TOC.\" "
       "followed by NAME, as leafmark -zhdb would",
       pack},
      {"unpack",
       kTocWork,
       {},
       {kDatabaseInput, kOptionalOutput},
       "write the TOC text held in DATABASE to OUT, or to standard output",
       unpack},
      {"info",
       kTocWork,
       {},
       {kDatabaseInput},
       "check DATABASE and describe it",
       info},
      {"auto",
       kHeadingWork,
       {},
       {kBookOperand, kNameOperand, kDatabaseOutput},
       "find the headings of BOOK, add their titles and pack the TOC into "
       "DATABASE, in one run",
       autoToc},
      {"auto",
       kHeadingWork,
       {{"-j", "N", false,
         "make N databases at once (default: one per processor)"},
        {"--report", "FILE", false,
         "write a tab-separated line per book to FILE"},
        {"-r", nullptr, false, "take the books of subfolders too"},
        {"-o", "DIR", true, "the folder the databases go to"}},
       {{"BOOK", OperandRole::kInput, OperandCount::kMany, "the book"}},
       "the same for every BOOK, into DIR/NAME.hdb, NAME being the book's "
       "file name; a folder means its *.txt files",
       runLibraryAuto},
      {"suggest",
       kHeadingWork,
       {},
       {kBookOperand,
        {"PATTERNFILE", OperandRole::kOutput, OperandCount::kOptional}},
       "write patterns that find the headings of BOOK to PATTERNFILE, or to "
       "standard output",
       suggest},
      {"try",
       kHeadingWork,
       {},
       {kBookOperand,
        {"PATTERNFILE", OperandRole::kInput, OperandCount::kOne,
         "the pattern file"}},
       "run the patterns on BOOK as leafmark would, say what is wrong with "
       "each, and show the TOC",
       tryPatterns},
      {"titles",
       kHeadingWork,
       {},
       {kBookOperand, kTocFileOperand, kOptionalOutput},
       "add to the headings of a TOC text the titles that follow them in "
       "BOOK; to OUT or standard output",
       titles},
      {"--help", kOptionWork, {}, {}, "show this help and exit", help, "-h"},
      {"--version", kOptionWork, {}, {}, "show the version and exit", version},
  };
  return commands;
}

std::string leafmarkDbUsage() {
  return kUsageIntro + formatCommandList(leafmarkDbCommands(), kUsageWidth);
}

namespace {

AutoOutcome makeDatabaseOfBook(const std::string& bookPath,
                               std::string_view name,
                               const std::string& databasePath,
                               const std::atomic<bool>* stop,
                               BookMapper mapBook) {
  AutoOutcome outcome;
  auto stopped = [&] {
    outcome.stopped = stop != nullptr && stop->load();
    return outcome.stopped;
  };
  const DeviceName device = deviceNameFor(name);
  outcome.error = device.error;
  if (!outcome.ok() || stopped()) return outcome;
  std::optional<MappedFile> book = readBook(bookPath, mapBook, &outcome.error);
  if (!book) {
    stopped();  // a read that a stop ended is no failure of the book's
    return outcome;
  }
  const BookLines lines(book->bytes());
  const Suggestion suggestion = suggestPatterns(lines);
  outcome.error = checkBookUnchanged(bookPath, *book);
  if (!outcome.ok() || stopped()) return outcome;
  outcome.report = describeSuggestion(suggestion, lines);
  outcome.warnings = suggestion.warnings;
  outcome.patterns = suggestion.patterns.size();
  if (suggestion.patterns.empty()) {
    outcome.error = noHeadingsIn(bookPath, suggestion);
    return outcome;
  }
  const TocList toc = bodyTocWithTitles(lines, suggestion);
  PackedToc packed = packToc(formatTocText(toc), device);
  outcome.error = checkBookUnchanged(bookPath, *book);
  if (!outcome.ok()) return outcome;
  if (!packed.ok()) {
    outcome.error = packed.error;
    return outcome;
  }
  outcome.nameWarning = device.warning;
  FileReplacement replacement(databasePath);
  const bool written = replacement.open() && replacement.write(packed.database);
  // Not committed, the replacement removes its new file.
  if (written && stopped()) return outcome;
  if (!written || !replacement.commit()) {
    outcome.error = cannotWrite(databasePath, replacement.reason());
    return outcome;
  }
  outcome.summary = packed.summary;
  outcome.entries = toc.size();
  if (!toc.empty()) {
    outcome.firstEntry = shownEntry(toc, 0);
    outcome.lastEntry = shownEntry(toc, toc.size() - 1);
  }
  return outcome;
}

}  // namespace

AutoOutcome autoOneBook(const std::string& bookPath, std::string_view name,
                        const std::string& databasePath,
                        const std::atomic<bool>* stop, BookMapper mapBook) {
  try {
    return makeDatabaseOfBook(bookPath, name, databasePath, stop, mapBook);
  } catch (const MatchMemoryExhausted& failure) {
    AutoOutcome outcome;
    outcome.error = searchOutOfMemory(failure, bookPath);
    return outcome;
  }
}

int runLeafmarkDb(const std::vector<std::string>& args, std::FILE* out,
                  std::FILE* err, BookMapper mapBook) {
  Console console(out, err);
  Invocation invocation;
  try {
    const std::vector<std::string> words(args.begin() + (args.empty() ? 0 : 1),
                                         args.end());
    std::string complaint =
        matchCommandLine(leafmarkDbCommands(), words, &invocation);
    if (!complaint.empty()) return console.usageError(complaint);
    invocation.mapBook = mapBook;
    complaint = checkOutputsAreNotInputs(invocation);
    if (!complaint.empty()) return console.fail(complaint);
    return checkStandardOutput(invocation.form->run(invocation, console),
                               console);
  } catch (const MatchMemoryExhausted& failure) {
    // Only the commands that read a book scan one, and it comes first.
    return console.fail(searchOutOfMemory(failure, invocation.operands[0]));
  } catch (const std::bad_alloc&) {
    return console.fail("out of memory");
  }
}

}  // namespace leafmark
