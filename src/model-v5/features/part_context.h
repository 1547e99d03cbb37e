// part_context.h: what the readers of a part opened from a document reach.
#pragma once
#include <memory>

#include "model-v5/features/feature_reader.h"

namespace quilmora::v5 {

class CC5PartInside;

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
