// geometry_2d.cpp: reads "DataBloc" values and geometry records alike.
#include "model-v5/drawing/geometry_2d.h"

#include <cmath>
#include <numbers>

#include "model-v5/records/curve_records.h"
#include "model-v5/records/geom_context.h"
#include "model-v5/records/record_types.h"

namespace quilmora::v5 {
namespace {

// Gives one set of getters over two storage layouts: the "DataBloc" array of a sketch element and
// the values packed from a generated geometry record. The MakeDrwGeometry overloads pick the
// reader, and DrwDataBloc remembers the source so that getters can choose indices and convert
// units. Control points, splines and linked curves instead go back to their specification object
// and call the factory again for their parts. Failures travel as a status beside a value, and
// angles are in radians.
constexpr double kFullTurn = 2 * std::numbers::pi;

using Status = DrwStatus;

// Carries a fallback value, zero by default, so the value can be read even when the status is not
// kDone.
template <class T>
DrwResult<T> Absent(T preset = {}) {
  return {Status::kAbsent, preset};
}

// Type indices are compared only within the 2D wireframe catalogue, since another catalogue may
// use the same number.
bool IsSketchElement(const CC5SpecObject& object, int type) {
  return object.GetCatalogIndex() == catalog::kWireframe2d && object.GetTypeIndex() == type;
}

// The "DataBloc" of a point, which is looked up on every call.
DrwResult<DrwPoint2> ReadPosition(const CC5SpecObject* object) {
  if (object == nullptr) return {Status::kNoObject};
  if (!object->HasAttribute("DataBloc")) return {Status::kNoAttribute};
  const std::span<const double> values = object->GetValue("DataBloc").Doubles();
  // Exactly two values are required; a longer array is refused, not cut short.
  if (values.size() != 2) return {Status::kNoUsableValue};
  return {Status::kDone, {values[0], values[1]}};
}

}  // namespace

DrwDataBloc::DrwDataBloc(const CC5SpecObject& object) {
  const std::span<const double> values = object.GetValue("DataBloc").Doubles();
  // Copies the numbers, so readers built on this block do not need the object afterwards.
  // fromRecord_ stays false, which makes Exactly enforce the count.
  values_.assign(values.begin(), values.end());
}

DrwResult<DrwPoint2> CC5Drw2DPoint::GetPosition() const { return ReadPosition(object_); }

// Reads two neighbouring values from whichever layout is held. An element packs origin, direction
// and range at 0, 2 and 4, while a record has a filler at 2 that moves the last two up by one.
// GetDirection passes (2, 3, 4): it reads v[2] and v[3] of an element, but v[3] and v[4] of a
// record.
DrwResult<DrwPoint2> CC5Drw2DLine::Pair(std::size_t element, std::size_t record,
                                        std::size_t second) const {
  const std::span<const double> v = data_.Exactly(7);
  if (v.empty()) return Absent<DrwPoint2>();
  const std::size_t first = data_.FromRecord() ? record : element;
  const std::size_t next = data_.FromRecord() ? second : element + 1;
  // A record is returned by Exactly whatever its length, so the indices still need this check.
  if (std::max(first, next) >= v.size()) return Absent<DrwPoint2>();
  return {Status::kDone, {v[first], v[next]}};
}

DrwResult<DrwPoint2> CC5Drw2DArc::GetCenter() const {
  const std::span<const double> v = data_.Exactly(7);
  if (v.size() < 2) return Absent<DrwPoint2>();
  return {Status::kDone, {v[0], v[1]}};
}

// Index 3 holds the radius in both layouts, so the source does not matter here.
DrwResult<double> CC5Drw2DArc::GetRadius() const {
  const std::span<const double> v = data_.Exactly(7);
  if (v.size() < 4) return Absent<double>();
  return {Status::kDone, v[3]};
}

DrwResult<double> CC5Drw2DArc::GetStartAngle() const {
  const std::span<const double> v = data_.Exactly(7);
  if (v.size() < 6) return Absent<double>();
  // Record ends are arc lengths, so dividing by the radius gives radians: a length of 10 on radius
  // 10 is 1. This must return before v[6] is read, as a packed arc record has only six values.
  if (data_.FromRecord()) return {Status::kDone, v[4] / v[3]};
  // The sense swaps which stored angle starts the arc.
  return {Status::kDone, v[6] >= 0 ? v[4] : v[5]};
}

DrwResult<double> CC5Drw2DArc::GetEndAngle() const {
  const std::span<const double> v = data_.Exactly(7);
  if (v.size() < 6) return Absent<double>();
  if (data_.FromRecord()) return {Status::kDone, v[5] / v[3]};
  double end = v[6] >= 0 ? v[5] : v[4];
  // Keeps the end above the start. With a non-negative sense, stored angles 3π/2 and π/2 give a
  // start of 3π/2 and an end of 5π/2. Equal angles become a whole turn, which IsFullCircle relies
  // on.
  if (end <= GetStartAngle().value) end += kFullTurn;
  return {Status::kDone, end};
}

// Measures the sweep rather than comparing the stored angles: 0 and 0 in an element become 0 and
// 2π, which counts as full. Record ends are not wrapped, so they must span 2π themselves.
bool CC5Drw2DArc::IsFullCircle() const {
  constexpr double kTolerance = 1e-6;
  const DrwResult<double> start = GetStartAngle(), end = GetEndAngle();
  return start.IsDone() && end.IsDone() &&
         std::abs(end.value - start.value - kFullTurn) < kTolerance;
}

DrwResult<DrwPoint2> CC5Drw2DEllipse::GetCenter() const {
  const std::span<const double> v = data_.Exactly(8);
  if (v.size() < 2) return Absent<DrwPoint2>();
  return {Status::kDone, {v[0], v[1]}};
}

// Takes one index per layout because the axis angle moves: it is at 2 in an element and at 5 in a
// record. The radii stay at 3 and 4.
DrwResult<double> CC5Drw2DEllipse::Value(std::size_t element, std::size_t record) const {
  const std::span<const double> v = data_.Exactly(8);
  const std::size_t at = data_.FromRecord() ? record : element;
  if (at >= v.size()) return Absent<double>();
  return {Status::kDone, v[at]};
}

DrwResult<double> CC5Drw2DEllipse::GetStartAngle() const {
  const std::span<const double> v = data_.Exactly(8);
  if (v.size() < 8) return Absent<double>();
  // Undoes the scale applied by the record factory. With radii 3 and 4, lengthPerRadian 2 and a
  // stored low of 4, the factory packs 4 * 5 / 2 = 10, and 10 / 5 gives 2 radians, the same as 4 /
  // 2.
  if (data_.FromRecord()) return {Status::kDone, v[6] / std::hypot(v[3], v[4])};
  return {Status::kDone, v[5]};
}

DrwResult<double> CC5Drw2DEllipse::GetEndAngle() const {
  const std::span<const double> v = data_.Exactly(8);
  if (v.size() < 8) return Absent<double>();
  if (data_.FromRecord()) return {Status::kDone, v[7] / std::hypot(v[3], v[4])};
  double end = v[6];
  // Same rule as for the arc: an end at or below the start moves up one turn, so equal angles mean
  // a whole ellipse.
  if (end <= v[5]) end += kFullTurn;
  return {Status::kDone, end};
}

DrwResult<DrwPoint2> CC5Drw2DParabola::GetOrigin() const {
  const std::span<const double> v = data_.Exactly(7);
  // A parabola is built from an element only, so Exactly yields seven values or none, and this
  // test covers every fixed index below.
  if (v.empty()) return Absent<DrwPoint2>();
  return {Status::kDone, {v[0], v[1]}};
}

DrwResult<double> CC5Drw2DParabola::GetAxisAngle() const {
  const std::span<const double> v = data_.Exactly(7);
  if (v.empty()) return Absent<double>();
  return {Status::kDone, v[2]};
}

DrwResult<double> CC5Drw2DParabola::GetFocalValue() const {
  const std::span<const double> v = data_.Exactly(7);
  if (v.empty()) return Absent<double>();
  // The block holds four times the focal value: 8 stored gives 2.
  return {Status::kDone, v[3] * 0.25};
}

DrwResult<DrwPoint2> CC5Drw2DParabola::GetRange() const {
  const std::span<const double> v = data_.Exactly(7);
  if (v.empty()) return Absent<DrwPoint2>();
  // Both bounds are doubled on the way out: -1.5 and 4 become -3 and 8.
  return {Status::kDone, {v[4] * 2, v[5] * 2}};
}

DrwResult<DrwPoint2> CC5Drw2DHyperbola::GetCenter() const {
  const std::span<const double> v = data_.Exactly(8);
  if (v.empty()) return Absent<DrwPoint2>();
  return {Status::kDone, {v[0], v[1]}};
}

DrwResult<double> CC5Drw2DHyperbola::GetAxisAngle() const {
  const std::span<const double> v = data_.Exactly(8);
  if (v.empty()) return Absent<double>();
  return {Status::kDone, v[2]};
}

DrwResult<double> CC5Drw2DHyperbola::GetSemiAxis() const {
  const std::span<const double> v = data_.Exactly(8);
  if (v.empty()) return Absent<double>();
  return {Status::kDone, v[3]};
}

DrwResult<double> CC5Drw2DHyperbola::GetAsymptoteAngle() const {
  const std::span<const double> v = data_.Exactly(8);
  if (v.empty()) return Absent<double>();
  // The angle comes from the ratio of the two stored axes: 3 and 3 give π/4.
  return {Status::kDone, std::atan(v[4] / v[3])};
}

DrwResult<DrwPoint2> CC5Drw2DHyperbola::GetRange() const {
  const std::span<const double> v = data_.Exactly(8);
  if (v.empty()) return Absent<DrwPoint2>();
  // Any flag other than 1 reverses the bounds: -1 and 2 are returned as 2 and -1, so callers
  // cannot assume ascending order.
  if (v[7] == 1) return {Status::kDone, {v[5], v[6]}};
  return {Status::kDone, {v[6], v[5]}};
}

DrwResult<DrwPoint2> CC5Drw2DCtrlPoint::GetPosition() const { return ReadPosition(object_); }

// Returns the first tangent in the feature list, which the factory builds as a 2D line. Having no
// tangent is still kDone, with a null pointer, so check the pointer as well as the status;
// kNotMade means a tangent was found but got no reader.
DrwResult<std::unique_ptr<CC5DrwGeomEntity>> CC5Drw2DCtrlPoint::GetTangent() const {
  if (object_ == nullptr) return {Status::kNoObject};
  for (const CC5SpecObject* item : object_->GetFeatureList()) {
    if (!IsSketchElement(*item, sketch_element::kCstPointTangent)) continue;
    std::unique_ptr<CC5DrwGeomEntity> tangent = MakeDrwGeometry(item);
    if (tangent == nullptr) return {Status::kNotMade};
    return {Status::kDone, std::move(tangent)};
  }
  return {Status::kDone};
}

DrwResult<double> CC5Drw2DCtrlPoint::GetCurvature() const {
  if (object_ == nullptr) return {Status::kNoObject};
  const CC5SpecObject* literal = object_->GetObjectAttribute("CurvaturePara");
  // Curvature is optional, so a missing parameter is a success. An attribute that points to
  // something other than a literal is an error.
  if (literal == nullptr) return {Status::kDone};
  if (literal->GetKind() != SpecObjectKind::kLiteral) return {Status::kNoUsableValue};
  const std::span<const double> values = literal->GetLiteralValue().Doubles();
  return {Status::kDone, values.empty() ? 0.0 : values[0]};
}

CC5Drw2DSpline::CC5Drw2DSpline(const CC5SpecObject* object) : object_(object) {
  // Resolved references only: a gap keeps its position empty.
  if (object != nullptr) points_ = PositionedObjects(*object, "_FtrList");
}

// Every path returns a usable degree: 5 goes with the failures too. A missing attribute is an
// ordinary default and reports kDone, whereas one without an integer reports kNoUsableValue.
DrwResult<int> CC5Drw2DSpline::GetDegree() const {
  constexpr int kDefaultDegree = 5;
  if (object_ == nullptr) return {Status::kNoObject, kDefaultDegree};
  if (!object_->HasAttribute("Degree")) return {Status::kDone, kDefaultDegree};
  const std::optional<int> degree = FirstInt(*object_, "Degree");
  if (!degree) return {Status::kNoUsableValue, kDefaultDegree};
  return {Status::kDone, *degree};
}

// Counts the resolved points only, so gaps in the list are left out. -1 marks a missing object, as
// distinct from a spline with 0 points.
DrwResult<int> CC5Drw2DSpline::GetControlPointCount() const {
  if (object_ == nullptr) return {Status::kNoObject, -1};
  return {Status::kDone, static_cast<int>(points_.size())};
}

DrwResult<std::unique_ptr<CC5DrwGeomEntity>> CC5Drw2DSpline::GetControlPoint(int position) const {
  if (position < 0 || position > static_cast<int>(points_.size())) return {Status::kOutOfRange};
  const auto found = points_.find(position);
  // A gap in the feature list has no map entry and ends here, apart from the kNotMade of a point
  // that exists but cannot be read.
  if (found == points_.end()) return {Status::kNoControlPoint};
  std::unique_ptr<CC5DrwGeomEntity> point = MakeDrwGeometry(found->second);
  if (point == nullptr) return {Status::kNotMade};
  return {Status::kDone, std::move(point)};
}

DrwResult<std::unique_ptr<CC5DrwGeomEntity>> CC5Drw2DLinkedCurve::GetPart(
    std::string_view attribute) const {
  if (object_ == nullptr) return {Status::kNoObject};
  const CC5SpecObject* part = object_->GetObjectAttribute(attribute);
  // A conic may lack a part, which gives kDone with a null pointer. For a connect curve the null
  // goes on to the factory, which returns null, and the result is kNotMade.
  if (part == nullptr && kind_ == geometry_kind::kConicCurve) return {Status::kDone};
  std::unique_ptr<CC5DrwGeomEntity> made = MakeDrwGeometry(part);
  if (made == nullptr) return {Status::kNotMade};
  return {Status::kDone, std::move(made)};
}

DrwResult<int> CC5Drw2DLinkedCurve::GetInt(std::string_view attribute) const {
  if (object_ == nullptr) return {Status::kNoObject};
  if (!object_->HasAttribute(attribute)) return {Status::kNoAttribute};
  const std::optional<int> value = FirstInt(*object_, attribute);
  if (!value) return {Status::kNoUsableValue};
  return {Status::kDone, *value};
}

DrwResult<double> CC5Drw2DLinkedCurve::GetDouble(std::string_view attribute) const {
  if (object_ == nullptr) return {Status::kNoObject};
  // Tested first so that a missing attribute and one without a number get different statuses.
  if (!object_->HasAttribute(attribute)) return {Status::kNoAttribute};
  const std::optional<double> value = FirstDouble(*object_, attribute);
  if (!value) return {Status::kNoUsableValue};
  return {Status::kDone, *value};
}

// -1 is returned both without an object and without a stored parameter; only the status tells them
// apart.
DrwResult<double> CC5Drw2DLinkedCurve::GetConicParameter() const {
  if (object_ == nullptr) return {Status::kNoObject, -1};
  return {Status::kDone, FirstDouble(*object_, "ConicParm").value_or(-1)};
}

// Accepts null, so callers can pass an unresolved reference directly. Lines, arcs, ellipses,
// parabolas and hyperbolas copy their numbers, but the other readers keep the element pointer and
// must not outlive it.
std::unique_ptr<CC5DrwGeomEntity> MakeDrwGeometry(const CC5SpecObject* element) {
  using namespace sketch_element;
  if (element == nullptr || element->GetCatalogIndex() != catalog::kWireframe2d) return nullptr;
  switch (element->GetTypeIndex()) {
    case kPoint:
      return std::make_unique<CC5Drw2DPoint>(element);
    case kLine:
    case kCstPointTangent:
      return std::make_unique<CC5Drw2DLine>(DrwDataBloc(*element));
    case kCircle:
      return std::make_unique<CC5Drw2DArc>(DrwDataBloc(*element));
    case kEllipse:
      return std::make_unique<CC5Drw2DEllipse>(DrwDataBloc(*element));
    case kParabola:
      return std::make_unique<CC5Drw2DParabola>(*element);
    case kHyperbola:
      return std::make_unique<CC5Drw2DHyperbola>(*element);
    case kSpline:
      return std::make_unique<CC5Drw2DSpline>(element);
    case kCstPoint:
      return std::make_unique<CC5Drw2DCtrlPoint>(element);
    case kConnect:
      return std::make_unique<CC5Drw2DLinkedCurve>(element, geometry_kind::kConnectCurve);
    case kConic:
      return std::make_unique<CC5Drw2DLinkedCurve>(element, geometry_kind::kConicCurve);
    default:
      return nullptr;
  }
}

// Packs each record into the index order its reader expects, so a change to a list here needs the
// same change in that reader's record indices. Null means an unsupported type or a record that
// could not be obtained.
std::unique_ptr<CC5DrwGeomEntity> MakeDrwGeometry(const C5GeomContext& geometry, int record) {
  using namespace record_type;
  switch (geometry.GetType(record)) {
    case kEdgeLine: {
      const auto* line = geometry.Get<EdgeLineRecord>(record);
      if (line == nullptr) return nullptr;
      return std::make_unique<CC5Drw2DLine>(
          DrwDataBloc({line->origin.x, line->origin.y, 0, line->direction.x, line->direction.y,
                       line->range.low, line->range.high}));
    }
    case kEdgeArc: {
      const auto* arc = geometry.Get<EdgeEllipseRecord>(record);
      // A zero lengthPerRadian would divide by zero in the scale below, so such an arc gets no
      // reader.
      if (arc == nullptr || arc->lengthPerRadian == 0) return nullptr;
      // The stored ends are lengths along the arc.
      const double scale = arc->xRadius / arc->lengthPerRadian;
      return std::make_unique<CC5Drw2DArc>(
          DrwDataBloc({arc->centreU.local, arc->centreV.local, 0, arc->xRadius,
                       arc->stored.low * scale, arc->stored.high * scale}));
    }
    case kEdgeEllipse: {
      const auto* ellipse = geometry.Get<EdgeEllipseRecord>(record);
      if (ellipse == nullptr) return nullptr;
      // The hypotenuse of the radii is the factor the angle getters divide by later. A zero
      // lengthPerRadian is replaced by 1, in which case the stored ends come out as the angles
      // themselves.
      const double scale = std::hypot(ellipse->xRadius, ellipse->yRadius) /
                           (ellipse->lengthPerRadian != 0 ? ellipse->lengthPerRadian : 1);
      return std::make_unique<CC5Drw2DEllipse>(DrwDataBloc(
          {ellipse->centreU.local, ellipse->centreV.local, 0, ellipse->xRadius, ellipse->yRadius,
           ellipse->rotation, ellipse->stored.low * scale, ellipse->stored.high * scale}));
    }
    case kEdgePolynomialCurve: {
      const auto* curve = geometry.Get<V5PolyCurve>(record);
      if (curve == nullptr) return nullptr;
      // Unlike the other cases this holds a reference to the record, so the record must outlive
      // the reader.
      return std::make_unique<CC5Drw2DPolynomialCurve>(*curve);
    }
    default:
      return nullptr;
  }
}

// Takes the length of the first array as the count, or 0 when the record has no arrays.
DrwResult<int> CC5Drw2DPolynomialCurve::GetCoefficientCount() const {
  return {DrwStatus::kDone,
          record_.values.empty() ? 0 : static_cast<int>(record_.values.front().size())};
}

// The span views the record's own storage, so it is valid only as long as the record. An index
// that is negative, above 3 or beyond the stored arrays gives an empty span.
std::span<const double> CC5Drw2DPolynomialCurve::GetCoefficients(int array) const {
  if (array < 0 || array >= kCoefficientArrays ||
      static_cast<std::size_t>(array) >= record_.values.size())
    return {};
  return record_.values[static_cast<std::size_t>(array)];
}

}  // namespace quilmora::v5
