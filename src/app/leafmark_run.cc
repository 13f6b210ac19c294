#include "app/leafmark_run.h"

#include <cerrno>
#include <cstdint>
#include <new>
#include <optional>
#include <string_view>

#include "app/book_file.h"
#include "app/run_settings.h"
#include "database/toc_database.h"
#include "toc/match_memory.h"
#include "toc/pattern_file.h"
#include "toc/toc_text.h"
#include "util/byte_file.h"
#include "util/file_replacement.h"
#include "util/output_stream.h"
#include "util/string_printf.h"
#include "util/text.h"

namespace leafmark {
namespace {

// The TOC text goes to its file a piece of this size at a time, so that a
// large TOC is never held whole beside its entries.
constexpr std::size_t kTocPieceSize = 1 << 16;

// A fatal failure: the one message the run ends with and, for a file that
// failed, the system's reason, which goes to standard error on its own
// line ("leafmark: book.txt: No such file or directory").
struct FatalFailure {
  std::string message;
  std::string path;    // the file that failed, or empty
  std::string reason;  // why, or empty
};
using Failure = std::optional<FatalFailure>;

Failure failure(std::string message) {
  return FatalFailure{std::move(message), {}, {}};
}

Failure fileFailure(std::string message, const std::string& path,
                    std::string reason) {
  return FatalFailure{std::move(message), path, std::move(reason)};
}

void print(std::FILE* out, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), out);
}

void printSettings(const RunSettings& settings, OutputStream& out) {
  if (settings.writesDatabase) {
    out.write(
        stringPrintf("Source Text File: %s\nHelio File Name: %s\nHDB "
                     "Destination File: %s\n",
                     settings.sourcePath.c_str(), settings.deviceName.c_str(),
                     settings.destinationPath.c_str()));
  } else {
    out.write(stringPrintf("Source Text File: %s\nDestination TOC File: %s\n",
                           settings.sourcePath.c_str(),
                           settings.destinationPath.c_str()));
  }
  out.write(stringPrintf("Regular Expression File: %s\n\n",
                         settings.patternPath.c_str()));
}

// The header holds the first kMaxNameLength bytes of the device name, as
// it always has, cut wherever they end; the user is told on `err`.
void warnOfCutDeviceName(const RunSettings& settings, OutputStream& out,
                         std::FILE* err) {
  const std::string& name = settings.deviceName;
  if (!settings.writesDatabase || name.size() <= kMaxNameLength) return;
  out.flush();
  print(err, stringPrintf(
                 "leafmark: warning: device name %s is longer than %zu bytes: "
                 "the database names it %s\n",
                 escapeForTerminal(name).c_str(), kMaxNameLength,
                 escapeForTerminal(name.substr(0, kMaxNameLength)).c_str()));
}

// The destination is overwritten, so it must be neither input.
Failure checkDestination(const RunSettings& settings) {
  const std::string& destination = settings.destinationPath;
  if (isSameFile(destination, settings.sourcePath)) {
    return failure(stringPrintf("Destination file %s is the source text file\n",
                                destination.c_str()));
  }
  if (isSameFile(destination, settings.patternPath)) {
    return failure(
        stringPrintf("Destination file %s is the regular expression file\n",
                     destination.c_str()));
  }
  return std::nullopt;
}

Failure readBook(const RunSettings& settings, BookMapper mapBook,
                 MappedFile* book) {
  *book = loadBook(settings.sourcePath, mapBook);
  if (book->status() == ReadStatus::kTooLarge) {
    return failure(
        stringPrintf("Source text file %s is larger than %zu bytes\n",
                     settings.sourcePath.c_str(), kMaxBookSize));
  }
  if (book->status() != ReadStatus::kOk) {
    return fileFailure(
        stringPrintf("Unable to read source %s\n", settings.sourcePath.c_str()),
        settings.sourcePath, book->reason());
  }
  return std::nullopt;
}

Failure buildTocList(const RunSettings& settings, std::string_view book,
                     ScanFunction scan, OutputStream& out, TocList* list) {
  FileContents patterns =
      readWholeFile(settings.patternPath, kMaxPatternFileSize);
  if (patterns.status == ReadStatus::kTooLarge) {
    return failure(
        stringPrintf("Regular expression file %s is larger than %zu bytes\n",
                     settings.patternPath.c_str(), kMaxPatternFileSize));
  }
  if (patterns.status != ReadStatus::kOk) {
    return fileFailure(stringPrintf("Unable to read regexp file %s\n",
                                    settings.patternPath.c_str()),
                       settings.patternPath, patterns.reason());
  }
  *list = buildToc(
      book, splitPatternLines(patterns.bytes),
      [&out](const std::string& message) { out.write(message); }, scan);
  return std::nullopt;
}

Failure unableToWrite(const RunSettings& settings,
                      const FileReplacement& output) {
  return fileFailure(stringPrintf("Unable to write dest file %s\n",
                                  settings.destinationPath.c_str()),
                     settings.destinationPath, output.reason());
}

// The book's bytes are trusted only while the file stays as it was mapped.
Failure checkBookUnchanged(const RunSettings& settings,
                           const MappedFile& book) {
  if (book.intact()) return std::nullopt;
  return failure(stringPrintf("Source text file %s changed while it was read\n",
                              settings.sourcePath.c_str()));
}

// Reads the TOC text back from the new file and makes the database its
// contents instead; `summary` receives the line that tells the savings.
Failure packTocDatabase(const RunSettings& settings, FileReplacement* output,
                        std::string* summary) {
  FileContents text = output->readBack(kMaxTocTextSize);
  if (text.status == ReadStatus::kTooLarge) {
    return failure(
        stringPrintf("TOC text %s is larger than %zu bytes, too large for "
                     "a database\n",
                     settings.destinationPath.c_str(), kMaxTocTextSize));
  }
  if (text.status != ReadStatus::kOk) {
    return fileFailure(stringPrintf("Unable to read temp source %s\n",
                                    settings.destinationPath.c_str()),
                       settings.destinationPath, text.reason());
  }
  PackedDatabase database =
      buildDatabase(settings.deviceName, kTocTypeName, text.bytes);
  if (!output->write(database.bytes)) return unableToWrite(settings, *output);
  *summary =
      formatCompressionSummary(text.bytes.size(), database.compressedTotal);
  return std::nullopt;
}

// The destination receives the TOC text or, with -zhdb, the database made
// from it, whole: until the end it holds what it held before.
Failure saveToc(const RunSettings& settings, const TocList& list,
                CommitHook beforeCommit, OutputStream& out) {
  FileReplacement output(settings.destinationPath);
  auto append = [&output](std::string_view piece) {
    return output.append(piece);
  };
  if (!output.open() || !writeTocText(list, kTocPieceSize, append)) {
    return unableToWrite(settings, output);
  }
  std::string summary;
  if (settings.writesDatabase) {
    if (Failure failure = packTocDatabase(settings, &output, &summary)) {
      return failure;
    }
  }
  if (beforeCommit != nullptr) beforeCommit();
  if (!output.commit()) return unableToWrite(settings, output);
  out.write(summary);
  return std::nullopt;
}

Failure runPhases(const RunSettings& settings, ScanFunction scan,
                  BookMapper mapBook, CommitHook beforeCommit,
                  OutputStream& out) {
  if (Failure failure = checkDestination(settings)) return failure;

  out.write("Reading source...\n");
  MappedFile book;
  if (Failure failure = readBook(settings, mapBook, &book)) return failure;

  out.write("Generating TOC...\n");
  TocList list;
  if (Failure failure =
          buildTocList(settings, book.bytes(), scan, out, &list)) {
    return failure;
  }
  if (Failure failure = checkBookUnchanged(settings, book)) return failure;

  out.write("Saving TOC...\n");
  return saveToc(settings, list, beforeCommit, out);
}

// The run's exit status once its messages are out: a write to standard
// output that failed fails a run that was fine so far, with the reason on
// standard error; but a pipe whose reader went away (`| head -1`) only
// took what it wanted, and fails nothing.
int finishMessages(int status, OutputStream& out, std::FILE* err) {
  out.flush();
  const int error = out.error();
  if (error == 0 || error == EPIPE) return status;
  print(err, "leafmark: cannot write standard output: " + systemReason(error) +
                 "\n");
  return kExitFailure;
}

// What the run prints, and its exit status before its messages are out.
int run(const std::vector<std::string>& args, OutputStream& out, std::FILE* err,
        ScanFunction scan, BookMapper mapBook, CommitHook beforeCommit) {
  switch (informationRequested(args)) {
    case InformationRequest::kHelp:
      out.write(kLeafmarkHelpText);
      return kExitSuccess;
    case InformationRequest::kVersion:
      out.write(kLeafmarkVersionText);
      return kExitSuccess;
    case InformationRequest::kNone:
      break;
  }
  std::optional<RunSettings> settings = parseArguments(args);
  if (!settings) {
    out.write(kUsageText);
    return kExitFailure;
  }
  // A destination that is standard output itself (-zhdb BOOK NAME
  // /dev/stdout, or the file standard output was sent to) gets the file
  // alone there: the messages go to standard error.
  OutputStream toErr(err);
  OutputStream& messages =
      holdsOutputOf(::fileno(out.stream()), settings->destinationPath) ? toErr
                                                                       : out;
  printSettings(*settings, messages);
  warnOfCutDeviceName(*settings, messages, err);
  Failure fatal;
  try {
    fatal = runPhases(*settings, scan, mapBook, beforeCommit, messages);
  } catch (const MatchMemoryExhausted& exhausted) {
    fatal = failure(stringPrintf(
        "Regular expression %s needs more than %zu MiB of memory on line %zu "
        "(offset %zu) of %s\n",
        exhausted.pattern().c_str(), kMaxMatchMemory >> 20,
        exhausted.lineNumber(), exhausted.lineOffset(),
        settings->sourcePath.c_str()));
  } catch (const std::bad_alloc&) {
    fatal = failure("Out of memory\n");
  }
  if (!fatal) return kExitSuccess;
  messages.write(fatal->message);
  if (!fatal->reason.empty()) {
    messages.flush();
    print(err, stringPrintf("leafmark: %s: %s\n",
                            escapeForTerminal(fatal->path).c_str(),
                            fatal->reason.c_str()));
  }
  return kExitFailure;
}

}  // namespace

int runLeafmark(const std::vector<std::string>& args, std::FILE* out,
                std::FILE* err, ScanFunction scan, BookMapper mapBook,
                CommitHook beforeCommit) {
  OutputStream messages(out);
  const int status = run(args, messages, err, scan, mapBook, beforeCommit);
  return finishMessages(status, messages, err);
}

}  // namespace leafmark
