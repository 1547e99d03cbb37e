// transformation_readers.h: translations, rotations, scalings, symmetries, affinities and
// axis-to-axis transformations of a geometrical set.
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "model-v5/entities/entity_base.h"
#include "model-v5/features/feature_paths.h"
#include "model-v5/features/knowledge.h"

namespace quilmora::v5 {

namespace feature_type {
inline constexpr SpecType kReal{catalog::kLiterals, 3};
}  // namespace feature_type

using Vector3 = std::array<double, 3>;

// What every transformation shares.
class CC5Transformation : public CC5FeatureView {
 public:
  using CC5FeatureView::CC5FeatureView;

  // The element transformed; a translation or symmetry of a "Hole" stands for its type object.
  Answer<CC5Shape> GetElementToTransform() const;
  Answer<int> GetActivity() const;
  // 1 when the result is a solid, else 0; kNoScope when the naming records no result or the
  // part's data is not at hand.
  Answer<int> IsSolidResult() const;
  // The literals that the feature lists.
  Answer<std::vector<KnowledgeParameter>> GetParameters() const;

 protected:
  // A reader of the first object of an attribute; `noReader` when no reader reads its type.
  Answer<CC5Shape> ReaderOfFirst(std::string_view attribute,
                                 FeatureStatus noReader = FeatureStatus::kNoFactoryReader) const;
};

enum class TranslationType { kDirectionDistance = 0, kTwoPoints = 1, kCoordinates = 2 };

class CC5Translate : public CC5Transformation {
 public:
  using CC5Transformation::CC5Transformation;

  // The stored type, or the one that the attributes present imply; absent when none applies.
  Answer<int> GetTranslationType() const;
  Answer<double> GetDistance() const;
  // A reader of the direction's element, when one reads it.
  Answer<CC5Shape> GetDirection() const;
  // The offsets along x, y and z; absent unless the translation is by coordinates.
  Answer<Vector3> GetCoordinates() const;
  // Where the points of a translation by two points lie, from their results in the geometry.
  Answer<Vector3> GetFirstPoint() const { return PointOf("FirstPoint"); }
  Answer<Vector3> GetSecondPoint() const { return PointOf("SecondPoint"); }

 private:
  Answer<Vector3> PointOf(std::string_view attribute) const;
};

// An axis of rotation: where it passes, and along what.
struct RotationAxis {
  Vector3 direction{};
  Vector3 origin{};
};

class CC5Rotate : public CC5Transformation {
 public:
  using CC5Transformation::CC5Transformation;

  Answer<double> GetAngle() const;  // In degrees, as stored.
  // From the standard axes, a sketch's directions, an edge, a line or an axis (the tangent at the
  // middle of its curve, not normalised), an explicit axis, or the wire of the element's result.
  // An axis in a sketch's scope answers that no reader resolves it.
  Answer<RotationAxis> GetAxis() const;
};

class CC5Scaling : public CC5Transformation {
 public:
  using CC5Transformation::CC5Transformation;

  Answer<CC5Shape> GetReference() const;
  Answer<double> GetRatio() const;
};

class CC5Symmetry : public CC5Transformation {
 public:
  using CC5Transformation::CC5Transformation;

  // The plane, line or point of the symmetry; an axis line is read although the table has no row.
  Answer<CC5Shape> GetReference() const;
  // The first member of the reference's result in the geometry; the caller owns it.
  Answer<std::unique_ptr<CC5Entity>> GetReferenceMember() const;
};

class CC5Affinity : public CC5Transformation {
 public:
  using CC5Transformation::CC5Transformation;

  Answer<CC5Shape> GetAxisFirstDirection() const { return ReaderOfFirst("AxisFirstDirection"); }
  Answer<CC5Shape> GetAxisPlane() const { return ReaderOfFirst("AxisPlane"); }
  Answer<CC5Shape> GetAxisOrigin() const { return ReaderOfFirst("AxisOrigin"); }
  // 0 or 1; anything but a stored 0, absence included, is 1.
  Answer<int> GetCreationMode() const;
  // The ratios along x, y and z; a missing one ends the list with what was read before it.
  Answer<std::vector<double>> GetRatios() const;
};

class CC5AxisToAxis : public CC5Transformation {
 public:
  using CC5Transformation::CC5Transformation;

  Answer<int> GetCreationMode() const;
  Answer<CC5Shape> GetAxisOrigin() const { return ReaderOfFirst("AxisOrigin"); }
  Answer<CC5Shape> GetAxis() const { return ReaderOfFirst("Axis"); }
};

}  // namespace quilmora::v5
