#include "app/book_file.h"

#include "database/toc_database.h"
#include "toc/toc_text.h"
#include "util/text.h"

namespace leafmark {

MappedFile loadBook(const std::string& path, BookMapper map) {
  return map(path, kMaxBookSize);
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
