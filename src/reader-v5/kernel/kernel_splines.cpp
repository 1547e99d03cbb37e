// kernel_splines.cpp: lays knots and control points out in the kernel's standard forms.
#include "reader-v5/kernel/kernel_splines.h"

#include "reader-v5/kernel/import_tolerances.h"
#include "reader-v5/kernel/partitions.h"

namespace quilmora::reader {
namespace {

// Owns the arrays of one direction's form.
class KnotsToDistinct {
 public:
  explicit KnotsToDistinct(const nurbs::KnotVector& knots) : knots_(knots) {
    for (const auto& [value, multiplicity] : knots.Runs()) {
      values_.push_back(value);
      multiplicities_.push_back(multiplicity);
    }
  }

  PK_KNOTS_sf_t Form(bool periodic) {
    return {knots_.Degree(), knots_.PointCount(),    CountOf(values_),
            values_.data(),  multiplicities_.data(), periodic};
  }

 private:
  const nurbs::KnotVector& knots_;
  std::vector<double> values_;
  std::vector<int> multiplicities_;
};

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

// make(form) hands the form to the kernel.
template <class Make>
PK_CURVE_t WithBCurveForm(const nurbs::Curve& curve, int dimension, double scale, bool periodic,
                          Make&& make) {
  const bool rational = curve.IsRational();
  KnotsToDistinct knots(curve.Knots());
  std::vector<double> vertices = Vertices(curve.Points(), dimension, rational, scale);
  const PK_BCURVE_sf_t form{knots.Form(periodic), dimension + rational, rational, vertices.data()};
  return make(form);
}

PK_CURVE_t MakeBCurve(const nurbs::Curve& curve, int dimension, double scale, bool periodic) {
  return WithBCurveForm(curve, dimension, scale, periodic,
                        [](const PK_BCURVE_sf_t& form) { return Ask(PK_BCURVE_create, &form); });
}

}  // namespace

PK_CURVE_t NurbsCurveToBCurve(const nurbs::Curve& curve, bool periodic) {
  return MakeBCurve(curve, 3, kMetresPerMillimetre, periodic);
}

PK_CURVE_t UvCurveToBCurve(const nurbs::Curve& curve) { return MakeBCurve(curve, 2, 1, false); }

PK_CURVE_t UvCurveToSpCurve(const nurbs::Curve& curve, PK_SURF_t surface) {
  return WithBCurveForm(curve, 2, 1, false, [surface](const PK_BCURVE_sf_t& form) {
    return Ask(PK_BCURVE_embed_in_surf, &form, surface);
  });
}

PK_SURF_t NurbsSurfaceToBSurf(const nurbs::Surface& surface, bool periodicU, bool periodicV) {
  const bool rational = surface.IsRational();
  KnotsToDistinct u(surface.KnotsU()), v(surface.KnotsV());
  std::vector<double> vertices = Vertices(surface.Points(), 3, rational, kMetresPerMillimetre);
  const PK_BSURF_sf_t form{u.Form(periodicU), v.Form(periodicV), 3 + rational, rational,
                           vertices.data()};
  return Ask(PK_BSURF_create, &form);
}

}  // namespace quilmora::reader
