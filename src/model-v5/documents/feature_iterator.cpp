// feature_iterator.cpp: the readers and names that a host walks instead of the geometry.
#include "model-v5/documents/feature_iterator.h"

#include <fmt/format.h>

#include "model-v5/documents/part_document.h"
#include "model-v5/features/part_context.h"

namespace quilmora::v5 {

// Collects readers and names once, when a factory function builds the iterator, and then hands
// them out by index. The overloads that take a part make a reader context and keep it in the
// iterator; the others borrow the caller's. OverPart and OverTree fill the bodies and names, while
// OverFeature fills at most one entry of the separate reader list. Clear empties all three lists.
CC5Iterator::CC5Iterator(std::unique_ptr<PartFeatureContext> owned, const FeatureContext* context)
    : owned_(std::move(owned)), context_(context) {}

// Defined here because the header only declares PartFeatureContext, and unique_ptr needs the
// complete type to delete it.
CC5Iterator::~CC5Iterator() = default;

std::unique_ptr<CC5Iterator> CC5Iterator::OverPart(CC5PartInside& part) {
  auto context = std::make_unique<PartFeatureContext>(part);
  // Fetched before the move below, which leaves `context` null.
  const FeatureContext* readers = context->Get();
  // The constructor is private, so make_unique could not call it.
  std::unique_ptr<CC5Iterator> iterator(new CC5Iterator(std::move(context), readers));
  if (const CC5SpecBlock* tree = part.GetFeatureTree()) iterator->CollectBodies(*tree);
  return iterator;
}

std::unique_ptr<CC5Iterator> CC5Iterator::OverTree(const CC5SpecBlock& tree,
                                                   const FeatureContext* context) {
  std::unique_ptr<CC5Iterator> iterator(new CC5Iterator(nullptr, context));
  iterator->CollectBodies(tree);
  return iterator;
}

std::unique_ptr<CC5Iterator> CC5Iterator::OverFeature(int kind, const CC5SpecObject& body,
                                                      CC5PartInside& part) {
  auto context = std::make_unique<PartFeatureContext>(part);
  const FeatureContext* readers = context->Get();
  std::unique_ptr<CC5Iterator> iterator(new CC5Iterator(std::move(context), readers));
  iterator->TakeFirstFeature(kind, body);
  return iterator;
}

std::unique_ptr<CC5Iterator> CC5Iterator::OverFeature(int kind, const CC5SpecObject& body,
                                                      const FeatureContext* context) {
  std::unique_ptr<CC5Iterator> iterator(new CC5Iterator(nullptr, context));
  iterator->TakeFirstFeature(kind, body);
  return iterator;
}

void CC5Iterator::TakeFirstFeature(int kind, const CC5SpecObject& body) {
  const SpecObjects features = body.GetFeatureList();
  // An empty list, a null first entry or a first feature without a type name leaves the iterator
  // without readers.
  if (features.empty() || features.front() == nullptr || features.front()->GetTypeName().empty())
    return;
  // A hole is read as itself; another feature as the object that gives its type, if it has one.
  const CC5SpecObject* first = features.front();
  const CC5SpecObject* read = first;
  if (first->GetTypeName() != "Hole")
    if (const CC5SpecObject* typed = first->GetObjectAttribute("TypeObject")) read = typed;
  std::optional<CC5Shape> reader = CC5FeatureFactory().Init(read, context_).Create();
  // A reader of another shape kind is dropped, so the caller sees a count of 0 rather than an
  // error.
  if (reader && reader->GetShapeKind() == kind) readers_.push_back(*reader);
}

void CC5Iterator::CollectBodies(const CC5SpecBlock& tree) {
  for (const CC5SpecObject* object : tree.GetObjects()) {
    if (!object->IsBody()) continue;
    // Names are recorded before the reader is tried, so a body that gets no reader still has its
    // names. As a body can also add two names, the keys of GetName and GetBody do not run in step:
    // with two bodies that each have a named first feature, the second body is reader 1 but name
    // 2.
    RecordBodyNames(*object);
    if (std::optional<CC5Shape> reader = CC5FeatureFactory().Init(object, context_).Create())
      bodies_.push_back(*reader);
  }
}

void CC5Iterator::RecordBodyNames(const CC5SpecObject& body) {
  const CC5SpecAttribute* alias = body.FindAttribute("MMAlias");
  const std::span<const std::string_view> aliases =
      alias != nullptr ? alias->value.Strings() : std::span<const std::string_view>();
  // An alias attribute without strings falls through to the default names. One whose first string
  // is empty ends the method, so the name of the first feature is left out as well.
  if (!aliases.empty()) {
    // An alias that names nothing leaves the body out of the names.
    if (aliases.front().empty()) return;
    names_.emplace_back(aliases.front());
  } else if (&body == body.GetBlock().GetPartBody()) {
    // The part's own body, wherever the list holds it: other objects may come before it.
    names_.emplace_back("PartBody");
  } else {
    const bool isSet = body.IsOfType(spec_type::kOpenBody);
    // The number is written even when it is 0, giving "Body.0".
    names_.push_back(fmt::format("{}{}", isSet ? "Open_Body." : "Body.", body.GetInstanceNumber()));
  }
  const SpecObjects features = body.GetFeatureList();
  if (!features.empty() && features.front() != nullptr)
    names_.push_back(features.front()->GetNameWithInstance());
}

int CC5Iterator::GetReaderCount(int& count) const {
  count = static_cast<int>(readers_.size());
  return kFound;
}

int CC5Iterator::GetReader(int index, const CC5Shape*& reader) const {
  reader = nullptr;
  if (index < 0 || index >= static_cast<int>(readers_.size())) return kOutOfRange;
  // Points into the vector, which does not grow once the factory function has returned. The
  // pointer therefore holds until Clear or the end of the iterator.
  reader = &readers_[static_cast<std::size_t>(index)];
  return kFound;
}

int CC5Iterator::GetBodyCount(int& count) const {
  count = static_cast<int>(bodies_.size());
  return kFound;
}

int CC5Iterator::GetBody(int key, const CC5Shape*& reader) const {
  reader = key >= 0 && key < static_cast<int>(bodies_.size())
               ? &bodies_[static_cast<std::size_t>(key)]
               : nullptr;
  // A bad key answers kNone here, where GetReader answers kOutOfRange.
  return reader != nullptr ? kFound : kNone;
}

int CC5Iterator::GetNameCount(int& count) const {
  count = static_cast<int>(names_.size());
  return kFound;
}

int CC5Iterator::GetName(int key, std::string& name) const {
  name.clear();
  if (key < 0 || key >= static_cast<int>(names_.size())) return kNone;
  name = names_[static_cast<std::size_t>(key)];
  return kFound;
}

// Ends the life of every reader pointer handed out before. The context stays, but nothing refills
// the lists, so later counts are 0.
int CC5Iterator::Clear() {
  readers_.clear();
  bodies_.clear();
  names_.clear();
  return kFound;
}

}  // namespace quilmora::v5
