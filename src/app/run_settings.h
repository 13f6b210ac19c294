// The command line: RunSettings, the parser that fills it, and the usage
// text printed when the arguments fit neither accepted shape:
//   leafmark [-regexp FILE]... BOOK
//   leafmark [-regexp FILE]... -zhdb BOOK DEVICENAME DATABASE
// Option names are matched without regard to ASCII letter case; arguments
// are held whole, whatever their length.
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
  int packDatabase = 0;  // 1 once -zhdb has been seen
};

extern const char kUsageText[];

// `args` is the whole argument vector, the program's own path first. No
// value means the usage text is due.
std::optional<RunSettings> parseArguments(const std::vector<std::string>& args);

}  // namespace leafmark

#endif  // LEAFMARK_APP_RUN_SETTINGS_H_
