// trim_loops.cpp: loops are chained in space, where periods and poles leave no gaps, and then
// directed by what they enclose in (u, v).
#include "kernel/modelling/trim_loops.h"

#include <array>
#include <map>

#include "kernel/geometry/analytic.h"
#include "kernel/modelling/point_index.h"
#include "kernel/modelling/sp_curves.h"
#include "kernel/topology/trace.h"

namespace quilmora::kernel {
namespace {

using Chain = std::vector<TrimStrand>;

// Gauss's rule of three points, over 0 to 1: only the sign and rough size of an area matter.
constexpr std::array<std::pair<double, double>, 3> kGauss{
    {{0.1127016653792583, 5.0 / 18}, {0.5, 8.0 / 18}, {0.8872983346207417, 5.0 / 18}}};

Vec2 StartUv(const TrimStrand& piece) { return UvAt(piece.strand.path, 0); }
Vec2 EndUv(const TrimStrand& piece) { return UvAt(piece.strand.path, 1); }

void Reverse(TrimStrand& piece) {
  piece.strand = piece.strand.Reversed();
  piece.given = piece.given.Reversed();
}

void Reverse(Chain& chain) {
  std::ranges::reverse(chain);
  for (TrimStrand& piece : chain) Reverse(piece);
}

// The integrals of v du and u dv along a loop, about its first point.
struct Integrals {
  Vec2 origin;
  Vec2 sum;  // By the parameter that is integrated over.

  void Add(Vec2 uv, Vec2 step) {
    sum += Vec2{(uv.y - origin.y) * step.x, (uv.x - origin.x) * step.y};
  }
  void AddLine(Vec2 from, Vec2 to) { Add(Lerp(from, to, 0.5), to - from); }
  void AddPath(const Path& path, Vec2 shift) {
    const SpCurve& curve = SpCurveOf(path);
    const std::vector<double> breaks = curve.uv->Breaks(path.range);
    for (std::size_t i = 1; i < breaks.size(); ++i) {
      const double length = (breaks[i] - breaks[i - 1]) * (path.forward ? 1 : -1);
      for (const auto& [place, weight] : kGauss) {
        const auto [uv, derivative] = curve.EvaluateUv(std::lerp(breaks[i - 1], breaks[i], place));
        Add(uv + shift, derivative * (weight * length));
      }
    }
  }
};

struct LoopShape {
  int windingAxis = -1;  // The parameter that the loop goes round, if any.
  bool rising = false;   // It goes round with that parameter.
  double level = 0;      // The mean of the other parameter along it.
  double area = 0;       // In (u, v), of a loop that does not go round; positive if anticlockwise.

  bool Winds() const { return windingAxis >= 0; }
  // True if the side to its left is that on which the other parameter is higher.
  bool HasLeftAbove() const { return rising == (windingAxis == kU); }
};

class Arranger {
 public:
  Arranger(const Surface& surface, double tolerance)
      : surface_(surface), tolerance_(tolerance), poles_(PolesOf(surface)) {}

  ArrangedLoops Run(std::vector<TrimStrand> strands) {
    std::erase_if(strands, [this](const TrimStrand& s) { return s.strand.length <= tolerance_; });
    TakeSeams(strands);
    if (!MakeChains(std::move(strands))) return {.isOpen = true};
    for (std::size_t i = 0; i < chains_.size(); ++i) {
      shapes_.push_back(ShapeOf(chains_[i]));
      if (shapes_.back().Winds()) winding_.push_back(i);
    }
    if (!DirectPlainLoops()) return {};
    DirectWindingLoops();
    std::vector<Vec3> apexes = Apexes();
    return {TrimLoops{std::move(chains_), std::move(apexes)}};
  }

 private:
  bool Meet(const Vec3& a, const Vec3& b) const { return Distance(a, b) <= tolerance_; }
  bool IsAtPole(const Vec3& point) const {
    return std::ranges::any_of(poles_, [&](const Pole& pole) { return Meet(pole.point, point); });
  }

  // Two curves that lie together in space, and a period apart in (u, v).
  bool AreSeam(const Strand& a, const Strand& b) const {
    const bool opposed = Gap(a, b.Reversed(), tolerance_) < kInfinity;
    if (!opposed && Gap(a, b, tolerance_) == kInfinity) return false;
    const Vec2 middle = UvAt(a.path, 0.5), other = UvAt(b.path, 0.5);
    const Vec2 periods = surface_.Nearest(other, middle) - other;
    for (const int axis : {kU, kV})
      if (periods[axis] != 0) return surface_.Param(axis).periodic;
    // Projection puts both sides of a seam in one period. Unlike the sides of a sliver, they are
    // one curve, and they do not lead into each other.
    return Distance(a.middle, b.middle) < 0.01 * kResolution && HasLoopAtBothEnds(a);
  }

  bool HasLoopAtBothEnds(const Strand& strand) const {
    return std::ranges::all_of(std::array{strand.start, strand.end}, [&](const Vec3& end) {
      return IsAtPole(end) || ends_->Near(end, tolerance_).size() > 2;
    });
  }

  void TakeSeams(std::vector<TrimStrand>& strands) {
    if (!surface_.Param(kU).periodic && !surface_.Param(kV).periodic) return;
    std::vector<Vec3> centres, ends;
    for (const TrimStrand& piece : strands) {
      centres.push_back(piece.strand.Centre());
      ends.insert(ends.end(), {piece.strand.start, piece.strand.end});
    }
    const PointIndex index(centres);
    ends_.emplace(ends);
    std::vector<bool> taken(strands.size());
    std::vector<TrimStrand> rest;
    for (int i = 0; i < std::ssize(strands); ++i) {
      for (const int j : index.Near(centres[i], tolerance_)) {
        if (j <= i || taken[i] || taken[j] || strands[i].loopId != strands[j].loopId) continue;
        if (!AreSeam(strands[i].strand, strands[j].strand)) continue;
        taken[i] = taken[j] = true;
        seams_.push_back(strands[i].strand);
      }
      if (!taken[i]) rest.push_back(strands[i]);
    }
    strands = std::move(rest);
  }

  // False if a chain does not close.
  bool MakeChains(std::vector<TrimStrand> strands) {
    std::map<int, std::size_t> places;
    std::vector<Chain> groups;
    for (TrimStrand& piece : strands) {
      const auto [place, isNew] = places.emplace(piece.loopId, groups.size());
      if (isNew) groups.emplace_back();
      groups[place->second].push_back(std::move(piece));
    }
    for (Chain& group : groups) {
      std::vector<Strand> plain;
      for (const TrimStrand& piece : group) plain.push_back(piece.strand);
      for (const std::vector<Link>& links : Chains(plain, tolerance_)) {
        Chain& chain = chains_.emplace_back();
        for (const auto [strand, forward] : links) {
          chain.push_back(std::move(group[strand]));
          if (!forward) Reverse(chain.back());
        }
        if (!Meet(chain.back().strand.end, chain.front().strand.start)) return false;
        DirectClosedStrands(chain);
      }
    }
    return true;
  }

  // In space a closed strand fits both ways round; in (u, v) it may not.
  void DirectClosedStrands(Chain& chain) const {
    for (std::size_t i = 0; chain.size() > 1 && i < chain.size(); ++i) {
      TrimStrand& piece = chain[i];
      if (!Meet(piece.strand.start, piece.strand.end)) continue;
      const Vec2 before = EndUv(chain[(i + chain.size() - 1) % chain.size()]);
      const Vec2 after = StartUv(chain[(i + 1) % chain.size()]);
      const Vec2 start = StartUv(piece), end = EndUv(piece);
      if (Distance(before, end) + Distance(start, after) <
          0.5 * (Distance(before, start) + Distance(end, after))) {
        Reverse(piece);
      }
    }
  }

  // A loop that touches a pole is read from there, and closed along the pole: it never winds.
  LoopShape ShapeOf(const Chain& chain) const {
    const auto atPole = [this](const TrimStrand& piece) { return IsAtPole(piece.strand.start); };
    const std::size_t first = (std::ranges::find_if(chain, atPole) - chain.begin()) % chain.size();
    Integrals integrals{StartUv(chain[first])};
    Vec2 at = integrals.origin, shift;
    for (std::size_t step = 0;; ++step) {
      const TrimStrand& piece = chain[(first + step) % chain.size()];
      const Vec2 start = StartUv(piece);
      if (!atPole(piece)) {
        shift = surface_.Nearest(start, at) - start;
      } else if (step == chain.size()) {
        shift = {};
      }
      integrals.AddLine(at, start + shift);
      if (step == chain.size()) break;
      integrals.AddPath(piece.strand.path, shift);
      at = EndUv(piece) + shift;
    }
    for (const int axis : {kU, kV}) {
      if (shift[axis] == 0) continue;
      return {.windingAxis = axis,
              .rising = shift[axis] > 0,
              .level = integrals.origin[1 - axis] + integrals.sum[axis] / shift[axis]};
    }
    return {.area = -integrals.sum[kU]};
  }

  // True if the loop is on average wider than the resolution.
  bool EnclosesSomething(const Chain& chain, double uvArea) const {
    double perimeter = 0, stretch = 0;
    for (const TrimStrand& piece : chain) {
      const SurfacePoint at = surface_.Evaluate(UvAt(piece.strand.path, 0.5));
      stretch = std::max(stretch, Length(Cross(at.du, at.dv)));
      perimeter += piece.strand.length;
    }
    return std::abs(uvArea) * stretch > 0.5 * kResolution * perimeter;
  }

  // The largest loop is the outer one, unless the face goes right round the surface. False if there
  // is no face.
  bool DirectPlainLoops() {
    std::size_t outer = chains_.size();
    if (winding_.empty() && !SeamsEnclose()) {
      if (chains_.empty()) return false;
      const auto size = [](const LoopShape& shape) { return std::abs(shape.area); };
      outer = std::ranges::max_element(shapes_, {}, size) - shapes_.begin();
      if (!EnclosesSomething(chains_[outer], shapes_[outer].area)) return false;
    }
    for (std::size_t i = 0; i < chains_.size(); ++i)
      if (!shapes_[i].Winds() && (shapes_[i].area > 0) != (i == outer)) Reverse(chains_[i]);
    return true;
  }

  // True if the seams alone open the surface out, as they do a whole sphere or torus.
  bool SeamsEnclose() const {
    const auto isSeamEnd = [this](const Pole& pole) {
      return std::ranges::any_of(seams_, [&](const Strand& seam) {
        return Meet(seam.start, pole.point) || Meet(seam.end, pole.point);
      });
    };
    if (poles_.size() == 2) return std::ranges::any_of(poles_, isSeamEnd);
    return surface_.Param(kU).periodic && surface_.Param(kV).periodic && seams_.size() >= 2;
  }

  // Whether the face lies above a winding loop, as told by a seam that leads away from it.
  std::optional<bool> SideOfSeam(const Chain& chain, int across) const {
    for (const Strand& seam : seams_) {
      for (const Strand& leaving : {seam, seam.Reversed()}) {
        const auto touches = [&](const TrimStrand& s) {
          return Meet(s.strand.start, leaving.start);
        };
        if (std::ranges::any_of(chain, touches))
          return UvAt(leaving.path, 0.5)[across] > UvAt(leaving.path, 0)[across];
      }
    }
    return std::nullopt;
  }

  bool FaceIsAboveFirstWinding() const {
    const LoopShape& first = shapes_[winding_[0]];
    const int across = 1 - first.windingAxis;
    const Parameter& param = surface_.Param(across);
    const std::optional<bool> bySeam = SideOfSeam(chains_[winding_[0]], across);
    if (winding_.size() == 2) {
      const bool byLevel = first.level < shapes_[winding_[1]].level;
      return param.closed ? bySeam.value_or(byLevel) : byLevel;
    }
    Require(param.poleAtLow || param.poleAtHigh, PK_ERROR_failed, "the loops bound no face");
    if (param.poleAtLow != param.poleAtHigh) return param.poleAtHigh;
    // Either cap is a face, so only the curves' own direction is left to go by.
    return bySeam.value_or(first.HasLeftAbove());
  }

  void DirectWindingLoops() {
    if (winding_.empty()) return;
    Require(winding_.size() <= 2, PK_ERROR_failed, "the loops bound more than one face");
    bool above = FaceIsAboveFirstWinding();
    for (const std::size_t i : winding_) {
      if (shapes_[i].HasLeftAbove() != above) {
        Reverse(chains_[i]);
        shapes_[i].rising = !shapes_[i].rising;
      }
      above = !above;
    }
  }

  std::vector<Vec3> Apexes() const {
    std::vector<Vec3> apexes;
    if (surface_.As<Sphere>()) return apexes;
    for (const Pole& pole : poles_) {
      const bool inside = winding_.empty() ? SeamsEnclose()
                                           : winding_.size() == 1 &&
                                                 shapes_[winding_[0]].HasLeftAbove() == pole.high;
      const auto touches = [&](const Chain& chain) {
        return std::ranges::any_of(
            chain, [&](const TrimStrand& s) { return Meet(s.strand.start, pole.point); });
      };
      if (inside && std::ranges::none_of(chains_, touches)) apexes.push_back(pole.point);
    }
    return apexes;
  }

  const Surface& surface_;
  const double tolerance_;
  const std::vector<Pole> poles_;
  std::optional<PointIndex> ends_;
  std::vector<Strand> seams_;  // One side of each.
  std::vector<Chain> chains_;
  std::vector<LoopShape> shapes_;     // Of the chains.
  std::vector<std::size_t> winding_;  // The chains that go round the surface.
};

}  // namespace

ArrangedLoops ArrangeLoops(const Surface& surface, std::vector<TrimStrand> strands,
                           double tolerance) {
  return Arranger(surface, tolerance).Run(std::move(strands));
}

}  // namespace quilmora::kernel
