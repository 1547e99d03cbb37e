// rich_text.cpp: a table-driven reader of the RTF subset that annotation texts use.
#include "model-v5/annotation/rich_text.h"

#include <algorithm>
#include <cstdint>

namespace quilmora::v5::annotation {
namespace {

constexpr std::size_t kMaxWord = 19;  // Letters of a keyword, digits of a parameter.
// The two uses differ: a longer font name is cut to this length, while a symbol field with a
// longer name emits nothing.
constexpr std::size_t kMaxName = 99;  // Characters of a font or symbol name.
// Must stay equal to the code of the THREADPREFIX row. That row has no character to match, so
// Character emits this code for the letter 'M' instead.
constexpr int kThreadPrefixCode = 26;

struct SymbolRow {
  // Emit stores the code as one byte of the text and takes 0 as the end of the text, so a code
  // must lie in 1 to 255.
  int code;
  std::string_view name;
  char32_t point;  // 0 for the thread prefix.
};

// Three private-use characters stand for symbols that Unicode lacks.
constexpr SymbolRow kSymbolRows[] = {
    {1, "POSITION", 0x2316},
    {2, "PLUSMINUS", 0x00B1},
    {3, "DEGREE", 0x00B0},
    {4, "MICRO", 0x00B5},
    {5, "ANGULAR", 0x2220},
    {6, "CIRCULAR", 0x25EF},
    {7, "CONCENTRIC", 0x233E},
    {8, "CYLINDRIC", 0x232D},
    {9, "PARALLEL", 0x2225},
    {10, "SYMMETRY", 0x232F},
    {11, "TOTALRUNOUT", 0x2330},
    {12, "STRAIGHT", 0x2500},
    {13, "FLATNESS", 0xF000},
    {14, "LINEPROFILE", 0x2312},
    {15, "SURFPROFILE", 0x2313},
    {16, "CIRCULARRUNOUT", 0x2197},
    {17, "COUNTERSUNK", 0x2335},
    {18, "COUNTERBORE", 0x2334},
    {19, "DEPTH", 0x21A7},
    {20, "CENTERLINE", 0x2104},
    {21, "OHM", 0x2126},
    {22, "SLOPE", 0x2333},
    {23, "CONICALTAPER", 0x2332},
    {24, "UPTRIANGLE", 0x25B3},
    {25, "SQUARE", 0x25A1},
    {26, "THREADPREFIX", 0},
    {66, "ARROW", 0xF056},
    {68, "DIAMETER", 0x2300},
    {69, "ENVELOPE", 0x24BA},
    {70, "FREESTATE", 0x24BB},
    {75, "ST", 0xF055},
    {76, "LEASTMATERIAL", 0x24C1},
    {77, "MAXMATERIAL", 0x24C2},
    {80, "PROJTOLZONE", 0x24C5},
    {81, "PERPENDICULAR", 0x22A5},
    {83, "NOACTUALSIZE", 0x24C8},
    {84, "TANGENTPLANE", 0x24C9},
    {85, "Unequally", 0x24CA},
    {242, "GREATEROREQUAL", 0x2265},
    {243, "LOWEROREQUAL", 0x2264},
};

// Latin-1 texts carry three of the symbols as single bytes.
constexpr std::pair<std::uint8_t, int> kLatin1Symbols[] = {{0xB1, 2}, {0xB0, 3}, {0xB5, 4}};

// Encodes at most three bytes, so a point above 0xFFFF does not fit. 0x00B1 takes the second
// branch and gives C2 B1; 0x2316 takes the third and gives E2 8C 96.
std::string Utf8(char32_t point) {
  std::string bytes;
  if (point < 0x80) {
    bytes += static_cast<char>(point);
  } else if (point < 0x800) {
    bytes += static_cast<char>(0xC0 | (point >> 6));
    bytes += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    bytes += static_cast<char>(0xE0 | (point >> 12));
    bytes += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (point & 0x3F));
  }
  return bytes;
}

// Joins each row of kSymbolRows with its UTF-8 bytes, in the same order. The thread prefix gets an
// empty sequence, which the matching code has to pass over.
struct SymbolTable {
  std::vector<std::string> utf8;
  std::vector<SymbolInfo> rows;

  SymbolTable() {
    utf8.reserve(std::size(kSymbolRows));
    for (const SymbolRow& row : kSymbolRows) utf8.push_back(row.point == 0 ? "" : Utf8(row.point));
    // A second pass, so that the strings the rows are made from are all in place and no later
    // push_back can move them.
    for (std::size_t i = 0; i < std::size(kSymbolRows); ++i)
      rows.push_back({kSymbolRows[i].code, kSymbolRows[i].name, utf8[i]});
  }
};

// Built on the first call and constant from then on. Symbols and FindSymbol hand out views and
// pointers into it, which hold because the rows are never changed or moved.
const SymbolTable& Table() {
  static const SymbolTable table;
  return table;
}

// The lead bytes of the multi-byte sequences in the table.
bool IsLead(std::uint8_t byte) { return byte == 0xC2 || byte == 0xE2 || byte == 0xEF; }

// Tells whether a symbol of the table starts with these two bytes. Character asks this only after
// no whole sequence matched, to decide whether a third byte belongs to the unmatched one.
bool IsKnownSecond(std::uint8_t lead, std::uint8_t second) {
  return std::ranges::any_of(Table().rows, [&](const SymbolInfo& row) {
    return row.utf8.size() >= 2 && static_cast<std::uint8_t>(row.utf8[0]) == lead &&
           static_cast<std::uint8_t>(row.utf8[1]) == second;
  });
}

// Tests plain ASCII ranges, independent of the locale. Bytes from 0x80 up are never letters, so
// they end a keyword.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Decides the branch in Apply: a property stores a value, a character goes into the text, a
// destination skips the rest of its group, and a special changes how the following input is read.
// The kOwn words are handled by ReadControl before it would call Apply.
enum class Kind { kProperty, kCharacter, kDestination, kSpecial, kOwn };

enum class Target {
  kNone,
  kBold,
  kScored,
  kItalic,
  kCharHeight,
  kSpacing,
  kRatio,
  kFont,
  kColor,
  kStrike,
  kOverline,
  kSubscript,
  kSuperscript,
  kAlignment,
  kParagraph,
  kSection,
  kDocument,
  kBinary,
  kHex,
  kSkipIfUnknown,
};

struct Keyword {
  std::string_view word;
  Kind kind;
  Target target = Target::kNone;
  int value = 0;  // The default, or the character of a character keyword.
  // Makes the table's value win over a written parameter: "\qc5" still sets the alignment to 2, as
  // "\qc" does.
  bool always = false;
  // Used as an unchecked index into paragraph_, section_ or document_, so a new row's slot must
  // lie within that array.
  int slot = 0;  // Within the paragraph, section or document properties.
};

// Searched from the top for an exact, case-sensitive match, so a word needs a single row and the
// order of rows is free. Without `always`, the value is only the default: "\b" sets 1 and "\b0"
// sets 0.
constexpr Keyword kKeywords[] = {
    {"b", Kind::kProperty, Target::kBold, 1},
    {"ul", Kind::kProperty, Target::kScored, 1},
    {"i", Kind::kProperty, Target::kItalic, 1},
    {"fs", Kind::kProperty, Target::kCharHeight, 1},
    {"expnd", Kind::kProperty, Target::kSpacing, 1},
    {"charscalex", Kind::kProperty, Target::kRatio, 1},
    {"f", Kind::kProperty, Target::kFont, 1},
    {"cf", Kind::kProperty, Target::kColor, 1},
    {"strike", Kind::kProperty, Target::kStrike, 1},
    {"ol", Kind::kProperty, Target::kOverline, 1},
    {"sub", Kind::kProperty, Target::kSubscript, 1},
    {"super", Kind::kProperty, Target::kSuperscript, 1},
    {"ql", Kind::kProperty, Target::kAlignment, 0, true},
    {"qr", Kind::kProperty, Target::kAlignment, 1, true},
    {"qc", Kind::kProperty, Target::kAlignment, 2, true},
    {"qj", Kind::kProperty, Target::kAlignment, 3, true},
    {"li", Kind::kProperty, Target::kParagraph, 0, false, 0},
    {"ri", Kind::kProperty, Target::kParagraph, 0, false, 1},
    {"fi", Kind::kProperty, Target::kParagraph, 0, false, 2},
    {"cols", Kind::kProperty, Target::kSection, 1, false, 0},
    {"sbknone", Kind::kProperty, Target::kSection, 0, true, 1},
    {"sbkcol", Kind::kProperty, Target::kSection, 1, true, 1},
    {"sbkeven", Kind::kProperty, Target::kSection, 2, true, 1},
    {"sbkodd", Kind::kProperty, Target::kSection, 3, true, 1},
    {"sbkpage", Kind::kProperty, Target::kSection, 4, true, 1},
    {"pgnx", Kind::kProperty, Target::kSection, 0, false, 2},
    {"pgny", Kind::kProperty, Target::kSection, 0, false, 2},
    {"pgndec", Kind::kProperty, Target::kSection, 0, true, 3},
    {"pgnucrm", Kind::kProperty, Target::kSection, 1, true, 3},
    {"pgnlcrm", Kind::kProperty, Target::kSection, 2, true, 3},
    {"pgnucltr", Kind::kProperty, Target::kSection, 3, true, 3},
    {"pgnlcltr", Kind::kProperty, Target::kSection, 4, true, 3},
    {"paperw", Kind::kProperty, Target::kDocument, 12240, false, 0},
    {"paperh", Kind::kProperty, Target::kDocument, 15480, false, 1},
    {"margl", Kind::kProperty, Target::kDocument, 1800, false, 2},
    {"margr", Kind::kProperty, Target::kDocument, 1800, false, 3},
    {"margt", Kind::kProperty, Target::kDocument, 1440, false, 4},
    {"margb", Kind::kProperty, Target::kDocument, 1440, false, 5},
    {"pgnstart", Kind::kProperty, Target::kDocument, 1, true, 6},
    {"facingp", Kind::kProperty, Target::kDocument, 1, true, 7},
    {"landscape", Kind::kProperty, Target::kDocument, 1, true, 8},
    {"par", Kind::kCharacter, Target::kNone, '\n'},
    {"tab", Kind::kCharacter, Target::kNone, '\t'},
    {"ldblquote", Kind::kCharacter, Target::kNone, '"'},
    {"rdblquote", Kind::kCharacter, Target::kNone, '"'},
    {"{", Kind::kCharacter, Target::kNone, '{'},
    {"}", Kind::kCharacter, Target::kNone, '}'},
    {"\\", Kind::kCharacter, Target::kNone, '\\'},
    {"bin", Kind::kSpecial, Target::kBinary},
    {"'", Kind::kSpecial, Target::kHex},
    {"*", Kind::kSpecial, Target::kSkipIfUnknown},
    {"fonttbl", Kind::kOwn},
    {"symb", Kind::kOwn},
};

// The text of these groups is dropped. The colour words are here too: ReadControl has already
// taken their numbers when Apply looks them up, so just the separators between them are left to
// skip.
constexpr std::string_view kDestinations[] = {
    "author",  "buptim",  "colortbl", "comment",  "creatim", "doccomm",    "footer",
    "footerf", "footerl", "footerr",  "footnote", "ftncn",   "ftnsep",     "ftnsepc",
    "header",  "headerf", "headerl",  "headerr",  "info",    "keywords",   "operator",
    "pict",    "printim", "private1", "revtim",   "rxe",     "stylesheet", "subject",
    "tc",      "title",   "txe",      "xe",       "red",     "green",      "blue",
};

// Destinations are searched first, so a word listed in both tables would count as a destination.
// An empty result means an unknown word, which Apply ignores unless "\*" came before it.
std::optional<Keyword> FindKeyword(std::string_view word) {
  if (std::ranges::find(kDestinations, word) != std::end(kDestinations))
    return Keyword{word, Kind::kDestination};
  const auto found = std::ranges::find(kKeywords, word, &Keyword::word);
  if (found == std::end(kKeywords)) return std::nullopt;
  return *found;
}

// The fonts whose presence keeps symbolFont_ raised in ReadControl; the comparison is exact.
bool IsSymbolFontName(std::string_view name) {
  return name == "SYM1" || name == "SYM2" || name == "SYM3" || name == "SYM4";
}

int HexDigit(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// An index counts from 1; 0 takes the first entry, and a negative one none.
template <class Entry>
const Entry* Select(const std::vector<Entry>& table, int index, bool zeroAndBelowFirst) {
  // With nothing to choose from the result is null, and MakeStyle then keeps the style's own font
  // name or uses black.
  if (table.empty()) return nullptr;
  // An index past the end falls back to the first entry: with three entries, 3 gives the third and
  // 5 gives the first.
  if (index > 0)
    return static_cast<std::size_t>(index) <= table.size() ? &table[index - 1] : &table[0];
  if (index == 0 || zeroAndBelowFirst) return &table[0];
  return nullptr;
}

}  // namespace

// Gives one digit for each character of the text, '1' where the character is a symbol code: a
// plain letter followed by a symbol gives "01".
std::string RichText::Marks() const {
  std::string marks;
  for (const bool symbol : symbols) marks += symbol ? '1' : '0';
  return marks;
}

bool RichText::HasSymbols() const { return std::ranges::find(symbols, true) != symbols.end(); }

std::span<const SymbolInfo> Symbols() { return Table().rows; }

// The match is exact, including case: "Unequally" is found in that spelling alone.
std::optional<int> SymbolCodeByName(std::string_view name) {
  const auto found = std::ranges::find(Table().rows, name, &SymbolInfo::name);
  if (found == Table().rows.end()) return std::nullopt;
  return found->code;
}

// Null for a code without a row. Otherwise the pointer goes into the shared table and stays valid
// after the call.
const SymbolInfo* FindSymbol(int code) {
  const auto found = std::ranges::find(Table().rows, code, &SymbolInfo::code);
  return found == Table().rows.end() ? nullptr : &*found;
}

// Parses a text with its own font and colour tables. The output and style start afresh, except for
// the alignment, which carries over from the call before. The result is returned whatever the
// status; status_ tells whether the reading got to a proper end.
RichText CC5RtfParser::Parse(std::string_view text, TextStyle* style, bool symbolMode) {
  symbolMode_ = symbolMode;
  out_ = {};
  ended_ = false;
  const int alignment = style_.alignment;
  style_ = TextStyle{};
  style_.alignment = alignment;
  status_ = Read(text);
  RichText result = out_;
  if (depth_ > 0) CloseGroup();
  // Has to come before the tables are cleared, since MakeStyle looks the font and colour indexes
  // up in them.
  if (style != nullptr) *style = MakeStyle();
  fonts_.clear();
  colors_.clear();
  building_ = {};
  return result;
}

// Unlike Parse, leaves style_, symbolMode_ and the font and colour tables as they are, so the text
// is read under the settings already in force and its own keywords change them further.
RichText CC5RtfParser::ParsePlain(std::string_view text) {
  out_ = {};
  ended_ = false;
  status_ = Read(text);
  RichText result = out_;
  if (depth_ > 0) CloseGroup();
  return result;
}

// Resolves the indexes only now, on a copy. A negative font index leaves the name in style_
// unchanged, while a negative colour index takes the first colour.
TextStyle CC5RtfParser::MakeStyle() const {
  TextStyle style = style_;
  if (const std::string* font = Select(fonts_, fontIndex_, false)) style.fontName = *font;
  const std::array<int, 3>* color = Select(colors_, colorIndex_, true);
  style.color = color != nullptr ? *color : std::array<int, 3>{0, 0, 0};
  return style;
}

void CC5RtfParser::OpenGroup() {
  // A group ends a hex escape that it cuts, or the escape would resume after the group with the
  // group's digits and never end.
  const Input kept = input_ == Input::kHex ? Input::kNormal : input_;
  // The destination is saved but not reset, so a group inside a skipped group is skipped too.
  // style_ is not saved: a property set inside a group stays in force after it, as one style
  // describes the whole text.
  stack_.push_back({destination_, kept, paragraph_, section_, document_});
  ++depth_;
  input_ = Input::kNormal;
}

void CC5RtfParser::CloseGroup() {
  if (!stack_.empty()) {
    const Saved& saved = stack_.back();
    destination_ = saved.destination;
    input_ = saved.input;
    paragraph_ = saved.paragraph;
    section_ = saved.section;
    document_ = saved.document;
    stack_.pop_back();
  }
  // Falls even when no group was open. The resulting -1 is how Read notices a '}' without its '{'.
  --depth_;
}

// Consumes the text byte by byte and hands control words to ReadControl, braces to the group
// functions and the rest to Character. It stops at the first error, leaving in out_ what was
// emitted so far.
RtfStatus CC5RtfParser::Read(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (depth_ < 0) return RtfStatus::kUnbalancedClose;
    const auto byte = static_cast<std::uint8_t>(text[at++]);
    // Comes before the switch because the bytes after "\bin" are data: a brace or backslash among
    // them must not act as syntax.
    if (input_ == Input::kRaw) {
      Character(byte, text, at);
      continue;
    }
    switch (byte) {
      case '\n':
      // Line ends in the source are only layout; a line break in the text comes from "\par".
      case '\r':
        continue;
      case '\\':
        if (const RtfStatus status = ReadControl(text, at); status != RtfStatus::kDone)
          return status;
        continue;
      case '{':
        OpenGroup();
        continue;
      case '}':
        CloseGroup();
        continue;
      default:
        break;
    }
    if (input_ == Input::kHex) {
      const int digit = HexDigit(byte);
      if (digit < 0) return RtfStatus::kBadHex;
      // For "\'b1" the value goes from 0 to 11 and then to 11 * 16 + 1 = 177, or 0xB1, which
      // symbol mode turns into the PLUSMINUS code.
      hexValue_ = hexValue_ * 16 + digit;
      if (++hexDigits_ == 2) {
        input_ = Input::kNormal;
        Character(static_cast<std::uint8_t>(hexValue_), text, at);
      }
      continue;
    }
    Character(byte, text, at);
  }
  // Repeats the test at the loop's head for a text whose last byte is the surplus '}', as in "a}".
  if (depth_ < 0) return RtfStatus::kUnbalancedClose;
  if (depth_ > 0) return RtfStatus::kGroupsOpen;
  return RtfStatus::kDone;
}

// Called with `at` just past the backslash, and leaves it at the first byte that is not part of
// the control word.
RtfStatus CC5RtfParser::ReadControl(std::string_view text, std::size_t& at) {
  if (at >= text.size()) return RtfStatus::kCutShort;
  // A control symbol such as "\{" or "\'" is a single character: it has no parameter, and a space
  // after it is text.
  if (!IsLetter(text[at])) return Apply(text.substr(at++, 1), false, 0);

  const std::size_t start = at;
  while (at < text.size() && IsLetter(text[at])) ++at;
  // The loop has passed all the letters, so an overlong word is cut for the lookup but none of its
  // letters leak into the text.
  const std::string_view keyword = text.substr(start, std::min(at - start, kMaxWord));
  // This word and the next have bodies in a form of their own, so they are read directly from the
  // text. Being known words, they also cancel a preceding "\*".
  if (keyword == "fonttbl") {
    skipIfUnknown_ = false;
    return ReadFontTable(text, at);
  }
  if (keyword == "symb") {
    skipIfUnknown_ = false;
    return ReadSymbolField(text, at);
  }

  bool negative = false;
  if (at < text.size() && text[at] == '-') {
    negative = true;
    if (keyword == "dsindex") symbolFont_ = true;
    if (++at >= text.size()) return RtfStatus::kCutShort;
  }
  bool hasParameter = false;
  unsigned long magnitude = 0;
  for (std::size_t digits = 0; at < text.size() && IsDigit(text[at]); ++at, ++digits) {
    hasParameter = true;
    // Digits past the limit are read and dropped, so that they cannot overflow the value.
    if (digits < kMaxWord) magnitude = std::min(magnitude * 10 + (text[at] - '0'), 0x7FFFFFFFul);
  }
  // The clamp to 0x7FFFFFFF lets the value be negated and cast to int without overflow.
  const long parameter = negative ? -static_cast<long>(magnitude) : static_cast<long>(magnitude);
  if (hasParameter) lastParameter_ = magnitude;

  // A minus sign after "dsindex" raises symbolFont_; a positive parameter that selects a font
  // outside the four symbol fonts lowers it. The number after the minus is negative and so does
  // not lower it again.
  if (symbolFont_ && hasParameter && parameter > 0 &&
      static_cast<std::size_t>(parameter) <= fonts_.size() &&
      !IsSymbolFontName(fonts_[static_cast<std::size_t>(parameter) - 1]))
    symbolFont_ = false;
  if (keyword == "red") building_[0] = static_cast<int>(parameter);
  if (keyword == "green") building_[1] = static_cast<int>(parameter);
  // The blue part completes an entry, so it has to come last: "\red255\green0\blue0" appends {255,
  // 0, 0}, which "\cf1" then selects.
  if (keyword == "blue") {
    building_[2] = static_cast<int>(parameter);
    colors_.push_back(building_);
    building_ = {};
  }
  // An alignment word is the point where the font found so far takes effect: it switches symbol
  // mode on or off for the text that follows and uses up symbolFont_.
  if (keyword == "ql" || keyword == "qr" || keyword == "qc" || keyword == "qj") {
    symbolMode_ = symbolFont_;
    symbolFont_ = false;
  }
  // One space only ends the control word and is dropped; a second one is text.
  if (at < text.size() && text[at] == ' ') ++at;
  return Apply(keyword, hasParameter, parameter);
}

// Reads entries by position, as in "{\f1 SYM1;}{\f2 SYM2;}": past the brace, past four bytes, then
// the name up to ';'. The number in an entry is not looked at; its place in the list is what "\f"
// selects.
RtfStatus CC5RtfParser::ReadFontTable(std::string_view text, std::size_t& at) {
  if (at < text.size()) ++at;
  while (at < text.size()) {
    constexpr std::size_t kEntryHead = 4;  // As in "\f1 ".
    if (text.size() - at < kEntryHead) return RtfStatus::kCutShort;
    at += kEntryHead;
    const std::size_t end = text.find(';', at);
    if (end == std::string_view::npos) return RtfStatus::kCutShort;
    fonts_.emplace_back(text.substr(at, std::min(end - at, kMaxName)));
    at = end + 1;
    if (text.substr(at, 2) == "}{") {
      at += 2;
      continue;
    }
    if (at < text.size() && text[at] == '}') at = std::min(at + 2, text.size());
    break;
  }
  return RtfStatus::kDone;
}

// Reads a named symbol: " <DIAMETER>}" after the word emits code 68, marked as a symbol, whether
// or not symbol mode is on. An unknown name emits nothing and is no error.
RtfStatus CC5RtfParser::ReadSymbolField(std::string_view text, std::size_t& at) {
  if (at < text.size()) ++at;
  const std::size_t open = text.find('<', at);
  if (open == std::string_view::npos) return at = text.size(), RtfStatus::kCutShort;
  const std::size_t close = text.find('>', open + 1);
  if (close == std::string_view::npos) return at = text.size(), RtfStatus::kCutShort;
  const std::size_t group = text.find('}', close + 1);
  if (group == std::string_view::npos) return at = text.size(), RtfStatus::kCutShort;
  const std::string_view name = text.substr(open + 1, close - open - 1);
  // Stops on the brace, not after it, so that Read closes the group and restores its state.
  at = group;
  if (destination_ == Destination::kNormal && name.size() <= kMaxName)
    if (const std::optional<int> code = SymbolCodeByName(name))
      Emit(static_cast<std::uint8_t>(*code), true);
  return RtfStatus::kDone;
}

// Carries out one control word. Properties change the state, characters go through Character and
// so obey skipping, and unknown words do nothing by themselves.
RtfStatus CC5RtfParser::Apply(std::string_view keyword, bool hasParameter, long parameter) {
  const std::optional<Keyword> found = FindKeyword(keyword);
  if (!found) {
    // "\*" marks a group that may be ignored by a reader that does not know its keyword. The skip
    // lasts until CloseGroup restores the destination.
    if (skipIfUnknown_) destination_ = Destination::kSkip;
    skipIfUnknown_ = false;
    return RtfStatus::kDone;
  }
  skipIfUnknown_ = false;
  const bool skipping = destination_ == Destination::kSkip;
  switch (found->kind) {
    case Kind::kCharacter: {
      std::size_t none = 0;
      // An empty text is passed because the character stands for itself: there are no following
      // bytes to join it with.
      Character(static_cast<std::uint8_t>(found->value), {}, none);
      return RtfStatus::kDone;
    }
    case Kind::kDestination:
      destination_ = Destination::kSkip;
      return RtfStatus::kDone;
    case Kind::kOwn:
      return RtfStatus::kDone;
    case Kind::kSpecial:
      // Unlike the other two specials, this one acts in a skipped group as well, since the data's
      // braces would otherwise upset the count of groups.
      if (found->target == Target::kBinary) {
        input_ = Input::kRaw;
        rawLeft_ = static_cast<long>(lastParameter_);
      } else if (!skipping && found->target == Target::kHex) {
        input_ = Input::kHex;
        hexDigits_ = 0;
        hexValue_ = 0;
      } else if (!skipping && found->target == Target::kSkipIfUnknown) {
        skipIfUnknown_ = true;
      }
      return RtfStatus::kDone;
    case Kind::kProperty:
      break;
  }

  const long value = hasParameter && !found->always ? parameter : found->value;
  const auto asInt = static_cast<int>(value);
  switch (found->target) {
    case Target::kBold:
      style_.bold = asInt;
      break;
    case Target::kScored:
      style_.scored = asInt;
      break;
    case Target::kItalic:
      style_.italic = asInt;
      break;
    case Target::kCharHeight:
      // The parameter counts thousandths: "\fs3500" gives 3.5. The ratio below counts tenths, so
      // "\charscalex1000" gives 100.
      style_.charHeight = static_cast<double>(value) / 1000.0;
      break;
    case Target::kSpacing:
      style_.spacing = static_cast<double>(value) / 1000.0;
      break;
    case Target::kRatio:
      style_.ratio = static_cast<double>(value) / 10.0;
      break;
    case Target::kFont:
      fontIndex_ = asInt;
      break;
    case Target::kColor:
      colorIndex_ = asInt;
      break;
    case Target::kStrike:
      style_.strike = value != 0;
      break;
    case Target::kOverline:
      style_.overline = value != 0;
      break;
    case Target::kSubscript:
      style_.subscript = value != 0;
      break;
    case Target::kSuperscript:
      style_.superscript = value != 0;
      break;
    case Target::kAlignment:
      style_.alignment = asInt & 0xFF;
      break;
    case Target::kParagraph:
      paragraph_[found->slot] = value;
      break;
    case Target::kSection:
      section_[found->slot] = value;
      break;
    case Target::kDocument:
      document_[found->slot] = value;
      break;
    // Reached only if a property row of kKeywords has a target without a case here.
    default:
      return RtfStatus::kBadKeyword;
  }
  return RtfStatus::kDone;
}

// The only place that appends to out_. It adds to the characters and the marks together, so both
// keep the same length and an index fits either.
void CC5RtfParser::Emit(std::uint8_t code, bool symbol) {
  if (ended_) return;
  // A zero, for instance from "\'00", ends the text. Parsing goes on, so later keywords and braces
  // still count for the style and the status.
  if (code == 0) {
    ended_ = true;
    return;
  }
  out_.chars += static_cast<char>(code);
  out_.symbols.push_back(symbol);
}

// Takes one byte of content, with `at` already past it. In symbol mode it may read on in `text`
// and move `at` over the bytes it joins.
void CC5RtfParser::Character(std::uint8_t byte, std::string_view text, std::size_t& at) {
  // Counts before the skip test, so that raw input also ends inside a skipped group. With "\bin3"
  // the count goes 2, 1, 0 and the third byte is the last raw one.
  if (input_ == Input::kRaw && --rawLeft_ <= 0) input_ = Input::kNormal;
  if (destination_ == Destination::kSkip) return;
  if (!symbolMode_) return Emit(byte, false);
  if (byte == 'M') return Emit(kThreadPrefixCode, true);

  const auto next = [&](std::size_t offset) -> int {
    return at + offset < text.size() ? static_cast<std::uint8_t>(text[at + offset]) : -1;
  };
  if (IsLead(byte)) {
    for (const SymbolInfo& row : Table().rows) {
      const std::string_view seq = row.utf8;
      if (seq.empty() || static_cast<std::uint8_t>(seq[0]) != byte) continue;
      bool match = true;
      for (std::size_t k = 1; k < seq.size() && match; ++k)
        match = next(k - 1) == static_cast<std::uint8_t>(seq[k]);
      if (match) {
        // The lead byte is already consumed, so only the rest is passed: E2 8C 80 moves `at` by
        // two and becomes the single code 68.
        at += seq.size() - 1;
        return Emit(static_cast<std::uint8_t>(row.code), true);
      }
    }
    // No symbol matched, so the bytes go out as plain characters. Taking them here keeps a
    // trailing byte from being read as a Latin-1 symbol: in E2 8C B1 the last byte would otherwise
    // become PLUSMINUS.
    Emit(byte, false);
    const int second = next(0);
    if (second < 0) return;
    Emit(static_cast<std::uint8_t>(second), false);
    ++at;
    const int third = next(0);
    // A C2 sequence has two bytes and is complete. For the other leads, if no symbol shares the
    // first two bytes, the third is left to be read as a byte of its own.
    if (byte != 0xC2 && third >= 0 && IsKnownSecond(byte, static_cast<std::uint8_t>(second))) {
      Emit(static_cast<std::uint8_t>(third), false);
      ++at;
    }
    return;
  }
  // Reached only by bytes that are not part of a sequence handled above, so the B0 in C2 B0 does
  // not count twice, while a lone B0 gives DEGREE.
  for (const auto& [latin1, code] : kLatin1Symbols)
    if (byte == latin1) return Emit(static_cast<std::uint8_t>(code), true);
  Emit(byte, false);
}

}  // namespace quilmora::v5::annotation
