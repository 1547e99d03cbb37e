// workshop.h: builds geometry and bodies through the C interface, in metres, for the tests.
#pragma once
#include <gtest/gtest.h>
#include <quilmora/kernel.h>

#include <vector>

#include "common/vec.h"

#define ASSERT_OK(call) ASSERT_EQ(call, PK_ERROR_no_errors) << PK_ERROR_ask_last_message()
#define EXPECT_OK(call) EXPECT_EQ(call, PK_ERROR_no_errors) << PK_ERROR_ask_last_message()

namespace quilmora::test {

using Tags = std::vector<PK_ENTITY_t>;

class Workshop : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

struct Frame {
  Vec3 origin, axis{0, 0, 1}, reference{1, 0, 0};
};

PK_VECTOR_t ToC(const Vec3& vector);
Vec3 PointOn(PK_CURVE_t curve, double t);
Vec3 PointOn(PK_SURF_t surface, Vec2 uv);
PK_INTERVAL_t IntervalOf(PK_CURVE_t curve);

PK_SURF_t Plane(const Frame& frame);
PK_SURF_t Cylinder(const Frame& frame, double radius);
PK_SURF_t Cone(const Frame& frame, double radius, double halfAngle);
PK_SURF_t Sphere(const Frame& frame, double radius);
PK_SURF_t Torus(const Frame& frame, double major, double minor);
PK_CURVE_t Line(const Vec3& origin, const Vec3& direction);
PK_CURVE_t Circle(const Frame& frame, double radius);
// One polynomial piece over 0 to 1, by rising powers.
PK_CURVE_t Polynomial(const std::vector<Vec3>& coefficients);
PK_SURF_t PolynomialPatch(int degreeU, int degreeV, const std::vector<Vec3>& coefficients);

// Loops in (u, v), as B-curves.
Tags Polygon(const std::vector<Vec2>& corners);
Tags Rectangle(Vec2 low, Vec2 high);
Tags Ring(Vec2 centre, double radius, int arcs);

// The first loop is the outer one.
PK_BODY_t Sheet(PK_SURF_t surface, const std::vector<Tags>& loops, double tolerance = 1e-7);
// The six sheets of a box, the top one first, with normals that do not agree.
Tags BoxSheets(const Vec3& low, const Vec3& high);

struct Sewn {
  Tags sewn, unsewn;
  std::vector<PK_BODY_problem_t> problems;
};
Sewn Sew(const Tags& sheets, double gapWidth = 1e-6);
// Expects one solid and no problem.
PK_BODY_t SewSolid(const Tags& sheets, double gapWidth = 1e-6);
void Tidy(PK_BODY_t body);

// The tags that a call such as PK_BODY_ask_faces hands out.
Tags Ask(PK_ERROR_code_t (*call)(PK_ENTITY_t, int*, PK_ENTITY_t**), PK_ENTITY_t entity);
PK_BODY_type_t TypeOf(PK_BODY_t body);
PK_CLASS_t ClassOf(PK_ENTITY_t entity);
double ToleranceOf(PK_EDGE_t edge);
// The volume of a solid, the area of a sheet or the length of a wire.
double AmountOf(PK_BODY_t body);

std::string Transmitted(const Tags& parts, PK_transmit_format_t format = PK_transmit_format_text,
                        bool check = false);
// How many files the test has written and kept so far.
std::size_t TransmittedCount();
Tags Received(std::string_view file);

// By PK_BODY_check, and as a transmit file by the independent checker where that is at hand.
void ExpectValid(PK_BODY_t body);

}  // namespace quilmora::test
