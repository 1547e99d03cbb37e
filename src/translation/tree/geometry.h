// geometry.h: kernel geometry as values, in millimetres and radians. Every frame is right-handed
// and orthonormal, and every spline is clamped.
#pragma once
#include <quilmora/kernel/types.h>

#include <optional>
#include <variant>

#include "nurbs/curve.h"
#include "nurbs/surface.h"

namespace quilmora::translation {

inline constexpr double kMillimetresPerMetre = 1000;

struct LineForm {
  Vec3 start, end;
};

// About the frame's z, with angles counted from its x.
struct ArcForm {
  Transform frame;
  double radius = 0;
  Interval angles;
};

using CurveForm = std::variant<LineForm, ArcForm, nurbs::Curve>;

// The frame's z is the normal or the axis. quilmora/kernel/geometry.h gives the parameterisations.
struct PlaneForm {
  Transform frame;
};

struct CylinderForm {
  Transform frame;
  double radius = 0;
};

struct ConeForm {
  Transform frame;
  double radius = 0;
  double halfAngle = 0;
};

struct SphereForm {
  Transform frame;
  double radius = 0;
};

struct TorusForm {
  Transform frame;
  double majorRadius = 0;
  double minorRadius = 0;
};

using SurfaceForm =
    std::variant<PlaneForm, CylinderForm, ConeForm, SphereForm, TorusForm, nurbs::Surface>;

// Each is empty if the kernel refuses, or the entity is of no class above.

std::optional<Vec3> GetPosition(PK_VERTEX_t vertex);
// The stretch of curve that a wire's edge follows. An ellipse becomes a non-rational spline.
std::optional<CurveForm> GetCurveForm(PK_EDGE_t edge);
std::optional<SurfaceForm> GetSurfaceForm(PK_SURF_t surface);
// Its coordinates are multiplied by `scale`; a two-dimensional one has z = 0.
std::optional<nurbs::Curve> GetBCurve(PK_CURVE_t bcurve, double scale);
std::optional<nurbs::Surface> GetBSurface(PK_SURF_t bsurface);

// The placement that a kernel transform stands for, in metres; the identity for the null tag.
Transform GetTransform(PK_TRANSF_t transform);

}  // namespace quilmora::translation
