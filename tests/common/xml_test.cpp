// xml_test.cpp: the tree, its decoding of text, and what makes a text ill-formed.
#include <gtest/gtest.h>

#include <string>

#include "common/xml.h"

namespace quilmora {
namespace {

// Feeds literal XML to ParseXml and checks either the tree that comes back or the refusal. A
// successful parse gives a document whose Child and FirstChild lead to elements, and names,
// attributes and text are read from those; a text that is not well formed gives a result that
// tests false. The cases run from plain structure through decoding and malformed input to an
// embedded NUL and deep nesting.
TEST(Xml, ElementsAttributesAndTextFormATree) {
  const auto document = ParseXml(
      "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- made by hand -->\n"
      "<Root Version = '7'>\n  <TPS><Na V=\"first\"/></TPS>\n  <View/>\n"
      "  <TPS><Na V=\"second\"/><Buf>  AAEC  </Buf></TPS>\n</Root>\n");
  ASSERT_TRUE(document);
  const XmlElement* root = document->FirstChild();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Name(), "Root");
  EXPECT_STREQ(root->Attribute("Version"), "7");
  EXPECT_EQ(root->Attribute("Missing"), nullptr);
  EXPECT_EQ(root->Text(), nullptr);  // Only white space before its first child.

  const auto tps = root->Children("TPS");
  ASSERT_EQ(tps.size(), 2u);
  // The index counts from zero among children of that name, so with two TPS elements 1 is the last
  // and 2 gives null.
  EXPECT_EQ(root->Child("TPS", 1), tps[1]);
  EXPECT_EQ(root->Child("TPS", 2), nullptr);
  EXPECT_STREQ(tps[1]->Child("Na")->Attribute("V"), "second");
  EXPECT_STREQ(tps[1]->Child("Buf")->Text(), "  AAEC  ");
}

TEST(Xml, TextAndAttributesAreDecoded) {
  struct Case {
    const char* xml;
    const char* text;
    const char* attribute;
  };
  // A CR and an LF side by side make one line break in either order, and a lone CR makes one too:
  // "\n\r" between three and four becomes a single "\n". A null text means that Text() must return
  // null, as for "<b/>y", where the characters come only after a child.
  const Case cases[] = {
      {"<a v='&lt;&amp;&gt;&quot;&apos;'>1 &lt; 2</a>", "1 < 2", "<&>\"'"},
      {"<a v='&#65;&#x42;&#xe9;'>&#x20AC;</a>", "\xE2\x82\xAC", "AB\xC3\xA9"},
      // What is not an entity stays as it is.
      {"<a v='&nbsp; &#xZ; &#; &amp'>&unknown;</a>", "&unknown;", "&nbsp; &#xZ; &#; &amp"},
      {"<a v='x\r\ny'>one\r\ntwo\rthree\n\rfour</a>", "one\ntwo\nthree\nfour", "x\ny"},
      // Character data is taken as written, and text keeps the white space that leads it.
      {"<a v=''><![CDATA[<&amp;>]]></a>", "<&amp;>", ""},
      {"<a v=''> \n x<b/>y</a>", " \n x", ""},
      {"<a v=''><b/>y</a>", nullptr, ""},
      {"<a v=''><!-- note -->y</a>", "y", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    const auto document = ParseXml(c.xml);
    ASSERT_TRUE(document);
    const XmlElement* a = document->Child("a");
    ASSERT_NE(a, nullptr);
    if (c.text != nullptr)
      EXPECT_STREQ(a->Text(), c.text);
    else
      EXPECT_EQ(a->Text(), nullptr);
    EXPECT_STREQ(a->Attribute("v"), c.attribute);
  }
}

TEST(Xml, IllFormedTextIsRefused) {
  const char* const cases[] = {
      "",
      "   \n",
      "<a>",
      "<a><b></a></b>",
      "<a></b>",
      "<a v='1' v='2'/>",
      "<a v=1/>",
      "<a v='1/>",
      "<a/>text after",
      "<a><!-- open </a>",
      "<a><![CDATA[ open </a>",
      "<a/><?xml version='1.0'?>",
      "<a><?pi?></a>",
      "<1a/>",
      "< />",
      "<a/ >",
  };
  for (const char* xml : cases) EXPECT_FALSE(ParseXml(xml)) << xml;
}

TEST(Xml, TheTextEndsAtItsFirstNul) {
  // The length is explicit because construction from a plain literal would stop at the NUL: 8
  // characters of element, the NUL and 3 of "<b>" make 12. The unclosed "<b>" would make the parse
  // fail if it were read.
  const std::string padded("<a>x</a>\0<b>", 12);
  const auto document = ParseXml(padded);
  ASSERT_TRUE(document);
  EXPECT_STREQ(document->Child("a")->Text(), "x");
  // Cut at its NUL, this leaves only "<a>", which is never closed.
  EXPECT_FALSE(ParseXml(std::string("<a>\0</a>", 8)));
}

TEST(Xml, DepthIsBounded) {
  const auto nested = [](int depth) {
    std::string xml;
    for (int i = 0; i < depth; ++i) xml += "<a>";
    for (int i = 0; i < depth; ++i) xml += "</a>";
    return xml;
  };
  // These two depths only bracket the limit; its exact value is not pinned here.
  EXPECT_TRUE(ParseXml(nested(400)));
  EXPECT_FALSE(ParseXml(nested(100000)));
}

}  // namespace
}  // namespace quilmora
