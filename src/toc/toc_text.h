// Reading a TOC text file back, as a user may have edited it: lines of a
// decimal offset, one space and a text, ending in LF or CR LF (the last
// line may lack its line end). Offsets run from 0 to 2147483647 and never
// go down; texts hold at most 63 bytes and no CR or NUL. The first line
// that breaks a rule is reported with its number.
#ifndef LEAFMARK_TOC_TOC_TEXT_H_
#define LEAFMARK_TOC_TOC_TEXT_H_

#include <string>
#include <string_view>

#include "toc/toc_list.h"

namespace leafmark {

struct ParsedTocText {
  TocList entries;
  std::string crlfText;  // the same lines, each ended by CR LF
};

// Parses `text`. On failure returns false and sets `error` to
// "<fileName>:<line>: <what is wrong>".
bool parseTocText(std::string_view text, std::string_view fileName,
                  ParsedTocText* parsed, std::string* error);

}  // namespace leafmark

#endif  // LEAFMARK_TOC_TOC_TEXT_H_
