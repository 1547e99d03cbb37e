// shell_sewing.cpp: sews by distance, knits by identity, and retries where a solid stays open.
#include "reader-v5/kernel/shell_sewing.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <span>

#include "reader-v5/kernel/import_tolerances.h"

namespace quilmora::reader {
namespace {

struct Sewn {
  Bodies bodies;
  bool isWhole = false;  // One body, and as closed as was asked for.
};

// A tolerance of 1e-5 gives the steps 1e-5, 1e-4, 1e-3, while 2e-3 is used alone. The list is
// never empty and ends with its widest step, as PsSewBodiesStepped requires.
std::vector<double> GapWidths(double tolerance) {
  if (tolerance < 1e-4) return {tolerance, 1e-4, 1e-3};
  if (tolerance < 1e-3) return {kGapLadder.begin(), kGapLadder.end()};
  return {tolerance};
}

std::optional<Sewn> PsSewBodiesStepped(const Bodies& sheets, std::span<const double> widths,
                                       PK_BODY_sewing_type_t type) {
  const PK_BODY_sew_bodies_o_t options{type, CountOf(widths), widths.data()};
  PK_BODY_sew_bodies_r_t results{};
  // The last width also serves as the bound of the whole sewing. Any error code gives no result.
  if (PK_BODY_sew_bodies(CountOf(sheets), sheets.data(), widths.back(), &options, &results))
    return std::nullopt;

  Sewn sewn{SewingResult(sheets, translation::TakeArray(results.n_sewn, results.sewn),
                         translation::TakeArray(results.n_unsewn, results.unsewn))};
  const auto problems = translation::TakeArray(results.n_problems, results.problems);
  // Unsewn sheets were added to the bodies above, so a single one left over makes the result not
  // whole. A non-manifold place does not count as open, but any other problem does.
  sewn.isWhole = sewn.bodies.size() == 1 && std::ranges::all_of(problems, [](const auto& group) {
                   return group.problem == PK_BODY_problem_non_manifold;
                 });
  return sewn;
}

Bodies KnitThenSew(Bodies sheets, const EdgeCurveMap& curves, PK_BODY_sewing_type_t type) {
  // The answer can be ignored: when the knit fails, the sheets are unchanged and go on to be sewn.
  curves.KnitLaminarEdges(sheets, type);
  Bodies solids, open;
  for (const PK_BODY_t body : sheets) (IsSolid(body) ? solids : open).push_back(body);
  if (open.empty()) return solids;
  // If the sewing fails, the open bodies are handed on as the knit left them.
  if (const std::optional<Sewn> sewn = PsSewBodiesStepped(open, kGapLadder, type))
    open = sewn->bodies;
  solids.insert(solids.end(), open.begin(), open.end());
  return solids;
}

std::optional<Bodies> SewThenKnit(const Bodies& sheets, const EdgeCurveMap& curves,
                                  const SewingOptions& options) {
  const PK_BODY_sewing_type_t type = options.type;
  ScopedMark mark;
  const std::vector<double> widths = GapWidths(options.tolerance);
  std::optional<Sewn> sewn = PsSewBodiesStepped(sheets, widths, type);
  // A retry is pointless when faces are missing or when the first attempt already used this very
  // ladder.
  const bool canRetry = !options.facesAreMissing && !std::ranges::equal(widths, kGapLadder);
  if (canRetry && !(sewn && sewn->isWhole)) {
    // The first attempt has consumed sheets, so it must be undone before the same tags can be sewn
    // again. The second result then stands, whole or not.
    mark.RollBack();
    sewn = PsSewBodiesStepped(sheets, kGapLadder, type);
  }
  if (!sewn || sewn->bodies.empty()) return std::nullopt;
  if (options.check && std::ranges::any_of(sewn->bodies, IsCorrupt)) return std::nullopt;
  // Knitting comes last, for the edges that sewing left free. A refused knit leaves the sewn
  // bodies as they are.
  curves.KnitLaminarEdges(sewn->bodies, type);
  mark.Commit();
  return sewn->bodies;
}

bool IsSliver(PK_BODY_t body) {
  if (!IsSheet(body) || AskList(PK_BODY_ask_faces, body).size() != 1) return false;
  const bool enclosesNothing =
      std::ranges::all_of(AskList(PK_BODY_ask_loops, body), [](PK_LOOP_t loop) {
        const PK_LOOP_type_t type = Ask(PK_LOOP_ask_type, loop);
        return type == PK_LOOP_type_vertex || type == PK_LOOP_type_wire;
      });
  constexpr double kRoughly = 0.9;
  double area = 0;
  // A rough accuracy is enough for this comparison. The limit of 1e-8 square metres is 0.01 square
  // millimetres, so a strip of 0.05 by 0.1 mm counts as a sliver. If the area can't be computed
  // for any reason but zero mass, this test does not condemn the body.
  const PK_ERROR_code_t code = PK_TOPOL_eval_mass_props(1, &body, kRoughly, &area, nullptr);
  return enclosesNothing || code == PK_ERROR_mass_eq_0 || (!code && area < kSliverArea);
}

void DeleteSlivers(Bodies& bodies) {
  // Without a solid, a tiny sheet may be part of the model itself, so nothing is deleted.
  if (std::ranges::none_of(bodies, IsSolid)) return;
  const auto slivers = std::ranges::stable_partition(bodies, std::not_fn(IsSliver));
  Delete({slivers.begin(), slivers.end()});
  bodies.erase(slivers.begin(), slivers.end());
}

}  // namespace

Bodies SewFaces(const Bodies& sheets, const EdgeCurveMap& curves, const SewingOptions& options) {
  if (!options.knitFirst) {
    // Leaving this block without a commit undoes the sewing and the deleted slivers, so that
    // KnitThenSew below starts from the original sheets. The mark must therefore end before that
    // call.
    ScopedMark mark;
    if (std::optional<Bodies> bodies = SewThenKnit(sheets, curves, options)) {
      DeleteSlivers(*bodies);
      const bool mustBeSolid = options.type == PK_BODY_sewing_solid && !options.facesAreMissing &&
                               (options.repair || options.check);
      // Slivers are already gone here, so one left beside a good solid does not force the second
      // route.
      if (!mustBeSolid || std::ranges::all_of(*bodies, IsSolid)) {
        mark.Commit();
        return *bodies;
      }
    }
  }
  Bodies bodies = KnitThenSew(sheets, curves, options.type);
  DeleteSlivers(bodies);
  return bodies;
}

Bodies SewingResult(const Bodies& input, Bodies sewn, const Bodies& unsewn) {
  sewn.insert(sewn.end(), unsewn.begin(), unsewn.end());
  return sewn.empty() ? input : sewn;
}

PK_BODY_t CombineRegions(const Bodies& bodies) {
  if (bodies.size() <= 1) return bodies.empty() ? PK_ENTITY_null : bodies.front();
  const std::vector<PK_REGION_t> regions = AskList(PK_BODY_ask_regions, bodies.front());
  if (regions.empty()) return PK_ENTITY_null;
  ScopedMark mark;
  // One refusal returns with the mark uncommitted, which also undoes the bodies combined before
  // it.
  for (const PK_BODY_t body : std::span(bodies).subspan(1))
    if (PK_REGION_combine_bodies(regions.front(), body)) return PK_ENTITY_null;
  mark.Commit();
  return Ask(PK_REGION_ask_body, regions.front());
}

bool PsBodyBoxEncloses(PK_BODY_t body, Box3& box) {
  const Box3 own = FromKernel(Ask<PK_BOX_t>(PK_TOPOL_find_box, body));
  // Both corners inside means the whole box is inside. The test must come before the box grows.
  // From an empty box the answer is true; if the box spans 0 to 1 and the body -1 to 2 on each
  // axis, it is true again and the box becomes -1 to 2.
  const bool encloses = box.IsEmpty() || (own.Contains(box.low) && own.Contains(box.high));
  box.Add(own);
  return encloses;
}

void TidyExportedBody(PK_BODY_t body, const TidyOptions& options) {
  if (options.simplifyGeometry) PK_BODY_simplify_geom(body);
  // The edges are listed and used up before the last step, which may delete some of them.
  if (options.fixEdges)
    for (const PK_EDGE_t edge : AskList(PK_BODY_ask_edges, body)) PK_EDGE_reset_precision(edge);
  if (options.shareGeometry) {
    PK_BODY_share_geom(body);
    PK_TOPOL_delete_redundant(body);
  }
}

}  // namespace quilmora::reader
