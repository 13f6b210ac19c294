#include "app/check_command.h"

#include <optional>
#include <string>

#include "app/book_file.h"
#include "app/command_table.h"
#include "app/console.h"
#include "database/toc_database.h"
#include "headings/book_lines.h"
#include "headings/toc_check.h"
#include "toc/toc_text.h"
#include "util/byte_file.h"
#include "util/text.h"

namespace leafmark {
namespace {

// Every trouble of check ends with kExitTrouble, not kExitFailed, whose
// number says that the TOC is in doubt.
static_assert(kExitTrouble == kExitUsage && kExitDoubts == kExitFailed);

int trouble(const Console& console, const std::string& complaint) {
  console.fail(complaint);
  return kExitTrouble;
}

// The TOC text of the file at `path`: the file itself, or the text the
// database it is holds. Sets `complaint` when there is none.
std::optional<ParsedTocText> loadToc(const std::string& path,
                                     std::string* complaint) {
  FileContents file = readWholeFile(path, kMaxTocTextSize);
  if (file.status != ReadStatus::kOk) {
    *complaint = readFailure(path, file.status, file.reason(), kMaxTocTextSize,
                             "the most a database holds");
    return std::nullopt;
  }
  const std::string shownPath = escapeForTerminal(path);
  std::string text = std::move(file.bytes);
  std::string error;
  bool database = false;
  if (namesTocType(text)) {
    DatabaseContents contents;
    if (!readDatabase(text, &contents, &error)) {
      *complaint = shownPath + ": " + error;
      return std::nullopt;
    }
    text = std::move(contents.tocText);
    database = true;
  }
  ParsedTocText parsed;
  if (!parseTocText(text, shownPath, &parsed, &error)) {
    *complaint = database ? "the TOC text in " + error : error;
    return std::nullopt;
  }
  return parsed;
}

}  // namespace

int runCheck(const Invocation& invocation, const Console& console) {
  const std::string& bookPath = invocation.operands[0];
  std::string complaint;
  const std::optional<MappedFile> book =
      readBook(bookPath, invocation.mapBook, &complaint);
  if (!book) return trouble(console, complaint);
  // A book that is no text (UTF-16, a gzip file...) has no layout to read
  // a TOC against: it is refused as suggest, try and auto refuse it.
  if (const NotText notText = findNotText(book->bytes())) {
    return trouble(console,
                   notTextOrChanged(
                       bookPath, *book,
                       notTextBookComplaint(notText, book->bytes(), bookPath)));
  }
  const std::optional<ParsedTocText> toc =
      loadToc(invocation.operands[1], &complaint);
  if (!toc) return trouble(console, complaint);
  const BookLines lines(book->bytes());
  const std::vector<std::string> doubts =
      checkToc(lines, findBody(lines), toc->entries);
  complaint = checkBookUnchanged(bookPath, *book);
  if (!complaint.empty()) return trouble(console, complaint);
  console.print(formatDoubts(doubts));
  return doubts.empty() ? kExitOk : kExitDoubts;
}

}  // namespace leafmark
