#include "headings/toc_look_alikes.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "headings/words.h"

namespace leafmark {
namespace {

// Of a line, the tokens read for its first word: a few marks may stand
// before it ("[I]", "- 3 -").
constexpr std::size_t kFirstWordTokens = 4;
constexpr std::size_t kMaxMarksBefore = 3;

// A word as a layout reads it: folded, and a number of one style is one
// word, so that "XII." is set as "IV." is.
std::string wordKey(const Token& token, BookEncoding encoding) {
  if (token.kind == TokenKind::kDigits) return "#0";
  if (token.kind == TokenKind::kWord && romanValue(token.text) > 0) {
    return isAsciiUpper(token.text[0]) ? "#I" : "#i";
  }
  if (token.kind == TokenKind::kMark) return std::string(token.text);
  return foldWord(token.text, encoding);
}

// The last word of a line of two to kCheckLimits.maxLastWordLine words,
// when it is no number: "kapitel" of "Erstes Kapitel"; or "".
std::string lastWordKey(std::string_view trimmed, BookEncoding encoding) {
  const std::size_t most = kCheckLimits.maxLastWordLine;
  const std::vector<Token> tokens = tokenize(trimmed, encoding, 2 * most + 1);
  std::size_t words = 0, numbers = 0;
  for (const Token& token : tokens) {
    words += token.kind == TokenKind::kWord;
    numbers += token.kind == TokenKind::kDigits;
  }
  if (words < 2 || words + numbers > most || tokens.size() > 2 * most) {
    return std::string();
  }
  for (auto it = tokens.rbegin(); it != tokens.rend(); ++it) {
    if (it->kind == TokenKind::kMark) continue;
    if (it->kind != TokenKind::kWord || romanValue(it->text) > 0) break;
    return foldWord(it->text, encoding);
  }
  return std::string();
}

// How a line is set, its words aside.
struct LineSetting {
  unsigned indent = 0;  // none, a paragraph's, set in
  unsigned above = 0;   // blank lines above: 1, or 2 for more
  bool blankBelow = false;
  bool capitals = false;

  // Its place among all settings, and among those of one case.
  unsigned withoutCase() const {
    return (indent * 3 + above) * 2 + (blankBelow ? 1 : 0);
  }
  unsigned index() const { return withoutCase() * 2 + (capitals ? 1 : 0); }
};
constexpr unsigned kSettings = 3 * 3 * 2 * 2;

struct Layout {
  std::size_t members = 0;
  std::size_t longest = 0;  // of the members' lines, blanks trimmed
  LookAlikes found;
};

class LookAlikeScan {
 public:
  LookAlikeScan(const BookLines& lines, const BookBody& body,
                const std::vector<CheckedToc::Entry>& entries)
      : lines_(lines),
        body_(body),
        entries_(entries),
        encoding_(lines.encoding()),
        entryLine_(body.endLine - body.firstLine, false) {
    for (const CheckedToc::Entry& entry : entries) {
      entryLine_[entry.line - body.firstLine] = true;
    }
  }

  std::vector<LookAlikes> run();

 private:
  bool isBlank(std::size_t line) const;
  std::size_t blanksAbove(std::size_t line) const;
  // Lets lines that open with the byte of `trimmed`'s first, or with one
  // its first word may fold from, be read for their words.
  void allowFirstByteOf(std::string_view trimmed);
  bool opensHeadingBlock(std::size_t line) const;
  LineSetting settingOf(std::string_view text, std::size_t above,
                        bool blankBelow) const;
  // The keys of a line in a setting: by first word, and with `byLast` by
  // last word ("" when the line has none).
  void keysOf(std::string_view trimmed, const LineSetting& setting, bool byLast,
              std::string* first, std::string* last) const;
  void learnLayouts();
  void consider(std::size_t line, std::size_t above, bool blankBelow);
  bool nearEntry(std::size_t line, std::string_view trimmed) const;

  const BookLines& lines_;
  const BookBody& body_;
  const std::vector<CheckedToc::Entry>& entries_;
  const BookEncoding encoding_;
  std::vector<bool> entryLine_;  // by line - body.firstLine
  std::unordered_map<std::string, Layout> layouts_;
  bool byLastWord_ = false;
  std::size_t longestLine_ = 0;
  bool settings_[kSettings] = {};
  bool settingsWithoutCase_[kSettings / 2] = {};
  bool firstBytes_[256] = {};  // a line's first word may be a layout's
};

bool LookAlikeScan::isBlank(std::size_t line) const {
  // Most lines open with a letter: their line end need not be found.
  const char c = lines_.book()[lines_.start(line)];
  if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  return lines_.isBlank(line);
}

void LookAlikeScan::allowFirstByteOf(std::string_view trimmed) {
  constexpr std::string_view kRomanLetters = "IVXLCDMivxlcdm";
  const unsigned char c = static_cast<unsigned char>(trimmed[0]);
  auto allow = [&](char byte) {
    firstBytes_[static_cast<unsigned char>(byte)] = true;
  };
  if (c >= 0x80) {
    for (unsigned byte = 0x80; byte < 256; ++byte) firstBytes_[byte] = true;
  } else if (isAsciiDigit(static_cast<char>(c))) {
    for (char digit = '0'; digit <= '9'; ++digit) allow(digit);
  } else {
    allow(asciiLower(static_cast<char>(c)));
    allow(asciiUpper(static_cast<char>(c)));
    if (isOneOf(static_cast<char>(c), kRomanLetters)) {
      for (char letter : kRomanLetters) allow(letter);
    }
  }
}

std::size_t LookAlikeScan::blanksAbove(std::size_t line) const {
  std::size_t above = 0;
  for (; above < 2; ++above) {
    if (line - above == body_.firstLine) return 2;
    if (!isBlank(line - above - 1)) break;
  }
  return above;
}

bool LookAlikeScan::opensHeadingBlock(std::size_t line) const {
  for (std::size_t i = 1; i <= kCheckLimits.maxHeadingBlock; ++i) {
    if (line + i >= body_.endLine || isBlank(line + i)) return true;
  }
  return false;
}

LineSetting LookAlikeScan::settingOf(std::string_view text, std::size_t above,
                                     bool blankBelow) const {
  LineSetting setting;
  setting.indent = indentClass(indentOf(text));
  setting.above = above >= 2 ? 2 : static_cast<unsigned>(above);
  setting.blankBelow = blankBelow;
  return setting;
}

void LookAlikeScan::keysOf(std::string_view trimmed, const LineSetting& setting,
                           bool byLast, std::string* first,
                           std::string* last) const {
  const char tail = static_cast<char>('A' + setting.index());
  *first = "F" + firstWordKey(trimmed, encoding_) + tail;
  last->clear();
  if (!byLast) return;
  const std::string word = lastWordKey(trimmed, encoding_);
  if (!word.empty()) *last = "L" + word + tail;
}

void LookAlikeScan::learnLayouts() {
  std::size_t longest = 0;
  for (const CheckedToc::Entry& entry : entries_) {
    const std::string_view text = lines_.text(entry.line);
    // An entry inside a line (a pattern with no "^") shows no layout, nor
    // one on a blank line (a hand edit's).
    if (entry.offset > lines_.start(entry.line) + indentOf(text) ||
        trimBlanks(text).empty()) {
      continue;
    }
    const std::size_t above = blanksAbove(entry.line);
    if (above == 0 || !opensHeadingBlock(entry.line)) continue;
    const bool blankBelow =
        entry.line + 1 >= body_.endLine || isBlank(entry.line + 1);
    LineSetting setting = settingOf(text, above, blankBelow);
    const std::string_view trimmed = trimBlanks(text);
    setting.capitals = caseOf(trimmed, encoding_) == TextCase::kCapitals;
    std::string first, last;
    keysOf(trimmed, setting, true, &first, &last);
    for (const std::string* key : {&first, &last}) {
      if (key->empty()) continue;
      Layout& layout = layouts_[*key];
      ++layout.members;
      layout.longest = std::max(layout.longest, trimmed.size());
    }
    longest = std::max(longest, trimmed.size());
    allowFirstByteOf(trimmed);
  }
  for (auto it = layouts_.begin(); it != layouts_.end();) {
    if (it->second.members < kCheckLimits.minLayoutFamily) {
      it = layouts_.erase(it);
      continue;
    }
    const unsigned index = static_cast<unsigned char>(it->first.back()) - 'A';
    settings_[index] = true;
    settingsWithoutCase_[index / 2] = true;
    byLastWord_ = byLastWord_ || it->first[0] == 'L';
    ++it;
  }
  // A line's last word may be a layout's whatever its first.
  if (byLastWord_)
    std::fill(std::begin(firstBytes_), std::end(firstBytes_), true);
  longestLine_ = static_cast<std::size_t>(kCheckLimits.maxLookAlikeLength *
                                          static_cast<double>(longest));
}

bool LookAlikeScan::nearEntry(std::size_t line,
                              std::string_view trimmed) const {
  const auto next =
      std::lower_bound(entries_.begin(), entries_.end(), line,
                       [](const CheckedToc::Entry& entry, std::size_t at) {
                         return entry.line < at;
                       });
  for (auto it = next;
       it != entries_.end() && it->line <= line + kCheckLimits.nearbyLines;
       ++it) {
    if (trimBlanks(lines_.text(it->line)) == trimmed) return true;
  }
  for (auto it = next; it != entries_.begin();) {
    --it;
    if (it->line + kCheckLimits.nearbyLines < line) break;
    if (trimBlanks(lines_.text(it->line)) == trimmed ||
        it->text.find(trimmed) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

void LookAlikeScan::consider(std::size_t line, std::size_t above,
                             bool blankBelow) {
  const std::string_view text = lines_.text(line);
  const std::string_view trimmed = trimBlanks(text);
  if (trimmed.size() > longestLine_ ||
      !firstBytes_[static_cast<unsigned char>(trimmed[0])]) {
    return;
  }
  LineSetting setting = settingOf(text, above, blankBelow);
  if (!settingsWithoutCase_[setting.withoutCase()]) return;
  setting.capitals = caseOf(trimmed, encoding_) == TextCase::kCapitals;
  if (!settings_[setting.index()]) return;
  if (!blankBelow && !opensHeadingBlock(line)) return;
  std::string first, last;
  keysOf(trimmed, setting, byLastWord_, &first, &last);
  for (const std::string* key : {&first, &last}) {
    if (key->empty()) continue;
    auto it = layouts_.find(*key);
    if (it == layouts_.end()) continue;
    Layout& layout = it->second;
    if (static_cast<double>(trimmed.size()) >
        kCheckLimits.maxLookAlikeLength * static_cast<double>(layout.longest)) {
      continue;
    }
    if (body_.inList(line) || nearEntry(line, trimmed)) return;
    if (layout.found.count++ == 0) layout.found.firstLine = line;
    return;
  }
}

std::vector<LookAlikes> LookAlikeScan::run() {
  std::vector<LookAlikes> found;
  if (entries_.empty()) return found;
  learnLayouts();
  if (layouts_.empty()) return found;
  // Above the first entry stand the book's title and the like. Each
  // line's blankness is read once, as the line below the one before.
  const std::size_t end = body_.endLine;
  std::size_t line = entries_.front().line + 1;
  std::size_t blanks = 0;
  bool blank = line < end && isBlank(line);
  for (; line < end; ++line) {
    const bool blankBelow = line + 1 >= end || isBlank(line + 1);
    if (blank) {
      ++blanks;
    } else {
      if (blanks > 0 && !entryLine_[line - body_.firstLine]) {
        consider(line, blanks, blankBelow);
      }
      blanks = 0;
    }
    blank = blankBelow;
  }
  for (const auto& [key, layout] : layouts_) {
    if (layout.found.count > 0) found.push_back(layout.found);
  }
  std::sort(found.begin(), found.end(),
            [](const LookAlikes& a, const LookAlikes& b) {
              return a.firstLine < b.firstLine;
            });
  return found;
}

}  // namespace

unsigned indentClass(std::size_t indent) {
  return indent == 0 ? 0 : indent <= kParagraphIndent ? 1 : 2;
}

std::string firstWordKey(std::string_view trimmed, BookEncoding encoding) {
  const std::vector<Token> tokens =
      tokenize(trimmed, encoding, kFirstWordTokens);
  std::string key;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind != TokenKind::kMark || i == kMaxMarksBefore ||
        i + 1 == tokens.size()) {
      return key + wordKey(tokens[i], encoding);
    }
    key += tokens[i].text;
  }
  return key;
}

std::vector<LookAlikes> findLookAlikes(
    const BookLines& lines, const BookBody& body,
    const std::vector<CheckedToc::Entry>& entries) {
  return LookAlikeScan(lines, body, entries).run();
}

}  // namespace leafmark
