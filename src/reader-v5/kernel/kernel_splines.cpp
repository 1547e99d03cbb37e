// kernel_splines.cpp: lays knots and control points out in the kernel's standard forms.
#include "reader-v5/kernel/kernel_splines.h"

#include "nurbs/edit.h"
#include "reader-v5/kernel/import_tolerances.h"
#include "reader-v5/kernel/partitions.h"

namespace quilmora::reader {

KnotsToDistinct::KnotsToDistinct(const nurbs::KnotVector& knots)
    : degree_(knots.Degree()), pointCount_(knots.PointCount()) {
  // The knots 0 0 0 1 1 1 become the values 0 1 with the multiplicities 3 3.
  for (const auto& [value, multiplicity] : knots.Runs()) {
    values_.push_back(value);
    multiplicities_.push_back(multiplicity);
  }
}

// The form borrows both arrays, so this object must outlive the kernel call that reads the form.
PK_KNOTS_sf_t KnotsToDistinct::Form(bool periodic) {
  return {degree_, pointCount_, CountOf(values_), values_.data(), multiplicities_.data(), periodic};
}

namespace {

// Rational points are stored as weighted coordinates followed by the weight. With a scale of
// 0.001, the point (10, 0, 0) of weight 0.5 becomes 0.005, 0, 0, 0.5: the scale must not touch the
// weight. In two dimensions the third coordinate is left out.
std::vector<double> Vertices(const std::vector<nurbs::HPoint>& points, int dimension, bool rational,
                             double scale) {
  std::vector<double> vertices;
  vertices.reserve(points.size() * (dimension + rational));
  for (const nurbs::HPoint& point : points) {
    const Vec3 weighted = point.Euclidean() * (point.w * scale);
    for (int axis = 0; axis < dimension; ++axis) vertices.push_back(weighted[axis]);
    if (rational) vertices.push_back(point.w);
  }
  return vertices;
}

PK_CURVE_t MakeBCurve(const nurbs::Curve& curve, int dimension, double scale, bool periodic) {
  const bool rational = curve.IsRational();
  KnotsToDistinct knots(curve.Knots());
  std::vector<double> vertices = Vertices(curve.Points(), dimension, rational, scale);
  const PK_BCURVE_sf_t form{knots.Form(periodic), dimension + rational, rational, vertices.data()};
  return Ask(PK_BCURVE_create, &form);
}

}  // namespace

PK_CURVE_t NurbsCurveToBCurve(const nurbs::Curve& curve) {
  return MakeBCurve(curve, 3, kMetresPerMillimetre, curve.IsClosed());
}

// The scale is 1 because NurbsSurfaceToBSurf leaves the surface's knots unscaled, and these points
// are parameters in that same range. The curve is kept open even if its ends meet.
PK_CURVE_t UvCurveToBCurve(const nurbs::Curve& curve) { return MakeBCurve(curve, 2, 1, false); }

UvCurveForm::UvCurveForm(const nurbs::Curve& curve)
    : knots_(curve.Knots()),
      rational_(curve.IsRational()),
      vertices_(Vertices(curve.Points(), 2, rational_, 1)) {}

PK_BCURVE_sf_t UvCurveForm::Form() {
  return {knots_.Form(false), 2 + rational_, rational_, vertices_.data()};
}

PK_CURVE_t UvCurveForm::Embed(PK_SURF_t surface) {
  const PK_BCURVE_sf_t form = Form();
  return Ask(PK_BCURVE_embed_in_surf, &form, surface);
}

PK_SURF_t NurbsSurfaceToBSurf(const nurbs::Surface& surface) {
  const bool rational = surface.IsRational();
  KnotsToDistinct u(surface.KnotsU()), v(surface.KnotsV());
  std::vector<double> vertices = Vertices(surface.Points(), 3, rational, kMetresPerMillimetre);
  // Each direction is tested by itself, so a tube closed only around U is periodic in U and open
  // in V.
  const PK_BSURF_sf_t form{u.Form(nurbs::IsClosed(surface, nurbs::Direction::kU)),
                           v.Form(nurbs::IsClosed(surface, nurbs::Direction::kV)), 3 + rational,
                           rational, vertices.data()};
  return Ask(PK_BSURF_create, &form);
}

}  // namespace quilmora::reader
