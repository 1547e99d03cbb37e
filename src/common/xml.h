// xml.h: a reader of small XML documents from untrusted text, into a tree of elements.
//
// It keeps what a reader of a document's data asks for: elements, their attributes and the text
// that opens each one. Declarations, comments and document types are checked for their end and
// dropped. Entities are decoded, and line ends become "\n".
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quilmora {

class XmlElement {
 public:
  const std::string& Name() const { return name_; }
  // The value of the attribute of that name, or null.
  const char* Attribute(std::string_view name) const;
  // The text before any child element, as its first child, or null: "<a>x<b/></a>" has "x",
  // "<a><b/>x</a>" has none, and white space alone between two tags is no text.
  const char* Text() const { return text_ ? text_->c_str() : nullptr; }
  // The i-th child element of that name, or null.
  const XmlElement* Child(std::string_view name, std::size_t index = 0) const;
  std::vector<const XmlElement*> Children(std::string_view name) const;
  // The first child element of any name, or null.
  const XmlElement* FirstChild() const { return children_.empty() ? nullptr : children_[0].get(); }

 private:
  friend class XmlParser;

  std::string name_;
  std::vector<std::pair<std::string, std::string>> attributes_;
  std::optional<std::string> text_;
  std::vector<std::unique_ptr<XmlElement>> children_;
};

// The document, a nameless element whose children are those at the top, or nothing if the text
// is empty or not well-formed: an element left open or closed by another name, an attribute given
// twice, text after the last tag, a declaration after anything else, or elements nested deeper
// than a document has reason to. The text ends at its first NUL.
std::optional<XmlElement> ParseXml(std::string_view text);

}  // namespace quilmora
