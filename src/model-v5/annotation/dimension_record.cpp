// dimension_record.cpp: the numbers of a dimension's record, and where its value text goes.
#include "model-v5/annotation/dimension_record.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "model-v5/annotation/view_vector.h"

namespace quilmora::v5::annotation {
namespace {

// Copies a dimension shape's stored parts into one flat record and works out from them where the
// value text goes. FillDimensionNumbers reads type, value, layout, tolerance and line first,
// because PlaceDimensionValue takes its input from those record fields. The placing may exchange
// the two line points, so the extension lines are read after it and follow the exchange.
// ShiftByOffset comes last in the placing and moves textX and textY across the line. The placing
// only ever raises its flags to 1, so the record must arrive with them at 0, as NewDimensionRecord
// makes it.
constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180.0;
// A y component this small below 0 still counts as on the positive side.
constexpr double kAlmostZeroBelow = -2.0934566115783667e-16;

Vec2 PointOf(const double (&point)[2]) { return {point[0], point[1]}; }
void Store(Vec2 point, double (&to)[2]) {
  to[0] = point.x;
  to[1] = point.y;
}

// The angle of a unit vector in [0, 2 pi).
double DirectionAngle(Vec2 u, bool tolerant = false) {
  // The clamps matter because a unit vector rounded just past 1 would make acos or asin return
  // NaN. With tolerant set, a y of -1e-16 beside a positive x gives 0 instead of about 2 pi, which
  // would spoil comparisons of angles along an arc.
  if (u.y >= 0.0 || (tolerant && u.x >= 0.0 && u.y >= kAlmostZeroBelow))
    return std::acos(std::clamp(u.x, -1.0, 1.0));
  const double s = std::asin(std::clamp(u.y, -1.0, 1.0));
  // Here y is below 0, so s is negative: (-0.6, -0.8) gives pi + 0.927 = 4.069, and (0, -1) gives
  // 3 pi / 2.
  return u.x < 0.0 ? kPi - s : s + 2 * kPi;
}

bool Near(double a, double b) { return std::abs(a - b) <= 1e-6; }
bool IsUpright(double angle) { return Near(angle, kPi / 2) || Near(angle, 3 * kPi / 2); }
bool IsAnsiOrAsme(int standard) { return standard >= 1 && standard <= 3; }
// Codes 8 to 11, and the 0 of an unknown name, fall in neither group and take the plain branches.
bool IsIsoOrJis(int standard) { return standard >= 4 && standard <= 7; }

// The value text's last shift, by the orientation's offset across the line.
void ShiftByOffset(SC5LinearDimension& out, double storedAngle) {
  const double alpha = out.lineDirection;
  const double offset = out.orientOffset;
  double z = alpha + kPi / 2;
  while (z >= 2 * kPi) z -= 2 * kPi;
  // A direction in the lower half is turned by pi, so the offset goes up, or towards +x beside an
  // upright line. A line at 135 degrees has z at 225 and ends at 405, which is 45. For an upright
  // line z may end as 2 pi rather than 0, which is why both are tested further down.
  if (z >= kPi) z += kPi;
  const auto shift = [&](double by, double sign = 1.0) {
    out.textX += sign * std::cos(by) * offset;
    out.textY += sign * std::sin(by) * offset;
  };
  const bool atAngle = out.orientMode == 2;
  if (out.orientRef != 2) return shift(z);
  // The comparison is exact, so a line that leans even slightly goes on to the general cases
  // below.
  if (alpha == kPi / 2 || alpha == 3 * kPi / 2) {
    if (atAngle && storedAngle == 180.0) {
      out.textX -= offset;
      return;
    }
    // Text along an upright line has valueAngle at pi / 2 and takes the sign -1, so an offset of 2
    // takes 2 from textX. The 1e-11 absorbs rounding from the cosines that valueAngle has passed
    // through.
    return shift(z, out.valueAngle - kPi / 2 >= 1e-11 ? 1.0 : -1.0);
  }
  if (atAngle && storedAngle == 180.0) {
    // The text goes to the other side of the line and has to clear its own height too: on a level
    // line with height 3.5 and offset 1 it moves down by 4.5.
    out.textX += std::cos(alpha - kPi / 2) * (out.entity.charHeight + offset);
    out.textY += std::sin(alpha - kPi / 2) * (out.entity.charHeight + offset);
    return;
  }
  if (atAngle && storedAngle > 90.0) {
    if (std::cos(alpha) >= 0.0 && std::sin(alpha) >= 0.0) return shift(z + kPi);
    out.textX += std::cos(z) * offset;
    out.textY -= std::sin(z) * offset;
    return;
  }
  const double g = storedAngle * kDegree;
  // Angles above 90 in mode 2 have returned by now. A line at 315 degrees has z at 45: a stored
  // angle of 60 turns the shift round to 225, one of 30 leaves it at 45.
  if (atAngle && g > z && z != 0.0 && z != 2 * kPi && g != kPi / 2) z += kPi;
  shift(z);
}

}  // namespace

// Except for type 4, the line's angle is added to valueAngle when orientRef is 2, so a second call
// on the same record would add it twice. Start again from freshly filled fields instead.
void PlaceDimensionValue(SC5LinearDimension& out, std::array<double, 2> stored,
                         double storedAngle) {
  const int type = out.dimensionType;
  const int standard = out.standard2;
  const double h = out.orientOffset;
  const int at = out.orientValue;
  Vec2 p1 = PointOf(out.linePoint1);
  Vec2 p2 = PointOf(out.linePoint2);
  const Vec2 middle = (p1 + p2) * 0.5;
  const double margin = IsAnsiOrAsme(standard) ? 2.0 : 0.0;

  Vec2 d = (p2 - p1).Unit();
  // Turns the direction to within a quarter turn of the x axis and notes how: (-0.6, -0.8) becomes
  // (0.6, 0.8) with flipped set, (-1, 0) becomes (1, 0) with reversed set. Type 4 is turned only
  // when orientRef is 2 and the standard is outside codes 1 to 3.
  if (!(type == 4 && (out.orientRef != 2 || IsAnsiOrAsme(standard)))) {
    if (d.x < 0.0) {
      (d.y < 0.0 ? out.flipped : out.reversed) = 1;
      d = -d;
    } else if (d.x == 0.0 && d.y == -1.0) {
      d.y = 1.0;
      out.flipped = 1;
    }
  }
  const double alpha = DirectionAngle(d);
  out.lineDirection = alpha;
  d = {std::cos(alpha), std::sin(alpha)};

  // j is the signed distance along d. An offset of 0 stands for 7, and a flipped line changes the
  // sign, so that j still counts from the same end after d was turned. Offsets between 0 and 1
  // keep their sign here: 0.5 with at 2 on a flipped line gives -2.5.
  const bool fraction = h > 0.0 && h < 1.0;
  double j = h;
  if (h == 0.0)
    j = 7.0;
  else if (fraction && at == 2)
    j = out.flipped ? h - 3.0 : 0.0;
  if (out.flipped && !fraction) j = -j;

  Vec2 text{stored[0], stored[1]};
  if (type == 5) {
    // Stays where it is stored.
  } else if (at == 2) {
    // The text goes beyond an end of the line: past p1, or past p2 for type 2 under codes 4 to 7.
    text = type == 2 && IsIsoOrJis(standard) ? p2 + d * j : p1 - d * j;
  } else if (at == 3) {
    if (h == 0.0) j = 0.0;
    if (type == 14) {
      text = middle + d * j;
    } else {
      // On a level line from (0, 0) to (40, 0) with an offset of 5, this branch puts the text at
      // (15, 0), and the branch for 1 puts it at (25, 0).
      if (out.reversed || IsUpright(alpha)) j = -j;
      text = middle - d * j;
    }
  } else if (at == 1) {
    if (type != 2) {
      if (h == 0.0) j = 0.0;
      if (out.reversed || IsUpright(alpha)) j = -j;
      text = middle + d * j;
    }
  } else {
    if (out.reversed) j = -j;
    if (h == 0.0) j = 0.0;
    // The text needs its height plus 4 of room. With height 3.5 that is 7.5, so a line of 9 under
    // code 1 leaves only 7 after the margin and the value counts as outside.
    if (out.entity.charHeight + 4.0 > (p1 - p2).Length() - margin) {
      out.valueOutside = 1;
      if (j == 0.0) j = 7.0;
      // This undoes the sign change made above for a reversed line with its own offset. With an
      // offset of 0, j goes 0, 7, -7 on a plain line and 0, 7, -7, 7 on a reversed one.
      if (out.reversed) j = -j;
      if (h == 0.0) j = -j;
    }
    if (type == 9 || (type == 2 && IsIsoOrJis(standard)))
      text = middle - d * j;
    else if (type != 4)
      text = middle + d * j;
  }
  // textPoint keeps the place on the line, before the arc placing and the shift across the line;
  // textX and textY take the final one.
  Store(text, out.textPoint);
  out.textOffset = out.valueOutside && h == 0.0 ? 0.0 : j;

  const Vec2 centre = PointOf(out.linePoint3);
  if (out.lineSide >= 0 && out.lineSide <= 7 && at != 2) {
    const double radius = (p2 - centre).Length();
    // Puts the text at the middle of the arc, with mainNumber2 as the sweep in radians. With the
    // centre at the origin, p1 at (10, 0), p2 at (0, 10) and a sweep of pi / 2, theta is pi / 4
    // and the text lands near (7.07, 7.07).
    const double theta = DirectionAngle((p1 - centre).Unit(), true) + out.mainNumber2 / 2;
    text = centre + Vec2{std::cos(theta), std::sin(theta)} * radius;
  }

  Vec2 c{std::cos(alpha), std::sin(alpha)};
  // Undoes the turning above, so c runs from the stored first point to the second.
  if (out.flipped || out.reversed) c = -c;
  const auto swapPoints = [&] {
    out.extSwapped = 1;
    std::swap(p1, p2);
    Store(p1, out.linePoint1);
    Store(p2, out.linePoint2);
  };
  if (type == 4) {
    const double beta = DirectionAngle((p1 - centre).Unit(), true);
    double tau = DirectionAngle((text - centre).Unit(), true);
    const double sweep = out.mainNumber2;
    // Carries the text past the zero angle together with an arc that starts in the last quarter.
    // An arc from 350 degrees over 30 ends at 380; text at 10 becomes 370 and lies inside, where
    // 10 would count as before the start.
    if (beta > 3 * kPi / 2 && kPi / 2 - tau > 1e-6) tau += 2 * kPi;
    if (tau < beta && tau < beta + sweep) {
      out.auxDirection = 1;
      swapPoints();
    } else if (tau > beta && tau > beta + sweep) {
      out.auxDirection = 1;
    }
  } else {
    Vec2 w = (text - p1).Unit();
    // So close to p1 the direction to the text says little, so it is taken as opposite to c, and
    // the next test swaps the points.
    if ((out.flipped || out.reversed) && (text - p1).Length() < 1.0) w = -c;
    if (std::abs(DirectionAngle(w) - DirectionAngle(c)) > 1e-6) {
      out.auxDirection = 1;
      // The text lies behind p1, so the points are exchanged and the line to the text starts from
      // the far end, across the whole dimension.
      swapPoints();
    } else if ((p1 - text).Length() - margin > (p1 - p2).Length()) {
      out.auxDirection = 1;
    }
  }
  if (out.auxDirection) {
    const Vec2 toText = text - p1;
    const Vec2 w = toText.Unit();
    out.lineLength = toText.Length();
    // The sign says whether the text lies along c or against it. On a line from 0 to 20, text at
    // 30 gives 30; text at -7 swaps the points first and gives -27.
    if (std::abs(w.x - c.x) > 1e-6 || std::abs(w.y - c.y) > 1e-6) out.lineLength = -out.lineLength;
  }
  out.textX = text.x;
  out.textY = text.y;

  if (out.orientRef == 2) {
    if (type == 4) {
      out.valueAngle = alpha;
    } else {
      double angle = out.valueAngle + alpha;
      // Keeps the text from standing upside down: 90 degrees on a line at 30 makes 120, which is
      // turned to 300.
      if (std::cos(angle) < 0.0) angle += kPi;
      out.valueAngle = DirectionAngle({std::cos(angle), std::sin(angle)});
    }
  }
  ShiftByOffset(out, storedAngle);
}

int StandardCodeOf(const std::optional<std::string>& name) {
  if (!name) return 1;
  static constexpr std::pair<std::string_view, int> kCodes[] = {
      {"ANSI", 1},      {"ASME", 2},   {"AW 3D (ASME)", 2}, {"ASME_3D", 2},
      {"ISO", 4},       {"JIS", 5},    {"ISO_3D", 6},       {"JIS_3D", 7},
      {"ISO_3D_DS", 8}, {"ISO_DS", 9}, {"JIS_3D_DS", 10},   {"JIS_DS", 11}};
  for (const auto& [word, code] : kCodes)
    if (*name == word) return code;
  // The comparison minds case and spaces, so "iso" gives 0.
  return 0;
}

SC5LinearDimension NewDimensionRecord() {
  SC5LinearDimension record{};
  record.entity = {.kind = ZQM_ANNOTATION_DIMENSION,
                   .layer = -1,
                   .charHeight = 3.5,
                   .red = 255,
                   .green = 255,
                   .blue = 255};
  // The fields set from here on are those where 0 would already mean something; a lineSide of -1,
  // for one, keeps the arc placing off.
  record.mainNumber = -1.0;
  record.orientRef = 2;
  record.lineSide = -1;
  record.standard2 = 4;
  return record;
}

DimensionParts FillDimensionNumbers(const CC5TPSLinearDimensionInside& shape, int standard,
                                    SC5LinearDimension& out) {
  DimensionParts parts;
  int type = 0;
  shape.GetDimensionType(type);
  out.dimensionType = static_cast<unsigned char>(type);
  std::array<double, 3> direction{};
  shape.GetViewNormal(out.depth, direction);
  std::ranges::copy(direction, out.direction);

  DimValue& value = parts.main;
  // The result goes to the caller, because without a read value the record keeps the height it
  // came with and the style is not the dimension's.
  parts.valueRead = shape.GetMainValue(value) == status::kDone;
  out.mainNumber2 = value.mathDouble12;
  out.mainNumber = value.value;
  out.mainValueInt1 = value.componentInt2;
  out.mainValueInt2 = value.componentInt3;
  out.mainValueFlag = static_cast<unsigned char>(value.componentInt4);
  out.mainValueStyle = static_cast<unsigned char>(value.styleInt6);
  out.mainValueMode = value.styleInt7;
  out.mainValueInt3 = value.styleInt8;
  // The placing needs the height; the caller copies the rest of the style.
  if (parts.valueRead) out.entity.charHeight = value.style.charHeight;

  DimLayout& layout = parts.layout;
  shape.GetValueLayout(layout);
  out.orientRef = layout.valueLayout;
  out.orientMode = layout.valueLayout2;
  out.orientValue = layout.lineMode;
  out.orientOffset = layout.instDouble1;
  if (layout.instMode == 1) out.hasExtraTexts = 1;
  if (out.orientMode == 1) out.valueAngle = kPi / 2;
  // Degrees become radians, and angles above 90 gain a half turn: 120 is stored as 300 degrees.
  if (out.orientMode == 2)
    out.valueAngle = layout.angle * kDegree + (layout.angle > 90.0 ? kPi : 0.0);

  DimTolerance& tolerance = parts.tolerance;
  shape.GetMainTolerance(tolerance);
  if (tolerance.present) {
    out.hasMainTol = 1;
    std::ranges::copy(tolerance.values, out.mainTolValues);
  }
  out.mainTolFlag = static_cast<unsigned char>(tolerance.toleranceKind);

  DimLine line;
  shape.GetDimensionLine(line);
  out.linePoint1[0] = line.math[0];
  out.linePoint1[1] = line.math[1];
  out.linePoint2[0] = line.math[2];
  out.linePoint2[1] = line.math[3];
  // Such a dimension has no separate third point, so its first point serves as both.
  constexpr int kAtOnePoint = 5;
  out.linePoint3[0] = type == kAtOnePoint ? line.math[0] : line.math[4];
  out.linePoint3[1] = type == kAtOnePoint ? line.math[1] : line.math[5];
  out.lineInt1 = line.lineInt12;
  out.lineInt2 = line.lineInt11;
  out.lineFlag1 = static_cast<unsigned char>(line.lineInt10);
  out.lineFlag2 = static_cast<unsigned char>(line.lineInt9);
  out.lineMode = line.symbol1;
  out.lineAngle = line.lineDouble2 * kDegree;
  out.lineStyle = static_cast<unsigned char>(line.symbol2);
  out.lineSide = line.angleSector;

  // The standard has to be in the record before the placing, which reads it for the margin and for
  // the choice of end.
  out.standard2 = standard;
  PlaceDimensionValue(out, {value.x, value.y}, layout.angle);

  DimExtLines ext;
  shape.GetExtensionLines(ext);
  out.extValue1 = ext.extDouble0;
  out.extValue2 = ext.extDouble7;
  out.extInt1 = ext.hasFunnel;
  out.extValue3 = ext.funnelDouble1;
  out.extAngle = ext.funnelDouble0 * kDegree;
  out.extValue4 = ext.funnelDouble2;
  out.extFlag = ext.funnelFlag ? 1 : 0;
  out.extInt2 = ext.funnelInt1;
  int firstKind = ext.line1Int, secondKind = ext.line2Int;
  std::array first{ext.line1DoubleA, ext.line1DoubleB, ext.line1X, ext.line1Y};
  std::array second{ext.line2DoubleA, ext.line2DoubleB, ext.line2X, ext.line2Y};
  // Kinds and numbers change places together with the line points, so each extension line stays
  // with its own end.
  if (out.extSwapped) {
    std::swap(firstKind, secondKind);
    std::swap(first, second);
  }
  constexpr int kNoFirstExtension = 8;
  // Applied after the swap, so it clears whichever line is now first.
  out.ext1Kind = type == kNoFirstExtension ? 0 : firstKind;
  out.ext2Kind = secondKind;
  std::ranges::copy(first, out.ext1);
  std::ranges::copy(second, out.ext2);

  int format = -1;
  if (shape.GetValueFormat(format) != status::kDone) format = -1;
  out.dualMode = format;
  DimValue& dual = parts.dual;
  shape.GetDualValue(dual);
  out.dualValueInt1 = dual.componentInt2;
  out.dualValueNumber = dual.value;
  out.dualValueInt2 = dual.componentInt3;
  // Format 0 and a failed read, -1, both mean no dual value; its plain numbers are copied even
  // then, but the tolerance is not read and hasDual stays false.
  if (out.dualMode != 0 && out.dualMode != -1) {
    parts.hasDual = true;
    out.dualValueFlag = static_cast<unsigned char>(dual.componentInt4);
    DimTolerance& dualTolerance = parts.dualTolerance;
    shape.GetDualTolerance(dualTolerance);
    out.dualTolFlag = static_cast<unsigned char>(dualTolerance.toleranceKind);
    if (dualTolerance.present) {
      out.hasDualTol = 1;
      std::ranges::copy(dualTolerance.values, out.dualTolValues);
    }
  }

  int styleFlag = 0;
  shape.GetStyleFlag(styleFlag);
  out.dimStyle = styleFlag;
  return parts;
}

}  // namespace quilmora::v5::annotation
