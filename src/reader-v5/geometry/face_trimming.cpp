// face_trimming.cpp: the ladder of ways to trim a surface by a face's loops.
#include "reader-v5/geometry/face_trimming.h"

#include <functional>

#include "common/parallel.h"
#include "common/scope_exit.h"
#include "model-v5/entities/loop.h"
#include "model-v5/entities/part_entities.h"
#include "model-v5/entities/solid_topology.h"
#include "nurbs/error.h"
#include "reader-v5/geometry/curve_splines.h"
#include "reader-v5/geometry/imprint_trimming.h"
#include "reader-v5/geometry/kernel_curves.h"
#include "reader-v5/geometry/kernel_surfaces.h"
#include "reader-v5/kernel/import_tolerances.h"
#include "reader-v5/kernel/kernel_splines.h"
#include "reader-v5/kernel/partitions.h"

namespace quilmora::reader {
namespace {

using Outcome = FaceSheet::Outcome;

// The stretch of an edge's curve that bounds the face, with what was read of it ahead, if any.
struct EdgeStretch {
  const v5::CC5Curve& curve;
  Interval range;
  const FaceTraces::Edge* trace = nullptr;
  // The surface's periods, asked once for all the face's edges.
  std::optional<Vec2>& periods;
};

// How a face's curves are put on its surface: as their exact curves in its parameters, or by
// projecting their curves in space.
enum class Route { kExact, kProjected };

// 0 for a parameter that is not periodic.
Vec2 PeriodsOf(PK_SURF_t surface) {
  PK_PARAM_sf_t params[2] = {};
  PK_SURF_ask_params(surface, params);
  const auto period = [](const PK_PARAM_sf_t& param) {
    return param.periodic == PK_PARAM_periodic_yes ? FromKernel(param.range).Length() : 0;
  };
  return {period(params[0]), period(params[1])};
}

std::vector<KernelCurve> MakeSpcurvesLadder(const EdgeStretch& edge, const KernelSurface& surface) {
  const std::optional<KernelCurve> inSpace = MakeKernelCurve(edge.curve, edge.range);
  if (!inSpace) return {};
  std::vector<KernelCurve> pieces;
  for (const PK_CURVE_t piece : Climb(kProjectionLadder, [&](double tolerance) {
         return AskList(PK_CURVE_make_spcurves_2, inSpace->tag, ToKernel(inSpace->interval),
                        surface.tag, tolerance);
       }))
    pieces.push_back({piece, FromKernel(Ask<PK_INTERVAL_t>(PK_CURVE_ask_interval, piece))});
  return pieces;
}

// Whether the loop closes well enough without this stretch.
bool IsNegligible(const v5::CC5Curve& curve, Interval range) {
  const std::optional<Vec3> middle = curve.GetPoint(range.Middle());
  return middle && std::ranges::all_of(std::array{range.low, range.high}, [&](double t) {
           const std::optional<Vec3> end = curve.GetPoint(t);
           return end && 2 * Distance(*end, *middle) * kMetresPerMillimetre <= kShortCurve;
         });
}

// Calls take(loop index, edge) for each edge of each loop in order; false if a loop or edge
// cannot be read, or take answers false.
bool ForEachEdge(v5::CC5Face& face, const std::function<bool(int, v5::CC5CurveSegment&)>& take) {
  for (int loopIndex = 0; loopIndex < face.GetLoopCount(); ++loopIndex) {
    const std::unique_ptr<v5::CC5Loop> loop = face.GetLoop(loopIndex);
    if (!loop) return false;
    for (int i = 0; i < loop->GetEdgeCount(); ++i) {
      const std::unique_ptr<v5::CC5CurveSegment> edge = loop->GetEdge(i);
      if (!edge || !take(loopIndex, *edge)) return false;
    }
  }
  return true;
}

// One edge of a face, read as far as it can be without the kernel.
struct EdgeRead {
  int loop = 0;
  v5::CC5CurveSegment* edge = nullptr;
  const v5::CC5Curve* curve = nullptr;
  Interval range;
  const FaceTraces::Edge* trace = nullptr;
  // The exact curve in the kernel's parameters, for Route::kExact; empty where there is none.
  std::optional<UvCurveForm> exact;
  Interval domain;
};

// A face's edges read for its curves. Reading stops where an edge cannot be read; the curves are
// then made up to there, as a walk that reads and makes them in turn would.
struct LoopsRead {
  // The edges refer to their loops, and the curves to their edges.
  std::vector<std::unique_ptr<v5::CC5Loop>> loops;
  std::vector<std::unique_ptr<v5::CC5CurveSegment>> edges;
  std::vector<EdgeRead> read;
  bool isWhole = false;
  std::exception_ptr failure;  // What stopped the reading, thrown where it was met.
};

// The edge's exact curve in the kernel's parameters, before the kernel is asked to put it on the
// surface.
void ReadExact(EdgeRead& edge, const KernelSurface& surface, Vec2 periods) try {
  if (!edge.curve->IsOnSurface()) return;
  const bool isTraced = edge.trace && edge.trace->isUvKnown;
  if (isTraced && !edge.trace->uv) return;
  std::optional<nurbs::Curve> own;
  if (!isTraced) own = UvSpline(static_cast<const v5::CC5Edge&>(*edge.curve), edge.range);
  nurbs::Curve uv =
      (isTraced ? *edge.trace->uv : *own).Transformed(UvMap(surface.scale, surface.offset));
  if (edge.curve->GetTypeCode() == v5::record_type::kEdgeLine) uv = ClampPeriodicLine(uv, periods);
  edge.domain = uv.Domain();
  edge.exact.emplace(uv);
} catch (const nurbs::Error&) {
  edge.exact.reset();
}

// Touches only the face and its members, which must be its own, and values: may run for several
// faces at once, as TraceFace. `periods` are the surface's, for Route::kExact.
LoopsRead ReadLoops(v5::CC5Face& face, const FaceTraces* traces, const KernelSurface& surface,
                    std::optional<Vec2> periods) {
  LoopsRead loops;
  if (traces) loops.read.reserve(traces->edges.size());
  try {
    std::size_t edgeIndex = 0;
    for (int loopIndex = 0; loopIndex < face.GetLoopCount(); ++loopIndex) {
      v5::CC5Loop* loop = loops.loops.emplace_back(face.GetLoop(loopIndex)).get();
      if (!loop) return loops;
      for (int i = 0; i < loop->GetEdgeCount(); ++i) {
        v5::CC5CurveSegment* edge = loops.edges.emplace_back(loop->GetEdge(i)).get();
        if (!edge) return loops;
        EdgeRead read{loopIndex, edge};
        read.trace =
            traces && edgeIndex < traces->edges.size() ? &traces->edges[edgeIndex] : nullptr;
        ++edgeIndex;
        read.curve = edge->GetBasisCurve();
        const std::optional<Interval> range = !read.curve  ? std::nullopt
                                              : read.trace ? read.trace->range
                                                           : edge->GetRange();
        if (!range) return loops;
        read.range = *range;
        if (periods) ReadExact(read, surface, *periods);
        loops.read.push_back(std::move(read));
      }
    }
    loops.isWhole = true;
  } catch (...) {
    loops.failure = std::current_exception();
  }
  return loops;
}

// The curves of the edges read, made on the surface; empty if an edge that matters gives none,
// or reading stopped.
// `planned` is the index of the face's sheet in the kernel's plan of their exact curves, if any.
TrimCurveSet MakeLoopCurves(LoopsRead& loops, const KernelSurface& surface,
                            std::optional<int> planned = std::nullopt) {
  TrimCurveSet curves;
  curves.reserve(loops.read.size());
  std::optional<Vec2> periods;  // Not asked again: no projection needs them.
  int exactIndex = 0;
  // The tags of a run of planned curves, given in one call, in the order that they are used.
  std::vector<PK_CURVE_t> run;
  std::size_t nextInRun = 0;
  const auto embed = [&](std::size_t at, UvCurveForm& exact) {
    if (!planned) return exact.Embed(surface.tag);
    if (nextInRun == run.size()) {
      std::size_t end = at;
      while (end < loops.read.size() && loops.read[end].exact) ++end;
      run.assign(end - at, PK_ENTITY_null);
      int given = 0;
      PK_BCURVE_embed_planned_run(*planned, exactIndex, CountOf(run), surface.tag, run.data(),
                                  &given);
      run.resize(static_cast<std::size_t>(given));
      nextInRun = 0;
    }
    if (nextInRun < run.size()) {
      ++exactIndex;
      return run[nextInRun++];
    }
    // The run stopped at a curve that met an error: asked alone, it gives the error.
    PK_CURVE_t embedded = PK_ENTITY_null;
    PK_BCURVE_embed_planned(*planned, exactIndex++, surface.tag, &embedded);
    return embedded;
  };
  for (std::size_t at = 0; at < loops.read.size(); ++at) {
    EdgeRead& edge = loops.read[at];
    if (edge.exact)
      if (const PK_CURVE_t embedded = embed(at, *edge.exact)) {
        curves.push_back({{embedded, edge.domain}, edge.loop, edge.edge->GetRecord()});
        continue;
      }
    const std::vector<KernelCurve> pieces =
        MakeSpcurvesLadder({*edge.curve, edge.range, edge.trace, periods}, surface);
    if (pieces.empty() && !IsNegligible(*edge.curve, edge.range)) return {};
    // An edge in several pieces cannot be knitted as one.
    const int record = pieces.size() == 1 ? edge.edge->GetRecord() : v5::kNoValue;
    for (const KernelCurve& piece : pieces) curves.push_back({piece, edge.loop, record});
  }
  if (loops.failure) std::rethrow_exception(loops.failure);
  return loops.isWhole ? curves : TrimCurveSet{};
}

// Empty if an edge that matters gives no curve.
TrimCurveSet CollectLoopCurves(v5::CC5Face& face, const KernelSurface& surface, Route route,
                               const FaceTraces* traces) {
  const std::optional<Vec2> periods =
      route == Route::kExact ? std::optional(PeriodsOf(surface.tag)) : std::nullopt;
  LoopsRead loops = ReadLoops(face, traces, surface, periods);
  return MakeLoopCurves(loops, surface);
}

// Returns whether any was dropped.
bool DropShortCurves(TrimCurveSet& curves) {
  return std::erase_if(curves, [](const TrimCurve& trim) {
    return Ask<double>(PK_CURVE_find_length, trim.curve.tag, ToKernel(trim.curve.interval)) <=
           kShortCurve;
  });
}

using Fault = FaceSheet::Fault;

// Faces of no area are taken out of a sheet of several; a sheet that has nothing else is refused.
bool DeleteTinyFaces(PK_BODY_t sheet) {
  constexpr float kLeastArea = 1e-10f;
  constexpr double kFine = 0.99;
  const std::vector<PK_FACE_t> faces = AskList(PK_BODY_ask_faces, sheet);
  if (faces.size() < 2) return true;
  std::vector<PK_FACE_t> tiny;
  for (const PK_FACE_t face : faces) {
    double area = 0;
    if (!PK_TOPOL_eval_mass_props(1, &face, kFine, &area, nullptr) &&
        static_cast<float>(area) < kLeastArea)
      tiny.push_back(face);
  }
  if (tiny.size() == faces.size()) return false;
  for (const PK_FACE_t face : tiny) PK_FACE_delete_from_sheet_body(face);
  return true;
}

// The faces whose surface folds over itself are mended; the others are left as they are.
void RepairBadFaceGeometry(PK_BODY_t sheet) {
  for (const PK_FACE_t face : AskList(PK_BODY_ask_faces, sheet)) {
    PK_SURF_t surface = PK_ENTITY_null;
    if (PK_FACE_ask_oriented_surf(face, &surface, nullptr) || !surface) continue;
    const std::vector<PK_check_fault_t> faults =
        AskList<PK_check_fault_t>(PK_GEOM_check, surface, 1);
    if (!faults.empty() && faults.front().state == PK_check_state_self_int) PK_FACE_repair(face);
  }
}

}  // namespace

FaceSheet::Fault RepairAndCheckSheet(PK_BODY_t sheet, SheetChecks checks) {
  constexpr int kMostFaults = 10;
  if (checks.repair) {
    // A repair that fails leaves the sheet to the check.
    const std::vector<PK_EDGE_t> edges = AskList(PK_BODY_ask_edges, sheet);
    PK_EDGE_repair(CountOf(edges), edges.data());
    for (const PK_FACE_t face : AskList(PK_BODY_ask_faces, sheet)) PK_FACE_repair(face);
    if (!DeleteTinyFaces(sheet)) return Fault::kAllTooSmall;
  } else if (checks.check) {
    RepairBadFaceGeometry(sheet);
  } else {
    return Fault::kNone;
  }
  return FaultOf(AskList<PK_check_fault_t>(PK_BODY_check, sheet, kMostFaults));
}

namespace {

// The curves as the kernel takes them.
struct TrimArrays {
  explicit TrimArrays(const TrimCurveSet& curves) {
    tags.reserve(curves.size());
    intervals.reserve(curves.size());
    loops.reserve(curves.size());
    for (const TrimCurve& trim : curves) {
      tags.push_back(trim.curve.tag);
      intervals.push_back(ToKernel(trim.curve.interval));
      loops.push_back(trim.loop);
    }
  }
  PK_SURF_trim_data_t Data() const {
    return {CountOf(tags), tags.data(), intervals.data(), loops.data()};
  }

  std::vector<PK_CURVE_t> tags;
  std::vector<PK_INTERVAL_t> intervals;
  std::vector<int> loops;
};

// With `turn`, a sheet that comes checked already is turned over as it is made, and `isTurned`
// says so.
FaceSheet MakeTrimmedSheet(PK_SURF_t surface, const TrimCurveSet& curves, SheetChecks checks,
                           bool turn = false, bool* isTurned = nullptr) {
  if (isTurned) *isTurned = false;
  if (curves.empty()) return {};
  const TrimArrays arrays(curves);
  const PK_SURF_trim_data_t data = arrays.Data();
  FaceSheet refused;
  for (const double gap : kTrimLadder) {
    PK_BODY_t sheet = PK_ENTITY_null;
    PK_SURF_trim_state_t state = 0;
    // A planned sheet may come checked already.
    bool isSound = false;
    if (PK_SURF_make_sheet_trimmed_2(surface, &data, gap, turn, &sheet, &state, &isSound)) continue;
    if (state == PK_SURF_trim_state_no_area) return {Outcome::kNoArea};
    if (isTurned) *isTurned = turn && isSound;
    if (!checks.Any() || isSound) return {Outcome::kMade, sheet};
    refused.fault = RepairAndCheckSheet(sheet, checks);
    if (refused.fault == Fault::kNone) return {Outcome::kMade, sheet};
    Delete({sheet});
  }
  return refused;
}

// Replaces each curve that crosses itself by the pieces left without its loops. False if none
// did, or one could not be mended.
bool CutOutLoops(TrimCurveSet& curves) {
  TrimCurveSet mended;
  bool any = false;
  for (const TrimCurve& trim : curves) {
    if (Ask<int>(PK_CURVE_find_self_int, trim.curve.tag) == 0) {
      mended.push_back(trim);
      continue;
    }
    std::vector<PK_CURVE_t> pieces;
    for (const double tolerance : {1e-5, 1e-4})
      if (pieces = AskList(PK_CURVE_fix_self_int, trim.curve.tag, tolerance); !pieces.empty())
        break;
    if (pieces.empty()) return false;
    for (const PK_CURVE_t piece : pieces)
      mended.push_back({{piece, FromKernel(Ask<PK_INTERVAL_t>(PK_CURVE_ask_interval, piece))},
                        trim.loop,
                        v5::kNoValue});
    any = true;
  }
  curves = std::move(mended);
  return any;
}

// The face's box in the kernel's parameters, with room around it for the imprint.
PK_UVBOX_t KernelBox(v5::CC5Face& face, const KernelSurface& surface) {
  const std::optional<UvBox> natural = face.GetParameterBox();
  UvBox box = UvBox::Empty();
  for (const double u : {natural->u.low, natural->u.high})
    for (const double v : {natural->v.low, natural->v.high}) box.Add(surface.Map({u, v}));
  for (Interval* range : {&box.u, &box.v}) {
    const double margin = 0.05 * range->Length();
    *range = {range->low - margin, range->high + margin};
  }
  return ToKernel(box);
}

// The edges' curves in space cut into a sheet of the surface, when no loop could be trimmed.
FaceSheet TrimByImprint(v5::CC5Face& face, const KernelSurface& surface, SheetChecks checks) {
  CurvesOnSurface curves;
  const bool collected = ForEachEdge(face, [&](int loopIndex, v5::CC5CurveSegment& edge) {
    const std::optional<KernelCurve> curve = MakeKernelCurve(edge);
    if (!curve) return false;
    curves.curves.push_back(curve->tag);
    curves.intervals.push_back(ToKernel(curve->interval));
    curves.loops.push_back(loopIndex);
    return true;
  });
  if (!collected) return {};
  const SheetCheck sound = [checks](PK_BODY_t sheet) {
    return !checks.Any() || RepairAndCheckSheet(sheet, checks) == Fault::kNone;
  };
  const PK_UVBOX_t box = KernelBox(face, surface);
  FirstImprint first;
  for (const auto method : {ImprintAndDelete, ImprintAndTrim})
    if (const PK_BODY_t sheet = method(surface.tag, box, curves, sound, &first))
      return {Outcome::kMade, sheet};
  return {};
}

// `ahead`, if given, is the first attempt made already.
FaceSheet Trim(v5::CC5Face& face, const KernelSurface& surface, SheetChecks checks,
               EdgeCurveMap& map, const FaceTraces* traces, SheetAhead* ahead = nullptr) {
  // V5's normals point into the material, and its senses hold in the stored parameters.
  const auto mustTurn = [&] {
    const bool isInward = !face.IsReversedInSkin().value_or(false);
    return isInward != (surface.IsReversed() != face.GetSurface()->IsUReversed());
  };
  const auto orient = [&](PK_BODY_t sheet) {
    if (mustTurn()) PK_BODY_reverse_orientation(sheet);
  };
  // The sheet made ahead may be turned over as it is made. Should the face fail to tell, it is
  // left to fail where it did.
  bool turnAhead = false;
  if (ahead) try {
      turnAhead = mustTurn();
    } catch (...) {
    }
  Fault fault = Fault::kOther;
  for (const Route route : {Route::kExact, Route::kProjected}) {
    // Curves made ahead lie before the mark: an attempt that fails deletes them once it has rolled
    // back, as it rolls back those that it makes.
    std::vector<PK_ENTITY_t> madeAhead;
    bool isKept = false;
    const ScopeExit drop([&] {
      if (!isKept) Delete(madeAhead);
    });
    ScopedMark mark;
    TrimCurveSet curves;
    const bool isAhead = ahead != nullptr;
    if (ahead) {
      curves = std::move(ahead->curves);
      for (const TrimCurve& trim : curves) madeAhead.push_back(trim.curve.tag);
      ahead = nullptr;
    } else {
      curves = CollectLoopCurves(face, surface, route, traces);
    }
    bool isTurned = false;
    FaceSheet made = MakeTrimmedSheet(surface.tag, curves, checks, isAhead && turnAhead, &isTurned);
    if (made.outcome == Outcome::kNotTrimmed && DropShortCurves(curves))
      made = MakeTrimmedSheet(surface.tag, curves, checks);
    if (made.outcome == Outcome::kNotTrimmed && checks.Any() && CutOutLoops(curves))
      made = MakeTrimmedSheet(surface.tag, curves, checks);
    if (made.outcome == Outcome::kNoArea) return made;
    if (made.outcome != Outcome::kMade) {
      fault = made.fault;
      continue;
    }

    if (!isTurned) orient(made.sheet);
    for (const TrimCurve& trim : curves)
      if (trim.edgeRecord != v5::kNoValue)
        map.RecordEdgeCurve(trim.curve.tag, {trim.edgeRecord, face.GetRecord()});
    mark.Commit();
    isKept = true;
    return made;
  }
  ScopedMark mark;
  FaceSheet made = TrimByImprint(face, surface, checks);
  if (made.outcome != Outcome::kMade) return {.fault = fault};
  orient(made.sheet);
  mark.Commit();
  return made;
}

// The surface with its sides that all but shrank to a point made poles, if it has such.
std::optional<KernelSurface> WithoutDegeneracies(const KernelSurface& surface) {
  constexpr double kReach = 1e-5;
  if (Ask<int>(PK_SURF_find_degens, surface.tag) == 0) return std::nullopt;
  const PK_SURF_t fixed = Ask(PK_SURF_fix_degens, surface.tag, kReach);
  if (!fixed || fixed == surface.tag) return std::nullopt;
  KernelSurface mended = surface;
  mended.tag = fixed;
  return mended;
}

// The surface without the folds that it has, if it has any that can be taken out.
std::optional<KernelSurface> Unfolded(const KernelSurface& surface) {
  if (Ask<int>(PK_SURF_find_self_int, surface.tag) == 0) return std::nullopt;
  for (const double tolerance : {1e-5, 1e-4})
    if (const PK_SURF_t fixed = Ask(PK_SURF_fix_self_int, surface.tag, tolerance)) {
      KernelSurface unfolded = surface;
      unfolded.tag = fixed;
      return unfolded;
    }
  return std::nullopt;
}

}  // namespace

FaceSheet::Fault FaultOf(std::span<const PK_check_fault_t> faults) {
  if (faults.empty()) return FaceSheet::Fault::kNone;
  const auto first = [&](PK_check_state_t state) {
    return std::ranges::find(faults, state, &PK_check_fault_t::state);
  };
  if (first(PK_check_state_degenerate) != faults.end()) return FaceSheet::Fault::kDegenerate;
  if (const auto folded = first(PK_check_state_self_int); folded != faults.end()) {
    const PK_CLASS_t kind = Ask(PK_ENTITY_ask_class, folded->entity);
    const bool isCurve = kind == PK_CLASS_spcurve || kind == PK_CLASS_trcurve;
    return isCurve ? FaceSheet::Fault::kCurveFolds : FaceSheet::Fault::kSurfaceFolds;
  }
  return FaceSheet::Fault::kOther;
}

FaceTraces TraceFace(v5::CC5Face& face) {
  FaceTraces traces;
  // The face's box is that of its outer loop's edges, measured as they are read here: measuring
  // the loop apart would make each of its edges again.
  std::optional<UvBox> outer = UvBox::Empty();
  bool isWalked = false;
  try {
    isWalked = ForEachEdge(face, [&](int loopIndex, v5::CC5CurveSegment& edge) {
      FaceTraces::Edge& trace = traces.edges.emplace_back();
      const v5::CC5Curve* curve = edge.GetBasisCurve();
      trace.range = curve ? edge.GetRange() : std::nullopt;
      if (trace.range && curve->IsOnSurface()) try {
          trace.uv = UvSpline(static_cast<const v5::CC5Edge&>(*curve), *trace.range);
        } catch (const nurbs::Error&) {
          // As when the curve is embedded: no exact trace.
        }
      trace.isUvKnown = true;
      if (loopIndex == 0 && outer) {
        if (const std::optional<UvBox> part = edge.GetUVBox()) {
          outer->Add({part->u.low, part->v.low});
          outer->Add({part->u.high, part->v.high});
        } else {
          outer.reset();
        }
      }
      return true;
    });
  } catch (...) {
    // The rest is worked out again when the sheet is made.
    if (!traces.edges.empty() && !traces.edges.back().isUvKnown) traces.edges.pop_back();
  }
  try {
    // A walk cut short leaves the box to be measured as the face measures it.
    if (isWalked) face.SetParameterBox(outer && !outer->u.IsEmpty() ? outer : std::nullopt);
    traces.box = face.GetParameterBox();
    traces.isBoxKnown = true;
    if (face.IsDatumPlane()) traces.edges.clear();
  } catch (...) {
    traces.edges.clear();
  }
  return traces;
}

SkinFaces CollectSkinFaces(v5::CC5Part& part, v5::VisibilityFilter visibility) {
  SkinFaces collected;
  int groupIndex = 0;
  const auto add = [&](std::unique_ptr<v5::CC5Entity> owner) {
    auto* skin = dynamic_cast<v5::CC5Skin*>(owner.get());
    // A skin that two bodies share is read once.
    if (skin && collected.traces.emplace(skin->GetRecord(), SkinTraces()).second) {
      SkinTraces& ahead = collected.traces[skin->GetRecord()];
      const int count = skin->GetMemberCount();
      ahead.faces.assign(count, v5::kNoValue);
      ahead.traces.assign(count, std::nullopt);
      for (int i = 0; i < count; ++i) {
        std::unique_ptr<v5::CC5Face> face = skin->GetFace(i);
        if (face) ahead.faces[i] = face->GetRecord();
        collected.places.push_back({&ahead, i, groupIndex, std::move(face)});
      }
    }
    collected.owners.push_back(std::move(owner));
  };
  for (int g = 0; g < part.GetGroupCount(); ++g) {
    groupIndex = g;
    std::unique_ptr<v5::CC5Group> group = part.GetGroup(g);
    if (!group || (visibility != v5::VisibilityFilter::kAll &&
                   group->IsShown() != (visibility == v5::VisibilityFilter::kShown)))
      continue;
    for (std::unique_ptr<v5::CC5Entity>& member : group->GetMembers()) {
      if (auto* solid = dynamic_cast<v5::CC5Solid*>(member.get())) {
        for (int b = 0; b < solid->GetMemberCount(); ++b) {
          std::unique_ptr<v5::CC5Body> body = solid->GetBody(b);
          for (int k = 0; body && k < body->GetMemberCount(); ++k) add(body->GetSkin(k));
          add(std::move(body));
        }
      }
      add(std::move(member));
    }
    add(std::move(group));
  }
  return collected;
}

PartTraces TracePartSkins(v5::CC5Part& part, v5::VisibilityFilter visibility,
                          const std::function<bool()>& isAwaited) {
  SkinFaces collected = CollectSkinFaces(part, visibility);
  std::vector<SkinFaces::Place>& faces = collected.places;
  std::vector<bool> decoded;
  for (const SkinFaces::Place& place : faces)
    if (place.face) DecodeFaceRecords(part.GetContext(), place.face->GetRecord(), decoded);
  const auto trace = [&faces](std::size_t i) {
    if (const SkinFaces::Place& place = faces[i]; place.face)
      place.skin->traces[place.position] = TraceFace(*place.face);
  };
  for (std::size_t i = 0; i < faces.size(); ++i) {
    if (isAwaited()) {
      ParallelFor(faces.size() - i, [&](std::size_t k) { trace(i + k); });
      break;
    }
    trace(i);
  }
  return std::move(collected.traces);
}

void DecodeFaceRecords(const v5::C5GeomContext& table, int face, std::vector<bool>& decoded) {
  decoded.resize(table.GetRecordCount());
  std::vector<int> pending{face};
  while (!pending.empty()) {
    const int record = pending.back();
    pending.pop_back();
    if (record < 0 || record >= table.GetRecordCount() || decoded[record]) continue;
    decoded[record] = true;
    table.Prepare(record);
    // Faces share most of their records: those already decoded are not visited again.
    const auto push = [&](std::span<const int> records) {
      for (auto next = records.rbegin(); next != records.rend(); ++next)
        if (*next < 0 || *next >= table.GetRecordCount() || !decoded[*next])
          pending.push_back(*next);
    };
    push(table.GetLinks(record));
    // A helix with laws is bounded by the points that use it.
    if (table.GetType(record) == v5::record_type::kHelix) push(table.GetUsers(record));
  }
}

std::vector<std::optional<SheetAhead>> MakeSheetsAhead(std::span<v5::CC5Face* const> faces,
                                                       std::span<const FaceTraces* const> traces) {
  // As MakeSheet starts, up to its first attempt. What fails is undone, and the face meets the
  // failure again when its sheet is made.
  struct Face {
    std::optional<KernelSurface> surface;
    Vec2 periods;
    LoopsRead loops;
  };
  std::vector<Face> read(faces.size());
  for (std::size_t i = 0; i < faces.size(); ++i) {
    try {
      const v5::CC5Surface* given = faces[i]->GetSurface();
      const std::optional<UvBox> box = faces[i]->GetParameterBox();
      if (!given || !box || box->u.Length() == 0 || box->v.Length() == 0) continue;
      ScopedMark mark;
      read[i].surface = MakeSurface(*given, *box);
      if (!read[i].surface) continue;
      read[i].periods = PeriodsOf(read[i].surface->tag);
      mark.Commit();
    } catch (...) {
      read[i].surface.reset();
    }
  }
  ParallelFor(read.size(), [&](std::size_t i) {
    if (read[i].surface)
      read[i].loops = ReadLoops(*faces[i], traces[i], *read[i].surface, read[i].periods);
  });
  // The kernel puts the exact curves on their surfaces, and plans the sheets that have no other
  // curves, on the pool; the walk then gives them their tags in its order.
  std::vector<PK_SURF_t> surfaces;
  std::vector<std::vector<PK_BCURVE_sf_t>> forms;
  std::vector<std::vector<PK_INTERVAL_t>> intervals;
  std::vector<std::vector<int>> loopIds;
  std::vector<PK_SURF_trim_forms_t> trims;
  std::vector<std::optional<int>> planned(faces.size());
  for (std::size_t i = 0; i < faces.size(); ++i) {
    if (!read[i].surface) continue;
    planned[i] = CountOf(surfaces);
    surfaces.push_back(read[i].surface->tag);
    LoopsRead& loops = read[i].loops;
    bool isWhole = loops.isWhole;
    auto& faceForms = forms.emplace_back();
    auto& faceIntervals = intervals.emplace_back();
    auto& faceLoops = loopIds.emplace_back();
    for (EdgeRead& edge : loops.read) {
      if (!edge.exact) {
        isWhole = false;
        continue;
      }
      faceForms.push_back(edge.exact->Form());
      faceIntervals.push_back(ToKernel(edge.domain));
      faceLoops.push_back(edge.loop);
    }
    trims.push_back(
        {CountOf(faceForms), faceForms.data(), faceIntervals.data(), faceLoops.data(), isWhole});
  }
  const std::vector<double> gaps(surfaces.size(), kTrimLadder.front());
  // Without the plan, each curve is put on its surface when it is made.
  if (surfaces.empty() ||
      PK_SURF_plan_sheets_embedded(CountOf(surfaces), surfaces.data(), trims.data(), gaps.data()))
    planned.assign(faces.size(), std::nullopt);

  std::vector<std::optional<SheetAhead>> made(faces.size());
  for (std::size_t i = 0; i < faces.size(); ++i) {
    if (!read[i].surface) continue;
    const KernelSurface& surface = *read[i].surface;
    try {
      ScopedMark mark;
      // Curves made before an edge that gives none are rolled back with the mark.
      if (TrimCurveSet curves = MakeLoopCurves(read[i].loops, surface, planned[i]);
          !curves.empty()) {
        made[i] = SheetAhead{surface, std::move(curves)};
        mark.Commit();
        continue;
      }
    } catch (...) {
      // Rolled back, as the sheet's own attempt would be.
    }
    Delete({surface.tag});
  }
  return made;
}

bool IsStillThere(const SheetAhead& ahead) {
  bool is = false;
  return !PK_ENTITY_is(ahead.surface.tag, &is) && is;
}

void DropSheetAhead(const SheetAhead& ahead) {
  if (!IsStillThere(ahead)) return;
  std::vector<PK_ENTITY_t> made{ahead.surface.tag};
  for (const TrimCurve& trim : ahead.curves) made.push_back(trim.curve.tag);
  Delete(made);
}

FaceSheet MakeSheet(v5::CC5Face& face, SheetChecks checks, EdgeCurveMap& curves,
                    const FaceTraces* traces, std::optional<SheetAhead> ahead,
                    const translation::Messenger* messenger) try {
  const v5::CC5Surface* given = face.GetSurface();
  const std::optional<UvBox> box = face.GetParameterBox();
  const auto without = [&](FaceSheet sheet) {
    if (ahead) DropSheetAhead(*ahead);
    return sheet;
  };
  if (!given) return without({Outcome::kNoSurface});
  if (!box) return without({});
  if (box->u.Length() == 0 || box->v.Length() == 0) return without({Outcome::kNoArea});

  FaceSheet made{Outcome::kNoSurface};
  // The exact surface, else the converted one, else the face's block with its collapsed sides
  // merged. A converted surface is what the first step already gave when it was fitted.
  enum Step { kExact, kConverted, kBlock, kDone };
  for (Step step = kExact; step != kDone;) {
    // What was made ahead lies before the mark, and goes as Trim's curves do.
    std::vector<PK_ENTITY_t> madeAhead;
    bool isKept = false;
    const ScopeExit drop([&] {
      if (!isKept) Delete(madeAhead);
    });
    ScopedMark mark;
    std::optional<KernelSurface> surface;
    SheetAhead* first = ahead ? &*ahead : nullptr;
    if (first) {
      surface = first->surface;
      madeAhead.push_back(surface->tag);
      for (const TrimCurve& trim : first->curves) madeAhead.push_back(trim.curve.tag);
    } else if (step == kBlock) {
      surface = MakeMergedBlockSurface(face, messenger);
    } else {
      surface = step == kExact ? MakeSurface(*given, *box) : MakeSurfaceByConversion(*given, *box);
    }
    step = step == kExact && surface && !surface->isFitted ? kConverted
           : step == kBlock                                ? kDone
                                                           : kBlock;
    if (!surface) continue;
    made = Trim(face, *surface, checks, curves, traces, first);
    ahead.reset();
    if (made.outcome == Outcome::kNotTrimmed && checks.Any())
      if (const std::optional<KernelSurface> unfolded = Unfolded(*surface))
        made = Trim(face, *unfolded, checks, curves, traces);
    // The check looks for no degeneracy, so a face that fails for any reason is tried on its
    // surface without them.
    if (made.outcome == Outcome::kNotTrimmed && checks.Any() &&
        (made.fault == Fault::kDegenerate || made.fault == Fault::kOther))
      if (const std::optional<KernelSurface> mended = WithoutDegeneracies(*surface))
        made = Trim(face, *mended, checks, curves, traces);
    if (made.outcome == Outcome::kMade) {
      mark.Commit();
      isKept = true;
    }
    if (made.outcome != Outcome::kNotTrimmed) break;
  }
  return made;
} catch (const std::runtime_error&) {
  // Data that no decoder could tell was damaged costs this face, not the part.
  return {};
}

}  // namespace quilmora::reader
