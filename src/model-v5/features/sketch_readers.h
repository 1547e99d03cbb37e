// sketch_readers.h: the readers of sketches and of the 2D elements that they hold.
#pragma once
#include <span>
#include <vector>

#include "model-v5/features/brep_references.h"

namespace quilmora::v5 {

// What "DataBloc" holds: the element's values in its sketch's coordinates, as stored.
Answer<std::span<const double>> ReadBlock(const CC5SpecObject* node, const StatusMap& map = {},
                                          std::size_t atLeast = 0);

// The axes of a sketch in the part, as its "AbsoluteAxis" stores them.
struct SketchAxis {
  Vec3 origin, h, v;

  bool operator==(const SketchAxis&) const = default;
};

class CC5Sketch {
 public:
  CC5Sketch(const CC5SpecObject* node, const FeatureContext* context);
  explicit CC5Sketch(const CC5Shape& shape) : CC5Sketch(shape.GetNode(), shape.GetContext()) {}

  Answer<SketchAxis> GetAbsoluteAxis() const;
  // A point that the sketch made, or the start of the first of three curves and its tangent.
  Answer<PointAndDirection> GetResultOrigin() const;
  Answer<bool> HasDatum() const;
  // The group of the sketch's result; it stays the part data's.
  Answer<CC5Group*> GetResultGroup() const;

 private:
  const CC5SpecObject* node_;
  const FeatureContext* context_;
  const CC5MfBrpScope* scope_;
};

// What every 2D element shares: its own values and the sketch that holds it.
class CC52DElement {
 public:
  explicit CC52DElement(const CC5Shape& shape) : shape_(shape), node_(shape.GetNode()) {}

  const CC5SpecObject* GetNode() const { return node_; }
  Answer<std::span<const double>> GetBlock(std::size_t atLeast = 0) const {
    return ReadBlock(node_, {}, atLeast);
  }
  // The sketch that aggregates it; kAbsent when its parent is no sketch.
  Answer<CC5Shape> GetSketch() const;

  // The first two values of the 2D point that an attribute names.
  Answer<Vec2> GetPoint(std::string_view attribute) const;
  // A line's start or end: its point, or its point's owner, or failing both its own first values.
  Answer<Vec2> GetLineEnd(std::string_view attribute) const;
  // The reader of the element that an attribute names.
  Answer<CC5Shape> GetReference(std::string_view attribute,
                                FeatureStatus noReader = FeatureStatus::kNoFactoryReader) const;

 protected:
  CC5Shape shape_;
  const CC5SpecObject* node_;
};

// A 2D point; one without values of its own takes those of the 2D point that holds it.
class CC52DPoint : public CC52DElement {
 public:
  using CC52DElement::CC52DElement;

  // kNoValue when the values that it finds are fewer than two.
  Answer<Vec2> GetCoordinates() const;
};

struct Line2D {
  Vec2 point, direction;
};

class CC52DLine : public CC52DElement {
 public:
  using CC52DElement::CC52DElement;
  Answer<Line2D> GetLineData() const;
  Answer<Vec2> GetStartPoint() const { return GetLineEnd("StartPoint"); }
  Answer<Vec2> GetEndPoint() const { return GetLineEnd("EndPoint"); }
};

class CC52DCircle : public CC52DElement {
 public:
  using CC52DElement::CC52DElement;
  Answer<Vec2> GetCenter() const;
  // Values 3, 4 and 5, handed on as stored.
  Answer<double> GetBlockValue(std::size_t index) const;
};

struct Ellipse2D {
  Vec2 center, majorAxis;
  double ratio = 0;  // Minor over major radius; 0 for a major radius of 0.
};

class CC52DEllipse : public CC52DElement {
 public:
  using CC52DElement::CC52DElement;
  Answer<Ellipse2D> GetAxes() const;
  Answer<double> GetMajorRadius() const { return GetValue(3); }
  Answer<double> GetMinorRadius() const { return GetValue(4); }
  Answer<CC5Shape> GetCenterPoint() const;

 private:
  Answer<double> GetValue(std::size_t index) const;
};

struct ConicParameters {
  Vec2 point;
  std::vector<double> values;  // Two of a parabola, three of a hyperbola.
};

// A parabola or a hyperbola.
class CC52DConic : public CC52DElement {
 public:
  using CC52DElement::CC52DElement;
  Answer<ConicParameters> GetParameters() const;
  Answer<Vec2> GetStartPoint() const { return GetPoint("StartPoint"); }
  Answer<Vec2> GetEndPoint() const { return GetPoint("EndPoint"); }
};

// A spline through control points, or an imported curve, whose values are only handed on.
class CC52DSpline : public CC52DElement {
 public:
  using CC52DElement::CC52DElement;
  Answer<std::vector<double>> GetBlockValues() const;
  Answer<int> GetDegree() const;
  Answer<int> GetControlPointCount() const;
  // The values of every control point's block, one after the other.
  Answer<std::vector<double>> GetControlPoints() const;
  Answer<bool> IsClosed() const;
  Answer<Vec2> GetStartPoint() const { return GetPoint("StartPoint"); }
  Answer<Vec2> GetEndPoint() const { return GetPoint("EndPoint"); }
};

// A curve that joins two others; `end` 0 for the first, 1 for the second.
class CC52DConnectCurve : public CC52DElement {
 public:
  using CC52DElement::CC52DElement;
  Answer<int> GetOrientation(int end) const;
  Answer<double> GetTension(int end) const;
  Answer<int> GetContinuity(int end) const;
  Answer<Vec2> GetEndPoint(int end) const;
  Answer<CC5Shape> GetCurve(int end) const;
};

// A conic by points and tangents.
class CC52DConicCurve : public CC52DElement {
 public:
  using CC52DElement::CC52DElement;
  // Only when "UseConicParm" is 1.
  Answer<double> GetConicParameter() const;
  // "TgtIntPt", "StartPoint", "EndPoint", "Pt1" ...: their first two values.
  Answer<Vec2> GetConicPoint(std::string_view attribute) const;
  // "StartTgt", "EndTgt", "Tgt1", "Tgt2".
  Answer<CC5Shape> GetTangent(std::string_view attribute) const {
    return GetReference(attribute, FeatureStatus::kNoNode);
  }
};

// Geometry projected, intersected or outlined into a sketch.
class CC52DImportedGeometry {
 public:
  explicit CC52DImportedGeometry(const CC5Shape& shape);

  Answer<CC5Shape> GetImportedElement() const;
  // The sketch that the support belongs to.
  Answer<CC5Shape> GetPlanarSupport() const;
  // Of the distinct cells that its scope names.
  Answer<int> GetElementCount() const;
  // A point of its point group, or the edge, segment or face of its cell at `index`.
  Answer<CC5Entity*> GetElement(int index) const;

 private:
  std::vector<int> Elements() const;

  CC5Shape shape_;
  const CC5SpecObject* node_;
  const CC5MfBrpScope* scope_;
};

}  // namespace quilmora::v5
