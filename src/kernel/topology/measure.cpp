// measure.cpp: integrals over faces, turned by Green's theorem into integrals round their loops.
#include "kernel/topology/measure.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <unordered_set>

#include "kernel/geometry/analytic.h"
#include "kernel/geometry/bspline.h"
#include "kernel/geometry/generated.h"
#include "kernel/geometry/quadrature.h"
#include "kernel/geometry/shared_evaluation.h"
#include "kernel/topology/extent.h"

namespace quilmora::kernel {
namespace {

// Sums are Vec2s of (area, volume).
constexpr int kArea = 0, kVolume = 1;

constexpr double kUnknownError = std::numeric_limits<double>::infinity();

// A B-spline surface's control points summed across at one value of the parameter across, into
// a row of points along, and their derivatives across.
class SplineRow {
 public:
  // Only the points within reach of `first` to `last` along are summed.
  void Place(const nurbs::Surface& spline, int along, double across, int first, int last) {
    first_ = first;
    const nurbs::KnotVector& knots = along == kV ? spline.KnotsU() : spline.KnotsV();
    const int span = knots.FindSpan(across);
    std::array<nurbs::BasisRow, 2> basis;
    knots.View().BasisDerivatives(span, across, basis);
    const int from = span - knots.Degree();
    value_.resize(last - first + 1);
    slope_.resize(value_.size());
    // Points run with v fastest, so one step along the row is 1 or a column's length.
    const std::ptrdiff_t count = spline.CountV();
    const std::ptrdiff_t alongStep = along == kV ? 1 : count, acrossStep = along == kV ? count : 1;
    const nurbs::HPoint* corner =
        &spline.At(along == kV ? from : first, along == kV ? first : from);
    for (std::size_t k = 0; k < value_.size(); ++k) {
      const nurbs::HPoint* point = corner + static_cast<std::ptrdiff_t>(k) * alongStep;
      nurbs::HPoint value, slope;
      for (int i = 0; i <= knots.Degree(); ++i, point += acrossStep) {
        value += basis[0][i] * *point;
        slope += basis[1][i] * *point;
      }
      value_[k] = value;
      slope_[k] = slope;
    }
  }

  // `basis` holds the values of the basis along at `span`, then their derivatives.
  SurfacePoint Evaluate(int along, int degree, bool rational, int span, const double* basis) const {
    nurbs::HPoint value, slope, across;
    for (int j = 0; j <= degree; ++j) {
      const int k = span - degree + j - first_;
      value += basis[j] * value_[k];
      slope += basis[degree + 1 + j] * value_[k];
      across += basis[j] * slope_[k];
    }
    Vec3 point = value.Weighted(), dAlong = slope.Weighted(), dAcross = across.Weighted();
    if (rational) {
      point = point / value.w;
      dAlong = (dAlong - slope.w * point) / value.w;
      dAcross = (dAcross - across.w * point) / value.w;
    }
    return along == kV ? SurfacePoint{point, dAcross, dAlong}
                       : SurfacePoint{point, dAlong, dAcross};
  }

 private:
  int first_ = 0;
  std::vector<nurbs::HPoint> value_, slope_;
};

// A surface along one parameter at a fixed value of the other. On a B-surface the fixed
// parameter's basis is summed into a row of control points once, so that each point along the
// line costs a curve's evaluation, not the whole tensor product's; an offset of one takes its
// base's normals, and their differences, from three such rows. Along a swept surface's
// direction its section is evaluated once for the line.
class IsoLine {
 public:
  IsoLine(const Surface& surface, int along)
      : surface_(surface),
        offset_(OffsetOfSpline(surface)),
        bsurface_(offset_ != nullptr ? offset_->base->As<BSurface>() : surface.As<BSurface>()),
        spline_(bsurface_ == nullptr ? nullptr : &bsurface_->spline),
        swept_(along == kV ? surface.As<SweptSurface>() : nullptr),
        along_(along) {}

  // Points to come lie within `reach` of the parameter along.
  void Place(double at, Interval reach) {
    at_ = at;
    if (swept_ != nullptr) section_ = swept_->section->Evaluate(at);
    if (spline_ == nullptr) return;
    if (offset_ != nullptr) {
      const auto [before, after] = Around(along_, reach.low);
      reach = {before, Around(along_, reach.high).second};
    }
    const nurbs::KnotVector& knots = Knots(along_);
    int first = 0, last = knots.PointCount() - 1;
    if (!bsurface_->Param(along_).closed) {
      first = knots.FindSpan(reach.low) - knots.Degree();
      last = knots.FindSpan(reach.high);
    }
    rows_[0].Place(*spline_, along_, Wrapped(1 - along_, at), first, last);
    if (offset_ == nullptr) return;
    std::tie(before_, after_) = Around(1 - along_, at);
    rows_[1].Place(*spline_, along_, Wrapped(1 - along_, before_), first, last);
    rows_[2].Place(*spline_, along_, Wrapped(1 - along_, after_), first, last);
  }

  // The points that follow are the nodes of a rule of `nodes` over whole piece `piece` between
  // the breaks along, in order; a negative piece is any other stretch.
  void StartPiece(int piece, std::size_t nodes) {
    piece_ = piece;
    nodes_ = nodes;
    node_ = 0;
  }
  // The breaks along have changed.
  void ForgetPieces() {
    spans_.clear();
    bases_.clear();
  }

  SurfacePoint Evaluate(double t) {
    // As the swept surface itself evaluates, to the bit.
    if (swept_ != nullptr)
      return {section_.point + swept_->direction * t, section_.derivative, swept_->direction};
    if (spline_ == nullptr) return surface_.Evaluate(Uv(at_, t));
    const Basis basis = BasisAt(Wrapped(along_, t));
    const SurfacePoint at = OnRow(0, basis);
    return offset_ == nullptr ? at : Offset(t, at, basis);
  }

 private:
  struct Basis {
    int span;
    // The values of the basis, then their derivatives.
    const double* values;
  };

  static const OffsetSurface* OffsetOfSpline(const Surface& surface) {
    const auto* offset = surface.As<OffsetSurface>();
    return offset != nullptr && offset->base->As<BSurface>() != nullptr ? offset : nullptr;
  }
  const nurbs::KnotVector& Knots(int axis) const {
    return axis == kU ? spline_->KnotsU() : spline_->KnotsV();
  }
  Vec2 Uv(double across, double along) const {
    return along_ == kV ? Vec2{across, along} : Vec2{along, across};
  }
  SurfacePoint OnRow(int row, const Basis& basis) const {
    return rows_[row].Evaluate(along_, Knots(along_).Degree(), spline_->IsRational(), basis.span,
                               basis.values);
  }

  // The steps either side of `value` over which the offset surface differences its base's normal.
  std::pair<double, double> Around(int axis, double value) const {
    const Parameter& param = surface_.Param(axis);
    const double h = 1e-6 * std::min(param.range.Length(), 1.0);
    double before = value, after = value;
    if (param.closed || value - h >= param.range.low) before -= h;
    if (param.closed || value + h <= param.range.high) after += h;
    return {before, after};
  }

  // As the base's own normal, which is that of its derivatives unless they fail it.
  Vec3 NormalOf(const SurfacePoint& at, Vec2 uv) const {
    const Vec3 normal = Cross(at.du, at.dv);
    if (Length(normal) > 1e-9 * (SquaredLength(at.du) + SquaredLength(at.dv)))
      return Normalized(normal);
    return offset_->base->Normal(uv);
  }

  // As the offset surface evaluates itself, but from the rows.
  SurfacePoint Offset(double t, const SurfacePoint& at, const Basis& basis) {
    const double distance = offset_->distance;
    const Vec3 normal = NormalOf(at, Uv(at_, t));
    const Vec3 turnAcross =
        (NormalOf(OnRow(2, basis), Uv(after_, t)) - NormalOf(OnRow(1, basis), Uv(before_, t))) /
        (after_ - before_);
    const auto [before, after] = Around(along_, t);
    const Vec3 behind = NormalOf(OnRow(0, BasisOf(Wrapped(along_, before))), Uv(at_, before));
    const Vec3 ahead = NormalOf(OnRow(0, BasisOf(Wrapped(along_, after))), Uv(at_, after));
    const Vec3 turnAlong = (ahead - behind) / (after - before);
    const Vec3& turnU = along_ == kU ? turnAlong : turnAcross;
    const Vec3& turnV = along_ == kV ? turnAlong : turnAcross;
    return {at.point + normal * distance, at.du + turnU * distance, at.dv + turnV * distance};
  }

  // Into `other_`, which the next call overwrites.
  Basis BasisOf(double t) {
    const nurbs::KnotVector& knots = Knots(along_);
    other_.resize(2 * (knots.Degree() + 1));
    return {Fill(t, other_.data()), other_.data()};
  }
  int Fill(double t, double* out) const {
    const nurbs::KnotVector& knots = Knots(along_);
    const int span = knots.FindSpan(t);
    std::array<nurbs::BasisRow, 2> rows;
    knots.View().BasisDerivatives(span, t, rows);
    for (const nurbs::BasisRow& row : rows) out = std::copy_n(row.begin(), knots.Degree() + 1, out);
    return span;
  }

  // Most strips run through the same whole pieces, whose nodes are then the same parameters.
  Basis BasisAt(double t) {
    if (piece_ < 0) return BasisOf(t);
    const std::size_t size = 2 * (Knots(along_).Degree() + 1);
    const std::size_t slot = static_cast<std::size_t>(piece_) * nodes_ + node_++;
    if (slot >= spans_.size()) {
      spans_.resize(slot + 1, -1);
      bases_.resize((slot + 1) * size);
    }
    if (spans_[slot] < 0) spans_[slot] = Fill(t, bases_.data() + slot * size);
    return {spans_[slot], bases_.data() + slot * size};
  }

  // As the B-surface itself evaluates: an open spline carries on beyond its ends.
  double Wrapped(int axis, double t) const {
    const Parameter& param = bsurface_->Param(axis);
    return param.closed ? param.Inside(t) : t;
  }

  const Surface& surface_;
  const OffsetSurface* offset_;
  const BSurface* bsurface_;  // The surface, or the base of its offset.
  const nurbs::Surface* spline_;
  const SweptSurface* swept_;
  int along_;
  double at_ = 0;
  CurvePoint section_;
  // At the parameter across, and, for an offset, the steps either side of it.
  std::array<SplineRow, 3> rows_;
  double before_ = 0, after_ = 0;
  // The piece that points are being taken from, and how many nodes each piece has.
  int piece_ = -1;
  std::size_t nodes_ = 0, node_ = 0;
  std::vector<int> spans_;
  std::vector<double> bases_, other_;
};

// Integrates along one parameter, the inner one, from a base line to each point of the boundary,
// and that along the boundary in the other parameter.
class FaceIntegral {
 public:
  FaceIntegral(const Face* face, const Vec3& apex, Accuracy accuracy)
      : FaceIntegral(std::make_optional<FaceDomain>(face), nullptr, apex, accuracy) {}
  // Over a domain that the caller found.
  FaceIntegral(const FaceDomain& domain, const Vec3& apex, Accuracy accuracy)
      : FaceIntegral(std::nullopt, &domain, apex, accuracy) {}
  // A copy would see the domain that the original holds.
  FaceIntegral(const FaceIntegral&) = delete;
  FaceIntegral& operator=(const FaceIntegral&) = delete;

 private:
  FaceIntegral(std::optional<FaceDomain> own, const FaceDomain* given, const Vec3& apex,
               Accuracy accuracy)
      : own_(std::move(own)),
        domain_(given ? *given : *own_),
        surface_(domain_.GetSurface()),
        apex_(apex),
        accuracy_(accuracy),
        inner_(ChooseInner()),
        line_(surface_, inner_) {
    outer_ = 1 - inner_;
    base_ = domain_.Box()[inner_].low;
    if (!surface_.IsStraight(inner_)) {
      // Loops that wind are not brought into the box.
      Interval reach = domain_.Box()[inner_];
      for (const LoopTrace& loop : domain_.Loops())
        for (const double end : {loop.box[inner_].low, loop.box[inner_].high}) reach.Add(end);
      innerBreaks_ = surface_.Breaks(inner_, reach);
    }
    // Only the adaptive integral has a tolerance.
    if (accuracy_ != Accuracy::kFine) return;
    Box3 extent;
    for (const double u : {0.0, 0.3, 0.6, 1.0})
      for (const double v : {0.0, 0.3, 0.6, 1.0})
        extent.Add(surface_.Point({domain_.Box().u.At(u), domain_.Box().v.At(v)}));
    // The seven-point estimate that is kept is orders better than the one it is compared with.
    tolerance_ = 1e-7 * extent.Diagonal() * extent.Diagonal();
  }

 public:
  // The volume is that of the cone from the apex to the face, signed by the face's normal.
  Vec2 Sum() {
    Vec2 sum;
    for (const LoopTrace& loop : domain_.Loops()) sum += AlongLoop(loop);
    sum *= (inner_ == kV ? -1 : 1) * domain_.Sign();

    // The boundary along a pole is missing; at the low one the strips have no length anyway.
    const Parameter& across = surface_.Param(inner_);
    bool addWhole = domain_.IsWholeSurface();
    for (const Pole& pole : domain_.Poles())
      addWhole = addWhole || (pole.axis == inner_ && pole.high && domain_.Covers(pole));
    if (across.closed && (domain_.Wraps(kU) || domain_.Wraps(kV))) {
      // On a torus the loops fix the sum only up to whole surfaces, counted from the area, which
      // the samples do not give closely enough.
      if (accuracy_ == Accuracy::kSampled) error_ = {kUnknownError, kUnknownError};
      const Vec2 whole = Whole(base_ + across.Period());
      sum -= whole * std::ceil(sum[kArea] / whole[kArea] - 1 - 1e-7);
    } else if (addWhole) {
      sum += Whole(across.range.high);
    }
    return {sum[kArea], sum[kVolume] * domain_.Sign()};
  }

  // After Sum: how far the area and volume may lie from the rough ones.
  Vec2 Error() const { return error_; }

 private:
  // An open parameter, so that the integrand repeats with the surface; then one that runs round a
  // pole that a fin reaches; then the cheaper one.
  int ChooseInner() const {
    const bool closedU = surface_.Param(kU).closed, closedV = surface_.Param(kV).closed;
    if (closedU != closedV) return closedU ? kV : kU;
    // Near a pole the parameter round it is all but undetermined, so a fin's rate along it is
    // noise; strips along it have no length there, where strips up to the pole are at their
    // longest.
    if (!closedU)
      for (const LoopTrace& loop : domain_.Loops())
        for (const Trace& trace : loop.traces)
          for (const std::optional<Pole>& pole : {trace.startPole, trace.endPole})
            if (pole) return 1 - pole->axis;
    if (closedU || surface_.IsStraight(kV)) return kV;
    if (surface_.IsStraight(kU)) return kU;
    const auto pieces = [&](int axis) { return surface_.Breaks(axis, domain_.Box()[axis]).size(); };
    return pieces(kU) < pieces(kV) ? kU : kV;
  }

  Vec2 Place(double outer, double inner) const {
    return inner_ == kV ? Vec2{outer, inner} : Vec2{inner, outer};
  }

  // From the base line to `uv`.
  Vec2 Strip(Vec2 uv) const {
    const Interval span{std::min(base_, uv[inner_]), std::max(base_, uv[inner_])};
    line_.Place(uv[outer_], span);
    const auto density = [&](double inner) {
      const SurfacePoint at = line_.Evaluate(inner);
      const Vec3 normal = Cross(at.du, at.dv);
      return Vec2{Length(normal), Dot(at.point - apex_, normal) / 3};
    };
    using Rule = std::span<const QuadratureNode>;
    // Only a twisted ruled surface has an area that is not a polynomial along its rulings.
    const bool polynomial = surface_.IsStraight(inner_) && surface_.Class() != PK_CLASS_bsurf;
    const bool rough = accuracy_ == Accuracy::kRough || accuracy_ == Accuracy::kSampled;
    const Rule rule = polynomial || rough ? Rule(kGauss2) : Rule(kGauss5);

    Vec2 sum;
    double from = span.low;
    const auto advance = [&](double to, int piece) {
      if (to > from) {
        line_.StartPiece(piece, rule.size());
        sum += Integrate(rule, from, to, density);
      }
      from = std::max(from, to);
    };
    if (!polynomial && innerBreaks_.empty())
      for (const double share : {0.25, 0.5, 0.75}) advance(span.At(share), -1);
    for (std::size_t i = 0; i < innerBreaks_.size(); ++i) {
      const double to = innerBreaks_[i];
      const bool whole = i > 0 && from == innerBreaks_[i - 1] && to <= span.high;
      advance(std::min(to, span.high), whole ? static_cast<int>(i) : -1);
    }
    advance(span.high, -1);
    return uv[inner_] < base_ ? -sum : sum;
  }

  template <class Function>
  Vec2 Over(double from, double to, Function&& function) const {
    if (accuracy_ == Accuracy::kRough || accuracy_ == Accuracy::kSampled)
      return Integrate(kGauss3, from, to, function);
    if (accuracy_ == Accuracy::kHalved) {
      const double middle = (from + to) / 2;
      return Integrate(kGauss3, from, middle, function) + Integrate(kGauss3, middle, to, function);
    }
    constexpr int kDepth = 6;
    return IntegrateAdaptively(from, to, kDepth, function, [&](Vec2 fine, Vec2 coarse) {
      return !(std::abs(fine[kArea] - coarse[kArea]) > tolerance_);
    });
  }

  Vec2 AlongLine(Vec2 from, Vec2 to) const {
    const double advance = to[outer_] - from[outer_];
    const Interval span{std::min(from[outer_], to[outer_]), std::max(from[outer_], to[outer_])};
    const auto strip = [&](double outer) {
      return Strip(Lerp(from, to, (outer - from[outer_]) / advance));
    };
    // Most lines are the gaps between fins.
    if (span.Length() < 1e-4 * domain_.Box()[outer_].Length())
      return advance == 0 ? Vec2{} : Strip((from + to) / 2) * advance;
    const std::vector<double> breaks = surface_.Breaks(outer_, span);
    Vec2 sum;
    for (std::size_t i = 1; i < breaks.size(); ++i) sum += Over(breaks[i - 1], breaks[i], strip);
    return advance > 0 ? sum : -sum;
  }

  // The trapezoid rule over the samples, which are points of the trace, and over every other one.
  // Their difference, scaled by how unevenly the two steps of each pair lie, bounds the finer
  // sum's error where the integrand is smooth; the rough rule lies much nearer the truth.
  Vec2 AlongSamples(const Trace& trace) const {
    const auto integrand = [&](const Trace::Sample& at) {
      return Strip(at.uv) * at.derivative[outer_];
    };
    const std::vector<Trace::Sample>& samples = trace.samples;
    const std::size_t segments = trace.SegmentCount();
    Vec2 sum, start = integrand(samples.front());
    for (std::size_t i = 0; i < segments; i += 2) {
      const Trace::Sample& from = samples[i];
      // An odd last segment is halved, so that it too has a pair.
      const bool alone = i + 1 == segments;
      const Trace::Sample middle =
          alone ? trace.At(i, (from.t + samples[i + 1].t) / 2) : samples[i + 1];
      const Trace::Sample& to = samples[alone ? i + 1 : i + 2];
      const Vec2 atMiddle = integrand(middle), end = integrand(to);
      const double first = middle.t - from.t, second = to.t - middle.t;
      const Vec2 fine = (start + atMiddle) * (first / 2) + (atMiddle + end) * (second / 2);
      const Vec2 coarse = (start + end) * ((first + second) / 2);
      // The ratio of the finer rule's leading error term to that of the difference.
      const double uneven =
          (first * first - first * second + second * second) / (3 * first * second);
      for (const int measure : {kArea, kVolume}) {
        error_[measure] += first * second > 0
                               ? std::abs(fine[measure] - coarse[measure]) * std::max(1.0, uneven)
                               : kUnknownError;
      }
      sum += fine;
      start = end;
    }
    return sum;
  }

  Vec2 AlongLoop(const LoopTrace& loop) const {
    Vec2 sum;
    for (std::size_t k = 0; k < loop.traces.size(); ++k) {
      const Trace& trace = loop.traces[k];
      if (accuracy_ == Accuracy::kSampled) {
        sum += AlongSamples(trace);
        sum += AlongLine(trace.End(), loop.StartAfter(k));
        continue;
      }
      for (std::size_t i = 0; i < trace.SegmentCount(); ++i) {
        const Trace::Sample &from = trace.samples[i], &to = trace.samples[i + 1];
        if (std::abs(to.uv[outer_] - from.uv[outer_]) <= 1e-13 * domain_.Box()[outer_].Length())
          continue;
        sum += Over(from.t, to.t, [&](double t) {
          const Trace::Sample at = trace.At(i, t);
          return Strip(at.uv) * at.derivative[outer_];
        });
      }
      sum += AlongLine(trace.End(), loop.StartAfter(k));
    }

    // A loop that winds along the inner parameter is closed through a line that all such share.
    if (loop.winding[inner_] != 0) {
      const Vec2 start = loop.traces.front().Start();
      const Vec2 shared = Place(domain_.Box()[outer_].low, start[inner_]);
      sum += AlongLine(start + loop.winding, shared + loop.winding) + AlongLine(shared, start);
    }
    return sum;
  }

  // From the base line to `top`, over the whole range of the outer parameter.
  Vec2 Whole(double top) {
    innerBreaks_ = surface_.Breaks(inner_, {base_, top});
    line_.ForgetPieces();
    const Interval range = surface_.Param(outer_).range;
    return AlongLine(Place(range.low, top), Place(range.high, top));
  }

  std::optional<FaceDomain> own_;
  const FaceDomain& domain_;
  const Surface& surface_;
  Vec3 apex_;
  Accuracy accuracy_;
  int inner_, outer_;
  // Kept between strips for its buffers.
  mutable IsoLine line_;
  double base_;
  std::vector<double> innerBreaks_;
  double tolerance_ = 0;
  mutable Vec2 error_;
};

// A face's integral takes some ten microseconds.
constexpr std::size_t kFewestFaces = 4;

bool EvaluatesWithoutWriting(const Face* face) {
  if (!EvaluatesWithoutWriting(*face->surface)) return false;
  for (const Loop* loop : face->loops)
    for (const Fin* fin : loop->fins)
      if (!EvaluatesWithoutWriting(*PathOf(fin).curve)) return false;
  return true;
}

// Tracing a face's loops may invert points on its surface, so no two faces may share one.
bool CanIntegrateAlongside(FaceSpan faces) {
  std::unordered_set<const Surface*> inverted;
  return std::ranges::all_of(faces, [&](const Face* face) {
    return EvaluatesWithoutWriting(face) && inverted.insert(&InvertedOn(*face->surface)).second;
  });
}

// Through the gaps at tolerant edges the volume depends on the apex, least so if that lies amid the
// faces. Where the gaps are wide enough to matter, it must not depend on how the faces are divided.
Vec3 ApexFor(FaceSpan faces, Accuracy accuracy) {
  constexpr double kWideGap = 1e-6;
  Box3 box;
  bool wide = false;
  for (const Face* face : faces) {
    for (const Loop* loop : face->loops) {
      if (!loop->fins.empty()) box.Add(PathOf(loop->fins.front()).Start());
      for (const Fin* fin : loop->fins) wide = wide || fin->edge->tolerance > kWideGap;
    }
  }
  if (wide && accuracy == Accuracy::kFine) {
    Extent extent;
    extent.Add(faces);
    box = extent.Box();
  }
  return box.IsEmpty() ? Vec3{} : box.Centre();
}

}  // namespace

Measures Measure(FaceSpan faces, Accuracy accuracy) { return Measure(faces, {}, accuracy); }

Measures Measure(FaceSpan faces, std::span<const FaceDomain* const> domains, Accuracy accuracy) {
  const Vec3 apex = ApexFor(faces, accuracy);
  std::vector<Vec2> sums(faces.size());
  std::vector<Vec2> errors(faces.size());
  const auto integrate = [&](std::size_t i) {
    const auto take = [&](FaceIntegral&& integral) {
      sums[i] = integral.Sum();
      errors[i] = integral.Error();
    };
    if (i < domains.size() && domains[i])
      take(FaceIntegral(*domains[i], apex, accuracy));
    else
      take(FaceIntegral(faces[i], apex, accuracy));
  };
  ForEachShared(faces.size(), CanIntegrateAlongside(faces), kFewestFaces, integrate);
  // Added in the faces' order, so that the sum does not depend on the threads.
  Measures measures;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    measures.area += sums[i][kArea];
    measures.volume += sums[i][kVolume];
    measures.areaError += errors[i][kArea];
    measures.volumeError += errors[i][kVolume];
  }
  return measures;
}

Measures Measure(const FaceDomain& domain, Accuracy accuracy) {
  const Face* const face = domain.GetFace();
  FaceIntegral integral(domain, ApexFor(std::span(&face, 1), accuracy), accuracy);
  const Vec2 sum = integral.Sum(), error = integral.Error();
  return {sum[kArea], sum[kVolume], error[kArea], error[kVolume]};
}

int VolumeSign(FaceSpan faces, const Measures& rough, double least) {
  // Halving Gauss's three-point steps makes their error 64 times smaller, so the halved volume
  // lies within a small share of `error` of the truth.
  constexpr double kMargin = 8;
  Measures best = Measure(faces, Accuracy::kHalved);
  const double error = std::abs(best.volume - rough.volume);
  if (!(kMargin * error < std::abs(std::abs(best.volume) - least)))
    best = Measure(faces, Accuracy::kFine);
  if (!(std::abs(best.volume) > least)) return 0;
  return best.volume > 0 ? 1 : -1;
}

namespace {

// Green's theorem in closed form. On a plane each fin adds its half of the cross product round a
// point near the face; on a cylinder or cone, where u turns about the axis, a circle across the
// axis adds -G(v) du, with G the area from the apex (or from v = 0) up to v per unit of u, and a
// ruling nothing.
class ExactSum {
 public:
  explicit ExactSum(const Face* face) : face_(face) {}

  std::optional<ExactArea> Run() {
    const Surface& surface = *face_->surface;
    plane_ = surface.As<Plane>();
    cylinder_ = surface.As<Cylinder>();
    cone_ = surface.As<Cone>();
    if (!plane_ && !cylinder_ && !cone_) return std::nullopt;
    if (cone_ && !(cone_->slope > 0)) return std::nullopt;
    for (const Loop* loop : face_->loops) {
      std::optional<Vec3> last;
      Vec3 first;
      for (const Fin* fin : loop->fins) {
        if (fin->path || !fin->edge->path) return std::nullopt;
        const Path path = PathOf(fin);
        const Vec3 start = path.Start(), end = path.End();
        if (!reference_) reference_ = start;
        extent_.Add(start);
        if (last)
          Gap(*last, start);
        else
          first = start;
        last = end;
        if (path.curve->As<Line>() != nullptr) {
          if (!AddLine(start, end)) return std::nullopt;
        } else if (const auto* circle = path.curve->As<Circle>()) {
          extent_.Add(circle->Point(path.range.Middle()));
          if (!AddArc(*circle, path.StartParam(), path.EndParam())) return std::nullopt;
        } else {
          return std::nullopt;
        }
      }
      if (last) Gap(*last, first);
    }
    // The loops must close round the axis, or they bound no finite face.
    if (!plane_ && !(std::abs(turn_) <= kAngleSlack)) return std::nullopt;
    const double sign = face_->sense ? 1 : -1;
    const double diagonal = extent_.Diagonal();
    return ExactArea{sign * sum_, diagonal * diagonal};
  }

 private:
  // Radians: a ruling's ends at two angles this far apart still count as one.
  static constexpr double kAngleSlack = 1e-9;

  const Transform& AxisFrame() const { return cylinder_ ? cylinder_->frame : cone_->frame; }

  // The line that closes a gap at a tolerant vertex, as the integral over the domain closes it.
  // Across the axis the gap is short, so G's mean at its ends will do.
  void Gap(const Vec3& from, const Vec3& to) {
    if (plane_) return AddChord(from, to);
    const Vec3 a = InFrame(AxisFrame(), from), b = InFrame(AxisFrame(), to);
    if (std::hypot(a.x, a.y) <= kResolution || std::hypot(b.x, b.y) <= kResolution) return;
    const double du = std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
    turn_ += du;
    sum_ -= (AreaBelow(a.z) + AreaBelow(b.z)) / 2 * du;
  }

  // G(v): per unit of u, from v = 0 on a cylinder and from the apex on a cone.
  double AreaBelow(double v) const {
    if (cylinder_) return cylinder_->radius * v;
    const double radius = cone_->radius + v * cone_->slope;
    return std::sqrt(1 + cone_->slope * cone_->slope) * radius * radius / (2 * cone_->slope);
  }

  void AddChord(const Vec3& from, const Vec3& to) {
    sum_ += Dot(Cross(from - *reference_, to - *reference_), plane_->frame.z) / 2;
  }

  bool AddLine(const Vec3& start, const Vec3& end) {
    if (plane_) {
      AddChord(start, end);
      return true;
    }
    // A ruling, or the line is not on the surface as this sum takes it.
    const Vec3 a = InFrame(AxisFrame(), start), b = InFrame(AxisFrame(), end);
    const bool onAxis = std::hypot(a.x, a.y) <= kResolution || std::hypot(b.x, b.y) <= kResolution;
    return onAxis ||
           std::abs(std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y)) <= kAngleSlack;
  }

  bool AddArc(const Circle& circle, double from, double to) {
    const Transform& frame = circle.frame;
    const double r = circle.radius;
    if (plane_) {
      const Vec3 turn = (frame.x * std::cos(to) + frame.y * std::sin(to)) -
                        (frame.x * std::cos(from) + frame.y * std::sin(from));
      const Vec3& normal = plane_->frame.z;
      sum_ += (r * Dot(Cross(frame.origin - *reference_, turn), normal) +
               r * r * Dot(frame.z, normal) * (to - from)) /
              2;
      return true;
    }
    // Only a circle square to the axis, about it, keeps v constant.
    const Transform& axis = AxisFrame();
    const Vec3 centre = InFrame(axis, frame.origin);
    if (!(Length(Cross(frame.z, axis.z)) * r <= kResolution &&
          std::hypot(centre.x, centre.y) <= kResolution))
      return false;
    const double du = (Dot(frame.z, axis.z) > 0 ? 1 : -1) * (to - from), v = centre.z;
    // Beyond a cone's apex its normal turns round, and the sum would not.
    if (cone_ && !(cone_->radius + v * cone_->slope > 0)) return false;
    turn_ += du;
    sum_ -= AreaBelow(v) * du;
    return true;
  }

  const Face* face_;
  const Plane* plane_ = nullptr;
  const Cylinder* cylinder_ = nullptr;
  const Cone* cone_ = nullptr;
  std::optional<Vec3> reference_;
  Box3 extent_;
  double sum_ = 0, turn_ = 0;
};

}  // namespace

std::optional<ExactArea> ExactAreaOf(const Face* face) { return ExactSum(face).Run(); }

double EdgeLength(const Edge* edge) {
  const Path path = PathOf(edge);
  return CurveLength(*path.curve, path.range);
}

}  // namespace quilmora::kernel
