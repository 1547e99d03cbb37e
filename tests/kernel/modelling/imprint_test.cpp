// imprint_test.cpp: curves imprinted on sheets split their faces, and trimming along the new edges
// keeps or drops the pieces.
#include <algorithm>

#include "workshop.h"

namespace quilmora::test {
namespace {

using Imprints = Workshop;

// The face all of whose edges are among `edges`.
PK_FACE_t FaceBoundedBy(PK_BODY_t sheet, const Tags& edges) {
  for (const PK_FACE_t face : Ask(PK_BODY_ask_faces, sheet)) {
    const Tags own = Ask(PK_FACE_ask_edges, face);
    if (std::ranges::all_of(own, [&](PK_EDGE_t e) { return std::ranges::count(edges, e) > 0; }))
      return face;
  }
  return PK_ENTITY_null;
}

struct Imprinted {
  Tags edges;
  PK_ERROR_code_t code;
};

Imprinted Imprint(PK_BODY_t body, PK_CURVE_t curve, PK_INTERVAL_t interval) {
  int count = 0;
  PK_EDGE_t* edges = nullptr;
  const PK_ERROR_code_t code =
      PK_BODY_imprint_curves_normal(body, 1, &curve, &interval, 1e-5, &count, &edges);
  Imprinted result{Tags(edges, edges + count), code};
  PK_MEMORY_free(edges);
  return result;
}

TEST_F(Imprints, ACircleAboveAPlaneCutsADiscThatTrimmingKeepsOrDrops) {
  const double disc = kPi * 0.2 * 0.2;
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "kept" : "dropped");
    const PK_BODY_t sheet = Sheet(Plane({}), {Rectangle({0, 0}, {1, 1})});
    const Imprinted imprinted = Imprint(sheet, Circle({{0.5, 0.5, 0.1}}, 0.2), {0, kTwoPi});
    ASSERT_OK(imprinted.code);
    ASSERT_FALSE(imprinted.edges.empty());
    EXPECT_EQ(Ask(PK_BODY_ask_faces, sheet).size(), 2u);
    EXPECT_NEAR(AmountOf(sheet), 1, 1e-7);
    ExpectValid(sheet);

    const PK_FACE_t inside = FaceBoundedBy(sheet, imprinted.edges);
    ASSERT_NE(inside, PK_ENTITY_null);
    ASSERT_OK(PK_BODY_trim(sheet, static_cast<int>(imprinted.edges.size()), imprinted.edges.data(),
                           1, &inside, keep));
    EXPECT_NEAR(AmountOf(sheet), keep ? disc : 1 - disc, 1e-6);
    EXPECT_EQ(Ask(PK_BODY_ask_faces, sheet).size(), 1u);
    ExpectValid(sheet);
  }
}

TEST_F(Imprints, ALineBesideACylinderSplitsItInTwo) {
  const PK_BODY_t sheet = Sheet(Cylinder({}, 0.5), {Rectangle({0, 0}, {kPi, 1})});
  // Along the axis, outside the sheet, over its middle.
  const Imprinted imprinted = Imprint(sheet, Line({0, 1, -0.5}, {0, 0, 1}), {0, 2});
  ASSERT_OK(imprinted.code);
  EXPECT_EQ(imprinted.edges.size(), 1u);
  EXPECT_EQ(Ask(PK_BODY_ask_faces, sheet).size(), 2u);
  EXPECT_NEAR(AmountOf(sheet), kPi * 0.5, 1e-6);
  ExpectValid(sheet);
}

TEST_F(Imprints, ThatFindNothingOrWouldLeaveNothingChangeNothing) {
  const PK_BODY_t sheet = Sheet(Plane({}), {Rectangle({0, 0}, {1, 1})});
  EXPECT_EQ(Imprint(sheet, Circle({{5, 5, 0}}, 0.2), {0, kTwoPi}).code, PK_ERROR_failed);
  EXPECT_EQ(Ask(PK_BODY_ask_faces, sheet).size(), 1u);

  const Imprinted imprinted = Imprint(sheet, Circle({{0.5, 0.5, 0}}, 0.2), {0, kTwoPi});
  ASSERT_OK(imprinted.code);
  const Tags faces = Ask(PK_BODY_ask_faces, sheet);
  EXPECT_EQ(PK_BODY_trim(sheet, static_cast<int>(imprinted.edges.size()), imprinted.edges.data(), 2,
                         faces.data(), false),
            PK_ERROR_failed);
  EXPECT_EQ(PK_BODY_trim(sheet, 0, nullptr, 0, nullptr, true), PK_ERROR_bad_value);
  EXPECT_EQ(Ask(PK_BODY_ask_faces, sheet).size(), 2u);
  EXPECT_NEAR(AmountOf(sheet), 1, 1e-7);
}

// A damaged face's box can reach parameters at which Open CASCADE's classifier is lost in rounding
// (on one damaged part its projection never ended), and at which a cut means nothing.
TEST_F(Imprints, OnSheetsWhoseParametersReachTooFarAreRefused) {
  PK_BODY_t sheet = PK_ENTITY_null;
  ASSERT_OK(PK_SURF_make_sheet_body(Cylinder({}, 0.005), {{-1e303, 1e303}, {-0.01, 0.01}}, &sheet));
  EXPECT_EQ(Imprint(sheet, Circle({{0, 0, 0.001}}, 0.006), {0, kTwoPi}).code, PK_ERROR_bad_value);
  EXPECT_EQ(Ask(PK_BODY_ask_faces, sheet).size(), 1u);
}

}  // namespace
}  // namespace quilmora::test
