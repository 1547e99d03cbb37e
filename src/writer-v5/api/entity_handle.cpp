// entity_handle.cpp: the frame of every handle call, and colour, layer and visibility.
#include "writer-v5/api/entity_handle.h"

#include "common/guarded.h"
#include "writer-v5/api/handle_support.h"
#include "writer-v5/api/session.h"
#include "writer-v5/cgr/cgr_file.h"
#include "writer-v5/entities/feature_entity.h"

namespace quilmora::writer {

// A part's, or those of the axis systems that a .cgr document keeps aside.
struct FeatureLooks {
  // These refer to objects of the document, so a FeatureLooks must not outlive it. DressLook
  // builds a new one for each setter call.
  PartTree& tree;
  EntityStore& entities;
  XmlJournal& journal;
};

namespace {

// A null document fails both casts and gives no looks, as does a document that is neither a part
// nor a .cgr.
std::optional<FeatureLooks> LooksOf(CCatiaV5File* document) {
  if (auto* part = dynamic_cast<CCatV5Part*>(document))
    return FeatureLooks{part->Tree(), part->Entities(), part->Journal()};
  if (auto* cgr = dynamic_cast<CCatV5CGR*>(document)) {
    const AxisSystemHome home = cgr->AxisSystems();
    return FeatureLooks{home.tree, home.entities, cgr->Journal()};
  }
  return std::nullopt;
}

// The record is named by class and look together: CQNRPoint3D with COLOR becomes CQNRPoint3DCOLOR,
// holding one COLOR element. Setters call this last, so a refused look leaves no record.
template <class Value>
void JournalLook(XmlJournal& journal, std::string_view className, int id, const std::string& look,
                 const Value& value) {
  journal.Record(id, [&] {
    return JournalRecord{std::string(className) + look, XmlText().Element(look, value)};
  });
}

}  // namespace

// Narrows Make to documents that are parts. The part is looked up inside `make`, after Make has
// reset refused_, so the flag set here survives the call.
int CQNREntity::Create(const std::function<void(const CallTrace&)>& trace,
                       const std::function<int(CCatV5Part&)>& create,
                       const std::function<JournalRecord()>& journal, std::string_view operation) {
  const auto make = [&] {
    CCatV5Part* part = CurrentPart();
    // True only when no part is current. A writer that itself returns kRefused leaves it false,
    // which lets a caller tell the two cases apart.
    refused_ = part == nullptr;
    return part ? create(*part) : status::kRefused;
  };
  return Make(trace, make, journal, operation);
}

int CQNREntity::Make(const std::function<void(const CallTrace&)>& trace,
                     const std::function<int()>& make,
                     const std::function<JournalRecord()>& journal, std::string_view operation) {
  // Kept with the id so that later setters find the entity's own document, even after another one
  // has become current.
  documentId_ = CurrentDocumentId();
  refused_ = false;
  id_ = Guarded(status::kCallFailed, [&] {
    const CallTrace log = trace ? CallTrace(className_, operation) : CallTrace();
    if (log) trace(log);
    // The inner guard turns an exception from the writer into a status, so the journal and the
    // trace still get their result. The outer guard covers the trace and journal code.
    const int result = Guarded(status::kCallFailed, make);
    // A failed call is recorded too, with its negative status in place of an id. The document is
    // checked because the call may have failed for want of one.
    if (journal && CurrentDocument()) CurrentDocument()->Journal().Record(result, journal);
    return log.Return(result);
  });
  return id_;
}

CCatiaV5File* CQNREntity::Document() const {
  // An id of zero means nothing has been made yet and a negative one that the latest attempt
  // failed; neither may lead to a document.
  return id_ > 0 ? FindDocumentById(documentId_) : nullptr;
}

CCatV5Part* CQNREntity::Part() const { return dynamic_cast<CCatV5Part*>(Document()); }

// For setters that need a part. Without one the call is refused before anything is traced; an id
// that is not a feature entity is refused after its arguments are traced.
int CQNRFeature::Dress(std::string_view operation,
                       const std::function<void(const CallTrace&)>& trace,
                       const std::function<int(CCatV5Part&, FeatureEntity&)>& apply) {
  return Guarded(status::kCallFailed, [&] {
    CCatV5Part* part = Part();
    if (part == nullptr) return status::kRefused;
    const CallTrace log = isTraced_ ? CallTrace(ClassName(), operation) : CallTrace();
    if (log && trace) trace(log);
    auto* entity = part->Entities().Find<FeatureEntity>(Id());
    return log.Return(entity ? apply(*part, *entity) : status::kRefused);
  });
}

// Works like Dress, but also accepts a .cgr document, whose axis systems have their own tree and
// entity store.
int CQNRFeature::DressLook(std::string_view operation,
                           const std::function<void(const CallTrace&)>& trace,
                           const std::function<int(FeatureLooks&, FeatureEntity&)>& apply) {
  return Guarded(status::kCallFailed, [&] {
    std::optional<FeatureLooks> looks = LooksOf(Document());
    if (!looks) return status::kRefused;
    const CallTrace log = isTraced_ ? CallTrace(ClassName(), operation) : CallTrace();
    if (log && trace) trace(log);
    auto* entity = looks->entities.Find<FeatureEntity>(Id());
    return log.Return(entity ? apply(*looks, *entity) : status::kRefused);
  });
}

int CQNRFeature::SetColor(const QNRColor& color) {
  const auto apply = [&](FeatureLooks& looks, FeatureEntity& entity) {
    // Checked before the flag is touched, so an invalid colour does not use up the single call.
    if (!color.IsValid()) return status::kBadColor;
    if (std::exchange(entity.colorSet, true)) return status::kColorAlreadySet;
    looks.tree.SetColor(entity.shape, color);
    JournalLook(looks.journal, ClassName(), Id(), "COLOR", color);
    return status::kOk;
  };
  return DressLook(
      "SetColor", [&](const CallTrace& log) { log.Argument("Color", color); }, apply);
}

int CQNRFeature::SetLayer(int layer, std::string_view layerName) {
  const auto apply = [&](FeatureLooks& looks, FeatureEntity& entity) {
    if (!IsLayer(layer)) return status::kRefused;
    if (entity.layerSet) return status::kLayerAlreadySet;
    // A name over the limit is dropped whole, not cut; the layer is still set, with an empty name.
    const std::string name =
        layerName.size() <= kMaxLayerNameSize ? SanitizeEntityName(layerName) : "";
    // The flag is set only after the tree has accepted the layer, so a failed attempt can be
    // repeated.
    if (const int result = looks.tree.SetLayer(entity.shape, layer, name); result < 0)
      return result;
    entity.layerSet = true;
    JournalLook(looks.journal, ClassName(), Id(), "LAYER", layer);
    return status::kOk;
  };
  return DressLook(
      "SetLayer", [&](const CallTrace& log) { log.Argument("Layer", layer); }, apply);
}

int CQNRFeature::SetVisibility(int visibility) {
  const auto apply = [&](FeatureLooks& looks, FeatureEntity& entity) {
    if (visibility != kShown && visibility != kHidden) return status::kBadVisibility;
    // kShown uses up the single call as well: after SetVisibility(kShown), a call with kHidden
    // returns kVisibilityAlreadySet and the entity stays shown.
    if (std::exchange(entity.visibilitySet, true)) return status::kVisibilityAlreadySet;
    if (visibility == kShown) return status::kOk;
    entity.shape.shown = false;
    looks.tree.Hide(entity.shape);
    JournalLook(looks.journal, ClassName(), Id(), "VISIBILITY", "HIDDEN");
    return status::kOk;
  };
  return DressLook(
      "SetVisibility", [&](const CallTrace& log) { log.Argument("Visibility", visibility); },
      apply);
}

}  // namespace quilmora::writer
