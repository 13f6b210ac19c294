// leafmark: builds a table of contents for a plain-text book from a file of
// regular expressions, as a TOC text file or a device TOC database.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/leafmark_run.h"

int main(int argc, char** argv) {
  // A reader that closes the pipe (`leafmark ... | head -1`) makes the
  // writes fail; the run goes on and the TOC is written.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> args(argv, argv + argc);
  return leafmark::runLeafmark(args, stdout, stderr);
}
