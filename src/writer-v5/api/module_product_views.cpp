// module_product_views.cpp: the named views, section views and scenes of a product, which are
// checked and then refused: the layout of their records is not known, only that of the storages
// that would hold them, and a storage without its record would claim a view the file does not hold.
#include <algorithm>

#include "writer-v5/api/module_call.h"
#include "writer-v5/part/named_views.h"
#include "writer-v5/product/product.h"

namespace quilmora::writer {
namespace {

bool IsChannel(int value) { return value >= kUnset && value <= 255; }

bool NamesComponent(const CCatV5Product& product, int component) {
  return component >= 1 && component <= product.ComponentCount();
}

int CheckSectionView(const SectionViewRecord& section, const CCatV5Product& product) {
  if (!(section.height > 0)) return status::kBadSectionHeight;
  if (!(section.width > 0)) return status::kBadSectionWidth;
  if (!AreSquare(section.u, section.v) || !AreSquare(section.w, section.u) ||
      !AreSquare(section.w, section.v))
    return status::kSectionAxesNotPerpendicular;
  if (section.window && section.window->gridMode && section.window->grid) {
    if (section.window->grid->height < 0) return status::kBadGridHeight;
    if (section.window->grid->width < 0) return status::kBadGridWidth;
  }
  for (const SectionViewRecord::Interference& interference : section.interferences) {
    if (interference.points.empty()) return status::kNoInterferencePoints;
    int counted = 0;
    for (const int points : interference.segmentPoints) counted += points;
    if (counted != std::ssize(interference.points)) return status::kInterferencePointsMismatch;
  }
  const auto named = [&](int component) { return NamesComponent(product, component); };
  if (!std::ranges::all_of(section.components, named) ||
      !std::ranges::all_of(section.interferences,
                           [&](const auto& interference) { return named(interference.component); }))
    return status::kUnknownComponentIndex;
  return status::kNotSupported;
}

int CheckSceneComponent(const SceneComponentRecord& change) {
  if (change.component < 0) return status::kUnknownComponentIndex;
  const QNRColor& color = change.color;
  if (!IsChannel(color.red) || !IsChannel(color.green) || !IsChannel(color.blue))
    return status::kBadColor;
  return IsChannel(change.transparency) ? status::kOk : status::kBadTransparency;
}

// What only the product can judge: whether the component and the instance inside it exist.
int CheckSceneTarget(const SceneComponentRecord& change, const CCatV5Product& product) {
  if (!NamesComponent(product, change.component)) return status::kUnknownComponentIndex;
  const int inside = product.SubComponentCount(change.component);
  if (change.subComponent == 0 || change.subComponent < kUnset || change.subComponent > inside)
    return status::kBadSceneSubComponent;
  return status::kOk;
}

int CheckScene(const SceneRecord& scene, const CCatV5Product& product) {
  if (!product.RecordsSceneOverrides()) return status::kNoSceneOverrides;
  if (!scene.camera) return status::kNoSceneCamera;
  if (const int checked = CheckNamedView(*scene.camera); checked != status::kOk) return checked;
  const bool older = !product.Release().HasSceneTargets();
  if (scene.components.empty() || (older && scene.components.size() > 1))
    return status::kBadSceneComponents;
  for (const SceneComponentRecord& change : scene.components)
    if (const int checked = CheckSceneComponent(change); checked != status::kOk) return checked;
  if (!older && std::ranges::none_of(scene.components, &SceneComponentRecord::target))
    return status::kNoTargetComponent;
  for (const SceneComponentRecord& change : scene.components)
    if (const int checked = CheckSceneTarget(change, product); checked != status::kOk)
      return checked;
  return status::kNotSupported;
}

// `check` judges the record on the current product, unless `before` has found a fault already.
// Every answer is journalled, refusals too.
template <class Check, class MakeRecord>
int Refused(int before, Check&& check, MakeRecord&& makeRecord) noexcept {
  const int result = WithDocument([&](CCatiaV5File&) {
    if (before != status::kOk) return before;
    const auto* product = dynamic_cast<const CCatV5Product*>(CurrentDocument());
    return product ? check(*product) : status::kNotAProduct;
  });
  return WithDocument(
      [&](CCatiaV5File& document) { return document.Journal().Record(result, makeRecord); },
      result);
}

}  // namespace

int CCatV5Module::CreateProductNamedView(const ProductNamedViewRecord& view) {
  // The camera is judged before the document.
  return Refused(
      CheckNamedView(view.camera), [](const CCatV5Product&) { return status::kNotSupported; },
      [&] { return WriteXmlNamedViewsDetails(view); });
}

int CCatV5Module::CreateSectionView(const SectionViewRecord& section) {
  return Refused(
      status::kOk, [&](const CCatV5Product& product) { return CheckSectionView(section, product); },
      [&] { return WriteXmlSectionPlane(section); });
}

int CCatV5Module::CreateScene(const SceneRecord& scene) {
  return Refused(
      status::kOk, [&](const CCatV5Product& product) { return CheckScene(scene, product); },
      [&] { return WriteXmlScene(scene); });
}

}  // namespace quilmora::writer
