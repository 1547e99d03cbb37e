// cells_at_points_test.cpp: faces and edges found by points taken over them.
#include <gtest/gtest.h>

#include "shapes.h"
#include "translation/faces_at_points.h"
#include "translation/kernel_calls.h"
#include "translation/kernel_session.h"

namespace quilmora::translation {
namespace {

using namespace examples;

constexpr int kSamples = 9;

// Points strictly inside the edge's interval, as a reader takes them.
std::vector<Vec3> AlongEdge(PK_EDGE_t edge) {
  PK_CURVE_use_t use;
  EXPECT_EQ(PK_EDGE_ask_geometry(edge, &use), PK_ERROR_no_errors);
  std::vector<Vec3> points;
  for (int i = 0; i < kSamples; ++i) {
    const double t =
        use.interval.low + (i + 0.5) / kSamples * (use.interval.high - use.interval.low);
    PK_VECTOR_t at;
    EXPECT_EQ(PK_CURVE_eval(use.curve, t, &at, nullptr), PK_ERROR_no_errors);
    points.push_back(FromKernel(at));
  }
  return points;
}

// Each edge of a drilled prism and of a cylinder, whose rings are whole circles, is found alone
// by its own points, among both bodies.
TEST(CellsAtPoints, EachEdgeIsFoundByItsOwnPoints) {
  KernelSession session;
  ASSERT_TRUE(session.StartKernelSession());
  const std::vector<PK_BODY_t> bodies{
      Prism({{{0, 0}}, {{20, 0}, 3}, {{20, 10}}, {{0, 10}}}, 5, {{{6, 5}, 2}}), Cylinder(4, 8)};
  int edges = 0;
  for (std::size_t b = 0; b < bodies.size(); ++b) {
    const std::vector<PK_EDGE_t> list = AskList(PK_BODY_ask_edges, bodies[b]);
    for (std::size_t e = 0; e < list.size(); ++e, ++edges) {
      SCOPED_TRACE(testing::Message() << "body " << b << " edge " << e);
      const std::vector<EdgeOfBody> found = FindEdgesAtPoints(bodies, AlongEdge(list[e]));
      EXPECT_EQ(found, (std::vector<EdgeOfBody>{{static_cast<int>(b), static_cast<int>(e)}}));
    }
  }
  EXPECT_GT(edges, 12);
}

// Points off every edge, such as the middle of a face, find none; those of no body find nothing.
TEST(CellsAtPoints, PointsOffTheEdgesFindNone) {
  KernelSession session;
  ASSERT_TRUE(session.StartKernelSession());
  const std::vector<PK_BODY_t> bodies{Cylinder(4, 8)};
  constexpr double kMetre = 0.001;
  const std::vector<Vec3> onFace{{0, 0, 8 * kMetre}, {kMetre, 0, 8 * kMetre}};
  EXPECT_TRUE(FindEdgesAtPoints(bodies, onFace).empty());
  EXPECT_EQ(FindFacesAtPoints(bodies, onFace).size(), 1u);
  const std::vector<Vec3> away{{1, 1, 1}};
  EXPECT_TRUE(FindEdgesAtPoints(bodies, away).empty());
  EXPECT_TRUE(FindFacesAtPoints(bodies, away).empty());
}

}  // namespace
}  // namespace quilmora::translation
