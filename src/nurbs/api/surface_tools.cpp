// surface_tools.cpp: making surfaces and changing them.
#include "nurbs/api/bridge.h"
#include "nurbs/degenerate.h"
#include "nurbs/edit.h"
#include "nurbs/extend.h"
#include "nurbs/iges.h"
#include "nurbs/knot_removal.h"
#include "nurbs/skin.h"

using namespace quilmora;
using namespace quilmora::nurbs;
using namespace quilmora::nurbs::api;

namespace {

// Splits a side number into direction and end. This depends on the U sides being numbered before
// the V sides and on the start of each direction having an odd number.
Boundary ToBoundary(short side, ErrorCode refusal = ErrorCode::kOption) {
  // The mapping below would turn any number into some boundary, so the range has to be checked
  // first. Callers choose the error code that a refusal reports.
  Require(side >= NURBS_U_MIN && side <= NURBS_V_MAX, refusal, "unknown side");
  return {side <= NURBS_U_MAX ? Direction::kU : Direction::kV,
          side % 2 == 1 ? End::kStart : End::kEnd};
}

// Shared by N_toosra and N_toosrk. `directions` selects where knots may go, and the keep lists are
// copied into the request for their own direction; an empty list protects no knot.
NurbsStatus RemoveAll(const char* name, const NurbsSurface* surface, std::span<const double> keepU,
                      std::span<const double> keepV, double tolerance, short directions,
                      NurbsSurface* result, NurbsWorkspace* ws) {
  return Edit(name, surface, result, ws, ws, [&](const Surface& shape) {
    const auto [inU, inV] = ToDirections(directions);
    return RemoveKnots(shape, tolerance, {inU, {keepU.begin(), keepU.end()}},
                       {inV, {keepV.begin(), keepV.end()}});
  });
}

}  // namespace

// Gathers the point and weight tables into two parallel lists and passes them on with the knots
// and ranges. nu and nv are highest indices.
NurbsStatus N_igs128(int nu, int nv, short pu, short pv, const double* knotsU, const double* knotsV,
                     double* const* weights, NurbsPoint* const* points, const double* rangeU,
                     const double* rangeV, NurbsSurface* result, NurbsWorkspace* ws) {
  return Build("N_IGS128", result, ws, [&] {
    std::vector<Vec3> allPoints;
    std::vector<double> allWeights;
    // U is the outer loop, so point (i, j) lands at i * (nv + 1) + j. With nv = 2, point (1, 0)
    // gets index 3. Both lists are filled in the same order, which keeps each weight with its
    // point.
    for (int i = 0; i <= nu; ++i) {
      for (int j = 0; j <= nv; ++j) {
        allPoints.push_back(ToVec(points[i][j]));
        allWeights.push_back(weights[i][j]);
      }
    }
    // The highest knot index follows from points and degree: nu = 3 and pu = 3 give 7, so eight
    // knots are read.
    return SurfaceFromIges({pu, UpTo(knotsU, nu + pu + 1), {rangeU[0], rangeU[1]}},
                           {pv, UpTo(knotsV, nv + pv + 1), {rangeV[0], rangeV[1]}}, allPoints,
                           allWeights);
  });
}

// The surface is both source and result, so the trimmed shape replaces the one passed in.
NurbsStatus N_igsscp(NurbsSurface* surface, const double* rangeU, const double* rangeV,
                     NurbsWorkspace* ws) {
  return Edit("N_IGSSCP", surface, surface, ws, ws, [&](const Surface& shape) {
    return Segment(shape, {rangeU[0], rangeU[1]}, {rangeV[0], rangeV[1]});
  });
}

NurbsStatus N_igsssk(NurbsSurface* surface, NurbsWorkspace* ws) {
  // CloseJumps is given the clamped shape, so the two steps cannot be exchanged without changing
  // its input.
  return Edit("N_IGSSSK", surface, surface, ws, ws,
              [](const Surface& shape) { return CloseJumps(Clamped(shape)); });
}

NurbsStatus N_cmsrls(NurbsCurve* from, NurbsCurve* to, short direction, NurbsSurface* result,
                     NurbsWorkspace* inputWs, NurbsWorkspace* resultWs) {
  return Build("N_CMSRLS", result, resultWs, [&] {
    // RuledSurface expects the direction across the one the caller names.
    const Direction along = Other(ToDirection(direction));
    // N_toocco receives the curves themselves, with 1 as the highest index of the pair. It must
    // run before ToShape reads them, so that the surface is built from the curves as it leaves
    // them.
    Check(N_toocco(std::array{from, to}.data(), 1, inputWs));
    return RuledSurface(ToShape(from), ToShape(to), along);
  });
}

NurbsStatus N_igs118(NurbsCurve* from, NurbsCurve* to, NurbsSurface* result,
                     NurbsWorkspace* inputWs, NurbsWorkspace* resultWs) {
  return N_cmsrls(from, to, NURBS_V, result, inputWs, resultWs);
}

// Collects the optional inputs into SkinOptions and skins the sections. `last` is the highest
// section index; `rails` and `neighbours` may be null or have null entries, and when present each
// has two entries, one per end.
NurbsStatus N_ascsbc(NurbsCurve* const* sections, int last, NurbsSurface* const* neighbours, short,
                     const short* continuity, const short* sides, NurbsCurve* const* rails,
                     short degree, double tolerance, short type, const double* parameters,
                     const NurbsPolygon* knots, NurbsSurface* result, NurbsWorkspace*,
                     NurbsWorkspace* ws) {
  return Build("N_ASCSBC", result, ws, [&] {
    SkinOptions options{
        .degree = degree, .tolerance = tolerance, .along = Other(ToDirection(type))};
    // The parameter array has one entry per section, last + 1 in all. Without it, the list in the
    // options stays as it was initialised.
    if (parameters != nullptr)
      options.parameters.assign(parameters, parameters + UpTo(parameters, last).size());
    if (knots != nullptr) options.knots.assign(Values(knots).begin(), Values(knots).end());
    for (const int i : {0, 1}) {
      // Rails are read before the test that skips a missing neighbour, so an end can have a rail
      // and no neighbour.
      if (rails != nullptr && rails[i] != nullptr) options.rails[i] = ToShape(rails[i]);
      if (neighbours == nullptr || neighbours[i] == nullptr) continue;
      // `sides` and `continuity` are read only for an end that has a neighbour. Only the value 1
      // sets the last flag; any other number leaves it off.
      options.neighbours[i] = {ToShape(neighbours[i]), ToBoundary(sides[i]), continuity[i] == 1};
    }
    std::vector<Curve> shapes;
    for (const NurbsCurve* section : UpTo(sections, last)) shapes.push_back(ToShape(section));
    return Skin(shapes, options);
  });
}

// Brings the surface from `side` to `wantedSide` in at most two steps: U and V are swapped if the
// sides lie in different directions, then B_sextsd is applied if their ends differ.
NurbsStatus N_ascadf(const NurbsSurface* surface, short direction, short side, short wantedSide,
                     NurbsSurface* result, NurbsWorkspace* ws) {
  return Guarded("N_ASCADF", [&] {
    const Boundary current = ToBoundary(side), wanted = ToBoundary(wantedSide);
    const bool swap = current.direction != wanted.direction;
    // `direction` refers to the surface as passed in, so after a swap the other one is meant.
    // Direction U with a swap gives true != true, which is false, and so V.
    const bool inU = (ToDirection(direction) == Direction::kU) != swap;
    // When both are the same record, U_inisur would wipe the input, so the copy is skipped and the
    // work is done in place. Otherwise storage that `result` held is forgotten, not reused.
    if (result != surface) {
      U_inisur(result);
      Check(U_surcop(surface, result, ws));
    }
    if (swap) Check(U_swapuv(result, ws));
    if (current.end == wanted.end) return;
    Check(B_sextsd(result, inU ? NURBS_U : NURBS_V,
                   current.end == End::kStart ? NURBS_START : NURBS_END, 0, nullptr, result, ws));
  });
}

// Both outputs are written only once AlignCorner has succeeded.
NurbsStatus N_ascgws(NurbsControlPoint rail, NurbsControlPoint corner, NurbsControlPoint neighbour,
                     double* weight, double* ratio) {
  return Guarded("N_ASCGWS", [&] {
    const CornerBlend blend = AlignCorner(ToHPoint(rail), ToHPoint(corner), ToHPoint(neighbour));
    *weight = blend.weight;
    *ratio = blend.ratio;
  });
}

NurbsStatus N_symcbn(const NurbsSurface* surface, short side, NurbsCurve* result,
                     NurbsWorkspace* ws) {
  return Guarded("N_SYMCBN", [&] {
    // An unknown side is reported here as a data error, not as the option error ToBoundary gives
    // by default.
    const Curve derivative = CrossDerivative(ToShape(surface), ToBoundary(side, ErrorCode::kData));
    // The curve is rebuilt from its knots and points so that its rational flag comes from the
    // surface rather than from the derivative.
    Store({derivative.Knots(), derivative.Points(), U_issurr(surface) == 1}, IsFlat(surface),
          result, "N_SYMCBN", ws);
  });
}

NurbsStatus N_tooski(const NurbsSurface* surface, double t, int times, short direction,
                     NurbsSurface* result, NurbsWorkspace* inputWs, NurbsWorkspace* resultWs) {
  return Edit("N_TOOSKI", surface, result, inputWs, resultWs, [&](const Surface& shape) {
    return InsertKnot(shape, ToDirection(direction), t, times);
  });
}

// Up to `times` copies of the knot may go, as far as the tolerance allows. The number comes from
// comparing knot counts: 12 before and 10 after give 2.
NurbsStatus N_toosrm(const NurbsSurface* surface, double t, int times, double tolerance,
                     short direction, int* removed, NurbsSurface* result, NurbsWorkspace* ws) {
  return Guarded("N_TOOSRM", [&] {
    const Direction along = ToDirection(direction);
    const Surface shape = ToShape(surface), lean = RemoveKnot(shape, along, t, times, tolerance);
    // `removed` is set after this, so it stays untouched if storing fails.
    Store(lean, IsFlat(surface), result, "N_TOOSRM", ws);
    *removed = shape.Knots(along).Size() - lean.Knots(along).Size();
  });
}

NurbsStatus N_toosra(const NurbsSurface* surface, double tolerance, short directions,
                     NurbsSurface* result, NurbsWorkspace* ws) {
  return RemoveAll("N_TOOSRA", surface, {}, {}, tolerance, directions, result, ws);
}

NurbsStatus N_toosrk(const NurbsSurface* surface, const double* keepU, int lastU,
                     const double* keepV, int lastV, double tolerance, short directions,
                     NurbsSurface* result, NurbsWorkspace* ws) {
  // A null list gets the highest index -1, which makes an empty span, so its count is ignored.
  return RemoveAll("N_TOOSRK", surface, UpTo(keepU, keepU != nullptr ? lastU : -1),
                   UpTo(keepV, keepV != nullptr ? lastV : -1), tolerance, directions, result, ws);
}

// Raises `deviation` to the largest misfit among lines first to last, both included. It is input
// as well as output, so calls can be chained to find one maximum over several ranges.
NurbsStatus N_toosrb(const NurbsSurface* surface, int r, int, int first, int last, short direction,
                     double* deviation) {
  return Guarded("N_TOOSRB", [&] {
    const std::vector<double> misfits =
        RemovalMisfits(Lines(ToShape(surface), ToDirection(direction)), r);
    Require(first >= 0 && last < std::ssize(misfits), ErrorCode::kIndex, "no such lines");
    // DBL_MAX marks a maximum not yet started. It becomes -1 so that the first misfit can replace
    // it: misfits 0.1 and 0.3 then give 0.3.
    if (*deviation == DBL_MAX) *deviation = -1;
    for (int line = first; line <= last; ++line) *deviation = std::max(*deviation, misfits[line]);
  });
}

NurbsStatus N_toosde(const NurbsSurface* surface, int amount, short direction, NurbsSurface* result,
                     NurbsWorkspace* inputWs, NurbsWorkspace* resultWs) {
  return Edit("N_TOOSDE", surface, result, inputWs, resultWs, [&](const Surface& shape) {
    const Surface raised = ElevateDegree(shape, ToDirection(direction), amount);
    // Examines the input's knots in the direction being raised. A refusal leaves the lambda before
    // the raised surface is returned, so it is not stored.
    Check(direction == NURBS_U ? E_kntdef(surface->knotsU, surface->degreeU, "N_TOOSDE")
                               : E_kntdef(surface->knotsV, surface->degreeV, "N_TOOSDE"));
    return raised;
  });
}

NurbsStatus N_toossg(const NurbsSurface* surface, double ua, double ub, double va, double vb,
                     NurbsSurface* result, NurbsWorkspace* inputWs, NurbsWorkspace* resultWs) {
  return Edit("N_TOOSSG", surface, result, inputWs, resultWs, [&](const Surface& shape) {
    return Segment(shape, {ua, ub}, {va, vb});
  });
}

NurbsStatus N_tooscx(const NurbsSurface* surface, double t, short direction, NurbsCurve* result,
                     NurbsWorkspace* ws) {
  return Guarded("N_TOOSCX", [&] {
    const Curve curve = IsoCurve(ToShape(surface), ToDirection(direction), t);
    // Flatness is taken from the surface, since the record to be written needs that marker too.
    Store(curve, IsFlat(surface), result, "N_TOOSCX", ws);
  });
}

// Cuts the surface into Bézier patches and returns them as a table indexed by U, then V. `lastU`
// and `lastV` are its highest indices, not counts.
NurbsStatus N_toosdc(const NurbsSurface* surface, NurbsSurface**** patches, int* lastU, int* lastV,
                     NurbsWorkspace* ws) {
  return Guarded("N_TOOSDC", [&] {
    const auto pieces = BezierPatches(ToShape(surface));
    // A Bézier patch of degree p has p + 1 points and 2p + 2 knots per direction, so the highest
    // indices are p and 2p + 1. Degree 3 gives 3 and 7. Each record is allocated at that size
    // before Store fills it.
    const short p = surface->degreeU, q = surface->degreeV;
    *lastU = static_cast<int>(pieces.size()) - 1;
    *lastV = static_cast<int>(pieces[0].size()) - 1;
    *patches = Need(S_getsu3(p, q, p, q, 2 * p + 1, 2 * q + 1, *lastU, *lastV, ws));
    for (int i = 0; i <= *lastU; ++i) {
      for (int j = 0; j <= *lastV; ++j)
        Store(pieces[i][j], IsFlat(surface), (*patches)[i][j], "N_TOOSDC", ws);
    }
  });
}

// The counts are cleared ahead of the guarded part, so they read 0 after a failure as well as when
// nothing was removed.
NurbsStatus N_toordp(const NurbsSurface* surface, double tolerance, short directions, int* countU,
                     int* countV, NurbsSurface* result, NurbsWorkspace* inputWs,
                     NurbsWorkspace* resultWs) {
  *countU = *countV = 0;
  return Guarded("N_TOORDP", [&] {
    const auto [inU, inV] = ToDirections(directions);
    // `u` starts as the unchanged surface. The V pass works on whatever the U pass left, so both
    // removals end up in one shape.
    StripRemoval u{ToShape(surface)};
    if (inU) u = RemoveDegenerateStrips(u.surface, Direction::kU, tolerance);
    const StripRemoval v =
        inV ? RemoveDegenerateStrips(u.surface, Direction::kV, tolerance) : StripRemoval{u.surface};
    // With nothing to remove, `result` is not written at all; callers have to look at the counts
    // before using it.
    if (u.count + v.count == 0) return;
    // The shape is already computed, so the lambda ignores its argument and Edit serves only to
    // store it. The counts follow once that has succeeded.
    Check(Edit("N_TOORDP", surface, result, inputWs, resultWs,
               [&](const Surface&) { return v.surface; }));
    *countU = u.count;
    *countV = v.count;
  });
}

// Kinds 3, 4 and 6 select their own extension and every other number the mirrored one. In the same
// way, a direction other than NURBS_U counts as V and a side other than NURBS_START as the end,
// without a refusal.
NurbsStatus N_surxsr(const NurbsSurface* surface, double target, short direction, short side,
                     short kind, NurbsSurface* result, NurbsWorkspace* inputWs,
                     NurbsWorkspace* resultWs) {
  return Edit("N_SURXSR", surface, result, inputWs, resultWs, [&](const Surface& shape) {
    const Extension extension = kind == 3   ? Extension::kMirroredBend
                                : kind == 4 ? Extension::kContinued
                                : kind == 6 ? Extension::kStraight
                                            : Extension::kMirrored;
    return Extend(shape, direction == NURBS_U ? Direction::kU : Direction::kV,
                  side == NURBS_START ? End::kStart : End::kEnd, target, extension);
  });
}
