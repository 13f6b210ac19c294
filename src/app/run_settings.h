// The command line: RunSettings, the parser that fills it, and the usage
// text printed when the arguments fit neither accepted shape:
//   leafmark [-regexp FILE]... BOOK
//   leafmark [-regexp FILE]... -zhdb BOOK DEVICENAME DATABASE
// Option names are matched without regard to ASCII letter case; arguments
// are held whole, whatever their length. Alone on the command line,
// --help (or -h) and --version ask for the help or the version instead.
#ifndef LEAFMARK_APP_RUN_SETTINGS_H_
#define LEAFMARK_APP_RUN_SETTINGS_H_

#include <optional>
#include <string>
#include <vector>

namespace leafmark {

struct RunSettings {
  std::string sourcePath;
  std::string deviceName;       // "TOC." + the device file name (-zhdb)
  std::string destinationPath;  // "TOC." + the book argument, or DATABASE
  std::string patternPath = "regexp.txt";
  bool writesDatabase = false;  // -zhdb: the TOC goes into the database
};

extern const char kUsageText[];

// The text of --help, and that of --version.
extern const char kLeafmarkHelpText[];
extern const char kLeafmarkVersionText[];

enum class InformationRequest { kNone, kHelp, kVersion };

// What the argument vector asks for besides a run: --help, -h or
// --version as its only argument (as typed: these are GNU options). Any
// other command line is a run's, parsed as ever.
InformationRequest informationRequested(const std::vector<std::string>& args);

// `args` is the whole argument vector, the program's own path first. No
// value means the usage text is due.
std::optional<RunSettings> parseArguments(const std::vector<std::string>& args);

}  // namespace leafmark

#endif  // LEAFMARK_APP_RUN_SETTINGS_H_
