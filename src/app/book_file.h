// How both tools read a book: the whole file mapped (or read, when it is a
// pipe or cannot be mapped), refused past kMaxBookSize bytes (toc_text.h)
// with kTooLarge and no bytes, the system's reason kept for a failure.
// The holder asks MappedFile::intact() at the end whether the book changed
// while it was read. A book that is no text is named for what it is. The
// complaints are leafmark-db's, the same for all its commands.
#ifndef LEAFMARK_APP_BOOK_FILE_H_
#define LEAFMARK_APP_BOOK_FILE_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "util/byte_file.h"
#include "util/not_text.h"

namespace leafmark {

// How a command maps a book into memory: mapWholeFile, or a stand-in for
// tests that must change the book under a command.
using BookMapper = MappedFile (*)(const std::string& path,
                                  std::size_t maxBytes);

MappedFile loadBook(const std::string& path, BookMapper map = mapWholeFile);

// The book at `path`, mapped by `map`; or none, with `complaint` saying
// why: the system's reason, or that it is larger than kMaxBookSize.
std::optional<MappedFile> readBook(const std::string& path, BookMapper map,
                                   std::string* complaint);

// "book.txt changed while it was read" when the book's file is no longer
// as it was mapped, or "" while its bytes can be trusted.
std::string checkBookUnchanged(const std::string& path, const MappedFile& book);

// `complaint`, that the book is no text, unless it changed while it was
// read: a book cut short under the command reads as zeros, which is said
// first.
std::string notTextOrChanged(const std::string& path, const MappedFile& book,
                             const std::string& complaint);

// The complaint about the book at `path` whose `bytes` are no text
// (`notText`, as findNotText found it): what they are, with the command
// that makes a text of them, as notTextComplaint says it; a TOC database
// given for a book is called one.
std::string notTextBookComplaint(const NotText& notText, std::string_view bytes,
                                 const std::string& path);

}  // namespace leafmark

#endif  // LEAFMARK_APP_BOOK_FILE_H_
