// pieces.cpp: a face whose mesh would take one thread far longer than the rest of its body is
// cut along iso-lines into strips of about the same count of nodes, so that the mesher's threads
// share it; the strips' meshes are joined again into the face's one mesh.
#include "kernel/mesher/pieces.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <OSD_Parallel.hxx>
#include <Poly_PolygonOnTriangulation.hxx>
#include <Poly_Triangulation.hxx>
#include <ShapeBuild_ReShape.hxx>
#include <ShapeExtend.hxx>
#include <ShapeUpgrade_FaceDivide.hxx>
#include <ShapeUpgrade_SplitSurface.hxx>
#include <TColStd_HSequenceOfReal.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <map>

namespace quilmora::kernel {
namespace {

// A face of more nodes than this takes one thread longer than its body's other faces together;
// its pieces are of about kPieceNodes.
constexpr double kDearNodes = 6000, kPieceNodes = 2000;
// The mesher tells whether a node lies inside its face by walking the face's whole boundary, so a
// face whose boundary has more points than this costs its nodes times its boundary's points, as a
// thread's long helical strip; its pieces have about kPieceBoundary each.
constexpr double kDearBoundary = 4000, kPieceBoundary = 2000;
constexpr int kMostPieces = 8;
// Samples of the surface along each parameter, for the estimate.
constexpr int kSamples = 17;

// Cuts a surface at the parameters given, and nowhere else.
class CutAt : public ShapeUpgrade_SplitSurface {
 public:
  CutAt(std::vector<double> u, std::vector<double> v) : u_(std::move(u)), v_(std::move(v)) {}

  void Compute(const Standard_Boolean /*segment*/) override {
    SetUSplitValues(Sequence(u_));
    SetVSplitValues(Sequence(v_));
    myStatus = ShapeExtend::EncodeStatus(ShapeExtend_DONE1);
  }

 private:
  static Handle(TColStd_HSequenceOfReal) Sequence(const std::vector<double>& values) {
    Handle(TColStd_HSequenceOfReal) sequence = new TColStd_HSequenceOfReal;
    for (const double value : values) sequence->Append(value);
    return sequence;
  }

  std::vector<double> u_, v_;
};

// The steps that the chord and angle ask for between samples, from a point's normal to the next:
// an arc that turns by t over a length l needs t / angle steps for the angle and
// sqrt(l t / 8 chord) for the chord.
double Steps(const gp_Pnt& a, const gp_Dir& na, const gp_Pnt& b, const gp_Dir& nb, double chord,
             double angle) {
  const double turn = na.Angle(nb), length = a.Distance(b);
  return std::max(turn / angle, std::sqrt(length * turn / (8 * chord)));
}

// The points that the mesher lays along the face's edges, from their curves' tangents. A B-curve
// is sampled several times within each of its spans over the edge, so that a helix of many turns
// is not taken for a line.
double BoundaryPoints(const TopoDS_Face& face, double chord, double angle) {
  double points = 0;
  for (TopExp_Explorer found(face, TopAbs_EDGE); found.More(); found.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(found.Current());
    if (BRep_Tool::Degenerated(edge)) continue;
    const BRepAdaptor_Curve curve(edge);
    int samples = kSamples;
    if (curve.GetType() == GeomAbs_BSplineCurve)
      samples = std::max(samples, 4 * curve.NbIntervals(GeomAbs_CN) + 1);
    const double first = curve.FirstParameter(), last = curve.LastParameter();
    gp_Pnt before;
    std::optional<gp_Dir> tangentBefore;
    for (int k = 0; k < samples; ++k) {
      gp_Pnt at;
      gp_Vec d1;
      curve.D1(first + (last - first) * k / (samples - 1), at, d1);
      std::optional<gp_Dir> tangent;
      if (d1.Magnitude() > 1e-12) tangent = gp_Dir(d1);
      if (tangent && tangentBefore)
        points += Steps(before, *tangentBefore, at, *tangent, chord, angle);
      before = at;
      tangentBefore = tangent;
    }
  }
  return points;
}

struct Plan {
  bool alongU = true;
  std::vector<double> cuts;
};

// Along a line of samples: the steps and the length before each sample.
struct Line {
  std::vector<double> steps, lengths;
};

// Where to cut the face, if it is dear. The mesher's triangles there are about as wide as long,
// so the parameter that asks for the finest steps sets their size over the whole face, and the
// count of nodes goes with the area. The face is cut across its longer side at equal shares of its
// length.
std::optional<Plan> PlanCuts(const TopoDS_Face& face, double chord, double angle) {
  double u0, u1, v0, v1;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  if (!(u1 > u0 && v1 > v0)) return std::nullopt;
  const BRepAdaptor_Surface surface(face, false);
  // The mesher lays analytic surfaces' nodes on grids of their own, as long as they need along each
  // parameter; only the rest are meshed with triangles of about equal sides.
  switch (surface.GetType()) {
    case GeomAbs_Plane:
    case GeomAbs_Cylinder:
    case GeomAbs_Cone:
    case GeomAbs_Sphere:
    case GeomAbs_Torus:
      return std::nullopt;
    default:
      break;
  }
  std::vector<gp_Pnt> points(kSamples * kSamples);
  std::vector<std::optional<gp_Dir>> normals(points.size());
  const auto u = [&](int i) { return u0 + (u1 - u0) * i / (kSamples - 1); };
  const auto v = [&](int j) { return v0 + (v1 - v0) * j / (kSamples - 1); };
  for (int i = 0; i < kSamples; ++i)
    for (int j = 0; j < kSamples; ++j) {
      gp_Vec du, dv;
      surface.D1(u(i), v(j), points[i * kSamples + j], du, dv);
      const gp_Vec cross = du.Crossed(dv);
      if (cross.Magnitude() > 1e-12 * std::max(1.0, du.Magnitude() * dv.Magnitude()))
        normals[i * kSamples + j] = gp_Dir(cross);
    }
  const auto line = [&](bool alongU, int fixed) {
    Line made{std::vector<double>(kSamples, 0), std::vector<double>(kSamples, 0)};
    for (int k = 1; k < kSamples; ++k) {
      const int a = alongU ? (k - 1) * kSamples + fixed : fixed * kSamples + k - 1;
      const int b = alongU ? k * kSamples + fixed : fixed * kSamples + k;
      const double step = normals[a] && normals[b]
                              ? Steps(points[a], *normals[a], points[b], *normals[b], chord, angle)
                              : 0;
      made.steps[k] = made.steps[k - 1] + step;
      made.lengths[k] = made.lengths[k - 1] + points[a].Distance(points[b]);
    }
    return made;
  };
  // The finest step, and the longest line, each way.
  double finest = std::numeric_limits<double>::infinity();
  Line longestU, longestV;
  for (int fixed = 0; fixed < kSamples; ++fixed)
    for (const bool alongU : {true, false}) {
      Line made = line(alongU, fixed);
      if (made.steps.back() > 0) finest = std::min(finest, made.lengths.back() / made.steps.back());
      Line& longest = alongU ? longestU : longestV;
      if (longest.lengths.empty() || made.lengths.back() > longest.lengths.back())
        longest = std::move(made);
    }
  if (!std::isfinite(finest) || finest <= 0) return std::nullopt;
  const double acrossU = longestU.lengths.back() / finest,
               acrossV = longestV.lengths.back() / finest;
  const double nodes = (acrossU + 1) * (acrossV + 1);
  const double boundary = BoundaryPoints(face, chord, angle);
  if (nodes < kDearNodes && boundary < kDearBoundary) return std::nullopt;
  const double shares = std::max(nodes / kPieceNodes, boundary / kPieceBoundary);
  const int pieces = std::min(kMostPieces, static_cast<int>(std::ceil(shares)));
  Plan plan{acrossU >= acrossV, {}};
  const std::vector<double>& lengths = plan.alongU ? longestU.lengths : longestV.lengths;
  const double low = plan.alongU ? u0 : v0, high = plan.alongU ? u1 : v1;
  for (int piece = 1; piece < pieces; ++piece) {
    const double share = lengths.back() * piece / pieces;
    const int k = static_cast<int>(std::ranges::lower_bound(lengths, share) - lengths.begin());
    const double within = (share - lengths[k - 1]) / (lengths[k] - lengths[k - 1]);
    plan.cuts.push_back(low + (high - low) * (k - 1 + within) / (kSamples - 1));
  }
  return plan;
}

}  // namespace

std::optional<CutShape> CutDearFaces(const OcctShape& shape, std::span<const Face* const> faces,
                                     double chord, double angle) {
  // Planned side by side, each face on its own, and taken in the body's order of faces, so that
  // the cuts are made alike on every run.
  std::vector<std::optional<Plan>> plans(faces.size());
  std::vector<std::exception_ptr> failures(faces.size());
  OSD_Parallel::For(0, static_cast<int>(faces.size()), [&](int i) {
    try {
      if (const auto made = shape.faces.find(faces[i]); made != shape.faces.end())
        plans[i] = PlanCuts(made->second, chord, angle);
    } catch (...) {
      failures[i] = std::current_exception();
    }
  });
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
  std::vector<std::pair<const Face*, Plan>> dear;
  for (std::size_t i = 0; i < faces.size(); ++i)
    if (plans[i]) dear.emplace_back(faces[i], std::move(*plans[i]));
  if (dear.empty()) return std::nullopt;
  const Handle(ShapeBuild_ReShape) context = new ShapeBuild_ReShape;
  for (const auto& [face, plan] : dear) {
    const TopoDS_Face made = TopoDS::Face(context->Apply(shape.faces.at(face)));
    ShapeUpgrade_FaceDivide divide(made);
    divide.SetContext(context);
    divide.SetSurfaceSegmentMode(false);
    divide.SetSplitSurfaceTool(plan.alongU ? new CutAt(plan.cuts, {}) : new CutAt({}, plan.cuts));
    const bool performed = divide.Perform();
    if (!performed || !divide.Status(ShapeExtend_DONE2) || divide.Status(ShapeExtend_FAIL))
      return std::nullopt;
    // The edges' replacements are recorded by the divider, the face's by its caller.
    context->Replace(made, divide.Result());
  }
  CutShape cut;
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  for (const Face* face : faces) {
    const auto made = shape.faces.find(face);
    if (made == shape.faces.end()) continue;
    std::vector<TopoDS_Face>& pieces = cut.faces[face];
    for (TopExp_Explorer found(context->Apply(made->second), TopAbs_FACE); found.More();
         found.Next()) {
      pieces.push_back(TopoDS::Face(found.Current()));
      builder.Add(compound, found.Current());
    }
  }
  const auto piecesOf = [&](const TopoDS_Edge& made) {
    std::vector<TopoDS_Edge> pieces;
    for (TopExp_Explorer found(context->Apply(made), TopAbs_EDGE); found.More(); found.Next())
      pieces.push_back(TopoDS::Edge(found.Current()));
    // Along the edge's curve: the pieces share it, each over its own range.
    std::ranges::sort(pieces, {}, [](const TopoDS_Edge& piece) {
      double first, last;
      BRep_Tool::Range(piece, first, last);
      return first;
    });
    return pieces;
  };
  for (const auto& [edge, made] : shape.edges) cut.edges.emplace(edge, piecesOf(made));
  for (const auto& [key, made] : shape.fixedEdges) cut.fixedEdges.emplace(key, piecesOf(made));
  cut.shape = compound;
  return cut;
}

FaceFacets JoinPieces(const Face* face, std::span<const TopoDS_Face> pieces,
                      std::vector<FaceFacets> meshes) {
  FaceFacets joined{face, {}, {}, {}};
  // An edge that two pieces share is a cut: the later piece's nodes along it are the earlier's.
  // Both pieces' polygons along it run with the edge, node for node.
  std::map<const TopoDS_TShape*, std::vector<int>> cutNodes;
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    FaceFacets& mesh = meshes[p];
    std::vector<int> kept(mesh.positions.size(), -1);
    std::vector<std::pair<const TopoDS_TShape*, std::vector<int>>> first;
    TopLoc_Location location;
    const Handle(Poly_Triangulation) triangulation = BRep_Tool::Triangulation(pieces[p], location);
    for (TopExp_Explorer edges(pieces[p], TopAbs_EDGE); edges.More(); edges.Next()) {
      const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
      bool shared = false;
      for (std::size_t q = 0; q < pieces.size() && !shared; ++q)
        if (q != p)
          for (TopExp_Explorer other(pieces[q], TopAbs_EDGE); other.More() && !shared; other.Next())
            shared = other.Current().IsSame(edge);
      if (!shared) continue;
      const Handle(Poly_PolygonOnTriangulation) polygon =
          BRep_Tool::PolygonOnTriangulation(edge, triangulation, location);
      if (polygon.IsNull()) continue;
      std::vector<int> nodes;
      for (int i = 1; i <= polygon->NbNodes(); ++i) nodes.push_back(polygon->Node(i) - 1);
      const auto earlier = cutNodes.find(edge.TShape().get());
      if (earlier == cutNodes.end()) {
        first.emplace_back(edge.TShape().get(), std::move(nodes));
      } else if (earlier->second.size() == nodes.size()) {
        for (std::size_t i = 0; i < nodes.size(); ++i) kept[nodes[i]] = earlier->second[i];
      }
    }
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
      if (kept[i] >= 0) continue;
      kept[i] = static_cast<int>(joined.positions.size());
      joined.positions.push_back(mesh.positions[i]);
      joined.normals.push_back(mesh.normals[i]);
    }
    for (auto& [shape, nodes] : first) {
      for (int& node : nodes) node = kept[node];
      cutNodes.emplace(shape, std::move(nodes));
    }
    for (const auto& [a, b, c] : mesh.triangles)
      joined.triangles.push_back({kept[a], kept[b], kept[c]});
  }
  return joined;
}

}  // namespace quilmora::kernel
