// printf into a std::string, for messages that quote paths and patterns of
// any length.
#ifndef LEAFMARK_UTIL_STRING_PRINTF_H_
#define LEAFMARK_UTIL_STRING_PRINTF_H_

#include <string>

namespace leafmark {

std::string stringPrintf(const char* format, ...)
    __attribute__((format(printf, 1, 2)));

}  // namespace leafmark

#endif  // LEAFMARK_UTIL_STRING_PRINTF_H_
