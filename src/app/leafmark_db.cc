/*
 * Runs one command of the tool, from its words to an exit status. runLeafmarkDb matches the words
 * to a form of the table, refuses an output that is also an input, and calls the form's function
 * with the Invocation and a Console. The functions load their input, build the result in memory
 * and pass it to writeOutput or the console. Those here that read a book keep it mapped while they
 * work and ask checkBookUnchanged once they are done, since a result from a book that changed
 * meanwhile is worth nothing. autoOneBook returns an outcome instead of printing, so its caller
 * decides what to show.
 */
#include "app/leafmark_db.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>

#include "app/book_file.h"
#include "app/check_command.h"
#include "app/console.h"
#include "app/device_name.h"
#include "app/leafmark_run.h"
#include "app/library_auto.h"
#include "app/version.h"
#include "database/toc_database.h"
#include "headings/book_lines.h"
#include "headings/heading_finder.h"
#include "headings/line_report.h"
#include "headings/pattern_report.h"
#include "headings/suggestion_report.h"
#include "headings/toc_check.h"
#include "headings/toc_levels.h"
#include "headings/toc_titles.h"
#include "toc/compiled_pattern.h"
#include "toc/match_memory.h"
#include "toc/pattern_file.h"
#include "toc/toc_list.h"
#include "toc/toc_scan.h"
#include "toc/toc_text.h"
#include "util/byte_file.h"
#include "util/file_replacement.h"
#include "util/not_text.h"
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
    "Each command takes --help for its own help; \"--\" ends its options.\n"
    "\n";

constexpr std::size_t kUsageWidth = 79;
constexpr char kProgramName[] = "leafmark-db";

// These names are used both by the table, which accepts the options, and by the functions that
// look them up in the Invocation. With two spellings an option would be accepted and then have no
// effect.
const char kLevelsOption[] = "--levels";
const char kKeepOutsideOption[] = "--keep-outside";
const char kStrictOption[] = "--strict";

// A path or other word of the user's as a message shows it.
std::string shown(std::string_view text) { return escapeForTerminal(text); }

// Entry `at` of `entries` as a line of the TOC text holds it: "offset
// text".
std::string entryLine(const TocList& entries, std::size_t at) {
  return std::to_string(entries.offsetAt(at)) + " " +
         std::string(entries.textAt(at));
}

// The same as reports show it, escaped.
std::string shownEntry(const TocList& entries, std::size_t at) {
  return shown(entryLine(entries, at));
}

// Reads and checks a database, or says why not. Its header is read first,
// and the file no further than the largest database the header allows.
std::optional<DatabaseContents> loadDatabase(const std::string& path,
                                             const Console& console) {
  // largestDatabaseFor is handed over as a function: the reader calls it on the header to learn
  // how far this file may be read.
  FileContents file =
      readWholeFileByHeader(path, kHeaderSize, largestDatabaseFor);
  if (file.status == ReadStatus::kFailed) {
    console.fail(cannotRead(path, file.reason()));
    return std::nullopt;
  }
  // The type is checked before the size. The limit comes from the record count in the header, and
  // in a file of another type those bytes count nothing, so a large foreign file is told it is no
  // database rather than that it is too long.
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

// Where `unpack` would put the TOC text of the database at `path`, as a
// message proposes it: "moby.hdb" gives "moby-toc.txt", "hdb/a.txt.hdb"
// "hdb/a-toc.txt".
std::string unpackedName(const std::string& path) {
  // "hdb/a.txt.hdb" loses ".hdb" and leaves "hdb/a.txt": the slash is at 3, the base name starts
  // at 4 and the dot is at 5, so there is an extension and copyName puts "-toc" before it.
  // "moby.hdb" leaves "moby", which has no dot and gets "-toc.txt" added.
  const std::string stem(withoutExtension(path, ".hdb"));
  const std::size_t slash = stem.rfind('/');
  const std::size_t base = slash == stem.npos ? 0 : slash + 1;
  const std::size_t dot = stem.rfind('.');
  // The dot must lie past the first character of the base name. In "v1.2/moby" the last dot
  // belongs to the folder (2 against a base of 5), and in ".moby" it opens a hidden file's name;
  // neither starts an extension.
  const bool hasExtension = dot != stem.npos && dot > base;
  return hasExtension ? copyName(stem, "-toc") : stem + "-toc.txt";
}

// Reads a TOC text file and parses it, or says why not. A database given
// for one is named so, with the command that gives its text.
std::optional<ParsedTocText> loadTocText(const std::string& path,
                                         const Console& console) {
  FileContents toc = readWholeFile(path, kMaxTocTextSize);
  if (toc.status != ReadStatus::kOk) {
    console.fail(readFailure(path, toc.status, toc.reason(), kMaxTocTextSize,
                             "the most a database holds"));
    return std::nullopt;
  }
  // Asked before parsing, which would only complain about some line of binary data. shellWord
  // quotes both paths, so the proposed command can be pasted into a shell even when a name holds
  // spaces.
  if (namesTocType(toc.bytes)) {
    console.fail(shown(path) +
                 " is a TOC database, not a TOC text; take its text out "
                 "first: leafmark-db unpack " +
                 shellWord(path) + " " + shellWord(unpackedName(path)));
    return std::nullopt;
  }
  ParsedTocText parsed;
  std::string error;
  // The parser is given the escaped path to name in its own error, so the error is printed below
  // without the path being added again.
  if (!parseTocText(toc.bytes, shown(path), &parsed, &error)) {
    console.fail(error);
    return std::nullopt;
  }
  return parsed;
}

// Maps the first operand, which is BOOK in the forms that call this. The complaint is printed
// here, so a caller that gets nothing returns kExitFailed without a message of its own; a second
// one would tell the same failure twice.
std::optional<MappedFile> readBook(const Invocation& invocation,
                                   const Console& console) {
  std::string error;
  std::optional<MappedFile> book =
      readBook(invocation.operands[0], invocation.mapBook, &error);
  if (!book) console.fail(error);
  return book;
}

// A search of a pattern in the book at `path` that the library could not
// make within the memory one search may take.
std::string searchOutOfMemory(const MatchMemoryExhausted& failure,
                              const std::string& path) {
  // The shift by 20 turns bytes into MiB: 1048576 bytes are 1.
  return stringPrintf(
      "the pattern %s needs more than %zu MiB of memory on line %zu (offset "
      "%zu) of %s",
      shown(failure.pattern()).c_str(), kMaxMatchMemory >> 20,
      failure.lineNumber(), failure.lineOffset(), shown(path).c_str());
}

// Why a book gave no headings: it is no text (UTF-16, a gzip file...),
// with the way to make one of it, or it has none that the finder sees.
std::string noHeadingsIn(const std::string& path, const MappedFile& book,
                         const Suggestion& suggestion) {
  if (suggestion.notText) {
    return notTextBookComplaint(suggestion.notText, book.bytes(), path);
  }
  return "found no headings in " + shown(path);
}

// Writes `bytes` to `outPath`, or to standard output when there is none;
// escaped, when that is a terminal.
int writeOutput(const std::string* outPath, const std::string& bytes,
                const Console& console) {
  // A null path is an optional OUT that was not given. kExitOk here does not yet mean that the
  // bytes are out: a failed write is kept by the console and turned into a failure by
  // checkStandardOutput at the end of the run.
  if (outPath == nullptr) {
    console.printData(bytes);
    return kExitOk;
  }
  const bool terminal = namesATerminal(*outPath);
  const std::string escaped = terminal ? escapeLinesForTerminal(bytes) : "";
  // Both arms are made views, so that choosing between them copies neither string. `escaped` has
  // to live until the call returns, because the view may point into it.
  const WriteResult written = replaceWholeFile(
      *outPath, terminal ? std::string_view(escaped) : std::string_view(bytes));
  if (!written) {
    return console.fail(cannotWrite(*outPath, written.reason()));
  }
  return kExitOk;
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
  // Refused before buildDatabase is called, so a PackedToc with an error has neither bytes nor
  // summary, and callers must ask ok() before they use either.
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
  // The order shows in the output: a TOC that cannot be packed gives its error alone, the warning
  // about the name comes before the write and so is seen even if the write fails, and the summary
  // is printed only after the write has succeeded.
  if (!packed.ok()) return console.fail(packed.error);
  if (!device.warning.empty()) console.warn(device.warning);
  // writeOutput has already complained, so its status is just passed on.
  if (const int status = writeOutput(&databasePath, packed.database, console);
      status != kExitOk) {
    return status;
  }
  console.print(packed.summary);
  return kExitOk;
}

// The text is loaded and parsed before the name is looked at, and DATABASE is touched last, so a
// bad TOC text or an empty name leaves an existing database as it was.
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
  // Without OUT, operand(1) is null and the text goes to standard output. The entries are not
  // parsed here as info parses them; the text goes out as loadDatabase gave it.
  return writeOutput(invocation.operand(1), contents->tocText, console);
}

std::string describeEnd(const TocList& entries, bool last) {
  // Without this test, size() - 1 would wrap around for a TOC of no entries.
  if (entries.empty()) return "none";
  return shownEntry(entries, last ? entries.size() - 1 : 0);
}

int info(const Invocation& invocation, const Console& console) {
  const std::string& dbPath = invocation.operands[0];
  std::optional<DatabaseContents> contents = loadDatabase(dbPath, console);
  if (!contents) return kExitFailed;
  const std::size_t size = contents->tocText.size();
  // The facts of the database are printed before its text is parsed. When the entries then turn
  // out to be unreadable, the user still has the name, the sizes and the record count, and the run
  // ends with kExitFailed.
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
  // 0 columns mean that the stream is no terminal; a fixed width then keeps the preview in a file
  // or pipe the same wherever it is made.
  const std::size_t columns = terminalColumns(out);
  return columns > 0 ? columns : kPreviewColumnsOffTerminal;
}

// Why leafmark would not run `pattern` as it is from a pattern file: it
// would read it back as another pattern (or as none), or cannot compile
// it. Empty when it would. The file is read back with leafmark's own
// reader and each pattern compiled as leafmark compiles it.
std::string whyNotInPatternFile(const std::string& pattern) {
  // The line feed is the one writablePatternFile puts after each pattern, so the reader sees the
  // bytes the file would hold. The pattern passes when it comes back as one piece, equal to
  // itself, with nothing cut off at a NUL.
  const std::vector<PatternLine> read = splitPatternLines(pattern + "\n");
  if (read.size() == 1 && read[0].pattern == pattern &&
      read[0].fromNul.empty()) {
    // Compiled only after the text came back unchanged: a pattern that leafmark would read
    // differently is out already, whether it compiles or not.
    const CompiledPattern compiled = CompiledPattern::compile(pattern);
    return compiled.ok() ? std::string()
                         : "it does not compile: " + compiled.error();
  }
  // From here on the pattern is known to come back changed, and the tests look for the cause; the
  // first that fits is named. "a\nb", for one, comes back as the two pieces "a" and "b".
  if (pattern.find('\0') != pattern.npos) {
    return "it holds a NUL byte, where leafmark would end it";
  }
  if (pattern.find(kPatternFileEnd) != pattern.npos) {
    return "it holds a Ctrl-Z byte, where leafmark would end the file";
  }
  if (pattern.find('\n') != pattern.npos) {
    return "it holds a line feed, which would make two patterns of it";
  }
  if (startsWithUtf8ByteOrderMark(pattern)) {
    return "it opens with a UTF-8 byte-order mark, which leafmark skips";
  }
  // A final CR would stand right before the line feed added to it, and the two together read as a
  // single CR LF line end.
  if (!pattern.empty() && pattern.back() == '\r') {
    return "it ends in a CR, which leafmark reads as part of the line end";
  }
  // Length is what remains once the tests above have failed; it is not measured. If
  // splitPatternLines ever changes a pattern for another reason, that reason needs a test of its
  // own above, or this message will be wrong.
  return "it is longer than the " + std::to_string(kMaxPieceLength - 1) +
         " bytes leafmark reads as one pattern";
}

// The pattern file `suggest` writes: the patterns leafmark runs as they
// are; each of the others is left out with a warning.
std::string writablePatternFile(const Suggestion& suggestion,
                                const Console& console) {
  std::string file;
  // The warning gives the pattern's place in the suggestion, not in the file. When pattern 1 is
  // left out, pattern 2 becomes the first line of the file but is still called 2.
  for (std::size_t i = 0; i < suggestion.patterns.size(); ++i) {
    const std::string& pattern = suggestion.patterns[i].pattern;
    const std::string why = whyNotInPatternFile(pattern);
    if (why.empty()) {
      file += pattern + "\n";
    } else {
      console.warn(
          stringPrintf("pattern %zu is left out of the pattern file: %s", i + 1,
                       why.c_str()));
    }
  }
  return file;
}

// Finds the patterns, tells on standard error what was found and what is in doubt, and then writes
// the pattern file. All that is said about the book waits for checkBookUnchanged, so a book that
// changed during the search gets that one complaint and no findings.
int suggest(const Invocation& invocation, const Console& console) {
  const std::string& bookPath = invocation.operands[0];
  std::optional<MappedFile> book = readBook(invocation, console);
  if (!book) return kExitFailed;
  const BookLines lines(book->bytes());
  Suggestion suggestion = suggestPatterns(lines);
  // The doubts are about the TOC of the body with its titles added, not about the bare matches of
  // the patterns. Without patterns there is no such TOC, and the failure below says enough.
  const std::string doubts =
      suggestion.patterns.empty()
          ? std::string()
          : formatDoubts(checkToc(lines, suggestion.body,
                                  bodyTocWithTitles(lines, suggestion)));
  const std::string changed = checkBookUnchanged(bookPath, *book);
  if (!changed.empty()) return console.fail(changed);
  // Reported before the test for no patterns, so that a failed search still shows what the finder
  // has to say.
  console.report(describeSuggestion(suggestion, lines) + doubts);
  if (suggestion.patterns.empty()) {
    return console.fail(noHeadingsIn(bookPath, *book, suggestion));
  }
  const std::string file = writablePatternFile(suggestion, console);
  // Empty when whyNotInPatternFile refused each pattern. The warnings have given the reasons by
  // now, and no empty file is put in the place of PATTERNFILE.
  if (file.empty()) {
    return console.fail("no pattern found in " + shown(bookPath) +
                        " can be written to a pattern file");
  }
  return writeOutput(invocation.operand(1), file, console);
}

// "1787" as a byte offset; false for anything but decimal digits that fit.
bool parseOffset(const std::string& text, std::uint32_t* offset) {
  // UINT32_MAX, 4294967295, has ten digits. With no more than ten the sum stays at or below
  // 9999999999, which 64 bits hold with ease, so the loop cannot overflow. The length counts
  // leading zeros too: "0000001787" is taken, and one more zero in front is refused.
  if (text.empty() || text.size() > 10) return false;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  // Ten digits can still be too many for 32 bits: 4294967295 passes and 4294967296 does not.
  // `offset` is left untouched on failure.
  if (value > UINT32_MAX) return false;
  *offset = static_cast<std::uint32_t>(value);
  return true;
}

int explainHeading(const Invocation& invocation, const Console& console) {
  const std::string& bookPath = invocation.operands[0];
  // The form marks --why as required, so a command line that matched it has a value here and the
  // pointer is not null.
  const std::string& given = *invocation.optionValue("--why");
  std::uint32_t offset = 0;
  // Checked before the book is opened: a mistyped offset is an error of the command line and ends
  // with kExitUsage, whatever state the book is in.
  if (!parseOffset(given, &offset)) {
    return console.usageError("suggest: --why needs a byte offset, not '" +
                              shown(given) + "'");
  }
  std::optional<MappedFile> book = readBook(invocation, console);
  if (!book) return kExitFailed;
  if (const NotText notText = findNotText(book->bytes())) {
    return console.fail(
        notTextOrChanged(bookPath, *book, notTextComplaint(notText, bookPath)));
  }
  // Offsets count from 0, so a book of 1029 bytes ends at offset 1028 and 1029 is refused. An
  // empty book refuses any offset, so explainLine gets one that lies on a byte of the book.
  if (offset >= book->bytes().size()) {
    return console.fail(
        stringPrintf("offset %u is beyond the end of %s (%zu bytes)", offset,
                     shown(bookPath).c_str(), book->bytes().size()));
  }
  const BookLines lines(book->bytes());
  const std::string report = explainLine(lines, offset);
  // The finished report is held back until this check, so nothing is printed about a book that
  // changed while the line was examined.
  const std::string changed = checkBookUnchanged(bookPath, *book);
  if (!changed.empty()) return console.fail(changed);
  console.print(report);
  return kExitOk;
}

int tryPatterns(const Invocation& invocation, const Console& console) {
  const std::string& bookPath = invocation.operands[0];
  const std::string& patternPath = invocation.operands[1];
  LevelForm form;
  // Read before any file is opened, so a wrong form name costs no work. readLevelsOption has
  // printed the complaint by then, and only the status is left to return.
  if (!readLevelsOption(invocation, console, &form)) return kExitUsage;
  std::optional<MappedFile> book = readBook(invocation, console);
  if (!book) return kExitFailed;
  // Patterns are run on bytes: on a book that is no text they say nothing.
  if (const NotText notText = findNotText(book->bytes())) {
    return console.fail(notTextOrChanged(
        bookPath, *book,
        notTextBookComplaint(notText, book->bytes(), bookPath)));
  }
  FileContents patterns = readWholeFile(patternPath, kMaxPatternFileSize);
  if (patterns.status != ReadStatus::kOk) {
    return console.fail(readFailure(patternPath, patterns.status,
                                    patterns.reason(), kMaxPatternFileSize,
                                    "the largest pattern file leafmark reads"));
  }
  const BookLines lines(book->bytes());
  std::optional<LevelForm> levels;
  // `form` is flat both when --levels was not given and when it was given as flat. The optional
  // keeps the two apart: it stays empty unless the user asked for a form.
  if (invocation.hasOption(kLevelsOption)) levels = form;
  // The report is printed piece by piece as it is made, not gathered first, and its width comes
  // from the stream this console prints to.
  reportPatterns(
      lines, bookPath, patterns.bytes, previewColumns(console.out()),
      [&](std::string_view piece) { console.print(piece); }, levels);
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

// What titles left out, for standard error: "left out 12 entries outside
// the body ...".
std::string describeLeftOut(const RetitledToc& titled) {
  // Each count that is not 0 adds one line, so the report is empty when nothing was left out. Only
  // the entries outside the body have an option that keeps them; the other two lines tell the user
  // to edit the text of an entry instead.
  std::string report;
  if (titled.outside > 0) {
    report += "left out " + countOfEntries(titled.outside) +
              " outside the body (front matter, contents list, license); "
              "--keep-outside keeps them\n";
  }
  if (titled.noHeading > 0) {
    report += "left out " + countOfEntries(titled.noHeading) +
              " of the suggested patterns on lines that are no headings, as "
              "auto leaves them out; an entry whose text is edited stays\n";
  }
  if (titled.repeated > 0) {
    report += "left out " + countOfEntries(titled.repeated) +
              " of the suggested patterns on the line of a heading that has "
              "its entry, as auto leaves them out; an entry whose text is "
              "edited stays\n";
  }
  return report;
}

// Joins two inputs: the entries come from the TOC text, and the titles, levels and body from a
// fresh search of the book. Both are loaded and checked against each other before the search,
// which is the costly part.
int titles(const Invocation& invocation, const Console& console) {
  const std::string& bookPath = invocation.operands[0];
  const std::string& tocPath = invocation.operands[1];
  LevelForm form;
  if (!readLevelsOption(invocation, console, &form)) return kExitUsage;
  std::optional<MappedFile> book = readBook(invocation, console);
  if (!book) return kExitFailed;
  std::optional<ParsedTocText> parsed = loadTocText(tocPath, console);
  if (!parsed) return kExitFailed;
  // Done before the entries are looked up in the book's lines, so retitleToc gets no offset beyond
  // the last byte.
  std::string complaint =
      checkEntriesInBook(*parsed, tocPath, bookPath, book->bytes().size());
  if (!complaint.empty()) return console.fail(complaint);
  const BookLines lines(book->bytes());
  // The finder's own run on the book gives the titles, levels and body.
  const Suggestion suggestion = suggestPatterns(lines);
  if (suggestion.notText) {
    return console.fail(notTextOrChanged(
        bookPath, *book, noHeadingsIn(bookPath, *book, suggestion)));
  }
  const RetitledToc titled =
      retitleToc(lines, suggestion, parsed->entries,
                 invocation.hasOption(kKeepOutsideOption));
  // The text is complete before the book is checked again, because making the titles and the level
  // form still works on the book's lines.
  const std::string text =
      formatTocText(tocInForm(titled.entries, form, lines));
  complaint = checkBookUnchanged(bookPath, *book);
  if (!complaint.empty()) return console.fail(complaint);
  // Goes to standard error, so it does not mix with the TOC when that is written to standard
  // output.
  console.report(describeLeftOut(titled));
  return writeOutput(invocation.operand(2), text, console);
}

int autoToc(const Invocation& invocation, const Console& console) {
  const std::vector<std::string>& operands = invocation.operands;
  LevelForm form;
  if (!readLevelsOption(invocation, console, &form)) return kExitUsage;
  // The null pointer is the stop flag, which a run of a single book has no use for. An empty NAME
  // needs no test here: the DeviceName carries its error, and autoOneBook hands it back as the
  // outcome's.
  AutoOutcome outcome = autoOneBook(operands[0], deviceNameFor(operands[1]),
                                    operands[2], nullptr, invocation.mapBook,
                                    form, invocation.hasOption(kStrictOption));
  // The report is printed before the outcome is judged, since it may be filled although a later
  // step failed. With --strict it holds the very doubts that made the run fail.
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
// full disk or a closed pipe behind it fails the run that was fine so far,
// with kExitFailed, or for check, whose 1 says that the TOC is in doubt
// and was said, with its status for trouble. A run that failed already
// keeps its status and its one message.
int checkStandardOutput(int status, const Console& console,
                        const CommandForm& form) {
  // The check command is known by its function, not its name, so renaming it in the table changes
  // nothing here.
  const bool answersAsCmp = form.run == runCheck;
  const bool ranWell =
      status == kExitOk || (answersAsCmp && status == kExitDoubts);
  // Small results may still sit in the buffer, where no error can show. Asking outputError before
  // this flush could find 0 for a disk that is full.
  console.flush();
  if (console.outputError() == 0 || !ranWell) return status;
  console.fail("cannot write standard output: " +
               systemReason(console.outputError()));
  return answersAsCmp ? kExitTrouble : kExitFailed;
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
// An output has no guard name, as the guard's complaint is worded after the input it would
// overwrite.
const OperandForm kDatabaseOutput = {"DATABASE", OperandRole::kOutput};
// kText keeps NAME out of the overwrite guard: a file that happens to be called the same is not
// meant.
const OperandForm kNameOperand = {"NAME", OperandRole::kText};
const OperandForm kOptionalOutput = {"OUT", OperandRole::kOutput,
                                     OperandCount::kOptional};

const OptionForm kLevelsForm = {
    kLevelsOption, "FORM", false,
    "the TOC's levels: flat (the default), indent (two spaces a level down) "
    "or path (\"BOOK II / CHAPTER I\" where a text repeats)"};
const OptionForm kStrictForm = {
    kStrictOption, nullptr, false,
    "fail, writing no database, when the check finds the TOC in doubt"};
// The same option as kStrictForm, with another help line, since in a run of many books it fails
// single books and not the run's only one.
const OptionForm kLibraryStrictForm = {
    kStrictOption, nullptr, false,
    "fail each book whose TOC the check finds in doubt"};
const OptionForm kTryLevelsForm = {
    kLevelsOption, "FORM", false,
    "show the TOC as titles --levels FORM would make it of leafmark's"};

}  // namespace

// Gives the level form the command line asks for, flat when it names none. On false the usage
// error is already printed and the caller has only to return kExitUsage. The complaint names the
// command through invocation.form, so the Invocation must have been matched first.
bool readLevelsOption(const Invocation& invocation, const Console& console,
                      LevelForm* form) {
  *form = LevelForm::kFlat;
  const std::string* name = invocation.optionValue(kLevelsOption);
  if (name == nullptr || parseLevelForm(*name, form)) return true;
  console.usageError(stringPrintf("%s: %s needs %s, not '%s'",
                                  invocation.form->name, kLevelsOption,
                                  kLevelFormNames, shown(*name).c_str()));
  return false;
}

const std::vector<CommandForm>& leafmarkDbCommands() {
  // Built on the first call and kept until the program ends, which Invocation::form relies on as
  // it points at a form. The order of forms that share a name matters: "auto a.txt b.txt c.txt"
  // fits the first auto form and makes c.txt the database, while "-o DIR" is known to the second
  // alone and leads there. The first suggest form has no options, so --why selects the other one.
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
       {kLevelsForm, kStrictForm},
       {kBookOperand, kNameOperand, kDatabaseOutput},
       "find the headings of BOOK, add their titles and pack the TOC into "
       "DATABASE, in one run",
       autoToc},
      {"auto",
       kHeadingWork,
       {{"-j", "N", false,
         "make N databases at once (default: one per processor)"},
        {"--report", "FILE", false,
         "write a tab-separated line per book to FILE", OperandRole::kOutput},
        {"-r", nullptr, false, "take the books of subfolders too"},
        kLevelsForm,
        kLibraryStrictForm,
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
      {"suggest",
       kHeadingWork,
       {{"--why", "OFFSET", true,
         "a byte of the line, as a TOC entry gives it"}},
       {kBookOperand},
       "say how the line at byte OFFSET of BOOK stands out from its text, "
       "and which family of headings took it, or why none did",
       explainHeading},
      {"try",
       kHeadingWork,
       {kTryLevelsForm},
       {kBookOperand,
        {"PATTERNFILE", OperandRole::kInput, OperandCount::kOne,
         "the pattern file"}},
       "run the patterns on BOOK as leafmark would, say what is wrong with "
       "each, and show the TOC",
       tryPatterns},
      {"titles",
       kHeadingWork,
       {{kKeepOutsideOption, nullptr, false,
         "keep the entries outside the book's body (front matter, contents "
         "list, license), which are left out"},
        kLevelsForm},
       {kBookOperand, kTocFileOperand, kOptionalOutput},
       "add to the headings of a TOC text the titles that follow them in "
       "BOOK, as auto adds them; to OUT or standard output",
       titles},
      {"check",
       kHeadingWork,
       {},
       {kBookOperand,
        {"TOC", OperandRole::kInput, OperandCount::kOne, "the TOC"}},
       "say where TOC (a TOC text file or a database, whoever made it) is in "
       "doubt for BOOK, a \"check:\" line for each; exit 0 when none, 1 "
       "when any, 2 on trouble",
       runCheck},
      {"--help", kOptionWork, {}, {}, "show this help and exit", help, "-h"},
      {"--version", kOptionWork, {}, {}, "show the version and exit", version},
  };
  return commands;
}

std::string leafmarkDbUsage() {
  return kUsageIntro + formatCommandList(leafmarkDbCommands(), kUsageWidth);
}

// What auto leaves out of the entries its patterns give, and why, when
// it leaves out any: "TOC: 1 entry of the 1000000 the patterns give; left
// out: 999999 of pattern 1 on lines of the body that are no headings".
std::string describeAutoLeftOut(const Suggestion& suggestion,
                                std::size_t written) {
  std::size_t given = 0;
  std::string parts;
  // Adds one part to the list, with a comma before it unless it is the first. 3 entries of pattern
  // 1 outside the body and 2 of pattern 2 on other lines give "3 of pattern 1 outside the body, 2
  // of pattern 2 on lines of the body that are no headings". A count of 0 adds nothing, so `parts`
  // stays empty when nothing was left out.
  auto add = [&](std::size_t count, std::size_t pattern, const char* where) {
    if (count == 0) return;
    parts += stringPrintf("%s%zu of pattern %zu %s", parts.empty() ? "" : ", ",
                          count, pattern, where);
  };
  for (std::size_t p = 0; p < suggestion.patterns.size(); ++p) {
    const SuggestedPattern& pattern = suggestion.patterns[p];
    given += pattern.entries.size();
    add(pattern.outside, p + 1, "outside the body");
    add(pattern.stray, p + 1, "on lines of the body that are no headings");
  }
  if (parts.empty()) return std::string();
  return stringPrintf("TOC: %s of the %zu the patterns give; left out: %s\n",
                      countOfEntries(written).c_str(), given, parts.c_str());
}

namespace {

// Takes one book from its path to a finished database and returns early when a step fails, with
// the outcome as filled so far. `stop` may be null; otherwise it is polled between the steps:
// before the book is read, after the search and before the commit. A stopped outcome may have no
// error and still no database, so the caller has to look at `stopped` as well.
AutoOutcome makeDatabaseOfBook(const std::string& bookPath,
                               const DeviceName& device,
                               const std::string& databasePath,
                               const std::atomic<bool>* stop,
                               BookMapper mapBook, LevelForm levels,
                               bool strict) {
  AutoOutcome outcome;
  auto stopped = [&] {
    outcome.stopped = stop != nullptr && stop->load();
    return outcome.stopped;
  };
  // A name that was refused becomes the outcome's error here and ends the run before the book is
  // opened.
  outcome.error = device.error;
  if (!outcome.ok() || stopped()) return outcome;
  std::optional<MappedFile> book = readBook(bookPath, mapBook, &outcome.error);
  if (!book) {
    stopped();  // a read that a stop ended is no failure of the book's
    return outcome;
  }
  const BookLines lines(book->bytes());
  const Suggestion suggestion = suggestPatterns(lines);
  // checkBookUnchanged gives an empty string when all is well, so its answer can be stored as the
  // error directly. The check comes before the report is filled, so no findings about a changed
  // book get out.
  outcome.error = checkBookUnchanged(bookPath, *book);
  if (!outcome.ok() || stopped()) return outcome;
  outcome.report = describeSuggestion(suggestion, lines);
  outcome.warnings = suggestion.warnings;
  outcome.patterns = suggestion.patterns.size();
  if (suggestion.patterns.empty()) {
    outcome.error = noHeadingsIn(bookPath, *book, suggestion);
    return outcome;
  }
  // Both lists are needed: `toc` holds the texts in the form asked for and is what gets checked
  // and packed, while `entries` still has the levels that levelDigits reads at the end.
  const std::vector<TitledEntry> entries = bodyTocEntries(lines, suggestion);
  const TocList toc = tocInForm(entries, levels, lines);
  outcome.report += describeAutoLeftOut(suggestion, toc.size());
  outcome.doubts = checkToc(lines, suggestion.body, toc);
  outcome.report += formatDoubts(outcome.doubts);
  PackedToc packed = packToc(formatTocText(toc), device);
  // Asked a second time because the titles, the level form and the check have used the book's
  // lines since the first time. From here on the book is not read again.
  outcome.error = checkBookUnchanged(bookPath, *book);
  if (!outcome.ok()) return outcome;
  // Leaves before the replacement is opened, so a database already at that path survives a strict
  // failure.
  if (strict && !outcome.doubts.empty()) {
    outcome.error = stringPrintf(
        "--strict: %zu %s about the TOC of %s; no database written",
        outcome.doubts.size(), outcome.doubts.size() == 1 ? "doubt" : "doubts",
        shown(bookPath).c_str());
    return outcome;
  }
  if (!packed.ok()) {
    outcome.error = packed.error;
    return outcome;
  }
  outcome.nameWarning = device.warning;
  // The new bytes are written first and take their place at databasePath only with commit().
  FileReplacement replacement(databasePath);
  const bool written = replacement.open() && replacement.write(packed.database);
  // Not committed, the replacement removes its new file.
  if (written && stopped()) return outcome;
  // One message serves all three steps: `written` is false when open or write failed, and
  // otherwise it is the commit that did.
  if (!written || !replacement.commit()) {
    outcome.error = cannotWrite(databasePath, replacement.reason());
    return outcome;
  }
  // Filled only after the commit, so a summary always stands for a database that is in place.
  outcome.summary = packed.summary;
  outcome.entries = toc.size();
  outcome.levels = levelDigits(entries);
  // The patterns may match and yet leave no entry in the body; the last index would then wrap
  // around.
  if (!toc.empty()) {
    outcome.firstEntry = entryLine(toc, 0);
    outcome.lastEntry = entryLine(toc, toc.size() - 1);
  }
  return outcome;
}

}  // namespace

// Turns a search that ran out of its memory into an ordinary error of this book, so in a run over
// many books the others can go on. The outcome half filled by then is lost with the exception, and
// a new one carries just the error. Other exceptions, such as std::bad_alloc, pass through to the
// caller.
AutoOutcome autoOneBook(const std::string& bookPath, const DeviceName& device,
                        const std::string& databasePath,
                        const std::atomic<bool>* stop, BookMapper mapBook,
                        LevelForm levels, bool strict) {
  try {
    return makeDatabaseOfBook(bookPath, device, databasePath, stop, mapBook,
                              levels, strict);
  } catch (const MatchMemoryExhausted& failure) {
    AutoOutcome outcome;
    outcome.error = searchOutOfMemory(failure, bookPath);
    return outcome;
  }
}

// Holds the fixed order of a run: match the words, answer a request for help, guard the inputs,
// choose the console, run the form, and check standard output last. The console and the Invocation
// are declared outside the try block because the handlers below use them.
int runLeafmarkDb(const std::vector<std::string>& args, std::FILE* out,
                  std::FILE* err, BookMapper mapBook) {
  Console console(out, err);
  Invocation invocation;
  try {
    // The first word is the program's name and is skipped. An empty list has none, and stepping
    // past its end would be undefined.
    const std::vector<std::string> words(args.begin() + (args.empty() ? 0 : 1),
                                         args.end());
    std::string complaint =
        matchCommandLine(leafmarkDbCommands(), words, &invocation);
    if (!complaint.empty()) return console.usageError(complaint);
    // When the form is the help command itself, the request falls through and its function prints
    // the whole usage text instead of the help of one command.
    if (invocation.helpAsked && invocation.form->run != help) {
      console.print(formatCommandHelp(leafmarkDbCommands(),
                                      invocation.form->name, kProgramName,
                                      kUsageWidth));
      return checkStandardOutput(kExitOk, console, *invocation.form);
    }
    invocation.mapBook = mapBook;
    // Refused before the form runs, while no file has been opened for writing yet; later, an input
    // could already have been replaced.
    complaint = checkOutputsAreNotInputs(invocation);
    if (!complaint.empty()) return console.fail(complaint);
    // An output that is standard output itself (/dev/stdout, or the file
    // standard output was sent to) gets it alone: what the command would
    // print there goes to standard error instead.
    const std::vector<std::string> outputs = outputsOf(invocation);
    const bool outputIsOwn = std::any_of(
        outputs.begin(), outputs.end(), [&](const std::string& path) {
          return holdsOutputOf(::fileno(out), path);
        });
    // In "pack toc.txt NAME /dev/stdout" the summary line would otherwise follow the database's
    // bytes in the same stream and spoil the file. With both streams set to `err` it goes to
    // standard error.
    const Console ownOutput(err, err);
    const Console& runConsole = outputIsOwn ? ownOutput : console;
    // The form runs while the arguments are worked out, so it is done before the check begins. The
    // check gets `console` and not runConsole, because it is the real standard output whose errors
    // count.
    return checkStandardOutput(invocation.form->run(invocation, runConsole),
                               console, *invocation.form);
  } catch (const MatchMemoryExhausted& failure) {
    // Only the commands that read a book scan one, and it comes first.
    const std::vector<std::string>& operands = invocation.operands;
    // The operand list is tested first, since reading the first element of an empty one would be
    // undefined.
    return console.fail(
        searchOutOfMemory(failure, operands.empty() ? "" : operands[0]));
  } catch (const std::bad_alloc&) {
    return console.fail("out of memory");
  }
}

}  // namespace leafmark
