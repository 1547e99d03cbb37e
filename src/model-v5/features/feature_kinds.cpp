// feature_kinds.cpp: the table of feature readers.
#include "model-v5/features/feature_kinds.h"

#include <algorithm>
#include <array>

namespace quilmora::v5 {
namespace {

using enum FeatureFamily;
// Maps a feature's (catalogue, number) type to the reader name, shape kind and family that belong
// to it. The rows sit in one compile-time array sorted by type, which FindFeatureKind bisects. A
// technological-result hole has no row under its own type: its "HoleType" picks a part-design hole
// type, and the same search then finds that row. The row alone therefore can't tell the two hole
// models apart, so a caller passes the model to ShapeKindOf to get the final kind.
constexpr int kShape = catalog::kHybridShape, kUdf = catalog::kUserFeature,
              kAxes = catalog::kAxisSystem, kMech = catalog::kMechanical,
              kDesign = catalog::kPartDesign, kSketcher = catalog::kSketcher,
              kWire2d = catalog::kWireframe2d, kBore = catalog::kBore;

// Rows are ordered by catalogue first, then by number, so a new row goes at its sorted place and
// not at the end. The type is the key; reader names and shape kinds repeat. For example, types 23
// and 29 of the part-design catalogue both give "SimpleHole" with kind 9, so a shape kind can't be
// turned back into one type.
constexpr auto kKinds = std::to_array<FeatureKind>({
    {{kShape, 3}, "GSMZeroDim", 116, kWireframe},
    {{kShape, 10}, "GSMPoint", 39, kWireframe},
    {{kShape, 17}, "GSMLine", 49, kWireframe},
    {{kShape, 24}, "GSMCircle", 47, kWireframe},
    {{kShape, 38}, "GSMDirection", 48, kWireframe},
    {{kShape, 40}, "GSMPlane", 72, kWireframe},
    {{kShape, 59}, "GSMLoft", 23, kWireframe},
    {{kShape, 73}, "GSMScaling", 68, kTransformation},
    {{kShape, 74}, "GSMSymmetry", 70, kTransformation},
    {{kShape, 75}, "GSMRotate", 67, kTransformation},
    {{kShape, 76}, "GSMTranslate", 69, kTransformation},
    {{kShape, 77}, "GSMAffinity", 311, kTransformation},
    {{kShape, 78}, "GSMExtrude", 106, kWireframe},
    {{kShape, 132}, "GSMAxistoAxis", 329, kTransformation},
    {{kShape, 147}, "GSMMultiSel", 38, kWireframe},
    {{kShape, 187}, "GSMExplicitAxis", 59, kWireframe},
    {{kUdf, 4}, "UdfFeature", 118, kUserFeature},
    {{kAxes, 2}, "AxisSystem", 3, kAxisSystem},
    {{kMech, 18}, "MfFsur", 111, kBrepReference},
    {{kMech, 19}, "MfRsur", 112, kBrepReference},
    {{kMech, 20}, "MfFedge", 113, kBrepReference},
    {{kMech, 21}, "MfRedge", 114, kBrepReference},
    {{kMech, 22}, "FVertex", 109, kBrepReference},
    {{kMech, 24}, "MfWireRedge", 115, kBrepReference},
    {{kMech, 25}, "FeatureBorderFVertex", 110, kBrepReference},
    {{kMech, 62}, "MechToolFeature", 1, kBody},
    {{kMech, 77}, "OpenBody", 2, kBody},
    {{kMech, 106}, "MechToolFeature", 1, kBody},
    {{kDesign, 11}, "Chamfer", 32, kDressUp},
    {{kDesign, 12}, "CircPatt", 15, kPattern},
    {{kDesign, 14}, "Draft", 33, kDressUp},
    {{kDesign, 20}, "FaceFillet", 201, kDressUp},
    {{kDesign, 21}, "TritangentFillet", 202, kDressUp},
    {{kDesign, 22}, "EdgeFillet", 203, kDressUp},
    {{kDesign, 23}, "SimpleHole", 9, kHole},
    {{kDesign, 24}, "TaperedHole", 10, kHole},
    {{kDesign, 25}, "CounterSunkHole", 11, kHole},
    {{kDesign, 26}, "CounterBoredHole", 12, kHole},
    {{kDesign, 27}, "CounterDrilledHole", 13, kHole},
    {{kDesign, 29}, "SimpleHole", 9, kHole},
    {{kDesign, 30}, "Mirror", 71, kMirror},
    {{kDesign, 32}, "Pad", 4, kPrism},
    {{kDesign, 33}, "Pocket", 5, kPrism},
    {{kDesign, 34}, "RectPattern", 16, kPattern},
    {{kDesign, 36}, "Shaft", 18, kRevolution},
    {{kDesign, 37}, "Groove", 19, kRevolution},
    {{kDesign, 39}, "Shell", 24, kDressUp},
    {{kDesign, 40}, "SplitSurface", 34, kSurfaceOperation},
    {{kDesign, 41}, "Stiffener", 22, kStiffener},
    {{kDesign, 43}, "Rib", 20, kSweep},
    {{kDesign, 44}, "Slot", 21, kSweep},
    {{kDesign, 45}, "Thickness", 206, kDressUp},
    {{kDesign, 47}, "Add", 85, kBoolean},
    {{kDesign, 48}, "Remove", 86, kBoolean},
    {{kDesign, 49}, "Intersect", 87, kBoolean},
    {{kDesign, 50}, "Assemble", 88, kBoolean},
    {{kDesign, 51}, "Trim", 89, kBoolean},
    {{kDesign, 55}, "UserPatt", 17, kPattern},
    {{kDesign, 56}, "SewSurface", 37, kSurfaceOperation},
    {{kDesign, 57}, "CloseSurface", 36, kSurfaceOperation},
    {{kDesign, 58}, "ThickSurface", 35, kSurfaceOperation},
    {{kDesign, 63}, "Thread", 14, kThread},
    {{kDesign, 69}, "MultiPad", 6, kMultiPrism},
    {{kDesign, 70}, "MultiPocket", 7, kMultiPrism},
    {{kDesign, 76}, "SolidCombine", 209, kBoolean},
    {{kSketcher, 2}, "Sketch", 25, kSketch},
    {{kWire2d, 12}, "2DPoint", 26, kSketchElement},
    {{kWire2d, 13}, "2DLine", 27, kSketchElement},
    {{kWire2d, 14}, "2DCircle", 28, kSketchElement},
    {{kWire2d, 15}, "2DEllipse", 30, kSketchElement},
    {{kWire2d, 16}, "2DParabola", 29, kSketchElement},
    {{kWire2d, 17}, "2DHyperbola", 31, kSketchElement},
    {{kWire2d, 18}, "2DSpline", 339, kSketchElement},
    {{kWire2d, 21}, "2DImportCurve", 340, kSketchElement},
    {{kWire2d, 39}, "2DImportedGeometry", 117, kSketchElement},
    {{kWire2d, 40}, "2DImportedGeometry", 117, kSketchElement},
    {{kWire2d, 41}, "2DImportedGeometry", 117, kSketchElement},
    {{kWire2d, 44}, "2DConnectCurve", 341, kSketchElement},
    {{kWire2d, 45}, "2DConicCurve", 342, kSketchElement},
    {kTechnoThread, "Thread", 14, kThread},
    {{kBore, 2}, "MfwBore", 126, kBrepReference},
});

// A row out of order stops the build here, since lower_bound could otherwise miss types that are
// in the table. Equal neighbours still pass: if a type were entered twice, the search would return
// just the first of its rows.
static_assert(std::ranges::is_sorted(kKinds, {}, &FeatureKind::type), "searched by bisection");

// By "HoleType"; the order differs from that of the part-design types.
constexpr std::array<SpecType, 5> kTechnoHoleTypes = {SpecType{kDesign, 23}, SpecType{kDesign, 24},
                                                      SpecType{kDesign, 26}, SpecType{kDesign, 25},
                                                      SpecType{kDesign, 27}};

// What hole model 1 adds to the kind of a hole or thread.
constexpr int kTechnoKindOffset = 111;

}  // namespace

std::span<const FeatureKind> FeatureKinds() { return kKinds; }

// The pointer refers to a row of the static table, so it stays valid for the whole run and the
// caller must not free it.
const FeatureKind* FindFeatureKind(SpecType type) {
  // The bisection gives the first row whose type is not less than the one sought, which may be a
  // different type.
  const auto found = std::ranges::lower_bound(kKinds, type, {}, &FeatureKind::type);
  // The end test must come before the dereference, and the equality test rejects a near miss.
  // Part-design type 13 lands on the row of type 14, "Draft", and so answers null.
  return found != kKinds.end() && found->type == type ? &*found : nullptr;
}

// HoleType 2 selects part-design type 26, the "CounterBoredHole" row with kind 12, while 3 selects
// type 25, "CounterSunkHole" with kind 11.
const FeatureKind* FindTechnoHoleKind(int holeType) {
  // The range is checked while the value is still signed, because a negative number cast to size_t
  // would become a huge index.
  if (holeType < 0 || holeType >= static_cast<int>(kTechnoHoleTypes.size())) return nullptr;
  return FindFeatureKind(kTechnoHoleTypes[static_cast<std::size_t>(holeType)]);
}

// With kTechnoResult a "CounterBoredHole" reports 12 + 111 = 123 and a "Thread" 14 + 111 = 125; a
// "Pad" stays 4 under either model. The sums for holes and threads, 120 to 125, match no kind in
// the table, so a new row should keep clear of them.
int ShapeKindOf(const FeatureKind& kind, HoleModel model) {
  const bool technological =
      model == HoleModel::kTechnoResult &&
      (kind.family == FeatureFamily::kHole || kind.family == FeatureFamily::kThread);
  return kind.shapeKind + (technological ? kTechnoKindOffset : 0);
}

}  // namespace quilmora::v5
