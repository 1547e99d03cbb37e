// tree_test.cpp: how parts are sorted into the tree, and what their attributes say.
#include "translation/tree/tree.h"

#include <gtest/gtest.h>

#include "shapes.h"
#include "translation/kernel_calls.h"
#include "translation/kernel_session.h"

namespace quilmora::translation {
namespace {

using namespace examples;

class TreeTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session_.StartKernelSession());
    tree_.emplace(TreeOptions{.keepAssemblies = true});
  }

  const CPsPart& Scan(PK_PART_t part) {
    tree_->ScanParts({&part, 1});
    return tree_->Root();
  }

  static PK_ATTRIB_t NewAttribute(PK_ENTITY_t owner, const char* name,
                                  const std::vector<PK_ATTRIB_field_t>& fields) {
    const PK_CLASS_t owners[] = {PK_CLASS_body, PK_CLASS_assembly};
    const PK_ATTDEF_sf_t form{name,   PK_ATTRIB_class_single, 2,
                              owners, CountOf(fields),        fields.data()};
    return Ask(PK_ATTRIB_create_empty, owner, Ask(PK_ATTDEF_create, &form));
  }

  KernelSession session_;
  std::optional<EntityTree> tree_;
};

TEST_F(TreeTest, BothSidesOfEveryEdgeRunTogetherBetweenDifferentFaces) {
  const CPsPart& root =
      Scan(Assembly({{Cone(3, 4)}, {Sphere(2)}, {Torus(5, 1)}, {Cylinder(1, 2)}}));
  ASSERT_EQ(root.instances.size(), 4u);
  for (const CPsInstance& instance : root.instances) {
    const CPsBrep& body = instance.part->solids.at(0);
    EXPECT_TRUE(body.problemFaces.empty());
    const auto pointOn = [&](FinPlace place, double fraction) {
      const nurbs::Curve& pcurve = body.Fin(place).pcurve;
      const Vec3 uv = pcurve.Evaluate(pcurve.Domain().At(fraction));
      return FromKernel(Ask<PK_VECTOR_t>(PK_SURF_eval, body.surfaces[place.surface].surface,
                                         PK_UV_t{uv.x, uv.y}));
    };
    for (const auto& [tag, fins] : body.edges) {
      ASSERT_EQ(fins.size(), 2u);
      EXPECT_NE(fins[0].surface, fins[1].surface);
      EXPECT_TRUE(body.Fin(fins[0]).positive && !body.Fin(fins[1]).positive);
      EXPECT_GT(Distance(pointOn(fins[0], 0), pointOn(fins[0], 1)), 1e-4);
      for (const double end : {0.0, 1.0})
        EXPECT_LT(Distance(pointOn(fins[0], end), pointOn(fins[1], end)), 1e-7);
    }
  }
}

TEST_F(TreeTest, InstancesShareAPartUnlessTheyMirrorOrScaleIt) {
  const PK_BODY_t pin = Cylinder(1, 2);
  const CPsPart& root = Scan(Assembly(
      {{pin}, {pin, {.origin = {5, 0, 0}}}, {pin, {{-2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {}}}}));
  ASSERT_EQ(root.instances.size(), 3u);
  EXPECT_EQ(root.instances[1].part, root.instances[2].part);
  EXPECT_EQ(root.instances[1].transform.origin, (Vec3{5, 0, 0}));
  EXPECT_EQ(root.instances[0].transform, Transform{});
  const auto box = Ask<PK_BOX_t>(PK_TOPOL_find_box, root.instances[0].part->solids.at(0).tag);
  EXPECT_NEAR(box.high.z, 0.004, 1e-9);
  EXPECT_EQ(tree_->GetStatistics()[TypeCode::kSolid].count, 2);
}

TEST_F(TreeTest, ASubAssemblyCanAskToBeOnePart) {
  const PK_BODY_t pin = Cylinder(1, 2);
  const PK_ASSEMBLY_t merged = Assembly({{pin}, {pin, {.origin = {5, 0, 0}}}});
  const int yes = 1;
  PK_ATTRIB_set_ints(NewAttribute(merged, "OSTRELLO_PRODUCT_AS_PART", {PK_ATTRIB_field_integer}), 0,
                     1, &yes);
  const CPsPart& root = Scan(Assembly({{merged}, {Assembly({{pin}})}}));
  ASSERT_EQ(root.instances.size(), 2u);
  EXPECT_TRUE(root.instances[0].part->IsAssembly());
  EXPECT_EQ(root.instances[1].part->solids.size(), 2u);
}

TEST_F(TreeTest, TheStandardColourOutranksTheBodysLooks) {
  const PK_BODY_t body = Sphere(1);
  const PK_ATTRIB_t looks =
      NewAttribute(body, "OSTRELLO_BDYCOL_LAYNUM_SHOW",
                   {PK_ATTRIB_field_integer, PK_ATTRIB_field_integer, PK_ATTRIB_field_real});
  const int layer = 7, shown = 0;
  const double colour[] = {0.5, 1, 0.792156};
  PK_ATTRIB_set_ints(looks, 0, 1, &layer);
  PK_ATTRIB_set_ints(looks, 1, 1, &shown);
  PK_ATTRIB_set_doubles(looks, 2, 3, colour);
  VisualAttributes found = GetVisualAttributes(body);
  EXPECT_EQ(std::tuple(found.colour, found.layer, found.shown),
            std::tuple(Rgb{127, 255, 202}, 7, false));

  found = GetVisualAttributes(Coloured(body, {1, 2, 3}));
  EXPECT_EQ(std::tuple(found.colour, found.layer, found.shown),
            std::tuple(Rgb{1, 2, 3}, std::nullopt, true));
}

TEST(JdlTag, GivesVisibilityAndTransparency) {
  const struct {
    const char *text, *name;
    bool shown;
    int transparency;
  } cases[] = {
      {"TopJDL:V0|T128", "Top", false, 128},
      {"JDL:V0|V1|T0|T300", "", true, 0},
      {"JDL:V|T|X1||T7", "", true, 7},
      {"V0|T9", "V0|T9", true, 0},
  };
  for (const auto& row : cases) {
    VisualAttributes attributes{row.text};
    ParseJdlTag(attributes);
    EXPECT_EQ(std::tuple(attributes.name, attributes.shown, attributes.transparency),
              std::tuple(row.name, row.shown, row.transparency));
  }
}

}  // namespace
}  // namespace quilmora::translation
