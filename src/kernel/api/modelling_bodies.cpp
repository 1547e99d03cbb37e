// modelling_bodies.cpp: the calls that make, check, join and tidy bodies.
#include <quilmora/kernel/modelling.h>

#include <cassert>

#include "kernel/api/modelling_args.h"
#include "kernel/geometry/bspline.h"
#include "kernel/modelling/check.h"
#include "kernel/modelling/degeneracies.h"
#include "kernel/modelling/exact_edges.h"
#include "kernel/modelling/face_repair.h"
#include "kernel/modelling/modeller.h"
#include "kernel/modelling/redundant.h"
#include "kernel/modelling/self_intersections.h"
#include "kernel/modelling/sewing.h"
#include "kernel/modelling/shape_data.h"
#include "kernel/modelling/sheets.h"
#include "kernel/modelling/shells.h"
#include "kernel/modelling/surfaces.h"
#include "kernel/modelling/tolerances.h"
#include "kernel/modelling/trim_sheet.h"
#include "kernel/modelling/wires.h"
#include "nurbs/edit.h"

using namespace quilmora;
using namespace quilmora::kernel;

namespace {

// Pairs curves[i] with intervals[i]. Both arrays must hold count items, and either may be null
// only if count is zero.
std::vector<Path> PathsFromC(Session& session, int count, const PK_CURVE_t* curves,
                             const PK_INTERVAL_t* intervals) {
  // ArrayArg refuses a negative count here, before the size is used to reserve memory.
  const std::span<const PK_INTERVAL_t> ranges = ArrayArg(count, intervals);
  std::vector<Path> paths;
  paths.reserve(ranges.size());
  // The number of paths made so far is the index of the current curve. PathFromC takes an interval
  // either way round, so 5 to 2 becomes 2 to 5.
  for (const Tag curve : ArrayArg(count, curves))
    paths.push_back(PathFromC(session, curve, ranges[paths.size()]));
  return paths;
}

// Adds to each path the id of the loop it belongs to. The four arrays of the trim data are
// parallel and share the count n_curves.
std::vector<TrimCurve> TrimCurvesFromC(Session& session, const PK_SURF_trim_data_t& data) {
  const std::span<const int> loopIds = ArrayArg(data.n_curves, data.loop_ids);
  std::vector<TrimCurve> curves;
  curves.reserve(loopIds.size());
  // As in PathsFromC, the size of the result so far serves as the index into the loop ids.
  for (Path& path : PathsFromC(session, data.n_curves, data.curves, data.intervals))
    curves.push_back({std::move(path), loopIds[curves.size()]});
  return curves;
}

// The plan found ahead for this very trim, if any; it is given once. Planning threw its error.
std::optional<TrimPlan> TakePlanAhead(Session& session, const SurfacePtr& surface,
                                      std::span<const TrimCurve> curves, double tolerance) {
  // A match must be exact: the same surface object, the same curve objects in the same order, and
  // equal ranges, directions, loop ids and tolerance. A plan for nearly the same trim is not used.
  auto& ahead = session.trimsAhead;
  const auto same = [&](const Session::TrimAhead& trim) {
    return trim.surface == surface && trim.tolerance == tolerance &&
           std::ranges::equal(trim.curves, curves, [](const TrimCurve& a, const TrimCurve& b) {
             return a.path.curve == b.path.curve && a.path.range == b.path.range &&
                    a.path.forward == b.path.forward && a.loopId == b.loopId;
           });
  };
  // Plans are mostly taken in the order they were made: the search starts after the last taken.
  const std::size_t start = std::min(session.nextTrimAhead, ahead.size());
  // With five plans and the one at index 2 taken last, this looks at 3 and 4. The next search then
  // goes over the whole list from 0. The start is clamped because the remembered index may lie
  // beyond the end of the list.
  auto found = std::find_if(ahead.begin() + static_cast<std::ptrdiff_t>(start), ahead.end(), same);
  if (found == ahead.end()) found = std::find_if(ahead.begin(), ahead.end(), same);
  if (found == ahead.end()) return std::nullopt;
  // Moved on before any error is rethrown, so a plan that failed counts as taken too.
  session.nextTrimAhead = static_cast<std::size_t>(found - ahead.begin()) + 1;
  // Left in place, with no surface to match again.
  found->surface.reset();
  // The caller sees the failure just as if the planning had been done now. The exchange drops the
  // entry's own hold on the exception.
  if (found->error) std::rethrow_exception(std::exchange(found->error, nullptr));
  return std::move(found->plan);
}

// Gives the gap widths to sew with, in ascending order. Widths listed in the options replace
// gapWidth, which is then not even checked.
std::vector<double> WidthsFromC(double gapWidth, const PK_BODY_sew_bodies_o_t& options) {
  std::vector<double> widths;
  if (options.widths != nullptr)
    for (const double width : ArrayArg(options.n_widths, options.widths))
      widths.push_back(ToleranceFromC(width));
  // Without a list, widths are made by dividing by ten until one is at most five times
  // kLeastTolerance. A gap of 1000 times kLeastTolerance gives 1000, 100, 10 and 1 times it.
  if (widths.empty()) {
    // ToleranceFromC ensures a positive, finite start, without which the loop below might not end.
    widths.push_back(ToleranceFromC(gapWidth));
    while (widths.back() > 5 * kLeastTolerance) widths.push_back(widths.back() / 10);
  }
  // The derived widths were made widest first, and a caller's list may come in any order.
  std::ranges::sort(widths);
  return widths;
}

// Shared by the calls that alter one entity: looks up the tag as a T and passes it to change with
// the store. Whatever change did is undone if it throws.
template <class T, class Change>
PK_ERROR_code_t ChangeOne(Tag tag, Change change) {
  return Guarded([&](Session& session) { change(session.store, session.Get<T>(tag)); });
}

// The range of a curve of our own making, which is bounded but for lines and closed curves.
Interval WholeRange(const Curve& curve) {
  // A line, for example, has an infinite range and is refused, since it can be neither searched
  // nor cut as a whole.
  const Interval range = curve.Param().range;
  Require(std::isfinite(range.low) && std::isfinite(range.high), PK_ERROR_bad_value,
          "the curve is unbounded");
  return range;
}

// The curve with the stretches between the ends of each crossing taken out: the loops that it
// makes. Those that lie inside another go with it.
std::vector<CurvePtr> CutOutLoops(const CurvePtr& curve, Interval range,
                                  std::vector<std::pair<double, double>> crossings) {
  // Returns the very same pointer, by which PK_CURVE_fix_self_int knows that nothing was cut.
  if (crossings.empty()) return {curve};
  // The sweep below needs the crossings in order of their lower parameter.
  std::ranges::sort(crossings);
  std::vector<Interval> kept;
  double from = range.low;
  for (const auto& [low, high] : crossings) {
    // A crossing inside one already cut out is skipped. On a range of 0 to 10, crossings (2, 6)
    // and (3, 5) leave 0 to 2 and 6 to 10.
    if (high <= from) continue;
    // When crossings overlap, nothing is kept between them: after (2, 6), the crossing (4, 8) only
    // moves the start on to 8.
    if (low > from) kept.push_back({from, low});
    from = high;
  }
  // This stretch may have no length if a loop reaches the end of the range; the length test below
  // then drops it.
  kept.push_back({from, range.high});
  const auto piece = [&](Interval stretch) -> CurvePtr {
    if (const auto* spline = curve->As<BCurve>())
      return std::make_shared<BCurve>(nurbs::Segment(spline->spline, stretch), false,
                                      spline->dimension);
    // An SP-curve is cut in the parameter plane, so its piece is a two-dimensional B-curve on the
    // same surface.
    if (const auto* onSurface = curve->As<SpCurve>())
      return std::make_shared<SpCurve>(
          onSurface->surface,
          std::make_shared<BCurve>(nurbs::Segment(onSurface->uv->spline, stretch), false, 2));
    Fail(PK_ERROR_not_implemented, "only B-curves and SP-curves can be cut");
  };
  std::vector<CurvePtr> pieces;
  // Slivers from rounding are dropped. The limit grows with the range but not below 1e-12: for a
  // range of 0 to 100 it is 1e-10.
  for (const Interval stretch : kept)
    if (stretch.Length() > 1e-12 * std::max(1.0, range.Length())) pieces.push_back(piece(stretch));
  return pieces;
}

}  // namespace

PK_ERROR_code_t PK_SURF_make_sheet_trimmed(PK_SURF_t surf, const PK_SURF_trim_data_t* data,
                                           double tolerance, PK_BODY_t* body,
                                           PK_SURF_trim_state_t* state) {
  // This form has nowhere to report soundness, so the answer is dropped, and the sheet is never
  // turned.
  bool isSound = false;
  return PK_SURF_make_sheet_trimmed_2(surf, data, tolerance, false, body, state, &isSound);
}

PK_ERROR_code_t PK_SURF_make_sheet_trimmed_2(PK_SURF_t surf, const PK_SURF_trim_data_t* data,
                                             double tolerance, bool turn_if_sound, PK_BODY_t* body,
                                             PK_SURF_trim_state_t* state, bool* is_sound) {
  // Callers try a loop that does not close again with a wider gap: it is answered, not thrown.
  bool isOpen = false;
  // The lambda reports an open loop through isOpen and returns normally. Other failures throw and
  // are undone by Guarded.
  const PK_ERROR_code_t code = Guarded([&](Session& session) {
    // The three results are cleared before anything else can fail, which also refuses null
    // pointers for them.
    Out(body);
    Out(state);
    Out(is_sound);
    const std::vector<TrimCurve> curves = TrimCurvesFromC(session, Arg(data));
    SurfacePtr surface = session.GetSurface(surf);
    const double gap = ToleranceFromC(tolerance);
    // Must come before the surface is moved from below, as the match compares the surface pointer.
    // If planning ahead failed, the kept error is thrown here.
    std::optional<TrimPlan> ahead = TakePlanAhead(session, surface, curves, gap);
    const TrimPlan plan =
        ahead ? std::move(*ahead) : PlanTrimmedSheet(std::move(surface), curves, gap);
    // Nothing has been built yet, so the transaction commits with no sheet, and *state tells the
    // caller why.
    if (plan.isOpen) {
      *state = PK_SURF_trim_state_open_loop;
      isOpen = true;
      return;
    }
    // A null sheet means that the trim encloses no area. That is a successful call with a null
    // body, told apart only by the state.
    const Body* sheet = BuildTrimmedSheet(session.store, plan);
    *body = TagOrNull(sheet);
    *state = sheet ? PK_SURF_trim_state_ok : PK_SURF_trim_state_no_area;
    *is_sound = sheet && plan.isSound;
    // The plan's answer stands in for the check that it mirrors: builds with assertions
    // (the sanitizers' among them) make the check as well, so that the two cannot drift apart.
    assert(!*is_sound || CheckBody(sheet).empty());
    // Turned within the call that made it, its entities need no copies for the undo.
    if (*is_sound && turn_if_sound) ReverseSheet(session.store, sheet);
  });
  // An open loop becomes an error code here, once the call itself has succeeded. The state written
  // above stays open_loop.
  return code == PK_ERROR_no_errors && isOpen ? Answered(OpenLoopError()) : code;
}

PK_ERROR_code_t PK_SURF_make_sheet_body(PK_SURF_t surf, PK_UVBOX_t box, PK_BODY_t* body) {
  return Making(body, [&](Session& session) {
    return MakeSheet(session.store, session.GetSurface(surf), FromC(box))->tag;
  });
}

PK_ERROR_code_t PK_BODY_reverse_orientation(PK_BODY_t body) {
  // The reversal is done in place, so the body keeps its tag.
  return ChangeOne<Body>(body, ReverseSheet);
}

PK_ERROR_code_t PK_CURVE_make_wire_body(PK_CURVE_t curve, PK_INTERVAL_t interval, PK_BODY_t* body) {
  // The address of each argument serves as an array of one. The tolerance is the least that
  // ToleranceFromC gives.
  return PK_CURVE_make_wire_body_2(1, &curve, &interval, kResolution, body);
}

PK_ERROR_code_t PK_CURVE_make_wire_body_2(int n_curves, const PK_CURVE_t curves[],
                                          const PK_INTERVAL_t intervals[], double tolerance,
                                          PK_BODY_t* body) {
  return Making(body, [&](Session& session) {
    const std::vector<Path> paths = PathsFromC(session, n_curves, curves, intervals);
    return MakeWire(session.store, paths, ToleranceFromC(tolerance))->tag;
  });
}

PK_ERROR_code_t PK_GEOM_check(PK_GEOM_t geom, int max_faults, int* n_faults,
                              PK_check_fault_t** faults) {
  return InSession([&](Session& session) {
    std::vector<PK_check_fault_t> found;
    // CheckGeometry finds at most one fault, which is reported against the geometry's own tag.
    if (const auto state = CheckGeometry(*session.Get<GeometryHandle>(geom)->geometry))
      found.push_back({*state, geom});
    GiveFaults(std::move(found), max_faults, n_faults, faults);
  });
}

PK_ERROR_code_t PK_BODY_check(PK_BODY_t body, int max_faults, int* n_faults,
                              PK_check_fault_t** faults) {
  return InSession([&](Session& session) {
    // The count is what is handed over, not what was found: 12 faults with max_faults of 5 give 5.
    // A max_faults below 1 is an error, not a way to ask for the count.
    GiveFaults(CheckBody(session.Get<Body>(body)), max_faults, n_faults, faults);
  });
}

PK_ERROR_code_t PK_BODY_check_links(PK_BODY_t body, int max_faults, int* n_faults,
                                    PK_check_fault_t** faults) {
  return InSession([&](Session& session) {
    GiveFaults(CheckBodyLinks(session.Get<Body>(body)), max_faults, n_faults, faults);
  });
}

PK_ERROR_code_t PK_BODY_sew_bodies(int n_bodies, const PK_BODY_t bodies[], double gap_width,
                                   const PK_BODY_sew_bodies_o_t* options,
                                   PK_BODY_sew_bodies_r_t* results) {
  return Guarded([&](Session& session) {
    // Clears the whole result structure first, so a failure before the arrays are given leaves
    // null arrays and zero counts.
    PK_BODY_sew_bodies_r_t& out = Out(results);
    // Arg has to test the options here, since the next statement reads their type directly.
    const std::vector<double> widths = WidthsFromC(gap_width, Arg(options));
    const Sewing sewing =
        Sew(session.store, EntitiesFromC<Body>(session, n_bodies, bodies), widths, options->type);
    // Bodies are turned into tags, because the caller's structure holds no pointers into the
    // store.
    std::vector<PK_BODY_problem_group_t> problems;
    for (const auto& [kind, body] : sewing.problems) problems.push_back({kind, body->tag});
    GiveTags(sewing.sewn, &out.n_sewn, &out.sewn);
    GiveTags(sewing.unsewn, &out.n_unsewn, &out.unsewn);
    GiveArray(problems, &out.n_problems, &out.problems);
  });
}

PK_ERROR_code_t PK_BODY_find_laminar_edges(PK_BODY_t body, int* n_edges, PK_EDGE_t** edges) {
  return InSession([&](Session& session) {
    std::vector<const Edge*> laminar;
    // An edge is listed once for each of its fins that LaminarFins returns.
    for (const Fin* fin : LaminarFins(session.Get<Body>(body))) laminar.push_back(fin->edge);
    GiveTags(laminar, n_edges, edges);
  });
}

PK_ERROR_code_t PK_BODY_apply_knit_pattern(const PK_BODY_knit_pattern_t* pattern,
                                           PK_BODY_sewing_type_t type) {
  return Guarded([&](Session& session) {
    // One count serves both arrays, so edges and matches must be equally long.
    const int count = Arg(pattern).n_edges;
    Knit(session.store, EntitiesFromC<Edge>(session, count, pattern->edges),
         EntitiesFromC<Edge>(session, count, pattern->matches), type);
  });
}

PK_ERROR_code_t PK_BODY_set_type(PK_BODY_t body, PK_BODY_type_t type) {
  return Guarded(
      [&](Session& session) { SetBodyType(session.store, session.Get<Body>(body), type); });
}

PK_ERROR_code_t PK_BODY_boolean_2(PK_BODY_t target, int n_tools, const PK_BODY_t tools[],
                                  PK_boolean_function_t function) {
  // Cavities are cut in our own terms, which keep every face and tag as they were.
  if (function == PK_boolean_subtract) {
    // This attempt has a transaction of its own, so when it gives up with not_implemented its
    // changes are undone before the general way starts afresh below. Success or any other error is
    // final.
    const PK_ERROR_code_t code = Guarded([&](Session& session) {
      SubtractInnerSolids(session.store, session.Get<Body>(target),
                          EntitiesFromC<Body>(session, n_tools, tools));
    });
    if (code != PK_ERROR_not_implemented) return code;
  }
  return Guarded([&](Session& session) {
    Require(function == PK_boolean_intersect || function == PK_boolean_subtract ||
                function == PK_boolean_unite,
            PK_ERROR_bad_value, "no such Boolean function");
    const Body* body = session.Get<Body>(target);
    const std::vector<const Body*> others = EntitiesFromC<Body>(session, n_tools, tools);
    const auto isSolid = [](const Body* b) { return b->type == PK_BODY_type_solid; };
    Require(isSolid(body) && std::ranges::all_of(others, isSolid), PK_ERROR_not_implemented,
            "only solids are combined");
    Require(!others.empty(), PK_ERROR_bad_value, "there are no tools");
    // Each tool is deleted at the end and the target is refilled, so neither a repeated tool nor
    // the target among the tools can be allowed.
    for (const Body* tool : others)
      Require(tool != body && tool->partition == body->partition &&
                  std::ranges::count(others, tool) == 1,
              PK_ERROR_bad_value, "the tools must be other bodies of the target's partition");
    const BooleanKind kind = function == PK_boolean_unite       ? BooleanKind::kUnite
                             : function == PK_boolean_intersect ? BooleanKind::kIntersect
                                                                : BooleanKind::kSubtract;
    // The result is plain shape data. The store does not change until BuildBody turns it into
    // entities.
    const Solids result = Modeller().boolean(*body, others, kind);
    const Body* made = BuildBody(session.store, result.outside).body;
    std::vector<const Body*> cavities;
    // Cavities are built as solids of their own, to be subtracted from the outside at the end.
    for (const ShapeData& cavity : result.cavities)
      cavities.push_back(BuildBody(session.store, cavity).body);
    // The tools are used up by the operation. They go only after the modeller has finished reading
    // them.
    for (const Body* tool : others) DeleteBody(session.store, tool);
    // The target takes over the contents of the new body and so keeps its own tag.
    ReplaceContents(session.store, body, made);
    // Comes last, since the cavities are cut from the target's new contents.
    if (!cavities.empty()) SubtractInnerSolids(session.store, body, cavities);
  });
}

PK_ERROR_code_t PK_REGION_combine_bodies(PK_REGION_t region, PK_BODY_t body) {
  return Guarded([&](Session& session) {
    CombineBodies(session.store, session.Get<Region>(region), session.Get<Body>(body));
  });
}

PK_ERROR_code_t PK_REGION_make_solid(PK_REGION_t region) {
  // Takes a region rather than a body, so ChangeOne looks the tag up as that type.
  return ChangeOne<Region>(region, FillRegion);
}

PK_ERROR_code_t PK_BODY_simplify_geom(PK_BODY_t body) {
  return ChangeOne<Body>(body, SimplifySurfaces);
}

namespace {

// Callers make a body's edges exact one after another, so the first of a body has the forms of all
// of them found with it, on several threads. Those of another body are then forgotten.
std::optional<std::vector<ExactForm>> FormsAhead(Session& session, const Edge* edge) {
  // An edge that is not tolerant or has no fins is no reason to search its whole body.
  if (!edge->IsTolerant() || edge->fins.empty()) return std::nullopt;
  auto& ahead = session.exactAhead;
  // The forms of one body are held at a time; asking about an edge of another body replaces them.
  if (const Body* body = BodyOf(edge); body != ahead.body) {
    ahead.forms.Forget();
    ahead.body = body;
    // The insertion succeeds only the first time a body is seen, so one that comes back after
    // another is not searched again. This keeps calls that alternate between two bodies from
    // repeating the whole search each time.
    if (ahead.bodies.insert(body).second) ahead.forms.Find(EdgesOf(body));
  }
  return ahead.forms.Take(edge);
}

}  // namespace

PK_ERROR_code_t PK_EDGE_reset_precision(PK_EDGE_t edge) {
  return Guarded([&](Session& session) {
    const Edge* given = session.Get<Edge>(edge);
    // Held in a local because MakeExact gets a pointer into it. With no forms found ahead, it gets
    // null instead.
    const std::optional<std::vector<ExactForm>> forms = FormsAhead(session, given);
    MakeExact(session.store, given, forms ? &*forms : nullptr);
  });
}

PK_ERROR_code_t PK_BODY_share_geom(PK_BODY_t body) { return ChangeOne<Body>(body, ShareSurfaces); }

PK_ERROR_code_t PK_TOPOL_delete_redundant(PK_BODY_t body) {
  return ChangeOne<Body>(body, DeleteRedundant);
}

PK_ERROR_code_t PK_EDGE_repair(int n_edges, const PK_EDGE_t edges[]) {
  return Guarded([&](Session& session) {
    // All the edges share one transaction, so a failure on the last also undoes the repairs to the
    // first.
    for (const Edge* edge : EntitiesFromC<Edge>(session, n_edges, edges)) {
      // The steps below start from the edge's first fin, so an edge without fins is passed over.
      if (edge->fins.empty()) continue;
      // The edge is measured before its vertices are settled, so that they are settled against its
      // new state.
      MeasureEdge(session.store, edge);
      // This fin and the one before it in its loop reach the two ends of the edge between them.
      SettleVertex(session.store, edge->fins.front());
      SettleVertex(session.store, Previous(edge->fins.front()));
    }
  });
}

PK_ERROR_code_t PK_FACE_delete_from_sheet_body(PK_FACE_t face) {
  // The single face is passed as an array of one.
  return PK_FACE_delete_from_sheet(1, &face);
}

PK_ERROR_code_t PK_FACE_delete_from_sheet(int n_faces, const PK_FACE_t faces[]) {
  return Guarded([&](Session& session) {
    // The faces are handed over together, so either all the deletions stand or none do.
    DeleteFromSheet(session.store, EntitiesFromC<Face>(session, n_faces, faces));
  });
}

PK_ERROR_code_t PK_FACE_repair(PK_FACE_t face) {
  // The lambda gives RepairFace the two-argument form that ChangeOne calls.
  return ChangeOne<Face>(face, [](Store& store, const Face* given) { RepairFace(store, given); });
}

PK_ERROR_code_t PK_SURF_find_self_int(PK_SURF_t surf, int* n_found) {
  return InSession([&](Session& session) {
    // Cleared first, so that a failed count leaves 0 and not an old number.
    Out(n_found);
    *n_found = CountFolds(*session.GetSurface(surf));
  });
}

PK_ERROR_code_t PK_SURF_fix_self_int(PK_SURF_t surf, double tolerance, PK_SURF_t* fixed) {
  return Making(fixed, [&](Session& session) {
    const SurfacePtr surface = session.GetSurface(surf);
    // With no folds the caller gets back the tag it gave, and no geometry is added. The tolerance
    // is not looked at in that case.
    if (CountFolds(*surface) == 0) return surf;
    // Folds in a surface of another kind are counted by PK_SURF_find_self_int but refused here.
    const auto* offset = surface->As<OffsetSurface>();
    Require(offset != nullptr, PK_ERROR_not_implemented, "only offsets are unfolded");
    return session.AddGeometry(UnfoldedOffset(*offset, ToleranceFromC(tolerance)));
  });
}

PK_ERROR_code_t PK_SURF_find_degens(PK_SURF_t surf, int* n_found) {
  return InSession([&](Session& session) {
    Out(n_found);
    const SurfacePtr surface = session.GetSurface(surf);
    // Only B-surfaces are examined; for any other kind the answer is 0, not an error.
    const auto* bsurface = surface->As<BSurface>();
    *n_found = bsurface ? static_cast<int>(NearPoles(*bsurface).size()) : 0;
  });
}

PK_ERROR_code_t PK_SURF_fix_degens(PK_SURF_t surf, double tolerance, PK_SURF_t* fixed) {
  return Making(fixed, [&](Session& session) {
    const SurfacePtr surface = session.GetSurface(surf);
    const auto bsurface = std::dynamic_pointer_cast<const BSurface>(surface);
    // Returns the given tag when there is nothing to close. The tolerance is checked only for
    // B-surfaces, as the first test stops the second from running.
    if (!bsurface || NearPoles(*bsurface, ToleranceFromC(tolerance)).empty()) return surf;
    return session.AddGeometry(WithPolesClosed(bsurface, ToleranceFromC(tolerance)));
  });
}

PK_ERROR_code_t PK_CURVE_find_self_int(PK_CURVE_t curve, int* n_found) {
  return InSession([&](Session& session) {
    Out(n_found);
    // An unbounded curve is refused by WholeRange before the modeller is called.
    const CurvePtr asked = session.GetCurve(curve);
    *n_found = static_cast<int>(
        Modeller().curveSelfIntersections({asked, WholeRange(*asked)}, kResolution).size());
  });
}

PK_ERROR_code_t PK_CURVE_fix_self_int(PK_CURVE_t curve, double tolerance, int* n_pieces,
                                      PK_CURVE_t** pieces) {
  // Cleared even when no session runs, as the lambda is then never entered. A null pointer is
  // allowed and asks only for the count.
  if (pieces != nullptr) *pieces = nullptr;
  return Guarded([&](Session& session) {
    Out(n_pieces);
    const CurvePtr asked = session.GetCurve(curve);
    const Interval range = WholeRange(*asked);
    // Each crossing is a pair of parameters at which the curve meets itself, and the stretch
    // between them is the loop to remove.
    const auto crossings =
        Modeller().curveSelfIntersections({asked, range}, ToleranceFromC(tolerance));
    std::vector<Tag> made;
    // A curve without crossings comes back as itself and keeps its tag, so the count is 1. A curve
    // on 0 to 10 with a crossing (2, 6) gives two new curves, unless a piece is too short to keep.
    for (const CurvePtr& piece : CutOutLoops(asked, range, crossings))
      made.push_back(piece == asked ? curve : session.AddGeometry(piece));
    GiveArray(made, n_pieces, pieces);
  });
}

PK_ERROR_code_t PK_BODY_imprint_curves_normal(PK_BODY_t body, int n_curves,
                                              const PK_CURVE_t curves[],
                                              const PK_INTERVAL_t intervals[], double tolerance,
                                              int* n_edges, PK_EDGE_t** edges) {
  // As in PK_CURVE_fix_self_int, this is cleared outside the session so that it holds for every
  // failure.
  if (edges != nullptr) *edges = nullptr;
  return Guarded([&](Session& session) {
    Out(n_edges);
    const Body* target = session.Get<Body>(body);
    Require(target->type != PK_BODY_type_wire, PK_ERROR_wrong_entity, "a wire has no faces");
    const std::vector<Path> paths = PathsFromC(session, n_curves, curves, intervals);
    Require(!paths.empty(), PK_ERROR_bad_value, "there are no curves");
    // The modeller returns a complete new shape with the curves imprinted, not a change to the
    // body.
    const Imprinted imprinted = Modeller().imprint(*target, paths, ToleranceFromC(tolerance));
    const BuiltBody built = BuildBody(session.store, imprinted.shape);
    // The new edges are picked by index from the built body before its contents go to the target.
    // Their tags are read afterwards, so ReplaceContents must keep these edges alive.
    std::vector<const Edge*> made;
    for (const int index : imprinted.newEdges) made.push_back(built.edges[index]);
    // The target keeps its tag while its contents are replaced by those of the built body.
    ReplaceContents(session.store, target, built.body);
    GiveTags(made, n_edges, edges);
  });
}

PK_ERROR_code_t PK_BODY_trim(PK_BODY_t body, int n_edges, const PK_EDGE_t edges[], int n_faces,
                             const PK_FACE_t faces[], bool keep) {
  return Guarded([&](Session& session) {
    // Either list may be empty, with a count of 0 and a null pointer. Everything is looked up
    // before TrimSheet runs, so a bad tag changes nothing.
    TrimSheet(session.store, session.Get<Body>(body), EntitiesFromC<Edge>(session, n_edges, edges),
              EntitiesFromC<Face>(session, n_faces, faces), keep);
  });
}
