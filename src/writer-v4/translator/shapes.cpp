// shapes.cpp: kernel geometry as V4 polynomials.
#include "writer-v4/translator/shapes.h"

#include "common/overloaded.h"
#include "common/scope_exit.h"
#include "translation/kernel_calls.h"
#include "writer-v4/store/topology.h"
#include "writer-v4/store/wireframe.h"
#include "writer-v4/translator/approximation.h"

namespace quilmora::v4 {
namespace {

using namespace translation;

using CurveLoops = std::vector<std::vector<V4PatchCurve>>;

// Gives callers one way to refuse unreadable geometry: an empty optional becomes an exception,
// which callers let through. The optional comes by value, so its content can be moved out.
template <class Value>
Value Known(std::optional<Value> value) {
  if (!value) throw std::runtime_error("its geometry cannot be read");
  return std::move(*value);
}

// A reversed arc gets negated, exchanged angles and a y axis turned round, which give the same
// points in the opposite order. An arc from 0.5 to 2 becomes -2 to -0.5.
V4ConicData CircleOf(const ArcForm& arc, bool reversed) {
  const Interval angles = reversed ? Interval{-arc.angles.high, -arc.angles.low} : arc.angles;
  // Shifts the start by whole turns into 0 to 2π and keeps the length, so the end may exceed 2π:
  // -2 to -0.5 becomes about 4.283 to 5.783.
  const double start = angles.low - kTwoPi * std::floor(angles.low / kTwoPi);
  const PlaneFrame plane{arc.frame.origin, arc.frame.x, reversed ? -arc.frame.y : arc.frame.y};
  return V4_CircleToConic({plane, plane.origin, {start, start + angles.Length()}}, arc.radius);
}

// V4 holds an ellipse exactly, as it does a circle, so it is not fitted.
std::optional<V4ConicData> EllipseOf(PK_EDGE_t edge) {
  // Any other class yields nothing, and CreateEdgeCurve then goes on to the forms that
  // GetCurveForm knows.
  const auto use = Ask<PK_CURVE_use_t>(PK_EDGE_ask_geometry, edge);
  if (use.curve_class != PK_CLASS_ellipse) return std::nullopt;
  const auto form = Ask<PK_ELLIPSE_sf_t>(PK_ELLIPSE_ask, use.curve);
  const Vec3 x = FromKernel(form.basis_set.ref_direction), z = FromKernel(form.basis_set.axis);
  // Run backwards, it is the same ellipse with y turned round and the angles negated.
  const Vec3 y = use.sense ? Cross(z, x) : -Cross(z, x);
  const Interval angles = use.sense ? Interval{use.interval.low, use.interval.high}
                                    : Interval{-use.interval.high, -use.interval.low};
  const double start = angles.low - kTwoPi * std::floor(angles.low / kTwoPi);
  const PlaneFrame plane{FromKernel(form.basis_set.location) * kMillimetresPerMetre, x, y};
  return V4_EllipseToConic({plane, plane.origin, {start, start + angles.Length()}},
                           form.major_radius * kMillimetresPerMetre,
                           form.minor_radius * kMillimetresPerMetre);
}

// `place` takes each fin's curve from the kernel's parameters into those of the support.
CurveLoops BoundariesOf(const CPsSurface& face, const SurfaceFunction& surface, double tolerance,
                        const std::function<V4PatchCurve(const V4PolyCurve&)>& place) {
  CurveLoops loops;
  for (const CPsContour& contour : face.contours) {
    loops.emplace_back();
    for (const CPsEdgeBrep& fin : contour.edges) {
      V4PatchCurve curve = place(ToPolynomials(fin.pcurve, tolerance, surface));
      // The support of a face against its surface has u and v exchanged, so its boundaries must
      // follow. This comes after `place`, which splits curves by the breaks of the surface before
      // its exchange.
      if (!face.sense) V4_SwapPatchCurveUV(curve);
      loops.back().push_back(fin.positive ? std::move(curve)
                                          : C5PolyBlockReverse(std::move(curve)));
    }
  }
  return loops;
}

Element CreateFlatFace(Context& context, const Label& label, const CPsSurface& face,
                       const Transform& frame) {
  PlaneFrame plane{frame.origin, frame.x, frame.y};
  constexpr double kScale = kMillimetresPerMetre;
  const CurveLoops loops = BoundariesOf(
      face,
      [](Vec2 uv) {
        // The depth along the normal is zero and the frame is left out: the function works in the
        // plane's own axes, scaled like the curves placed below.
        return kScale * Vec3{uv.x, uv.y, 0};
      },
      context.FitTolerance(),
      [](const V4PolyCurve& curve) {
        return PlanarEdgeBlock(C5PolyBlockTransform({{kScale, 0, 0}, {0, kScale, 0}}, curve));
      });
  // Exchanging the axes turns the normal over and matches the exchange of u and v in BoundariesOf;
  // one without the other would mirror the outline.
  if (!face.sense) V4_SwapFrameAxes(plane);
  return V4_CreatePlaneFace(context.model, label, plane, loops);
}

// No patch turns through more than a right angle, which keeps the joints smooth.
std::array<std::vector<double>, 2> FirstBreaks(const CPsSurface& face) {
  const bool bendsInV = face.type == TypeCode::kSphere || face.type == TypeCode::kTorus;
  std::array<std::vector<double>, 2> breaks;
  for (const int axis : {0, 1}) {
    // The first parameter is taken as an angle for every type, the second only for spheres and
    // tori; elsewhere the second gets a single piece.
    const double quarters = axis == 0 || bendsInV ? face.box[axis].Length() / (kPi / 2) : 1;
    // A full turn makes 4 pieces and so 5 breaks. The small allowance keeps a quarter turn with
    // rounding noise from being cut in two.
    const double pieces = std::clamp(std::ceil(quarters - kNegligible), 1.0, 4.0);
    for (int i = 0; i <= pieces; ++i) breaks[axis].push_back(face.box[axis].At(i / pieces));
  }
  return breaks;
}

Element CreateCurvedFace(Context& context, const Label& label, const CPsSurface& face,
                         const nurbs::Surface* spline) {
  // One function serves both the fit of the patches and the boundaries, so both follow the same
  // surface. Kernel points are scaled from metres, spline points are used as they come, and a
  // failed evaluation throws through Known.
  const SurfaceFunction source = [&](Vec2 uv) {
    if (spline) return spline->Evaluate(uv.x, uv.y);
    PK_VECTOR_t point;
    const bool isKnown = PK_SURF_eval(face.surface, {uv.x, uv.y}, &point) == PK_ERROR_no_errors;
    return kMillimetresPerMetre * FromKernel(Known(isKnown ? std::optional(point) : std::nullopt));
  };
  const double tolerance = context.FitTolerance();
  V4PolySurface patches =
      spline ? ToPolynomials(*spline, tolerance) : FitSurface(source, FirstBreaks(face), tolerance);
  // Copied now because `patches` may be moved from below. They stay in the surface's own order of
  // u and v, which the fins' curves still have when they are split.
  const std::vector<double> breaksU = patches.breaksU, breaksV = patches.breaksV;
  // First, so that a surface without patches is refused before its boundaries are split by it.
  Model& model = context.model;
  const Element surface =
      V4_CreateSurface(model, {}, face.sense ? std::move(patches) : C5PolyBlockTranspose(patches));
  V4_SetElementShow(model, surface, false);
  CurveLoops curves = BoundariesOf(face, source, tolerance, [&](const V4PolyCurve& curve) {
    return V4_SplitAtValues(curve, breaksU, breaksV);
  });

  Loops loops;
  for (std::vector<V4PatchCurve>& loop : curves) {
    loops.emplace_back();
    for (V4PatchCurve& curve : loop)
      loops.back().push_back(V4_CreateBoundaryCurve(model, std::move(curve), surface));
  }
  return V4_CreateFaceOnSurface(model, label, surface, loops);
}

}  // namespace

Element CreateEdgeCurve(Context& context, PK_EDGE_t edge, std::string_view name) {
  Model& model = context.model;
  if (const std::optional<V4ConicData> ellipse = EllipseOf(edge))
    return V4_CreateConic(model, name, *ellipse);
  const bool reversed = !Ask<PK_CURVE_use_t>(PK_EDGE_ask_geometry, edge).sense;
  return std::visit(
      Overloaded{
          [&](LineForm line) {
            // The line is taken by value so that its ends can be exchanged here.
            if (reversed) std::swap(line.start, line.end);
            return V4_CreateLine(model, name, Known(V4_LineFromPoints(line.start, line.end)));
          },
          [&](const ArcForm& arc) { return V4_CreateConic(model, name, CircleOf(arc, reversed)); },
          [&](const nurbs::Curve& spline) {
            const V4PolyCurve curve = ToPolynomials(spline, context.FitTolerance());
            return V4_CreateCurve(model, name, reversed ? C5PolyBlockReverse(curve) : curve);
          }},
      Known(GetCurveForm(edge)));
}

Element CreateFace(Context& context, const CPsSurface& face) {
  Model& model = context.model;
  // Suppose the last element is 40 and the face becomes 46 after its support and boundaries. If
  // anything throws, the guard absorbs everything from 41 on; on success `firstLoose` is 47 and
  // the face keeps its parts.
  Element firstLoose = model.LastElement() + 1;
  const ScopeExit dropLooseEnds([&] {
    while (firstLoose <= model.LastElement()) model.Absorb(firstLoose++);
  });

  const std::string name = context.UniqueName(face.attributes.name);
  const SurfaceForm form = Known(GetSurfaceForm(face.surface));
  const auto* plane = std::get_if<PlaneForm>(&form);
  const Element element =
      plane ? CreateFlatFace(context, {name}, face, plane->frame)
            : CreateCurvedFace(context, {name}, face, std::get_if<nurbs::Surface>(&form));
  // The face already exists here, so a throw relies on the guard to take it out again.
  for (const Link& boundary : model[element].links)
    if (!model.IsInsideBox(V4_BoundaryCurveEnds(BoundaryOf(model, boundary.target))[0]))
      throw std::runtime_error("it lies outside the model's space");
  // Must come after the last check that can throw, since from here the guard spares the face and
  // all that was made before it.
  firstLoose = element + 1;
  return element;
}

}  // namespace quilmora::v4
