// geometry_2d.h: the 2D geometry of a view, from its sketch elements or its generated records.
#pragma once
#include <array>
#include <map>
#include <memory>

#include "model-v5/drawing/drawing_values.h"
#include "model-v5/records/curve_records.h"

namespace quilmora::v5 {

class C5GeomContext;
class CC5DrwDocumentInside;

namespace geometry_kind {
inline constexpr int kPoint = 8;
inline constexpr int kCtrlPoint = 9;
inline constexpr int kLine = 10;
inline constexpr int kArc = 11;
inline constexpr int kParabola = 12;
inline constexpr int kHyperbola = 13;
inline constexpr int kEllipse = 14;
inline constexpr int kSpline = 15;
inline constexpr int kConicCurve = 16;
inline constexpr int kConnectCurve = 17;
inline constexpr int kPolynomialCurve = 18;
}  // namespace geometry_kind

using DrwPoint2 = std::array<double, 2>;

class CC5DrwGeomEntity {
 public:
  virtual ~CC5DrwGeomEntity() = default;
  virtual int GetKind() const = 0;
};

// The values of an element's "DataBloc", or of a geometry record in the same order.
class DrwDataBloc {
 public:
  explicit DrwDataBloc(const CC5SpecObject& object);
  explicit DrwDataBloc(std::vector<double> record)
      : values_(std::move(record)), fromRecord_(true) {}

  bool FromRecord() const { return fromRecord_; }
  // An element's values when there are exactly `count`, a record's whatever their number;
  // empty otherwise.
  std::span<const double> Exactly(std::size_t count) const {
    return fromRecord_ || values_.size() == count ? std::span<const double>(values_)
                                                  : std::span<const double>();
  }

 private:
  std::vector<double> values_;
  bool fromRecord_ = false;
};

class CC5Drw2DPoint final : public CC5DrwGeomEntity {
 public:
  explicit CC5Drw2DPoint(const CC5SpecObject* object) : object_(object) {}
  int GetKind() const override { return geometry_kind::kPoint; }
  DrwResult<DrwPoint2> GetPosition() const;

 private:
  const CC5SpecObject* object_;
};

class CC5Drw2DLine final : public CC5DrwGeomEntity {
 public:
  explicit CC5Drw2DLine(DrwDataBloc data) : data_(std::move(data)) {}
  int GetKind() const override { return geometry_kind::kLine; }
  DrwResult<DrwPoint2> GetOrigin() const { return Pair(0, 0, 1); }
  DrwResult<DrwPoint2> GetDirection() const { return Pair(2, 3, 4); }
  DrwResult<DrwPoint2> GetRange() const { return Pair(4, 5, 6); }

 private:
  DrwResult<DrwPoint2> Pair(std::size_t element, std::size_t record, std::size_t second) const;
  DrwDataBloc data_;
};

class CC5Drw2DArc final : public CC5DrwGeomEntity {
 public:
  explicit CC5Drw2DArc(DrwDataBloc data) : data_(std::move(data)) {}
  int GetKind() const override { return geometry_kind::kArc; }
  DrwResult<DrwPoint2> GetCenter() const;
  DrwResult<double> GetRadius() const;
  // In radians; the end lies above the start.
  DrwResult<double> GetStartAngle() const;
  DrwResult<double> GetEndAngle() const;
  // Whether the arc closes on itself.
  bool IsFullCircle() const;

 private:
  DrwDataBloc data_;
};

class CC5Drw2DEllipse final : public CC5DrwGeomEntity {
 public:
  explicit CC5Drw2DEllipse(DrwDataBloc data) : data_(std::move(data)) {}
  int GetKind() const override { return geometry_kind::kEllipse; }
  DrwResult<DrwPoint2> GetCenter() const;
  DrwResult<double> GetMajorRadius() const { return Value(3, 3); }
  DrwResult<double> GetMinorRadius() const { return Value(4, 4); }
  DrwResult<double> GetAxisAngle() const { return Value(2, 5); }
  DrwResult<double> GetStartAngle() const;
  DrwResult<double> GetEndAngle() const;

 private:
  DrwResult<double> Value(std::size_t element, std::size_t record) const;
  DrwDataBloc data_;
};

class CC5Drw2DParabola final : public CC5DrwGeomEntity {
 public:
  explicit CC5Drw2DParabola(const CC5SpecObject& object) : data_(object) {}
  int GetKind() const override { return geometry_kind::kParabola; }
  DrwResult<DrwPoint2> GetOrigin() const;
  DrwResult<double> GetAxisAngle() const;
  DrwResult<double> GetFocalValue() const;
  DrwResult<DrwPoint2> GetRange() const;

 private:
  DrwDataBloc data_;
};

class CC5Drw2DHyperbola final : public CC5DrwGeomEntity {
 public:
  explicit CC5Drw2DHyperbola(const CC5SpecObject& object) : data_(object) {}
  int GetKind() const override { return geometry_kind::kHyperbola; }
  DrwResult<DrwPoint2> GetCenter() const;
  DrwResult<double> GetAxisAngle() const;
  DrwResult<double> GetSemiAxis() const;
  DrwResult<double> GetAsymptoteAngle() const;
  DrwResult<DrwPoint2> GetRange() const;

 private:
  DrwDataBloc data_;
};

class CC5Drw2DCtrlPoint final : public CC5DrwGeomEntity {
 public:
  explicit CC5Drw2DCtrlPoint(const CC5SpecObject* object) : object_(object) {}
  int GetKind() const override { return geometry_kind::kCtrlPoint; }
  DrwResult<DrwPoint2> GetPosition() const;
  // A 2D line, or none when the point has no tangent.
  DrwResult<std::unique_ptr<CC5DrwGeomEntity>> GetTangent() const;
  DrwResult<double> GetCurvature() const;

 private:
  const CC5SpecObject* object_;
};

class CC5Drw2DSpline final : public CC5DrwGeomEntity {
 public:
  explicit CC5Drw2DSpline(const CC5SpecObject* object);
  int GetKind() const override { return geometry_kind::kSpline; }
  DrwResult<int> GetDegree() const;
  DrwResult<int> GetControlPointCount() const;
  DrwResult<std::unique_ptr<CC5DrwGeomEntity>> GetControlPoint(int position) const;

 private:
  const CC5SpecObject* object_;
  std::map<int, const CC5SpecObject*> points_;
};

// A curve whose parts are other elements of the view, named by attributes.
class CC5Drw2DLinkedCurve final : public CC5DrwGeomEntity {
 public:
  CC5Drw2DLinkedCurve(const CC5SpecObject* object, int kind) : object_(object), kind_(kind) {}
  int GetKind() const override { return kind_; }
  // "Crv1", "StartPoint", "TgtIntPt" and the like.
  DrwResult<std::unique_ptr<CC5DrwGeomEntity>> GetPart(std::string_view attribute) const;
  DrwResult<int> GetInt(std::string_view attribute) const;
  DrwResult<double> GetDouble(std::string_view attribute) const;
  // -1 unless stored.
  DrwResult<double> GetConicParameter() const;

 private:
  const CC5SpecObject* object_;
  int kind_;
};

// Generated geometry stored as a piecewise polynomial. Its arrays are the record's, which stays
// the document's: the values at its nodes, u, v, then their first derivatives.
class CC5Drw2DPolynomialCurve final : public CC5DrwGeomEntity {
 public:
  static constexpr int kCoefficientArrays = 4;

  explicit CC5Drw2DPolynomialCurve(const V5PolyCurve& record) : record_(record) {}
  int GetKind() const override { return geometry_kind::kPolynomialCurve; }
  DrwResult<int> GetDegree() const { return {DrwStatus::kDone, record_.degree}; }
  // The first integer of the decoded record: its degree, raised to 3 when stored lower.
  DrwResult<int> GetHeader() const { return {DrwStatus::kDone, record_.degree}; }
  // The record's own count, which sizes both span arrays: its breakpoints, not the intervals
  // between them.
  DrwResult<int> GetSpanCount() const {
    return {DrwStatus::kDone, static_cast<int>(record_.breaks.values.size())};
  }
  std::span<const double> GetSpanParameters() const { return record_.breaks.values; }
  // The multiplicity of each breakpoint.
  std::span<const int> GetSpanValues() const { return record_.multiplicities; }
  DrwResult<int> GetCoefficientCount() const;
  // Array 0 to 3; empty past them.
  std::span<const double> GetCoefficients(int array) const;

 private:
  const V5PolyCurve& record_;
};

// The factory: a reader for a sketch element of catalogue 12, or for a generated record.
std::unique_ptr<CC5DrwGeomEntity> MakeDrwGeometry(const CC5SpecObject* element);
std::unique_ptr<CC5DrwGeomEntity> MakeDrwGeometry(const C5GeomContext& geometry, int record);

}  // namespace quilmora::v5
