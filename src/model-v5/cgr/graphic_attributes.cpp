// graphic_attributes.cpp: look-ups by element id.
#include "model-v5/cgr/graphic_attributes.h"

namespace quilmora::v5 {

// Entries of one id pile up in the order they arrive, repeats included, which lets the look-up
// tell owners apart.
void CC5DocumentContext::InsertGraphicAttribute(std::int32_t id,
                                                const CC5GraphicAttributeEntry& entry) {
  graphicAttributes_[id].push_back(entry);
}

void CC5DocumentContext::AddGraphicAttributeSet(std::int32_t id,
                                                const CC5GraphicAttributeSet& set) {
  attributeSets_.try_emplace(id, set);
}

// A lone entry answers for whatever owner is asked. Among several, the first with the right owner
// wins, and no match gives nothing: entries of owners 5 and 9 leave a request for 7 unanswered,
// while a single entry of owner 5 would answer it.
std::optional<CC5GraphicAttributeSet> CC5DocumentContext::FindGraphicAttribute(
    std::int32_t id, std::int32_t owner) const {
  const auto found = graphicAttributes_.find(id);
  if (found == graphicAttributes_.end()) return std::nullopt;
  for (const CC5GraphicAttributeEntry& entry : found->second)
    if (entry.owner == owner || found->second.size() == 1) return entry.set;
  return std::nullopt;
}

std::optional<CC5GraphicAttributeSet> CC5DocumentContext::FindGraphicAttributeSet(
    std::int32_t id) const {
  const auto found = attributeSets_.find(id);
  return found == attributeSets_.end() ? std::nullopt : std::optional(found->second);
}

std::optional<CgrColour> CC5DocumentContext::GetColorById(std::int32_t id,
                                                          ColourTarget target) const {
  if (!scan_) return std::nullopt;
  // The colour of a solid's face comes first whatever the target; the target only picks the
  // fallback.
  if (const auto colour = scan_->GetFaceColor(id, FaceKind::kSolid)) return colour;
  if (target == ColourTarget::kCurve) return scan_->FindColourRecordRS(id);
  if (target == ColourTarget::kPoint) return scan_->FindColourRecord(id);
  return scan_->GetFaceColor(id, FaceKind::kSkin);
}

// Looks under the given kind alone, without the fallbacks that GetColorById has.
std::optional<int> CC5DocumentContext::GetTransparencyById(std::int32_t id, FaceKind kind) const {
  const auto colour = scan_ ? scan_->GetFaceColor(id, kind) : std::nullopt;
  return colour ? std::optional(colour->transparency) : std::nullopt;
}

}  // namespace quilmora::v5
