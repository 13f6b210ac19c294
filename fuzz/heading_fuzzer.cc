// Fuzz target: the heading finder on any bytes taken as a book. Every
// suggested pattern compiles; the same book gives the same suggestion;
// the TOC that auto packs, in each form of levels, has entries only in the
// body, in order, each at most an entry's 63 bytes and, in a UTF-8 book,
// never ending inside a UTF-8 character; its flat form is the TOC of
// bodyTocWithTitles; the check's reasons of it are the same each time and
// hold no byte a terminal would act on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "headings/book_lines.h"
#include "headings/heading_finder.h"
#include "headings/toc_check.h"
#include "headings/toc_levels.h"
#include "headings/words.h"
#include "toc/compiled_pattern.h"
#include "toc/toc_list.h"
#include "util/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view book(reinterpret_cast<const char*>(data), size);
  const leafmark::BookLines lines(book);
  const leafmark::Suggestion suggestion = leafmark::suggestPatterns(lines);
  for (const leafmark::SuggestedPattern& pattern : suggestion.patterns) {
    if (!leafmark::CompiledPattern::compile(pattern.pattern).ok()) {
      std::abort();  // a suggested pattern leafmark would refuse
    }
  }
  if (leafmark::suggestPatterns(lines).patternFile() !=
      suggestion.patternFile()) {
    std::abort();  // the same book, another suggestion
  }
  const bool utf8 = lines.encoding() == leafmark::BookEncoding::kUtf8;
  const leafmark::TocList toc = leafmark::bodyTocWithTitles(lines, suggestion);
  const std::vector<leafmark::TitledEntry> entries =
      leafmark::bodyTocEntries(lines, suggestion);
  if (leafmark::tocInForm(entries, leafmark::LevelForm::kFlat, lines)
          .entries()
          .size() != toc.size()) {
    std::abort();
  }
  for (const leafmark::LevelForm form :
       {leafmark::LevelForm::kFlat, leafmark::LevelForm::kIndent,
        leafmark::LevelForm::kPath}) {
    const std::vector<std::string> texts =
        leafmark::textsInForm(entries, form, lines);
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const std::string& text = texts[i];
      if (text.size() > leafmark::kMaxEntryText) std::abort();
      if (utf8 && !leafmark::isValidUtf8(text)) std::abort();  // a split
      // (The list keeps a text up to its first NUL.)
      if (form == leafmark::LevelForm::kFlat &&
          std::string_view(text).substr(0, text.find('\0')) != toc.textAt(i)) {
        std::abort();
      }
      const std::uint32_t offset = entries[i].offset;
      if (!suggestion.body.covers(lines.lineAt(offset))) std::abort();
      if (offset < previous) std::abort();
      previous = offset;
    }
  }
  const std::vector<std::string> doubts =
      leafmark::checkToc(lines, suggestion.body, toc);
  if (leafmark::checkToc(lines, suggestion.body, toc) != doubts) {
    std::abort();  // the same TOC, other doubts
  }
  for (const std::string& doubt : doubts) {
    if (leafmark::escapeForTerminal(doubt) != doubt) std::abort();
  }
  return 0;
}
