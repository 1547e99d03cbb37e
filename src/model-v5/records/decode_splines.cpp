// decode_splines.cpp: the records that start with a spline header: Hermite chains and B-splines.
#include "model-v5/records/compressed_net.h"
#include "model-v5/records/decoders.h"

namespace quilmora::v5 {
namespace {

constexpr std::size_t kPointSize = 3 * sizeof(double);

// `multiplicities` has one entry for each breakpoint, filled in by rule when the record says that
// they are standard. ReadLeadingRationalFlag needs the flag again later, since it decides where a
// surface keeps its rational flag.
struct SplineHeader {
  int degree = 0;
  Breakpoints breaks;
  bool hasStandardMultiplicities = false;
  std::vector<int> multiplicities;
};

SplineHeader ReadSplineHeader(RecordCursor& in) {
  const RecordTraits& traits = in.Traits();
  SplineHeader header{in.Int()};
  if (header.degree < 1 || header.degree > nurbs::kMaxDegree) in.Fail("degree is out of range");
  if (!traits.hasFlagBytes) in.SkipInts(2);
  const std::size_t count = in.IntCount(sizeof(double));
  const unsigned flags = traits.hasFlagBytes ? in.U8() : 0;
  // Without flag bytes `flags` is 0, so the offset is read. Where defaults are omitted only bit 2
  // counts; in between, any nonzero byte leaves the offset out.
  if (traits.omitsDefaults ? !HasBit(flags, 2) : flags == 0) header.breaks.spanOffset = in.Int();
  // ReadBreakpoints refuses fewer than two values, which makes front() and back() below valid.
  header.breaks.values = ReadBreakpoints(in, count);

  header.hasStandardMultiplicities =
      traits.omitsDefaults ? HasBit(flags, 3) : traits.hasFlagBytes && in.U8() != 0;
  // Standard multiplicities are degree + 1 at the ends and degree - 2 between them: degree 5 on
  // four breakpoints gives 6, 3, 3, 6. Stored ones overwrite all of these.
  header.multiplicities.assign(count, header.degree - 2);
  header.multiplicities.front() = header.multiplicities.back() = header.degree + 1;
  if (!header.hasStandardMultiplicities)
    for (int& multiplicity : header.multiplicities) multiplicity = in.Int();
  return header;
}

// Reads nothing; the cursor serves only to report failure. The multiplicities come unchecked from
// the header, so each must pass here before it is expanded into knots. Degree 3 allows 1 to 4.
nurbs::KnotVector MakeKnots(const RecordCursor& in, const SplineHeader& header) {
  for (const int multiplicity : header.multiplicities)
    if (multiplicity < 1 || multiplicity > header.degree + 1) in.Fail("bad knot multiplicity");
  return nurbs::KnotVector::FromRuns(header.degree, header.breaks.values, header.multiplicities);
}

std::vector<Vec3> ReadPoints(RecordCursor& in, std::size_t count, int dimension) {
  // The count is checked against the bytes per point before the vector is allocated. With two
  // dimensions, z keeps its default.
  std::vector<Vec3> points(in.CheckCount(count, dimension * sizeof(double)));
  for (Vec3& point : points)
    for (int axis = 0; axis < dimension; ++axis) point[axis] = in.Double();
  return points;
}

BSplineCurveRecord ReadCurvePoles(RecordCursor& in, const SplineHeader& header, int dimension,
                                  bool isRational) {
  // The number of poles is not stored but follows from the knots. Degree 5 with multiplicities 6,
  // 3, 6 has 15 knots and therefore 15 - 6 = 9 poles. A wrong multiplicity would shift every read
  // after it.
  nurbs::KnotVector knots = MakeKnots(in, header);
  const std::vector<Vec3> poles = ReadPoints(in, knots.PointCount(), dimension);
  std::vector<double> weights = in.Doubles(isRational ? poles.size() : 0);
  // A weight of 0 or below would refuse the curve, and every face that it bounds with it.
  for (double& weight : weights) weight = weight == 0 ? 1 : std::abs(weight);
  return {nurbs::Curve(std::move(knots), poles, weights), header.breaks};
}

// Several quintic curves on the same breakpoints: all values, breakpoint by breakpoint, then all
// first and all second derivatives.
void ReadRails(RecordCursor& in, Breakpoints& breaks,
               std::initializer_list<std::pair<HermiteCurve*, int>> railsWithDimension) {
  in.SkipInts(1);
  breaks = ReadSplineHeader(in).breaks;
  // Each caller passes at least one rail in three dimensions, so 72 bytes for each breakpoint is a
  // lower bound, checked before the nodes are allocated.
  const std::size_t count = in.CheckCount(breaks.values.size(), 3 * kPointSize);
  std::vector nodes(railsWithDimension.size(), std::vector<CurvePoint>(count));
  // The rails are interleaved: with two of them the points run first rail at breakpoint 0, second
  // rail at breakpoint 0, first rail at breakpoint 1, and so on. The same order repeats for each
  // derivative.
  for (const auto member : {&CurvePoint::point, &CurvePoint::d1, &CurvePoint::d2})
    for (std::size_t i = 0; i < count; ++i)
      for (auto rail = nodes.begin(); const auto& [curve, dimension] : railsWithDimension) {
        // The iterator advances in step with the list of rails. A rail of dimension 1 fills only
        // the x component.
        Vec3& value = (*rail++)[i].*member;
        for (int axis = 0; axis < dimension; ++axis) value[axis] = in.Double();
      }
  // No curve can be built earlier, because the three vectors of a node come from three separate
  // passes.
  for (auto rail = nodes.begin(); const auto& [curve, dimension] : railsWithDimension)
    *curve = MakeHermiteCurve(breaks, *rail++, true);
}

// The rational flag of a surface where it precedes the net; false where it follows.
bool ReadLeadingRationalFlag(RecordCursor& in, const SplineHeader& last) {
  const RecordTraits& traits = in.Traits();
  // In this case packed integers mean that no flag is stored here at all, so false is returned
  // without a read.
  if (last.hasStandardMultiplicities && traits.compressedNets)
    return !traits.packedIntegers && in.U8() != 0;
  if (traits.netFlagFollows) return false;
  return (traits.netFlagIsByte ? in.U8() : in.Short()) != 0;
}

// Only its first bit matters here; the others mark which descriptive values are left out.
bool ReadNetFlagBlock(RecordCursor& in) {
  struct Field {
    int bit, shorts, doubles;
  };
  constexpr Field kFields[] = {{2, 2, 0},  {3, 2, 0},  {4, 2, 0},  {5, 1, 0},
                               {6, 1, 0},  {7, 0, 2},  {8, 0, 1},  {9, 0, 1},
                               {10, 0, 2}, {11, 0, 2}, {12, 1, 0}, {13, 1, 0}};
  constexpr int kTrailingDoubles[] = {8, 6, 4, 0};
  // The unsigned type keeps flags >> 14 within 0 to 3, a valid index below, even when the top bit
  // is set.
  const auto flags = static_cast<std::uint16_t>(in.Short());
  for (const Field& field : kFields) {
    // A set bit means that the value is absent. Flags of 0 skip 10 shorts and 8 doubles here and 8
    // more doubles after the loop; any miscount would misplace the weights that follow.
    if (HasBit(flags, field.bit)) continue;
    in.SkipShorts(field.shorts);
    in.SkipDoubles(field.doubles);
  }
  in.SkipDoubles(kTrailingDoubles[flags >> 14]);
  return HasBit(flags, 0);
}

// A row may start with a run of equal weights; each bit of a mask lets one weight of its second
// half copy its mirror image.
void ReadMirroredWeights(RecordCursor& in, std::span<double> row, bool hasRun) {
  unsigned mirrored = in.U16();
  const std::size_t run = hasRun ? in.U16() : 0;
  // The fill below writes run + 1 weights, so a run may be at most one less than the row's size.
  if (run >= row.size()) in.Fail("run of weights exceeds its row");
  std::fill_n(row.begin(), run + 1, in.Double());
  // Each step settles weight k and its mirror. In a row of 5 with a run of 1, one value fills
  // weights 0 and 1, weights 4 and 3 are copied or read, and weight 2 is read last. The mask has
  // 16 bits, so pairs beyond the sixteenth always read their second weight.
  for (std::size_t k = 0; k < row.size() / 2; ++k, mirrored >>= 1) {
    if (k > run) row[k] = in.Double();
    row[row.size() - 1 - k] = HasBit(mirrored, 0) ? row[k] : in.Double();
  }
  if (row.size() % 2 == 1) row[row.size() / 2] = in.Double();
}

std::vector<double> ReadNetWeights(RecordCursor& in, std::size_t rows, std::size_t columns) {
  enum RowCode { kPlain = 0, kMirrored = 1, kRepeated = 2, kMirroredWithRun = 5 };
  std::vector<double> weights(rows * columns);
  for (std::size_t i = 0; i < rows; ++i) {
    const std::span row(weights.data() + i * columns, columns);
    // Without row codes every row is plain. A repeated row copies the one before it, so that code
    // fails in the first row.
    const int code = in.Traits().codedWeightRows ? in.U8() : int{kPlain};
    if (code == kPlain)
      for (double& weight : row) weight = in.Double();
    else if (code == kMirrored || code == kMirroredWithRun)
      ReadMirroredWeights(in, row, code == kMirroredWithRun);
    else if (code == kRepeated && i > 0)
      std::copy_n(row.data() - columns, columns, row.data());
    else
      in.Fail("unknown code of a row of weights");
  }
  // Weights that are all 1 within the tolerance are returned as an empty list, the same as for a
  // net that is not rational.
  if (std::ranges::all_of(weights, [](double weight) { return std::abs(weight - 1) <= 1e-8; }))
    weights.clear();
  return weights;
}

}  // namespace

std::vector<double> ReadBreakpoints(RecordCursor& in, std::size_t count) {
  if (count < 2) in.Fail("too few breakpoints");
  std::vector<double> values = in.Doubles(count);
  // greater_equal also finds equal neighbours, so 0, 1, 1 is refused as well as 0, 2, 1. No span
  // can then have zero length.
  if (std::ranges::adjacent_find(values, std::greater_equal()) != values.end())
    in.Fail("breakpoints do not increase");
  return values;
}

V5PolyCurve C5GeomDecodePolyCurve(RecordCursor& in, const RecordSource& source) {
  const int dimension = source.record.type == record_type::kPolynomialCurve ? 3 : 2;
  SplineHeader header = ReadSplineHeader(in);
  // Points and first derivatives make each span at least cubic, so a stored degree of 1 or 2 is
  // raised to 3.
  V5PolyCurve chain{std::max(header.degree, 3), std::move(header.breaks)};
  chain.multiplicities = std::move(header.multiplicities);
  std::vector<CurvePoint> nodes(
      in.CheckCount(static_cast<std::uint16_t>(in.Short()), 2 * dimension * sizeof(double)));
  if (nodes.size() < chain.breaks.values.size()) in.Fail("fewer values than breakpoints");
  if (dimension == 2) in.SkipShorts(1);

  // Values are stored by component: x of every node, then y, then z if there is one.
  const auto readAll = [&](Vec3 CurvePoint::*member) {
    for (int axis = 0; axis < dimension; ++axis)
      for (CurvePoint& node : nodes) (node.*member)[axis] = in.Double();
  };
  readAll(&CurvePoint::point);
  readAll(&CurvePoint::d1);
  // `values` gets one list for each component in the stored order, so a curve in space has six: x,
  // y, z of the points, then of the first derivatives.
  for (Vec3 CurvePoint::*member : {&CurvePoint::point, &CurvePoint::d1})
    for (int axis = 0; axis < dimension; ++axis) {
      std::vector<double>& stored = chain.values.emplace_back();
      for (const CurvePoint& node : nodes) stored.push_back((node.*member)[axis]);
    }
  const bool hasSecond = in.Short() > 0;
  // Second derivatives are read whatever the degree, because the range lies behind them; only a
  // curve of degree 5 uses them.
  if (hasSecond) readAll(&CurvePoint::d2);
  chain.range = in.Range();
  chain.curve = MakeHermiteCurve(chain.breaks, nodes, hasSecond && chain.degree == 5);
  return chain;
}

BSplineCurveRecord C5GeomDecodeBSplineCurve(RecordCursor& in) {
  const SplineHeader header = ReadSplineHeader(in);
  const bool isRational = in.Short() != 0;
  return ReadCurvePoles(in, header, 3, isRational);
}

BSplineCurveRecord C5GeomDecodeEdgeBSplineCurve(RecordCursor& in) {
  bool isRational = false;
  if (in.Traits().omitsDefaults) {
    const unsigned flags = in.U8();
    isRational = HasBit(flags, 0);
    // Clear bits mean that a value is present and has to be skipped. Flags of 1 give a rational
    // curve and skip two shorts and four doubles.
    in.SkipShorts(!HasBit(flags, 1) + !HasBit(flags, 2));
    in.SkipDoubles(!HasBit(flags, 3) + !HasBit(flags, 7) + 2 * !HasBit(flags, 4));
  } else {
    isRational = in.Short() != 0;
  }
  // Here the rational flag comes before the header, while in C5GeomDecodeBSplineCurve it comes
  // after.
  return ReadCurvePoles(in, ReadSplineHeader(in), 2, isRational);
}

FilletRecord C5GeomDecodeFilletCR(RecordCursor& in) {
  FilletRecord fillet;
  ReadRails(in, fillet.breaks,
            {{&fillet.firstContact, 3},
             {&fillet.secondContact, 3},
             {&fillet.spine, 3},
             {&fillet.openingAngle, 1}});
  in.SkipDoubles(2);
  fillet.v = in.Range();
  fillet.sectionLength = in.Divisor();
  return fillet;
}

RuleRecord C5GeomDecodeRuleSurface(RecordCursor& in) {
  RuleRecord rule;
  ReadRails(in, rule.breaks, {{&rule.firstRail, 3}, {&rule.secondRail, 3}});
  in.SkipDoubles(2);
  rule.v = in.Range();
  rule.railV = in.Range();
  // Equal parameters would leave no interval between the two rails.
  if (rule.railV.Length() == 0) in.Fail("the rails have the same parameter");
  return rule;
}

BSplineSurfaceRecord C5GeomDecodeBSplineSurface(RecordCursor& in) {
  // Separate declarators are evaluated in order, so the header for u is read first.
  const SplineHeader u = ReadSplineHeader(in), v = ReadSplineHeader(in);
  nurbs::KnotVector knotsU = MakeKnots(in, u), knotsV = MakeKnots(in, v);
  bool isRational = ReadLeadingRationalFlag(in, v);

  // The sizes are taken now because the knot vectors are moved away in the return statement. Poles
  // and weights both run through v within each row of u.
  const std::size_t rows = knotsU.PointCount(), columns = knotsV.PointCount();
  const std::vector<Vec3> poles = in.Traits().compressedNets
                                      ? ReadCompressedNet(in.Take(in.U32()), rows, columns)
                                      : ReadPoints(in, rows * columns, 3);
  // The flag block follows the net and overrides the flag read before it. It must be read even if
  // the net is not rational.
  if (in.Traits().hasNetFlagBlock) isRational = ReadNetFlagBlock(in);
  std::vector<double> weights;
  if (isRational) weights = ReadNetWeights(in, rows, columns);
  return {nurbs::Surface(std::move(knotsU), std::move(knotsV), poles, weights), u.breaks, v.breaks};
}

}  // namespace quilmora::v5
