// feature_kinds.h: which reader reads each (catalogue, type) of feature, in one table.
#pragma once
#include <optional>
#include <span>
#include <string_view>

#include "model-v5/spec/spec_types.h"

namespace quilmora::v5 {

// The families whose readers share their operations.
enum class FeatureFamily {
  kWireframe,
  kTransformation,
  kUserFeature,
  kAxisSystem,
  kBrepReference,
  kBody,
  kDressUp,
  kPattern,
  kMirror,
  kHole,
  kThread,
  kPrism,
  kMultiPrism,
  kRevolution,
  kSweep,
  kStiffener,
  kSurfaceOperation,
  kBoolean,
  kSketch,
  kSketchElement,
};

// A hole or thread of the part-design catalogue, or of the technological-result catalogue,
// which names its attributes differently.
enum class HoleModel { kPartDesign = 0, kTechnoResult = 1 };

inline constexpr int kNoShapeKind = -5001;

struct FeatureKind {
  SpecType type;
  std::string_view reader;
  int shapeKind;
  FeatureFamily family;
};

inline constexpr SpecType kTechnoThread{catalog::kPartDesignResult, 2};
inline constexpr SpecType kTechnoHole{catalog::kPartDesignResult, 3};

// Every row; a technological-result hole is one row per value of its "HoleType".
std::span<const FeatureKind> FeatureKinds();
// Null for a type that no reader reads.
const FeatureKind* FindFeatureKind(SpecType type);
// The reader of a technological-result hole, by its "HoleType"; null outside 0 to 4.
const FeatureKind* FindTechnoHoleKind(int holeType);
// Holes and threads of the technological-result catalogue report kinds of their own.
int ShapeKindOf(const FeatureKind& kind, HoleModel model);

}  // namespace quilmora::v5
