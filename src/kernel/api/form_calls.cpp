// form_calls.cpp: the entry points that turn standard forms into geometry, and back.
#include <quilmora/kernel/geometry.h>
#include <quilmora/kernel/modelling.h>

#include <utility>

#include "common/parallel.h"
#include "kernel/api/guard.h"
#include "kernel/api/modelling_args.h"
#include "kernel/geometry/analytic.h"
#include "kernel/geometry/bspline.h"
#include "kernel/geometry/generated.h"
#include "kernel/geometry/spline_form.h"
#include "kernel/modelling/sp_curves.h"

using namespace quilmora;
using namespace quilmora::kernel;

namespace {

// Directions this near to unit and square are made exactly so.
constexpr double kDirectionSlack = 1e-6;

// Tests the length but returns the vector as given. A length of 1.0000005 passes and 1.00001 does
// not; a zero vector and NaN fail too.
Vec3 UnitFromC(const PK_VECTOR_t& vector) {
  const Vec3 unit = FromC(vector);
  Require(std::abs(Length(unit) - 1) < kDirectionSlack, PK_ERROR_not_a_unit_vector,
          "a direction is not a unit vector");
  return unit;
}

// Both lengths are tested before the dot product, which is then nearly the cosine of the angle
// between them; the slack allows about a millionth of a radian off square. What error remains is
// passed to MakeFrame.
Transform FrameFromC(const PK_AXIS2_sf_t& form) {
  const Vec3 axis = UnitFromC(form.axis), reference = UnitFromC(form.ref_direction);
  Require(std::abs(Dot(axis, reference)) < kDirectionSlack, PK_ERROR_not_perpendicular,
          "the reference direction is not perpendicular to the axis");
  return MakeFrame(FromC(form.location), axis, reference);
}

PK_AXIS2_sf_t FrameToC(const Transform& frame) {
  // The reverse of FrameFromC: z was the axis and x the reference direction. The form has no place
  // for y, which the other two determine.
  return {ToC(frame.origin), ToC(frame.z), ToC(frame.x)};
}

// Knots come as distinct values with a multiplicity for each. For degree 3, the values 0 and 1
// with multiplicity 4 make eight knots, which suit 8 - 3 - 1 = 4 vertices.
nurbs::KnotVector KnotsFromC(const PK_KNOTS_sf_t& form) {
  auto knots = nurbs::KnotVector::FromRuns(form.degree, ArrayArg(form.n_knots, form.knots),
                                           ArrayArg(form.n_knots, form.multiplicities));
  // Callers read n_vertices vertices from a bare pointer afterwards, so the count has to agree
  // with the knots first.
  Require(knots.PointCount() == form.n_vertices, PK_ERROR_bad_geometry,
          "the knots do not suit the number of vertices");
  return knots;
}

PK_KNOTS_sf_t KnotsToC(const nurbs::KnotVector& knots, const Parameter& param) {
  // Gathers equal knots back into runs, so values and multiplicities have the same length,
  // n_knots. NewArray makes arrays of their own for the form, as distinct ends with this call.
  const DistinctKnots distinct(knots);
  return {.degree = knots.Degree(),
          .n_vertices = knots.PointCount(),
          .n_knots = static_cast<int>(distinct.values.size()),
          .knots = NewArray(distinct.values),
          .multiplicities = NewArray(distinct.multiplicities),
          .is_periodic = param.periodic,
          .is_closed = param.closed};
}

template <class Form>
std::vector<nurbs::HPoint> VerticesFromC(const Form& form, long count) {
  // The layout is checked before the span is formed, since its length rests on vertex_dim: five
  // rational vertices in space have a vertex_dim of 4 and take 20 numbers. The form gives no
  // length to compare with, so count must be right.
  const VertexLayout layout = VertexLayout::Checked(form.vertex_dim, form.is_rational);
  return layout.Unpack({&Arg(form.vertices), static_cast<std::size_t>(count * form.vertex_dim)});
}

std::shared_ptr<BCurve> BCurveFromC(const PK_BCURVE_sf_t& form) {
  // Done before the vertices are read, because it vouches for n_vertices.
  nurbs::KnotVector knots = KnotsFromC(form.t);
  // A rational vertex carries its weight as one more number, so vertex_dim 4 gives dimension 3,
  // while a plain curve in a surface's parameters keeps 2.
  return std::make_shared<BCurve>(
      nurbs::Curve(std::move(knots), VerticesFromC(form, form.t.n_vertices), form.is_rational),
      form.t.is_periodic, form.vertex_dim - form.is_rational);
}

// make(session, form) gives the geometry.
template <class Form, class Make>
PK_ERROR_code_t Create(const Form* form, Tag* tag, Make&& make) {
  // make runs inside the session, so it may look up other tags that the form names.
  return Making(tag,
                [&](Session& session) { return session.AddGeometry(make(session, Arg(form))); });
}

// For a T that is constructed from a frame and some members of its form.
template <class T, class Form, class... Sizes>
PK_ERROR_code_t CreateInFrame(const Form* form, Tag* tag, Sizes... sizes) {
  // The sizes are pointers to members of the form and become constructor arguments in the order
  // given. For a torus this calls Torus(frame, major_radius, minor_radius); a plane has none and
  // gets the frame alone.
  return Create(form, tag, [&](Session&, const Form& given) {
    return std::make_shared<T>(FrameFromC(given.basis_set), given.*sizes...);
  });
}

template <class T, class Form, class... Sizes>
PK_ERROR_code_t AskInFrame(Tag tag, Form* form, Sizes... sizes) {
  return InSession([&](Session& session) {
    const auto geometry = session.GetGeometry<T>(tag);
    // Fills the form by position: the frame, then the sizes, so callers must list the members of T
    // in the order of the form's own. Unary * binds tighter than .*, so this reads members of the
    // geometry, not of the pointer.
    Arg(form) = {FrameToC(geometry->frame), *geometry.*sizes...};
  });
}

}  // namespace

PK_ERROR_code_t PK_LINE_create(const PK_LINE_sf_t* form, PK_CURVE_t* line) {
  return Create(form, line, [](Session&, const PK_LINE_sf_t& given) {
    // A line needs no reference direction, so only its axis is tested and no frame is built.
    return std::make_shared<Line>(FromC(given.basis_set.location), UnitFromC(given.basis_set.axis));
  });
}

PK_ERROR_code_t PK_LINE_ask(PK_CURVE_t line, PK_LINE_sf_t* form) {
  return InSession([&](Session& session) {
    const auto asked = session.GetGeometry<Line>(line);
    Arg(form) = {{ToC(asked->origin), ToC(asked->direction)}};
  });
}

PK_ERROR_code_t PK_CIRCLE_create(const PK_CIRCLE_sf_t* form, PK_CURVE_t* circle) {
  return CreateInFrame<Circle>(form, circle, &PK_CIRCLE_sf_t::radius);
}

PK_ERROR_code_t PK_CIRCLE_ask(PK_CURVE_t circle, PK_CIRCLE_sf_t* form) {
  return AskInFrame<Circle>(circle, form, &Circle::radius);
}

PK_ERROR_code_t PK_ELLIPSE_create(const PK_ELLIPSE_sf_t* form, PK_CURVE_t* ellipse) {
  return CreateInFrame<Ellipse>(form, ellipse, &PK_ELLIPSE_sf_t::major_radius,
                                &PK_ELLIPSE_sf_t::minor_radius);
}

PK_ERROR_code_t PK_ELLIPSE_ask(PK_CURVE_t ellipse, PK_ELLIPSE_sf_t* form) {
  return AskInFrame<Ellipse>(ellipse, form, &Ellipse::major, &Ellipse::minor);
}

PK_ERROR_code_t PK_BCURVE_create(const PK_BCURVE_sf_t* form, PK_CURVE_t* bcurve) {
  return Create(form, bcurve,
                [](Session&, const PK_BCURVE_sf_t& given) { return BCurveFromC(given); });
}

PK_ERROR_code_t PK_BCURVE_embed_in_surf(const PK_BCURVE_sf_t* form, PK_SURF_t surf,
                                        PK_CURVE_t* spcurve) {
  // The SP-curve keeps a copy of its B-curve, so none is given a tag only to be deleted.
  return Create(form, spcurve, [surf](Session& session, const PK_BCURVE_sf_t& given) {
    return Embedded(*BCurveFromC(given), session.GetSurface(surf));
  });
}

// Works out the embedded curves of many sheets ahead and, for whole sheets, the plan of the
// trimmed sheet, and keeps both in the session. Tags and arguments are dealt with in a serial
// loop, the geometry in parallel. The failure of one curve or plan is stored beside it and does
// not stop the others; the calls for planned curves hand the curves out later.
PK_ERROR_code_t PK_SURF_plan_sheets_embedded(int n_sheets, const PK_SURF_t surfs[],
                                             const PK_SURF_trim_forms_t trims[],
                                             const double tolerances[]) {
  return InSession([&](Session& session) {
    auto& curves = session.curvesAhead;
    // A new plan replaces the one before, so sheet numbers refer to the latest call, and curves
    // not yet fetched are dropped.
    curves.clear();
    session.trimsAhead.clear();
    session.nextTrimAhead = 0;
    const std::span<const PK_SURF_trim_forms_t> given = ArrayArg(n_sheets, trims);
    const std::span<const double> gaps = ArrayArg(n_sheets, tolerances);
    // Given its full size now, so that each parallel step writes to its own element and nothing is
    // moved meanwhile.
    std::vector<Session::TrimAhead> sheets(given.size());
    for (const PK_SURF_t surf : ArrayArg(n_sheets, surfs)) {
      // curves grows by one at the end of each pass, so its size is the index of the sheet being
      // read.
      const PK_SURF_trim_forms_t& trim = given[curves.size()];
      const std::size_t count = ArrayArg(trim.n_curves, trim.forms).size();
      // Called for the checks alone: the parallel part indexes these arrays directly.
      ArrayArg(trim.n_curves, trim.intervals);
      ArrayArg(trim.n_curves, trim.loop_ids);
      sheets[curves.size()].tolerance = ToleranceFromC(gaps[curves.size()]);
      // Starts with a null curve and a null error for each form, to be filled in place.
      curves.push_back({session.GetSurface(surf), std::vector<CurvePtr>(count),
                        std::vector<std::exception_ptr>(count)});
    }
    // Only values are read here, never the store.
    ParallelFor(curves.size(), [&](std::size_t i) {
      Session::CurvesAhead& made = curves[i];
      const PK_SURF_trim_forms_t& trim = given[i];
      // A copy that can be turned off: one failed curve rules out the plan, which needs them all.
      bool isWhole = trim.is_whole;
      for (std::size_t k = 0; k < made.curves.size(); ++k) {
        try {
          made.curves[k] = Embedded(*BCurveFromC(trim.forms[k]), made.surface);
        } catch (...) {
          // Kept for PK_BCURVE_embed_planned to throw when this curve is asked for. The loop goes
          // on, so the sheet's other curves are still made.
          made.errors[k] = std::current_exception();
          isWhole = false;
        }
      }
      if (!isWhole) return;
      Session::TrimAhead& sheet = sheets[i];
      // Also marks the sheet as planned: those left without a surface are dropped at the end.
      sheet.surface = made.surface;
      for (std::size_t k = 0; k < made.curves.size(); ++k) {
        PK_INTERVAL_t interval = trim.intervals[k];
        // A reversed interval such as 5 to 2 becomes 2 to 5, in the local copy only.
        if (interval.low > interval.high) std::swap(interval.low, interval.high);
        sheet.curves.push_back({{made.curves[k], FromC(interval)}, trim.loop_ids[k]});
      }
      try {
        sheet.plan = PlanTrimmedSheet(sheet.surface, sheet.curves, sheet.tolerance);
      } catch (...) {
        // The surface is already set, so the sheet stays in trimsAhead with its error.
        sheet.error = std::current_exception();
        return;
      }
      // The check of the sheet is made here too, since it needs only the plan's values; where it
      // cannot be, it is left to the caller.
      try {
        sheet.plan.isSound = PassesCheckAsBuilt(sheet.plan);
      } catch (...) {
        sheet.plan.isSound = false;
      }
    });
    // Keeps the order but closes the gaps: if sheet 1 of three was not planned, trimsAhead[1] is
    // sheet 2. Its positions are therefore not the sheet numbers that the planned-curve calls use.
    for (Session::TrimAhead& sheet : sheets)
      if (sheet.surface) session.trimsAhead.push_back(std::move(sheet));
  });
}

namespace {

// The planned curves `first` to `end` of `sheet`, on `surf`.
Session::CurvesAhead& PlannedCurves(Session& session, int sheet, std::size_t first, std::size_t end,
                                    PK_SURF_t surf) {
  auto& ahead = session.curvesAhead;
  // A negative number is caught before the cast, which would make it huge.
  Require(sheet >= 0 && static_cast<std::size_t>(sheet) < ahead.size(), PK_ERROR_bad_value,
          "no such sheet was planned");
  Session::CurvesAhead& made = ahead[sheet];
  // end is one past the last curve, so first == end is an empty run and passes.
  Require(first <= end && end <= made.curves.size(), PK_ERROR_bad_value,
          "no such curve was planned");
  // Compares which surface object it is, not its shape: an equal surface made separately is
  // refused.
  Require(session.GetSurface(surf) == made.surface, PK_ERROR_bad_value,
          "the curve was planned on another surface");
  return made;
}

Tag GivePlanned(Session& session, Session::CurvesAhead& made, std::size_t curve) {
  // Handing a curve over empties its slot, so each can be had once. A planned sheet holds its own
  // pointer to the curve and does not lose it.
  Require(made.curves[curve] != nullptr, PK_ERROR_bad_value, "the curve was given already");
  return session.AddGeometry(std::move(made.curves[curve]));
}

}  // namespace

PK_ERROR_code_t PK_BCURVE_embed_planned(int sheet, int curve, PK_SURF_t surf, PK_CURVE_t* spcurve) {
  return Making(spcurve, [&](Session& session) {
    Require(curve >= 0, PK_ERROR_bad_value, "no such curve was planned");
    const auto at = static_cast<std::size_t>(curve);
    Session::CurvesAhead& made = PlannedCurves(session, sheet, at, at + 1, surf);
    // The stored error is cleared as it is thrown. Its curve was never made, so asking again ends
    // in the bad value of GivePlanned.
    if (made.errors[curve]) std::rethrow_exception(std::exchange(made.errors[curve], nullptr));
    return GivePlanned(session, made, static_cast<std::size_t>(curve));
  });
}

// Hands out a run of curves but stops without an error at the first that failed. With first 2, n 4
// and a failure at curve 4, it gives curves 2 and 3 and sets n_given to 2. The error stays stored,
// and PK_BCURVE_embed_planned for curve 4 reports it.
PK_ERROR_code_t PK_BCURVE_embed_planned_run(int sheet, int first, int n, PK_SURF_t surf,
                                            PK_CURVE_t spcurves[], int* n_given) {
  // Set outside the guarded part, so the count is zero even if that fails at once.
  if (n_given != nullptr) *n_given = 0;
  const PK_ERROR_code_t error = Guarded([&](Session& session) {
    int& given = Out(n_given);
    Require(first >= 0 && n >= 0, PK_ERROR_bad_value, "no such curve was planned");
    // Added as std::size_t, since the sum of two large ints could overflow.
    const auto from = static_cast<std::size_t>(first), end = from + static_cast<std::size_t>(n);
    Session::CurvesAhead& made = PlannedCurves(session, sheet, from, end, surf);
    // An empty run needs no array.
    Require(n == 0 || spcurves != nullptr, PK_ERROR_null_arg, "an array argument is null");
    for (std::size_t k = from; k < end && !made.errors[k]; ++k)
      spcurves[given++] = GivePlanned(session, made, k);
  });
  // What was given is undone with the call.
  if (error && n_given != nullptr) *n_given = 0;
  return error;
}

PK_ERROR_code_t PK_BCURVE_ask(PK_CURVE_t bcurve, PK_BCURVE_sf_t* form) {
  return InSession([&](Session& session) {
    PK_BCURVE_sf_t& result = Out(form);
    const auto curve = session.GetGeometry<BCurve>(bcurve);
    // The reverse of BCurveFromC: the dimension leaves out the weight, and Size() counts it again
    // for vertex_dim.
    const VertexLayout layout{curve->dimension, curve->spline.IsRational()};
    result = {KnotsToC(curve->spline.Knots(), curve->Param()), layout.Size(), layout.rational,
              NewArray(layout.Pack(curve->spline.Points()))};
  });
}

PK_ERROR_code_t PK_SPCURVE_ask(PK_CURVE_t spcurve, PK_SPCURVE_sf_t* form) {
  // Guarded, like the calls that add entities: the curve in the parameters got no tag when it was
  // embedded, so TagOf may have to make one.
  return Guarded([&](Session& session) {
    PK_SPCURVE_sf_t& result = Out(form);
    const auto curve = session.GetGeometry<SpCurve>(spcurve);
    result = {session.TagOf(curve->surface), session.TagOf(curve->uv)};
  });
}

PK_ERROR_code_t PK_PLANE_create(const PK_PLANE_sf_t* form, PK_SURF_t* plane) {
  return CreateInFrame<Plane>(form, plane);
}

PK_ERROR_code_t PK_PLANE_ask(PK_SURF_t plane, PK_PLANE_sf_t* form) {
  return AskInFrame<Plane>(plane, form);
}

PK_ERROR_code_t PK_CYL_create(const PK_CYL_sf_t* form, PK_SURF_t* cyl) {
  return CreateInFrame<Cylinder>(form, cyl, &PK_CYL_sf_t::radius);
}

PK_ERROR_code_t PK_CYL_ask(PK_SURF_t cyl, PK_CYL_sf_t* form) {
  return AskInFrame<Cylinder>(cyl, form, &Cylinder::radius);
}

PK_ERROR_code_t PK_CONE_create(const PK_CONE_sf_t* form, PK_SURF_t* cone) {
  // The order matters, as radius and semi_angle are both plain numbers and a swap would still
  // compile. PK_CONE_ask lists them the same way.
  return CreateInFrame<Cone>(form, cone, &PK_CONE_sf_t::radius, &PK_CONE_sf_t::semi_angle);
}

PK_ERROR_code_t PK_CONE_ask(PK_SURF_t cone, PK_CONE_sf_t* form) {
  return AskInFrame<Cone>(cone, form, &Cone::radius, &Cone::halfAngle);
}

PK_ERROR_code_t PK_SPHERE_create(const PK_SPHERE_sf_t* form, PK_SURF_t* sphere) {
  return CreateInFrame<Sphere>(form, sphere, &PK_SPHERE_sf_t::radius);
}

PK_ERROR_code_t PK_SPHERE_ask(PK_SURF_t sphere, PK_SPHERE_sf_t* form) {
  return AskInFrame<Sphere>(sphere, form, &Sphere::radius);
}

PK_ERROR_code_t PK_TORUS_create(const PK_TORUS_sf_t* form, PK_SURF_t* torus) {
  return CreateInFrame<Torus>(form, torus, &PK_TORUS_sf_t::major_radius,
                              &PK_TORUS_sf_t::minor_radius);
}

PK_ERROR_code_t PK_TORUS_ask(PK_SURF_t torus, PK_TORUS_sf_t* form) {
  return AskInFrame<Torus>(torus, form, &Torus::major, &Torus::minor);
}

PK_ERROR_code_t PK_BSURF_create(const PK_BSURF_sf_t* form, PK_SURF_t* bsurf) {
  return Create(form, bsurf, [](Session&, const PK_BSURF_sf_t& given) {
    // Curves may have another dimension, surfaces not: vertex_dim must be 3, or 4 with weights.
    Require(given.vertex_dim - given.is_rational == 3, PK_ERROR_bad_geometry,
            "a B-surface is not three-dimensional");
    nurbs::KnotVector u = KnotsFromC(given.u), v = KnotsFromC(given.v);
    // Widened before multiplying: 50000 by 50000 vertices exceed an int, though not a 64-bit long.
    // Both counts were matched with their knots just before.
    auto vertices = VerticesFromC(given, long{given.u.n_vertices} * given.v.n_vertices);
    return std::make_shared<BSurface>(
        nurbs::Surface(std::move(u), std::move(v), std::move(vertices), given.is_rational),
        given.u.is_periodic, given.v.is_periodic);
  });
}

PK_ERROR_code_t PK_BSURF_ask(PK_SURF_t bsurf, PK_BSURF_sf_t* form) {
  return InSession([&](Session& session) {
    PK_BSURF_sf_t& result = Out(form);
    const auto surface = session.GetGeometry<BSurface>(bsurf);
    // The dimension is fixed at 3, as PK_BSURF_create admits no other.
    const VertexLayout layout{3, surface->spline.IsRational()};
    result = {KnotsToC(surface->Knots(kU), surface->Param(kU)),
              KnotsToC(surface->Knots(kV), surface->Param(kV)), layout.Size(), layout.rational,
              NewArray(layout.Pack(surface->spline.Points()))};
  });
}

PK_ERROR_code_t PK_SWEPT_create(const PK_SWEPT_sf_t* form, PK_SURF_t* swept) {
  return Create(form, swept, [](Session& session, const PK_SWEPT_sf_t& given) {
    // The surface is given the curve's geometry, not its tag.
    return std::make_shared<SweptSurface>(session.GetCurve(given.curve), FromC(given.direction));
  });
}

PK_ERROR_code_t PK_SPUN_ask(PK_SURF_t spun, PK_SPUN_sf_t* form) {
  // Guarded for the same reason as PK_SPCURVE_ask: the profile may need a tag.
  return Guarded([&](Session& session) {
    PK_SPUN_sf_t& result = Out(form);
    const auto surface = session.GetGeometry<SpunSurface>(spun);
    result = {session.TagOf(surface->profile), {ToC(surface->base), ToC(surface->axis)}};
  });
}

PK_ERROR_code_t PK_OFFSET_create(const PK_OFFSET_sf_t* form, PK_SURF_t* offset) {
  return Create(form, offset, [](Session& session, const PK_OFFSET_sf_t& given) {
    // The size is tested without the sign, so a negative distance is allowed and passed on as it
    // is. Zero and NaN are refused.
    Require(std::abs(given.distance) > kResolution, PK_ERROR_bad_value, "the offset is nothing");
    return std::make_shared<OffsetSurface>(session.GetSurface(given.surf), given.distance);
  });
}
