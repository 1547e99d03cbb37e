// attributes.h: how elements and the model are shown: colours, layers, texts and tolerances.
#pragma once
#include <bitset>

#include "common/rgb.h"
#include "writer-v4/store/model.h"

namespace quilmora::v4 {

inline constexpr int kLastLayer = 254;
// Colours 1 to 5 are fixed; the table holds the rest, each component from 0 to 15.
inline constexpr int kFixedColours = 5, kLastColour = 125;
using ColourTable = std::array<Rgb, kLastColour - kFixedColours>;

void V4_SetElementShow(Model& model, Element element, bool shown);
void V4_SetElementPickable(Model& model, Element element, bool pickable);
// 0 is no colour of its own.
void V4_SetElementColour(Model& model, Element element, int colour);
// From 1 to 6.
void V4_SetElementThickness(Model& model, Element element, int thickness);
// From 1 to 4.
void V4_SetElementLineType(Model& model, Element element, int lineType);
void V4_SetElementLayer(Model& model, Element element, int layer);

struct ElementText {
  std::string text;
  Vec3 position;
  double degrees = 0;  // From 0 to 90.
};
void V4_SetElementTexts(Model& model, Element element, std::span<const ElementText> texts);
// Unchecked. One text without characters only says where the element is labelled.
Block TextsBlock(std::span<const ElementText> texts);

struct DisplaySwitches {
  bool showsBoundaries = true;
  bool picksBoundaries = false;
  bool showsSilhouettes = true;
  bool showsIsoLines = true;
  bool picksInside = true;
};
// For a skin or a volume; a model of kind 3 has no such blocks.
void V4_SetDisplayBlocks(Model& model, Element element, const DisplaySwitches& switches = {});
// `sag` is in millimetres.
Block DisplayParameters(const Model& model, double sag, int mode = 65);
inline constexpr double kFaceSag = 0.02, kBodySag = 0.2;

Element V4_CreateLayerFilter(Model& model, std::string_view name, const std::bitset<256>& layers);
void V4_ActivateLayerFilter(Model& model, Element filter);
void V4_SetColourTable(Model& model, const ColourTable& table);
void V4_SetModelTolerances(Model& model, const Tolerances& tolerances);

}  // namespace quilmora::v4
