// The command table: matching command lines to forms, the complaints for
// those that fit none, the overwrite guards and the usage text's list; and
// leafmark-db's own table.
#include "app/command_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/leafmark_db.h"
#include "test_support.h"
#include "util/text.h"

namespace leafmark {
namespace {

using testing::TempDir;
using testing::writeBytes;

// Feeds small tables of command forms, and leafmark-db's real one, through the table functions and
// compares the exact texts and pointers that come back. Most tests go one way: a word list enters
// matchCommandLine, which returns a complaint or an empty string and fills an Invocation, whose
// form, operands and options are then checked. The overwrite guard needs an Invocation that has
// matched, so matching comes first there. The last tests hold the real table against the usage
// text and the manual page, so a form changed in one place must change in the others.
int runNothing(const Invocation&, const Console&) { return 0; }

// The static vector is built once and lives on, so a test may compare invocation.form with the
// address of an element. The tests count on the order too: index 0 is copy, 1 the batch form for
// one book, 2 the batch form for many.
const std::vector<CommandForm>& sampleTable() {
  static const std::vector<CommandForm> table = {
      {"copy",
       "Files",
       {},
       {{"FROM", OperandRole::kInput, OperandCount::kOne, "the source"},
        {"TO", OperandRole::kOutput, OperandCount::kOptional}},
       "copy FROM to TO, or to standard output",
       runNothing},
      {"batch",
       "Many",
       {},
       {{"BOOK"}, {"NAME", OperandRole::kText}, {"OUT", OperandRole::kOutput}},
       "one book",
       runNothing},
      {"batch",
       "Many",
       {{"-j", "N", false, "threads"},
        {"-r", nullptr, false, "into folders"},
        {"-o", "DIR", true, "where the databases go"}},
       {{"BOOK", OperandRole::kInput, OperandCount::kMany}},
       "many books",
       runNothing},
  };
  return table;
}

// Brackets mark what may be left out: -o DIR stands bare because its third field, true, makes it
// required, and BOOK... shows a repeated operand. The two batch forms give one command name, in
// table order.
TEST(CommandTableTest, SynopsesShowOptionsAndHowManyOperands) {
  const auto& table = sampleTable();
  EXPECT_EQ(formSynopsis(table[0]), "copy FROM [TO]");
  EXPECT_EQ(formSynopsis(table[1]), "batch BOOK NAME OUT");
  EXPECT_EQ(formSynopsis(table[2]), "batch [-j N] [-r] -o DIR BOOK...");
  EXPECT_EQ(commandNames(table), (std::vector<std::string>{"copy", "batch"}));
}

TEST(CommandTableTest, CommandLinesFindTheirFormOrSayWhatIsWrong) {
  const auto& table = sampleTable();
  // Where two forms share a name, the options typed settle whose shape the complaint shows: "batch
  // -j 4 a b" lacks -o and is answered with the form that has -j, while "batch a" has no options
  // and is answered with BOOK NAME OUT.
  const struct {
    std::vector<std::string> args;
    std::string complaint;
    int form;  // the index of the form matched, when there is no complaint
    std::vector<std::string> operands;
  } cases[] = {
      {{}, "missing command", 0, {}},
      {{"cpoy"}, "unknown command 'cpoy'; did you mean 'copy'?", 0, {}},
      {{"zz"}, "unknown command 'zz'", 0, {}},
      {{"copy"}, "copy needs FROM [TO]", 0, {}},
      {{"copy", "a"}, "", 0, {"a"}},
      // Every command reads options; "--" ends them.
      {{"copy", "-a", "b"}, "copy: unknown option '-a'", 0, {}},
      {{"copy", "--", "-a", "b"}, "", 0, {"-a", "b"}},
      {{"copy", "a", "--", "--"}, "", 0, {"a", "--"}},
      {{"copy", "a", "b", "c"},
       "copy needs FROM [TO]; extra operand 'c'",
       0,
       {}},
      {{"batch", "a", "N", "o"}, "", 1, {"a", "N", "o"}},
      {{"batch", "-o", "d", "a", "b"}, "", 2, {"a", "b"}},
      {{"batch", "a", "-j", "4", "-o", "d", "--", "-b"}, "", 2, {"a", "-b"}},
      {{"batch", "-j", "4", "a", "b"},
       "batch needs [-j N] [-r] -o DIR BOOK...",
       0,
       {}},
      {{"batch", "-o", "d"}, "batch needs [-j N] [-r] -o DIR BOOK...", 0, {}},
      {{"batch", "-r", "-o"}, "batch: option -o needs DIR", 0, {}},
      {{"batch", "a", "b", "c", "d"},
       "batch needs BOOK NAME OUT; extra operand 'd'",
       0,
       {}},
      {{"batch", "-x", "a", "b", "c"}, "batch: unknown option '-x'", 0, {}},
      // Slips of an option get the option, whatever form has it.
      {{"batch", "-O", "d", "a"},
       "batch: unknown option '-O'; did you mean '-o'?",
       0,
       {}},
      // An option and its value in one word get the two words meant; a
      // flag takes no value.
      {{"batch", "-j8", "-o", "d", "a"},
       "batch: unknown option '-j8'; did you mean '-j 8'?",
       0,
       {}},
      {{"batch", "-o=d", "a"},
       "batch: unknown option '-o=d'; did you mean '-o d'?",
       0,
       {}},
      {{"batch", "-r=1", "-o", "d", "a"},
       "batch: unknown option '-r=1'",
       0,
       {}},
      {{"copy", "--hel", "a"},
       "copy: unknown option '--hel'; did you mean '--help'?",
       0,
       {}},
      {{"batch", "-j", "2", "-o", "d", "-j", "8", "a"},
       "batch: option -j is given more than once",
       0,
       {}},
      {{"COPY", "a"}, "unknown command 'COPY'; did you mean 'copy'?", 0, {}},
      {{"batch", "-x", "-o", "d", "a"}, "batch: unknown option '-x'", 0, {}},
      {{"batch", "-r", "-x", "-o", "d", "a"},
       "batch: unknown option '-x'",
       0,
       {}},
      {{"batch", "a"}, "batch needs BOOK NAME OUT", 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Invocation invocation;
    EXPECT_EQ(matchCommandLine(table, c.args, &invocation), c.complaint);
    if (c.complaint.empty()) {
      // Compares addresses, not contents, so matching must hand back a pointer into the very table
      // it was given.
      EXPECT_EQ(invocation.form, &table[c.form]);
      EXPECT_EQ(invocation.operands, c.operands);
    }
  }
}

TEST(CommandTableTest, OptionsAreReadWhereverTheyStand) {
  Invocation invocation;
  // An assertion, since the checks below read an Invocation that only a successful match fills.
  // The options stand after the operand "a" here, which must not end the reading of options.
  ASSERT_EQ(matchCommandLine(sampleTable(),
                             {"batch", "a", "-o", "d", "-j", "8"}, &invocation),
            "");
  EXPECT_TRUE(invocation.hasOption("-o"));
  EXPECT_FALSE(invocation.hasOption("-r"));
  // Stops the test on a null pointer before the next line dereferences it.
  ASSERT_NE(invocation.optionValue("-j"), nullptr);
  EXPECT_EQ(*invocation.optionValue("-j"), "8");
  EXPECT_EQ(*invocation.optionValue("-o"), "d");
  EXPECT_EQ(*invocation.operand(0), "a");
  // Asking past the last operand gives null rather than failing: "d" and "8" were taken as option
  // values, so "a" is the only operand.
  EXPECT_EQ(invocation.operand(1), nullptr);
}

TEST(CommandTableTest, EveryCommandTakesHelpBeforeTheEndOfItsOptions) {
  const auto& table = sampleTable();
  // Asking for help gives an empty complaint and the first form of the command, even where the
  // other words fit none: "batch -x --help" yields form 1. In "batch -j --help" the word is not
  // swallowed as the value of -j. After "--" it is a plain operand, here copy's FROM.
  const struct {
    std::vector<std::string> args;
    bool help;
    const CommandForm* form;
  } cases[] = {
      {{"copy", "--help"}, true, &table[0]},
      {{"copy", "a", "-h"}, true, &table[0]},
      // Whatever else is wrong: the help says how it should be.
      {{"batch", "-x", "--help"}, true, &table[1]},
      {{"batch", "-j", "--help"}, true, &table[1]},
      {{"copy", "--", "--help"}, false, &table[0]},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Invocation invocation;
    EXPECT_EQ(matchCommandLine(table, c.args, &invocation), "");
    EXPECT_EQ(invocation.helpAsked, c.help);
    EXPECT_EQ(invocation.form, c.form);
  }
  // The options of both batch forms are gathered in table order, with --help added last although
  // no form lists it.
  EXPECT_EQ(commandOptions(table, "batch"),
            (std::vector<std::string>{"-j", "-r", "-o", "--help"}));
  EXPECT_EQ(commandOptions(table, "copy"), std::vector<std::string>{"--help"});
  // Help texts start at column 25: two spaces of indent, the 19 letters of "batch BOOK NAME OUT"
  // and a gap of four. The longer synopsis reaches past that column, so its help goes on the next
  // line.
  EXPECT_EQ(formatCommandHelp(table, "batch", "tool", 50),
            "Usage: tool batch BOOK NAME OUT\n"
            "  or:  tool batch [-j N] [-r] -o DIR BOOK...\n"
            "\n"
            "Many:\n"
            "  batch BOOK NAME OUT    one book\n"
            "  batch [-j N] [-r] -o DIR BOOK...\n"
            "                         many books\n"
            "    -j N                 threads\n"
            "    -r                   into folders\n"
            "    -o DIR               where the databases go\n");
}

TEST(CommandTableTest, AnOutputThatIsAnInputIsRefused) {
  TempDir dir;
  // The file has to exist for the second case, where "a" and "/./a" are two spellings of one file
  // and a comparison of the texts would miss it.
  writeBytes(dir.file("a"), "x");
  const auto& table = sampleTable();
  // The complaint joins the fourth field of the input operand, "the source", with the output as it
  // was typed. With TO left out there is no output to guard. In the batch case NAME and OUT are
  // the same path, but NAME has the text role and so does not count as an input.
  const struct {
    std::vector<std::string> args;
    std::string complaint;
  } cases[] = {
      {{"copy", dir.file("a"), dir.file("a")},
       "will not overwrite the source " + dir.file("a")},
      {{"copy", dir.file("a"), dir.path() + "/./a"},
       "will not overwrite the source " + dir.path() + "/./a"},
      {{"copy", dir.file("a"), dir.file("b")}, ""},
      {{"copy", dir.file("a")}, ""},
      // A name is no file, whatever it is called.
      {{"batch", dir.file("b"), dir.file("a"), dir.file("a")}, ""},
  };
  for (const auto& c : cases) {
    Invocation invocation;
    // The guard looks at the form and operands of the match, so a failed match ends the test here.
    ASSERT_EQ(matchCommandLine(table, c.args, &invocation), "");
    EXPECT_EQ(checkOutputsAreNotInputs(invocation), c.complaint);
  }
}

TEST(CommandTableTest, TheListWrapsHelpBesideOrBelowTheSynopsis) {
  // At width 50 the first help line ends after 25 + 22 = 47 columns; " standard" would bring it to
  // 56, so it wraps and goes on under the start of the help. The group heading "Many:" is written
  // once for both batch forms.
  EXPECT_EQ(formatCommandList(sampleTable(), 50),
            "Files:\n"
            "  copy FROM [TO]         copy FROM to TO, or to\n"
            "                         standard output\n"
            "\n"
            "Many:\n"
            "  batch BOOK NAME OUT    one book\n"
            "  batch [-j N] [-r] -o DIR BOOK...\n"
            "                         many books\n"
            "    -j N                 threads\n"
            "    -r                   into folders\n"
            "    -o DIR               where the databases go\n");
}

TEST(CommandTableTest, AnAliasRunsItsCommandAndStandsBesideItInTheList) {
  // The seventh field, "-h", is the alias. The names begin with hyphens, yet as the first word
  // they are looked up as commands, not read as options.
  const std::vector<CommandForm> table = {
      {"--help", "Options", {}, {}, "show this help", runNothing, "-h"},
  };
  for (const char* word : {"--help", "-h"}) {
    Invocation invocation;
    EXPECT_EQ(matchCommandLine(table, {word}, &invocation), "") << word;
    EXPECT_EQ(invocation.form, &table[0]) << word;
  }
  Invocation invocation;
  // The complaint uses the form's own name even when the alias was typed, and the list of names
  // leaves the alias out.
  EXPECT_EQ(matchCommandLine(table, {"-h", "x"}, &invocation),
            "--help takes no operand; extra operand 'x'");
  EXPECT_EQ(commandNames(table), std::vector<std::string>{"--help"});
  EXPECT_EQ(formatCommandList(table, 50),
            "Options:\n"
            "  --help, -h             show this help\n");
}

TEST(CommandTableTest, NearestNameIsATypoOrNothing) {
  const std::vector<std::string> names = {"pack",     "unpack",   "info", "try",
                                          "titles",   "--help",   "auto", "-j",
                                          "--report", "--version"};
  // An empty nearest means that no suggestion may be made. Swapped, missing or extra letters are
  // forgiven, also together with another case, as in "UNPAK". Very short words get no guess: "-x"
  // is one letter away from "-j", and "--" begins three of the names, yet both stay unanswered.
  const struct {
    const char* typed;
    const char* nearest;
  } cases[] = {
      {"unpak", "unpack"},
      {"upnack", "unpack"},
      {"ifno", "info"},
      {"tyr", "try"},
      {"title", "titles"},
      {"-help", "--help"},
      {"pck", "pack"},
      {"bogus", ""},
      {"x", ""},
      {"", ""},
      {"packing", ""},
      // Another letter case, the start of a long name, an option's slip.
      {"AUTO", "auto"},
      {"Unpack", "unpack"},
      {"UNPAK", "unpack"},
      {"--vers", "--version"},
      {"--rep", "--report"},
      {"--reprot", "--report"},
      {"-J", "-j"},
      {"-x", ""},
      {"t", ""},
      {"--", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nearestName(names, c.typed), c.nearest) << c.typed;
  }
}

TEST(LeafmarkDbTableTest, EveryCommandIsInTheUsageTextAndFitsItsShape) {
  const std::string usage = leafmarkDbUsage();
  for (const CommandForm& form : leafmarkDbCommands()) {
    SCOPED_TRACE(form.name);
    EXPECT_NE(form.run, nullptr);
    // The two spaces are the indent of the list, so the synopsis must stand as an entry there.
    EXPECT_NE(usage.find("  " + formSynopsis(form)), std::string::npos);
    // Only the last operand may be optional or repeated.
    for (std::size_t i = 0; i + 1 < form.operands.size(); ++i) {
      EXPECT_EQ(form.operands[i].count, OperandCount::kOne);
    }
    for (const OperandForm& operand : form.operands) {
      if (operand.role == OperandRole::kInput) {
        // checkOutputsAreNotInputs names the input in its complaint by this text, so an input
        // operand needs one.
        EXPECT_NE(operand.guardName, nullptr) << operand.name;
      }
    }
  }
  std::size_t start = 0;
  // Takes one line a round, newline excluded, which relies on the text ending in a newline. The
  // limit of 79 counts bytes.
  while (start < usage.size()) {
    const std::size_t end = usage.find('\n', start);
    EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
    start = end + 1;
  }
}

// The manual page's synopsis, a line per form as the table would write
// it: roff's fonts and escapes taken out, in small letters.
std::vector<std::string> manPageSynopsis() {
  const std::string page =
      testing::readBytes(LEAFMARK_SOURCE_DIR "/man/leafmark-db.1.in");
  const std::size_t start = page.find(".SH SYNOPSIS\n");
  const std::size_t end = page.find(".SH DESCRIPTION\n");
  // 13 is the length of ".SH SYNOPSIS\n". The cut stops where the next heading's line begins, so
  // the last piece still ends in a newline and the loop below comes to its end.
  std::string text = page.substr(start + 13, end - start - 13);
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t next = text.find('\n', at);
    std::string piece = text.substr(at, next - at);
    at = next + 1;
    // A break request closes one form; source lines without one between them are joined by a
    // space, so a form may spread over several lines of the page.
    if (piece == ".br") {
      lines.push_back(line);
      line.clear();
      continue;
    }
    if (piece.rfind(".B ", 0) == 0) piece = piece.substr(3);
    for (const char* font : {"\\fB", "\\fI", "\\fR"}) {
      // Each font escape is three characters long. The search starts afresh after an erasure until
      // none is left.
      for (std::size_t f; (f = piece.find(font)) != std::string::npos;) {
        piece.erase(f, 3);
      }
    }
    for (std::size_t f; (f = piece.find("\\-")) != std::string::npos;) {
      // Drops only the backslash and keeps the hyphen: "\fB\-o\fR \fIDIR\fR" ends up as "-o DIR".
      piece.erase(f, 1);
    }
    line += (line.empty() ? "" : " ") + piece;
  }
  // The last form has no break after it, so it is still waiting in line.
  if (!line.empty()) lines.push_back(line);
  for (std::string& each : lines) each = asciiLower(each);
  return lines;
}

TEST(LeafmarkDbTableTest, TheManualPageShowsEveryFormAndOption) {
  const std::vector<std::string> synopsis = manPageSynopsis();
  const std::string page =
      testing::readBytes(LEAFMARK_SOURCE_DIR "/man/leafmark-db.1.in");
  for (const CommandForm& form : leafmarkDbCommands()) {
    SCOPED_TRACE(form.name);
    // Lowered like the lines of the page, so that operand names compare equal whatever case either
    // side uses.
    const std::string line = asciiLower("leafmark-db " + formSynopsis(form));
    // Forms named like options are looked for by name alone in the last synopsis line, which they
    // may share, and their own options are not looked up.
    if (form.name[0] == '-') {
      EXPECT_NE(synopsis.back().find(form.name), std::string::npos)
          << synopsis.back();
      continue;
    }
    EXPECT_NE(std::find(synopsis.begin(), synopsis.end(), line), synopsis.end())
        << line;
    for (const OptionForm& option : form.options) {
      std::string roff = std::string("\\fB") + option.name + "\\fR";
      // Builds the roff spelling: "--levels" becomes "\-\-levels" between its font marks. Stepping
      // by 2 passes the new backslash and its hyphen; a smaller step would find the same hyphen
      // again without end.
      for (std::size_t f = 0; (f = roff.find('-', f)) != std::string::npos;
           f += 2) {
        roff.insert(f, "\\");
      }
      // The option has to come right after a .TP line, as the tag of its own paragraph; a mention
      // in running text is not enough.
      EXPECT_NE(page.find(".TP\n" + roff), std::string::npos) << roff;
    }
  }
}

}  // namespace
}  // namespace leafmark
