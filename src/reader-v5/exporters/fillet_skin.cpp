// fillet_skin.cpp: sections sampled five times a spine piece, closer where their spacing jumps.
#include "reader-v5/exporters/fillet_skin.h"

#include <cmath>
#include <numbers>

#include "nurbs/conics.h"
#include "nurbs/error.h"
#include "nurbs/skin.h"
#include "reader-v5/kernel/kernel_splines.h"

namespace quilmora::reader {

// Rebuilds a fillet as a B-spline surface and hands it to the kernel. The overload for any surface
// unwraps the fillet and calls the other one, which picks parameters along the spine, evens out
// jumps in their spacing, cuts a section at each and skins the sections at those same parameters.
// Each section takes its centre from the spine's polynomial, so every step rests on the evaluator
// here. Failure travels up as an empty optional, and one failed section ends the whole skin.
std::optional<std::vector<Vec3>> EvalPolynomial(int degree, std::span<const Vec3> coefficients,
                                                double x, int order) {
  if (degree < 0 || order < 0 || std::ssize(coefficients) <= degree) return std::nullopt;
  std::vector<Vec3> c(coefficients.begin(), coefficients.begin() + degree + 1);
  std::vector<Vec3> points(order + 1);
  // Orders above the degree are not computed; their points stay as the vector made them.
  for (int j = 0; j <= std::min(degree, order); ++j) {
    Vec3 sum;
    // Horner's rule from the highest power down. The coefficients are not shifted between
    // derivatives, hence the index i + j: 1, 2, 3 at x = 2 give 17, then 14, then 6.
    for (int i = degree - j; i >= 0; --i) sum = sum * x + c[i + j];
    points[j] = sum;
    // The next derivative's coefficients.
    for (int i = 0; i + j <= degree; ++i) c[i + j] = c[i + j] * i;
  }
  return points;
}

std::optional<std::vector<Vec3>> CentrePoint(const v5::CC5FilletCR& fillet, double u, int order) {
  const v5::FilletRecord& data = fillet.GetData();
  const v5::SpanParameter at = data.breaks.FindSpan(u);
  // Spans count from 1, so span 0 or one past the last means that u found no piece of the spine.
  if (at.span < 1 || at.span > std::ssize(data.spine.spans)) return std::nullopt;
  // A spine piece is a quintic in the local parameter, and the derivatives are by that parameter
  // too.
  return EvalPolynomial(5, data.spine.spans[at.span - 1], at.local, order);
}

std::optional<nurbs::Curve> MakeSection(const v5::CC5FilletCR& fillet, double tolerance,
                                        double angleTolerance, bool noPoint, double u, Interval v) {
  const std::optional<Vec3> points[] = {
      fillet.GetPoint({u, v.low}), fillet.GetPoint({u, v.Middle()}), fillet.GetPoint({u, v.high})};
  const std::optional<std::vector<Vec3>> centre = CentrePoint(fillet, u, 0);
  if (!centre || !points[0] || !points[1] || !points[2]) return std::nullopt;
  const Vec3 c = centre->front();
  Vec3 e[3];
  double r[3];
  for (int i = 0; i < 3; ++i) {
    r[i] = Distance(*points[i], c);
    // A point on the centre has no direction; the zero vector avoids a division by zero.
    e[i] = r[i] > 0 ? (*points[i] - c) / r[i] : Vec3{};
  }
  // All three distances must agree, or the points lie on no circle about the spine.
  if (std::abs(r[0] - r[1]) > tolerance || std::abs(r[0] - r[2]) > tolerance) return std::nullopt;

  if (r[0] > tolerance / 2) {
    Vec3 normal = Cross(e[0], e[2]);
    // Both vectors have unit length, so the length of their cross product is the sine of the angle
    // between them.
    const double sine = Length(normal);
    const Vec3 middle = Normalized(Cross(e[0], e[1]));
    double orientation = 0;
    // Near no turn or a half turn the end points give no usable normal, so the middle point
    // supplies it.
    if (sine <= angleTolerance) {
      normal = middle;
    } else {
      normal = normal / sine;
      orientation = Dot(normal, middle);
      // The middle point lies on the other side, so the arc takes the long way round. With ends at
      // 0 and 270 degrees and the middle at 135, the normal flips, the angle between the ends is
      // 90, and 360 - 90 gives 270.
      if (orientation < 0) normal = -normal;
    }
    const Vec3 x = Normalized(Cross(normal, e[0]));
    const double cosine = Dot(e[0], e[2]);
    // Near either end of its range the cosine tells the angle poorly.
    double angle = std::abs(cosine) > 0.9
                       ? (cosine < 0 ? std::numbers::pi - std::asin(sine) : std::asin(sine))
                       : std::acos(cosine);
    if (orientation < 0) angle = 2 * std::numbers::pi - angle;
    // A section that closes on itself within less than a half turn has no size.
    if (angle > std::numbers::pi || Distance(*points[0], *points[2]) > tolerance) {
      // The quartic arc keeps its parameter near the angle, so the skin keeps the fillet's v,
      // which its p-curves are in; the quintic one strays from the angle.
      return nurbs::CircularArc(c, e[0], x, r[0], {0, angle}, nurbs::ArcForm::kQuartic);
    }
  }
  if (noPoint) return std::nullopt;
  // Five equal poles of degree four, the degree of the quartic arcs, so that a section shrunk to a
  // point can stand among them in the skin.
  const std::vector<Vec3> same(5, *points[0]);
  return nurbs::Curve(nurbs::KnotVector::Bezier(4), same);
}

std::optional<SkinnedFillet> MakeSkinnedSurface(const v5::CC5FilletCR& fillet,
                                                std::optional<Interval> u,
                                                std::optional<Interval> v, double tolerance,
                                                double angleTolerance) try {
  const v5::FilletRecord& data = fillet.GetData();
  const Interval limitsU = data.breaks.GetRange(), limitsV = data.v;
  const auto inside = [](Interval range, Interval limits) {
    return range.low >= limits.low && range.high <= limits.high;
  };
  if ((u && !inside(*u, limitsU)) || (v && !inside(*v, limitsV))) return std::nullopt;
  const Interval usedU = u.value_or(limitsU), usedV = v.value_or(limitsV);

  const int pieces = data.breaks.GetSpanCount();
  if (pieces < 1) return std::nullopt;
  std::vector<double> parameters;
  for (int i = 1; i <= pieces; ++i) {
    const Interval piece = data.breaks.GetSpan(i);
    // Pieces 0 to 10 and 10 to 20 give 0, 2, 4 and so on to 18. Piece i thus starts at index 5 *
    // (i - 1), which the window search relies on.
    for (int k = 0; k < 5; ++k) parameters.push_back(piece.low + k * piece.Length() / 5);
  }
  parameters.push_back(limitsU.high);

  // The last piece is not searched, so a range ending in it leaves the window open there.
  int first = 0, last = 5 * pieces;
  // The window grows outward to whole pieces. With breaks 0, 10, 20, 30, a range from 12 to 18
  // takes indices 5 to 10, which is 10 to 20.
  for (int i = 1; i < pieces; ++i)
    if (const Interval piece = data.breaks.GetSpan(i);
        usedU.low > piece.low && usedU.low <= piece.high) {
      first = 5 * (i - 1);
      break;
    }
  for (int i = 1; i < pieces; ++i)
    if (const Interval piece = data.breaks.GetSpan(i);
        usedU.high >= piece.low && usedU.high < piece.high) {
      last = 5 * i;
      break;
    }

  // Where the spacing of the spine's points jumps, the skin would bulge between sections.
  constexpr double kShort = 1e-5;
  for (int j = first + 1; j < last;) {
    const auto at = [&](int k) { return CentrePoint(fillet, parameters[k], 0); };
    const auto before = at(j - 1), here = at(j), after = at(j + 1);
    if (!before || !here || !after) break;
    const double d1 = Distance(before->front(), here->front());
    const double d2 = Distance(after->front(), here->front());
    // Spacings up to fivefold apart pass. Very short ones pass too, which keeps a zero out of the
    // division and ends the halving where points coincide.
    if (d1 <= kShort || d2 <= kShort || (d1 / d2 >= 0.2 && d1 / d2 <= 5)) {
      ++j;
    } else if (d1 > d2) {
      // The new parameter takes index j, so stepping on returns to the same point, now with half
      // the gap before it. Gaps of 12 and 1 become about 6, then 3, and pass.
      parameters.insert(parameters.begin() + j, (parameters[j - 1] + parameters[j]) / 2);
      ++last;
      ++j;
    } else {
      // Here j stays, and the same point is tested again against the halved gap after it.
      parameters.insert(parameters.begin() + j + 1, (parameters[j] + parameters[j + 1]) / 2);
      // The window's end moves with each insertion, so that it still names the same parameter.
      ++last;
    }
  }

  const std::vector<double> window(parameters.begin() + first, parameters.begin() + last + 1);
  std::vector<nurbs::Curve> sections;
  for (const double at : window) {
    std::optional<nurbs::Curve> section =
        MakeSection(fillet, tolerance, angleTolerance, false, at, usedV);
    if (!section) return std::nullopt;
    sections.push_back(std::move(*section));
  }
  const int degree = std::min<int>(3, std::ssize(window) - 1);
  if (degree < 1) return std::nullopt;
  return SkinnedFillet{nurbs::Skin(sections, {.degree = degree, .parameters = window}), usedV};
} catch (const nurbs::Error&) {
  return std::nullopt;
}

std::optional<KernelSurface> MakeSkinnedSurface(const v5::CC5Surface& surface, const UvBox& box) {
  const auto* fillet = dynamic_cast<const v5::CC5FilletCR*>(&surface.GetBasisSurface());
  if (!fillet) return std::nullopt;
  // In millimetres, as the fillet's points are.
  constexpr double kTolerance = 0.001, kAngleTolerance = 1e-6;
  const std::optional<SkinnedFillet> skin =
      MakeSkinnedSurface(*fillet, box.u, box.v, kTolerance, kAngleTolerance);
  // A v range without length would divide by zero below.
  if (!skin || skin->v.Length() <= 0) return std::nullopt;
  const PK_SURF_t tag = NurbsSurfaceToBSurf(skin->surface);
  if (tag <= PK_ENTITY_null) return std::nullopt;
  // Maps the fillet's v onto the skin's 0 to 1. For v from 2 to 6 the scale is 0.25 and the offset
  // -0.5, so v = 4 lands on 0.5.
  const double scale = 1 / skin->v.Length();
  return KernelSurface{.tag = tag, .scale = {1, scale}, .offset = {0, -skin->v.low * scale}};
}

}  // namespace quilmora::reader
