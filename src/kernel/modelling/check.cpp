// check.cpp: links are checked in full, geometry at samples.
#include "kernel/modelling/check.h"

#include "kernel/geometry/bspline.h"
#include "kernel/geometry/generated.h"
#include "kernel/modelling/paths.h"
#include "kernel/modelling/shells.h"
#include "kernel/topology/measure.h"

namespace quilmora::kernel {
namespace {

// Metres from the origin along each axis.
constexpr double kModellingSpace = 500;
constexpr std::array kProbes{1.0 / 3, 2.0 / 3};

bool IsInSpace(const Vec3& point) { return IsInModellingSpace(point); }

// A vertex with a stored tolerance below kResolution, such as zero, is still given kResolution, so
// rounding alone never parts it from its curve.
double ToleranceOf(const Vertex* vertex) { return std::max(vertex->tolerance, kResolution); }

// Tests one fin's links in an order that lets each step lean on the last: a live edge that lists
// the fin exactly once, then the curve, then the vertices. LiesOnItsFace follows these links
// unchecked, so this must have passed first.
bool HangsTogether(const Fin* fin) {
  const Edge* edge = fin->edge;
  if (!edge->alive || std::ranges::count(edge->fins, fin) != 1) return false;
  // A tolerant edge needs a path on each fin, and an exact edge needs its own path and none on the
  // fin.
  if (edge->IsTolerant() != static_cast<bool>(fin->path) || (!fin->path && !edge->path))
    return false;
  if (fin->path) {
    const SpCurve* curve = fin->path.curve->As<SpCurve>();
    if (curve == nullptr || curve->surface != FaceOf(fin)->surface) return false;
  }
  // An edge without vertices closes on itself, so its fin must be the whole loop.
  if (edge->start == nullptr) return edge->end == nullptr && fin->loop->fins.size() == 1;
  return fin->End() != nullptr && fin->End()->alive && fin->End() == Next(fin)->Start();
}

// Two fins must run opposite ways. One fin passes on a sheet but fails on a solid, and three fail
// on both; only a general body may have any number.
bool HasItsFins(const Edge* edge, PK_BODY_type_t type) {
  if (type == PK_BODY_type_general) return true;
  if (edge->fins.size() == 2) return edge->fins[0]->positive != edge->fins[1]->positive;
  return edge->fins.size() < 2 && type != PK_BODY_type_solid;
}

// A null start means there is nothing to meet. Otherwise end is read too, so callers pass both
// vertices or neither.
bool MeetsItsVertices(const Path& path, const Vertex* start, const Vertex* end, double slack = 0) {
  return start == nullptr ||
         (Distance(path.Start(), start->position) <= ToleranceOf(start) + slack &&
          Distance(path.End(), end->position) <= ToleranceOf(end) + slack);
}

bool LiesOnItsFace(const Fin* fin, double slack) {
  const Path path = PathOf(fin);
  if (!MeetsItsVertices(path, fin->Start(), fin->End(), slack)) return false;
  if (fin->path) {
    const Fin* partner = Partner(fin);
    // Only the positive fin compares the two paths, so a pair is measured once.
    if (partner == nullptr || !fin->positive) return true;
    const Path along = partner->positive ? partner->path : partner->path.Reversed();
    // Each path may stray from the edge by its tolerance, so the two may differ by twice that:
    // 1e-4 allows 2e-4, plus slack.
    return Deviation(path, along, kProbes) <= 2 * fin->edge->tolerance + slack;
  }
  const Surface& surface = *FaceOf(fin)->surface;
  const auto* offset = surface.As<OffsetSurface>();
  return std::ranges::all_of(kProbes, [&](double fraction) {
    const Vec3 point = PointAt(path, fraction);
    const Foot foot = offset ? offset->ProjectPast(point) : surface.Project(point);
    return Distance(foot.point, point) <= kResolution + slack;
  });
}

// PassesCheckAsBuilt answers for this on a sheet built from a plan: the two change together.
class BodyChecker {
 public:
  explicit BodyChecker(const Body* body) : body_(body) {}

  // Each stage relies on those before it. Only the first finds corrupt links.
  std::vector<PK_check_fault_t> Run(bool linksOnly) {
    CheckLinks();
    if (linksOnly) return std::move(faults_);
    if (faults_.empty()) CheckIncidence();
    if (faults_.empty()) CheckRegions();
    return std::move(faults_);
  }

 private:
  // Records the fault and carries on, so one stage can report several entities.
  void Need(bool holds, PK_check_state_t state, const Entity* entity) {
    if (!holds) faults_.push_back({state, entity->tag});
  }

  void CheckLinks() {
    for (const Loop* loop : LoopsOf(body_)) {
      // A loop has either fins or a lone vertex, never both and never neither.
      Need(loop->fins.empty() == (loop->vertex != nullptr), PK_check_state_corrupt, loop);
      for (const Fin* fin : loop->fins)
        Need(fin->loop == loop && HangsTogether(fin), PK_check_state_corrupt, fin);
    }
    // Edges are judged by their fins only once every fin is known to hang together.
    if (!faults_.empty()) return;
    for (const Edge* edge : EdgesOf(body_))
      Need(HasItsFins(edge, body_->type), PK_check_state_corrupt, edge);
  }

  void CheckIncidence() {
    for (const Vertex* vertex : VerticesOf(body_))
      Need(IsInSpace(vertex->position), PK_check_state_bad_geom, vertex);
    for (const Edge* edge : EdgesOf(body_)) {
      Need(IsInSpace(PointAt(PathOf(edge), 0.5)), PK_check_state_bad_geom, edge);
      // An edge without fins is held to its vertices by its own path; one with fins is tested
      // through each of them, yet gives at most one fault.
      Need(edge->fins.empty()
               ? MeetsItsVertices(edge->path, edge->start, edge->end)
               : std::ranges::all_of(edge->fins,
                                     [](const Fin* fin) { return LiesOnItsFace(fin, 0); }),
           PK_check_state_apart, edge);
    }
  }

  void CheckRegions() {
    for (const Region* region : body_->regions) {
      if (!region->solid) continue;
      const std::vector<const Face*> faces = FacesAround(region);
      const Measures rough = Measure(faces, Accuracy::kRough);
      // VolumeSign runs only where the rough volume is not already positive, which spares most
      // sound regions the second look.
      Need(rough.volume > 0 || VolumeSign(faces, rough, 0) > 0, PK_check_state_inside_out, region);
    }
  }

  const Body* body_;
  std::vector<PK_check_fault_t> faults_;
};

std::optional<PK_check_state_t> CheckControlPoints(const Box3& hull) {
  // Position comes first, so a box that is not finite never reaches the diagonal test.
  if (!IsInSpace(hull.low) || !IsInSpace(hull.high)) return PK_check_state_bad_geom;
  if (hull.Diagonal() <= kResolution) return PK_check_state_degenerate;
  return std::nullopt;
}

bool HasNormal(const Surface& surface) {
  return std::ranges::any_of(kProbes, [&surface](double fraction) {
    const UvBox range = surface.Range();
    const SurfacePoint at = surface.Evaluate({range.u.At(fraction), range.v.At(fraction)});
    // With both tangents normalized, the length is the sine of the angle between them, whatever
    // the parameters' scale. One good probe is enough, so a pole elsewhere does no harm.
    return Length(Cross(Normalized(at.du), Normalized(at.dv))) > kResolution;
  });
}

}  // namespace

bool IsInModellingSpace(const Vec3& point) {
  // The limit holds along each axis, not as a radius: (400, 400, 400) is inside though about 693
  // from the origin.
  return Box3{{}, {}}.Contains(point, kModellingSpace) && IsFinite(point);
}

// The constructors of all other kinds refuse what is unsound.
std::optional<PK_check_state_t> CheckGeometry(const Geometry& geometry) {
  if (const auto* curve = geometry.As<BCurve>()) {
    // Parameters so large that a step along them is lost in rounding, as damaged knots give;
    // Open CASCADE's projection fails on them with a crash.
    constexpr double kFarthestParameter = 1e6;
    const Interval range = curve->Param().range;
    // Written as a negated "less than" so that a NaN bound fails as well.
    if (!(std::abs(range.low) < kFarthestParameter && std::abs(range.high) < kFarthestParameter))
      return PK_check_state_bad_geom;
    if (curve->dimension == 3) return CheckControlPoints(curve->spline.Box());
  }
  if (const auto* surface = geometry.As<BSurface>()) {
    if (const auto fault = CheckControlPoints(surface->spline.Box())) return fault;
  }
  if (const auto* surface = geometry.As<Surface>(); surface && !HasNormal(*surface))
    return PK_check_state_degenerate;
  return std::nullopt;
}

std::vector<PK_check_fault_t> CheckBody(const Body* body) { return BodyChecker(body).Run(false); }

std::vector<PK_check_fault_t> CheckBodyLinks(const Body* body) {
  return BodyChecker(body).Run(true);
}

std::vector<PK_check_fault_t> CheckFace(const Face* face) {
  // Received faces rest on blends and intersections, which are evaluated only to about this.
  constexpr double kSlack = 1e-5;
  std::vector<PK_check_fault_t> faults;
  for (const Fin* fin : FinsOf(face)) {
    // A corrupt fin ends the check and replaces the faults gathered so far, since its geometry
    // cannot be followed.
    if (!HangsTogether(fin)) return {{PK_check_state_corrupt, fin->tag}};
    if (!LiesOnItsFace(fin, kSlack)) faults.push_back({PK_check_state_apart, fin->edge->tag});
  }
  return faults;
}

}  // namespace quilmora::kernel
