// spline_surfaces.cpp: B-spline, fillet and ruled surfaces, and their blocks.
#include "model-v5/entities/spline_surfaces.h"

#include "model-v5/entities/kinds.h"
#include "model-v5/entities/quintic_fits.h"
#include "poly/analytic_blocks.h"
#include "poly/spline_blocks.h"

namespace quilmora::v5 {

// Evaluates B-spline, fillet and ruled surfaces from the splines in their records, and turns boxes
// of them into patch blocks. The constructors store pointers to the record's breaks in the axes,
// so the record must outlive the surface. CC5Surface::ToPolyBlock reaches the MakeBlock methods
// with a box already ordered and of positive size. Ruled and non-rational B-spline surfaces are
// converted from their coefficients, while fillets and rational B-splines are fitted. The table at
// the end ties each record type to its class.
CC5BSplineSurface::CC5BSplineSurface(const BSplineSurfaceRecord& data, CC5Part& part, int record,
                                     CC5Entity* owner)
    : WithData(data, part, record, owner) {
  // Scale and offset keep their defaults of 1 and 0, so natural and stored parameters agree here.
  // Both limits are set, which lets GetLimits and Clamp dereference them without a test.
  axes_ = {{{.breaks = &data.breaksU, .limits = data.breaksU.GetRange()},
            {.breaks = &data.breaksV, .limits = data.breaksV.GetRange()}}};
}

UvBox CC5BSplineSurface::GetLimits() const { return {*axes_[0].limits, *axes_[1].limits}; }

Vec2 CC5BSplineSurface::Clamp(Vec2 uv) const {
  // With limits of 0 to 10, a u of 12 becomes 10 at degree 2 or more but stays 12 at degree 1.
  if (GetData().surface.DegreeU() > 1) uv.x = axes_[0].limits->Clamp(uv.x);
  if (GetData().surface.DegreeV() > 1) uv.y = axes_[1].limits->Clamp(uv.y);
  return uv;
}

std::optional<SurfacePoint> CC5BSplineSurface::Evaluate(Vec2 uv, int order) const {
  const auto [u, v] = Clamp(uv);
  const nurbs::Surface& surface = GetData().surface;
  // Beyond a clamped limit the derivatives are those at the boundary, not zero, although the point
  // no longer moves.
  return order == 0 ? SurfacePoint{surface.Evaluate(u, v)} : surface.Derivatives(u, v, order);
}

bool CC5BSplineSurface::IsClosed(int axis) const {
  constexpr double kTolerance = 1e-4;
  const UvBox box = GetLimits();
  // Tells whether the two ends of the axis coincide at one fixed value of the other parameter. It
  // is asked at both limits of that parameter, so the four corner points decide the answer.
  const auto meets = [&](double across) {
    const auto at = [&](double t) {
      return GetPoint(axis == 0 ? Vec2{t, across} : Vec2{across, t});
    };
    const std::optional<Vec3> start = at(box[axis].low), end = at(box[axis].high);
    return start && end && Distance(*start, *end) < kTolerance;
  };
  return meets(box[1 - axis].low) && meets(box[1 - axis].high);
}

std::optional<poly::PatchBlock> CC5BSplineSurface::MakeBlock(const UvBox& wanted) const {
  const Vec2 low = Clamp({wanted.u.low, wanted.v.low}),
             high = Clamp({wanted.u.high, wanted.v.high});
  const UvBox box{{low.x, high.x}, {low.y, high.y}};
  // A box wholly beyond the limits of a clamped direction shrinks to nothing: 12 to 15 against
  // limits of 0 to 10 becomes 10 to 10, and there is no block.
  if (box.u.Length() <= 0 || box.v.Length() <= 0) return {};
  const nurbs::Surface& surface = GetData().surface;
  // A rational surface is a quotient of polynomials, which a polynomial patch cannot hold in
  // general, so it goes to the base's fit with the clamped box.
  if (surface.IsRational()) return CC5Surface::MakeBlock(box);
  return poly::C5BSplineSurfaceRangeToPatchBlock(surface,
                                                 SpansOf({surface.KnotsU().Breaks()}, box.u),
                                                 SpansOf({surface.KnotsV().Breaks()}, box.v));
}

CC5FilletCR::CC5FilletCR(const FilletRecord& data, CC5Part& part, int record, CC5Entity* owner)
    : WithData(data, part, record, owner) {
  // Its end spans carry on smoothly for a little way.
  const Interval range = data.breaks.GetRange();
  // These limits reach 1 further at each end than GetLimits, so differences taken at an end of the
  // spine have room on both sides.
  axes_[0] = {.breaks = &data.breaks, .limits = Interval{range.low - 1, range.high + 1}};
}

std::optional<SurfacePoint> CC5FilletCR::Evaluate(Vec2 uv, int order) const {
  return C5GeomFilletEvaluate(GetData(), uv, order);
}

std::optional<poly::PatchBlock> CC5FilletCR::MakeBlock(const UvBox& box) const {
  const FilletRecord& fillet = GetData();
  double radius = 0, opening = 0;
  // The section varies along the spine. The largest radius and opening found at the breaks stand
  // for the whole length, so that one count of arcs serves all of it.
  for (const double u : fillet.breaks.values) {
    const SpanParameter at = fillet.breaks.FindSpan(u);
    radius = std::max(radius, Distance(fillet.spine.Evaluate(at, 0).point,
                                       fillet.firstContact.Evaluate(at, 0).point));
    opening = std::max(opening, std::abs(fillet.openingAngle.Evaluate(at, 0).point.x));
  }
  // The box takes its share of the opening: 5 units of v out of a section length of 10, with an
  // opening of 1.2 radians, leave 0.6.
  const Interval angles{0, opening * box.v.Length() / std::abs(fillet.sectionLength)};
  const int arcs = poly::C5GeomArcToBlock({}, radius, angles, kArcTolerance).SpanCount();
  return FitPolyBlock(*this, SpansOf(fillet.breaks, box.u).Cut(fillet.breaks.values),
                      EvenBreaks(box.v, arcs));
}

CC5RuleSurface::CC5RuleSurface(const RuleRecord& data, CC5Part& part, int record, CC5Entity* owner)
    : WithData(data, part, record, owner) {
  axes_[0] = {.breaks = &data.breaks, .limits = data.breaks.GetRange()};
}

std::optional<SurfacePoint> CC5RuleSurface::Evaluate(Vec2 uv, int order) const {
  return C5GeomRuleEvaluate(GetData(), uv, order);
}

std::optional<poly::PatchBlock> CC5RuleSurface::MakeBlock(const UvBox& box) const {
  constexpr int kOrder = std::tuple_size_v<QuinticSpan>;
  const RuleRecord& rule = GetData();
  // Both rails are trimmed to the same spans and hold the same number of coefficients, so the
  // loops below can pair them index by index.
  const poly::SpanRange spans = SpansOf(rule.breaks, box.u);
  const auto first = poly::C5PolyBlockTrim(rule.firstRail.ToBlock(rule.breaks, kOrder), spans);
  const auto second = poly::C5PolyBlockTrim(rule.secondRail.ToBlock(rule.breaks, kOrder), spans);

  poly::PatchBlock block{first.SpanCount(), 1, {}, first.breaks, {box.v.low, box.v.high}};
  for (int span = 0; span < first.SpanCount(); ++span) {
    poly::Patch& patch = block.patches.emplace_back(kOrder, 2);
    for (int i = 0; i < kOrder; ++i) {
      const Vec3& from = first.spans[span].coefficients[i];
      const Vec3 slope = (second.spans[span].coefficients[i] - from) / rule.railV.Length();
      // Across v a patch is linear in a local parameter from 0 to 1: the first coefficient is the
      // value at the low side of the box, the second the change over the box. For rails at 0 and 5
      // with railV 0 to 10, a box from 2 to 6 has slope 0.5 and coefficients 1 and 2, hence 1 at v
      // = 2 and 3 at v = 6.
      patch.At(i, 0) = from + slope * (box.v.low - rule.railV.low);
      patch.At(i, 1) = slope * box.v.Length();
    }
  }
  return block;
}

namespace kinds {
namespace {

using namespace record_type;

// clang-format off
constexpr SurfaceKind kSplineSurfaceKinds[] = {
    {kFilletCR, Plain<CC5Surface, CC5FilletCR>, FaceIn<FaceOn<kFilletCR>>},
    {kBSplineSurface, Plain<CC5Surface, CC5BSplineSurface>, FaceIn<FaceOn<kBSplineSurface>>},
    {kRuleSurface, Plain<CC5Surface, CC5RuleSurface>, FaceIn<FaceOn<kRuleSurface>>},
};
// clang-format on

}  // namespace

// The span views a table with static storage, so it stays valid for the whole run.
std::span<const SurfaceKind> SplineSurfaceKinds() { return kSplineSurfaceKinds; }

}  // namespace kinds

}  // namespace quilmora::v5
