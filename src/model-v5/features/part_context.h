// part_context.h: what the readers of a part opened from a document reach.
#pragma once
#include <functional>
#include <memory>
#include <span>

#include "model-v5/features/feature_reader.h"

namespace quilmora::v5 {

class CC5PartInside;
struct CC5MfBrpScope;

// Of the scopes of one feature, the one whose body record came last: the greatest first id,
// compared unsigned, the earliest of equals. A single scope stands; of several, none whose first
// id is 0 is taken.
const CC5MfBrpScope* SelectLatestScope(std::span<const CC5MfBrpScope* const> scopes);

// The faces of a body record's solids and skins, in record order, each once; `isFace` tells which
// ids the part holds as faces. None when the id is no body record.
std::vector<int> CollectBodyFaces(const C5GeomContext& geometry, int bodyId,
                                  const std::function<bool(int id)>& isFace);

// The readers' context over a part's naming and part data; it must outlive the readers.
class PartFeatureContext {
 public:
  explicit PartFeatureContext(CC5PartInside& part);
  PartFeatureContext(const PartFeatureContext&) = delete;
  PartFeatureContext& operator=(const PartFeatureContext&) = delete;
  ~PartFeatureContext();

  const FeatureContext* Get() const { return &context_; }

 private:
  class Entities;

  std::unique_ptr<Entities> entities_;
  FeatureContext context_;
};

}  // namespace quilmora::v5
