// geometry.cpp: asks the kernel for standard forms, and converts them to millimetres.
#include "translation/tree/geometry.h"

#include "nurbs/edit.h"
#include "translation/kernel_calls.h"

namespace quilmora::translation {
namespace {

// For lengths only: directions, angles, knots and weights keep the kernel's values.
constexpr double kScale = kMillimetresPerMetre;
// How closely a spline follows a wire that it cannot equal, in metres.
constexpr double kWireTolerance = 1e-6;

// Turns the kernel's error code into an empty optional, so that callers can try a form and move on
// when it is refused.
template <class Form>
std::optional<Form> AskForm(PK_ERROR_code_t (*ask)(int, Form*), PK_ENTITY_t entity) {
  Form form{};
  return ask(entity, &form) == PK_ERROR_no_errors ? std::optional(form) : std::nullopt;
}

// The kernel gives only z and x. Taking y as z cross x makes the frame right-handed: z (0, 0, 1)
// and x (1, 0, 0) give y (0, 1, 0). Only the origin is scaled, which keeps the axes at unit
// length.
Transform FrameOf(const PK_AXIS2_sf_t& basis) {
  const Vec3 x = FromKernel(basis.ref_direction), z = FromKernel(basis.axis);
  return {x, Cross(z, x), z, FromKernel(basis.location) * kScale};
}

// These two free the kernel's arrays.
std::vector<nurbs::KnotRun> TakeKnots(const PK_KNOTS_sf_t& form) {
  // The two arrays run in parallel: values 0 and 1 with multiplicities 4 and 4 become the runs (0,
  // 4) and (1, 4).
  const std::vector<double> values = TakeArray(form.n_knots, form.knots);
  const std::vector<int> multiplicities = TakeArray(form.n_knots, form.multiplicities);
  std::vector<nurbs::KnotRun> runs;
  for (std::size_t i = 0; i < values.size(); ++i) runs.push_back({values[i], multiplicities[i]});
  return runs;
}

// `vertex_dim` counts the weight too. A rational vertex of 4 numbers has dimension 3 and its
// weight at index 3; a rational one of 3 numbers is two-dimensional, so z is 0 and the weight is
// at index 2. A vertex without a weight gets 1.
template <class Form>
std::vector<nurbs::HPoint> TakeVertices(const Form& form, int count, double scale) {
  const std::vector<double> numbers = TakeArray(count * form.vertex_dim, form.vertices);
  const int dimension = form.vertex_dim - form.is_rational;
  std::vector<nurbs::HPoint> points;
  for (auto at = numbers.begin(); at != numbers.end(); at += form.vertex_dim)
    points.push_back({at[0] * scale, at[1] * scale, dimension == 3 ? at[2] * scale : 0,
                      form.is_rational ? at[dimension] : 1});
  return points;
}

}  // namespace

std::optional<Vec3> GetPosition(PK_VERTEX_t vertex) {
  const auto position = AskForm(PK_POINT_ask, Ask(PK_VERTEX_ask_point, vertex));
  return position ? std::optional(FromKernel(*position) * kScale) : std::nullopt;
}

// Tries the exact forms first, a line and then a circle, and leaves every other class to a spline.
std::optional<CurveForm> GetCurveForm(PK_EDGE_t edge) {
  const auto use = AskForm(PK_EDGE_ask_geometry, edge);
  if (!use) return std::nullopt;
  if (use->curve_class == PK_CLASS_line)
    return LineForm{FromKernel(use->ends[0]) * kScale, FromKernel(use->ends[1]) * kScale};
  // Asked without looking at the class: a refusal leads on to the spline. The interval is already
  // the arc's angles, so it is not scaled.
  if (const auto circle = AskForm(PK_CIRCLE_ask, use->curve))
    return ArcForm{FrameOf(circle->basis_set), circle->radius * kScale, FromKernel(use->interval)};

  PK_CURVE_t spline = PK_ENTITY_null;
  // Runs in the kernel's metres, as the tolerance does; GetBCurve scales the result afterwards.
  // Only an ellipse is forced to be non-rational, so other curves may keep their weights.
  PK_CURVE_make_bcurve(use->curve, use->interval, /*force_cubic=*/false,
                       /*force_non_rational=*/use->curve_class == PK_CLASS_ellipse, kWireTolerance,
                       &spline, nullptr);
  return GetBCurve(spline, kScale);
}

std::optional<SurfaceForm> GetSurfaceForm(PK_SURF_t surface) {
  // A surface whose form cannot be asked has no data: none, for its exporter to say so.
  switch (Ask(PK_ENTITY_ask_class, surface)) {
    case PK_CLASS_plane: {
      const auto plane = AskForm(PK_PLANE_ask, surface);
      if (!plane) return std::nullopt;
      return PlaneForm{FrameOf(plane->basis_set)};
    }
    case PK_CLASS_cyl: {
      const auto cylinder = AskForm(PK_CYL_ask, surface);
      if (!cylinder) return std::nullopt;
      return CylinderForm{FrameOf(cylinder->basis_set), cylinder->radius * kScale};
    }
    case PK_CLASS_cone: {
      const auto cone = AskForm(PK_CONE_ask, surface);
      if (!cone) return std::nullopt;
      // The half angle is in radians, so only the radius is scaled.
      return ConeForm{FrameOf(cone->basis_set), cone->radius * kScale, cone->semi_angle};
    }
    case PK_CLASS_sphere: {
      const auto sphere = AskForm(PK_SPHERE_ask, surface);
      if (!sphere) return std::nullopt;
      return SphereForm{FrameOf(sphere->basis_set), sphere->radius * kScale};
    }
    case PK_CLASS_torus: {
      const auto torus = AskForm(PK_TORUS_ask, surface);
      if (!torus) return std::nullopt;
      return TorusForm{FrameOf(torus->basis_set), torus->major_radius * kScale,
                       torus->minor_radius * kScale};
    }
    default:
      // Any other class is asked for as a B-surface, and gives none if the kernel refuses.
      return GetBSurface(surface);
  }
}

// The try block spans the whole function, so knots or points that the nurbs classes reject give
// none, as a refusal by the kernel does.
std::optional<nurbs::Curve> GetBCurve(PK_CURVE_t bcurve, double scale) try {
  const auto form = AskForm(PK_BCURVE_ask, bcurve);
  if (!form) return std::nullopt;
  // Knots and vertices are both taken before any nurbs object is built, so the kernel's arrays are
  // already freed if a constructor throws.
  const std::vector<nurbs::KnotRun> knots = TakeKnots(form->t);
  // The caller picks the scale because not every curve holds lengths: fin curves in (u, v) pass 1,
  // wires pass `kScale`.
  std::vector<nurbs::HPoint> points = TakeVertices(*form, form->t.n_vertices, scale);
  return nurbs::Clamped(nurbs::Curve(nurbs::KnotVector::FromRuns(form->t.degree, knots),
                                     std::move(points), form->is_rational));
} catch (const nurbs::Error&) {
  return std::nullopt;
}

std::optional<nurbs::Surface> GetBSurface(PK_SURF_t bsurface) try {
  const auto form = AskForm(PK_BSURF_ask, bsurface);
  if (!form) return std::nullopt;
  const std::vector<nurbs::KnotRun> u = TakeKnots(form->u), v = TakeKnots(form->v);
  // One vertex for each pair of u and v places, so 4 by 5 makes 20, handed on in the kernel's
  // order.
  std::vector<nurbs::HPoint> points =
      TakeVertices(*form, form->u.n_vertices * form->v.n_vertices, kScale);
  return nurbs::Clamped(nurbs::Surface(nurbs::KnotVector::FromRuns(form->u.degree, u),
                                       nurbs::KnotVector::FromRuns(form->v.degree, v),
                                       std::move(points), form->is_rational));
} catch (const nurbs::Error&) {
  return std::nullopt;
}

// Unlike the forms above, the translation is not multiplied by `kScale`.
Transform GetTransform(PK_TRANSF_t transform) {
  const auto form = transform ? AskForm(PK_TRANSF_ask, transform) : std::nullopt;
  // A transform that the kernel refuses to describe also gives the identity.
  if (!form) return {};
  // The row index comes first, so an axis is read down a column; column 3 is the translation, from
  // m[0][3], m[1][3] and m[2][3].
  const auto column = [&m = form->matrix](int c) { return Vec3{m[0][c], m[1][c], m[2][c]}; };
  return {column(0), column(1), column(2), column(3)};
}

}  // namespace quilmora::translation
