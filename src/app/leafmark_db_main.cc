// leafmark-db: packs an edited TOC text into the device database, unpacks
// and checks databases, and finds a book's headings to make its TOC
// without a pattern (app/leafmark_db.h).
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/leafmark_db.h"
#include "app/library_auto.h"

int main(int argc, char** argv) {
  // A reader that closes the pipe makes the writes fail, which the run
  // reports, rather than ending it mid-way (a library run's databases
  // half made).
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> args(argv, argv + argc);
  const int status = leafmark::runLeafmarkDb(args, stdout, stderr);
  // A run that a signal stopped ends by that signal, once it has cleaned
  // up, so that a shell loop around it stops too.
  if (const int signal = leafmark::signalOfExitStatus(status)) {
    std::fflush(nullptr);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
  return status;
}
