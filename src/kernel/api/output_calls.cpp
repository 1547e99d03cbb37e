// output_calls.cpp: the entry points that prepare bodies for other systems.
#include <quilmora/kernel/output.h>
#include <quilmora/kernel/topology.h>

#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "common/parallel.h"
#include "kernel/api/modelling_args.h"
#include "kernel/geometry/blend.h"
#include "kernel/geometry/facets.h"
#include "kernel/geometry/intersection.h"
#include "kernel/geometry/plain_mesh.h"
#include "kernel/modelling/check.h"
#include "kernel/modelling/face_cuts.h"
#include "kernel/modelling/face_delete.h"
#include "kernel/modelling/splines.h"
#include "kernel/modelling/split_edge.h"
#include "kernel/modelling/split_face.h"
#include "kernel/modelling/trim_curves.h"
#include "nurbs/edit.h"
#include "nurbs/interpolate.h"

using namespace quilmora;
using namespace quilmora::kernel;

namespace {

// NaN fails the first comparison, and infinity passes it but fails the second. Zero is refused.
void RequirePositive(double value) {
  Require(value > 0 && std::isfinite(value), PK_ERROR_bad_value, "a number is not positive");
}

// The vertex or edge of the face on which the point lies, if any.
const Entity* BoundaryAt(const Face* face, const Vec3& point, double precision) {
  // A vertex reaches as far as its own tolerance or the session's precision, whichever is larger.
  // A null vertex matches nothing.
  const auto isAt = [&](const Vertex* vertex) {
    return vertex && Distance(vertex->position, point) <= std::max(vertex->tolerance, precision);
  };
  // Vertices are tried before edges: a point at a corner also lies on the edges that meet there,
  // and the answer should be the vertex.
  for (const Loop* loop : face->loops) {
    // A loop can consist of a single vertex and have no fins, so that vertex is tested on its own.
    if (isAt(loop->vertex)) return loop->vertex;
    for (const Fin* fin : loop->fins)
      if (isAt(fin->End())) return fin->End();
  }
  // The nearest point is sought within the fin's own range, so a point beside the curve but past
  // the edge's ends is measured to the end. The first edge within reach is the answer.
  for (const Fin* fin : FinsOf(face)) {
    const Path path = PathOf(fin);
    const Vec3 nearest = path.curve->Point(InvertWithin(*path.curve, path.range, point));
    if (Distance(nearest, point) <= std::max(fin->edge->tolerance, precision)) return fin->edge;
  }
  return nullptr;
}

// Decides between the face's own surface and a spline made to cover its domain. A B-surface is
// kept whenever the domain lies inside its range, whatever form is asked for. Another surface is
// kept only for the own form.
SurfacePtr OutputSurface(const Face* face, const FaceDomain& domain, PK_FACE_surf_form_t form,
                         double tolerance) {
  Require(form == PK_FACE_surf_form_own || form == PK_FACE_surf_form_bsurf, PK_ERROR_bad_value,
          "there is no such form of surface");
  // Allows for rounding of a billionth of the range: on 0 to 10 a domain may reach 1e-8 past an
  // end, but one that starts at -0.5 is outside.
  const auto inRange = [&](int axis) {
    const Interval range = face->surface->Param(axis).range, used = domain.Box()[axis];
    const double rounding = 1e-9 * range.Length();
    return range.Contains(used.low, rounding) && range.Contains(used.high, rounding);
  };
  // Other systems neither wrap a spline nor continue it.
  const bool keep =
      face->surface->As<BSurface>() ? inRange(kU) && inRange(kV) : form == PK_FACE_surf_form_own;
  return keep ? face->surface : CoveringSpline(domain, tolerance);
}

// Records `owner` for the geometry and each that it is made of, and calls meet(other) where
// another owner has one already.
void EachPart(const Geometry* geometry, std::unordered_map<const Geometry*, int>& owners, int owner,
              const std::function<void(int)>& meet) {
  if (geometry == nullptr) return;
  const auto [known, isNew] = owners.try_emplace(geometry, owner);
  // Geometry seen before is not entered again, since its parts were visited when it was first
  // recorded. That also keeps the walk short where many faces share a surface. Meeting it again
  // under the same owner means nothing.
  if (!isNew) {
    if (known->second != owner) meet(known->second);
    return;
  }
  const auto each = [&](const Geometry* part) { EachPart(part, owners, owner, meet); };
  // The parts count as much as the whole. A body whose SP-curve lies on a surface therefore meets
  // another body that has a face on that surface, though they share no curve.
  if (const auto* sp = geometry->As<SpCurve>()) {
    each(sp->surface.get());
    each(sp->uv.get());
  } else if (const auto* meeting = geometry->As<IntersectionCurve>()) {
    for (const SurfacePtr& surface : meeting->surfaces) each(surface.get());
  } else if (const auto* swept = geometry->As<SweptSurface>()) {
    each(swept->section.get());
  } else if (const auto* spun = geometry->As<SpunSurface>()) {
    each(spun->profile.get());
  } else if (const auto* offset = geometry->As<OffsetSurface>()) {
    each(offset->base.get());
  } else if (const auto* blend = geometry->As<BlendSurface>()) {
    each(blend->spine.get());
    for (const BlendSupport& support : blend->supports) each(support.surface.get());
  } else if (const auto* bound = geometry->As<BlendBound>()) {
    each(bound->blend.get());
  }
}

}  // namespace

// Puts bodies that share geometry, directly or through other bodies, into one group. It keeps a
// forest in which first[i] leads towards the earliest body of the group. For four bodies of which
// the first and third share a surface, first ends as 0, 1, 0, 3 and the groups are 0, 1, 0, 2.
PK_ERROR_code_t PK_BODY_group_by_geometry(int n_bodies, const PK_BODY_t bodies[], int groups[]) {
  return InSession([&](Session& session) {
    const std::span<const PK_BODY_t> asked = ArrayArg(n_bodies, bodies);
    // Null groups are accepted only when there are no bodies to number.
    Require(n_bodies == 0 || groups != nullptr, PK_ERROR_null_arg, "the groups are null");
    std::vector<const Body*> found;
    for (const PK_BODY_t tag : asked) found.push_back(session.Get<Body>(tag));
    // Bodies that meet are joined under the first of them.
    std::vector<int> first(found.size());
    // Follows the links to the body that points to itself, shortening the chain on the way so that
    // later searches take fewer steps.
    const auto root = [&](int i) {
      while (first[i] != i) i = first[i] = first[first[i]];
      return i;
    };
    std::unordered_map<const Geometry*, int> owners;
    std::unordered_map<const Body*, int> seen;
    for (int i = 0; i < n_bodies; ++i) {
      // Must come before the body's geometry is visited, as meet looks up root(i) at once. The
      // vector starts as zeros, which would otherwise put each body with the first.
      first[i] = i;
      const auto meet = [&](int other) {
        const int a = root(i), b = root(other);
        // The smaller index becomes the root, which makes the root the first body of its group, as
        // the numbering below relies on.
        first[std::max(a, b)] = std::min(a, b);
      };
      // A body asked for twice is joined to its first mention directly.
      if (const auto [same, isNew] = seen.try_emplace(found[i], i); !isNew) meet(same->second);
      const auto add = [&](const Path& path) { EachPart(path.curve.get(), owners, i, meet); };
      for (const Face* face : FacesOf(found[i])) {
        EachPart(face->surface.get(), owners, i, meet);
        for (const Loop* loop : face->loops)
          for (const Fin* fin : loop->fins) add(fin->path);
      }
      // Curves are taken from edges as well as from fins, because either may carry a path. A null
      // curve is passed over by EachPart.
      for (const Edge* edge : EdgesOf(found[i])) add(edge->path);
      for (const Shell* shell : ShellsOf(found[i]))
        for (const Edge* edge : shell->wireEdges) add(edge->path);
    }
    // Numbered from 0 in the order of their first bodies.
    std::vector<int> numbers(found.size(), -1);
    int next = 0;
    for (int i = 0; i < n_bodies; ++i) {
      // The number is held at the root. The first body of a group draws the next number and later
      // ones read it: roots 0, 1, 0, 3 give 0, 1, 0, 2.
      int& number = numbers[root(i)];
      if (number < 0) number = next++;
      groups[i] = number;
    }
  });
}

namespace {

// The face's domain as preparing it for output found it, or made now.
std::shared_ptr<const FaceDomain> DomainOf(Session& session, const Face* face) {
  // A face may have been prepared without a domain, because preparing swallows failures. The
  // domain is then made here, and an error reaches the caller. One made here is not stored in the
  // session.
  const Session::FaceAhead* ahead = session.AheadOf(face);
  return ahead && ahead->domain ? ahead->domain : std::make_shared<const FaceDomain>(face);
}

}  // namespace

PK_ERROR_code_t PK_FACE_find_uvbox(PK_FACE_t face, PK_UVBOX_t* box) {
  return InSession([&](Session& session) {
    PK_UVBOX_t& out = Out(box);
    out = ToC(DomainOf(session, session.Get<Face>(face))->Box());
  });
}

PK_ERROR_code_t PK_FACE_find_outer_loop(PK_FACE_t face, PK_LOOP_t* loop) {
  return InSession([&](Session& session) {
    PK_LOOP_t& out = Out(loop);
    const std::shared_ptr<const FaceDomain> domain = DomainOf(session, session.Get<Face>(face));
    // A domain may have no outer loop, and the answer is then the null tag.
    out = TagOrNull(domain->OuterLoop() ? domain->OuterLoop()->loop : nullptr);
  });
}

// Answers for each parameter pair with a vertex or edge that it lies on, otherwise the face if the
// pair is inside, otherwise the null tag.
PK_ERROR_code_t PK_FACE_contains_vectors(PK_FACE_t face, int n_uvs, const PK_UV_t uvs[],
                                         PK_TOPOL_t topols[]) {
  return InSession([&](Session& session) {
    const Face* asked = session.Get<Face>(face);
    const std::shared_ptr<const FaceDomain> domain = DomainOf(session, asked);
    // The output array is checked before the loop writes through it. The pointer then advances in
    // step with the parameter pairs.
    ArrayArg(n_uvs, topols);
    for (const PK_UV_t& given : ArrayArg(n_uvs, uvs)) {
      const Vec2 uv = FromC(given);
      // The boundary is tested in space, with tolerances, and goes before the domain's answer. A
      // point just outside but within an edge's tolerance is therefore reported as on the edge.
      const Entity* found = BoundaryAt(asked, asked->surface->Point(uv), session.precision);
      *topols++ = TagOrNull(found || !domain->Contains(uv) ? found : asked);
    }
  });
}

PK_ERROR_code_t PK_FACE_check(PK_FACE_t face, int max_faults, int* n_faults,
                              PK_check_fault_t** faults) {
  return InSession([&](Session& session) {
    const Face* asked = session.Get<Face>(face);
    const Session::FaceAhead* ahead = session.AheadOf(asked);
    // Faults found by PK_FACE_prepare_output are used if there are some kept. Otherwise, as after
    // PK_FACE_prepare_domains alone, the face is checked now.
    GiveFaults(ahead && ahead->faults ? *ahead->faults : CheckFace(asked), max_faults, n_faults,
               faults);
  });
}

PK_ERROR_code_t PK_FACE_split_at_param(PK_FACE_t face, double param, PK_PARAM_direction_t direction,
                                       int* n_new_faces, PK_FACE_t** new_faces) {
  return Guarded([&](Session& session) {
    Out(n_new_faces);
    if (new_faces) *new_faces = nullptr;
    const bool inU = direction == PK_PARAM_direction_u;
    // The direction must be one of the two known values, and a NaN or infinite parameter names no
    // line.
    Require(std::isfinite(param) && (inU || direction == PK_PARAM_direction_v), PK_ERROR_bad_value,
            "there is no such line");
    const Face* asked = session.Get<Face>(face);
    const std::shared_ptr<const FaceDomain> domain = DomainOf(session, asked);
    // A refused cut is remembered by the face's tag, and PK_FACE_output_surf_trimmed then fails
    // for that face instead of giving out one that still crosses its seam. The exception goes on,
    // so this call reports the failure too.
    try {
      GiveTags(SplitFace(session.store, asked, *domain, inU ? kU : kV, param), n_new_faces,
               new_faces);
    } catch (const CutRefused&) {
      session.uncut.insert(asked->tag);
      throw;
    }
  });
}

PK_ERROR_code_t PK_EDGE_split_at_param(PK_EDGE_t edge, double t, PK_VERTEX_t* vertex,
                                       PK_EDGE_t* new_edge) {
  return Guarded([&](Session& session) {
    const Edge* asked = session.Get<Edge>(edge);
    const Path path = PathOf(asked);
    // From here on t is the value nearest the middle of the edge's range, and the range test
    // judges that value rather than the one passed in.
    t = path.curve->Param().Nearest(t, path.range.Middle());
    // The slack is a billionth of the range, so an edge from 0 to 2 accepts t up to 2e-9 past an
    // end.
    Require(path.range.Contains(t, 1e-9 * path.range.Length()), PK_ERROR_bad_value,
            "the parameter is not on the edge");
    // The edge is split at a point in space, not at the parameter itself.
    const EdgeSplit split = SplitEdge(session.store, asked, path.curve->Point(t));
    if (vertex) *vertex = split.vertex->tag;
    // The split may yield no new edge, which the caller sees as the null tag. Both outputs are
    // optional.
    if (new_edge) *new_edge = TagOrNull(split.newEdge);
  });
}

PK_ERROR_code_t PK_FACE_delete(PK_FACE_t face, PK_FACE_heal_t heal) {
  return Guarded([&](Session& session) {
    const Face* deleted = session.Get<Face>(face);
    // Two checks keep two errors apart: an unknown value is a bad value, while cap and shrink are
    // known ways that are not implemented.
    Require(heal == PK_FACE_heal_cap || heal == PK_FACE_heal_grow || heal == PK_FACE_heal_shrink,
            PK_ERROR_bad_value, "no such way to heal");
    Require(heal == PK_FACE_heal_grow, PK_ERROR_not_implemented,
            "only growing the neighbours is built");
    DeleteFaceGrowing(session.store, deleted);
  });
}

// Makes the faces' domains in parallel and leaves them with the session, where DomainOf and the
// mesher look for them.
PK_ERROR_code_t PK_FACE_prepare_domains(int n_faces, const PK_FACE_t faces[]) {
  return InSession([&](Session& session) {
    std::vector<std::pair<const Face*, Session::FaceAhead>> found;
    for (const PK_FACE_t face : ArrayArg(n_faces, faces))
      found.emplace_back(session.Get<Face>(face), Session::FaceAhead{});
    // Most faces' domains take microseconds: a small part's would start the pool's threads for
    // nothing, and an export need not start them at all.
    ParallelFor(found.size(), [&](std::size_t i) {
      // An exception is stopped inside its own face's task, so one bad face leaves its domain null
      // and the others go on. DomainOf tries again later and lets the error out.
      try {
        found[i].second.domain = std::make_shared<const FaceDomain>(found[i].first);
      } catch (...) {  // Left for the call that asks to report.
      }
    });
    session.KeepFacesAhead(std::move(found));
  });
}

// Does ahead, in parallel, the work that PK_FACE_check and PK_FACE_output_surf_trimmed would do
// face by face. Tags are resolved first, in order, and each task then writes only to its own entry
// of found.
PK_ERROR_code_t PK_FACE_prepare_output(int n_faces, const PK_FACE_t faces[], double tolerance) {
  return InSession([&](Session& session) {
    // Converted in the same way as in PK_FACE_output_surf_trimmed, which compares the two values
    // for equality before it uses the kept curves.
    tolerance = ToleranceFromC(tolerance);
    std::vector<const Face*> asked;
    for (const PK_FACE_t face : ArrayArg(n_faces, faces)) asked.push_back(session.Get<Face>(face));
    // The geometry keeps what it fits of itself as it is asked, the same whoever asks first;
    // the checks, domains and trimming curves are kept for the calls that ask for them next.
    std::vector<Session::FaceAhead> found(asked.size());
    // Domains found ahead that still hold.
    for (std::size_t i = 0; i < asked.size(); ++i)
      if (const Session::FaceAhead* ahead = session.AheadOf(asked[i]))
        found[i].domain = ahead->domain;
    // As the domains: a small part's faces are output in far less time than the pool's start.
    ParallelFor(asked.size(), [&](std::size_t i) {
      const Face* face = asked[i];
      Session::FaceAhead& ahead = found[i];
      try {
        // The steps run from the least dependent to the most. If one throws, the results of the
        // earlier ones stay: a face whose domain cannot be made still keeps its faults.
        ahead.faults = CheckFace(face);
        if (!ahead.domain) ahead.domain = std::make_shared<const FaceDomain>(face);
        ahead.trims = TrimCurves(*ahead.domain, tolerance);
        // Stored beside the curves, which hold only for the tolerance they were made with.
        ahead.tolerance = tolerance;
        // The classes from the plane to the torus are the analytic surfaces.
        const bool own = face->surface->Class() <= PK_CLASS_torus;
        // The result is dropped. The call is made for what the geometry keeps of its own fitting.
        OutputSurface(face, *ahead.domain, own ? PK_FACE_surf_form_own : PK_FACE_surf_form_bsurf,
                      tolerance);
      } catch (...) {
        // Left for the call that asks to report.
      }
    });
    std::vector<std::pair<const Face*, Session::FaceAhead>> kept;
    for (std::size_t i = 0; i < asked.size(); ++i) kept.emplace_back(asked[i], std::move(found[i]));
    session.KeepFacesAhead(std::move(kept));
  });
}

// Gives the surface and, for each trimming curve, an SP-curve on that surface with its loop, fin
// and range. Work kept by PK_FACE_prepare_output is used where it fits.
PK_ERROR_code_t PK_FACE_output_surf_trimmed(PK_FACE_t face, PK_FACE_surf_form_t form,
                                            double tolerance, PK_SURF_t* surf, bool* sense,
                                            int* n_curves, PK_FACE_trim_curve_t** curves) {
  return Making(surf, [&](Session& session) {
    Out(n_curves);
    Out(curves);
    tolerance = ToleranceFromC(tolerance);
    const Face* asked = session.Get<Face>(face);
    // Set by PK_FACE_split_at_param when a cut was refused.
    Require(!session.uncut.contains(asked->tag), PK_ERROR_failed,
            "the face crosses a seam that it could not be cut along");
    Arg(sense) = asked->sense;
    Session::FaceAhead* ahead = session.AheadOf(asked);
    // This pointer shares ownership of the domain, so the reference below stays valid to the end
    // of the call, even for a domain made just now.
    const std::shared_ptr<const FaceDomain> kept = DomainOf(session, asked);
    const FaceDomain& domain = *kept;
    std::vector<FinCurve> trims;
    // The tolerances must be exactly equal: curves prepared at another tolerance are made afresh.
    if (ahead && ahead->trims && ahead->tolerance == tolerance) {
      trims = std::move(*ahead->trims);
      // An optional still holds a value after it is moved from, so without the reset a second call
      // would take emptied curves as kept ones. With it, that call makes them again.
      ahead->trims.reset();
    } else {
      trims = TrimCurves(domain, tolerance);
    }
    // Chosen before the curves because each SP-curve is built on it. It may be a covering spline
    // and not the face's own surface.
    const SurfacePtr surface = OutputSurface(asked, domain, form, tolerance);
    std::vector<PK_FACE_trim_curve_t> results;
    results.reserve(trims.size());
    for (FinCurve& trim : trims) {
      const auto curve = std::make_shared<SpCurve>(surface, std::move(trim.uv));
      results.push_back({trim.fin->loop->tag, trim.fin->tag, session.AddGeometry(curve),
                         ToC(curve->Param().range)});
    }
    const Tag tag = session.TagOf(surface);
    GiveArray(results, n_curves, curves);
    return tag;
  });
}

PK_ERROR_code_t PK_BCURVE_clamp_knots(PK_CURVE_t bcurve) {
  return Guarded([&](Session& session) {
    const auto curve = session.GetGeometry<BCurve>(bcurve);
    // A curve that is already clamped keeps its geometry. Otherwise the clamped spline replaces it
    // under the same tag, with periodicity and dimension unchanged.
    if (curve->spline.Knots().IsClamped()) return;
    session.ReplaceGeometry(
        bcurve, std::make_shared<BCurve>(nurbs::Clamped(curve->spline), curve->Param().periodic,
                                         curve->dimension));
  });
}

PK_ERROR_code_t PK_BSURF_clamp_knots(PK_SURF_t bsurf) {
  return Guarded([&](Session& session) {
    const auto surface = session.GetGeometry<BSurface>(bsurf);
    // Both directions must be clamped for the surface to be left alone. If one is not, the whole
    // spline is replaced.
    if (surface->Knots(kU).IsClamped() && surface->Knots(kV).IsClamped()) return;
    session.ReplaceGeometry(bsurf, std::make_shared<BSurface>(nurbs::Clamped(surface->spline),
                                                              surface->Param(kU).periodic,
                                                              surface->Param(kV).periodic));
  });
}

// Unlike PK_BCURVE_create_splinewise, it derives the parameters from the points and takes no end
// derivatives. The degree is one less than the number of points, up to 3: two points give a line,
// three a quadratic, four or more a cubic.
PK_ERROR_code_t PK_BCURVE_create_spline(int n_positions, const PK_VECTOR_t positions[],
                                        PK_CURVE_t* bcurve) {
  return Making(bcurve, [&](Session& session) {
    std::vector<Vec3> points;
    for (const PK_VECTOR_t& position : ArrayArg(n_positions, positions))
      points.push_back(FromC(position));
    Require(n_positions >= 2, PK_ERROR_bad_value, "a spline needs two positions");
    return session.AddGeometry(std::make_shared<BCurve>(
        nurbs::Interpolate(points, nurbs::PointParameters(points), std::min(3, n_positions - 1))));
  });
}

// Gives points along the curve, halving a step in parameter until its ends are no more than
// max_chord apart. The parameters still to be reached wait on a stack, with the nearest on top.
PK_ERROR_code_t PK_CURVE_output_vectors(PK_CURVE_t curve, PK_INTERVAL_t interval, double max_chord,
                                        int* n_positions, PK_VECTOR_t** positions) {
  return InSession([&](Session& session) {
    constexpr std::size_t kMostPositions = 1'000'000;
    RequirePositive(max_chord);
    const CurvePtr asked = session.GetCurve(curve);
    std::vector<double> ahead = asked->Breaks(FromC(interval));
    // Reversed so that the first break is at the back, where the stack is read and popped.
    std::ranges::reverse(ahead);
    std::vector<PK_VECTOR_t> points;
    // Starts at the first break, whose distance to itself is 0, so it is output at once. There
    // must be at least one break, as back() is read before the loop's test. On a straight line
    // with breaks 0 and 8, unit speed and a chord of 3, the halving adds 4, 2 and later 6, and the
    // points are 0, 2, 4, 6, 8.
    for (double t = ahead.back(); !ahead.empty();) {
      if (Distance(asked->Point(t), asked->Point(ahead.back())) > max_chord) {
        ahead.push_back((t + ahead.back()) / 2);
      } else {
        t = ahead.back();
        ahead.pop_back();
        points.push_back(ToC(asked->Point(t)));
      }
      // Waiting parameters count along with finished points, which also ends a halving that never
      // gets short enough.
      Require(points.size() + ahead.size() < kMostPositions, PK_ERROR_bad_value,
              "the chord is too short");
    }
    GiveArray(points, n_positions, positions);
  });
}

// Widens the parameter box by ratio times the length at each free end. With a ratio of 0.1, a
// range of 0 to 10 becomes -1 to 11, or 0 to 11 if there is a pole at the low end.
PK_ERROR_code_t PK_SURF_extend(PK_SURF_t surf, double ratio, PK_SURF_t* extended) {
  return Making(extended, [&](Session& session) {
    RequirePositive(ratio);
    const SurfacePtr surface = session.GetSurface(surf);
    UvBox box = surface->Range();
    for (const int axis : {kU, kV}) {
      const Parameter& param = surface->Param(axis);
      // A closed direction already comes back to its start, so it has no end to extend.
      if (param.closed) continue;
      // At a pole the surface has shrunk to a point, and there is no border there to move
      // outwards.
      if (!param.poleAtLow) box[axis].low -= ratio * param.range.Length();
      if (!param.poleAtHigh) box[axis].high += ratio * param.range.Length();
    }
    return session.AddGeometry(Extended(surface, box));
  });
}

PK_ERROR_code_t PK_CURVE_make_spcurves(PK_CURVE_t curve, PK_INTERVAL_t interval, PK_SURF_t surf,
                                       double tolerance, int* n_spcurves, PK_CURVE_t** spcurves) {
  return PK_CURVE_make_spcurves_2(curve, interval, surf, tolerance, n_spcurves, spcurves);
}

PK_ERROR_code_t PK_SURF_make_bsurf(PK_SURF_t surf, PK_UVBOX_t box, double tolerance,
                                   PK_SURF_t* bsurf) {
  return PK_SURF_make_bsurf_2(surf, box, tolerance, bsurf, nullptr);
}

namespace {

// Carries the arguments and outputs of a mass calculation through the untyped context pointer that
// the mesher passes to Run. The pointers belong to the caller.
struct MassBeside {
  PK_BODY_t body;
  double accuracy;
  PK_ERROR_code_t* error;
  double *amount, *periphery;
  bool done = false;

  // Static, so that it can be passed as a plain function pointer. The calculation's error goes to
  // *error and is not thrown.
  static void Run(void* context) {
    auto& mass = *static_cast<MassBeside*>(context);
    *mass.error =
        PK_TOPOL_eval_mass_props(1, &mass.body, mass.accuracy, mass.amount, mass.periphery);
    // Set even when the calculation reports an error, so it is not repeated.
    mass.done = true;
  }
};

// Meshes a body and lays the result out in flat arrays. Faces and edges find their share through
// offset arrays with one entry more than there are items: faces with 4 and 3 positions give 0, 4,
// 7, and the second face owns positions 4 to 6.
PK_ERROR_code_t MakeFacets(PK_BODY_t body, double chord, double angle, PK_BODY_facets_t* facets,
                           BesideMeshing beside) {
  return InSession([&](Session& session) {
    PK_BODY_facets_t& out = Out(facets);
    RequirePositive(chord);
    RequirePositive(angle);
    // An export meshes each body after its faces were found ahead for output.
    const BodyFacets made =
        FacetBody(*session.Get<Body>(body), chord, angle, beside,
                  [&session](const Face* face) -> std::shared_ptr<const FaceDomain> {
                    // Null means that no domain was kept for the face, either because it was not
                    // prepared or because preparing it failed.
                    const Session::FaceAhead* ahead = session.AheadOf(face);
                    return ahead ? ahead->domain : nullptr;
                  });
    // A fine body's mesh holds millions of nodes: the arrays are made once, at their size, and
    // filled where the caller takes them.
    std::size_t nodeCount = 0, triangleCount = 0, pointCount = 0;
    // This count must match the filling loops below, which write without checking the arrays'
    // ends.
    for (const FaceFacets& face : made.faces) {
      nodeCount += face.positions.size();
      triangleCount += face.triangles.size();
    }
    for (const EdgeFacets& edge : made.edges) pointCount += edge.points.size();
    const std::size_t faceCount = made.faces.size(), edgeCount = made.edges.size();
    CallerArray<Tag> faces(faceCount), edges(edgeCount), failed(made.failed.size());
    CallerArray<int> facePositions(faceCount + 1), faceTriangles(faceCount + 1);
    CallerArray<int> triangles(3 * triangleCount), edgePoints(edgeCount + 1);
    CallerArray<PK_VECTOR_t> positions(nodeCount), normals(nodeCount), points(pointCount);
    std::size_t node = 0, corner = 0;
    facePositions[0] = faceTriangles[0] = 0;
    for (std::size_t f = 0; f < faceCount; ++f) {
      const FaceFacets& face = made.faces[f];
      // Triangles number nodes within their own face, so the face's first node is added: with
      // first at 4, the triangle 0, 1, 2 becomes 4, 5, 6. Nodes are not merged between faces.
      const int first = static_cast<int>(node);
      faces[f] = face.face->tag;
      for (std::size_t i = 0; i < face.positions.size(); ++i, ++node) {
        positions[node] = ToC(face.positions[i]);
        // Reads a normal for each position, so a face must have at least as many normals as
        // positions.
        normals[node] = ToC(face.normals[i]);
      }
      for (const auto& triangle : face.triangles)
        for (const int at : triangle) triangles[corner++] = first + at;
      facePositions[f + 1] = static_cast<int>(node);
      // Counts triangles, not corners: after two triangles corner is 6 and the offset is 2.
      faceTriangles[f + 1] = static_cast<int>(corner / 3);
    }
    std::size_t point = 0;
    edgePoints[0] = 0;
    for (std::size_t e = 0; e < edgeCount; ++e) {
      edges[e] = made.edges[e].edge->tag;
      for (const Vec3& at : made.edges[e].points) points[point++] = ToC(at);
      edgePoints[e + 1] = static_cast<int>(point);
    }
    for (std::size_t i = 0; i < made.failed.size(); ++i) failed[i] = made.failed[i]->tag;
    // Handed over only once all is made, so that a failure leaves nothing to free.
    out.n_faces = static_cast<int>(faceCount);
    out.faces = faces.Give();
    out.face_positions = facePositions.Give();
    out.face_triangles = faceTriangles.Give();
    out.n_positions = static_cast<int>(nodeCount);
    out.positions = positions.Give();
    out.normals = normals.Give();
    out.n_triangles = static_cast<int>(triangleCount);
    out.triangles = triangles.Give();
    out.n_edges = static_cast<int>(edgeCount);
    out.edges = edges.Give();
    out.edge_points = edgePoints.Give();
    out.n_points = static_cast<int>(pointCount);
    out.points = points.Give();
    out.n_failed = static_cast<int>(made.failed.size());
    out.failed = failed.Give();
  });
}

}  // namespace

PK_ERROR_code_t PK_SESSION_load_mesher(void) {
  return InSession([](Session&) { LoadMesherAhead(); });
}

// Loads the mesher only if some placed body has faces and cannot be meshed plainly.
PK_ERROR_code_t PK_PART_load_mesher(int n_parts, const PK_PART_t parts[]) {
  return InSession([&](Session& session) {
    bool needed = false;
    // An assembly may place a body a thousand times.
    std::unordered_set<const Body*> seen;
    for (const PK_PART_t part : ArrayArg(n_parts, parts))
      ForEachPlacedBody(session.GetPart(part), [&](const Body* body, const Transform&) {
        // The walk over the bodies is not stopped from here, so once the answer is known the
        // remaining visits return at once. A body placed again is not examined again.
        if (needed || !seen.insert(body).second) return;
        needed = !FacesOf(body).empty() && !MeshesPlainly(*body);
      });
    if (needed) LoadMesherAhead();
  });
}

PK_ERROR_code_t PK_BODY_prepare_facets(int n_bodies, const PK_BODY_t bodies[]) {
  return InSession([&](Session& session) {
    std::vector<const Body*> asked;
    for (const PK_BODY_t body : ArrayArg(n_bodies, bodies))
      asked.push_back(session.Get<Body>(body));
    // Starts after the whole list has been resolved, so an error in looking up a later tag comes
    // before anything is prepared.
    for (const Body* body : asked) PrepareFacets(*body);
  });
}

PK_ERROR_code_t PK_BODY_make_facets(PK_BODY_t body, double chord, double angle,
                                    PK_BODY_facets_t* facets) {
  return MakeFacets(body, chord, angle, facets, {});
}

// Meshes and measures a body in one call. The meshing error is returned and the measuring error
// goes to measure_error, so one can fail without hiding the other.
PK_ERROR_code_t PK_BODY_make_facets_measured(PK_BODY_t body, double chord, double angle,
                                             double accuracy, PK_BODY_facets_t* facets,
                                             PK_ERROR_code_t* measure_error, double* amount,
                                             double* periphery) {
  // Without a place for the measuring error nothing is measured, and amount and periphery are left
  // untouched.
  if (measure_error == nullptr) return PK_BODY_make_facets(body, chord, angle, facets);
  MassBeside mass{body, accuracy, measure_error, amount, periphery};
  // The mesher gets a pointer to a local variable, and done is read as soon as this returns, so
  // the work beside the meshing must have ended by then.
  const PK_ERROR_code_t made = MakeFacets(body, chord, angle, facets, {&MassBeside::Run, &mass});
  // A call refused before it meshed still measures.
  if (!mass.done) MassBeside::Run(&mass);
  return made;
}
