// feature_paths.cpp: reads shared by several reader families.
#include "model-v5/features/feature_paths.h"

#include "model-v5/documents/part_data.h"

namespace quilmora::v5 {

// Small reads that turn a node, a reader or an attribute into an Answer, where failure travels as
// a status and not as an exception. Most of the care goes into which status comes back, since
// callers tell a missing node, a missing attribute and an unsuitable value apart by it.
Answer<int> ActivityOf(const CC5SpecObject* node) {
  if (node == nullptr) return Answer<int>::Failed(FeatureStatus::kNoNode);
  return Answer<int>::Of(node->IsActive() ? 1 : 0);
}

Answer<int> ShownStateOf(const CC5Shape& shape) {
  if (shape.GetNode() == nullptr) return Answer<int>::Failed(FeatureStatus::kNoNode);
  const FeatureContext* context = shape.GetContext();
  if (context == nullptr || context->partData == nullptr)
    return Answer<int>::Failed(FeatureStatus::kWrongKind);
  return Answer<int>::Of(context->partData->GetVisibility().IsFeatureShown(*shape.GetNode()) ? 1
                                                                                             : 0);
}

// Only a kNoReader that arises after the object was reached is replaced by the caller's status; a
// failure to reach the object passes through ReaderOf unrenamed.
Answer<CC5Shape> ReaderAt(const CC5Shape& shape, const Answer<const CC5SpecObject*>& object,
                          FeatureStatus noReader) {
  Answer<CC5Shape> reader = shape.ReaderOf(object);
  if (object.IsDone() && reader.status == FeatureStatus::kNoReader)
    return Answer<CC5Shape>::Failed(noReader);
  return reader;
}

Answer<const CC5SpecObject*> WithHoleType(const Answer<const CC5SpecObject*>& object) {
  if (!object.IsDone()) return object;
  return Answer<const CC5SpecObject*>::Of(ResolveHoleType(**object.value));
}

Answer<int> CountOf(const CC5SpecObject* node, std::string_view attribute, const StatusMap& map) {
  if (node == nullptr) return Answer<int>::Failed(map.noNode);
  const CC5SpecAttribute* found = node->FindAttribute(attribute);
  if (found == nullptr) return Answer<int>::Failed(map.missing);
  // An attribute that is present but holds no value is a failure with its own status, not a count
  // of 0.
  if (!found->value.HasValue()) return Answer<int>::Failed(map.noValue);
  return Answer<int>::Of(static_cast<int>(found->value.GetCount()));
}

Answer<double> ReadParameter(const CC5SpecObject* node, std::string_view attribute, SpecType type,
                             FeatureStatus wrongKind) {
  // The two wrongKind settings differ: here it covers an object of another type at index 0,
  // reported as kNoNode, while the caller's status applies only once a literal of the right type
  // is found.
  const auto literal = Follow(node, {{attribute, 0, type}}, {.wrongKind = FeatureStatus::kNoNode});
  if (!literal.IsDone()) return Answer<double>::Failed(literal.status);
  return ReadLiteralDouble(*literal.value, {.wrongKind = wrongKind});
}

Answer<std::vector<KnowledgeParameter>> ListedParameters(const CC5SpecObject* node) {
  using A = Answer<std::vector<KnowledgeParameter>>;
  if (node == nullptr) return A::Failed(FeatureStatus::kNoNode);
  if (!node->HasAttribute("_FtrList")) return A::Failed(FeatureStatus::kAbsent);
  std::vector<KnowledgeParameter> parameters;
  // Literals that can't be read are skipped without a status, so the result may be shorter than
  // the list, or empty, and its positions need not match.
  for (const CC5SpecObject* literal : node->CollectParameters())
    if (Answer<KnowledgeParameter> read = ReadKnowledgeParameter(*literal); read.value)
      parameters.push_back(std::move(*read.value));
  return A::Of(std::move(parameters));
}

}  // namespace quilmora::v5
