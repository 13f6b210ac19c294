// How both tools read a book: the whole file mapped (or read, when it is a
// pipe or cannot be mapped), refused past kMaxBookSize bytes (kTooLarge,
// with no bytes), the system's reason kept for a failure. The holder asks
// MappedFile::intact() at the end whether the book changed while it was
// read.
#ifndef LEAFMARK_APP_BOOK_FILE_H_
#define LEAFMARK_APP_BOOK_FILE_H_

#include <string>

#include "util/byte_file.h"

namespace leafmark {

MappedFile loadBook(const std::string& path);

}  // namespace leafmark

#endif  // LEAFMARK_APP_BOOK_FILE_H_
