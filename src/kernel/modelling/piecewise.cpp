// piecewise.cpp: each piece becomes Bezier points, and neighbours share the points between them.
#include "kernel/modelling/piecewise.h"

#include "kernel/geometry/curve.h"
#include "kernel/store/error.h"
#include "nurbs/edit.h"

namespace quilmora::kernel {
namespace {

// Pieces come from approximations that meet only roughly; more than this share of the whole's size
// means that they were given in the wrong order.
constexpr double kJointSlack = 1e-4;
// Control points of a cubic piece in one direction. Neighbours share one, so joints lie three
// points apart.
constexpr int kHermiteOrder = 4;

// Every `stride`th vector of an array.
struct Row {
  // Not owned: conversions write through it into the caller's array.
  Vec3* first;
  int stride;

  Vec3& operator[](int i) const { return first[i * stride]; }
};

// The powers are of a parameter that runs from 0 to 1 over the piece. For 1 + 2t + 3t², (1, 2, 3)
// is divided to (1, 1, 3), then summed to (1, 2, 4) and (1, 2, 6). Each pass counts down so that
// `row[i - 1]` still holds the previous pass's value.
void PowersToBezier(Row row, int degree) {
  for (int i = 1; i < degree; ++i) row[i] /= nurbs::Binomial(degree, i);
  for (int pass = 1; pass <= degree; ++pass)
    for (int i = degree; i >= pass; --i) row[i] += row[i - 1];
}

// Undoes PowersToBezier step by step, so the differences come before the binomials: (1, 2, 6)
// becomes (1, 1, 4), (1, 1, 3) and at last (1, 2, 3).
void BezierToPowers(Row row, int degree) {
  for (int pass = 1; pass <= degree; ++pass)
    for (int i = degree; i >= pass; --i) row[i] -= row[i - 1];
  for (int i = 1; i < degree; ++i) row[i] *= nurbs::Binomial(degree, i);
}

// From start, end, start derivative and end derivative.
void HermiteToBezier(Row row, int /*degree*/) {
  // Saved because the next line overwrites it. The order of the others matters too, as each
  // derivative is read before its place is filled: 0, 3, 3, 6 becomes 0, 1, 1, 3.
  const Vec3 end = row[1];
  row[1] = row[0] + row[2] / 3;
  row[2] = end - row[3] / 3;
  row[3] = end;
}

using Conversion = void (*)(Row, int degree);

// In a patch u runs fastest, so a row in u is contiguous and a column in v steps by `degreeU + 1`.
// The columns are converted from the results of the rows.
void ConvertPatch(Vec3* patch, int degreeU, int degreeV, Conversion convert) {
  for (int j = 0; j <= degreeV; ++j) convert({patch + j * (degreeU + 1), 1}, degreeU);
  for (int i = 0; i <= degreeU; ++i) convert({patch + i, degreeU + 1}, degreeV);
}

// Control points, each the mean of what the pieces that share it say.
class SharedPoints {
 public:
  explicit SharedPoints(std::size_t count) : points_(count), shares_(count) {}

  // The gap is measured from the mean so far, not from each earlier point: after 0 and 3 the mean
  // is 1.5, and a third point at 3 counts as 1.5 away.
  void Add(std::size_t index, const Vec3& point) {
    if (shares_[index] > 0) widestGap_ = std::max(widestGap_, Distance(point, points_[index]));
    points_[index] += (point - points_[index]) / ++shares_[index];
  }

  // Meaningful only once every piece has been added. The slack grows with the whole: a box with a
  // diagonal of 50 allows gaps up to 0.005.
  const std::vector<Vec3>& Joined() const {
    Require(widestGap_ <= std::max(kResolution, kJointSlack * nurbs::BoxOf(points_).Diagonal()),
            PK_ERROR_curves_dont_meet, "the polynomial pieces do not meet");
    return points_;
  }

 private:
  std::vector<Vec3> points_;
  std::vector<int> shares_;
  double widestGap_ = 0;
};

// Inner breaks are repeated `degree` times, so neighbouring pieces share exactly one control
// point: three cubic pieces have 10 points, not 12.
nurbs::KnotVector KnotsOf(const Pieces& pieces) {
  return nurbs::KnotVector::FromBreaks(pieces.degree, pieces.breaks, pieces.degree);
}

nurbs::Surface JoinPatches(const Pieces& u, const Pieces& v, std::vector<Vec3> patches,
                           Conversion convert) {
  const nurbs::KnotVector knotsU = KnotsOf(u), knotsV = KnotsOf(v);
  const std::size_t countV = knotsV.PointCount();
  SharedPoints net(knotsU.PointCount() * countV);
  Vec3* point = patches.data();
  for (int patchV = 0; patchV < v.Count(); ++patchV) {
    for (int patchU = 0; patchU < u.Count(); ++patchU) {
      ConvertPatch(point, u.degree, v.degree, convert);
      // The patches run fastest in u but the net runs fastest in v. With two bicubic patches along
      // u and one along v, `countV` is 4, and point i = 3, j = 2 of the first patch and i = 0, j =
      // 2 of the second both go to 3 * 4 + 2 = 14.
      for (int j = 0; j <= v.degree; ++j)
        for (int i = 0; i <= u.degree; ++i)
          net.Add((patchU * u.degree + i) * countV + patchV * v.degree + j, *point++);
    }
  }
  return {knotsU, knotsV, net.Joined()};
}

// Neighbouring Hermite patches share their corners' derivatives, so each joint along `direction`
// is smooth, and its knot is needed twice, not three times: the point on the joint lies between its
// neighbours and goes. Unless some joint is not smooth after all.
nurbs::Surface SmoothJoints(const nurbs::Surface& surface, const Pieces& pieces,
                            nurbs::Direction direction) {
  const bool alongU = direction == nurbs::Direction::kU;
  const int count = alongU ? surface.CountU() : surface.CountV();
  const int across = alongU ? surface.CountV() : surface.CountU();
  if (pieces.Count() < 2) return surface;
  const auto at = [&](int i, int j) -> const Vec3 {
    return alongU ? surface.Point(i, j) : surface.Point(j, i);
  };
  // With intervals of 1 before and 3 after, the joint must lie a quarter of the way from its left
  // neighbour to its right one. A single miss keeps the whole surface as it is, because the new
  // knots repeat every inner break equally often.
  for (int piece = 1; piece < pieces.Count(); ++piece) {
    const double before = pieces.breaks[piece] - pieces.breaks[piece - 1];
    const double after = pieces.breaks[piece + 1] - pieces.breaks[piece];
    const int joint = piece * (kHermiteOrder - 1);
    for (int j = 0; j < across; ++j) {
      const Vec3 between =
          (at(joint - 1, j) * after + at(joint + 1, j) * before) / (before + after);
      if (Distance(between, at(joint, j)) > kResolution) return surface;
    }
  }
  std::vector<Vec3> points;
  // The first and last points are multiples of three as well but must stay. Of the 7 points of two
  // pieces only number 3 goes, which leaves 6.
  const auto isJoint = [&](int i) {
    return i % (kHermiteOrder - 1) == 0 && i > 0 && i < count - 1;
  };
  const int countU = alongU ? count - (pieces.Count() - 1) : surface.CountU();
  const int countV = alongU ? surface.CountV() : count - (pieces.Count() - 1);
  for (int i = 0; i < surface.CountU(); ++i)
    for (int j = 0; j < surface.CountV(); ++j)
      if (!isJoint(alongU ? i : j)) points.push_back(surface.Point(i, j));
  Require(static_cast<int>(points.size()) == countU * countV, PK_ERROR_bad_value,
          "a joint was miscounted");
  nurbs::KnotVector smooth = nurbs::KnotVector::FromBreaks(pieces.degree, pieces.breaks, 2);
  return alongU ? nurbs::Surface(smooth, surface.KnotsV(), points)
                : nurbs::Surface(surface.KnotsU(), smooth, points);
}

}  // namespace

// Expects `degree + 1` coefficients for each piece, lowest power first, piece after piece. They
// are copied because the conversion works in place.
nurbs::Curve PolynomialCurve(const Pieces& pieces, std::span<const Vec3> coefficients) {
  const nurbs::KnotVector knots = KnotsOf(pieces);
  SharedPoints polygon(knots.PointCount());
  std::vector<Vec3> points(coefficients.begin(), coefficients.end());
  Vec3* point = points.data();
  for (int piece = 0; piece < pieces.Count(); ++piece) {
    PowersToBezier({point, 1}, pieces.degree);
    for (int i = 0; i <= pieces.degree; ++i) polygon.Add(piece * pieces.degree + i, *point++);
  }
  return {knots, polygon.Joined()};
}

nurbs::Surface PolynomialSurface(const Pieces& u, const Pieces& v,
                                 std::span<const Vec3> coefficients) {
  return JoinPatches(u, v, {coefficients.begin(), coefficients.end()}, PowersToBezier);
}

nurbs::Surface HermiteSurface(const Pieces& u, const Pieces& v, std::span<const Vec3> corners) {
  // Rearranged so that every row and column reads: start, end, start and end derivative.
  std::vector<Vec3> patches(corners.size());
  constexpr int kPatchSize = kHermiteOrder * kHermiteOrder;
  // Each patch has four groups of four corners: points, u derivatives, v derivatives and mixed
  // derivatives, with the u end changing fastest in a group. Entry 5, the u derivative at the
  // second corner, has group 1 and corner 1, so i = 3 and j = 0, and it moves to place 3.
  for (std::size_t at = 0; at < corners.size(); ++at) {
    const int group = at % kPatchSize / 4, corner = at % 4;
    const int i = 2 * (group % 2) + corner % 2, j = 2 * (group / 2) + corner / 2;
    patches[at - at % kPatchSize + j * kHermiteOrder + i] = corners[at];
  }
  const nurbs::Surface joined = JoinPatches(u, v, std::move(patches), HermiteToBezier);
  // The directions are judged separately, so one may lose its joint points while the other keeps
  // them.
  return SmoothJoints(SmoothJoints(joined, u, nurbs::Direction::kU), v, nurbs::Direction::kV);
}

// The inverse of PolynomialSurface, with the same order of patches and coefficients: u fastest,
// both among patches and within one.
std::vector<Vec3> PolynomialPatches(const nurbs::Surface& surface) {
  const int degreeU = surface.DegreeU(), degreeV = surface.DegreeV();
  const std::vector<std::vector<nurbs::Surface>> patches = nurbs::BezierPatches(surface);
  std::vector<Vec3> coefficients;
  for (std::size_t patchV = 0; patchV < patches.front().size(); ++patchV) {
    for (const std::vector<nurbs::Surface>& strip : patches) {
      // Kept as an index, since adding points may move the array; the address is taken only when
      // the patch is complete.
      const std::size_t first = coefficients.size();
      for (int j = 0; j <= degreeV; ++j)
        for (int i = 0; i <= degreeU; ++i) coefficients.push_back(strip[patchV].Point(i, j));
      ConvertPatch(&coefficients[first], degreeU, degreeV, BezierToPowers);
    }
  }
  return coefficients;
}

}  // namespace quilmora::kernel
