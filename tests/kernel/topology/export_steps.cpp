// export_steps.cpp: both go through the C interface only.
#include "export_steps.h"

#include <utility>

namespace quilmora::test {
namespace {

constexpr double kTolerance = 1e-6;

PK_SURF_t SurfaceOf(PK_FACE_t face) {
  PK_SURF_t surface = PK_ENTITY_null;
  EXPECT_OK(PK_FACE_ask_oriented_surf(face, &surface, nullptr));
  return surface;
}

UvBox UvBoxOf(PK_FACE_t face) {
  const auto [u, v] = Get<PK_UVBOX_t>(PK_FACE_find_uvbox, face);
  return {{u.low, u.high}, {v.low, v.high}};
}

// The face itself stays and keeps its tag; only the added pieces are returned, so none come back
// where a cut merely opens a band. Adding the axis relies on the constant for v following the one
// for u.
Tags Split(PK_FACE_t face, int axis, double value) {
  int count = 0;
  PK_FACE_t* added = nullptr;
  EXPECT_OK(PK_FACE_split_at_param(face, value, PK_PARAM_direction_u + axis, &count, &added));
  return Take(count, added);
}

void SplitPeriodic(PK_FACE_t face, int axis) {
  PK_PARAM_sf_t params[2];
  ASSERT_OK(PK_SURF_ask_params(SurfaceOf(face), params));
  if (params[axis].periodic != PK_PARAM_periodic_yes) return;
  // A face that uses the whole period is cut at the seam and then halved. One that runs from 2 pi
  // - 1 to 2 pi + 1 gives -1 * 1 = -1 and is cut at 2 pi; one that ends on the seam gives 0 and is
  // left alone.
  const Interval range{params[axis].range.low, params[axis].range.high}, used = UvBoxOf(face)[axis];
  if (std::abs(used.Length() - range.Length()) < 1e-6) {
    Tags pieces = Split(face, axis, range.low);
    // Split does not return the face it cut, which needs halving like the rest.
    pieces.push_back(face);
    for (const PK_FACE_t piece : pieces) Split(piece, axis, UvBoxOf(piece)[axis].Middle());
  } else if ((used.low - range.high) * (used.high - range.high) < -1e-4) {
    Split(face, axis, range.high);
  }
}

// A curve in (u, v) keeps u in x and v in y.
Vec2 UvOn(PK_CURVE_t spcurve, double t) {
  const Vec3 point = PointOn(Get<PK_SPCURVE_sf_t>(PK_SPCURVE_ask, spcurve).curve, t);
  return {point.x, point.y};
}

// The writer takes a clamped B-curve in two dimensions, and no other form.
void ExpectClampedPlaneCurve(PK_CURVE_t spcurve) {
  const PK_CURVE_t curve = Get<PK_SPCURVE_sf_t>(PK_SPCURVE_ask, spcurve).curve;
  ASSERT_EQ(ClassOf(curve), PK_CLASS_bcurve);
  PK_BCURVE_sf_t form{};
  ASSERT_OK(PK_BCURVE_ask(curve, &form));
  const std::vector<int> multiplicities = Take(form.t.n_knots, form.t.multiplicities);
  // Take has freed the multiplicities; the other two arrays are not read but still have to be
  // released.
  PK_MEMORY_free(form.t.knots);
  PK_MEMORY_free(form.vertices);
  // A rational curve carries a weight as its third number.
  EXPECT_EQ(form.vertex_dim, form.is_rational ? 3 : 2);
  EXPECT_FALSE(form.t.is_periodic);
  EXPECT_EQ(multiplicities.front(), form.t.degree + 1);
  EXPECT_EQ(multiplicities.back(), form.t.degree + 1);
}

void ExpectFollowsFin(const PK_FACE_trim_curve_t& trim, const UvBox& box) {
  ExpectClampedPlaneCurve(trim.spcurve);
  const auto use = Get<PK_CURVE_use_t>(PK_FIN_ask_geometry, trim.fin);
  // The curve may miss by the export's tolerance on top of the edge's own.
  const double limit =
      kTolerance + Get<double>(PK_EDGE_ask_precision, Get(PK_FIN_ask_edge, trim.fin));
  const Interval range{trim.interval.low, trim.interval.high};
  for (const int end : {0, 1}) {
    // The ends are listed along the curve, while the trimming curve runs along the fin. Where the
    // sense is false, its start must therefore meet ends[1].
    const PK_VECTOR_t wanted = use.ends[use.sense ? end : 1 - end];
    EXPECT_LT(Distance(PointOn(trim.spcurve, range.At(end)), {wanted.x, wanted.y, wanted.z}),
              limit);
  }
  for (const double share : {0.13, 0.5, 0.71}) {
    const Vec3 point = PointOn(trim.spcurve, range.At(share));
    const double t = Get<double>(PK_CURVE_parameterise_vector, use.curve, ToC(point));
    EXPECT_LT(Distance(PointOn(use.curve, t), point), limit);
    const Vec2 uv = UvOn(trim.spcurve, range.At(share));
    for (const int axis : {0, 1})
      EXPECT_TRUE(box[axis].Contains(uv[axis], 1e-3 * box[axis].Length()));
  }
}

void ExpectTrimmable(PK_FACE_t face) {
  SCOPED_TRACE("face " + std::to_string(face) + " on a " +
               std::to_string(ClassOf(SurfaceOf(face))));
  int count = 0;
  ASSERT_OK(PK_FACE_check(face, 1, &count, nullptr));
  EXPECT_EQ(count, 0);

  // Relies on the order of the class constants: those up to the torus are put out in their own
  // form, the others as B-surfaces.
  const bool analytic = ClassOf(SurfaceOf(face)) <= PK_CLASS_torus;
  PK_SURF_t surface = PK_ENTITY_null;
  bool sense = false;
  PK_FACE_trim_curve_t* curves = nullptr;
  ASSERT_OK(PK_FACE_output_surf_trimmed(face,
                                        analytic ? PK_FACE_surf_form_own : PK_FACE_surf_form_bsurf,
                                        kTolerance, &surface, &sense, &count, &curves));
  const std::vector<PK_FACE_trim_curve_t> trims = Take(count, curves);
  EXPECT_EQ(ClassOf(surface), analytic ? ClassOf(SurfaceOf(face)) : PK_CLASS_bsurf);
  EXPECT_EQ(trims.at(0).loop, Get(PK_FACE_find_outer_loop, face));

  const UvBox box = UvBoxOf(face);
  const Vec2 middle{box.u.Middle(), box.v.Middle()};
  // The surface put out must keep the face's parameters, or the trimming curves would lie in the
  // wrong place on it.
  EXPECT_LT(Distance(PointOn(surface, middle), PointOn(SurfaceOf(face), middle)), kTolerance);
  for (std::size_t i = 0, first = 0; i < trims.size(); ++i) {
    ExpectFollowsFin(trims[i], box);
    const bool last = i + 1 == trims.size() || trims[i + 1].loop != trims[i].loop;
    // The last curve of a loop is followed by the loop's first. With loops of 4 and 2 curves, i =
    // 3 gives next = 0 and moves first to 4, and i = 5 gives next = 4.
    const PK_FACE_trim_curve_t& next = trims[last ? std::exchange(first, i + 1) : i + 1];
    // Along a pole the gap in (u, v) is none in space; across a seam it would be the whole way
    // round.
    const Vec2 from = UvOn(trims[i].spcurve, trims[i].interval.high);
    const Vec2 to = UvOn(next.spcurve, next.interval.low);
    const Vec3 end = PointOn(surface, from);
    EXPECT_LT(Distance(PointOn(surface, (from + to) / 2), end),
              kTolerance + Distance(PointOn(surface, to), end));
  }
}

}  // namespace

void SplitForExport(PK_BODY_t body) {
  // The faces are listed anew for each axis, so the pass over v also reaches the pieces that the
  // pass over u added.
  for (const int axis : {0, 1})
    for (const PK_FACE_t face : Ask(PK_BODY_ask_faces, body)) SplitPeriodic(face, axis);
  for (const PK_LOOP_t loop : Ask(PK_BODY_ask_loops, body)) {
    const Tags edges = Ask(PK_LOOP_ask_edges, loop);
    // Edges are asked for when the loop's turn comes. If a ring is shared by two loops, cutting it
    // for the first leaves two edges in the second, which is then skipped.
    if (edges.size() != 1) continue;
    const PK_INTERVAL_t range = Get<PK_CURVE_use_t>(PK_EDGE_ask_geometry, edges[0]).interval;
    // The cut at the low end gives a ring its first vertex, and the one at the middle gives the
    // second.
    for (const double t : {range.low, (range.low + range.high) / 2})
      EXPECT_OK(PK_EDGE_split_at_param(edges[0], t, nullptr, nullptr));
  }
}

void ExpectExportable(PK_BODY_t body) {
  for (const PK_EDGE_t edge : Ask(PK_BODY_ask_edges, body)) {
    EXPECT_EQ(Get(PK_EDGE_ask_type, edge), PK_EDGE_type_open);
    Tags faces;
    for (const PK_FIN_t fin : Ask(PK_EDGE_ask_fins, edge))
      faces.push_back(Get(PK_LOOP_ask_face, Get(PK_FIN_ask_loop, fin)));
    // Two fins of one edge on the same face mean that a seam was left uncut.
    EXPECT_FALSE(faces.size() == 2 && faces[0] == faces[1])
        << "face " << faces[0] << " meets itself";
  }
  for (const PK_FACE_t face : Ask(PK_BODY_ask_faces, body)) ExpectTrimmable(face);
}

}  // namespace quilmora::test
