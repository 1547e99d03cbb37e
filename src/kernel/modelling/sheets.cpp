// sheets.cpp: from curves on a surface to the topology of one face.
#include "kernel/modelling/sheets.h"

#include <unordered_set>

#include "kernel/geometry/analytic.h"
#include "kernel/geometry/generated.h"
#include "kernel/modelling/check.h"
#include "kernel/modelling/shells.h"
#include "kernel/modelling/sp_curves.h"
#include "kernel/modelling/splines.h"
#include "kernel/modelling/tolerances.h"
#include "kernel/modelling/wires.h"
#include "kernel/topology/trace.h"

namespace quilmora::kernel {
namespace {

// An overshoot of less than this, in metres, is rounding.
constexpr double kHarmlessOvershoot = 0.1 * kResolution;
// The surface is extended by this many times the overshoot that the samples show.
constexpr double kExtensionFactor = 1.5;
// The offset as a share of the radius of curvature.
constexpr double kTightOffset = 0.5;

struct Piece {
  Path path;  // On an SP-curve.
  int loopId;
  Path given;
};

std::vector<Piece> PutOnSurface(const SurfacePtr& surface, std::span<const TrimCurve> curves,
                                double tolerance) {
  std::vector<Piece> pieces;
  for (const auto& [path, loopId] : curves) {
    if (!(path.range.low < path.range.high)) continue;
    const SpCurve* spCurve = path.curve->As<SpCurve>();
    const std::vector<Path> onSurface = spCurve != nullptr && spCurve->surface == surface
                                            ? std::vector{path}
                                            : Projected(path, surface, tolerance);
    for (const Path& piece : onSurface)
      pieces.push_back({piece, loopId, onSurface.size() == 1 ? path : Path{}});
  }
  return pieces;
}

// Widens `box` where the path leaves a bounded surface.
void AddOvershoot(const Surface& surface, const Path& path, UvBox& box) {
  const auto inside = [&surface](Vec2 uv) {
    for (const int axis : {kU, kV})
      if (!surface.Param(axis).closed) uv[axis] = surface.Param(axis).range.Clamp(uv[axis]);
    return uv;
  };
  const Box3 hull = SpCurveOf(path).uv->spline.Box();
  const Vec2 low = Flat(hull.low), high = Flat(hull.high);
  if (inside(low) == low && inside(high) == high) return;
  for (const double fraction : SampleFractions(path, 4)) {
    const Vec2 uv = UvAt(path, fraction), edge = inside(uv), beyond = uv - edge;
    if (beyond == Vec2{}) continue;
    const SurfacePoint at = surface.Evaluate(edge);
    if (Length(at.du * beyond.x + at.dv * beyond.y) > kHarmlessOvershoot)
      box.Add(edge + beyond * kExtensionFactor);
  }
}

// A profile that crosses its axis makes several surfaces; this is the one that the pieces are on.
SurfacePtr EndedAtAxis(const SurfacePtr& surface, std::span<const Piece> pieces) {
  const auto* spun = surface->As<SpunSurface>();
  if (spun == nullptr) return surface;
  Interval used = Interval::Empty();
  for (const Piece& piece : pieces) used.Add(UvAt(piece.path, 0.5).x);
  const double u = used.Middle();
  const Parameter& param = spun->Param(kU);
  const Interval range =
      param.closed ? Interval{u - param.Period(), u + param.Period()} : param.range;
  const Path axis{std::make_shared<Line>(spun->base, spun->axis), {-kUnbounded, kUnbounded}};
  Interval limits = range;
  for (const double t : Meetings({spun->profile, range}, axis, kLeastTolerance)) {
    if (t < u) limits.low = t;
    if (t > u) limits.high = std::min(limits.high, t);
  }
  if (param.poleAtLow) limits.low = range.low;
  if (param.poleAtHigh) limits.high = range.high;
  if (limits == range) return surface;
  return std::make_shared<SpunSurface>(spun->profile, spun->base, spun->axis, limits);
}

// An offset by about the base's radius of curvature is all but degenerate: points cannot be found
// on it through the base, as all readers do. The face's part of such an offset becomes a spline.
SurfacePtr WithoutTightOffset(const SurfacePtr& surface, std::span<const Piece> pieces) {
  const auto* offset = surface->As<OffsetSurface>();
  if (offset == nullptr || !PolesOf(*surface).empty()) return surface;
  UvBox box = UvBox::Empty();
  bool tight = false;
  for (const Piece& piece : pieces) {
    for (const double fraction : SampleFractions(piece.path, 2)) {
      const Vec2 uv = UvAt(piece.path, fraction);
      const SurfacePoint on = surface->Evaluate(uv), under = offset->base->Evaluate(uv);
      tight = tight || Distance(on.du, under.du) > kTightOffset * Length(under.du) ||
              Distance(on.dv, under.dv) > kTightOffset * Length(under.dv);
      box.Add(uv);
    }
  }
  // The loops of a face that goes round a surface do not bound it in (u, v).
  const auto goesRound = [&](int axis) {
    return surface->Param(axis).closed && box[axis].Length() > 0.99 * surface->Param(axis).Period();
  };
  if (!tight || goesRound(kU) || goesRound(kV)) return surface;
  try {
    return std::make_shared<BSurface>(FittedSpline(*surface, box, kLeastTolerance));
  } catch (const KernelError&) {
    return surface;  // It is still the true shape.
  }
}

// The surface with the same parameters that holds the whole face, and knows the poles beside it.
SurfacePtr SuitedTo(std::vector<Piece>& pieces, const SurfacePtr& surface) {
  SurfacePtr suited = WithoutTightOffset(surface, pieces);
  UvBox box = suited->Range();
  for (const Piece& piece : pieces) AddOvershoot(*suited, piece.path, box);
  suited = EndedAtAxis(Extended(suited, box), pieces);
  if (suited == surface) return surface;
  for (Piece& piece : pieces)
    piece.path.curve = std::make_shared<SpCurve>(suited, SpCurveOf(piece.path).uv);
  return suited;
}

// The vertex where one strand of a loop ends and the next starts.
struct Corner {
  Vec3 position;
  double tolerance;
};
Corner CornerOf(const TrimStrand& before, const TrimStrand& after) {
  const Vec3 &end = before.strand.end, &start = after.strand.start;
  return {Lerp(end, start, 0.5),
          std::max(kLeastTolerance, 0.5 * Distance(end, start) + kResolution)};
}

// The corner at the start of each strand.
std::vector<Corner> CornersOf(const std::vector<TrimStrand>& strands) {
  std::vector<Corner> corners;
  corners.reserve(strands.size());
  const TrimStrand* before = &strands.back();
  for (const TrimStrand& piece : strands) {
    corners.push_back(CornerOf(*before, piece));
    before = &piece;
  }
  return corners;
}

void AddTrimLoop(Store& store, const Face* face, const std::vector<TrimStrand>& strands) {
  const Loop* loop = &AddLoop(store, face);
  std::vector<const Vertex*> starts;
  starts.reserve(strands.size());
  const TrimStrand* before = &strands.back();
  for (const TrimStrand& piece : strands) {
    const Corner corner = CornerOf(*before, piece);
    starts.push_back(&MakeVertex(store, corner.position, corner.tolerance));
    before = &piece;
  }
  for (std::size_t i = 0; i < strands.size(); ++i) {
    const Edge& edge = MakeEdge(store, strands[i].given, starts[i], starts[(i + 1) % starts.size()],
                                kLeastTolerance);
    AddFin(store, loop, &edge, true, strands[i].strand.path);
  }
}

// Takes the face's fins from their edges, and erases it with the edges that it alone used.
void EraseFace(Store& store, const Face* face) {
  for (const Loop* loop : face->loops) {
    for (const Fin* fin : loop->fins) {
      Edge& edge = store.Edit(fin->edge);
      std::erase(edge.fins, fin);
      if (edge.fins.empty()) store.Erase(&edge);
      store.Erase(fin);
    }
    store.Erase(loop);
  }
  store.Erase(face);
}

}  // namespace

TrimPlan PlanTrimmedSheet(SurfacePtr surface, std::span<const TrimCurve> curves, double tolerance) {
  std::vector<Piece> pieces = PutOnSurface(surface, curves, tolerance);
  if (pieces.empty()) return {surface};
  surface = SuitedTo(pieces, surface);
  std::vector<TrimStrand> strands;
  strands.reserve(pieces.size());
  for (Piece& piece : pieces) {
    strands.push_back({Strand(std::move(piece.path)), piece.loopId, std::move(piece.given)});
    Require(std::isfinite(strands.back().strand.length), PK_ERROR_bad_geometry,
            "a trimming curve cannot be evaluated");
  }
  ArrangedLoops arranged = ArrangeLoops(*surface, std::move(strands), tolerance);
  return {.surface = surface, .loops = std::move(arranged.loops), .isOpen = arranged.isOpen};
}

const Body* BuildTrimmedSheet(Store& store, const TrimPlan& plan) {
  if (!plan.loops) return nullptr;
  const Face* face = &MakeFace(store, plan.surface, true);
  for (const std::vector<TrimStrand>& loop : plan.loops->loops) AddTrimLoop(store, face, loop);
  for (const Vec3& apex : plan.loops->apexes) {
    const Vertex& vertex = MakeVertex(store, apex);
    AddLoop(store, face).vertex = &vertex;
  }
  const Body* body = &MakeBody(store, PK_BODY_type_sheet);
  // A face with a fin whose edge has no other is not closed, so it lies in one shell of the
  // body's void, as BuildShells would put it, without BuildShells' search for what is connected.
  if (std::ranges::any_of(plan.loops->loops, [](const auto& loop) { return !loop.empty(); })) {
    const Shell* shell = &AddShell(store, body->regions.front());
    AttachFace(store, face, shell, shell);
  } else {
    BuildShells(store, body, std::array{face}, Filling::kEmpty);
  }
  return body;
}

bool PassesCheckAsBuilt(const TrimPlan& plan) {
  if (!plan.loops || plan.loops->loops.empty()) return false;
  // As CheckBody walks the sheet: its links, which hold by construction where each loop has fins
  // and each fin's curve is on the face's surface, then its vertices, edges and fins.
  for (const Vec3& apex : plan.loops->apexes)
    if (!IsInModellingSpace(apex)) return false;
  const auto meets = [](const Vec3& point, const Corner& corner) {
    return Distance(point, corner.position) <= std::max(corner.tolerance, kResolution);
  };
  for (const std::vector<TrimStrand>& loop : plan.loops->loops) {
    if (loop.empty()) return false;
    const std::vector<Corner> corners = CornersOf(loop);
    for (std::size_t i = 0; i < loop.size(); ++i) {
      const Path& path = loop[i].strand.path;
      const SpCurve* curve = path.curve->As<SpCurve>();
      const Path& edgePath = loop[i].given ? loop[i].given : path;
      if (curve == nullptr || curve->surface != plan.surface ||
          !IsInModellingSpace(corners[i].position) || !IsInModellingSpace(PointAt(edgePath, 0.5)) ||
          !meets(path.Start(), corners[i]) || !meets(path.End(), corners[(i + 1) % loop.size()]))
        return false;
    }
  }
  return true;
}

const Body* MakeTrimmedSheet(Store& store, SurfacePtr surface, std::span<const TrimCurve> curves,
                             double tolerance) {
  const TrimPlan plan = PlanTrimmedSheet(std::move(surface), curves, tolerance);
  if (plan.isOpen) throw OpenLoopError();
  return BuildTrimmedSheet(store, plan);
}

const Body* MakeSheet(Store& store, const SurfacePtr& surface, const UvBox& box) {
  const std::array<Vec3, 4> corners{{{box.u.low, box.v.low},
                                     {box.u.high, box.v.low},
                                     {box.u.high, box.v.high},
                                     {box.u.low, box.v.high}}};
  std::vector<TrimCurve> sides;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const nurbs::Curve side = nurbs::Curve::Line(corners[i], corners[(i + 1) % corners.size()]);
    sides.push_back({{std::make_shared<SpCurve>(surface, side), side.Domain()}});
  }
  const Body* body = MakeTrimmedSheet(store, surface, sides, kLeastTolerance);
  Require(body != nullptr, PK_ERROR_bad_interval, "the box is empty");
  return body;
}

void DeleteFromSheet(Store& store, FaceSpan faces) {
  if (faces.empty()) return;
  const Body* body = BodyOf(faces.front());
  Require(body->type == PK_BODY_type_sheet, PK_ERROR_wrong_entity, "the body is not a sheet");
  const std::unordered_set<const Face*> doomed(faces.begin(), faces.end());
  std::vector<const Face*> rest = FacesOf(body);
  Require(
      std::erase_if(rest, [&](const Face* face) { return doomed.contains(face); }) == doomed.size(),
      PK_ERROR_bad_value, "the faces are of different bodies");
  Require(!rest.empty(), PK_ERROR_bad_topology, "a sheet cannot lose its last face");

  const std::vector<const Vertex*> before = VerticesOf(body);
  for (const Face* face : doomed) EraseFace(store, face);
  BuildShells(store, body, rest, Filling::kEmpty);
  const std::vector<const Vertex*> after = VerticesOf(body);
  const std::unordered_set<const Vertex*> kept(after.begin(), after.end());
  for (const Vertex* vertex : before)
    if (!kept.contains(vertex)) store.Erase(vertex);
}

std::vector<const Fin*> LaminarFins(const Body* body) {
  std::vector<const Fin*> fins;
  for (const Loop* loop : LoopsOf(body))
    for (const Fin* fin : loop->fins)
      if (fin->edge->fins.size() == 1) fins.push_back(fin);
  return fins;
}

}  // namespace quilmora::kernel
