// spec_types.h: the (catalogue, type) pairs by which specification objects are told apart.
#pragma once
#include <compare>

namespace quilmora::v5 {

// Indices into the catalogue table (see type_table.h).
namespace catalog {
// Each number is the position of the catalogue's row in kCatalogSources (type_table.cpp), so a
// number and its row can only move together. A gap in the numbers is a listed catalogue without a
// constant here: 13 and 15, for example, have rows of their own.
inline constexpr int kHybridShape = 0;
inline constexpr int kUserFeature = 1;
inline constexpr int kWireframe3d = 2;
inline constexpr int kAxisSystem = 3;
inline constexpr int kRuleBase = 4;
inline constexpr int kLiterals = 5;
inline constexpr int kMaterial = 6;
inline constexpr int kBrepAccess = 7;
inline constexpr int kMechanical = 8;
inline constexpr int kPartDesign = 9;
inline constexpr int kProduct = 10;
inline constexpr int kSketcher = 11;
inline constexpr int kWireframe2d = 12;
inline constexpr int kCloud = 14;
inline constexpr int kTechnoResult = 16;
inline constexpr int kPartDesignResult = 17;
inline constexpr int kSpecsModeler = 20;
inline constexpr int kBore = 22;
inline constexpr int kCamera = 23;
inline constexpr int kSheetMetal = 24;
inline constexpr int kSheetMetalFeature = 25;
inline constexpr int kSheetMetalModeler = 26;
inline constexpr int kAssemblyFeature = 28;
inline constexpr int kSheetMetalDesign = 32;
// Also the count of the listed catalogues, 0 to 32: IsListed takes it as the upper bound, and
// type_table.cpp asserts that its list has just this many rows.
inline constexpr int kUnknown = 33;  // No type, or a catalogue that is not in the table.
// Has no row, like kUnknown, but is not kindless: IsListed and IsKindless are both false for it,
// so code that branches on the two has to allow for a third case.
inline constexpr int kUnfound = 34;  // The type was stored as broken.
// Catalogues that real documents hold beyond the release's list follow the fallback codes.
inline constexpr int kBodyInWhite = 35;
inline constexpr int kFreeStyle = 36;
inline constexpr int kMaterialBehaviour = 37;
inline constexpr int kDrawingBom = 38;
inline constexpr int kDocumentLink = 39;
inline constexpr int kTolerancingSet = 40;
inline constexpr int kVideo = 41;
// Sizes the per-catalogue counters in type_table.cpp and fixes the number of learned rows: 41 - 33
// - 1 = 7, for 35 to 41. A catalogue added at the end has to move this constant along and bring
// its row.
inline constexpr int kLastLearned = kVideo;

// False for negative numbers, for both fallback codes and for the learned catalogues, so a true
// result makes the number a valid subscript of kCatalogSources.
constexpr bool IsListed(int catalog) { return catalog >= 0 && catalog < kUnknown; }
// Of the unknown catalogue or a learned one: the model's rules know none of their types, and take
// what they hold for geometry of no kind.
constexpr bool IsKindless(int catalog) { return catalog == kUnknown || catalog >= kBodyInWhite; }
}  // namespace catalog

// The catalogue is part of a type's identity, since each catalogue numbers its types from 0: index
// 40 is kGsmPlane in one, kSplit in another and kIntersectedGeomSet in a third.
struct SpecType {
  // A default-made type is {33, -1}, which equals no row of the type table, as every row there
  // ends up with an index of 0 or more.
  int catalog = catalog::kUnknown;
  int index = -1;

  // Compares in the order of declaration, catalogue first and index second. The type table is
  // sorted by it and finds the types of one catalogue as one unbroken run, so swapping the two
  // fields would break its searches. The defaulted operator brings == with it.
  auto operator<=>(const SpecType&) const = default;
};

// The types that the rules of the model single out.
namespace spec_type {
// The second number is the index within the catalogue and stays below the typeSlots of that
// catalogue's row: the highest of this group, 187, lies within the 223 slots of kHybridShape.
inline constexpr SpecType kGsmDirection{catalog::kHybridShape, 38};
inline constexpr SpecType kGsmPlane{catalog::kHybridShape, 40};
inline constexpr SpecType kGsmLoft{catalog::kHybridShape, 59};
inline constexpr SpecType kGsmFillet{catalog::kHybridShape, 62};
inline constexpr SpecType kGsmSplit{catalog::kHybridShape, 68};
inline constexpr SpecType kGsmScaling{catalog::kHybridShape, 73};
inline constexpr SpecType kGsmSymmetry{catalog::kHybridShape, 74};
inline constexpr SpecType kGsmRotate{catalog::kHybridShape, 75};
inline constexpr SpecType kGsmTranslate{catalog::kHybridShape, 76};
inline constexpr SpecType kGsmAxisToAxis{catalog::kHybridShape, 132};
inline constexpr SpecType kGsmMultiSel{catalog::kHybridShape, 147};
inline constexpr SpecType kGsmAxisLine{catalog::kHybridShape, 156};
inline constexpr SpecType kGsmAxisExplicit{catalog::kHybridShape, 187};
inline constexpr SpecType kUdfFeature{catalog::kUserFeature, 4};
inline constexpr SpecType kPlane3d{catalog::kWireframe3d, 4};
inline constexpr SpecType kAxisSystem{catalog::kAxisSystem, 2};
inline constexpr SpecType kString{catalog::kLiterals, 5};
inline constexpr SpecType kLength{catalog::kLiterals, 56};
inline constexpr SpecType kDesignTable{catalog::kLiterals, 173};
inline constexpr SpecType kBrpRsur{catalog::kBrepAccess, 5};
inline constexpr SpecType kShortBrpLocation{catalog::kBrepAccess, 8};
inline constexpr SpecType kMechanicalPart{catalog::kMechanical, 4};
inline constexpr SpecType kSolid{catalog::kMechanical, 10};
inline constexpr SpecType kFeatureRsur{catalog::kMechanical, 19};
inline constexpr SpecType kFeatureBorderVertex{catalog::kMechanical, 25};
inline constexpr SpecType kMechanicalTool{catalog::kMechanical, 62};
inline constexpr SpecType kOpenBody{catalog::kMechanical, 77};
inline constexpr SpecType kHybridBody{catalog::kMechanical, 106};
inline constexpr SpecType kChamfer{catalog::kPartDesign, 11};
inline constexpr SpecType kCircPattern{catalog::kPartDesign, 12};
inline constexpr SpecType kDraft{catalog::kPartDesign, 14};
inline constexpr SpecType kEdgeFillet{catalog::kPartDesign, 22};
inline constexpr SpecType kHole{catalog::kPartDesign, 29};
inline constexpr SpecType kMirror{catalog::kPartDesign, 30};
inline constexpr SpecType kPad{catalog::kPartDesign, 32};
inline constexpr SpecType kPocket{catalog::kPartDesign, 33};
inline constexpr SpecType kRectPattern{catalog::kPartDesign, 34};
inline constexpr SpecType kShell{catalog::kPartDesign, 39};
inline constexpr SpecType kSplit{catalog::kPartDesign, 40};
inline constexpr SpecType kThickness{catalog::kPartDesign, 45};
// The types from here to kTrim take the adjacent indices 47 to 51 of kPartDesign.
inline constexpr SpecType kAdd{catalog::kPartDesign, 47};
inline constexpr SpecType kRemove{catalog::kPartDesign, 48};
inline constexpr SpecType kIntersect{catalog::kPartDesign, 49};
inline constexpr SpecType kAssemble{catalog::kPartDesign, 50};
inline constexpr SpecType kTrim{catalog::kPartDesign, 51};
inline constexpr SpecType kUserPattern{catalog::kPartDesign, 55};
inline constexpr SpecType kSewSurface{catalog::kPartDesign, 56};
inline constexpr SpecType kCloseSurface{catalog::kPartDesign, 57};
inline constexpr SpecType kGenerativeTool{catalog::kPartDesign, 60};
inline constexpr SpecType kThread{catalog::kPartDesign, 63};
inline constexpr SpecType kRemoveFace{catalog::kPartDesign, 75};
// Index 2 here, in kSketch, in kAxisSystem and in kSpecXMan stands for four different types, so
// comparing the index without the catalogue would confuse them.
inline constexpr SpecType kAsmProduct{catalog::kProduct, 2};
inline constexpr SpecType kSketch{catalog::kSketcher, 2};
inline constexpr SpecType kSketch2d{catalog::kWireframe2d, 7};
inline constexpr SpecType kDatum{catalog::kWireframe2d, 34};
inline constexpr SpecType kProjectedGeomSet{catalog::kWireframe2d, 39};
inline constexpr SpecType kIntersectedGeomSet{catalog::kWireframe2d, 40};
inline constexpr SpecType kImportedGeometry{catalog::kWireframe2d, 43};
inline constexpr SpecType kTechnoResultBody{catalog::kTechnoResult, 1};
inline constexpr SpecType kSpecXMan{catalog::kSpecsModeler, 2};
}  // namespace spec_type

}  // namespace quilmora::v5
