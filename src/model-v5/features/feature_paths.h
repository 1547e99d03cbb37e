// feature_paths.h: the reads that the readers of dress-ups, transformations, surface operations,
// Booleans and user features share.
#pragma once
#include <vector>

#include "model-v5/features/feature_reader.h"
#include "model-v5/features/knowledge.h"

namespace quilmora::v5 {

// What a family's view of one feature holds: the feature's reader and the node that it reads.
class CC5FeatureView {
 public:
  explicit CC5FeatureView(const CC5Shape& shape) : shape_(shape), node_(shape.GetNode()) {}

 protected:
  CC5Shape shape_;
  const CC5SpecObject* node_;
};

// 1 for an active node, else 0.
Answer<int> ActivityOf(const CC5SpecObject* node);
// Whether the part shows the feature; the part's data must be at hand (else kWrongKind).
Answer<int> ShownStateOf(const CC5Shape& shape);

// The reader of the object reached. Operations differ in what they answer when the factory reads
// no such type, so the caller names it.
Answer<CC5Shape> ReaderAt(const CC5Shape& shape, const Answer<const CC5SpecObject*>& object,
                          FeatureStatus noReader = FeatureStatus::kNoReader);

// The same object, or the type object that a "Hole" stands for.
Answer<const CC5SpecObject*> WithHoleType(const Answer<const CC5SpecObject*>& object);

// The number of values of an attribute, of whatever kind.
Answer<int> CountOf(const CC5SpecObject* node, std::string_view attribute,
                    const StatusMap& map = {});

// The first number of the first literal of `type` that an attribute lists. An attribute without
// such a literal answers kNoNode; a literal that holds no such number answers `wrongKind`.
Answer<double> ReadParameter(const CC5SpecObject* node, std::string_view attribute, SpecType type,
                             FeatureStatus wrongKind = FeatureStatus::kWrongKind);

// The literals that a feature lists, read as knowledge parameters, in list order.
Answer<std::vector<KnowledgeParameter>> ListedParameters(const CC5SpecObject* node);

}  // namespace quilmora::v5
