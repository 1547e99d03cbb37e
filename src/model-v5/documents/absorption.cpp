// absorption.cpp: the inputs of each kind of feature, and which of them it absorbs.
#include "model-v5/documents/absorption.h"

#include "common/lookup.h"
#include "model-v5/entities/entity_types.h"

namespace quilmora::v5 {
namespace {

using Object = const CC5SpecObject*;

// Runs of type indices within a catalogue.
struct TypeRun {
  int catalog;
  int first;
  // Both ends belong to the run; with no last given it is a single type, so {0, 10} covers type 10
  // alone.
  int last = first;
};

// clang-format off
constexpr TypeRun kNodeKinds[] = {
    {0, 3, 5}, {0, 10}, {0, 17}, {0, 24}, {0, 32, 38}, {0, 40}, {0, 52, 53}, {0, 57}, {0, 59},
    {0, 62}, {0, 64, 71}, {0, 73, 80}, {0, 87}, {0, 91, 93}, {0, 95, 97}, {0, 99}, {0, 103},
    {0, 105}, {0, 108, 109}, {0, 113, 114}, {0, 119}, {0, 123, 124}, {0, 126}, {0, 128}, {0, 132},
    {0, 146, 147}, {0, 150}, {0, 154}, {0, 160}, {0, 162}, {0, 168, 169}, {0, 172}, {0, 187},
    {0, 192},
    {1, 3, 4}, {3, 2}, {11, 2}, {14, 2}, {22, 2}, {25, 2},
    {5, 5}, {5, 43}, {5, 56}, {5, 177},
    {8, 7}, {8, 10}, {8, 62}, {8, 77}, {8, 106},
    {9, 11, 12}, {9, 14}, {9, 19, 27}, {9, 29, 30}, {9, 32, 37}, {9, 39, 45}, {9, 47, 51},
    {9, 55, 58}, {9, 63}, {9, 69, 70}, {9, 75}, {9, 77}, {9, 79}, {9, 82},
    {12, 12, 15}, {12, 39, 41}, {17, 2, 3},
    {24, 8, 9}, {24, 12}, {24, 94}, {24, 272}, {24, 579}, {28, 2, 6},
    {32, 3, 4}, {32, 1913}, {32, 2016},
};
// clang-format on

// An input is in `attribute` of the feature itself, or of each object in its `holders`.
constexpr struct {
  // An index in the kHybridShape catalogue. A type may have several rows: for 93, the Curve and
  // the Support of both StartLimit and EndLimit are read.
  int type;
  std::string_view holders;
  std::string_view attribute;
} kSecondaryInputs[] = {
    {52, "", "Offset"},
    {53, "TypeObject", "Guide"},
    {57, "", "Boundary"},
    {59, "Sections", "SectionCurve"},
    {59, "Sections", "SectionPoint"},
    {68, "", "OtherSide"},
    {78, "", "Element1"},
    {79, "", "Element1"},
    {93, "StartLimit", "Curve"},
    {93, "StartLimit", "Support"},
    {93, "EndLimit", "Curve"},
    {93, "EndLimit", "Support"},
    {123, "", "Center"},
    {161, "", "Center"},
};

}  // namespace

bool IsNodeKind(const CC5SpecObject& object) {
  const SpecType type = object.GetType();
  return std::ranges::any_of(kNodeKinds, [type](const TypeRun& run) {
    return run.catalog == type.catalog && run.first <= type.index && type.index <= run.last;
  });
}

std::vector<Object> GetSecondaryInputs(const CC5SpecObject& feature) {
  std::vector<Object> inputs;
  // Null inputs and objects that cannot be nodes are dropped here, so callers may dereference what
  // they get.
  const auto add = [&inputs](Object input) {
    if (input != nullptr && IsNodeKind(*input)) inputs.push_back(input);
  };
  for (const auto& row : kSecondaryInputs) {
    if (!feature.IsOfType({catalog::kHybridShape, row.type})) continue;
    if (row.holders.empty()) add(feature.GetObjectAttribute(row.attribute));
    for (const Object holder : feature.GetObjects(row.holders))
      add(holder->GetObjectAttribute(row.attribute));
  }
  // Older lofts list their curves directly.
  if (feature.IsOfType(spec_type::kGsmLoft))
    std::ranges::for_each(feature.GetObjects("Sections"), add);
  return inputs;
}

// An element absent from the map has not been settled, one with false still stands for itself, and
// one with true was replaced. IsSettled tells the first two apart.
bool Absorption::IsAbsorbed(const CC5SpecObject& element) const {
  return Lookup(absorbed_, &element);
}

// Order matters because a wireframe feature's own mark is set to false when it is reached. If B
// modifies A, the order A, B leaves A true; the order B, A would end with A false again.
void Absorption::Settle(SpecObjects features) {
  const FeatureGeometry& geometry = results_.GetGeometry();
  for (const Object feature : features) {
    const int family = feature->GetCatalogIndex();
    // A multiple selection gets no mark of its own here; its outputs do, unless they lack geometry
    // or have a solid result.
    if (feature->IsOfType(spec_type::kGsmMultiSel)) {
      for (const Object output : feature->GetFeatureList())
        if (geometry.HasGeometry(*output) && !geometry.HasSolidResult(*output))
          absorbed_[output] = false;
    } else if (family == catalog::kHybridShape) {
      SettleWireframe(*feature);
    } else if (family == catalog::kPartDesign) {
      SettleVolume(*feature);
    } else if (family != catalog::kUnfound) {
      absorbed_[feature] = false;
    }
  }
}

void Absorption::SettleWireframe(const CC5SpecObject& feature) {
  absorbed_[&feature] = false;
  // try_emplace leaves an existing mark alone, so merely using an element that an earlier feature
  // absorbed does not bring it back.
  for (const Object input : GetSecondaryInputs(feature))
    if (input->GetParent() == &feature || IsInOrderedSet(*input, feature.GetParent()))
      absorbed_.try_emplace(input, false);
  // Runs after the secondary inputs, so an element found in both lists can still end as absorbed.
  for (const Object input : GetModifiedElements(feature)) Absorb(input, feature);

  const Object fillet = feature.GetObjectAttribute("TypeObject");
  if (fillet == nullptr || !feature.IsOfType(spec_type::kGsmFillet)) return;
  constexpr int kTrimsBoth = 1, kTrimsFirst = 2, kTrimsSecond = 3;
  // The value 2 absorbs Element1 alone, 3 absorbs Element2 alone and 1 absorbs both; any other
  // value absorbs neither.
  const int trims = fillet->GetIntAttribute("SupportsHoldTrim");
  if (trims == kTrimsBoth || trims == kTrimsFirst)
    Absorb(fillet->GetObjectAttribute("Element1"), feature);
  if (trims == kTrimsBoth || trims == kTrimsSecond)
    Absorb(fillet->GetObjectAttribute("Element2"), feature);
}

// A solid feature may also work on a surface or a volume.
void Absorption::SettleVolume(const CC5SpecObject& feature) {
  // Features without a result, those that yield a solid group, and patterns return early and get
  // no mark here.
  const int kind = results_.GetResultKind(feature);
  const Object input = feature.GetObjectAttribute("ResultIN");
  if (input == nullptr || kind == kNoValue || kind == entity_type::kSolidGroup ||
      IsPattern(feature))
    return;
  absorbed_[&feature] = false;
  // The input counts only if it was marked before, which passes over solid features that got no
  // mark; a sketch is passed over too. The Support below needs no earlier mark.
  if (IsSettled(*input) && input->GetCatalogIndex() != catalog::kSketcher) Absorb(input, feature);
  if (feature.IsAnyOf({spec_type::kSewSurface, spec_type::kRemoveFace}))
    Absorb(feature.GetObjectAttribute("Support"), feature);
}

void Absorption::Absorb(Object input, const CC5SpecObject& feature) {
  // Only an element that IsInOrderedSet accepts for the feature's parent is replaced. The
  // assignment overrides an earlier false, and it also settles an input not seen before.
  if (input != nullptr && IsInOrderedSet(*input, feature.GetParent())) absorbed_[input] = true;
}

}  // namespace quilmora::v5
