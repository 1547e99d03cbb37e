// tps_shared.h: the look-ups that the readers of several annotation kinds share.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model-v5/annotation/tps.h"

namespace quilmora::v5::annotation {

inline constexpr int kDraftingCatalog = 15;
inline constexpr int kDressUpType = 13;
inline constexpr int kDraftingViewType = 16;
inline constexpr int kSketchCatalog = 12;
inline constexpr int kSketchSupportType = 11;
inline constexpr std::size_t kAxisValues = 9;

// Data objects keep their type name as the class of their data.
std::string_view TypeNameOf(const CC5SpecObject& object);
bool IsOfType(const CC5SpecObject* object, int catalog, int type);
// The tolerancing object with that id, among those whose private data was read.
const CC5SpecObject* FindAnnotation(const TPSBlocks& blocks, int id);
// The drafting object that shows a tolerancing object; null when several or none do.
const CC5SpecObject* FindAnnotationObject(const CC5SpecObject& tolerancing,
                                          const TPSBlocks& blocks);
std::optional<std::string> NonEmpty(std::optional<std::string_view> text);
// The dimension that a datum or tolerance shows as its own part; none when it shows none.
int MakeAttachedDimension(const CC5SpecObject& tolerancing, const TPSBlocks& blocks,
                          std::unique_ptr<CC5TPSShape>& dimension);
// The axis values of a drafting view: two directions and an origin.
std::span<const double> AxisData(const CC5SpecObject* view);

}  // namespace quilmora::v5::annotation
