// wireframe_readers.h: the readers of axis systems and of the wireframe features of sets.
#pragma once
#include "model-v5/features/sketch_readers.h"

namespace quilmora::v5 {

// The points that an edge of a wire stores, as the readers whose results keep no curve take them:
// at most three, in their order.
struct WireEdgePoints {
  std::vector<Vec3> points;
  bool reversed = false;  // The wire's sense word says that it runs against the edge.
};
struct WireEdgeWalk {
  // Past an edge that stores no point to the next one; otherwise the first edge ends the walk.
  bool passesEdgesWithoutPoints = false;
  // Whether points on a single curve count; those on several curves, on a surface and free
  // points always do.
  bool takesPointsOnOneCurve = false;
  // Whether a point on a surface whose place cannot be read ends the walk; otherwise it is skipped.
  bool endsAtAnUnplacedSurfacePoint = false;
};
// Of the first edge under the wires of the group's record that the walk accepts; none without an
// edge, kAbsent when the place of a point on a curve (or, as the walk says, a surface) cannot be
// read.
Answer<std::optional<WireEdgePoints>> ReadWireEdgePoints(CC5Group& group, WireEdgeWalk walk);
// The unit vector from the first point towards the second, turned with the wire; none without two
// distinct points.
std::optional<Vec3> DirectionAlong(const WireEdgePoints& edge);

// Reads "_Coord": twelve literals, three for each of the origin and the axes.
class CC5AxisSystemReader {
 public:
  explicit CC5AxisSystemReader(const CC5Shape& shape) : node_(shape.GetNode()) {}

  Answer<Vec3> GetOrigin() const { return Read(0); }
  Answer<Vec3> GetXAxis() const { return Read(1); }
  Answer<Vec3> GetYAxis() const { return Read(2); }
  Answer<Vec3> GetZAxis() const { return Read(3); }

 private:
  Answer<Vec3> Read(std::size_t triple) const;

  const CC5SpecObject* node_;
};

// What the wireframe readers share: the node, and the first scope that the stream records for it.
class CC5WireframeReader {
 public:
  CC5WireframeReader(const CC5SpecObject* node, const FeatureContext* context)
      : node_(node), context_(context), scope_(FirstScopeOf(context, node)) {}
  explicit CC5WireframeReader(const CC5Shape& shape)
      : CC5WireframeReader(shape.GetNode(), shape.GetContext()) {}

  const CC5SpecObject* GetNode() const { return node_; }

 protected:
  FeatureEntities* Entities() const { return context_ != nullptr ? context_->entities : nullptr; }
  // The segment of the first node whose id names one.
  CC5CurveSegment* FindScopeSegment() const;
  // The reader of the first object of an attribute.
  Answer<CC5Shape> ReferenceOf(std::string_view attribute, FeatureStatus noReader) const;

  const CC5SpecObject* node_;
  const FeatureContext* context_;
  const CC5MfBrpScope* scope_;
};

class CC5GSMPoint : public CC5WireframeReader {
 public:
  using CC5WireframeReader::CC5WireframeReader;
  Answer<Vec3> GetCoordinates() const;
};

class CC5GSMLine : public CC5WireframeReader {
 public:
  using CC5WireframeReader::CC5WireframeReader;
  // 1, -1, or 2 as the type object stores it; 1 when it stores none.
  Answer<int> GetOrientation() const;
  Answer<Vec3> GetStartPoint() const;
  Answer<Vec3> GetEndPoint() const;
  // The first derivative of the line's curve at parameter 0, not normalised.
  Answer<Vec3> GetDirection() const;
  // The segment that the line made; it stays the part data's.
  CC5CurveSegment* FindLineSegment() const;
};

class CC5GSMCircle : public CC5WireframeReader {
 public:
  using CC5WireframeReader::CC5WireframeReader;
  Answer<Vec3> GetCenter() const;
  // The other values of "CenterMath", handed on as stored.
  Answer<double> GetMathValue3() const;
  Answer<Vec3> GetMathVector() const;
  Answer<std::pair<double, double>> GetAngles() const;

 private:
  Answer<std::span<const double>> CenterMath(std::size_t atLeast) const;
};

class CC5GSMDirection : public CC5WireframeReader {
 public:
  using CC5WireframeReader::CC5WireframeReader;
  Answer<int> GetDirectionType() const;
  Answer<CC5Shape> GetReferenceElement() const;
  // The first derivative of the curve that the direction made, not normalised; for a result that
  // keeps no curve, the unit vector through the points that its edge stores, or zeros when it
  // stores no two distinct points.
  Answer<Vec3> GetVector() const;
};

struct PlaneAxes {
  Vec3 u, v, origin;
};

class CC5GSMPlane : public CC5WireframeReader {
 public:
  using CC5WireframeReader::CC5WireframeReader;
  Answer<Vec3> GetPosition() const;
  Answer<int> GetOrientation() const;
  // The derivatives and the point of the plane's face at the middle of its parameters.
  Answer<PlaneAxes> GetPlaneAxes() const;
  // An edge of the plane's result: 1 for the first direction of a pattern, 2 for the second.
  CC5CurveSegment* FindPlaneEdge(int position) const;
};

class CC5GSMExtrude : public CC5WireframeReader {
 public:
  using CC5WireframeReader::CC5WireframeReader;
  Answer<CC5Shape> GetProfile() const;
  // Read as a direction, whatever it is.
  Answer<CC5GSMDirection> GetDirectionElement() const;
  Answer<double> GetLength1() const { return GetLength("Length1"); }
  Answer<double> GetLength2() const { return GetLength("Length2"); }
  Answer<bool> GetOrientationFlag() const;

 private:
  Answer<double> GetLength(std::string_view attribute) const;
};

class CC5GSMZeroDim : public CC5WireframeReader {
 public:
  using CC5WireframeReader::CC5WireframeReader;
  Answer<Vec3> GetPoint() const;
};

struct MultiSelItem {
  std::optional<CC5Shape> reader;
  bool active = false;
  bool shown = false;  // Only read for an active item.
};

class CC5GSMMultiSel : public CC5WireframeReader {
 public:
  using CC5WireframeReader::CC5WireframeReader;
  Answer<int> GetItemCount() const;
  // kNoReader, with what was read, for an item that no reader reads.
  Answer<MultiSelItem> GetItem(int index) const;
};

class CC5GSMLoft : public CC5WireframeReader {
 public:
  using CC5WireframeReader::CC5WireframeReader;
  Answer<int> GetSectionCount() const { return CountOf("Sections"); }
  Answer<CC5Sketch> GetSection(int index) const;
  Answer<int> GetGuideCount() const { return CountOf("Guides"); }
  Answer<CC5Sketch> GetGuide(int index) const;
  // Whether the spine is computed; only then the line it follows.
  Answer<int> GetCalculatedSpine() const { return ReadInt(node_, "CalculatedSpine"); }
  Answer<CC5Sketch> GetSpine() const;
  // "StartComputeTang", "EndComputeTang", "SectionCoupling", "Relimitation", "BooleanOperation",
  // "Context": handed on as stored.
  Answer<int> GetSetting(std::string_view attribute) const { return ReadInt(node_, attribute); }

 private:
  Answer<int> CountOf(std::string_view attribute) const;
  Answer<CC5Sketch> CurveOf(std::string_view list, int index, std::string_view curve) const;
};

// An explicit axis, or an axis line; the axis line is read at the middle of its curve.
class CC5GSMAxis : public CC5WireframeReader {
 public:
  using CC5WireframeReader::CC5WireframeReader;
  Answer<CC5CurveSegment*> GetSegment() const;
  Answer<PointAndDirection> GetDirectionAndPoint() const;
};

}  // namespace quilmora::v5
