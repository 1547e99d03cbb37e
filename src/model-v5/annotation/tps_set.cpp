// tps_set.cpp: finds an annotation set and its members, by scanning a block or following links.
#include "model-v5/annotation/tps_set.h"

#include "common/byte_cursor.h"
#include "model-v5/streams/buffers.h"

namespace quilmora::v5::annotation {
namespace {

// Builds a CC5TPSSetInside from the annotation block and answers queries about the set and its
// members. Scan walks the block's data objects, while Link follows a "TPSSets" attribute to one
// set object and reads member ids from its private data. Both file ids by kind in members_, keep
// the set object in set_, and finish with DropShownDimensions, which needs the complete lists. The
// queries then read that state, and GetShape looks a filed id up again to build its shape on
// demand. Scan can file members without meeting a set object, so queries that depend on set_
// return kMissing in that case.
constexpr std::string_view kSetTypeId = "f4a2d38f3ddc11d3a929006094b99c4b";

const CC5SpecAttribute* SetsOf(const CC5SpecObject& owner) {
  const CC5SpecObject* extension = owner.GetObjectAttribute("ListOfExtensions");
  return extension != nullptr ? extension->FindAttribute("TPSSets") : nullptr;
}

}  // namespace

int C5TPSSetIdOf(const CC5SpecAttribute& sets) {
  if (!sets.rawEntries.empty()) {
    const SpecRawInt& raw = sets.rawEntries.front();
    // The four bytes are joined lowest first: 44, 1, 0, 0 gives 44 + 256 = 300.
    const int id = raw[0] | raw[1] << 8 | raw[2] << 16 | raw[3] << 24;
    // A stored zero counts as no id, so the reference blob or the resolved object decides instead.
    if (id != 0) return id;
  }
  if (!sets.referenceBlobs.empty()) return ReadTaggedInt(sets.referenceBlobs.front());
  if (!sets.value.Objects().empty()) return sets.value.Objects().front()->GetId();
  return -1;
}

CC5TPSSetInside CC5TPSSetInside::Scan(const TPSBlocks& blocks) {
  CC5TPSSetInside set(Indexed(blocks));
  if (blocks.annotation == nullptr) return set;
  for (const CC5SpecObject* object : blocks.annotation->GetDataObjects()) {
    if (!object->HasPrivateData()) continue;
    const Kind kind = C5TPSKindOf(*object);
    const CC5SpecObjectData* annot = object->FindPrivateData("AnnotBloc");
    if (kind == Kind::kView || kind == Kind::kCapture || (annot != nullptr && !annot->refs.empty()))
      set.File(kind, object->GetId());
    // With several set objects in the block, the last one scanned stays in set_.
    if (kind == Kind::kSet) set.set_ = object;
  }
  set.DropShownDimensions();
  return set;
}

CC5TPSSetInside CC5TPSSetInside::Link(const TPSBlocks& blocks, std::optional<int> rootKey) {
  CC5TPSSetInside set(Indexed(blocks));
  const CC5SpecBlock* block = blocks.annotation;
  if (block == nullptr) return set;
  const CC5SpecObject* found = nullptr;
  // Accepts an owner only if its attribute leads to a data object of kind kSet, and leaves that
  // object in found. A null owner is refused here, so look-up results can be passed in directly.
  const auto accept = [&](const CC5SpecObject* owner) {
    const CC5SpecAttribute* sets = owner != nullptr ? SetsOf(*owner) : nullptr;
    if (sets == nullptr) return false;
    const CC5SpecObject* object = block->FindDataObjectById(C5TPSSetIdOf(*sets));
    if (object == nullptr || C5TPSKindOf(*object) != Kind::kSet) return false;
    found = object;
    return true;
  };
  if (rootKey) {
    // A given root key is the sole candidate: if it leads to no set, the entries are not searched
    // and the result has neither set object nor members.
    accept(block->FindEntryById(block->FindTolerancingOwner(*rootKey)));
  } else {
    for (const CC5SpecObject& entry : block->GetEntries())
      if (entry.IsOfType(spec_type::kSpecXMan) && accept(&entry)) break;
  }
  if (found == nullptr) return set;

  // Ids that match no data object are skipped. Nothing removes duplicates, so a member named in
  // two of these lists is filed twice.
  for (const CC5SpecObjectData& data : found->GetPrivateData()) {
    const bool views = data.name == "SetViewBloc";
    if (!views && data.name != "SetBloc" && data.name != "SetCaptureBloc") continue;
    // The views' list opens with an entry of its own.
    for (std::size_t i = views ? 1 : 0; i < data.names.size(); ++i)
      if (const CC5SpecObject* member = block->FindDataObjectById(data.names[i]))
        set.File(C5TPSKindOf(*member), member->GetId());
  }
  set.set_ = found;
  set.DropShownDimensions();
  return set;
}

void CC5TPSSetInside::DropShownDimensions() {
  const auto dimensions = members_.find(Kind::kDimension);
  if (blocks_.annotation == nullptr || dimensions == members_.end()) return;
  // Each datum or tolerance takes out the first dimension that it shows.
  std::unordered_map<int, int> shownCount;
  for (const Kind owner : {Kind::kDatum, Kind::kTolerance}) {
    const auto owners = members_.find(owner);
    if (owners == members_.end()) continue;
    for (const int id : owners->second) {
      const CC5SpecObject* object = blocks_.annotation->FindEntryById(id);
      if (const int shown = object != nullptr ? AttachedDimensionId(*object) : 0; shown > 0)
        ++shownCount[shown];
    }
  }
  // The counts live outside the lambda and are captured by reference, because the algorithm may
  // copy its predicate. With dimensions 7, 9, 7 and one datum showing 7, one 7 goes and 9, 7
  // remain; a second owner showing 7 would take the other as well.
  std::erase_if(dimensions->second, [&](int id) {
    const auto found = shownCount.find(id);
    if (found == shownCount.end() || found->second == 0) return false;
    --found->second;
    return true;
  });
}

int CC5TPSSetInside::GetName(std::optional<std::string>& name) const {
  name.reset();
  if (set_ == nullptr || set_->GetName().empty()) return status::kMissing;
  const std::string_view stored = set_->GetName();
  const std::size_t dot = stored.rfind('.');
  // Only the part before the last dot is compared, so kSetTypeId followed by ".3" becomes
  // "Annotation Set.3". Other names pass through whole. The bare type id yields kDone with no
  // name.
  if (dot != std::string_view::npos && stored.substr(0, dot) == kSetTypeId)
    name = "Annotation Set" + std::string(stored.substr(dot));
  else if (stored != kSetTypeId)
    name = std::string(stored);
  return status::kDone;
}

int CC5TPSSetInside::IsShown(int& shown) const {
  if (set_ == nullptr) return status::kMissing;
  shown = set_->IsVisible() ? 1 : 0;
  return status::kDone;
}

int CC5TPSSetInside::GetCount(Kind kind, int& count) const {
  const auto found = members_.find(kind);
  count = found == members_.end() ? 0 : static_cast<int>(found->second.size());
  return status::kDone;
}

int CC5TPSSetInside::GetShape(Kind kind, int index, std::unique_ptr<CC5TPSShape>& shape) const {
  shape.reset();
  const auto found = members_.find(kind);
  const std::size_t count = found == members_.end() ? 0 : found->second.size();
  // With three members, 0 to 2 are looked up, 3 gives kMissing and 4 gives kOutOfRange. An unfiled
  // kind counts as zero members, so these two tests together return before found is dereferenced
  // at the end of the map.
  if (index < 0 || static_cast<std::size_t>(index) > count) return status::kOutOfRange;
  if (static_cast<std::size_t>(index) == count) return status::kMissing;
  const int id = found->second[static_cast<std::size_t>(index)];
  const CC5SpecObject* object = id != 0 && blocks_.annotation != nullptr
                                    ? blocks_.annotation->FindDataObjectById(id)
                                    : nullptr;
  if (object == nullptr) return status::kMissing;
  shape = CreateShape(*object, blocks_);
  return shape ? status::kDone : status::kNoShape;
}

int CC5TPSSetInside::GetStandardName(std::optional<std::string>& name) const {
  name.reset();
  if (blocks_.drafting == nullptr) return status::kAbsent;
  for (const CC5SpecObject* object : blocks_.drafting->GetObjects()) {
    // The first "DrwStandard" object decides, even when its name is empty and the answer is
    // kAbsent. If no such object exists, the result is kDone with no name.
    if (object->GetName() != "DrwStandard") continue;
    const std::optional<std::string_view> stored = FirstString(*object, "StandardName");
    if (!stored || stored->empty()) return status::kAbsent;
    name = std::string(*stored);
    return status::kDone;
  }
  return status::kDone;
}

int CC5TPSSetInside::IsEditorVisible(bool& visible) const {
  // The editor counts as visible unless the property exists with value 0; this default also stands
  // when kMissing is returned.
  visible = true;
  if (set_ == nullptr) return status::kMissing;
  if (const CC5SpecProperty* editor = set_->FindExtension("EditorVisu");
      editor && editor->value == 0)
    visible = false;
  return status::kDone;
}

}  // namespace quilmora::v5::annotation
