// surface_op_readers.cpp: split, sew, close and thick surfaces.
#include "model-v5/features/surface_op_readers.h"

#include "model-v5/features/feature_paths.h"
#include "model-v5/features/solid_readers.h"
#include "model-v5/naming/brep_block.h"

namespace quilmora::v5 {
namespace {

using namespace feature_type;

// A split without its splitting element answers kNoNode, a sew kAbsent, whatever is missing.
constexpr StatusMap kSplitElement{FeatureStatus::kNoNode, FeatureStatus::kNoNode,
                                  FeatureStatus::kNoNode, FeatureStatus::kNoNode};
constexpr StatusMap kSewElement = kAbsentIfAny;

// Follows one attribute from the shape's own node and hands whatever it finds, or its failure, to
// ReaderAt. The default map sets only the wrong-kind status to kNoNode; the other statuses keep
// the StatusMap defaults.
Answer<CC5Shape> ReaderOfFirst(const CC5Shape& shape, std::string_view attribute,
                               const StatusMap& map = {.wrongKind = FeatureStatus::kNoNode}) {
  return ReaderAt(shape, Follow(shape.GetNode(), {{attribute}}, map));
}

}  // namespace

Answer<CC5Shape> CC5SuSplit::GetSplitElement() const {
  // Checked before the map is chosen, so a sew with no node answers kNoNode too, not the kAbsent
  // of its own map.
  if (node_ == nullptr) return Answer<CC5Shape>::Failed(FeatureStatus::kNoNode);
  return ReaderAt(shape_, Follow(node_, {{"SplitPlane"}}, IsSew() ? kSewElement : kSplitElement),
                  FeatureStatus::kNoFactoryReader);
}

Answer<int> CC5SuSplit::GetSplitType() const { return ReadInt(node_, "SplitType"); }

// Goes from the "ResultOUT" object to its scope id in the geometry, from there to the naming's
// scopes, and keeps the faces of one scope. An empty list is a done answer; only a missing link on
// the way fails.
Answer<std::vector<int>> CC5SuSplit::BuildResultFaceMap() const {
  using A = Answer<std::vector<int>>;
  const auto result = Follow(node_, {{"ResultOUT"}}, {.wrongKind = FeatureStatus::kNoNode});
  if (!result.IsDone()) return A::Failed(FeatureStatus::kNoNode);
  const FeatureContext* context = shape_.GetContext();
  if (context == nullptr || context->entities == nullptr || context->naming == nullptr)
    return A::Failed(FeatureStatus::kAbsent);
  const int first = context->entities->FindScopeIdInGeometry(**result.value);
  if (first <= 0) return A::Failed(FeatureStatus::kAbsent);
  const CC5MfBrpBlock::Scopes scopes = context->naming->GetBrepScopes(first);
  if (scopes.empty()) return A::Failed(FeatureStatus::kNoScope);
  const CC5SpecBlock& tree = node_->GetBlock();
  // The first scope whose spec id the tree holds wins. The search skips null scopes, but the
  // fallback to the last scope does not, hence the null check after it.
  const auto known = std::ranges::find_if(scopes, [&tree](const CC5MfBrpScope* scope) {
    return scope != nullptr && tree.FindEntryById(scope->specId) != nullptr;
  });
  const CC5MfBrpScope* scope = known != scopes.end() ? *known : scopes.back();
  if (scope == nullptr) return A::Failed(FeatureStatus::kNoScope);
  const int resultId = (*result.value)->GetId();
  // A leaf was made by the result itself; a composite stands for cells of its inputs.
  std::vector<int> faces;
  // With a result id of 40, a leaf of spec node 40 whose first id 7 has a face is kept; a leaf of
  // node 12, or one whose first id has no face, is dropped.
  for (const CC5MfBrpNode* node : scope->nodes)
    if (node != nullptr && node->kind == CC5MfBrpNode::kLeaf && node->GetSpecNode() == resultId &&
        context->entities->FindFace(node->GetFirstId()) != nullptr)
      faces.push_back(node->GetFirstId());
  return A::Of(std::move(faces));
}

// The map is built anew on each call, so a loop over the indices repeats the whole walk.
Answer<CC5Face*> CC5SuSplit::GetMappedFace(std::size_t index) const {
  const Answer<std::vector<int>> faces = BuildResultFaceMap();
  if (!faces.IsDone() || index >= faces.value->size())
    return Answer<CC5Face*>::Failed(FeatureStatus::kAbsent);
  // The context and its entities need no check here: the map is done only when both exist.
  return Answer<CC5Face*>::Of(shape_.GetContext()->entities->FindFace((*faces.value)[index]));
}

Answer<CC5Shape> CC5CloseSurface::GetCloseElement() const {
  return ReaderOfFirst(shape_, "CloseElement");
}

Answer<double> CC5CloseSurface::GetCloseTolerance() const {
  return ReadDouble(node_, "CloseTolerance");
}

Answer<double> CC5ThickSurface::Offset(std::string_view attribute) const {
  const Answer<double> offset = ReadParameter(node_, attribute, kLength, FeatureStatus::kWrongKind);
  // The value 0.0 travels along with kAbsent, so a caller must test the status to tell this from a
  // done offset.
  if (offset.IsDone() && *offset.value == 0.0) return {FeatureStatus::kAbsent, 0.0};
  return offset;
}

Answer<CC5Shape> CC5ThickSurface::GetSurface() const { return ReaderOfFirst(shape_, "Surface"); }

Answer<int> CC5ThickSurface::GetOffsetSense() const { return ReadInt(node_, "IsensOffset"); }

}  // namespace quilmora::v5
