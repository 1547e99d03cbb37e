// entities.h: what a document holds: bodies and their faces, features, sketches, components,
// configurations and custom properties. Each belongs to its document and lives as long as it.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/result.h"
#include "host/values.h"

namespace quilmora::host {

class ModelDoc;

// A face of a body, or a curve of an imported-curve feature, as the transmit file named it.
class Entity {
 public:
  virtual ~Entity() = default;
  // The name that the transmit file gave the entity; empty if none.
  virtual std::string GetModelName() const = 0;
  virtual HResult SetModelName(std::string_view name) = 0;
};

class Feature;

class Face : public Entity {
 public:
  // Empty when the face has no colour of its own.
  virtual std::optional<MaterialValues> GetMaterialPropertyValues() const = 0;
  // The feature that made the face's body; null for none.
  virtual Feature* GetFeature() const = 0;
  virtual HResult SetMaterialPropertyValues(const MaterialValues& values) = 0;
  // Clears the face's own colour, so its body's shows.
  virtual HResult RemoveMaterialProperty() = 0;
};

class Curve : public Entity {};

class Body {
 public:
  virtual ~Body() = default;
  virtual std::string GetName() const = 0;
  virtual HResult SetName(std::string_view name) = 0;
  virtual BodyKind GetType() const = 0;
  virtual std::vector<Face*> GetFaces() const = 0;
  virtual std::optional<MaterialValues> GetMaterialPropertyValues() const = 0;
  virtual HResult SetMaterialPropertyValues(const MaterialValues& values) = 0;
  virtual bool Visible() const = 0;
  virtual HResult HideBody(bool hide) = 0;
  // The kernel body that holds the geometry, in the host's kernel session.
  virtual int KernelBody() const = 0;
};

// A body that is only shown, as a display mesh gives it: triangles in the part's space, no
// faces, nothing to model on.
struct GraphicsBody {
  std::vector<std::array<Point3, 3>> triangles;
  std::optional<MaterialValues> material;
};

// A 2D or 3D sketch: points in its own space, and where that space lies.
class Sketch {
 public:
  virtual ~Sketch() = default;
  // Model coordinates to sketch coordinates: rotation row by row, translation, scale.
  virtual std::array<double, 13> GetModelToSketchTransform() const = 0;
  virtual std::vector<Point3> GetSketchPoints() const = 0;
  virtual HResult AddPoint(const Point3& sketchPoint) = 0;
  // The identifier pair of a point: its kind, and its number in the sketch from 1. Empty for a
  // point that the sketch does not hold.
  virtual std::optional<std::array<int, 2>> GetPointId(std::size_t index) const = 0;
};

// Where a reference feature lies, in metres: a "RefPoint" at the origin, a "RefAxis" from the
// origin to `end`, a "RefPlane" or a "CoordSys" as the frame of its axes at the origin.
struct ReferenceGeometry {
  Point3 origin, end;
  Point3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
};

// A node of the feature tree.
class Feature {
 public:
  virtual ~Feature() = default;
  virtual std::string GetName() const = 0;
  virtual HResult SetName(std::string_view name) = 0;
  // "ImportedCurve", "ProfileFeature", "3DProfileFeature", "RefPlane", "RefAxis", ...
  virtual std::string GetTypeName() const = 0;
  // Null after the last feature.
  virtual Feature* GetNextFeature() const = 0;
  virtual bool Select(bool append) = 0;
  virtual bool Visible() const = 0;
  // Suppressed in the named configuration, or in the active one when the name is empty.
  virtual bool IsSuppressed(std::string_view configuration = {}) const = 0;
  // The feature's own colour, which its faces show where they have none; empty for none.
  virtual std::optional<MaterialValues> GetMaterialPropertyValues() const = 0;
  virtual HResult SetMaterialPropertyValues(const MaterialValues& values) = 0;
  // The curves of an imported-curve feature; empty for other kinds.
  virtual std::vector<Curve*> GetCurves() const = 0;
  // The sketch of a sketch feature; null for other kinds.
  virtual Sketch* GetSketch() const = 0;
  // Empty for a feature that is not reference geometry.
  virtual std::optional<ReferenceGeometry> GetReferenceGeometry() const { return std::nullopt; }
};

// One kind of custom property set: a document's own, or a configuration's.
class CustomPropertyManager {
 public:
  virtual ~CustomPropertyManager() = default;
  virtual std::vector<CustomProperty> GetAll() const = 0;
  virtual std::optional<CustomProperty> Get(std::string_view name) const = 0;
  // Adds or replaces.
  virtual HResult Add(const CustomProperty& property) = 0;
  virtual HResult Delete(std::string_view name) = 0;
};

// A placed document inside an assembly.
class Component {
 public:
  virtual ~Component() = default;
  // "name-1", unique among its siblings.
  virtual std::string GetName() const = 0;
  // A component of the assembly's own, renamed: E_INVALIDARG for an empty name or one with '/'
  // or '@', which name paths through assemblies, and E_FAIL for one that a sibling has,
  // whatever its case, or a component reached through a sub-assembly.
  virtual HResult SetName(std::string_view name) = 0;
  virtual std::string GetPathName() const = 0;
  // Relative to the root of the assembly through which this component was reached.
  virtual ComponentTransform GetTransform() const = 0;
  virtual HResult SetTransform(const ComponentTransform& transform) = 0;
  virtual SuppressionState GetSuppression() const = 0;
  virtual HResult SetSuppression(SuppressionState state) = 0;
  virtual bool IsSuppressed() const = 0;
  virtual bool IsHidden(bool considerParents) const = 0;
  virtual HResult SetVisibility(bool visible) = 0;
  virtual std::string GetReferencedConfiguration() const = 0;
  // The component's document, opened through the assembly; null when suppressed or missing.
  virtual ModelDoc* GetModelDoc() const = 0;
  // The component's children when it is an assembly, in the order of its file.
  virtual std::vector<Component*> GetChildren() const = 0;
  virtual std::optional<MaterialValues> GetMaterialPropertyValues() const = 0;
  virtual HResult SetMaterialPropertyValues(const MaterialValues& values) = 0;
  virtual bool Select(bool append) = 0;
  virtual bool DeSelect() = 0;
};

class Configuration {
 public:
  virtual ~Configuration() = default;
  virtual std::string GetName() const = 0;
  // The root of an assembly's components in this configuration; null for a part.
  virtual Component* GetRootComponent() const = 0;
  virtual CustomPropertyManager& CustomProperties() = 0;
};

}  // namespace quilmora::host
