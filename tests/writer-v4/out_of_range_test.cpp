// out_of_range_test.cpp: geometry that is not a number is refused before it reaches a model.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "common/transform.h"
#include "writer-v4/store/wireframe.h"
#include "writer-v4/store/workspaces.h"

namespace quilmora::v4 {
namespace {

// Every ordered comparison with NaN is false, so a check for values below or above a limit lets it
// pass; only a check that asks for a value inside the limits catches it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One span in power form, t * end: it runs from the origin at t = 0 to the given end at t = 1.
V4PolyCurve Segment(const Vec3& end) {
  V4PolyCurve curve;
  curve.spans = {{.coefficients = {{0, 0, 0}, end}}};
  return curve;
}

V4ConicData Circle(Vec2 centre) { return {.centre = centre, .size = 5, .range = {0, 1}}; }

// The current detail is reset between the two calls, so that the ditto is not made while the new
// detail is current.
Element Placed(Model& model, const Transform& placement) {
  const Element detail = V4_CreateDetail(model, "D");
  V4_ResetCurrentDetail(model);
  return V4_CreateDitto(model, "", detail, placement);
}

// The twins of a case differ in one number alone, so a refusal can only be due to the NaN.
TEST(V4OutOfRange, EachIsRefusedWhereItsValidTwinIsTaken) {
  struct Case {
    std::string_view what;
    std::function<Element(Model&)> valid, invalid;
    Code refusal;
  };
  const Case cases[] = {
      {"curve coefficient NaN",
       [](Model& model) {
         return V4_CreateCurve(model, "", Segment({10, 0, 0}));
       },
       [](Model& model) {
         return V4_CreateCurve(model, "", Segment({10, kNaN, 0}));
       },
       Code::kOutsideModel},
      {"conic centre NaN",
       [](Model& model) {
         return V4_CreateConic(model, "", Circle({1, 2}));
       },
       [](Model& model) {
         return V4_CreateConic(model, "", Circle({kNaN, 2}));
       },
       Code::kOutsideModel},
      {"ditto placement NaN", [](Model& model) { return Placed(model, {}); },
       [](Model& model) {
         Transform placement;
         placement.origin.y = kNaN;
         return Placed(model, placement);
       },
       Code::kOutsideModel},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.what);
    Model valid = V4_OpenModel(4, "valid", 1, 0);
    EXPECT_GT(one.valid(valid), 0);
    // A second model, so that nothing the valid twin stored can affect the refusal.
    Model invalid = V4_OpenModel(4, "invalid", 1, 0);
    // Caught by hand because the code inside the error is compared too, not just its type.
    try {
      one.invalid(invalid);
      ADD_FAILURE() << "taken";
    } catch (const Error& error) {
      EXPECT_EQ(error.code, one.refusal);
    }
  }
}

}  // namespace
}  // namespace quilmora::v4
