// occt_shape.cpp: bodies made over into Open CASCADE shapes. The p-curves, seams and edges along
// poles that Open CASCADE wants, and our faces do not have, are found by its shape fixer.
#include "kernel/mesher/occt_shape.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Geom2dAPI_Interpolate.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <GeomAPI_PointsToBSplineSurface.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <OSD_Parallel.hxx>
#include <Precision.hxx>
#include <ShapeBuild_ReShape.hxx>
#include <ShapeFix_Face.hxx>
#include <ShapeFix_Wire.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TColgp_HArray1OfPnt2d.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <queue>
#include <span>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "common/pool/thread_pool.h"
#include "kernel/geometry/analytic.h"
#include "kernel/geometry/bspline.h"
#include "kernel/geometry/spline_form.h"
#include "kernel/mesher/flat_faces.h"
#include "kernel/modelling/trim_curves.h"
#include "kernel/topology/face_domain.h"
#include "kernel/topology/walk.h"

namespace quilmora::kernel {
namespace {

// The least tolerance that Open CASCADE gives to its own exact shapes.
const double kLeastTolerance = Precision::Confusion();
// How closely curves and surfaces of no exact form are fitted, in metres.
constexpr double kFitTolerance = 1e-6;
// How much wider than an edge's tolerance the gap between its curve and a fin's own may be, for the
// fin's curve to stand for the edge's on that face.
constexpr double kGapShare = 10;

gp_Pnt ToPnt(const Vec3& p) { return {p.x, p.y, p.z}; }
gp_Dir ToDir(const Vec3& d) { return {d.x, d.y, d.z}; }
gp_Ax2 ToAx2(const Transform& frame) {
  return {ToPnt(frame.origin), ToDir(frame.z), ToDir(frame.x)};
}

struct Knots {
  TColStd_Array1OfReal values;
  TColStd_Array1OfInteger multiplicities;
};

Knots ToKnots(const nurbs::KnotVector& vector) {
  const DistinctKnots distinct(vector);
  const int n = static_cast<int>(distinct.values.size());
  Knots knots{TColStd_Array1OfReal(1, n), TColStd_Array1OfInteger(1, n)};
  for (int i = 0; i < n; ++i) {
    knots.values(i + 1) = distinct.values[i];
    knots.multiplicities(i + 1) = distinct.multiplicities[i];
  }
  return knots;
}

Handle(Geom_Curve) FromSpline(const nurbs::Curve& spline) {
  const int n = static_cast<int>(spline.Points().size());
  TColgp_Array1OfPnt poles(1, n);
  TColStd_Array1OfReal weights(1, n);
  for (int i = 0; i < n; ++i) {
    poles(i + 1) = ToPnt(spline.Points()[i].Euclidean());
    weights(i + 1) = spline.Points()[i].w;
  }
  const Knots knots = ToKnots(spline.Knots());
  if (spline.IsRational())
    return new Geom_BSplineCurve(poles, weights, knots.values, knots.multiplicities,
                                 spline.Degree());
  return new Geom_BSplineCurve(poles, knots.values, knots.multiplicities, spline.Degree());
}

// Through points of the curve at its own parameters, so that vertices stay where they are. Points
// that coincide are dropped, since an interpolation cannot pass through both.
Handle(Geom_Curve) Fitted(const Curve& curve, Interval range) {
  std::vector<double> params;
  std::vector<gp_Pnt> points;
  for (const double t : Subdivided(curve.Breaks(range), 8)) {
    const gp_Pnt point = ToPnt(curve.Point(t));
    if (!points.empty() && point.Distance(points.back()) <= kLeastTolerance) continue;
    params.push_back(t);
    points.push_back(point);
  }
  const int n = static_cast<int>(points.size());
  if (n < 2) throw Standard_Failure("a curve is too short to be made");
  Handle(TColgp_HArray1OfPnt) poles = new TColgp_HArray1OfPnt(1, n);
  Handle(TColStd_HArray1OfReal) values = new TColStd_HArray1OfReal(1, n);
  for (int i = 0; i < n; ++i) {
    poles->SetValue(i + 1, points[i]);
    values->SetValue(i + 1, params[i]);
  }
  try {
    GeomAPI_Interpolate interpolate(poles, values, false, kLeastTolerance);
    interpolate.Perform();
    if (interpolate.IsDone()) return Handle(Geom_Curve)(interpolate.Curve());
  } catch (const Standard_Failure&) {
  }
  // A polyline through the same points.
  TColStd_Array1OfInteger multiplicities(1, n);
  for (int i = 1; i <= n; ++i) multiplicities(i) = i == 1 || i == n ? 2 : 1;
  return new Geom_BSplineCurve(poles->Array1(), values->Array1(), multiplicities, 1);
}

// Through a grid of points over the face's box, for surfaces that Open CASCADE holds in no other
// form. The p-curves are found on it by projection, so its parameters need not be ours.
Handle(Geom_Surface) Fitted(const Face* face) {
  const FaceDomain domain(face);
  const Surface& surface = *face->surface;
  const UvBox box = domain.Box();
  const auto params = [&](int axis) {
    std::vector<double> values = Subdivided(surface.Breaks(axis, box[axis]), 4);
    constexpr std::size_t kMostRows = 60;
    if (values.size() > kMostRows) {
      values.clear();
      for (std::size_t i = 0; i < kMostRows; ++i)
        values.push_back(box[axis].At(i / (kMostRows - 1.0)));
    }
    return values;
  };
  const std::vector<double> us = params(kU), vs = params(kV);
  TColgp_Array2OfPnt points(1, static_cast<int>(us.size()), 1, static_cast<int>(vs.size()));
  for (std::size_t i = 0; i < us.size(); ++i)
    for (std::size_t j = 0; j < vs.size(); ++j)
      points(static_cast<int>(i) + 1, static_cast<int>(j) + 1) =
          ToPnt(surface.Point({us[i], vs[j]}));
  GeomAPI_PointsToBSplineSurface fit(points, 3, 8, GeomAbs_C2, kFitTolerance);
  if (!fit.IsDone()) throw Standard_Failure("a surface could not be fitted");
  return Handle(Geom_Surface)(fit.Surface());
}

Handle(Geom_Surface) FromSpline(const nurbs::Surface& spline) {
  const int nu = spline.CountU(), nv = spline.CountV();
  TColgp_Array2OfPnt poles(1, nu, 1, nv);
  TColStd_Array2OfReal weights(1, nu, 1, nv);
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      poles(i + 1, j + 1) = ToPnt(spline.At(i, j).Euclidean());
      weights(i + 1, j + 1) = spline.At(i, j).w;
    }
  const Knots u = ToKnots(spline.KnotsU()), v = ToKnots(spline.KnotsV());
  if (spline.IsRational())
    return new Geom_BSplineSurface(poles, weights, u.values, v.values, u.multiplicities,
                                   v.multiplicities, spline.DegreeU(), spline.DegreeV());
  return new Geom_BSplineSurface(poles, u.values, v.values, u.multiplicities, v.multiplicities,
                                 spline.DegreeU(), spline.DegreeV());
}

// True where the surface made for this one has the opposite normal.
bool NormalIsReversed(const Surface& surface) {
  const auto* torus = surface.As<Torus>();
  return torus && torus->major < 0;
}

struct MadeSurface {
  Handle(Geom_Surface) surface;
  bool keepsParams = true;  // Has our (u, v), as a covering spline does, though scaled on a cone.
};

// How our (u, v) become those of the surface made for ours, where they are known.
struct UvMap {
  double vScale = 1;
};

// Open CASCADE measures a cone's v along its side, and we along its axis.
std::optional<UvMap> UvMapOf(const Surface& surface, const MadeSurface& made) {
  if (!made.keepsParams) return std::nullopt;
  if (const auto* cone = surface.As<Cone>()) return UvMap{1 / std::cos(cone->halfAngle)};
  if (const auto* torus = surface.As<Torus>(); torus && torus->major < 0) return std::nullopt;
  return UvMap{};
}

MadeSurface ToOcctSurface(const Face* face) {
  const Surface& surface = *face->surface;
  if (const auto* plane = surface.As<Plane>()) return {new Geom_Plane(gp_Ax3(ToAx2(plane->frame)))};
  if (const auto* cylinder = surface.As<Cylinder>())
    return {new Geom_CylindricalSurface(gp_Ax3(ToAx2(cylinder->frame)), cylinder->radius)};
  if (const auto* cone = surface.As<Cone>())
    return {new Geom_ConicalSurface(gp_Ax3(ToAx2(cone->frame)), cone->halfAngle, cone->radius)};
  if (const auto* sphere = surface.As<Sphere>())
    return {new Geom_SphericalSurface(gp_Ax3(ToAx2(sphere->frame)), sphere->radius)};
  // With a negative major radius the circle turns on the far side of the axis, which gives the
  // same surface; the face's trims say which part of it is used.
  if (const auto* torus = surface.As<Torus>(); torus && torus->major != 0)
    return {new Geom_ToroidalSurface(gp_Ax3(ToAx2(torus->frame)), std::abs(torus->major),
                                     torus->minor)};
  try {
    if (const auto* bsurface = surface.As<BSurface>()) return {FromSpline(bsurface->spline)};
    // The covering spline keeps our parameters, so the fins' own traces serve as its p-curves:
    // projecting them onto blends and offsets would cost most of the mesh's time.
    const SurfacePtr covering = CoveringSpline(FaceDomain(face), kFitTolerance);
    return {FromSpline(covering->As<BSurface>()->spline)};
  } catch (const Standard_Failure&) {
    return {Fitted(face), false};
  }
}

#if defined(__SANITIZE_THREAD__)
// The thread sanitizer does not see how the default pool's tasks reach its threads, and takes every
// loop over our data for a race; Open CASCADE's own threads take their work under locks that it
// sees.
const bool kOwnThreads = [] {
  OSD_Parallel::SetUseOcctThreads(true);
  return true;
}();
#endif

// At most this many threads help to make one body's faces: more seldom find one ready. A thread
// is started only for so many faces, since a small body's are made in less than its start.
constexpr unsigned kMostHelpers = 7;
constexpr std::size_t kFacesAThread = 8;

// Calls work(i) for each i below the count of `keys`, on several threads, each call after every
// earlier one that shares a key with it. Calls that change only what their keys stand for then
// leave what calls in turn would. Our own threads, since a body may be converted on a thread of
// either pool, where a loop would run alone. `work` must not throw.
void InTurnWhereShared(const std::vector<std::vector<const void*>>& keys,
                       const std::function<void(std::size_t)>& work) {
  const std::size_t count = keys.size();
  std::vector<std::vector<std::size_t>> after(count);
  std::vector<std::size_t> waits(count, 0);
  std::unordered_map<const void*, std::size_t> last;
  std::vector<std::size_t> before;
  for (std::size_t i = 0; i < count; ++i) {
    before.clear();
    for (const void* key : keys[i]) {
      const auto [at, added] = last.try_emplace(key, i);
      if (added || at->second == i) continue;
      before.push_back(at->second);
      at->second = i;
    }
    std::ranges::sort(before);
    before.erase(std::unique(before.begin(), before.end()), before.end());
    for (const std::size_t earlier : before) after[earlier].push_back(i);
    waits[i] = before.size();
  }
  std::mutex lock;
  std::condition_variable changed;
  // The earliest first, as in turn.
  std::priority_queue<std::size_t, std::vector<std::size_t>, std::greater<>> ready;
  for (std::size_t i = 0; i < count; ++i)
    if (waits[i] == 0) ready.push(i);
  std::size_t left = count;
  const auto serve = [&] {
    std::unique_lock hold(lock);
    while (left > 0) {
      if (ready.empty()) {
        changed.wait(hold);
        continue;
      }
      const std::size_t i = ready.top();
      ready.pop();
      hold.unlock();
      work(i);
      hold.lock();
      --left;
      for (const std::size_t next : after[i])
        if (--waits[next] == 0) ready.push(next);
      changed.notify_all();
    }
  };
  std::vector<std::thread> helpers;
  const unsigned width = std::min(QM_PoolWidth(), kMostHelpers + 1);
  try {
    while (helpers.size() + 1 < width && (helpers.size() + 2) * kFacesAThread <= count)
      helpers.emplace_back(serve);
  } catch (const std::system_error&) {  // Fewer threads: those there are do the work.
  }
  serve();
  for (std::thread& helper : helpers) helper.join();
}

class Converter {
 public:
  explicit Converter(const Body& body, bool ownPCurves = true)
      : body_(body), ownPCurves_(ownPCurves) {}

  // Faces then share what the shape fixer makes of their edges, as a modeller needs; the mesh
  // takes each face as its own.
  void ShareFixes() { shared_ = new ShapeBuild_ReShape; }

  // The faces that our own fill meshes are left out; their neighbours hold their edges.
  void LeaveFlatFaces() { leaveFlat_ = true; }

  // A face of its own, with edges and vertices that no other shares, fixed in full.
  TopoDS_Face LoneFace(const Face* face) {
    thorough_ = true;
    return MakeFace(face);
  }

  OcctShape Convert() {
    OcctShape result;
    BRep_Builder builder;
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    // Each use of a face by a shell, in turn; a face on both sides of a sheet is used twice, and
    // made at the first use that succeeds.
    const std::vector<const Shell*> shells = ShellsOf(&body_);
    std::vector<const Face*> uses;
    std::vector<std::size_t> shellEnds;
    for (const Shell* shell : shells) {
      for (const auto* faces : {&shell->backFaces, &shell->frontFaces})
        for (const Face* face : *faces)
          if (!leaveFlat_ || !IsFlatWithManyLoops(face)) uses.push_back(face);
      shellEnds.push_back(uses.size());
    }
    std::unordered_map<const Face*, std::size_t> firstUse;
    for (std::size_t i = 0; i < uses.size(); ++i) firstUse.try_emplace(uses[i], i);
    MakeEdges(uses);
    enum class Outcome : std::uint8_t { kNone, kMade, kFailed };
    std::vector<Outcome> outcomes(uses.size(), Outcome::kNone);
    std::vector<std::optional<TopoDS_Face>> made(uses.size());  // At each face's first use.
    const auto attempt = [&](std::size_t i) {
      std::optional<TopoDS_Face>& slot = made[firstUse.at(uses[i])];
      if (slot) return;
      try {
        slot = MakeFace(uses[i]);
        outcomes[i] = Outcome::kMade;
      } catch (...) {  // Of either library; the face alone is left out.
        outcomes[i] = Outcome::kFailed;
      }
    };
    // The fixer changes the edges and vertices of the face it mends, and sees what the fixing of
    // their other faces left in them: faces that share neither are made side by side, and the
    // others in turn. Shared fixes tie every face to every other.
    if (shared_.IsNull()) {
      std::vector<std::vector<const void*>> keys;
      for (const Face* face : uses) keys.push_back(KeysOf(face));
      InTurnWhereShared(keys, attempt);
    } else {
      for (std::size_t i = 0; i < uses.size(); ++i) attempt(i);
    }
    std::vector<TopoDS_Shape> parts;
    std::size_t use = 0;
    for (std::size_t s = 0; s < shells.size(); ++s) {
      TopoDS_Shell occtShell;
      builder.MakeShell(occtShell);
      bool any = false;
      for (; use < shellEnds[s]; ++use) {
        if (outcomes[use] == Outcome::kMade) {
          const TopoDS_Face& face = *made[firstUse.at(uses[use])];
          result.faces.emplace(uses[use], face);
          builder.Add(occtShell, face);
          any = true;
        } else if (outcomes[use] == Outcome::kFailed) {
          result.failed.push_back(uses[use]);
        }
      }
      if (any) parts.push_back(occtShell);
      for (const Edge* edge : shells[s]->wireEdges) {
        TopoDS_Wire wire;
        builder.MakeWire(wire);
        builder.Add(wire, EdgeOf(edge));
        parts.push_back(wire);
      }
    }
    if (body_.type == PK_BODY_type_solid && !parts.empty()) {
      TopoDS_Solid solid;
      builder.MakeSolid(solid);
      for (const TopoDS_Shape& part : parts)
        if (part.ShapeType() == TopAbs_SHELL) builder.Add(solid, part);
      result.shape = solid;
    } else {
      for (const TopoDS_Shape& part : parts) builder.Add(compound, part);
      result.shape = compound;
    }
    for (const auto& [edge, made] : edges_) result.edges.emplace(edge, made.edge);
    result.vScales = std::move(vScales_);
    result.fixedEdges = std::move(fixedEdges_);
    if (!shared_.IsNull()) {
      result.shape = shared_->Apply(result.shape);
      for (auto& [face, made] : result.faces) made = TopoDS::Face(shared_->Apply(made));
      result.edges.clear();  // Some may have been split.
    }
    return result;
  }

 private:
  struct MadeEdge {
    TopoDS_Edge edge;
    bool reversed;  // It runs against its curve.
  };

  TopoDS_Vertex VertexOf(const Vertex* vertex, const Vec3& where) {
    if (vertex) {
      if (const auto found = vertices_.find(vertex); found != vertices_.end()) return found->second;
    }
    TopoDS_Vertex made;
    BRep_Builder().MakeVertex(made, ToPnt(vertex ? vertex->position : where),
                              std::max(vertex ? vertex->tolerance : 0, kLeastTolerance));
    if (vertex) vertices_.emplace(vertex, made);
    return made;
  }

  // The edge along its curve, without the vertices that it shares with others: adding one marks
  // it as used, a write that edges made side by side would make to it at once.
  MadeEdge CurvedEdge(const Edge* edge) {
    const Path path = PathOf(edge);
    BRep_Builder builder;
    TopoDS_Edge made;
    const double tolerance = std::max(edge->tolerance, kLeastTolerance);
    builder.MakeEdge(made, ToOcctCurve(*path.curve, path.range), tolerance);
    builder.Range(made, path.range.low, path.range.high);
    return {made, !path.forward};
  }

  void AddVertices(const Edge* edge, const MadeEdge& made) {
    const Path path = PathOf(edge);
    // Vertices go at the curve's low and high ends; a ring has one vertex at both.
    const Vertex* low = path.forward ? edge->start : edge->end;
    const Vertex* high = path.forward ? edge->end : edge->start;
    const TopoDS_Vertex first = VertexOf(low, path.curve->Point(path.range.low));
    const TopoDS_Vertex last =
        low || high ? VertexOf(high, path.curve->Point(path.range.high)) : first;
    TopoDS_Edge shape = made.edge;
    BRep_Builder builder;
    builder.Add(shape, first.Oriented(TopAbs_FORWARD));
    builder.Add(shape, last.Oriented(TopAbs_REVERSED));
  }

  MadeEdge NewEdge(const Edge* edge) {
    MadeEdge made = CurvedEdge(edge);
    AddVertices(edge, made);
    return made;
  }

  const MadeEdge& Made(const Edge* edge) {
    if (const auto found = edges_.find(edge); found != edges_.end()) return found->second;
    if (const auto failed = unmade_.find(edge); failed != unmade_.end())
      std::rethrow_exception(failed->second);
    return edges_.emplace(edge, NewEdge(edge)).first->second;
  }

  // The edges of the faces, and their vertices, made ahead of the faces, so that faces made side
  // by side only look them up. An edge that cannot be made fails each face that uses it, as if it
  // were made there.
  void MakeEdges(std::span<const Face* const> faces) {
    std::vector<const Edge*> edges;
    std::unordered_set<const Edge*> seen;
    for (const Face* face : faces)
      for (const Fin* fin : FinsOf(face))
        if (!edges_.contains(fin->edge) && seen.insert(fin->edge).second)
          edges.push_back(fin->edge);
    std::vector<std::optional<MadeEdge>> made(edges.size());
    std::vector<std::exception_ptr> failures(edges.size());
    OSD_Parallel::For(0, static_cast<int>(edges.size()), [&](int i) {
      try {
        made[i] = CurvedEdge(edges[i]);
      } catch (...) {
        failures[i] = std::current_exception();
      }
    });
    for (std::size_t i = 0; i < edges.size(); ++i) {
      try {
        if (made[i]) {
          AddVertices(edges[i], *made[i]);
          edges_.emplace(edges[i], *made[i]);
          continue;
        }
      } catch (...) {
        failures[i] = std::current_exception();
      }
      unmade_.emplace(edges[i], failures[i]);
    }
  }

  // What making the face may change: its edges and their vertices, and the face itself.
  static std::vector<const void*> KeysOf(const Face* face) {
    std::vector<const void*> keys{face};
    for (const Fin* fin : FinsOf(face)) {
      keys.push_back(fin->edge);
      for (const Vertex* vertex : {fin->edge->start, fin->edge->end})
        if (vertex) keys.push_back(vertex);
    }
    return keys;
  }

  TopoDS_Edge EdgeOf(const Edge* edge) { return Made(edge).edge; }

  // Gives the edges the curves in (u, v) that our traces of them follow, so that the shape fixer
  // has only seams and poles left to find. Fins that run through a pole, or that share an edge with
  // another fin of the face, are left to it. True if every fin was given one.
  bool AddPCurves(const Face* face, const TopoDS_Face& made, const UvMap& map) {
    std::size_t given = 0;
    const FaceDomain domain(face);
    std::unordered_map<const Edge*, int> uses;
    std::unordered_map<const Fin*, int> traces;
    for (const LoopTrace& loop : domain.Loops())
      for (const Trace& trace : loop.traces) ++traces[trace.fin];
    for (const Fin* fin : FinsOf(face)) ++uses[fin->edge];
    BRep_Builder builder;
    for (const LoopTrace& loop : domain.Loops())
      for (const Trace& trace : loop.traces) {
        const Fin* fin = trace.fin;
        if (traces[fin] != 1 || uses[fin->edge] != 1 || trace.samples.size() < 2) continue;
        // A fin may follow a curve of its own on this face, as an intersection's curve drawn on
        // each of its surfaces. Its points are then found on the edge's curve, which is far cheaper
        // than the fixer's projection. The edge's tolerance then takes in the gap between the two
        // curves, as the fixer's would; a wider gap is left to the fixer.
        const Path edgePath = PathOf(fin->edge);
        const bool own = trace.path.curve == edgePath.curve;
        double tolerance = std::max(fin->edge->tolerance, kLeastTolerance);
        const double widest = kGapShare * tolerance;
        const auto edgeParam = [&](double t) {
          if (own) return t;
          const Vec3 point = trace.path.curve->Point(t);
          const double at = InvertWithin(*edgePath.curve, edgePath.range, point);
          tolerance = std::max(tolerance, Distance(edgePath.curve->Point(at), point));
          return at;
        };
        std::vector<std::pair<double, Vec2>> points;
        for (std::size_t i = 0; i + 1 < trace.samples.size(); ++i) {
          const Trace::Sample &from = trace.samples[i], &to = trace.samples[i + 1];
          points.emplace_back(edgeParam(from.t), from.uv);
          for (const double f : {0.25, 0.5, 0.75}) {
            const Trace::Sample inner = trace.At(i, from.t + f * (to.t - from.t));
            points.emplace_back(edgeParam(inner.t), inner.uv);
          }
        }
        points.emplace_back(edgeParam(trace.samples.back().t), trace.samples.back().uv);
        if (tolerance > widest) continue;
        // Along the edge's curve the points must keep the trace's order, one way or the other.
        if (!own && !std::ranges::is_sorted(points, std::less{}, &std::pair<double, Vec2>::first) &&
            !std::ranges::is_sorted(points, std::greater{}, &std::pair<double, Vec2>::first))
          continue;
        std::ranges::sort(points, {}, &std::pair<double, Vec2>::first);
        // The trace runs from vertex to vertex, so its ends are the edge's, which the fixer
        // checks the curve's range against.
        if (!own) {
          points.front().first = edgePath.range.low;
          points.back().first = edgePath.range.high;
        }
        const auto same = [](const auto& a, const auto& b) { return b.first - a.first <= 1e-12; };
        points.erase(std::unique(points.begin(), points.end(), same), points.end());
        const int n = static_cast<int>(points.size());
        if (n < 2) continue;
        Handle(TColgp_HArray1OfPnt2d) uvs = new TColgp_HArray1OfPnt2d(1, n);
        Handle(TColStd_HArray1OfReal) params = new TColStd_HArray1OfReal(1, n);
        for (int i = 0; i < n; ++i) {
          uvs->SetValue(i + 1, gp_Pnt2d(points[i].second.x, points[i].second.y * map.vScale));
          params->SetValue(i + 1, points[i].first);
        }
        Geom2dAPI_Interpolate interpolate(uvs, params, false, 1e-12);
        interpolate.Perform();
        if (!interpolate.IsDone()) continue;
        const TopoDS_Edge& edge = Made(fin->edge).edge;
        builder.UpdateEdge(edge, interpolate.Curve(), made, tolerance);
        ++given;
      }
    return given == FinsOf(face).size();
  }

  TopoDS_Face MakeFace(const Face* face) {
    BRep_Builder builder;
    TopoDS_Face made;
    const MadeSurface surface = ToOcctSurface(face);
    builder.MakeFace(made, surface.surface, kLeastTolerance);
    const std::optional<UvMap> map = UvMapOf(*face->surface, surface);
    if (map) {
      const std::scoped_lock hold(lock_);
      vScales_[face] = map->vScale;
    }
    bool allOwn = false;
    if (map && ownPCurves_) {
      try {
        allOwn = AddPCurves(face, made, *map);
      } catch (const std::exception&) {  // The shape fixer finds those that are missing.
      } catch (const Standard_Failure&) {
      }
    }
    // The face's normal along that of Open CASCADE's surface.
    const bool sense = face->sense != NormalIsReversed(*face->surface);
    for (const Loop* loop : face->loops) {
      if (loop->fins.empty()) continue;  // A lone vertex bounds nothing that a mesh shows.
      TopoDS_Wire wire;
      builder.MakeWire(wire);
      // Our loops keep the face on their left against the face's normal; Open CASCADE's keep it
      // so against the surface's, and the face is reversed after.
      std::vector<const Fin*> fins = loop->fins;
      if (!sense) std::ranges::reverse(fins);
      for (const Fin* fin : fins) {
        const MadeEdge& edge = Made(fin->edge);
        const bool forward = (fin->positive != edge.reversed) == sense;
        builder.Add(wire, edge.edge.Oriented(forward ? TopAbs_FORWARD : TopAbs_REVERSED));
      }
      builder.Add(made, wire);
    }
    // Where every edge follows our own trace and each wire closes in (u, v), with no seam or pole
    // left to find, the fixer's checks find nothing, yet cost a fifth of an export's time: the face
    // goes as it was made. One that then meshes wrong is made again alone, in full. On a B-surface
    // the fixer may still fill a gap between traces that pass this test, so it runs there, spared
    // the searches for loops turned the wrong way and edges that cross or turn back, which loops of
    // ours that close do not need.
    const bool closes = !thorough_ && shared_.IsNull() && allOwn && ClosesInParameters(made);
    if (closes && !face->surface->As<BSurface>())
      return sense ? made : TopoDS::Face(made.Reversed());
    ShapeFix_Face fix(made);
    const Handle(ShapeBuild_ReShape) context = shared_.IsNull() ? new ShapeBuild_ReShape : shared_;
    fix.SetContext(context);
    // Looking for edges that cross, other than neighbours in a wire, costs the fixer the square of
    // a face's holes: it replays its changes over the whole face for every wire, and tries every
    // pair of wires. Edges whose boxes do not meet cannot cross.
    const Meeting meeting = MeetingEdges(face, made);
    if (!meeting.withinWire) fix.FixWireTool()->FixNonAdjacentIntersectingEdgesMode() = 0;
    if (!meeting.betweenWires) fix.FixIntersectingWiresMode() = 0;
    // On a plane the loops run as we made them, and on an analytic surface that lines and conics
    // bound no edge can cross itself or its neighbours: the fixer's searches for either are spared,
    // the first costing it the square of the face's holes. A face that then meshes wrong is made
    // again alone, in full.
    if (closes) {
      fix.FixOrientationMode() = 0;
      fix.FixWireTool()->FixSelfIntersectionMode() = 0;
      fix.FixWireTool()->FixNotchedEdgesMode() = 0;
    }
    if (!thorough_) {
      if (face->surface->As<Plane>()) fix.FixOrientationMode() = 0;
      if (IsPlainFace(face)) {
        fix.FixWireTool()->FixSelfIntersectingEdgeMode() = 0;
        fix.FixWireTool()->FixIntersectingEdgesMode() = 0;
      }
    }
    fix.SetPrecision(kLeastTolerance);
    fix.SetMaxTolerance(std::max(1e-4, 10 * MaxTolerance(face)));
    fix.Perform();
    TopoDS_Face fixed = fix.Face();
    if (fixed.IsNull()) throw Standard_Failure("a face could not be made");
    if (shared_.IsNull()) KeepFixedEdges(face, fixed, *context);
    return sense ? fixed : TopoDS::Face(fixed.Reversed());
  }

  // The edges that the fixer put in the face in place of ours, one for one: the mesh holds a
  // polygon along those and not along ours. Where the face holds not the edge that the fixer's
  // record gives but a copy made after, as when it adds a seam to a tube, the face's one edge along
  // the same curve and range stands for ours.
  void KeepFixedEdges(const Face* face, const TopoDS_Face& fixed, ShapeBuild_ReShape& context) {
    TopTools_IndexedMapOfShape held;
    for (const Fin* fin : FinsOf(face)) {
      const TopoDS_Edge& ours = Made(fin->edge).edge;
      TopoDS_Shape replacement;
      if (context.Status(ours, replacement, /*last=*/true) <= 0) continue;
      if (held.IsEmpty()) TopExp::MapShapes(fixed, TopAbs_EDGE, held);
      std::optional<TopoDS_Edge> kept;
      if (replacement.ShapeType() == TopAbs_EDGE && held.Contains(replacement)) {
        kept = TopoDS::Edge(replacement);
      } else {
        kept = OnlyAlongTheSameCurve(held, ours);
      }
      if (!kept) continue;
      const std::scoped_lock hold(lock_);
      fixedEdges_.emplace(std::pair(face, fin->edge), *kept);
    }
  }

  static std::optional<TopoDS_Edge> OnlyAlongTheSameCurve(const TopTools_IndexedMapOfShape& edges,
                                                          const TopoDS_Edge& ours) {
    TopLoc_Location place;
    double low, high;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(ours, place, low, high);
    if (curve.IsNull()) return std::nullopt;
    std::optional<TopoDS_Edge> found;
    for (int i = 1; i <= edges.Extent(); ++i) {
      const TopoDS_Edge& edge = TopoDS::Edge(edges(i));
      TopLoc_Location itsPlace;
      double itsLow, itsHigh;
      if (BRep_Tool::Curve(edge, itsPlace, itsLow, itsHigh) != curve || itsPlace != place ||
          std::abs(itsLow - low) > Precision::PConfusion() ||
          std::abs(itsHigh - high) > Precision::PConfusion())
        continue;
      if (found) return std::nullopt;
      found = edge;
    }
    return found;
  }

  // Whether each edge's curve in (u, v) starts where the one before it in its wire ends, to within
  // the tolerance of the vertex between them, and the last ends where the first starts: not so
  // where a wire goes round a closed surface, which wants a seam, or meets a pole.
  static bool ClosesInParameters(const TopoDS_Face& face) {
    const BRepAdaptor_Surface surface(face, false);
    const auto near = [&](const gp_Pnt2d& a, const gp_Pnt2d& b, const TopoDS_Vertex& at) {
      const double tolerance = BRep_Tool::Tolerance(at);
      return std::abs(a.X() - b.X()) <= surface.UResolution(tolerance) &&
             std::abs(a.Y() - b.Y()) <= surface.VResolution(tolerance);
    };
    for (TopExp_Explorer wires(face, TopAbs_WIRE); wires.More(); wires.Next()) {
      std::optional<gp_Pnt2d> first, last;
      TopoDS_Vertex start;
      for (TopoDS_Iterator edges(wires.Current()); edges.More(); edges.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(edges.Value());
        double low, high;
        const Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(edge, face, low, high);
        if (curve.IsNull()) return false;
        const bool forward = edge.Orientation() != TopAbs_REVERSED;
        const gp_Pnt2d from = curve->Value(forward ? low : high);
        const TopoDS_Vertex vertex = TopExp::FirstVertex(edge, /*cumOri=*/true);
        if (vertex.IsNull()) return false;
        if (last && !near(*last, from, vertex)) return false;
        if (!first) {
          first = from;
          start = vertex;
        }
        last = curve->Value(forward ? high : low);
      }
      if (last && !near(*last, *first, start)) return false;
    }
    return true;
  }

  // Which edges of the face have boxes that meet, and so may cross: two of one wire that do not
  // follow one another, or two of different wires. The boxes take the edges' tolerances and the
  // most that the fixer may give them.
  struct Meeting {
    bool withinWire = false;
    bool betweenWires = false;
  };
  static Meeting MeetingEdges(const Face* face, const TopoDS_Face& made) {
    const double slack = std::max(1e-4, 10 * MaxTolerance(face));
    struct Entry {
      Bnd_Box box;
      double low = 0, high = 0;
      std::size_t wire = 0, at = 0;
    };
    std::vector<Entry> entries;
    std::vector<std::size_t> sizes;
    for (TopExp_Explorer wires(made, TopAbs_WIRE); wires.More(); wires.Next()) {
      std::size_t at = 0;
      for (TopExp_Explorer edges(wires.Current(), TopAbs_EDGE); edges.More(); edges.Next()) {
        Entry entry;
        BRepBndLib::Add(edges.Current(), entry.box);
        if (entry.box.IsVoid()) return {true, true};  // Unknown: left to the fixer.
        entry.box.Enlarge(slack);
        double y, z;
        entry.box.Get(entry.low, y, z, entry.high, y, z);
        entry.wire = sizes.size();
        entry.at = at++;
        entries.push_back(std::move(entry));
      }
      sizes.push_back(at);
    }
    // Swept along x, so that a face of many edges costs no more than its pairs that overlap.
    std::ranges::sort(entries, {}, &Entry::low);
    Meeting meeting;
    for (std::size_t i = 0; i < entries.size(); ++i)
      for (std::size_t j = i + 1; j < entries.size() && entries[j].low <= entries[i].high; ++j) {
        const Entry &one = entries[i], &other = entries[j];
        if (one.box.IsOut(other.box)) continue;
        if (one.wire != other.wire) {
          meeting.betweenWires = true;
        } else {
          const std::size_t a = std::min(one.at, other.at), b = std::max(one.at, other.at);
          const bool follow = b - a == 1 || (a == 0 && b + 1 == sizes[one.wire]);
          if (!follow) meeting.withinWire = true;
        }
        if (meeting.withinWire && meeting.betweenWires) return meeting;
      }
    return meeting;
  }

  static double MaxTolerance(const Face* face) {
    double most = 0;
    for (const Fin* fin : FinsOf(face)) most = std::max(most, fin->edge->tolerance);
    return most;
  }

  const Body& body_;
  bool ownPCurves_;
  bool thorough_ = false;
  bool leaveFlat_ = false;
  Handle(ShapeBuild_ReShape) shared_;
  std::unordered_map<const Vertex*, TopoDS_Vertex> vertices_;
  std::unordered_map<const Edge*, MadeEdge> edges_;
  std::unordered_map<const Edge*, std::exception_ptr> unmade_;
  std::mutex lock_;  // Faces made side by side.
  std::unordered_map<const Face*, double> vScales_;
  std::map<std::pair<const Face*, const Edge*>, TopoDS_Edge> fixedEdges_;
};

}  // namespace

bool IsPlainFace(const Face* face) {
  const Surface& surface = *face->surface;
  if (!surface.As<Plane>() && !surface.As<Cylinder>() && !surface.As<Cone>() &&
      !surface.As<Sphere>() && !surface.As<Torus>())
    return false;
  for (const Fin* fin : FinsOf(face)) {
    const Path path = PathOf(fin->edge);
    if (!path ||
        (!path.curve->As<Line>() && !path.curve->As<Circle>() && !path.curve->As<Ellipse>()))
      return false;
  }
  return true;
}

Handle(Geom_Curve) ToOcctCurve(const Curve& curve, Interval range) {
  if (const auto* line = curve.As<Line>())
    return new Geom_Line(ToPnt(line->origin), ToDir(line->direction));
  if (const auto* circle = curve.As<Circle>())
    return new Geom_Circle(ToAx2(circle->frame), circle->radius);
  if (const auto* ellipse = curve.As<Ellipse>(); ellipse && ellipse->major >= ellipse->minor)
    return new Geom_Ellipse(ToAx2(ellipse->frame), ellipse->major, ellipse->minor);
  const auto* bcurve = curve.As<BCurve>();
  const auto within = [&](Interval domain) {
    const double slack = 1e-9 * std::max(1.0, domain.Length());
    return range.low >= domain.low - slack && range.high <= domain.high + slack;
  };
  // A closed spline may be used across its seam, which Open CASCADE's cannot.
  if (bcurve && bcurve->dimension == 3 && within(bcurve->spline.Domain())) {
    // Open CASCADE refuses some splines that we hold, such as those with a break in them.
    try {
      return FromSpline(bcurve->spline);
    } catch (const Standard_Failure&) {
    }
  }
  return Fitted(curve, range);
}

OcctShape ToOcctShape(const Body& body) {
  Converter converter(body);
  converter.LeaveFlatFaces();
  return converter.Convert();
}

OcctShape ToSharedOcctShape(const Body& body) {
  Converter converter(body);
  converter.ShareFixes();
  return converter.Convert();
}

TopoDS_Face ToLoneOcctFace(const Face& face, bool ownPCurves) {
  return Converter(*BodyOf(&face), ownPCurves).LoneFace(&face);
}

}  // namespace quilmora::kernel
