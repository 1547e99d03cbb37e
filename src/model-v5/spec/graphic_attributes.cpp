// graphic_attributes.cpp: stores and finds the colours of a display mesh by element id.
#include "model-v5/spec/graphic_attributes.h"

#include "common/lookup.h"

namespace quilmora::v5 {

// Records pile up under an id in the order they arrive, and a repeated owner is not refused: of
// two records with the same id and owner, FindGraphicAttribute returns the earlier.
void CC5DocumentContext::InsertGraphicAttribute(int id, int owner,
                                                const CC5GraphicAttributeSet& set) {
  graphicAttributes_[id].push_back({owner, set});
}

void CC5DocumentContext::AddGraphicAttributeSet(int id, const CC5GraphicAttributeSet& set) {
  attributeSets_.try_emplace(id, set);
}

std::optional<CC5GraphicAttributeSet> CC5DocumentContext::FindGraphicAttribute(int id,
                                                                               int owner) const {
  // A lone record answers for every owner: if its owner is 7, a query for owner 9 still gets it.
  // With two records or more, an owner that matches none gets nothing.
  if (const std::vector<Record>* records = FindValue(graphicAttributes_, id))
    for (const Record& record : *records)
      if (records->size() == 1 || record.owner == owner) return record.set;
  return std::nullopt;
}

std::optional<CC5GraphicAttributeSet> CC5DocumentContext::FindGraphicAttributeSet(int id) const {
  const CC5GraphicAttributeSet* set = FindValue(attributeSets_, id);
  return set != nullptr ? std::optional(*set) : std::nullopt;
}

}  // namespace quilmora::v5
