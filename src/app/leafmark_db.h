// leafmark-db, the companion tool: packs a TOC text file (one a user
// edited, say) into the device database exactly as leafmark -zhdb would,
// unpacks and checks such databases, and finds a book's headings (auto,
// suggest, try, titles; the work is done in src/headings/). Results go to `out`, complaints to
// `err`; the exit status is 0 on success, 1 on a failure and 2 for a
// command line that makes no sense.
#ifndef LEAFMARK_APP_LEAFMARK_DB_H_
#define LEAFMARK_APP_LEAFMARK_DB_H_

#include <cstdio>
#include <string>
#include <vector>

namespace leafmark {

extern const char kLeafmarkDbUsage[];

int runLeafmarkDb(const std::vector<std::string>& args, std::FILE* out,
                  std::FILE* err);

}  // namespace leafmark

#endif  // LEAFMARK_APP_LEAFMARK_DB_H_
