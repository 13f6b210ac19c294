// The bash completion scripts, run by bash as the shell runs them on Tab.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/leafmark_db.h"
#include "test_support.h"

namespace leafmark {
namespace {

using testing::ProgramRun;
using testing::TempDir;
using testing::writeBytes;

// What the completion function of `script` offers for the command line
// `words` with the cursor on the last word, one reply per line, sorted.
std::string completions(const std::string& script, const std::string& function,
                        const std::vector<std::string>& words,
                        const std::string& dir) {
  std::string wordList;
  // Single quotes pass backslashes, double quotes and spaces to COMP_WORDS just as typed, which
  // the tests of names with spaces depend on. A word must not hold a single quote itself.
  for (const std::string& word : words) wordList += " '" + word + "'";
  // The steps are chained with &&, so a script that fails to load or a function that returns
  // non-zero shows in the exit status. COMP_CWORD counts from 0, so two words give 1. With no
  // replies printf still writes one newline, hence "\n" is what a case expects for no offers.
  // LC_ALL=C sorts by bytes, as std::sort does on the expected names.
  const std::string program =
      "source '" LEAFMARK_SOURCE_DIR "/completion/" + script +
      "' && COMP_WORDS=(" + wordList +
      ") && COMP_CWORD=" + std::to_string(words.size() - 1) + " && " +
      function + " && printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort";
  // Bash runs in dir, so relative file names are completed from what the test put there.
  ProgramRun run = testing::runProgram("/bin/bash", {"-c", program}, dir);
  EXPECT_EQ(run.status, 0) << run.errors;
  return run.output;
}

// Every command of leafmark-db's table, and nothing else, one per line.
std::string commandNameLines() {
  std::vector<std::string> names = commandNames(leafmarkDbCommands());
  std::sort(names.begin(), names.end());
  std::string lines;
  for (const std::string& name : names) lines += name + "\n";
  return lines;
}

// The options of every form of `command` in leafmark-db's table, --help
// among them, each once, one per line.
std::string optionLines(const std::string& command) {
  std::vector<std::string> names =
      commandOptions(leafmarkDbCommands(), command);
  // Sorting comes first because std::unique drops only equal neighbours, and it also gives the
  // order that completions() prints.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  std::string lines;
  for (const std::string& name : names) lines += name + "\n";
  return lines;
}

TEST(CompletionTest, OffersCommandsOrOptionsThenFiles) {
  TempDir dir;
  writeBytes(dir.file("book.txt"), "");
  writeBytes(dir.file("book.hdb"), "");
  // The only folder beside two files: after "auto -o" just "library" may be offered, which shows
  // that the files are left out.
  ASSERT_EQ(::mkdir(dir.file("library").c_str(), 0755), 0);
  // Expected options of leafmark-db come from its table, while those of leafmark are written out.
  // A word's place matters: "--levels" is followed by its three values, "-o library" by files
  // again, and "--help" or "--why" with an empty word by nothing. For leafmark, --help and
  // --version are offered only while no other option stands before them.
  const struct {
    std::string script, function;
    std::vector<std::string> words;
    std::string expected;
  } cases[] = {
      {"leafmark-db.bash",
       "_leafmark_db",
       {"leafmark-db", ""},
       commandNameLines()},
      {"leafmark-db.bash", "_leafmark_db", {"leafmark-db", "un"}, "unpack\n"},
      {"leafmark-db.bash",
       "_leafmark_db",
       {"leafmark-db", "info", "book.h"},
       "book.hdb\n"},
      {"leafmark-db.bash", "_leafmark_db", {"leafmark-db", "--help", ""}, "\n"},
      {"leafmark-db.bash",
       "_leafmark_db",
       {"leafmark-db", "auto", "-"},
       optionLines("auto")},
      {"leafmark-db.bash",
       "_leafmark_db",
       {"leafmark-db", "titles", "-"},
       optionLines("titles")},
      {"leafmark-db.bash",
       "_leafmark_db",
       {"leafmark-db", "try", "--"},
       optionLines("try")},
      {"leafmark-db.bash",
       "_leafmark_db",
       {"leafmark-db", "auto", "--levels", ""},
       "flat\nindent\npath\n"},
      {"leafmark-db.bash",
       "_leafmark_db",
       {"leafmark-db", "titles", "--levels", "i"},
       "indent\n"},
      {"leafmark-db.bash",
       "_leafmark_db",
       {"leafmark-db", "pack", "-"},
       optionLines("pack")},
      {"leafmark-db.bash",
       "_leafmark_db",
       {"leafmark-db", "auto", "-o", ""},
       "library\n"},
      {"leafmark-db.bash",
       "_leafmark_db",
       {"leafmark-db", "auto", "-o", "library", "b"},
       "book.hdb\nbook.txt\n"},
      {"leafmark-db.bash",
       "_leafmark_db",
       {"leafmark-db", "suggest", "-"},
       optionLines("suggest")},
      {"leafmark-db.bash",
       "_leafmark_db",
       {"leafmark-db", "suggest", "--why", ""},
       "\n"},
      {"leafmark.bash",
       "_leafmark",
       {"leafmark", "-"},
       "--help\n--version\n-h\n-regexp\n-zhdb\n"},
      {"leafmark.bash", "_leafmark", {"leafmark", "--"}, "--help\n--version\n"},
      {"leafmark.bash",
       "_leafmark",
       {"leafmark", "-regexp", "p.txt", "-"},
       "-regexp\n-zhdb\n"},
      {"leafmark.bash", "_leafmark", {"leafmark", "b"}, "book.hdb\nbook.txt\n"},
      {"leafmark.bash",
       "_leafmark",
       {"leafmark", "-zhdb", "book.t"},
       "book.txt\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words.back());
    EXPECT_EQ(completions(c.script, c.function, c.words, dir.path()),
              c.expected);
  }
}

// Every command offers the options the table gives it, and files once a
// "--" has ended them.
TEST(CompletionTest, EveryCommandOffersItsOptionsFromTheTable) {
  TempDir dir;
  // The name begins with a hyphen so that the same typed "-" could mean an option or this file;
  // only a "--" before it tells them apart.
  writeBytes(dir.file("-odd.txt"), "");
  for (const std::string& command : commandNames(leafmarkDbCommands())) {
    // Names such as --help are themselves options and take none to complete.
    if (command[0] == '-') continue;
    SCOPED_TRACE(command);
    EXPECT_EQ(completions("leafmark-db.bash", "_leafmark_db",
                          {"leafmark-db", command, "-"}, dir.path()),
              optionLines(command));
    EXPECT_EQ(completions("leafmark-db.bash", "_leafmark_db",
                          {"leafmark-db", command, "--", "-"}, dir.path()),
              "-odd.txt\n");
  }
}

TEST(CompletionTest, FileNamesWithSpacesStayWhole) {
  TempDir dir;
  // The folder must exist before the file inside it is written.
  ASSERT_EQ(::mkdir(dir.file("my folder").c_str(), 0755), 0);
  writeBytes(dir.file("my book.txt"), "");
  writeBytes(dir.file("my folder/inner file.hdb"), "");
  // typed holds the word as it stands on the command line, with its backslash, a quote still open,
  // or a quote closed before more text. The replies are bare names without quoting, and a folder
  // comes without a trailing slash.
  const struct {
    std::string typed;
    std::string expected;
  } cases[] = {
      {"my", "my book.txt\nmy folder\n"},
      {"my\\ b", "my book.txt\n"},
      {"\"my b", "my book.txt\n"},
      {"my\\ folder/", "my folder/inner file.hdb\n"},
      {"\"my folder\"/in", "my folder/inner file.hdb\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Both scripts get the same words, each after something that takes a file, so their handling
    // of quotes has to agree.
    EXPECT_EQ(completions("leafmark-db.bash", "_leafmark_db",
                          {"leafmark-db", "info", c.typed}, dir.path()),
              c.expected);
    EXPECT_EQ(completions("leafmark.bash", "_leafmark",
                          {"leafmark", "-regexp", c.typed}, dir.path()),
              c.expected);
  }
}

}  // namespace
}  // namespace leafmark
