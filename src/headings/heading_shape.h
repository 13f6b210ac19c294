// What a heading line says of itself: "CHAPTER IV. The Chase" is the word
// CHAPTER, the roman number IV, a dot, and a title on the same line; "12."
// is a bare number; "PREFACE" a heading by name. The heading finder groups
// lines of one shape into a family and writes one pattern per family; the
// title finder uses the shape to see which headings still lack a title.
#ifndef LEAFMARK_HEADINGS_HEADING_SHAPE_H_
#define LEAFMARK_HEADINGS_HEADING_SHAPE_H_

#include <optional>
#include <string>
#include <string_view>

namespace leafmark {

enum class HeadingKind {
  kNumbered,     // a word and a number: "CHAPTER IV", "Book the First"
  kBareNumeral,  // a number alone: "IV.", "12."
  kNamed,        // an unnumbered heading word: "PREFACE", "Epilogue"
};

enum class NumberStyle {
  kRomanUpper,  // IV
  kRomanLower,  // iv
  kArabic,      // 12
  kSpelled,     // ONE, Twenty-One, the First
};

struct HeadingShape {
  HeadingKind kind = HeadingKind::kNumbered;
  std::string word;        // as written; empty for a bare number
  bool knownWord = false;  // one of the usual heading words
  NumberStyle number = NumberStyle::kArabic;
  std::string numberText;  // as written: "IV", "12", "the First"
  int value = 0;
  std::string punctuation;  // right after the number (or word): ".", ":", ""
  bool hasTitle = false;    // a title follows on the same line
  bool hasTail = false;     // something else follows ("[8]")
  std::size_t indent = 0;
};

// The shape of the heading line `line`, or nothing when it does not read as
// a heading of any kind above.
std::optional<HeadingShape> readHeadingShape(std::string_view line);

// The value of a roman number ("XIV" is 14), or 0 when it is not one.
int romanValue(std::string_view text);

}  // namespace leafmark

#endif  // LEAFMARK_HEADINGS_HEADING_SHAPE_H_
