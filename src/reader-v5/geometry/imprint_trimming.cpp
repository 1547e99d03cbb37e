// imprint_trimming.cpp: trimming by imprinting the curves on a sheet of the whole surface.
#include "reader-v5/geometry/imprint_trimming.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "reader-v5/kernel/partitions.h"

namespace quilmora::reader {
namespace {

using Edges = std::vector<PK_EDGE_t>;
using translation::CountOf;

// Both methods imprint at this tolerance first, and that is what lets a FirstImprint filled in by
// one stand for the other.
constexpr double kFirstTolerance = 1e-5;
using translation::TakeArray;

// Processor time of the calling thread alone, so time spent waiting or used by other threads does
// not count towards kDearestImprint.
std::chrono::nanoseconds ThreadTime() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// An imprint that costs this much processor time is taken as failed, so that the tolerances and
// the method after it are not tried: on a damaged part each of them cost as much again, for no
// edge, where a real face's imprint takes a small fraction of it.
constexpr std::chrono::seconds kDearestImprint{2};

// Imprints the curves in the half-open range from `from` to `to`. `failed` is set on a kernel
// error and also when the imprint succeeded but cost too much. Edges may come back in that second
// case, so callers test `failed` before they use them.
Edges Imprint(PK_BODY_t sheet, const CurvesOnSurface& curves, std::size_t from, std::size_t to,
              double tolerance, bool& failed) {
  int count = 0;
  PK_EDGE_t* edges = nullptr;
  const std::chrono::nanoseconds start = ThreadTime();
  failed = PK_BODY_imprint_curves_normal(
               sheet, static_cast<int>(to - from), curves.curves.data() + from,
               curves.intervals.data() + from, tolerance, &count, &edges) != PK_ERROR_no_errors;
  failed = failed || ThreadTime() - start > kDearestImprint;
  return TakeArray(count, edges);
}

bool IsAmong(PK_EDGE_t edge, const Edges& edges) { return std::ranges::count(edges, edge) > 0; }

// A sheet of the surface over the face's box.
PK_BODY_t WholeSheet(PK_SURF_t surface, PK_UVBOX_t box) {
  return Ask(PK_SURF_make_sheet_body, surface, box);
}

std::optional<SheetMeasures> Measure(PK_BODY_t sheet) {
  SheetMeasures measures;
  if (PK_TOPOL_eval_mass_props(1, &sheet, 0.5, &measures.area, &measures.periphery))
    return std::nullopt;
  return measures;
}

}  // namespace

// With a total of 0.2 m, an exact match may be off by 0.002 m and any other by 0.01 m. Unmeasured
// and not exact, the boundary counts as 2 m, which is 1.8 m off, so the answer is kRetry. A total
// of 0 makes both sides 0, so the length test passes and the area alone can refuse.
TrimVerdict JudgeTrimmedSheet(std::optional<SheetMeasures> measured, double total, bool exact) {
  constexpr double kLeastArea = 1e-10, kLeastLength = 1e-16;
  const double allowed = (exact ? 0.01 : 0.05) * total;
  // Unmeasured, the boundary is taken as right after an exact match and as far off otherwise.
  const double periphery =
      !measured || total < kLeastLength ? (exact ? total : 10 * total) : measured->periphery;
  if (std::abs(periphery - total) > allowed) return TrimVerdict::kRetry;
  return measured && measured->area < kLeastArea ? TrimVerdict::kRefuse : TrimVerdict::kAccept;
}

PK_BODY_t ImprintAndDelete(PK_SURF_t surface, PK_UVBOX_t box, const CurvesOnSurface& curves,
                           const SheetCheck& check, FirstImprint* first) {
  if (curves.curves.empty()) return PK_ENTITY_null;
  const std::size_t n = curves.curves.size();
  // Index of the first curve whose loop differs from the first one's: loops {4, 4, 4, 7, 7} give
  // 3, so curves 0 to 2 are the outer loop and 3 to 4 the inner ones. This relies on the outer
  // loop's curves coming first.
  const auto outer = static_cast<std::size_t>(
      std::ranges::find_if(curves.loops, [&](int loop) { return loop != curves.loops.front(); }) -
      curves.loops.begin());
  // Without inner loops, the outer one is all the curves.
  FirstImprint* const same = outer == n ? first : nullptr;
  // A known failure, or an imprint known to make no edge, ends the method before a sheet is made.
  if (same && same->isKnown && (same->failed || same->edges == 0)) return PK_ENTITY_null;
  // Each return before the Commit at the end undoes the sheet and all that was done to it.
  ScopedMark mark;
  const PK_BODY_t sheet = WholeSheet(surface, box);
  if (!sheet) return PK_ENTITY_null;
  // Asked before the imprint divides the sheet, as the test for an empty `outside` below needs the
  // original number of faces.
  const bool single = AskList(PK_BODY_ask_faces, sheet).size() == 1;
  bool failed = false;
  const Edges made = Imprint(sheet, curves, 0, outer, kFirstTolerance, failed);
  if (same) *same = {.isKnown = true, .failed = failed, .edges = made.size()};
  if (failed || made.empty()) return PK_ENTITY_null;

  // Inside the outer loop lie the faces bounded by new edges alone. Which way their fins run says
  // nothing, since the edges' curves run as the edges were made and not as the loop uses them.
  std::vector<PK_FACE_t> outside;
  int inside = 0;
  for (const PK_FACE_t face : AskList(PK_BODY_ask_faces, sheet)) {
    const Edges edges = AskList(PK_FACE_ask_edges, face);
    // all_of is true of an empty list, so a face without edges has to be ruled out first. A face
    // that still has an edge of the sheet's own border counts as outside.
    const bool isInside =
        !edges.empty() && std::ranges::all_of(edges, [&](PK_EDGE_t e) { return IsAmong(e, made); });
    if (isInside) {
      ++inside;
    } else {
      outside.push_back(face);
    }
  }
  if (inside == 0 || (outside.empty() && !single)) return PK_ENTITY_null;
  if (!outside.empty() && PK_FACE_delete_from_sheet(CountOf(outside), outside.data()))
    return PK_ENTITY_null;

  if (outer < n) {
    // The count is taken after the outside faces are gone, so a higher one later means that the
    // inner loops did divide a face. If they did not, nothing is cut out and the sheet goes on to
    // the check.
    const std::size_t before = AskList(PK_BODY_ask_faces, sheet).size();
    const Edges holes = Imprint(sheet, curves, outer, n, kFirstTolerance, failed);
    if (failed) return PK_ENTITY_null;
    const std::vector<PK_FACE_t> faces = AskList(PK_BODY_ask_faces, sheet);
    if (faces.size() > before) {
      std::vector<PK_FACE_t> cut;
      for (const PK_FACE_t face : faces) {
        const std::vector<PK_LOOP_t> loops = AskList(PK_FACE_ask_loops, face);
        const Edges edges = AskList(PK_FACE_ask_edges, face);
        // The piece within a hole has a single loop made of hole edges alone. The face to keep
        // also has edges of the outer loop, or more than one loop, and so stays.
        if (loops.size() == 1 && !edges.empty() &&
            std::ranges::all_of(edges, [&](PK_EDGE_t e) { return IsAmong(e, holes); }))
          cut.push_back(face);
      }
      if (!cut.empty() && PK_FACE_delete_from_sheet(CountOf(cut), cut.data()))
        return PK_ENTITY_null;
    }
  }
  if (!check(sheet)) return PK_ENTITY_null;
  mark.Commit();
  return sheet;
}

PK_BODY_t ImprintAndTrim(PK_SURF_t surface, PK_UVBOX_t box, const CurvesOnSurface& curves,
                         const SheetCheck& check, FirstImprint* first) {
  if (curves.curves.empty()) return PK_ENTITY_null;
  ScopedMark mark;
  double total = 0;
  for (std::size_t i = 0; i < curves.curves.size(); ++i) {
    double length = 0;
    // One length that cannot be found makes the whole total 0, since a partial sum would be
    // compared as if it were the full boundary. JudgeTrimmedSheet then lets any boundary length
    // pass.
    if (PK_CURVE_find_length(curves.curves[i], curves.intervals[i], &length)) {
      total = 0;
      break;
    }
    total += length;
  }
  const PK_BODY_t sheet = WholeSheet(surface, box);
  if (!sheet) return PK_ENTITY_null;
  const std::vector<PK_FACE_t> given = AskList(PK_BODY_ask_faces, sheet);
  // A single face without loops is a closed surface with no border, which this method does not
  // trim.
  if (given.size() == 1 && AskList(PK_BODY_ask_loops, sheet).empty()) return PK_ENTITY_null;

  for (const double tolerance : {kFirstTolerance, 1e-4, 1e-8, 1e-7}) {
    FirstImprint* const known = tolerance == kFirstTolerance ? first : nullptr;
    // A known failure ends the method, as a fresh one would. Known to give too few edges, say 5
    // for 6 curves, the first tolerance is skipped without paying for the imprint again.
    if (known && known->isKnown) {
      if (known->failed) return PK_ENTITY_null;
      if (known->edges < curves.curves.size()) continue;
    }
    // Undoes this tolerance's imprint on `continue`, so the next one starts from the uncut sheet.
    ScopedMark attempt;
    bool failed = false;
    const Edges made = Imprint(sheet, curves, 0, curves.curves.size(), tolerance, failed);
    if (known) *known = {.isKnown = true, .failed = failed, .edges = made.size()};
    if (failed) return PK_ENTITY_null;
    if (made.size() < curves.curves.size()) continue;

    std::vector<PK_FACE_t> kept = given;
    bool exact = false;
    // On a sheet of one face, the piece wanted is looked for by its number of edges: as many as
    // were made, or as many as there are curves. Without such a face the first one serves as a
    // guess, and `exact` stays false, which widens the allowance to 5 %. A sheet of several faces
    // keeps its given list.
    if (given.size() == 1) {
      const std::vector<PK_FACE_t> faces = AskList(PK_BODY_ask_faces, sheet);
      const auto match = std::ranges::find_if(faces, [&](PK_FACE_t face) {
        const std::size_t count = AskList(PK_FACE_ask_edges, face).size();
        return count == made.size() || count == curves.curves.size();
      });
      exact = match != faces.end();
      kept = {exact ? *match : faces.front()};
    }
    // The chosen faces are tried first as those to keep, then the other way round, which makes up
    // for a wrong guess. `trim` restores the imprinted sheet between the two. A kernel error moves
    // on to the next tolerance, while a refusal or a failed check ends the method.
    for (const bool keep : {true, false}) {
      ScopedMark trim;
      if (PK_BODY_trim(sheet, CountOf(made), made.data(), CountOf(kept), kept.data(), keep)) break;
      const TrimVerdict verdict = JudgeTrimmedSheet(Measure(sheet), total, exact);
      if (verdict == TrimVerdict::kRetry) continue;
      if (verdict == TrimVerdict::kRefuse) return PK_ENTITY_null;
      if (!check(sheet)) return PK_ENTITY_null;
      // The marks are nested, so they are committed from the innermost outwards.
      trim.Commit();
      attempt.Commit();
      mark.Commit();
      return sheet;
    }
  }
  return PK_ENTITY_null;
}

}  // namespace quilmora::reader
