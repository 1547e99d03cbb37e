// dressup_readers.h: chamfers, fillets, shells, thickness features and drafts.
#pragma once
#include <array>
#include <vector>

#include "model-v5/features/feature_paths.h"

namespace quilmora::v5 {

namespace feature_type {
inline constexpr SpecType kChamferRibbon{catalog::kPartDesign, 10};
inline constexpr SpecType kPullDir{catalog::kPartDesign, 13};
inline constexpr SpecType kVarEdgeRibbon{catalog::kPartDesign, 17};
inline constexpr SpecType kCstEdgeRibbon{catalog::kPartDesign, 18};
}  // namespace feature_type

// The codes of the document ("Mode", "Propagation" ...) are passed on as stored.
class CC5DressUp : public CC5FeatureView {
 public:
  using CC5FeatureView::CC5FeatureView;

 protected:
  // A reader of an object of the path, handed over as it is.
  Answer<CC5Shape> ReaderAt(std::initializer_list<Step> path) const;
};

class CC5Chamfer : public CC5DressUp {
 public:
  using CC5DressUp::CC5DressUp;

  // By the ribbon's mode: its first length, chordal length or height.
  Answer<double> GetFirstLength() const;
  // The angle, or the second length when the chamfer is by two lengths.
  Answer<double> GetSecondValue() const;
  Answer<int> GetPropagation() const;
  Answer<int> GetAngleFlag() const;  // 0 for two lengths, else 1.
  Answer<int> GetReferenceFace() const;
  Answer<int> GetRibbonCount() const;
  Answer<CC5Shape> GetRibbonElement(std::size_t index) const;

 private:
  Answer<const CC5SpecObject*> Ribbon() const;
};

class CC5EdgeFillet : public CC5DressUp {
 public:
  using CC5DressUp::CC5DressUp;

  Answer<int> GetFilletType() const;
  Answer<int> GetRibbonCount() const;
  // The edge or face a ribbon rounds; an object that no reader reads gives its initial edge.
  Answer<CC5Shape> GetRibbonElement(std::size_t index) const;
  Answer<int> GetPropagation() const;
  // The constant radius, or the last of the variable radii.
  Answer<double> GetRadius() const;
  // Each radius of a variable fillet; absent for any other type.
  Answer<std::vector<double>> GetRadii() const;
  Answer<int> GetVariation() const;

 private:
  // The constant ribbon, else the variable one.
  Answer<const CC5SpecObject*> Ribbon() const;
};

// The two faces that a face fillet or a tritangent fillet rounds between.
class CC5FilletFaces : public CC5DressUp {
 public:
  using CC5DressUp::CC5DressUp;

  Answer<CC5Shape> GetFace1() const { return ReaderAt({{"Face1"}}); }
  Answer<CC5Shape> GetFace2() const { return ReaderAt({{"Face2"}}); }
};

class CC5FaceFillet : public CC5FilletFaces {
 public:
  using CC5FilletFaces::CC5FilletFaces;

  Answer<double> GetRadius() const;
};

class CC5TritangentFillet : public CC5FilletFaces {
 public:
  using CC5FilletFaces::CC5FilletFaces;

  // The face that the fillet removes.
  Answer<CC5Shape> GetRemoveFace() const { return ReaderAt({{"RemoveFace"}}); }
};

// The faces that a shell removes or a thickness feature offsets.
class CC5FaceListDressUp : public CC5DressUp {
 public:
  using CC5DressUp::CC5DressUp;

  Answer<int> GetFaceCount() const;
  Answer<CC5Shape> GetFace(std::size_t index) const { return ReaderAt({{"FaceList", index}}); }
};

class CC5Shell : public CC5FaceListDressUp {
 public:
  using CC5FaceListDressUp::CC5FaceListDressUp;

  Answer<double> GetInnerOffset() const;
  Answer<double> GetOuterOffset() const;
  Answer<int> GetTangentPropagation() const;
};

class CC5Thickness : public CC5FaceListDressUp {
 public:
  using CC5FaceListDressUp::CC5FaceListDressUp;

  Answer<double> GetThickness() const;
  // The faces offset by values of their own.
  Answer<int> GetSkinCount() const;
  Answer<CC5Shape> GetSkinFace(std::size_t index) const {
    return ReaderAt({{"ThickSkin", index}, {"InitFace"}});
  }
  Answer<double> GetSkinOffset(std::size_t index) const;
  Answer<int> GetSmoothing() const;
  Answer<double> GetMaxDeviation() const;
};

class CC5Draft : public CC5DressUp {
 public:
  using CC5DressUp::CC5DressUp;

  // Each side-dependent value exists for side 1 and side 2.
  Answer<double> GetAngle(int side) const;
  Answer<int> GetMode(int side) const;
  Answer<int> GetBothSidesType() const;
  Answer<int> GetPropagation() const;
  Answer<int> GetNeutralPropagation(int side) const;
  Answer<int> GetMultiselMode() const;
  Answer<int> GetPartingEqualNeutral() const;
  Answer<int> GetDrivingMode() const;
  // A component that the pulling direction lacks reads -1.
  Answer<std::array<double, 3>> GetPullDirection(int side) const;
  Answer<double> GetFittedParameter() const;
};

}  // namespace quilmora::v5
