// axis_system.cpp: square k lies between axis k and the axis after it, which it shares with the
// next.
#include "writer-v5/entities/axis_system.h"

#include <algorithm>

#include "writer-v5/entities/edge_curves.h"
#include "writer-v5/entities/surfaces.h"
#include "writer-v5/entities/topology.h"
#include "writer-v5/geometry/shape_records.h"
#include "writer-v5/part/part.h"
#include "writer-v5/support/status.h"

namespace quilmora::writer {
namespace {

// The limit is on the raw dot product, so it stands for an angle error of about 0.00001 radians
// only when the axes have unit length.
constexpr double kMaxAxisDot = 1e-5;
constexpr double kSide = 100000;
// Both ranges cover a whole side and differ in where zero lies: 0 to 100000 for a line placed at
// its corner, -50000 to 50000 for one placed at its middle.
constexpr Interval kFromCorner{0, kSide};
constexpr Interval kFromMiddle{-kSide / 2, kSide / 2};

// The edges of a square that are its own: the left one is the next square's axis.
struct OwnEdges {
  int axis = 0, right = 0, top = 0;
};

struct Square {
  int plane = 0, axisLine = 0;
  int bottom = 0, right = 0, top = 0, left = 0;  // P-curves.
  OwnEdges curves, edges;
  int axisEnd = 0, farCorner = 0;  // Vertices.
  int loop = 0, face = 0;
};

// Works from the bottom up, because records refer to the ids of those made before them: planes and
// lines, edge curves with their points, vertices and edges, then loops, faces and the shell. The
// steps pass ids on through `squares_`, so Build has to call them in this order. The frame is held
// by reference and must outlive the builder.
class AxisBodyBuilder {
 public:
  AxisBodyBuilder(EntityStore& store, const Transform& frame) : store_(store), frame_(frame) {}

  int Build(int feature) {
    AddGeometry();
    AddEdgeCurves();
    AddEdges();
    const int shell = AddShell();
    store_.SetMark();
    const int body = store_.Geometry().Add(EncodeBody(store_.Profile(), {&shell, 1}));

    AxisSystemAttribute attribute{.body = body, .frame = frame_};
    std::vector<BrepNamingNode> nodes;
    for (int k = 0; k < 3; ++k) {
      const Square& square = At(k);
      // Faces fill cells 0 to 2 and axis edges cells 3 to 5; the origin's vertex takes the last
      // one.
      attribute.cells[k] = square.face;
      attribute.cells[3 + k] = square.edges.axis;
      // Naming numbers the faces 1 to 3 and the outer edges from 4 in pairs: square 1 gets face 2,
      // right edge 6 and top edge 7. The axis edges and the origin get no node here.
      nodes.insert(
          nodes.end(),
          {{square.face, 1 + k}, {square.edges.right, 4 + 2 * k}, {square.edges.top, 5 + 2 * k}});
    }
    attribute.cells.back() = origin_;
    store_.Geometry().AddAxisSystem(attribute);
    store_.Naming().AddScope({scope_class::kPointOrLine, feature, body, nodes, false});
    return body;
  }

 private:
  // Wraps one step past either end, so that a neighbour can be asked for directly: At(-1) is
  // square 2 and At(3) is square 0.
  Square& At(int k) { return squares_[(k + 3) % 3]; }

  void AddGeometry() {
    const std::array axes{frame_.x, frame_.y, frame_.z};
    for (int k = 0; k < 3; ++k)
      At(k).plane =
          CPlanarSurface::CreateEntity(store_, {frame_.origin, axes[k], axes[(k + 1) % 3]});
    // The line is placed halfway along the axis, so its parameter -50000 falls on the origin and
    // 50000 on the axis end.
    for (int k = 0; k < 3; ++k)
      At(k).axisLine = store_.Geometry().Add(EncodeLine(
          store_.Profile(), frame_.origin + axes[k] * (kSide / 2), axes[k], kFromMiddle));
    for (Square& square : squares_) {
      const auto add = [&](const EdgeLineData& line) {
        return CEdgeLine::CreateEntity(store_, square.plane, line);
      };
      square.bottom = add({{0, 0}, {1, 0}, kFromCorner});
      square.right = add({{kSide, 0}, {0, 1}, kFromCorner});
      // Runs backwards from the far corner: at -50000 u is 50000 + 50000 = 100000, and at 50000 it
      // is 0, the end of the next axis.
      square.top = add({{kSide / 2, kSide}, {-1, 0}, kFromMiddle});
      square.left = add({{0, 0}, {0, 1}, kFromCorner});
    }
  }

  // It follows a line in space, and lies in two planes; that of the earlier square comes first.
  int AddAxisCurve(int k) {
    // Axis k is the bottom of square k and also the left side of the square before it. For k = 0
    // that neighbour is square 2, so the bottom already comes first and nothing is swapped.
    int first = At(k).bottom, second = At(k - 1).left;
    if (k > 0) std::swap(first, second);
    GeometryStream& geometry = store_.Geometry();
    const int curve = geometry.Add(EncodeAxisCurve(store_.Profile(), At(k).axisLine, kFromMiddle,
                                                   {first, kFromCorner}, second));
    // Registered without sides, so the end points are encoded below and not by
    // CPOEC::CreateEntity, which reads the sides.
    store_.Register(curve, CEdgeCurve());
    // The start must be added before the end, with nothing in between, since StartPointOf and
    // EndPointOf count on from the curve's id. Parameter 0 on the p-curve and -50000 on the axis
    // line are the same place.
    for (const double fraction : {0.0, 1.0}) {
      const PointOnPCurve side{first, {1, kFromCorner.At(fraction)}};
      CPOEC point;
      point.edgeCurve = curve;
      store_.Register(geometry.Add(EncodeEdgePoint(store_.Profile(), curve,
                                                   {1, kFromMiddle.At(fraction)}, {&side, 1})),
                      point);
    }
    return curve;
  }

  // A braced list is evaluated from left to right, so each square's curves are made in the order
  // axis, right, top.
  void AddEdgeCurves() {
    for (int k = 0; k < 3; ++k)
      At(k).curves = {AddAxisCurve(k), AddBorderCurve(store_, {At(k).right, kFromCorner}),
                      AddBorderCurve(store_, {At(k).top, kFromMiddle})};
  }

  int AddVertex(std::initializer_list<int> points) { return CVertex::CreateEntity(store_, points); }

  void AddEdges() {
    origin_ = AddVertex({StartPointOf(At(0).curves.axis), StartPointOf(At(1).curves.axis),
                         StartPointOf(At(2).curves.axis)});
    for (int k = 0; k < 3; ++k) {
      const OwnEdges& curves = At(k).curves;
      const int axis = EndPointOf(curves.axis), right = StartPointOf(curves.right);
      // The top of the square before ends where axis k ends, so three curves meet at this vertex.
      const int top = EndPointOf(At(k - 1).curves.top);
      // The points are listed in the order they were made. For k = 0 the top belongs to square 2,
      // whose curves come last; otherwise it belongs to an earlier square.
      At(k).axisEnd = k == 0 ? AddVertex({axis, right, top}) : AddVertex({top, axis, right});
      At(k).farCorner = AddVertex({EndPointOf(curves.right), StartPointOf(curves.top)});
    }
    // A second loop, because a top edge ends at the next square's `axisEnd`: all the vertices must
    // exist before the first edge is made.
    for (int k = 0; k < 3; ++k) {
      Square& square = At(k);
      square.edges = {
          CEdge::CreateEntity(store_, square.curves.axis, origin_, square.axisEnd),
          CEdge::CreateEntity(store_, square.curves.right, square.axisEnd, square.farCorner),
          CEdge::CreateEntity(store_, square.curves.top, square.farCorner, At(k + 1).axisEnd)};
    }
  }

  int AddShell() {
    for (int k = 0; k < 3; ++k) {
      Square& square = At(k);
      // The loop goes round from the origin along the bottom, up the right and back along the top.
      // The left p-curve points away from the origin, against that course, so it alone is given
      // false flags. Its edge is the next square's axis, which makes neighbouring faces share one
      // edge.
      const std::array<LoopElement, 4> elements{
          {{square.bottom, square.edges.axis},
           {square.right, square.edges.right},
           {square.top, square.edges.top},
           {square.left, At(k + 1).edges.axis, false, false}}};
      square.loop = CLoop::CreateEntity(store_, elements, square.plane, true, true);
    }
    std::vector<OrientedId> faces;
    for (Square& square : squares_) {
      square.face = CFace::CreateEntity(store_, square.plane, {&square.loop, 1}, true);
      faces.push_back({square.face});
    }
    return CShell::CreateEntity(store_, faces, false);
  }

  EntityStore& store_;
  const Transform& frame_;
  std::array<Square, 3> squares_;
  int origin_ = 0;
};

}  // namespace

// A dot product that is not a number fails the comparison, so such a frame is turned down as well.
bool CAxisSystem::AreAtRightAngles(const Transform& frame) {
  return std::ranges::all_of(
      std::array{Dot(frame.x, frame.y), Dot(frame.x, frame.z), Dot(frame.y, frame.z)},
      [](double dot) { return std::abs(dot) <= kMaxAxisDot; });
}

int CAxisSystem::CreateEntity(AxisSystemHome home, const Transform& frame, std::string_view name,
                              bool inBody) {
  // The feature comes first, because the body's naming scope needs its number.
  const ShapeFeature shape = home.tree.AddAxisSystem(frame, name, inBody);
  const int body = AxisBodyBuilder(home.entities, frame).Build(shape.feature);
  return RegisterResult<CAxisSystem>(home.entities, body, shape);
}

}  // namespace quilmora::writer
