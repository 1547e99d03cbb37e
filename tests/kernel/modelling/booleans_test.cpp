// booleans_test.cpp: Booleans of overlapping solids keep the target's tag, give valid solids of the
#include <functional>

// known volume, and fail without changing anything.
#include "workshop.h"

namespace quilmora::test {
namespace {

using Booleans = Workshop;

// Built from sheets sewn into a solid, so each call gives a new body that a Boolean may use up.
PK_BODY_t Box(const Vec3& low, const Vec3& high) { return SewSolid(BoxSheets(low, high)); }

// Upright, from z = low to z = high.
PK_BODY_t Rod(Vec2 centre, double radius, double low, double high) {
  // The axis starts at z = 0, so the cylinder's second parameter is the height itself and the
  // rectangle can run from `low` to `high`.
  const Vec3 axis{centre.x, centre.y, 0};
  // The discs' planes have their origins on the axis, which is why their rings are centred on {}.
  return SewSolid({Sheet(Cylinder({axis}, radius), {Rectangle({0, low}, {kTwoPi, high})}),
                   Sheet(Plane({{axis.x, axis.y, low}}), {Ring({}, radius, 2)}),
                   Sheet(Plane({{axis.x, axis.y, high}}), {Ring({}, radius, 2)})});
}

// The first three rows share one tool of volume 1 * 0.5 * 0.5 = 0.25, half of it inside the unit
// cube. Hence 1 + 0.25 - 0.125 = 1.125 united, 0.125 common and 1 - 0.125 = 0.875 subtracted.
// Uniting adds the tool's five faces outside the cube to the cube's six, and subtracting adds the
// five inside it as the pocket's walls, so both give 11.
TEST_F(Booleans, OfOverlappingBoxesAndCylindersHaveTheirVolume) {
  const double disc = kPi * 0.2 * 0.2;
  const struct {
    const char* name;
    PK_boolean_function_t function;
    // A function, so that a row's tools are built just before the Boolean that uses them up.
    std::function<Tags()> tools;
    double volume;
    std::size_t faces;
  } cases[] = {
      {"box united with a box through its side", PK_boolean_unite,
       [] {
         return Tags{Box({0.5, 0.25, 0.25}, {1.5, 0.75, 0.75})};
       },
       1.125, 11},
      {"box common to a box", PK_boolean_intersect,
       [] {
         return Tags{Box({0.5, 0.25, 0.25}, {1.5, 0.75, 0.75})};
       },
       0.125, 6},
      {"box less a box through its side", PK_boolean_subtract,
       [] {
         return Tags{Box({0.5, 0.25, 0.25}, {1.5, 0.75, 0.75})};
       },
       0.875, 11},
      {"box drilled through", PK_boolean_subtract,
       [] {
         // The rod reaches 0.5 past both the bottom and the top, so its end discs leave no face
         // and only its wall joins the cube's six.
         return Tags{Rod({0.5, 0.5}, 0.2, -0.5, 1.5)};
       },
       1 - disc, 7},
      {"box with a peg standing out of its top", PK_boolean_unite,
       [] {
         // Only the upper half of the peg, from z = 1 to 1.5, adds volume; its wall and its upper
         // disc make the eight faces.
         return Tags{Rod({0.5, 0.5}, 0.2, 0.5, 1.5)};
       },
       1 + disc * 0.5, 8},
      {"box less two tools that overlap each other", PK_boolean_subtract,
       [] {
         // Each tool has a volume of 0.4^3 = 0.064 and they share 0.2^3 = 0.008, which must be
         // taken away once. They lie wholly inside the cube, so the cavity adds 12 faces to its
         // six.
         return Tags{Box({0.2, 0.2, 0.2}, {0.6, 0.6, 0.6}), Box({0.4, 0.4, 0.4}, {0.8, 0.8, 0.8})};
       },
       1 - 2 * 0.064 + 0.008, 18},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const PK_BODY_t target = Box({}, {1, 1, 1});
    const Tags tools = row.tools();
    ASSERT_OK(
        PK_BODY_boolean_2(target, static_cast<int>(tools.size()), tools.data(), row.function));
    // The result is looked for under the target's own tag, while the tools' tags must have stopped
    // naming anything.
    ExpectValid(target);
    EXPECT_EQ(TypeOf(target), PK_BODY_type_solid);
    EXPECT_NEAR(AmountOf(target), row.volume, 1e-6);
    EXPECT_EQ(Ask(PK_BODY_ask_faces, target).size(), row.faces);
    PK_CLASS_t gone = PK_CLASS_null;
    for (const PK_BODY_t tool : tools)
      EXPECT_EQ(PK_ENTITY_ask_class(tool, &gone), PK_ERROR_not_a_tag);
  }
}

// All four calls run on the same target before it is measured, so a change left behind by any of
// them would show in its volume or its face count.
TEST_F(Booleans, ThatFailChangeNothing) {
  const PK_BODY_t target = Box({}, {1, 1, 1});
  const PK_BODY_t apart = Box({2, 2, 2}, {3, 3, 3});
  const PK_BODY_t sheet = Sheet(Plane({}), {Rectangle({0, 0}, {1, 1})});
  EXPECT_EQ(PK_BODY_boolean_2(target, 1, &apart, PK_boolean_subtract), PK_ERROR_failed);
  EXPECT_EQ(PK_BODY_boolean_2(target, 1, &apart, PK_boolean_intersect), PK_ERROR_failed);
  EXPECT_EQ(PK_BODY_boolean_2(target, 1, &sheet, PK_boolean_unite), PK_ERROR_not_implemented);
  EXPECT_EQ(PK_BODY_boolean_2(target, 1, &apart, PK_boolean_unite + 1), PK_ERROR_bad_value);
  EXPECT_NEAR(AmountOf(target), 1, 1e-9);
  EXPECT_NEAR(AmountOf(apart), 1, 1e-9);
  EXPECT_EQ(Ask(PK_BODY_ask_faces, target).size(), 6u);
}

}  // namespace
}  // namespace quilmora::test
