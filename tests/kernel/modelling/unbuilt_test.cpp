// unbuilt_test.cpp: what is not built answers an error and leaves the model as it was.
#include <functional>

#include "workshop.h"

namespace quilmora::test {
namespace {

using Unbuilt = Workshop;

TEST_F(Unbuilt, CallsAnswerNotImplementedAndChangeNothing) {
  const PK_BODY_t body = SewSolid(BoxSheets({}, {1, 1, 1}));
  const PK_BODY_t sheet = Sheet(Plane({}), {Rectangle({0, 0}, {1, 1})});
  const PK_FACE_t face = Ask(PK_BODY_ask_faces, body).front();
  const PK_EDGE_t edge = Ask(PK_BODY_ask_edges, sheet).front();
  const PK_SURF_t surface = Cylinder({}, 1);
  const PK_CURVE_t curve = Circle({}, 1);
  const PK_INTERVAL_t interval{0, 1};
  int found = 0, pieces = 0, edges = 0;
  PK_SURF_t fixedSurface = PK_ENTITY_null;
  PK_CURVE_t* fixedCurves = nullptr;
  PK_EDGE_t* imprinted = nullptr;

  const struct {
    const char* name;
    std::function<PK_ERROR_code_t()> call;
  } cases[] = {
      {"union", [&] { return PK_BODY_boolean_2(body, 1, &sheet, PK_boolean_subtract + 1); }},
      {"healing a deleted face", [&] { return PK_FACE_delete(face, PK_FACE_heal_cap); }},
      {"face repair", [&] { return PK_FACE_repair(face); }},
      {"surface self-intersections", [&] { return PK_SURF_find_self_int(surface, &found); }},
      {"surface self-intersection repair",
       [&] { return PK_SURF_fix_self_int(surface, 1e-6, &fixedSurface); }},
      {"surface degeneracies", [&] { return PK_SURF_find_degens(surface, &found); }},
      {"surface degeneracy repair",
       [&] { return PK_SURF_fix_degens(surface, 1e-6, &fixedSurface); }},
      {"curve self-intersections", [&] { return PK_CURVE_find_self_int(curve, &found); }},
      {"curve self-intersection repair",
       [&] { return PK_CURVE_fix_self_int(curve, 1e-6, &pieces, &fixedCurves); }},
      {"imprinting",
       [&] {
         return PK_BODY_imprint_curves_normal(sheet, 1, &curve, &interval, 1e-6, &edges,
                                              &imprinted);
       }},
      {"trimming", [&] { return PK_BODY_trim(sheet, 1, &edge, 0, nullptr, true); }},
      {"a bulletin board", [&] { return PK_BB_set_status(0, PK_BB_status_off + 1); }},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.call(), PK_ERROR_not_implemented);
    EXPECT_EQ(Ask(PK_BODY_ask_faces, body).size(), 6u);
    EXPECT_EQ(Ask(PK_BODY_ask_faces, sheet).size(), 1u);
    EXPECT_NEAR(AmountOf(body), 1, 1e-9);
    EXPECT_EQ(fixedSurface, PK_ENTITY_null);
    EXPECT_EQ(fixedCurves, nullptr);
    EXPECT_EQ(imprinted, nullptr);
  }
  ExpectValid(body);
}

}  // namespace
}  // namespace quilmora::test
