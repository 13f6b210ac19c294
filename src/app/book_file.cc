/*
 * Maps a book under one size limit and words the complaints about it. readBook goes through
 * loadBook and hands the caller the MappedFile; that same object is passed back later to
 * checkBookUnchanged, directly or through notTextOrChanged, because its intact() tells whether the
 * file changed in the meantime.
 */
#include "app/book_file.h"

#include "app/console.h"
#include "database/toc_database.h"
#include "toc/toc_text.h"
#include "util/text.h"

namespace leafmark {

MappedFile loadBook(const std::string& path, BookMapper map) {
  return map(path, kMaxBookSize);
}

std::optional<MappedFile> readBook(const std::string& path, BookMapper map,
                                   std::string* complaint) {
  MappedFile book = loadBook(path, map);
  // On success `complaint` keeps whatever it held, so the caller must go by the optional and not
  // by the string.
  if (book.status() != ReadStatus::kOk) {
    *complaint = readFailure(path, book.status(), book.reason(), kMaxBookSize,
                             "the largest book leafmark reads");
    return std::nullopt;
  }
  return book;
}

std::string checkBookUnchanged(const std::string& path,
                               const MappedFile& book) {
  if (book.intact()) return std::string();
  return escapeForTerminal(path) + " changed while it was read";
}

std::string notTextOrChanged(const std::string& path, const MappedFile& book,
                             const std::string& complaint) {
  // Asked only now, after the bytes were judged, so a change during that reading is noticed too.
  const std::string changed = checkBookUnchanged(path, book);
  return changed.empty() ? complaint : changed;
}

std::string notTextBookComplaint(const NotText& notText, std::string_view bytes,
                                 const std::string& path) {
  // A database's header is NUL bytes and its records compressed: binary
  // data, which is said more plainly (a book and its TOC swapped, say).
  if (notText.kind == NotTextKind::kBinary && namesTocType(bytes)) {
    return escapeForTerminal(path) +
           " is a TOC database, not a text leafmark can read";
  }
  return notTextComplaint(notText, path);
}

}  // namespace leafmark
