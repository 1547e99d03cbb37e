// entity_handle.cpp: the frame of every handle call, and colour, layer and visibility.
#include "writer-v5/api/entity_handle.h"

#include "common/guarded.h"
#include "writer-v5/api/handle_support.h"
#include "writer-v5/api/session.h"
#include "writer-v5/entities/feature_entity.h"

namespace quilmora::writer {
namespace {

template <class Value>
void JournalLook(CCatV5Part& part, std::string_view className, int id, const std::string& look,
                 const Value& value) {
  part.Journal().Record(id, [&] {
    return JournalRecord{std::string(className) + look, XmlText().Element(look, value)};
  });
}

}  // namespace

int CQNREntity::Create(const std::function<void(const CallTrace&)>& trace,
                       const std::function<int(CCatV5Part&)>& create,
                       const std::function<JournalRecord()>& journal, std::string_view operation) {
  documentId_ = CurrentDocumentId();
  id_ = Guarded(status::kCallFailed, [&] {
    const CallTrace log = trace ? CallTrace(className_, operation) : CallTrace();
    if (log) trace(log);
    CCatV5Part* part = CurrentPart();
    const int result =
        part ? Guarded(status::kCallFailed, [&] { return create(*part); }) : status::kRefused;
    if (journal && CurrentDocument()) CurrentDocument()->Journal().Record(result, journal);
    return log.Return(result);
  });
  return id_;
}

CCatV5Part* CQNREntity::Part() const {
  return id_ > 0 ? dynamic_cast<CCatV5Part*>(FindDocumentById(documentId_)) : nullptr;
}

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

int CQNRFeature::SetColor(const QNRColor& color) {
  const auto apply = [&](CCatV5Part& part, FeatureEntity& entity) {
    if (!color.IsValid()) return status::kBadColor;
    if (std::exchange(entity.colorSet, true)) return status::kColorAlreadySet;
    part.Tree().SetColor(entity.shape, color);
    JournalLook(part, ClassName(), Id(), "COLOR", color);
    return status::kOk;
  };
  return Dress(
      "SetColor", [&](const CallTrace& log) { log.Argument("Color", color); }, apply);
}

int CQNRFeature::SetLayer(int layer, std::string_view layerName) {
  const auto apply = [&](CCatV5Part& part, FeatureEntity& entity) {
    if (!IsLayer(layer)) return status::kRefused;
    if (entity.layerSet) return status::kLayerAlreadySet;
    const std::string name =
        layerName.size() <= kMaxLayerNameSize ? SanitizeEntityName(layerName) : "";
    if (const int result = part.Tree().SetLayer(entity.shape, layer, name); result < 0)
      return result;
    entity.layerSet = true;
    JournalLook(part, ClassName(), Id(), "LAYER", layer);
    return status::kOk;
  };
  return Dress(
      "SetLayer", [&](const CallTrace& log) { log.Argument("Layer", layer); }, apply);
}

int CQNRFeature::SetVisibility(int visibility) {
  const auto apply = [&](CCatV5Part& part, FeatureEntity& entity) {
    if (visibility != kShown && visibility != kHidden) return status::kBadVisibility;
    if (std::exchange(entity.visibilitySet, true)) return status::kVisibilityAlreadySet;
    if (visibility == kShown) return status::kOk;
    entity.shape.shown = false;
    part.Tree().Hide(entity.shape);
    JournalLook(part, ClassName(), Id(), "VISIBILITY", "HIDDEN");
    return status::kOk;
  };
  return Dress(
      "SetVisibility", [&](const CallTrace& log) { log.Argument("Visibility", visibility); },
      apply);
}

}  // namespace quilmora::writer
