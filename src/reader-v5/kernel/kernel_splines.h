// kernel_splines.h: hands NURBS values to the kernel.
#pragma once
#include <quilmora/kernel.h>

#include <vector>

#include "nurbs/curve.h"
#include "nurbs/surface.h"

namespace quilmora::reader {

// Each returns the null tag if the kernel refuses. Knots are never scaled.

// From millimetres. A curve whose ends meet is made periodic.
PK_CURVE_t NurbsCurveToBCurve(const nurbs::Curve& curve);
// A curve in a surface's parameters, as it is.
PK_CURVE_t UvCurveToBCurve(const nurbs::Curve& curve);
// The arrays of one direction's form.
class KnotsToDistinct {
 public:
  explicit KnotsToDistinct(const nurbs::KnotVector& knots);
  // Points into this.
  PK_KNOTS_sf_t Form(bool periodic);

 private:
  int degree_, pointCount_;
  std::vector<double> values_;
  std::vector<int> multiplicities_;
};

// A curve in a surface's parameters laid out for the kernel. Making it asks nothing of the
// kernel, so it may be made on any thread and handed over on the kernel's.
class UvCurveForm {
 public:
  explicit UvCurveForm(const nurbs::Curve& curve);

  // Points into this.
  PK_BCURVE_sf_t Form();
  // The same curve put on the surface, as an SP-curve.
  PK_CURVE_t Embed(PK_SURF_t surface);

 private:
  KnotsToDistinct knots_;
  bool rational_;
  std::vector<double> vertices_;
};

// From millimetres. A surface is made periodic in each direction in which its sides meet.
PK_SURF_t NurbsSurfaceToBSurf(const nurbs::Surface& surface);

}  // namespace quilmora::reader
