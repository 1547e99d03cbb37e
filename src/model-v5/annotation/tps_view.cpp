// tps_view.cpp: the reader of projected views and of which annotations each shows.
#include <algorithm>
#include <numeric>

#include "model-v5/annotation/tps.h"
#include "model-v5/annotation/tps_shared.h"

namespace quilmora::v5::annotation {

// Gathers, for one projected view, the annotations drawn in its drafting view, and answers
// questions about its name, axis and members. TPSViewIndex::Build scans the annotation block and
// groups annotation ids under the id of the drafting view that shows them. The constructor
// resolves its own drafting view through the "ViewBloc" reference, then copies that view's group
// into one flat list and one list for each kind. Without a drafting view or an annotation block
// both lists stay empty, so the counts answer 0. The lists hold ids, and a shape is created anew
// on each request.
CC5TPSProjectedViewInside::CC5TPSProjectedViewInside(const CC5SpecObject& tolerancing,
                                                     const TPSBlocks& blocks)
    : tolerancing_(tolerancing), blocks_(blocks) {
  if (blocks.drafting != nullptr)
    draftingView_ = blocks.drafting->FindObjectById(FirstReference(tolerancing, "ViewBloc"));
  if (draftingView_ == nullptr || blocks.annotation == nullptr) return;

  const std::shared_ptr<const TPSViewIndex> index =
      blocks.views ? blocks.views : TPSViewIndex::Build(blocks);
  const auto found = index->members.find(draftingView_->GetId());
  if (found == index->members.end()) return;
  for (const TPSViewIndex::Member& member : found->second) {
    members_.push_back(member.id);
    byKind_[member.kind].push_back(member.id);
  }
}

std::shared_ptr<const TPSViewIndex> TPSViewIndex::Build(const TPSBlocks& blocks) {
  auto index = std::make_shared<TPSViewIndex>();
  // Callers get an empty index here, not a null pointer, so they can search it without a test.
  if (blocks.annotation == nullptr || blocks.drafting == nullptr) return index;
  std::vector<const CC5SpecObject*> decoded;
  for (const CC5SpecObject* object : blocks.annotation->GetDataObjects())
    if (object->HasPrivateData()) decoded.push_back(object);
  // Dimensions that a datum or tolerance shows are reached through it, not through the view.
  std::unordered_set<int> attached;
  // This needs a pass of its own: a dimension may stand before the tolerance or datum that refers
  // to it, so the full set must be known before members are gathered.
  for (const CC5SpecObject* object : decoded) {
    const Kind kind = C5TPSKindOf(*object);
    if (kind == Kind::kTolerance || kind == Kind::kDatum)
      if (const int id = AttachedDimensionId(*object); id > 0) attached.insert(id);
  }
  bool viewsReadable = true;
  for (const CC5SpecObject* object : decoded) {
    const Kind kind = C5TPSKindOf(*object);
    // Only the view entries stop at an unreadable view; annotations after it are still gathered
    // into members.
    if (kind == Kind::kView && viewsReadable) {
      // A view that names no drafting view hides those after it, as a search in order would.
      const CC5SpecObjectData* bloc = object->FindPrivateData("ViewBloc");
      if (bloc == nullptr || bloc->refs.empty())
        viewsReadable = false;
      else
        index->viewOfDraftingView.try_emplace(bloc->refs.front(), object->GetId());
    }
    // The range test relies on the order of the enumerators in Kind, so a kind added between kText
    // and kCapture is gathered unless it is excluded here.
    if (kind < Kind::kText || kind > Kind::kCapture || kind == Kind::kReferenceFrame ||
        kind == Kind::kLeader)
      continue;
    if ((kind == Kind::kDimension || kind == Kind::kCoordDimension) &&
        attached.contains(object->GetId()))
      continue;
    const CC5SpecObject* shown =
        blocks.drafting->FindObjectById(FirstReference(*object, "AnnotBloc"));
    // An annotation whose drawing leads to no drafting view is left out of the index. The others
    // keep the order of GetDataObjects, which sets the positions that GetAnnotation uses.
    if (const CC5SpecObject* view = DraftingViewOf(shown))
      index->members[view->GetId()].push_back({kind, object->GetId()});
  }
  return index;
}

// Fill the index once with this before constructing several views from the same blocks; otherwise
// each constructor scans the whole annotation block again.
TPSBlocks Indexed(TPSBlocks blocks) {
  if (!blocks.views) blocks.views = TPSViewIndex::Build(blocks);
  return blocks;
}

int CC5TPSProjectedViewInside::GetName(std::optional<std::string>& name) const {
  name.reset();
  const std::string_view stored = tolerancing_.GetName();
  if (stored.empty()) return status::kMissing;
  // The split is at the last dot, and the suffix keeps its dot. A stored name made of a listed
  // stem and ".3" becomes "Front View.3" when the drafting view's type is 1; a name with no dot is
  // all stem.
  const std::size_t dot = stored.rfind('.');
  const std::string_view stem = stored.substr(0, dot);
  const std::string_view suffix = dot == std::string_view::npos ? "" : stored.substr(dot);
  constexpr std::string_view kStems[] = {"83ac740f150011d4949b0004ac96129fSectView",
                                         "83ac740f150011d4949b0004ac96129fSCutView",
                                         "83ac740f150011d4949b0004ac96129fProjView"};
  // A stem outside the list is taken as a real name and returned whole, suffix included, without
  // needing a drafting view.
  if (std::ranges::find(kStems, stem) == std::end(kStems)) {
    name = std::string(stored);
    return status::kDone;
  }
  if (draftingView_ == nullptr) return status::kMissing;
  const std::optional<int> type = FirstInt(*draftingView_, "Type");
  // The name is still unset here although the status is kDone, so a caller has to test the
  // optional as well.
  if (!type) return status::kDone;
  constexpr int kFront = 1, kSection = 9, kSectionCut = 10;
  const std::string_view word = *type == kFront        ? "Front View"
                                : *type == kSection    ? "Section View"
                                : *type == kSectionCut ? "Section Cut View"
                                                       : "View";
  name = std::string(word) + std::string(suffix);
  return status::kDone;
}

int CC5TPSProjectedViewInside::GetViewAxis(std::array<double, 9>& axis) const {
  if (draftingView_ == nullptr) return status::kNoShape;
  const std::span<const double> values = AxisData(draftingView_);
  // The axis is written only when the count matches exactly; on either failure the caller's array
  // keeps its old contents.
  if (values.size() != kAxisValues) return status::kAbsent;
  std::ranges::copy(values, axis.begin());
  return status::kDone;
}

int CC5TPSProjectedViewInside::IsShown(int& shown) const {
  shown = tolerancing_.IsVisible() ? 1 : 0;
  return status::kDone;
}

int CC5TPSProjectedViewInside::GetAnnotationCount(int& count) const {
  count = static_cast<int>(members_.size());
  return status::kDone;
}

int CC5TPSProjectedViewInside::GetAnnotation(int index,
                                             std::unique_ptr<CC5TPSShape>& annotation) const {
  annotation.reset();
  // The sign is tested before the cast, which would turn a negative index into a huge one. With
  // three members, 0 to 2 are valid, 3 gives kNoMember, and -1 or 4 gives kOutOfRange.
  if (index < 0 || static_cast<std::size_t>(index) > members_.size()) return status::kOutOfRange;
  if (static_cast<std::size_t>(index) == members_.size()) return status::kNoMember;
  const CC5SpecObject* object = FindAnnotation(blocks_, members_[static_cast<std::size_t>(index)]);
  if (object == nullptr) return status::kMissing;
  annotation = CreateShape(*object, blocks_);
  return annotation ? status::kDone : status::kNoShape;
}

int CC5TPSProjectedViewInside::GetAnnotationCountOfKind(Kind kind, int& count) const {
  // A lookup with find leaves the map unchanged for a kind with no members, which counts as 0.
  const auto found = byKind_.find(kind);
  count = found == byKind_.end() ? 0 : static_cast<int>(found->second.size());
  return status::kDone;
}

int CC5TPSProjectedViewInside::GetAnnotationOfKind(Kind kind, int index,
                                                   std::unique_ptr<CC5TPSShape>& annotation) const {
  annotation.reset();
  const auto found = byKind_.find(kind);
  const std::size_t count = found == byKind_.end() ? 0 : found->second.size();
  if (index < 0 || static_cast<std::size_t>(index) > count) return status::kOutOfRange;
  // One past the end gives kMissing here, where GetAnnotation gives kNoMember. For a kind with no
  // members, index 0 already falls in this case.
  if (static_cast<std::size_t>(index) == count) return status::kMissing;
  const CC5SpecObject* object =
      FindAnnotation(blocks_, found->second[static_cast<std::size_t>(index)]);
  if (object == nullptr) return status::kMissing;
  annotation = CreateShape(*object, blocks_);
  return annotation ? status::kDone : status::kNoShape;
}

}  // namespace quilmora::v5::annotation
