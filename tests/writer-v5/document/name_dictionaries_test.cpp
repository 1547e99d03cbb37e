// name_dictionaries_test.cpp: the numbers that each table gives, and what a save leaves.
#include "writer-v5/document/name_dictionaries.h"

#include <gtest/gtest.h>

namespace quilmora::writer {
namespace {

// The two tables tested here answer a repeated text with its first number but still spend a number
// on the repeat. Object names start at 130, so the second add uses up 131 and the counter, which
// holds the next free number, stands at 132.
TEST(NameDictionaries, EachAddTakesANumberAndARepeatedTextKeepsItsFirst) {
  NameDictionaries names;
  names.partObjects.Add("GSMPoint");
  names.partObjects.Add("GSMPoint");
  EXPECT_EQ(names.partObjects.Find("GSMPoint"), 130);
  EXPECT_EQ(names.partObjects.Counter(), 132);

  NameTable& classes = names.drawing.classes;
  classes.Add("CATCatalogManager");
  classes.Add("GenerElts");
  // This repeat takes 54, which no lookup gives back, and the counter moves on to 55. The list
  // keeps the repeat as well, so a text's place in the list still matches the number its add took.
  classes.Add("CATCatalogManager");
  EXPECT_EQ(classes.Find("CATCatalogManager"), 52);
  EXPECT_EQ(classes.Find("GenerElts"), 53);
  EXPECT_EQ(classes.Counter(), 55);
  EXPECT_EQ(classes.Listed(),
            (std::vector<std::string>{"CATCatalogManager", "GenerElts", "CATCatalogManager"}));

  // A part's feature names count from 0, its late types from 1.
  names.partFeatureNames.Add("Point.1");
  names.partTypes.Add("GSMPoint");
  EXPECT_EQ(names.partFeatureNames.Find("Point.1"), 0);
  EXPECT_EQ(names.partTypes.Find("GSMPoint"), 1);
}

// Unlike the tables above, a root add of a text already known to its kind spends no number. The
// result tells whether the kind is accepted, not whether the text was new: the repeat still
// answers true, and kind 3 answers false.
TEST(NameDictionaries, TheRootSkipsAKnownTextAndKeepsEachKindApart) {
  NameDictionaries names;
  EXPECT_TRUE(names.AddRootName(1, "CATCatalogManager"));
  EXPECT_TRUE(names.AddRootName(1, "NOTHING-CNEXTINFOS"));
  EXPECT_TRUE(names.AddRootName(1, "CATCatalogManager"));
  // Kind 2 counts from 52 on its own, so the same text is 53 under kind 1 and 52 here.
  EXPECT_TRUE(names.AddRootName(2, "NOTHING-CNEXTINFOS"));
  EXPECT_FALSE(names.AddRootName(3, "GSMPoint"));
  EXPECT_EQ(names.RootCount(1), 2);
  EXPECT_EQ(names.RootCount(2), 1);
  // A kind without a root table counts as -1, which keeps it apart from a table that is merely
  // empty.
  EXPECT_EQ(names.RootCount(0), -1);
  EXPECT_EQ(names.FindRootName(1, "NOTHING-CNEXTINFOS"), 53);
  EXPECT_EQ(names.FindRootName(2, "NOTHING-CNEXTINFOS"), 52);
  EXPECT_EQ(names.FindRootName(3, "NOTHING-CNEXTINFOS"), -1);
  // Places in the list count from 0, so with two names listed place 1 is the last; place 2 and the
  // unknown kind 4 both give a null pointer.
  ASSERT_NE(names.ListedRootName(1, 1), nullptr);
  EXPECT_EQ(*names.ListedRootName(1, 1), "NOTHING-CNEXTINFOS");
  EXPECT_EQ(names.ListedRootName(1, 2), nullptr);
  EXPECT_EQ(names.ListedRootName(4, 0), nullptr);
  EXPECT_EQ(names.RootNameOfIndex(53), "NOTHING-CNEXTINFOS");
  EXPECT_EQ(names.RootNameOfIndex(54), "");
}

TEST(NameDictionaries, EmptyTablesAnswerNone) {
  NameDictionaries names;
  EXPECT_EQ(names.partObjects.Find("GSMLine"), -1);
  // With nothing added these two answer -1 rather than 0. Afterwards they give plain counts: one
  // late type makes 1, two attributes make 2.
  EXPECT_EQ(names.RootCountOrNone(), -1);
  EXPECT_EQ(names.AttributeCountOrNone(), -1);
  names.partTypes.Add("GSMLine");
  names.partProduct.attributes.Add("CONNECTOR");
  names.partProduct.attributes.Add("PUBLISHING");
  EXPECT_EQ(names.RootCountOrNone(), 1);
  EXPECT_EQ(names.AttributeCountOrNone(), 2);
}

// A product's add takes a number whatever it answers; a kind other than 1 or 2 adds nothing.
TEST(NameDictionaries, ProductTablesAddEvenARepeatedText) {
  NameDictionaries names;
  const std::pair<int, const char*> adds[] = {
      {1, "IsRoot"}, {1, "IsRoot"}, {1, "CreationDate"}, {5, "Identifier"}};
  // False is the answer even for the adds that succeed, so a caller can't use it to detect
  // failure. IsRoot takes 1, its repeat uses up 2, and CreationDate gets 3.
  for (const auto& [kind, text] : adds) EXPECT_FALSE(names.AddProductName(kind, text)) << text;
  EXPECT_EQ(names.FindProductName(1, "IsRoot"), 1);
  EXPECT_EQ(names.FindProductName(1, "CreationDate"), 3);
  EXPECT_EQ(names.FindProductName(2, "IsRoot"), -1);
  EXPECT_EQ(names.FindProductName(5, "Identifier"), -1);
}

TEST(NameDictionaries, TheMaterialAndItsCatalogueShareTheirCounters) {
  NameDictionaries names;
  names.catalog.classes.Add("CATCatalogManager");
  // The catalogue's class took 52, so the material's first class is 53 although its own table was
  // empty. Attributes run on in the same way from 130, features and names from 1.
  names.material.classes.Add("CATSpecXMan");
  EXPECT_EQ(names.material.classes.Find("CATSpecXMan"), 53);
  names.material.attributes.Add("SAMDensity");
  names.catalog.attributes.Add("catalogManager");
  EXPECT_EQ(names.catalog.attributes.Find("catalogManager"), 131);
  names.material.features.Add("NewMaterial");
  names.catalog.names.Add("CreationDate");
  names.material.names.Add("Identifier");
  EXPECT_EQ(names.catalog.features.Counter(), 2);
  EXPECT_EQ(names.material.names.Find("Identifier"), 2);
  // Each table lists its own texts.
  EXPECT_EQ(names.catalog.classes.Listed(), std::vector<std::string>{"CATCatalogManager"});

  // A reference's number is the counter plus the given value, 68 + 100 = 168, and the counter
  // itself stays put. The second add for key 7 would give 73, but the first number is kept.
  names.catalogRefs.AddRef(7, 100);
  EXPECT_EQ(names.catalogRefs.FindRef(7), 168);
  EXPECT_EQ(names.catalogRefs.Counter(), 68);
  names.catalogRefs.AddRef(7, 5);
  EXPECT_EQ(names.catalogRefs.FindRef(7), 168);
  EXPECT_EQ(names.catalogRefs.Counter(), 68);
  EXPECT_EQ(names.catalogRefs.FindRef(8), -1);
}

// A save empties the maps of the tables that it empties; no counter goes back, and no list.
TEST(NameDictionaries, ASaveEmptiesSomeMapsAndNoCounter) {
  NameDictionaries names;
  names.partObjects.Add("GSMPoint");
  names.AddRootName(1, "CATCatalogManager");
  names.AddRootName(2, "CATCatalogManager");
  names.partProduct.classes.Add("CONNECTOR");
  names.material.classes.Add("CATSpecXMan");
  names.catalog.classes.Add("CATSpecXMan");
  names.AddProductName(2, "IsRoot");
  // Object names, root kind 1 and the material's classes lose their lookups here; root kind 2, the
  // part's product classes, the catalogue's classes and the product names keep theirs.
  names.ResetAfterSave();

  EXPECT_EQ(names.partObjects.Find("GSMPoint"), -1);
  EXPECT_EQ(names.FindRootName(1, "CATCatalogManager"), -1);
  EXPECT_EQ(names.material.classes.Find("CATSpecXMan"), -1);
  EXPECT_EQ(names.FindRootName(2, "CATCatalogManager"), 52);
  EXPECT_EQ(names.partProduct.classes.Find("CONNECTOR"), 52);
  EXPECT_EQ(names.catalog.classes.Find("CATSpecXMan"), 53);
  EXPECT_EQ(names.FindProductName(2, "IsRoot"), 1);
  EXPECT_EQ(*names.ListedRootName(1, 0), "CATCatalogManager");

  names.partObjects.Add("GSMPoint");
  // 130 went to the add before the save, so the same text now gets 131.
  EXPECT_EQ(names.partObjects.Find("GSMPoint"), 131);
  EXPECT_TRUE(names.AddRootName(1, "CATCatalogManager"));
  EXPECT_EQ(names.FindRootName(1, "CATCatalogManager"), 53);
  // The name was added both before and after the save, yet the count is 1: it covers what can be
  // looked up now, not all that was ever listed.
  EXPECT_EQ(names.RootCount(1), 1);
}

}  // namespace
}  // namespace quilmora::writer
