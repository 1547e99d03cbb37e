// What the reader reports besides bodies becomes properties and reference geometry of a part.
#include "addin-v5/import/reference_import.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <bit>

#include "host/host.h"
#include "os/files.h"

namespace quilmora::addin_v5 {
namespace {

TEST(ReferenceImport, PropertiesKeepTheirTypes) {
  const auto value = [](auto set) {
    ZQM_ParameterValue held{};
    set(held);
    return held;
  };
  const ZQM_ParameterValue values[] = {
      value([](auto& v) { v.integer = 7; }), value([](auto& v) { v.real = 2.5; }),
      value([](auto& v) { v.text = "BR-100"; }), value([](auto& v) { v.boolean = 1; }),
      value([](auto& v) { v.text = nullptr; })};
  const ZQM_Parameter records[] = {{"Batch", ZQM_PARAMETER_INTEGER, 1, &values[0]},
                                   {"Mass", ZQM_PARAMETER_REAL, 1, &values[1]},
                                   {"PartNumber", ZQM_PARAMETER_TEXT, 1, &values[2]},
                                   {"Coated", ZQM_PARAMETER_BOOLEAN, 1, &values[3]},
                                   {"Note", ZQM_PARAMETER_TEXT, 1, &values[4]},
                                   {"Odd", 9, 1, &values[0]},
                                   {"Empty", ZQM_PARAMETER_INTEGER, 0, nullptr}};
  const PropertySet set = CopyProperties("Bracket.CATPart", std::size(records), records);
  using T = host::PropertyType;
  const std::vector<std::tuple<std::string, T, std::string>> expected{
      {"Batch", T::Number, "7"},
      {"Mass", T::Double, "2.500000e+00"},
      {"PartNumber", T::Text, "BR-100"},
      {"Coated", T::YesOrNo, "YES"},
      {"Note", T::Text, ""},
      {"Odd", T::Double, fmt::format("{:e}", std::bit_cast<double>(values[0]))}};
  ASSERT_EQ(set.properties.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(set.properties[i].name, std::get<0>(expected[i]));
    EXPECT_EQ(set.properties[i].type, std::get<1>(expected[i]));
    EXPECT_EQ(set.properties[i].value, std::get<2>(expected[i]));
  }
}

// The parameter file: a line for each value that has a word, the part named by its file.
TEST(ReferenceImport, TheParameterFileHasALineForEachKnownValue) {
  ZQM_ParameterValue values[6]{};
  values[0].integer = -3;
  values[1].real = 12.5;
  values[2].text = "steel";
  values[3].boolean = 0;
  values[4].boolean = 2;
  values[5].integer = 1;
  const ZQM_Parameter records[] = {{"Set\\Count", ZQM_PARAMETER_INTEGER, 1, &values[0]},
                                   {"Length.1", ZQM_PARAMETER_REAL, 1, &values[1]},
                                   {"Material", ZQM_PARAMETER_TEXT, 1, &values[2]},
                                   {"Open", ZQM_PARAMETER_BOOLEAN, 1, &values[3]},
                                   {"Odd", ZQM_PARAMETER_BOOLEAN, 1, &values[4]},
                                   {"Unknown", 7, 1, &values[5]}};
  const ParameterSet set = CopyParameters("/out/Cup", std::size(records), records);
  EXPECT_EQ(set.values.document, "Cup");
  EXPECT_EQ(set.fileText, "Set\\Count\t-3\nLength.1\t12.500000\nMaterial\tsteel\nOpen\tfalse\n");
  // A boolean of another byte, and a value of a type without a word, are still properties.
  EXPECT_EQ(set.values.properties.size(), 6u);
  std::vector<ParameterSet> sets{set};
  EXPECT_EQ(FindParameters(sets, "Cup"), &sets[0]);
  EXPECT_EQ(FindParameters(sets, "Plate"), nullptr);
}

// A list parameter keeps every value; the host's property and the file take the first, and what
// they cannot hold is said.
TEST(ReferenceImport, ARecordOfSeveralValuesKeepsThemAllAndSaysWhatTheHostDrops) {
  ZQM_ParameterValue lengths[3]{};
  lengths[0].real = 1.5;
  lengths[1].real = 2;
  lengths[2].real = 4;
  ZQM_ParameterValue one{};
  one.integer = 3;
  const ZQM_Parameter records[] = {{"Steps", ZQM_PARAMETER_REAL, 3, lengths},
                                   {"Count", ZQM_PARAMETER_INTEGER, 1, &one}};
  const ParameterSet set = CopyParameters("/out/Cup", std::size(records), records);
  EXPECT_EQ(set.fileText, "Steps\t1.500000\nCount\t3\n");
  ASSERT_EQ(set.values.values.size(), 2u);
  EXPECT_EQ(set.values.values[0],
            (std::vector<std::string>{"1.500000e+00", "2.000000e+00", "4.000000e+00"}));
  EXPECT_EQ(set.values.properties[0].value, "1.500000e+00");
  EXPECT_EQ(
      PartlyKeptValues(set.values, "parameter"),
      std::vector<std::string>{"The parameter \"Steps\" holds 3 values; a host property holds "
                               "one, so only the first, 1.500000e+00, is kept."});
}

TEST(ReferenceImport, EachPartFindsItsOwnReportEvenWhenNamesAreAlike) {
  // Two components of one name in different folders, one that differs only in case and
  // extension, and one without an extension.
  const std::vector<ReferenceSet> references{
      {.context = "work/a/Bracket.x_b", .points = {{.values = {1}}}},
      {.context = "work/b/Bracket.x_b", .points = {{.values = {2}}}},
      {.context = "WORK/A/bracket.x_t", .points = {{.values = {3}}}},
      {.context = "work/d/Bracket", .points = {{.values = {4}}}}};
  const std::vector<PropertySet> properties{{.document = "C:/a/Bracket.CATPart"},
                                            {.document = "C:/b/Bracket.CATPart"}};
  const std::vector<std::pair<std::string, const ReferenceSet*>> cases{
      {"work/a/Bracket.x_b", &references[2]},  // The last match wins.
      {"Work/A/BRACKET.CATPart", &references[2]},
      {"work/b/Bracket.x_b", &references[1]},
      {"work/c/Bracket.x_b", nullptr},
      {"work/d/Bracket.x_b", nullptr}};
  for (const auto& [key, set] : cases) EXPECT_EQ(FindReferences(references, key), set) << key;
  EXPECT_EQ(FindProperties(properties, "C:/b/Bracket.CATPart"), &properties[1]);
  EXPECT_EQ(FindProperties(properties, "C:/b/Renamed.CATPart"), nullptr);
}

// Axis systems and planes stand on three points of a hidden sketch each, which they select by
// name; an item whose points lie on one line gets nothing, and the next still its own points.
TEST(ReferenceImport, PointsFramesAndPlanesBecomeFeaturesInMetres) {
  os::TemporaryFolder folder;
  host::Application sw;
  const auto templates = host::InstallDefaultTemplates(sw, folder / "templates");
  const std::shared_ptr<host::ModelDoc> document = sw.NewDocument(templates.first);
  ASSERT_TRUE(document);
  ReferenceSet set;
  set.points = {{.values = {10, 20, 30}}, {.values = {1, 2, 3}, .shown = false}};
  set.axisSystems = {{.values = {0, 0, 0, 1, 0, 0, 2, 0, 0}, .name = "Flat"},
                     {.values = {100, 0, 0, 0, 2, 0, 0, 0, 3}, .name = "Axis@Top"}};
  set.planes = {{.values = {0, 0, 50, 1, 0, 0, 0, 1, 0}, .shown = false, .name = "Plane.1"}};
  AddReferenceGeometry(*document->AsPart(), set);

  std::vector<std::tuple<std::string, std::string, bool>> made;
  std::vector<std::vector<host::Point3>> sketched;
  for (const host::Feature* feature : document->GetFeatures()) {
    made.emplace_back(feature->GetTypeName(), feature->GetName(), feature->Visible());
    if (const host::Sketch* sketch = feature->GetSketch())
      sketched.push_back(sketch->GetSketchPoints());
  }
  using Made = std::tuple<std::string, std::string, bool>;
  ASSERT_EQ(made.size(), 6u);
  EXPECT_EQ(std::get<0>(made[0]), "3DProfileFeature");
  EXPECT_FALSE(std::get<2>(made[0]));  // The sketch of the hidden points.
  EXPECT_TRUE(std::get<2>(made[1]));
  EXPECT_EQ(std::get<0>(made[2]), "3DProfileFeature");
  EXPECT_FALSE(std::get<2>(made[2]));
  EXPECT_EQ(made[3], Made("CoordSys", "Axis_Top", true));
  EXPECT_FALSE(std::get<2>(made[4]));
  EXPECT_EQ(made[5], Made("RefPlane", "Plane.1", false));
  ASSERT_EQ(sketched.size(), 4u);
  EXPECT_DOUBLE_EQ(sketched[0][0].x, 0.001);
  EXPECT_DOUBLE_EQ(sketched[1][0].z, 0.03);
  ASSERT_EQ(sketched[2].size(), 6u);
  EXPECT_DOUBLE_EQ(sketched[2][4].y, 0.002);  // The second item's a + b.

  const host::ReferenceGeometry axes = *document->GetFeatures()[3]->GetReferenceGeometry();
  EXPECT_DOUBLE_EQ(axes.origin.x, 0.1);
  // The directions are made unit, and the third completes them.
  EXPECT_DOUBLE_EQ(axes.x.y, 1.0);
  EXPECT_DOUBLE_EQ(axes.y.z, 1.0);
  EXPECT_DOUBLE_EQ(axes.z.x, 1.0);
  const host::ReferenceGeometry plane = *document->GetFeatures()[5]->GetReferenceGeometry();
  EXPECT_DOUBLE_EQ(plane.origin.z, 0.05);
  EXPECT_DOUBLE_EQ(plane.z.z, 1.0);

  const host::Sketch& points = *document->GetFeatures()[2]->GetSketch();
  EXPECT_EQ(MakeSketchPointName(points, 0, "3DSketch3"), "Point1@3DSketch3");
  EXPECT_EQ(MakeSketchPointName(points, 5, "3DSketch3"), "Point6@3DSketch3");
  EXPECT_EQ(MakeSketchPointName(points, 6, "3DSketch3"), "");
}

}  // namespace
}  // namespace quilmora::addin_v5
