// xml.cpp: one pass over the text with a stack of the open elements, so depth costs no recursion.
#include "common/xml.h"

#include <algorithm>

namespace quilmora {
namespace {

// Deeper than any document's data; it bounds the stack that a hostile text can build.
constexpr std::size_t kMaxDepth = 500;

// Wider than XML's own white space, which lacks \v and \f, and independent of the locale.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsNameStart(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // Bytes from 0x80 up are let through undecoded, so names with non-ASCII UTF-8 letters stay
  // whole.
  return byte >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ':' || c == '_';
}

bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; }

// The size of the code picks one to four bytes: 0x20AC gives E2 82 AC. A code of 0x200000 or more
// appends nothing.
void AppendUtf8(std::string& out, unsigned long code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x200000) {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// "&#65;" or "&#x41;" at the start of `text`: its length, or 0 if it is not one.
std::size_t CharacterReference(std::string_view text, std::string& out) {
  // The caller has already matched "&#", so digits start at 2, or at 3 after a lower-case "x".
  const bool hex = text.size() > 2 && text[2] == 'x';
  const std::size_t first = hex ? 3 : 2, end = text.find(';', first);
  // At most eight digits, so `code` cannot overflow even where unsigned long has 32 bits.
  if (end == std::string_view::npos || end == first || end - first > 8) return 0;
  unsigned long code = 0;
  for (const char c : text.substr(first, end - first)) {
    int digit = 0;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return 0;
    // For "&#x41;" the code goes from 4 to 4 * 16 + 1 = 65, and the length returned is 6.
    code = code * (hex ? 16 : 10) + digit;
  }
  AppendUtf8(out, code);
  return end + 1;
}

// Line ends become "\n"; with `entities`, the five named ones and character references are
// decoded, and any other "&" is kept as it is.
std::string Decode(std::string_view raw, bool entities) {
  static constexpr std::pair<std::string_view, char> kNamed[] = {
      {"&quot;", '"'}, {"&amp;", '&'}, {"&apos;", '\''}, {"&lt;", '<'}, {"&gt;", '>'}};
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size();) {
    const char c = raw[i];
    if (c == '\r' || c == '\n') {
      const char pair = c == '\r' ? '\n' : '\r';
      // "\r\n" and "\n\r" count as one line end, while "\n\n" stays two.
      i += i + 1 < raw.size() && raw[i + 1] == pair ? 2 : 1;
      out += '\n';
      continue;
    }
    if (entities && c == '&') {
      const std::string_view rest = raw.substr(i);
      if (rest.starts_with("&#")) {
        // On 0 nothing has been appended, so control falls through and the "&" is copied as plain
        // text.
        if (const std::size_t length = CharacterReference(rest, out)) {
          i += length;
          continue;
        }
      } else if (const auto* named = std::ranges::find_if(
                     kNamed, [&](const auto& entity) { return rest.starts_with(entity.first); });
                 named != std::end(kNamed)) {
        // The decoded character goes straight to the output and is not read again, so "&amp;lt;"
        // ends as "&lt;" and not "<".
        out += named->second;
        i += named->first.size();
        continue;
      }
    }
    out += c;
    ++i;
  }
  return out;
}

}  // namespace

// Null means that the attribute is absent, which differs from an empty value. The pointer leads
// into this element's own string.
const char* XmlElement::Attribute(std::string_view name) const {
  for (const auto& [key, value] : attributes_)
    if (key == name) return value.c_str();
  return nullptr;
}

const XmlElement* XmlElement::Child(std::string_view name, std::size_t index) const {
  // `index` drops only on a name match, because && skips the decrement otherwise: with children a,
  // b, a, index 1 of "a" is the third child.
  for (const auto& child : children_)
    if (child->name_ == name && index-- == 0) return child.get();
  return nullptr;
}

// Pointers in document order; the elements stay owned by this one.
std::vector<const XmlElement*> XmlElement::Children(std::string_view name) const {
  std::vector<const XmlElement*> found;
  for (const auto& child : children_)
    if (child->name_ == name) found.push_back(child.get());
  return found;
}

// Reads one text from front to back. The steps below advance `at_`, and an ill-formed construct
// makes Parse give up with no partial result. The parser only views the text, which must outlive
// it.
class XmlParser {
 public:
  explicit XmlParser(std::string_view text) : text_(text.substr(0, text.find('\0'))) {}

  std::optional<XmlElement> Parse() {
    SkipSpace();
    // The byte order mark is not white space; left in place, it would be read as text.
    if (Rest().starts_with("\xEF\xBB\xBF")) at_ += 3;
    if (at_ == text_.size()) return std::nullopt;
    // A nameless element that holds the top-level ones as children; there may be several.
    XmlElement document;
    // Beside each open element: whether anything but a comment has come inside it yet.
    std::vector<std::pair<XmlElement*, bool>> open{{&document, false}};
    bool onlyDeclarations = true;
    while (true) {
      const std::size_t start = at_;
      SkipSpace();
      if (at_ == text_.size()) break;
      // References into `open`: they dangle once it grows or shrinks, so they are fetched afresh
      // on each round.
      auto& [parent, filled] = open.back();
      const bool atTop = open.size() == 1;
      if (Take("<?")) {
        // Such instructions may only stand at the top, before anything else; even a comment ahead
        // of one makes the parse fail.
        if (!Until("?>") || !atTop || !onlyDeclarations) return std::nullopt;
        continue;
      }
      onlyDeclarations = false;
      if (Take("<!--")) {
        if (!Until("-->")) return std::nullopt;
      } else if (Take("<![CDATA[")) {
        const auto body = Until("]]>");
        if (!body) return std::nullopt;
        // Only the first content sets the text: "<a>x<b/>y</a>" keeps "x" and drops "y". Entities
        // in CDATA stay as written.
        if (!filled) parent->text_ = Decode(*body, false);
        filled = true;
      } else if (Take("<!")) {
        // This branch must follow the two above, whose openings also start with "<!". Like a
        // comment, what it skips leaves `filled` alone.
        if (!Until(">")) return std::nullopt;
      } else if (Take("<")) {
        SkipSpace();
        const bool closing = Take("/");
        auto element = std::make_unique<XmlElement>();
        element->name_ = Name();
        bool sealed = false;
        if (element->name_.empty() || !Attributes(*element, sealed)) return std::nullopt;
        if (closing) {
          if (sealed) return std::nullopt;
          // A closing tag with nothing open ends the document.
          if (atTop) break;
          if (element->name_ != parent->name_) return std::nullopt;
          open.pop_back();
          continue;
        }
        // Taken before the move below empties `element`. The child lives on the heap, so the
        // pointer stays good as its parent gains more children.
        XmlElement* child = element.get();
        parent->children_.push_back(std::move(element));
        // Set before emplace_back, which may reallocate `open`.
        filled = true;
        if (sealed) continue;
        // `open` counts the document too, so 500 elements can be open at once and a further one
        // fails unless it closes itself.
        if (open.size() > kMaxDepth) return std::nullopt;
        open.emplace_back(child, false);
      } else {
        // Text runs to the next tag and keeps the white space before it.
        at_ = start;
        const auto body = Until("<");
        // Text must be followed by a tag, so "<a/>x" fails.
        if (!body) return std::nullopt;
        // Until has moved past the "<", which the next round needs to see.
        --at_;
        if (!filled) parent->text_ = Decode(*body, true);
        filled = true;
      }
    }
    // The text ended with an element still open.
    if (open.size() > 1) return std::nullopt;
    return document;
  }

 private:
  std::string_view Rest() const { return text_.substr(at_); }

  // Moves only on a match, so Parse can try one opening after another from the same place.
  bool Take(std::string_view word) {
    if (!Rest().starts_with(word)) return false;
    at_ += word.size();
    return true;
  }

  void SkipSpace() {
    while (at_ < text_.size() && IsSpace(text_[at_])) ++at_;
  }

  // What lies before `end`, moving past it; nothing if it never comes.
  std::optional<std::string_view> Until(std::string_view end) {
    const std::size_t found = text_.find(end, at_);
    if (found == std::string_view::npos) return std::nullopt;
    const std::string_view before = text_.substr(at_, found - at_);
    at_ = found + end.size();
    return before;
  }

  // Empty, with nothing consumed, if no name starts here.
  std::string Name() {
    const std::size_t start = at_;
    if (at_ < text_.size() && IsNameStart(text_[at_]))
      while (++at_ < text_.size() && IsNameChar(text_[at_])) {
      }
    return std::string(text_.substr(start, at_ - start));
  }

  // Up to and past the tag's ">" or "/>"; `sealed` tells the second.
  bool Attributes(XmlElement& element, bool& sealed) {
    while (true) {
      SkipSpace();
      if (at_ == text_.size()) return false;
      if (Take(">")) return true;
      if (Take("/>")) return sealed = true;
      if (!IsNameStart(text_[at_])) return false;
      std::string name = Name();
      SkipSpace();
      if (!Take("=")) return false;
      SkipSpace();
      if (at_ == text_.size() || (text_[at_] != '"' && text_[at_] != '\'')) return false;
      const char quote = text_[at_++];
      const auto value = Until(std::string_view(&quote, 1));
      // The value may hold the other kind of quote, or ">". A name given twice fails the whole
      // parse.
      if (!value || element.Attribute(name) != nullptr) return false;
      element.attributes_.emplace_back(std::move(name), Decode(*value, true));
    }
  }

  std::string_view text_;
  // The next byte to read, never past the end of `text_`, as Rest needs for its substr.
  std::size_t at_ = 0;
};

// The elements hold decoded copies, so the result does not depend on `text` afterwards.
std::optional<XmlElement> ParseXml(std::string_view text) { return XmlParser(text).Parse(); }

}  // namespace quilmora
