// How both tools read a book: the whole file mapped (or read, when it is a
// pipe or cannot be mapped), refused past kMaxBookSize bytes (toc_text.h)
// with kTooLarge and no bytes, the system's reason kept for a failure.
// The holder asks MappedFile::intact() at the end whether the book changed
// while it was read.
#ifndef LEAFMARK_APP_BOOK_FILE_H_
#define LEAFMARK_APP_BOOK_FILE_H_

#include <cstddef>
#include <string>

#include "util/byte_file.h"

namespace leafmark {

// How a command maps a book into memory: mapWholeFile, or a stand-in for
// tests that must change the book under a command.
using BookMapper = MappedFile (*)(const std::string& path,
                                  std::size_t maxBytes);

MappedFile loadBook(const std::string& path, BookMapper map = mapWholeFile);

}  // namespace leafmark

#endif  // LEAFMARK_APP_BOOK_FILE_H_
