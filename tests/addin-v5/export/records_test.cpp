// records_test.cpp: what the export hands the writer beside the transmit file.
#include <gtest/gtest.h>

#include "addin-v5/export/document_properties.h"
#include "addin-v5/export/face_tags.h"
#include "addin-v5/export/part_data.h"
#include "addin-v5/export/reference_elements.h"
#include "host/host.h"
#include "shapes.h"
#include "support/files.h"

namespace quilmora::addin_v5::exporting {
namespace {

// Checks the records that carry what the transmit file does not: tags in face names, reference
// elements and document properties. Most tests build a record directly and read its fields, but
// the second face test goes through a saved and reopened document, where TagFaceNames has to find
// the transparency by itself. The records are plain structures with kinds, numbers and text
// pointers, so units, default values and the ownership of names matter.
TEST(FaceTag, CarriesHiddenBodiesAndTransparency) {
  struct Case {
    bool firstOfHidden;
    double transparency;
    std::string_view tag;
  };
  // The number after T is the transparency times 255, cut to a whole number: 0.5 gives 127.5 and
  // so 127, and 0.002 gives 0.51 and so T0. Exactly 0 gives no T part, and neither does 1.5, which
  // is out of range.
  const Case cases[] = {{true, 0.5, "JDL:V0|T127"}, {false, 0.5, "JDL:T127"},
                        {true, 0, "JDL:V0"},        {false, 0, ""},
                        {false, 0.002, "JDL:T0"},   {false, 1.5, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.transparency);
    EXPECT_EQ(FaceTag(c.firstOfHidden, c.transparency), c.tag);
  }
  // The tag is cut off the end of a name. When nothing is left, the result is nullopt, so a face
  // that had no name of its own is not given an empty one.
  EXPECT_EQ(UntaggedName("TopJDL:T127"), "Top");
  EXPECT_EQ(UntaggedName("JDL:V0"), std::nullopt);
  EXPECT_EQ(UntaggedName("Top"), "Top");
}

// A face without a colour of its own shows its feature's, unless the feature's transparency is
// out of range, and then its body's; the feature's colour is kept with the document.
TEST(FaceTag, AFaceWithoutAColourShowsItsFeaturesTransparency) {
  os::TemporaryFolder folder;
  host::Application sw;
  const auto templates = host::InstallDefaultTemplates(sw, folder / "templates");
  const std::shared_ptr<host::ModelDoc> document = sw.NewDocument(templates.first);
  host::PartDoc& part = *document->AsPart();
  // The transparency is the eighth of the nine values; the others are the same for every material
  // here.
  const auto transparent = [](double t) {
    return host::MaterialValues{0.5, 0.5, 0.5, 1, 1, 0.5, 0.3, t, 0};
  };
  struct Case {
    std::optional<double> feature;
    std::string_view tag;
  } cases[] = {{0.5, "JDL:T127"}, {1.5, "JDL:T51"}, {-0.1, "JDL:T51"}, {std::nullopt, "JDL:T51"}};
  for (const Case& c : cases) {
    host::Body* body = part.AddKernelBody(examples::Cylinder(5, 10));
    ASSERT_NE(body, nullptr);
    // The body's 0.2 becomes 51, the value expected wherever the feature's transparency is missing
    // or out of range.
    body->SetMaterialPropertyValues(transparent(0.2));
    host::Face* face = body->GetFaces().front();
    ASSERT_NE(face->GetFeature(), nullptr);
    if (c.feature) face->GetFeature()->SetMaterialPropertyValues(transparent(*c.feature));
  }
  ASSERT_TRUE(document->SaveAs(folder / "part.sldprt", 0).saved);
  int errors = 0, warnings = 0;
  // A second application has to read the part from disk, so the feature colours are found only if
  // they were saved with it.
  host::Application other;
  const std::shared_ptr<host::ModelDoc> reopened = other.OpenDoc(
      (folder / "part.sldprt").native(), host::DocumentType::Part, 1, "", errors, warnings);
  ASSERT_TRUE(reopened && reopened->AsPart());
  TagFaceNames(*reopened->AsPart());
  const std::vector<host::Body*> bodies = reopened->AsPart()->GetBodies(host::BodyKind::All);
  ASSERT_EQ(bodies.size(), std::size(cases));
  // The bodies are expected in the order they were added, which lets the index pair each with its
  // case.
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(bodies[i]->GetFaces().front()->GetModelName(), cases[i].tag);
  }
}

TEST(RefElementList, CopiesOwnTheirNamesAndMoveByKind) {
  RefElementList list;
  list.Append(REF_ELEMENT_AXIS_SYSTEM, "Frame", true, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 2, 3}});
  list.Append(REF_ELEMENT_PLANE, "Mid", false, {{1, 0, 0}, {0, 0, 1}, {0, 0, 5}});
  RefElementList copy;
  {
    RefElementList source;
    source.Append(REF_ELEMENT_LINE, std::string("Axis") + "1", true, {{0, 0, 0}, {0, 0, 10}});
    // The source and its name string end with this block. If the copy held just a pointer to the
    // name, the check for Axis1 below would read freed memory.
    copy.AppendCopies(source);
  }
  list.AppendCopies(copy);
  // A quarter turn about z, then 100 mm along x.
  list.Transform({{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {100, 0, 0}});

  ASSERT_EQ(list.Count(), 3);
  RefElementRecord** records = list.Records();
  EXPECT_STREQ(records[2]->name, "Axis1");
  // Append was given no layer or colour, and -1 marks them as not set.
  EXPECT_EQ(records[0]->layer, -1);
  EXPECT_EQ(records[0]->red, -1);
  EXPECT_EQ(records[1]->visibility, 0);
  const auto vec = [](const double(&v)[3]) { return Vec3{v[0], v[1], v[2]}; };
  EXPECT_EQ(vec(records[0]->t1), (Vec3{0, 1, 0}));   // An axis turns only.
  // The turn takes (1, 2, 3) to (-2, 1, 3), and the shift of 100 then gives (98, 1, 3).
  EXPECT_EQ(vec(records[0]->t4), (Vec3{98, 1, 3}));  // An origin moves.
  // A plane keeps two directions first and its origin third, so the third is the one that is
  // shifted. A line holds two points, and both move.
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
  // Yes and No become 1 and 0 in the union's boolean member, so the kind has to be read before the
  // value.
  EXPECT_EQ(r.parameters[1].value.boolean, 0);
  EXPECT_EQ(r.parameters[2].value.boolean, 1);
  EXPECT_EQ(r.parameters[3].kind, FILE_PROPERTY_STRING);
  EXPECT_STREQ(r.parameters[3].value.text, "for <test>");
  // An empty text is not passed on as an empty string: it becomes the real number 0.
  EXPECT_EQ(r.parameters[4].kind, FILE_PROPERTY_REAL);
  EXPECT_EQ(r.parameters[4].value.real, 0);
}

}  // namespace
}  // namespace quilmora::addin_v5::exporting
