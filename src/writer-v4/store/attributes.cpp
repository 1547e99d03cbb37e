// attributes.cpp: fields of the flag word, and the blocks that govern display.
#include "writer-v4/store/attributes.h"

#include "writer-v4/store/image.h"

namespace quilmora::v4 {
namespace {

// Clears the bits under `mask`, then shifts `value` up to the mask's lowest set bit: thickness 3
// under 0x3E00 becomes 3 << 9 = 0x600. The shifted value is not masked, so callers check its range
// first; a larger one would spill into the neighbouring fields.
void SetField(V4ElementRow& row, std::uint32_t mask, std::uint32_t value) {
  row.flags = (row.flags & ~mask) | (value << std::countr_zero(mask));
}

bool Within(int value, int first, int last) { return first <= value && value <= last; }

std::uint32_t SwitchWord(bool shown, bool pickable) {
  return !shown ? flags::kUnseen : pickable ? flags::kDefault : flags::kUnpickable;
}

}  // namespace

void V4_SetElementShow(Model& model, Element element, bool shown) {
  SetField(model.At(element, Code::kShowElement), flags::kShown, shown);
}

void V4_SetElementPickable(Model& model, Element element, bool pickable) {
  SetField(model.At(element, Code::kPickElement), flags::kPickable, pickable);
}

void V4_SetElementColour(Model& model, Element element, int colour) {
  V4ElementRow& row = model.At(element, Code::kColourElement);
  Require(Within(colour, 0, kLastColour), Code::kColourValue);
  // The field holds the colour less one, so 0 and 1 both store 0 there and kHasColour alone tells
  // them apart.
  SetField(row, flags::kColour, std::max(colour - 1, 0));
  SetField(row, flags::kHasColour, colour > 0);
}

void V4_SetElementThickness(Model& model, Element element, int thickness) {
  V4ElementRow& row = model.At(element, Code::kThicknessElement);
  Require(Within(thickness, 1, 6), Code::kThicknessValue);
  SetField(row, flags::kThickness, thickness);
}

// Stored less one: type 3 becomes 2 << 4 = 0x20, the bit that kDashed names.
void V4_SetElementLineType(Model& model, Element element, int lineType) {
  V4ElementRow& row = model.At(element, Code::kLineTypeElement);
  Require(Within(lineType, 1, 4), Code::kLineTypeValue);
  // The default leaves what an element was made with, such as an axis system's dashes.
  if (lineType > 1) SetField(row, flags::kLineType, lineType - 1);
}

void V4_SetElementLayer(Model& model, Element element, int layer) {
  V4ElementRow& row = model.At(element, Code::kLayerElement);
  Require(Within(layer, 0, kLastLayer), Code::kLayerValue);
  row.layer = static_cast<std::uint8_t>(layer);
}

Block TextsBlock(std::span<const ElementText> texts) {
  constexpr std::uint32_t kTextFlags = 0x67000210;
  Image image;
  for (int number = 1; const auto& [text, position, degrees] : texts) {
    // The second short is the entry's length in words: five besides the characters, which count as
    // whole words. Ten characters take two words and give 7; an empty text gives 5.
    image.Shorts(number++, 5 + WordsFor(text.size())).Ints(kTextFlags).Reals(position);
    // The cast drops the fraction, so 45.9 degrees is written as 45.
    image.Shorts(0, text.size()).Ints(static_cast<int>(degrees)).Text(text);
  }
  return image.As(BlockKind::kTexts);
}

void V4_SetElementTexts(Model& model, Element element, std::span<const ElementText> texts) {
  V4ElementRow& row = model.At(element, Code::kTextElement);
  Require(!texts.empty(), Code::kNoTexts);
  // All texts are checked before the row's block is replaced.
  for (const auto& [text, position, degrees] : texts) {
    Require(model.IsInsideBox(position), Code::kTextOutsideModel);
    Require(Interval{0, 90}.Contains(degrees), Code::kTextAngle);
    Require(!text.empty() && text.size() <= kLongestName, Code::kTextLength);
  }
  row.V4_ReplaceBlock(TextsBlock(texts));
}

Block DisplayParameters(const Model& model, double sag, int mode) {
  // Dividing by the unit turns millimetres into model units: with a unit of 1000, a sag of 0.2 is
  // written as 0.0002.
  const double unit = model.header.unit;
  Image image;
  image.Ints(1, 1).Reals(sag / unit, 100000 / unit).Ints(-1).Floats(0.7).Ints(mode, 0);
  return image.As(BlockKind::kDisplayParameters);
}

void V4_SetDisplayBlocks(Model& model, Element element, const DisplaySwitches& switches) {
  Require(model.Is(element, Type::kSkin) || model.Is(element, Type::kVolume),
          Code::kNotASkinOrVolume);
  if (model.kind != 4) return;
  constexpr std::uint32_t kSilhouettes = 0x44000000;
  const double unit = model.header.unit;
  Image image;
  image.Ints(1, SwitchWord(switches.showsBoundaries, switches.picksBoundaries) | flags::kDashed);
  image.Reals(30 / unit, 1000 / unit);
  // `picksInside` governs both words: it adds the pickable bit to the silhouettes, giving
  // 0x46000000, and selects the word for the isoparametric lines.
  image.Ints(
      switches.showsSilhouettes ? kSilhouettes | (switches.picksInside * flags::kPickable) : 0,
      SwitchWord(switches.showsIsoLines, switches.picksInside));
  model[element].V4_ReplaceBlock(DisplayParameters(model, kBodySag));
  model[element].V4_ReplaceBlock(image.As(BlockKind::kDisplaySwitches));
}

Element V4_CreateLayerFilter(Model& model, std::string_view name, const std::bitset<256>& layers) {
  constexpr std::size_t kLongestFilterName = 70;
  Require(!name.empty() && name.size() <= kLongestFilterName, Code::kFilterName);
  Require(!model.detail, Code::kFilterInDetail);
  LayerMask mask{};
  // A set bit hides its layer, counting from the top bit of each byte: layer 10 is 0x20 in byte 1.
  // Layer 255 lies past kLastLayer and is hidden whatever the caller passes.
  for (std::size_t layer = 0; layer < layers.size(); ++layer)
    if (!layers[layer] || layer > kLastLayer) mask[layer / 8] |= 0x80 >> layer % 8;
  return model.AddRow(
      {Type::kLayerFilter,
       {model.NameBlock(name, Type::kLayerFilter), Image().Raw(mask).As(BlockKind::kMain)}},
      skeleton::kDisplay);
}

void V4_ActivateLayerFilter(Model& model, Element filter) {
  Require(!model.detail, Code::kActivationInDetail);
  V4ElementRow& row = model.At(filter, Code::kNoSuchFilter);
  Require(row.type == Type::kLayerFilter, Code::kNotAFilter);
  // Clearing the old mark before setting the new one lets the active filter be activated again and
  // stay current.
  if (model.activeFilter) model[model.activeFilter].isCurrent = false;
  model.activeFilter = filter;
  row.isCurrent = true;
  // Only the header's copy of the mask is changed below; the filter's own block keeps its bit for
  // layer 0.
  std::ranges::copy(row.V4_FindBlock(BlockKind::kMain)->bytes, model.header.activeFilter.begin());
  model.header.activeFilter[0] &= 0x7F;  // The current layer, 0, is always seen.
}

void V4_SetColourTable(Model& model, const ColourTable& table) {
  Image image;
  image.Ints(0x05640500, 0x006F006F, 0x05640520, 0x0FFF0FFF, 0x000F0433, 0x00F00564, 0x0F700202,
             0x00FF0903);
  for (const auto& [red, green, blue] : table) {
    Require(Within(red, 0, 15) && Within(green, 0, 15) && Within(blue, 0, 15), Code::kColourTable);
    // Red 15, green 8 and blue 3 pack to 0x8F030000. Green is made unsigned first because 8 or
    // more, shifted by 28, reaches the sign bit of an int.
    image.Ints(static_cast<std::uint32_t>(green) << 28 | red << 24 | blue << 16);
  }
  V4ElementRow& standards = model[skeleton::kStandards];
  standards.V4_ReplaceBlock(image.As(BlockKind::kColourTable));
  // Must follow V4_ReplaceBlock, which clears hasClosingMark.
  standards.hasClosingMark = model.header.hasColourTable = true;
}

void V4_SetModelTolerances(Model& model, const Tolerances& tolerances) {
  // NaN fails these comparisons too. The header changes only after all the checks.
  Require(tolerances.gap > 0, Code::kGapTolerance);
  Require(tolerances.memberGap > 0, Code::kMemberGapTolerance);
  Require(tolerances.halfEdge > 0, Code::kHalfEdgeTolerance);
  Require(tolerances.fineness.sag > 0, Code::kSagTolerance);
  Require(tolerances.fineness.step > 0, Code::kStepTolerance);
  model.header.tolerances = tolerances;
}

}  // namespace quilmora::v4
