// modelling_splines.cpp: the calls that make B-curves, B-surfaces and SP-curves from other data.
#include <quilmora/kernel/modelling.h>

#include "kernel/api/modelling_args.h"
#include "kernel/geometry/generated.h"
#include "kernel/modelling/piecewise.h"
#include "kernel/modelling/sp_curves.h"
#include "kernel/modelling/splines.h"
#include "kernel/modelling/wires.h"
#include "nurbs/edit.h"
#include "nurbs/interpolate.h"

using namespace quilmora;
using namespace quilmora::kernel;

namespace {

// Used as the degree that Hermite patches must have, as the degree of interpolated splines and as
// the limit for force_cubic.
constexpr int kCubic = 3;
// Keeps the products of counts far from overflowing.
constexpr int kMostPieces = 1'000'000;

// Passes only finite values in strictly rising order. Comparing neighbours with greater_equal
// finds a repeat as well as a fall, so 0, 1, 1 is refused. An empty list or a single finite value
// passes.
void RequireRising(std::span<const double> values) {
  Require(std::ranges::all_of(values, [](double value) { return std::isfinite(value); }) &&
              std::ranges::adjacent_find(values, std::greater_equal()) == values.end(),
          PK_ERROR_bad_value, "the parameters do not increase");
}

Pieces PiecesFromC(int degree, int count, const double* breakpoints) {
  // The count is checked before it sizes anything or bounds a read of the caller's breakpoints.
  Require(degree >= 1 && degree <= nurbs::kMaxDegree && count >= 1 && count <= kMostPieces,
          PK_ERROR_bad_value, "a degree or a count of pieces is out of range");
  // Without breakpoints the pieces divide 0 to 1.
  if (breakpoints == nullptr) return {degree, Subdivided({0, 1}, count)};
  // There is one breakpoint more than there are pieces, so a count of 3 reads four numbers from
  // the caller.
  Pieces pieces{degree, {breakpoints, breakpoints + count + 1}};
  RequireRising(pieces.breaks);
  return pieces;
}

// Reads count vectors packed one after another, with dimension numbers to each. In two dimensions
// the third component is not read, so numbers 1, 2, 3, 4 make two vectors that start 1, 2 and 3,
// 4.
std::vector<Vec3> VectorsFromC(const double* numbers, std::size_t count, int dimension) {
  Require(dimension == 2 || dimension == 3, PK_ERROR_bad_value, "the dimension is not 2 or 3");
  const double* number = &Arg(numbers);
  std::vector<Vec3> vectors(count);
  for (Vec3& vector : vectors) {
    for (int axis = 0; axis < dimension; ++axis) vector[axis] = *number++;
    Require(IsFinite(vector), PK_ERROR_bad_value, "a coefficient is not finite");
  }
  return vectors;
}

// A B-curve records its own dimension, while a curve of another class counts as three-dimensional.
int DimensionOf(const Curve& curve) {
  const auto* bcurve = curve.As<BCurve>();
  return bcurve ? bcurve->dimension : 3;
}

}  // namespace

PK_ERROR_code_t PK_BCURVE_create_piecewise(const PK_BCURVE_piecewise_sf_t* form,
                                           PK_CURVE_t* bcurve) {
  return Making(bcurve, [&](Session& session) {
    Require(Arg(form).rep == PK_PIECEWISE_rep_polynomial, PK_ERROR_bad_value,
            "a curve's pieces must be polynomials");
    // The pieces come first because their coefficient count decides how many vectors are read from
    // the caller. VectorsFromC also checks form->dim before the curve is built with it.
    const Pieces pieces = PiecesFromC(form->degree, form->n_segments, form->breakpoints);
    const std::vector<Vec3> coefficients =
        VectorsFromC(form->coeffs, pieces.CoefficientCount(), form->dim);
    return session.AddGeometry(
        std::make_shared<BCurve>(PolynomialCurve(pieces, coefficients), false, form->dim));
  });
}

PK_ERROR_code_t PK_BSURF_create_piecewise(const PK_BSURF_piecewise_sf_t* form, PK_SURF_t* bsurf) {
  return Making(bsurf, [&](Session& session) {
    const bool hermite = Arg(form).rep == PK_PIECEWISE_rep_hermite;
    // The Hermite form is accepted only when both degrees are 3. The polynomial form leaves the
    // degrees to the range check in PiecesFromC, and another form is refused.
    Require(hermite ? form->u_degree == kCubic && form->v_degree == kCubic
                    : form->rep == PK_PIECEWISE_rep_polynomial,
            PK_ERROR_bad_value, "the patches must be polynomials or Hermite bicubics");
    const Pieces u = PiecesFromC(form->u_degree, form->n_u_patches, form->u_breakpoints);
    const Pieces v = PiecesFromC(form->v_degree, form->n_v_patches, form->v_breakpoints);
    // The leading size_t makes the product wide: counts of 100,000 by 100,000 give 10,000,000,000,
    // which a 32-bit int cannot hold.
    const std::vector<Vec3> vectors =
        VectorsFromC(form->coeffs, std::size_t{1} * u.CoefficientCount() * v.CoefficientCount(), 3);
    return session.AddGeometry(std::make_shared<BSurface>(
        hermite ? HermiteSurface(u, v, vectors) : PolynomialSurface(u, v, vectors)));
  });
}

// Gives the patches back as polynomials, even for a surface that was created from Hermite data,
// since only the spline is looked at here.
PK_ERROR_code_t PK_BSURF_ask_piecewise(PK_SURF_t bsurf, PK_BSURF_piecewise_sf_t* form) {
  return InSession([&](Session& session) {
    PK_BSURF_piecewise_sf_t& result = Out(form);
    const nurbs::Surface& spline = session.GetGeometry<BSurface>(bsurf)->spline;
    // The form has three numbers to a coefficient and no place for a weight, so a rational surface
    // cannot be described by it.
    Require(!spline.IsRational(), PK_ERROR_wrong_entity, "the surface is rational");
    std::vector<double> numbers;
    // Flattened to x, y, z in turn, the same packing that VectorsFromC reads for dimension 3.
    for (const Vec3& vector : PolynomialPatches(spline))
      numbers.insert(numbers.end(), {vector.x, vector.y, vector.z});
    result = {spline.DegreeU(),
              spline.DegreeV(),
              spline.KnotsU().SpanCount(),
              spline.KnotsV().SpanCount(),
              PK_PIECEWISE_rep_polynomial,
              NewArray(numbers)};
  });
}

// Interpolates a cubic through the positions at the given parameters, with the derivative at both
// ends set by the caller. Positions and parameters share one count and are matched by index.
PK_ERROR_code_t PK_BCURVE_create_splinewise(const PK_BCURVE_splinewise_sf_t* form,
                                            PK_CURVE_t* bcurve) {
  return Making(bcurve, [&](Session& session) {
    const std::span<const double> parameters = ArrayArg(Arg(form).n_positions, form->parameters);
    Require(parameters.size() >= 2, PK_ERROR_bad_value, "a spline needs two positions");
    // Two positions at one parameter would ask the curve to be in two places at once, so repeats
    // are refused along with falls.
    RequireRising(parameters);
    std::vector<Vec3> points;
    for (const PK_VECTOR_t& position : ArrayArg(form->n_positions, form->positions))
      points.push_back(FromC(position));
    return session.AddGeometry(std::make_shared<BCurve>(nurbs::Interpolate(
        points, parameters, kCubic, FromC(form->start_derivative), FromC(form->end_derivative))));
  });
}

// Maps the spline onto the new interval and puts the result under the same tag, so the caller's
// tag stays in use. Periodicity and dimension are carried over from the old curve.
PK_ERROR_code_t PK_BCURVE_reparameterise(PK_CURVE_t bcurve, PK_INTERVAL_t interval) {
  return Guarded([&](Session& session) {
    const auto curve = session.GetGeometry<BCurve>(bcurve);
    const Interval range = FromC(interval);
    // Equal ends are refused as well as reversed ones, and a NaN end fails the comparison too.
    Require(range.low < range.high, PK_ERROR_bad_interval, "the interval is empty");
    session.ReplaceGeometry(
        bcurve, std::make_shared<BCurve>(curve->spline.MappedTo(range), curve->Param().periodic,
                                         curve->dimension));
  });
}

PK_ERROR_code_t PK_BCURVE_combine(int n_bcurves, const PK_CURVE_t bcurves[], PK_CURVE_t* combined) {
  return Making(combined, [&](Session& session) {
    std::vector<std::shared_ptr<const BCurve>> curves;
    // The result takes the highest dimension among the curves: 2 and 2 stay 2, while a single 3
    // makes it 3.
    int dimension = 2;
    for (const Tag tag : ArrayArg(n_bcurves, bcurves)) {
      curves.push_back(session.GetGeometry<BCurve>(tag));
      dimension = std::max(dimension, curves.back()->dimension);
    }
    return session.AddGeometry(
        std::make_shared<BCurve>(Combined(curves, session.precision), false, dimension));
  });
}

// Tries an exact spline first and falls back to a fit where there is none or where the exact one
// breaks a condition the caller set.
PK_ERROR_code_t PK_CURVE_make_bcurve(PK_CURVE_t curve, PK_INTERVAL_t interval, bool force_cubic,
                                     bool force_non_rational, double tolerance, PK_CURVE_t* bcurve,
                                     bool* is_exact) {
  return Making(bcurve, [&](Session& session) {
    const Path path = PathFromC(session, curve, interval);
    std::optional<nurbs::Curve> spline = ExactSpline(*path.curve, path.range);
    // A rational spline fails under force_non_rational, and one of degree 5 fails under
    // force_cubic. A degree below 3 does not fail, because it can be raised without changing the
    // shape.
    const bool exact = spline && !(force_non_rational && spline->IsRational()) &&
                       !(force_cubic && spline->Degree() > kCubic);
    if (!exact) {
      spline = FittedSpline(*path.curve, path.range, ToleranceFromC(tolerance));
    } else if (force_cubic) {
      // A degree of 2 is raised by 1 and a cubic by 0. The test above has ruled out a negative
      // difference.
      spline = nurbs::ElevateDegree(*spline, kCubic - spline->Degree());
    }
    if (is_exact != nullptr) *is_exact = exact;
    return session.AddGeometry(
        std::make_shared<BCurve>(std::move(*spline), false, DimensionOf(*path.curve)));
  });
}

PK_ERROR_code_t PK_CURVE_make_bcurve_2(PK_CURVE_t curve, PK_INTERVAL_t interval, double tolerance,
                                       PK_CURVE_t* bcurve) {
  return PK_CURVE_make_bcurve(curve, interval, false, false, tolerance, bcurve, nullptr);
}

PK_ERROR_code_t PK_SURF_make_bsurf_2(PK_SURF_t surf, PK_UVBOX_t box, double tolerance,
                                     PK_SURF_t* bsurf, bool* is_exact) {
  return Making(bsurf, [&](Session& session) {
    const SurfacePtr surface = session.GetSurface(surf);
    // Exactness is judged by class: only a surface that is already a B-surface counts as exact.
    const bool exact = surface->As<BSurface>() != nullptr;
    if (is_exact != nullptr) *is_exact = exact;
    // A piece that is no longer closed is not periodic either.
    return session.AddGeometry(std::make_shared<BSurface>(
        ToSpline(*surface, FromC(box), ToleranceFromC(tolerance)),
        exact && surface->Param(kU).periodic, exact && surface->Param(kV).periodic));
  });
}

// Fits even where the surface is already a B-surface, unlike PK_SURF_make_bsurf_2, which hands the
// choice to ToSpline.
PK_ERROR_code_t PK_BSURF_create_fitted(PK_SURF_t surf, PK_UVBOX_t box, double tolerance,
                                       PK_SURF_t* bsurf) {
  return Making(bsurf, [&](Session& session) {
    return session.AddGeometry(std::make_shared<BSurface>(
        FittedSpline(*session.GetSurface(surf), FromC(box), ToleranceFromC(tolerance))));
  });
}

// Counts the creases separately for the two directions. Their parameters are not returned.
PK_ERROR_code_t PK_BSURF_find_g1_discontinuity(PK_SURF_t bsurf, int* n_in_u, int* n_in_v) {
  return InSession([&](Session& session) {
    const auto surface = session.GetGeometry<BSurface>(bsurf);
    Arg(n_in_u) = static_cast<int>(Creases(*surface, kU).size());
    Arg(n_in_v) = static_cast<int>(Creases(*surface, kV).size());
  });
}

PK_ERROR_code_t PK_CURVE_spin_2(PK_CURVE_t curve, PK_AXIS1_sf_t axis, PK_SURF_t* spun) {
  return Making(spun, [&](Session& session) {
    return session.AddGeometry(std::make_shared<SpunSurface>(
        session.GetCurve(curve), FromC(axis.location), FromC(axis.axis)));
  });
}

// Both curves are limited to their intervals before they are met, and the session's precision
// decides what counts as a meeting. The parameters go out as an array, and no geometry is added.
PK_ERROR_code_t PK_CURVE_intersect_curve(PK_CURVE_t first, PK_INTERVAL_t first_interval,
                                         PK_CURVE_t second, PK_INTERVAL_t second_interval,
                                         int* n_points, double** parameters) {
  return InSession([&](Session& session) {
    GiveArray(Meetings(PathFromC(session, first, first_interval),
                       PathFromC(session, second, second_interval), session.precision),
              n_points, parameters);
  });
}

PK_ERROR_code_t PK_CURVE_embed_in_surf_2(PK_CURVE_t bcurve, PK_SURF_t surf, PK_CURVE_t* spcurve) {
  return Making(spcurve, [&](Session& session) {
    return session.AddGeometry(
        Embedded(*session.GetGeometry<BCurve>(bcurve), session.GetSurface(surf)));
  });
}

// One curve can give several SP-curves, one for each piece that the projection returns, and their
// tags keep the order of the pieces. A piece's range is not passed on.
PK_ERROR_code_t PK_CURVE_make_spcurves_2(PK_CURVE_t curve, PK_INTERVAL_t interval, PK_SURF_t surf,
                                         double tolerance, int* n_spcurves, PK_CURVE_t** spcurves) {
  return Guarded([&](Session& session) {
    // Both outputs are dealt with before the projection, ahead of adding geometry to the session.
    Out(n_spcurves);
    Out(spcurves);
    std::vector<Tag> tags;
    for (const Path& piece : Projected(PathFromC(session, curve, interval),
                                       session.GetSurface(surf), ToleranceFromC(tolerance))) {
      tags.push_back(session.AddGeometry(piece.curve));
    }
    GiveArray(tags, n_spcurves, spcurves);
  });
}
