// geometry_groups_test.cpp: bodies are grouped together where they share geometry, or what it is
// made of, since evaluating it fills caches that only one thread may fill.
#include "kernel/queries.h"

namespace quilmora::test {
namespace {

using GeometryGroups = Workshop;

TEST_F(GeometryGroups, JoinBodiesThatShareGeometryOrWhatItIsMadeOf) {
  const PK_SURF_t ball = Sphere({}, 1);
  const PK_OFFSET_sf_t form{ball, 0.5};
  const PK_CURVE_t ring = Circle({}, 2);
  const auto wire = [&](double from) {
    return Get(PK_CURVE_make_wire_body, ring, PK_INTERVAL_t{from, from + 1});
  };
  const PK_BODY_t block = Block({1, 2, 3});
  const Tags bodies{
      Sheet(ball, {Rectangle({0.1, 0.1}, {0.5, 0.5})}),
      wire(0),
      block,
      // On an offset of the first one's surface.
      Sheet(Get(PK_OFFSET_create, &form), {Rectangle({0.1, 0.1}, {0.5, 0.5})}),
      // Another stretch of the second one's curve.
      wire(2),
      // A copy shares its geometry with the original.
      Get(PK_ENTITY_copy, block),
      Block({1, 1, 1}),
  };
  std::vector<int> groups(bodies.size(), -1);
  ASSERT_OK(
      PK_BODY_group_by_geometry(static_cast<int>(bodies.size()), bodies.data(), groups.data()));
  EXPECT_EQ(groups, (std::vector{0, 1, 2, 0, 1, 2, 3}));

  EXPECT_EQ(PK_BODY_group_by_geometry(1, bodies.data(), nullptr), PK_ERROR_null_arg);
  EXPECT_EQ(PK_BODY_group_by_geometry(1, &ball, groups.data()), PK_ERROR_wrong_entity);
}

}  // namespace
}  // namespace quilmora::test
