// modelling_bodies.cpp: the calls that make, check, join and tidy bodies.
#include <quilmora/kernel/modelling.h>

#include "kernel/api/modelling_args.h"
#include "kernel/modelling/check.h"
#include "kernel/modelling/exact_edges.h"
#include "kernel/modelling/redundant.h"
#include "kernel/modelling/sewing.h"
#include "kernel/modelling/sheets.h"
#include "kernel/modelling/surfaces.h"
#include "kernel/modelling/tolerances.h"
#include "kernel/modelling/wires.h"

using namespace quilmora;
using namespace quilmora::kernel;

namespace {

std::vector<Path> PathsFromC(Session& session, int count, const PK_CURVE_t* curves,
                             const PK_INTERVAL_t* intervals) {
  const std::span<const PK_INTERVAL_t> ranges = ArrayArg(count, intervals);
  std::vector<Path> paths;
  for (const Tag curve : ArrayArg(count, curves))
    paths.push_back(PathFromC(session, curve, ranges[paths.size()]));
  return paths;
}

std::vector<double> WidthsFromC(double gapWidth, const PK_BODY_sew_bodies_o_t& options) {
  std::vector<double> widths;
  if (options.widths != nullptr)
    for (const double width : ArrayArg(options.n_widths, options.widths))
      widths.push_back(ToleranceFromC(width));
  if (widths.empty()) {
    widths.push_back(ToleranceFromC(gapWidth));
    while (widths.back() > 5 * kLeastTolerance) widths.push_back(widths.back() / 10);
  }
  std::ranges::sort(widths);
  return widths;
}

template <class T, class Change>
PK_ERROR_code_t ChangeOne(Tag tag, Change change) {
  return Guarded([&](Session& session) { change(session.store, session.Get<T>(tag)); });
}

PK_ERROR_code_t NotBuilt(const char* what) {
  return InSession(
      [what](Session&) { Fail(PK_ERROR_not_implemented, std::string(what) + " is not built"); });
}

}  // namespace

PK_ERROR_code_t PK_SURF_make_sheet_trimmed(PK_SURF_t surf, const PK_SURF_trim_data_t* data,
                                           double tolerance, PK_BODY_t* body,
                                           PK_SURF_trim_state_t* state) {
  return Guarded([&](Session& session) {
    Out(body);
    Out(state);
    const std::span<const int> loopIds = ArrayArg(Arg(data).n_curves, data->loop_ids);
    std::vector<TrimCurve> curves;
    for (Path& path : PathsFromC(session, data->n_curves, data->curves, data->intervals))
      curves.push_back({std::move(path), loopIds[curves.size()]});
    try {
      const Body* sheet = MakeTrimmedSheet(session.store, session.GetSurface(surf), curves,
                                           ToleranceFromC(tolerance));
      *body = TagOrNull(sheet);
      *state = sheet ? PK_SURF_trim_state_ok : PK_SURF_trim_state_no_area;
    } catch (const OpenLoopError&) {
      *state = PK_SURF_trim_state_open_loop;
      throw;
    }
  });
}

PK_ERROR_code_t PK_SURF_make_sheet_body(PK_SURF_t surf, PK_UVBOX_t box, PK_BODY_t* body) {
  return Making(body, [&](Session& session) {
    return MakeSheet(session.store, session.GetSurface(surf), FromC(box))->tag;
  });
}

PK_ERROR_code_t PK_BODY_reverse_orientation(PK_BODY_t body) {
  return ChangeOne<Body>(body, ReverseSheet);
}

PK_ERROR_code_t PK_CURVE_make_wire_body(PK_CURVE_t curve, PK_INTERVAL_t interval, PK_BODY_t* body) {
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
    if (const auto state = CheckGeometry(*session.Get<GeometryHandle>(geom)->geometry))
      found.push_back({*state, geom});
    GiveFaults(std::move(found), max_faults, n_faults, faults);
  });
}

PK_ERROR_code_t PK_BODY_check(PK_BODY_t body, int max_faults, int* n_faults,
                              PK_check_fault_t** faults) {
  return InSession([&](Session& session) {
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
    PK_BODY_sew_bodies_r_t& out = Out(results);
    const std::vector<double> widths = WidthsFromC(gap_width, Arg(options));
    const Sewing sewing =
        Sew(session.store, EntitiesFromC<Body>(session, n_bodies, bodies), widths, options->type);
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
    for (const Fin* fin : LaminarFins(session.Get<Body>(body))) laminar.push_back(fin->edge);
    GiveTags(laminar, n_edges, edges);
  });
}

PK_ERROR_code_t PK_BODY_apply_knit_pattern(const PK_BODY_knit_pattern_t* pattern,
                                           PK_BODY_sewing_type_t type) {
  return Guarded([&](Session& session) {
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
  if (function != PK_boolean_subtract) return NotBuilt("a Boolean other than subtraction");
  return Guarded([&](Session& session) {
    SubtractInnerSolids(session.store, session.Get<Body>(target),
                        EntitiesFromC<Body>(session, n_tools, tools));
  });
}

PK_ERROR_code_t PK_REGION_combine_bodies(PK_REGION_t region, PK_BODY_t body) {
  return Guarded([&](Session& session) {
    CombineBodies(session.store, session.Get<Region>(region), session.Get<Body>(body));
  });
}

PK_ERROR_code_t PK_REGION_make_solid(PK_REGION_t region) {
  return ChangeOne<Region>(region, FillRegion);
}

PK_ERROR_code_t PK_BODY_simplify_geom(PK_BODY_t body) {
  return ChangeOne<Body>(body, SimplifySurfaces);
}

PK_ERROR_code_t PK_EDGE_reset_precision(PK_EDGE_t edge) { return ChangeOne<Edge>(edge, MakeExact); }

PK_ERROR_code_t PK_BODY_share_geom(PK_BODY_t body) { return ChangeOne<Body>(body, ShareSurfaces); }

PK_ERROR_code_t PK_TOPOL_delete_redundant(PK_BODY_t body) {
  return ChangeOne<Body>(body, DeleteRedundant);
}

PK_ERROR_code_t PK_EDGE_repair(int n_edges, const PK_EDGE_t edges[]) {
  return Guarded([&](Session& session) {
    for (const Edge* edge : EntitiesFromC<Edge>(session, n_edges, edges)) {
      if (edge->fins.empty()) continue;
      MeasureEdge(session.store, edge);
      SettleVertex(session.store, edge->fins.front());
      SettleVertex(session.store, Previous(edge->fins.front()));
    }
  });
}

PK_ERROR_code_t PK_FACE_delete_from_sheet_body(PK_FACE_t face) {
  return PK_FACE_delete_from_sheet(1, &face);
}

PK_ERROR_code_t PK_FACE_delete_from_sheet(int n_faces, const PK_FACE_t faces[]) {
  return Guarded([&](Session& session) {
    DeleteFromSheet(session.store, EntitiesFromC<Face>(session, n_faces, faces));
  });
}

PK_ERROR_code_t PK_FACE_repair(PK_FACE_t) { return NotBuilt("the repair of faces"); }

PK_ERROR_code_t PK_SURF_find_self_int(PK_SURF_t, int*) {
  return NotBuilt("the search for self-intersections");
}

PK_ERROR_code_t PK_SURF_fix_self_int(PK_SURF_t, double, PK_SURF_t*) {
  return NotBuilt("the repair of self-intersections");
}

PK_ERROR_code_t PK_SURF_find_degens(PK_SURF_t, int*) {
  return NotBuilt("the search for degeneracies");
}

PK_ERROR_code_t PK_SURF_fix_degens(PK_SURF_t, double, PK_SURF_t*) {
  return NotBuilt("the repair of degeneracies");
}

PK_ERROR_code_t PK_CURVE_find_self_int(PK_CURVE_t, int*) {
  return NotBuilt("the search for self-intersections");
}

PK_ERROR_code_t PK_CURVE_fix_self_int(PK_CURVE_t, double, int*, PK_CURVE_t**) {
  return NotBuilt("the repair of self-intersections");
}

PK_ERROR_code_t PK_BODY_imprint_curves_normal(PK_BODY_t, int, const PK_CURVE_t[],
                                              const PK_INTERVAL_t[], double, int*, PK_EDGE_t**) {
  return NotBuilt("imprinting");
}

PK_ERROR_code_t PK_BODY_trim(PK_BODY_t, int, const PK_EDGE_t[], int, const PK_FACE_t[], bool) {
  return NotBuilt("trimming along imprinted edges");
}
