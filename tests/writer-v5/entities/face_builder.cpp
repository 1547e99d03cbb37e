// face_builder.cpp: small bodies, made as a translator makes them.
#include "test_part.h"

namespace quilmora::test {

using namespace writer;

// The line is parametrised by length. From (0, 0) to (3, 4) the direction is (0.6, 0.8) and the
// limits are 0 to 5. The two ends must differ, since a zero vector has no direction.
PCurveRange Segment(int surface, Vec2 start, Vec2 end) {
  const Interval limits{0, Distance(start, end)};
  return {CQNREdgeLine().CreateEntity(surface, {start, Normalized(end - start), limits}), limits};
}

void FaceBuilder::AddFace(Loop outer, bool orientation, FaceStyle style) {
  faces_.push_back({{std::move(outer)}, orientation, style});
}

int FaceBuilder::AddPolygon(std::span<const Vec3> points, const std::vector<int>& corners,
                            FaceStyle style) {
  // The first, second and last corners span the plane, so they must not lie on one line. u runs
  // along the first side, and v is the part of the last corner's offset that is perpendicular to
  // u.
  const Vec3 origin = points[corners[0]];
  const Vec3 u = Normalized(points[corners[1]] - origin);
  const Vec3 v = Normalized(Cross(Cross(u, points[corners.back()] - origin), u));
  const int plane = CQNRPlanarSurface().CreateEntity({origin, u, v});
  const auto uv = [&](int i) {
    return Vec2{Dot(points[i] - origin, u), Dot(points[i] - origin, v)};
  };
  Loop loop;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const int from = corners[i], to = corners[(i + 1) % corners.size()];
    // The p-curve runs from the lower corner number to the higher, whichever way the loop goes, so
    // that two faces sharing an edge give curves of one direction. A side from 3 to 1 gets a curve
    // from 1 to 3, and Make marks it reversed.
    loop.push_back({from, to, Segment(plane, uv(std::min(from, to)), uv(std::max(from, to)))});
  }
  AddFace(std::move(loop), true, style);
  return plane;
}

void FaceBuilder::AddBox(const Box3& box, int firstFace, FaceStyle topStyle) {
  const std::vector<int> faces[] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                    {1, 3, 7, 5}, {3, 2, 6, 7}, {2, 0, 4, 6}};
  std::array<Vec3, 8> points;
  // Bits 0, 1 and 2 of a corner's number choose the high x, y and z: corner 5 is at high x, low y,
  // high z. The face table above relies on this.
  for (int i = 0; i < 8; ++i)
    for (int axis = 0; axis < 3; ++axis)
      points[i][axis] = (i >> axis & 1 ? box.high : box.low)[axis];
  for (int face = firstFace; face < 6; ++face)
    AddPolygon(points, faces[face], face == 1 ? topStyle : FaceStyle());
}

std::vector<OrientedId> FaceBuilder::Make() const {
  std::map<std::array<int, 3>, std::vector<PCurveRange>> edges;
  for (const Face& face : faces_)
    for (const Loop& loop : face.loops)
      for (const auto& [from, to, curve, branch] : loop)
        edges[{std::min(from, to), std::max(from, to), branch}].push_back(curve);
  for (const auto& [key, sides] : edges) {
    const int edgeCurve = CQNREdgeCurve().CreateEntity(sides);
    // The start and end points must take the two ids right after the edge curve's.
    // MakeTriangleByHand counts on the same offsets.
    EXPECT_EQ(CQNRPOEC().CreateEntity(edgeCurve, VertexType::kStart), edgeCurve + 1);
    EXPECT_EQ(CQNRPOEC().CreateEntity(edgeCurve, VertexType::kEnd), edgeCurve + 2);
  }

  std::vector<OrientedId> made;
  for (const Face& face : faces_) {
    std::vector<int> loops;
    for (const Loop& loop : face.loops) {
      std::vector<OrientedId> pcurves;
      for (const Side& side : loop) pcurves.push_back({side.curve.pcurve, side.from < side.to});
      // Only a face's first loop is made while the list is still empty, which marks it as the
      // outer one.
      loops.push_back(CQNRLoop().CreateEntity(pcurves, loops.empty()));
    }
    CQNRFace handle;
    made.push_back({handle.CreateEntity(loops, face.orientation), !face.orientation});
    EXPECT_EQ(face.style.color ? handle.SetColor(*face.style.color) : 0, 0);
    EXPECT_EQ(face.style.transparency ? handle.SetTransparency(*face.style.transparency) : 0, 0);
  }
  return made;
}

int MakeBoxShell(const Box3& box) {
  FaceBuilder builder;
  builder.AddBox(box);
  return CQNRShell().CreateEntity(builder.Make(), true);
}

HandMadeLoop MakeTriangleByHand(int plane, const std::array<Vec2, 3>& corners) {
  HandMadeLoop made;
  for (int i = 0; i < 3; ++i) {
    const PCurveRange side = Segment(plane, corners[i], corners[(i + 1) % 3]);
    made.elements[i].pcurve = side.pcurve;
    made.curves[i] = CQNREdgeCurve().CreateEntity({&side, 1});
    for (const VertexType end : {VertexType::kStart, VertexType::kEnd})
      CQNRPOEC().CreateEntity(made.curves[i], end);
  }
  // Vertex i joins the start of curve i with the end of the curve before it: vertex 0 takes the
  // start of curve 0 and the end of curve 2. All curves must therefore exist before the first
  // vertex.
  for (int i = 0; i < 3; ++i)
    made.vertices[i] =
        CQNRVertex().CreateEntity(std::array{made.curves[i] + 1, made.curves[(i + 2) % 3] + 2});
  for (int i = 0; i < 3; ++i)
    made.elements[i].edge =
        CQNREdge().CreateEntity(made.curves[i], made.vertices[i], made.vertices[(i + 1) % 3]);
  return made;
}

int MakeLump(std::vector<int> shells) {
  return CQNRLump().CreateEntity(CQNRVolume().CreateEntity(shells));
}

}  // namespace quilmora::test
