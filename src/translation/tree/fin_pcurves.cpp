// fin_pcurves.cpp: projection first, since it follows the edge to the fit's tolerance; points of
// the edge only where it fails, as a curve that is near is better than a hole in the body.
#include "translation/tree/fin_pcurves.h"

#include <cmath>
#include <vector>

#include "nurbs/edit.h"
#include "translation/kernel_calls.h"
#include "translation/tree/geometry.h"

namespace quilmora::translation {
namespace {

constexpr double kProjection = 1e-6;     // Metres, as the trimmed output's finest.
constexpr double kCoarsestPoint = 1e-4;  // The widest precision a sample is placed at.
constexpr double kSamePeriod = 1e-11;
constexpr double kSameEnd = 1e-6;  // An end of the curve that is the fin's end.
constexpr double kDistinctSample = 1e-4;
constexpr int kSamplesPerLength = 10;

double Trunc(double x) { return std::trunc(x); }

Vec3 PointAt(PK_CURVE_t curve, double t) {
  PK_VECTOR_t point{};
  PK_CURVE_eval(curve, t, &point, nullptr);
  return FromKernel(point);
}

// The periods of the surface's parameters, 0 where one does not close.
Vec2 PeriodsOf(PK_SURF_t surface) {
  PK_PARAM_sf_t params[2]{};
  if (PK_SURF_ask_params(surface, params) != PK_ERROR_no_errors) return {};
  const auto period = [&](int axis) {
    return params[axis].periodic == PK_PARAM_periodic_yes ? FromKernel(params[axis].range).Length()
                                                          : 0.0;
  };
  return {period(0), period(1)};
}

std::optional<nurbs::Curve> TwoDimensional(PK_CURVE_t bcurve) {
  return bcurve ? GetBCurve(bcurve, 1) : std::nullopt;
}

// Projected pieces in order, joined; none if any is not a spline or they do not meet.
std::optional<nurbs::Curve> Projected(PK_CURVE_t curve, Interval range, PK_SURF_t surface,
                                      PK_ERROR_code_t& error) {
  int count = 0;
  PK_CURVE_t* spcurves = nullptr;
  error = PK_CURVE_make_spcurves(curve, ToKernel(range), surface, kProjection, &count, &spcurves);
  if (error != PK_ERROR_no_errors) return std::nullopt;
  std::vector<nurbs::Curve> pieces;
  for (const PK_CURVE_t spcurve : TakeArray(count, spcurves)) {
    std::optional<nurbs::Curve> piece =
        TwoDimensional(Ask<PK_SPCURVE_sf_t>(PK_SPCURVE_ask, spcurve).curve);
    if (!piece) return std::nullopt;
    pieces.push_back(std::move(*piece));
  }
  if (pieces.empty()) return std::nullopt;
  if (pieces.size() == 1) return std::move(pieces.front());
  // Pieces that part over a seam would be joined across the surface.
  for (std::size_t i = 1; i < pieces.size(); ++i)
    if (Distance(pieces[i - 1].EndPoint(), pieces[i].StartPoint()) > kProjection)
      return std::nullopt;
  try {
    return nurbs::Join(pieces);
  } catch (const nurbs::Error&) {
    return std::nullopt;
  }
}

// Where the fin's interval runs past its curve's own, the curve's end stands in for it when it is
// the fin's end.
Interval WithinCurve(const PK_CURVE_use_t& use) {
  Interval range = FromKernel(use.interval);
  const Interval own = FromKernel(Ask<PK_INTERVAL_t>(PK_CURVE_ask_interval, use.curve));
  if (own.low > range.low &&
      Distance(PointAt(use.curve, own.low), FromKernel(use.ends[0])) < kSameEnd)
    range.low = own.low;
  if (range.high > own.high &&
      Distance(PointAt(use.curve, own.high), FromKernel(use.ends[1])) < kSameEnd)
    range.high = own.high;
  return range;
}

// Restores the session's precision and checks when it ends.
class LooseSession {
 public:
  LooseSession() {
    PK_SESSION_ask_precision(&precision_);
    PK_SESSION_ask_check_self_int(&selfIntersection_);
    PK_SESSION_ask_check_continuity(&continuity_);
    PK_SESSION_set_check_self_int(false);
    PK_SESSION_set_check_continuity(false);
  }
  LooseSession(const LooseSession&) = delete;
  LooseSession& operator=(const LooseSession&) = delete;
  ~LooseSession() {
    PK_SESSION_set_precision(precision_);
    PK_SESSION_set_check_self_int(selfIntersection_);
    PK_SESSION_set_check_continuity(continuity_);
  }

 private:
  double precision_ = 0;
  bool selfIntersection_ = true, continuity_ = true;
};

// A fin along the seam lies at both of its ends: at the one that the face's box holds.
double IntoBox(double x, Interval box, double period) {
  x = ShiftIntoPeriod(x, box.low, box.high, period);
  const double slack = 1e-9 * period;
  if (box.Contains(x, slack)) return x;
  const double moved = x + period * std::round((box.Middle() - x) / period);
  return box.Contains(moved, slack) ? moved : x;
}

}  // namespace

double SnapToPeriod(double x, double period) {
  for (const double k : {Trunc(x / period), Trunc(x / period) + 1})
    if (std::abs(x - k * period) < kSamePeriod) return k * period;
  return x;
}

double ShiftIntoPeriod(double x, double low, double high, double period) {
  x = SnapToPeriod(x, period);
  const bool above = x > low + kSamePeriod && x > high + kSamePeriod;
  const bool below = x < low - kSamePeriod && x < high - kSamePeriod;
  if (!above && !below) return x;
  x -= Trunc(x / period) * period;
  if (x < 0 && low >= 0)
    x += period;
  else if (x > 0 && low < 0)
    x -= period;
  return Trunc(low / period) * period + x;
}

PK_CURVE_t FitPCurveFromSamples(PK_SURF_t surface, PK_CURVE_t curve, Interval range,
                                double tolerance) {
  const double length = Ask<double>(PK_CURVE_find_length, curve, ToKernel(range));
  if (!(length > 0)) return PK_ENTITY_null;
  const std::vector<PK_VECTOR_t> points = AskList<PK_VECTOR_t>(
      PK_CURVE_output_vectors, curve, ToKernel(range), length / kSamplesPerLength);
  const Vec2 periods = PeriodsOf(surface);
  std::vector<Vec3> placed;
  {
    const LooseSession loose;
    for (const PK_VECTOR_t& point : points) {
      for (double precision = std::min(tolerance, kProjection); precision <= kCoarsestPoint * 1.01;
           precision *= 10) {
        PK_UV_t uv{};
        PK_SESSION_set_precision(precision);
        if (PK_SURF_parameterise_vector(surface, point, &uv) != PK_ERROR_no_errors) continue;
        Vec3 at{uv.u, uv.v, 0};
        // Each point in the period of the last, so that a curve along a seam does not jump.
        if (!placed.empty()) {
          if (periods.x > 0) at.x += periods.x * std::round((placed.back().x - at.x) / periods.x);
          if (periods.y > 0) at.y += periods.y * std::round((placed.back().y - at.y) / periods.y);
        }
        placed.push_back(at);
        break;
      }
    }
  }
  std::vector<PK_VECTOR_t> distinct;
  for (const Vec3& at : placed)
    if (distinct.empty() || Distance(FromKernel(distinct.back()), at) > kDistinctSample)
      distinct.push_back(ToKernel(at));
  if (distinct.size() < 2) return PK_ENTITY_null;
  return Ask(PK_BCURVE_create_spline, CountOf(distinct), distinct.data());
}

std::optional<FinPCurve> MakeFinPCurve(PK_FIN_t fin, PK_SURF_t surface, const UvBox& box) {
  PK_CURVE_use_t use{};
  if (PK_FIN_ask_geometry(fin, &use) != PK_ERROR_no_errors || !use.curve) return std::nullopt;
  Interval range = FromKernel(use.interval);
  PK_ERROR_code_t error = PK_ERROR_no_errors;
  std::optional<nurbs::Curve> uv = Projected(use.curve, range, surface, error);
  if (error == PK_ERROR_bad_interval) {
    range = WithinCurve(use);
    uv = Projected(use.curve, range, surface, error);
  }
  const bool isFitted = !uv;
  if (isFitted) uv = TwoDimensional(FitPCurveFromSamples(surface, use.curve, range, kProjection));
  if (!uv) return std::nullopt;

  // The curve runs as its own parameter; the edge does so where its fin runs as the parameter and
  // with the edge, or neither.
  const bool positive = Ask<bool>(PK_FIN_is_positive, fin);
  FinPCurve made{use.sense == positive ? std::move(*uv) : nurbs::Reversed(*uv), isFitted};

  const Vec2 periods = PeriodsOf(surface);
  if (periods.x > 0 || periods.y > 0) {
    const Vec3 middle = made.pcurve.Evaluate(made.pcurve.Domain().Middle());
    const Vec3 shift{periods.x > 0 ? IntoBox(middle.x, box.u, periods.x) - middle.x : 0,
                     periods.y > 0 ? IntoBox(middle.y, box.v, periods.y) - middle.y : 0, 0};
    if (shift != Vec3{}) made.pcurve = made.pcurve.Transformed({.origin = shift});
  }
  return made;
}

}  // namespace quilmora::translation
