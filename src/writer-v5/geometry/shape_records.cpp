// shape_records.cpp: each encoder writes its values in the order of the record.
#include "writer-v5/geometry/shape_records.h"

namespace quilmora::writer {
namespace {

// Every spline encoder here stores its knots through this. The knot count is written once and
// serves both lists, so there must be exactly one multiplicity for each knot.
void WriteKnots(RecordWriter& out, const StreamProfile& profile, const KnotVector& knots) {
  constexpr int kNoSpanOffset = 0x04;
  const v5::RecordTraits& traits = profile.values;
  out.Int(knots.degree);
  if (!traits.hasFlagBytes) out.SmallInt(0).SmallInt(0);
  out.Int(static_cast<int>(knots.knots.size()));
  if (traits.hasFlagBytes)
    out.Byte(kNoSpanOffset);
  else
    out.SmallInt(0);
  out.Doubles(knots.knots);
  if (traits.hasFlagBytes && !traits.omitsDefaults) out.Byte(kAllValuesFollow);
  for (const int multiplicity : knots.multiplicities) out.Int(multiplicity);
}

// The limits of a spline curve, then the scale and shift of its parameter.
void WriteLimits(RecordWriter& out, SpanParameter start, SpanParameter end) {
  out.Short(start.span).Short(end.span).Doubles(start.offset, end.offset, 1.0, 0.0);
}

// Where integers are packed, -2 becomes the single byte 0x07: its complement 1 in the upper six
// bits, then the negative and small marks. Elsewhere it is the word 0xFFFE.
void WriteClosure(RecordWriter& out, const StreamProfile& profile) {
  constexpr int kClosureUnknown = -2;
  if (profile.extendedRecords) out.SmallShort(kClosureUnknown);
}

}  // namespace

GeometryRecord EncodePoint(const StreamProfile& profile, const Vec3& point) {
  return RecordWriter(profile).Doubles(point).Finish(record_type::kPoint, {},
                                                     record_flags::kResult);
}

GeometryRecord EncodeLine(const StreamProfile& profile, const Vec3& origin, const Vec3& direction,
                          Interval range) {
  RecordWriter out(profile);
  out.Doubles(origin, direction, 1.0, range);
  return out.Finish(record_type::kLine, {}, record_flags::kResult);
}

GeometryRecord EncodeCircle(const StreamProfile& profile, const CircleData& circle) {
  RecordWriter out(profile);
  out.Doubles(circle.centre, circle.plane.uVector, circle.plane.vVector);
  out.Doubles(circle.radius, circle.Range(), 1.0);
  // For a radius of 10 and 0 to 90 degrees the range is 0 to 15.708, so the period of 62.832
  // starts at -23.562. A full circle from 0 starts at 0.
  if (profile.circleHasWindow) out.Doubles(WindowStart(circle.Range(), circle.radius));
  return out.Finish(record_type::kArc);
}

GeometryRecord EncodeEllipse(const StreamProfile& profile, const EllipseData& ellipse) {
  RecordWriter out(profile);
  out.Doubles(ellipse.centre, ellipse.plane.uVector, ellipse.plane.vVector);
  out.Doubles(ellipse.xRadius, ellipse.yRadius, ellipse.Range(), 1.0);
  // The scale takes the radius's place, as it does in the range. Semi-axes of 3 and 4 give a scale
  // of 5 and a period of 31.416, so a half turn from 0 has its window start at -7.854.
  if (profile.circleHasWindow) out.Doubles(WindowStart(ellipse.Range(), ellipse.Scale()));
  return out.Finish(record_type::kEllipse);
}

GeometryRecord EncodeBSplineCurve(const StreamProfile& profile, const BSplineCurveData& curve) {
  RecordWriter out(profile);
  WriteKnots(out, profile, curve.knots);
  // The form matters only where integers are packed: there a wide flag takes three bytes and a
  // compact one takes one. Elsewhere both are a plain word.
  out.Short(!curve.weights.empty(), profile.values.omitsDefaults && !profile.splineHasWideFlag
                                        ? NumberForm::kCompact
                                        : NumberForm::kWide);
  out.Doubles(curve.poles, curve.weights);
  // The curve is stored over its whole range. The default start is span 1 at offset 0, and
  // distinct knots 0, 2 and 5 give an end in span 2 at offset 3.
  WriteLimits(out, {}, curve.knots.End());
  WriteClosure(out.Byte(0), profile);
  return out.Finish(record_type::kBSplineCurve);
}

GeometryRecord EncodePlane(const StreamProfile& profile, const PlaneFrame& plane, Interval range) {
  constexpr int kUnitScales = 0x84;
  RecordWriter out(profile);
  if (profile.values.omitsDefaults) out.Byte(kUnitScales).Byte(kAllValuesFollow);
  out.Doubles(plane.origin);
  if (profile.planeHasFlagByte) out.Byte(kAllValuesFollow);
  out.Doubles(plane.uVector, plane.vVector);
  // The two unit scales are written out only where the opening flag byte does not stand for them.
  if (!profile.values.omitsDefaults) out.Doubles(1.0, 1.0);
  return out.Doubles(range, range).Finish(record_type::kPlane);
}

GeometryRecord EncodeBSplineSurface(const StreamProfile& profile,
                                    const BSplineSurfaceData& surface) {
  RecordWriter out(profile);
  WriteKnots(out, profile, surface.u);
  WriteKnots(out, profile, surface.v);
  out.Short(!surface.weights.empty()).Doubles(surface.poles);
  const auto rowSize = static_cast<std::size_t>(surface.v.PoleCount());
  // Weights go row by row because some releases put a flag byte before each row. A v direction of
  // degree 3 with multiplicities 4, 1 and 4 has 5 poles, so 20 weights make four rows. The weight
  // count must be a multiple of the row size, which must not be 0; without weights the loop writes
  // nothing.
  for (std::size_t row = 0; row < surface.weights.size(); row += rowSize) {
    if (profile.values.codedWeightRows) out.Byte(kAllValuesFollow);
    out.Doubles(surface.weights.subspan(row, rowSize));
  }

  const SpanParameter uEnd = surface.u.End(), vEnd = surface.v.End();
  // WriteLimits does not fit here: the spans of both directions come before any offset, then a
  // scale and shift for each direction.
  out.Short(1).Short(uEnd.span).Short(1).Short(vEnd.span);
  out.Doubles(0.0, uEnd.offset, 0.0, vEnd.offset, 1.0, 0.0, 1.0, 0.0);

  // An empty block of the kind 0 ends the record.
  constexpr std::array<double, 8> kEmptyBlock{};
  const int blockTail = profile.values.packedIntegers ? 1 : 0;
  out.SmallShort(0).SmallInt(0).SmallShort(0).Doubles(std::span<const double>(kEmptyBlock));
  out.Word(blockTail).Word(blockTail);
  WriteClosure(out, profile);
  WriteClosure(out, profile);
  return out.Finish(record_type::kBSplineSurface);
}

GeometryRecord EncodeEdgeLine(const StreamProfile& profile, int surface, const EdgeLineData& line) {
  constexpr int kFreeLine = 0;
  constexpr std::uint32_t kUnusedPatch = 0xFECEF8CD;
  RecordWriter out(profile);
  // The order of these tests matters: omitsDefaults wins over edgeLineHasScale. The limits lead in
  // the first layout and follow the direction in the others, and only the second stores the scale.
  if (profile.values.omitsDefaults) {
    out.Byte(kFreeLine).Doubles(line.limits, line.origin, line.direction);
  } else if (profile.edgeLineHasScale) {
    out.Doubles(line.origin).Dword(kUnusedPatch).Dword(kUnusedPatch);
    out.Doubles(line.direction, line.limits, line.scale);
  } else {
    if (profile.values.edgeLineHasKind) out.SmallShort(kFreeLine);
    out.Doubles(line.origin, line.direction, line.limits);
  }
  return out.Finish(record_type::kEdgeLine, {surface});
}

GeometryRecord EncodeEdgeArc(const StreamProfile& profile, int surface, bool isOnPlane,
                             const EdgeArcData& arc) {
  RecordWriter out(profile);
  out.Doubles(arc.centre);
  // The patch is left out only when both hold: the release has flag bytes and the surface is a
  // plane.
  if (!profile.values.hasFlagBytes || !isOnPlane) out.Int(arc.patchU).Int(arc.patchV);
  out.Doubles(arc.radius, arc.Range());
  if (profile.values.hasFlagBytes) out.Byte(kAllValuesFollow);
  out.Doubles(arc.scale);
  // This window depends on extendedRecords, not on circleHasWindow as for circles and ellipses in
  // space.
  if (profile.extendedRecords) out.Doubles(WindowStart(arc.Range(), arc.radius));
  return out.Finish(record_type::kEdgeArc, {surface});
}

GeometryRecord EncodeEdgeSpline(const StreamProfile& profile, int surface,
                                const EdgeSplineData& spline) {
  constexpr int kNoSecondDerivatives = 0;
  RecordWriter out(profile);
  WriteKnots(out, profile, spline.knots);
  // This one count covers all four lists below, so each must be as long as pointU. They are stored
  // one after another, not as (u, v) pairs.
  out.Short(static_cast<int>(spline.pointU.size())).SmallShort(0);
  out.Doubles(spline.pointU, spline.pointV, spline.tangentU, spline.tangentV);
  out.SmallShort(kNoSecondDerivatives).Doubles(spline.knots.Range());
  WriteClosure(out, profile);
  return out.Finish(record_type::kEdgePolynomialCurve, {surface});
}

GeometryRecord EncodeEdgeNurbs(const StreamProfile& profile, int surface,
                               const EdgeNurbsData& curve) {
  const bool isRational = !curve.weights.empty();
  const bool limitsComeFirst = profile.values.omitsDefaults;
  // With distinct knots 0, 2 and 5, limits of 1 and 4 become span 1 at offset 1 and span 2 at
  // offset 2. A limit on the inner knot 2 belongs to the span it opens: span 2 at offset 0.
  const SpanParameter start = FindKnotSpan(curve.knots.knots, curve.limits.low);
  const SpanParameter end = FindKnotSpan(curve.knots.knots, curve.limits.high);

  RecordWriter out(profile);
  // The limits are computed up front because this layout writes them before the knots, after a
  // one-byte rational flag. It also ends with the weights, without the zero byte and closure of
  // the other layout.
  if (limitsComeFirst)
    WriteLimits(out.Byte(isRational), start, end);
  else
    out.Short(isRational);
  WriteKnots(out, profile, curve.knots);
  out.Doubles(curve.poles, curve.weights);
  if (!limitsComeFirst) {
    WriteLimits(out, start, end);
    WriteClosure(out.Byte(0), profile);
  }
  return out.Finish(record_type::kEdgeBSplineCurve, {surface});
}

}  // namespace quilmora::writer
