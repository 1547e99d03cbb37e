// records_test.cpp: what the export hands the writer beside the transmit file.
#include <gtest/gtest.h>

#include "addin-v5/export/document_properties.h"
#include "addin-v5/export/face_tags.h"
#include "addin-v5/export/reference_elements.h"

namespace quilmora::addin_v5::exporting {
namespace {

TEST(FaceTag, CarriesHiddenBodiesAndTransparency) {
  struct Case {
    bool firstOfHidden;
    double transparency;
    std::string_view tag;
  };
  const Case cases[] = {{true, 0.5, "JDL:V0|T127"}, {false, 0.5, "JDL:T127"},
                        {true, 0, "JDL:V0"},        {false, 0, ""},
                        {false, 0.002, "JDL:T0"},   {false, 1.5, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.transparency);
    EXPECT_EQ(FaceTag(c.firstOfHidden, c.transparency), c.tag);
  }
  EXPECT_EQ(UntaggedName("TopJDL:T127"), "Top");
  EXPECT_EQ(UntaggedName("JDL:V0"), std::nullopt);
  EXPECT_EQ(UntaggedName("Top"), "Top");
}

TEST(RefElementList, CopiesOwnTheirNamesAndMoveByKind) {
  RefElementList list;
  list.Append(REF_ELEMENT_AXIS_SYSTEM, "Frame", true, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3}});
  list.Append(REF_ELEMENT_PLANE, "Mid", false, {{1, 0, 0}, {0, 0, 1}, {0, 0, 5}});
  RefElementList copy;
  {
    RefElementList source;
    source.Append(REF_ELEMENT_LINE, std::string("Axis") + "1", true, {{0, 0, 0}, {0, 0, 10}});
    copy.AppendCopies(source);
  }
  list.AppendCopies(copy);
  // A quarter turn about z, then 100 mm along x.
  list.Transform({{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {100, 0, 0}});

  ASSERT_EQ(list.Count(), 3);
  RefElementRecord** records = list.Records();
  EXPECT_STREQ(records[2]->name, "Axis1");
  EXPECT_EQ(records[0]->layer, -1);
  EXPECT_EQ(records[0]->red, -1);
  EXPECT_EQ(records[1]->visibility, 0);
  const auto vec = [](const double(&v)[3]) { return Vec3{v[0], v[1], v[2]}; };
  EXPECT_EQ(vec(records[0]->t1), (Vec3{0, 1, 0}));   // An axis turns only.
  EXPECT_EQ(vec(records[0]->t4), (Vec3{98, 1, 3}));  // An origin moves.
  EXPECT_EQ(vec(records[1]->t3), (Vec3{100, 0, 5}));
  EXPECT_EQ(vec(records[2]->t2), (Vec3{100, 0, 10}));
}

TEST(DocumentProperties, ConvertEachType) {
  const DocumentProperties properties({{"Mass", CustomPropertyType::kNumber, "2.5"},
                                       {"Bought", CustomPropertyType::kYesNo, "No"},
                                       {"Made", CustomPropertyType::kYesNo, "Yes"},
                                       {"Note", CustomPropertyType::kText, "for <test>"},
                                       {"Empty", CustomPropertyType::kText, ""}});
  const FilePropertiesRecord& r = properties.GetRecord();
  ASSERT_EQ(r.parameterCount, 5);
  EXPECT_EQ(r.definition, nullptr);
  EXPECT_STREQ(r.parameters[0].name, "Mass");
  EXPECT_EQ(r.parameters[0].kind, FILE_PROPERTY_REAL);
  EXPECT_EQ(r.parameters[0].value.real, 2.5);
  EXPECT_EQ(r.parameters[1].kind, FILE_PROPERTY_BOOLEAN);
  EXPECT_EQ(r.parameters[1].value.boolean, 0);
  EXPECT_EQ(r.parameters[2].value.boolean, 1);
  EXPECT_EQ(r.parameters[3].kind, FILE_PROPERTY_STRING);
  EXPECT_STREQ(r.parameters[3].value.text, "for <test>");
  EXPECT_EQ(r.parameters[4].kind, FILE_PROPERTY_REAL);
  EXPECT_EQ(r.parameters[4].value.real, 0);
}

}  // namespace
}  // namespace quilmora::addin_v5::exporting
