// annotation_reps.h: the tolerancing annotations that a .cgr document carries: a set of
// annotations and views, each drawn by a small tree of reps whose leaves are 2D primitives.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "model-v5/cgr/primitives.h"

namespace quilmora::v5 {

// Four rows; a point is a row vector (x, y, z, 1) multiplied from the left.
using CgrMatrix = std::array<std::array<float, 4>, 4>;

CgrMatrix CgrIdentityMatrix();
// a x b, the ordinary matrix product.
CgrMatrix CgrMultiply(const CgrMatrix& a, const CgrMatrix& b);

// The tag of each primitive record.
enum class CgrPrimitiveKind : std::uint8_t {
  kText = 105,
  kArcCircle = 121,
  kArcEllipse = 128,
  kPolyLine = 129,
  kPolygon = 131,
  kRectangle = 132,
  kArrowSymbol = 135,
  kSymbol = 136,
};

// The values are kept in the order the records store them; nothing here interprets them.
struct CgrText {
  std::string font;
  std::string text;  // One byte a character.
  float value1 = 0, value2 = 0;
  std::array<float, 2> pair{};
  float value3 = 0, value4 = 0;
  std::array<float, 8> block{};
  float value5 = 0;
};

struct CgrArc {
  std::array<double, 2> pair{};
  std::vector<double> values;  // Three for a circle, four for an ellipse.
  std::uint16_t word = 0;
};

struct CgrPoints {
  std::vector<float> xy;  // x and y of each point in turn.
  int mode = 0;           // Of a polyline; the fill mode of a polygon.

  int Count() const { return static_cast<int>(xy.size() / 2); }
};

struct CgrRectangle {
  std::array<float, 2> first{}, second{};
};

struct CgrSymbol {
  int value = 0;
  std::array<float, 2> position{};
  float size = 0;
  int type = 0;
  // Arrows of some types only.
  std::array<float, 2> secondPosition{};
  float secondSize = 0;
};

struct CC5CGRGraphicPrimitive {
  CgrPrimitiveKind kind = CgrPrimitiveKind::kText;
  CC5GraphicAttributeSet attributes;
  std::variant<CgrText, CgrArc, CgrPoints, CgrRectangle, CgrSymbol> data;

  // Red, green, blue and transparency (255 less alpha).
  std::array<int, 4> GetColor() const;
  const CgrText* GetText() const { return std::get_if<CgrText>(&data); }
  const CgrArc* GetArc() const { return std::get_if<CgrArc>(&data); }
  // A polygon answers only when it is not filled.
  const CgrPoints* GetPoints() const;
  const CgrRectangle* GetCorners() const { return std::get_if<CgrRectangle>(&data); }
  const CgrSymbol* GetSymbol() const { return std::get_if<CgrSymbol>(&data); }
};

// The node tag of each rep.
enum class CgrRepKind : std::uint8_t {
  k3DBag = 98,
  k2DBag = 112,
  k2DCustom = 113,
  k2DTo3D = 137,
};

struct CgrBoundingBox {
  float xMin = 0, xMax = 0, yMin = 0, yMax = 0, fifth = 0;

  std::array<float, 2> HalfSize() const { return {(xMax - xMin) * 0.5f, (yMax - yMin) * 0.5f}; }
};

struct CC5CGRReps {
  CgrRepKind kind = CgrRepKind::k3DBag;
  CC5GraphicAttributeSet attributes;
  // A sphere for the 3D kinds, a box for the 2D ones.
  std::variant<std::monostate, CC5BoundingSphere, CgrBoundingBox> bounds;
  int layer = 0;
  std::int16_t displayValue = -1;
  std::optional<CgrMatrix> localMatrix;
  std::optional<CgrMatrix> globalMatrix;  // In the root's space.
  std::vector<std::unique_ptr<CC5CGRReps>> children;
  const CC5CGRReps* parent = nullptr;
  // A 2D bag's.
  bool flag = false;
  std::optional<std::array<float, 3>> point;
  // A custom rep's.
  std::vector<CC5CGRGraphicPrimitive> primitives;

  int GetChildCount() const { return static_cast<int>(children.size()); }
  // Null outside the range.
  const CC5CGRReps* GetChild(int index) const;
  // Null when it is not of that kind.
  const CC5CGRReps* GetChild(int index, CgrRepKind kind) const;
  int GetPrimitiveCount() const { return static_cast<int>(primitives.size()); }
  const CC5CGRGraphicPrimitive* GetPrimitive(int index) const;
  const CC5BoundingSphere* GetSphere() const { return std::get_if<CC5BoundingSphere>(&bounds); }

  // The rep again, as a later record that refers to it receives it: its kind, bounds, layer,
  // display value, flag, point and children, with default attributes and no matrices.
  std::unique_ptr<CC5CGRReps> CopyUnder(const CC5CGRReps* newParent) const;
  // The nodes of the tree, itself included, and their primitives.
  std::size_t CountItems() const;
};

struct CC5CGRViewPlane {
  std::unique_ptr<CC5CGRReps> root;
  std::string name;
  std::vector<int> annotations;  // Positions in the set's list.

  const CC5BoundingSphere* GetBoundingSphere() const;
  // The global matrices of the root's two children, each only when it is not a 2D-to-3D rep.
  std::array<const CgrMatrix*, 2> GetMatrices() const;
  // The polygon that frames the view.
  const CC5CGRGraphicPrimitive* GetFrame() const;
  // Axis 0, 1 or 2: its line (a polyline) and its arrow.
  const CC5CGRGraphicPrimitive* GetAxisLine(int axis) const;
  const CC5CGRGraphicPrimitive* GetAxisArrow(int axis) const;
};

struct CC5CGRAnnotation {
  int kind = 0;  // 0 marks one that the set drops.
  std::unique_ptr<CC5CGRReps> root;
  std::string name;

  const CC5BoundingSphere* GetBoundingSphere() const;
  const CgrMatrix* GetGlobalMatrix() const;
  // Over the custom reps that the annotation shows, in order.
  int GetPrimitiveCount() const;
  const CC5CGRGraphicPrimitive* GetPrimitive(int index) const;
  int GetLeaderCount() const;
  const CC5CGRReps* GetLeader(int index) const;
  // What its text primitives say, joined by blanks.
  std::string GetShownText() const;
};

class CC5CGRAnnotationSet {
 public:
  std::string name;
  std::vector<std::unique_ptr<CC5CGRAnnotation>> annotations;
  std::vector<std::unique_ptr<CC5CGRViewPlane>> views;

  int GetAnnotationCount() const { return static_cast<int>(annotations.size()); }
  int GetViewCount() const { return static_cast<int>(views.size()); }
  const CC5CGRAnnotation* GetAnnotation(int index) const;
  const CC5CGRViewPlane* GetView(int index) const;

  // Drops the annotations of kind 0 and renumbers the views' lists; the new count.
  int CompactAnnotations();
};

}  // namespace quilmora::v5
