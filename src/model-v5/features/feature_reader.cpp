// feature_reader.cpp: what every feature reader answers, and the factory.
#include "model-v5/features/feature_reader.h"

#include <unordered_set>

#include "model-v5/documents/feature_names.h"
#include "model-v5/entities/face.h"
#include "model-v5/features/brep_references.h"
#include "model-v5/features/solid_readers.h"

namespace quilmora::v5 {
namespace {

// Result chains are file links: they may loop, and a long one must not exhaust the stack.
constexpr int kMaxResultDepth = 64;

using Visiting = std::unordered_set<const CC5SpecObject*>;

std::vector<int> BuildFaces(const CC5SpecObject& node, const FeatureContext& context,
                            Visiting& visiting, int depth) {
  std::vector<int> faces = context.scopeFaces(node);
  if (!faces.empty() || !node.IsActive()) return faces;

  const CC5SpecObject* result = node.GetObjectAttribute("ResultOUT");
  const CC5SpecObject* input = node.GetObjectAttribute("ResultIN");
  const CC5SpecObject* inputResult = input;
  if (input != nullptr && input->GetObjectAttribute("ResultOUT") != nullptr)
    inputResult = input->GetObjectAttribute("ResultOUT");
  if (result == nullptr || inputResult == nullptr || result->GetId() == node.GetId() ||
      result->GetId() == inputResult->GetId())
    return faces;
  if (depth >= kMaxResultDepth || !visiting.insert(&node).second) return faces;

  const std::vector<int> made = BuildFaces(*result, context, visiting, depth + 1);
  std::vector<int> before;
  if (!made.empty()) {
    before = BuildFaces(*inputResult, context, visiting, depth + 1);
    if (before.empty()) before = BuildFaces(*input, context, visiting, depth + 1);
  }
  visiting.erase(&node);

  std::unordered_set<std::string> kept;
  if (context.brepName)
    for (const int face : before) kept.insert(context.brepName(face));
  for (const int face : made) {
    const std::string name = context.brepName ? context.brepName(face) : std::string();
    if (!name.empty() && !kept.contains(name)) faces.push_back(face);
  }
  return faces;
}

// Readers of what makes no faces of its own offer none: references, axis systems, sketches,
// bodies and user features, wireframe but for lofts, results that are only combined or mirrored,
// and threads that the design model describes.
bool OffersResultFaces(const FeatureKind& kind, HoleModel model) {
  switch (kind.family) {
    case FeatureFamily::kWireframe:
      return kind.reader == "GSMLoft";
    case FeatureFamily::kAxisSystem:
    case FeatureFamily::kBrepReference:
    case FeatureFamily::kBody:
    case FeatureFamily::kUserFeature:
    case FeatureFamily::kSketch:
    case FeatureFamily::kSketchElement:
      return false;
    case FeatureFamily::kBoolean:
      return kind.reader == "SolidCombine";
    case FeatureFamily::kTransformation:
      return kind.reader != "GSMSymmetry";
    case FeatureFamily::kThread:
      return model == HoleModel::kTechnoResult;
    default:
      return true;
  }
}

}  // namespace

Answer<std::string> CC5Shape::GetDisplayName() const {
  if (node_ == nullptr) return Answer<std::string>::Failed(FeatureStatus::kNoNode);
  if (model_ == HoleModel::kTechnoResult)
    return Answer<std::string>::Of(kind_->family == FeatureFamily::kThread ? "Thread" : "Hole");
  if (std::optional<std::string> name = GetFeatureName(*node_, {.mode = NameMode::kObject}))
    return Answer<std::string>::Of(std::move(*name));
  return Answer<std::string>::Of(node_->GetDisplayName());
}

Answer<std::string> CC5Shape::GetInternalName() const {
  if (node_ == nullptr) return Answer<std::string>::Failed(FeatureStatus::kNoNode);
  return Answer<std::string>::Of(node_->GetNameWithInstance());
}

int CC5Shape::GetShapeKind() const {
  if (node_ == nullptr && kind_->reader == "Draft") return kNoShapeKind;
  // A simple hole's reader also reads the holes of the other types, as a "Hole" holds them.
  if (kind_->reader == "SimpleHole") return CC5Hole(*this).GetHoleKind();
  return ShapeKindOf(*kind_, model_);
}

std::vector<int> CC5Shape::GetResultFaces() const {
  if (node_ == nullptr || context_ == nullptr || !context_->scopeFaces) return {};
  if (!OffersResultFaces(*kind_, model_)) return {};
  // A technological result lists its faces itself, each id counted as listed.
  if (model_ == HoleModel::kTechnoResult) {
    const CC5SpecAttribute* listed = node_->FindAttribute("TechnoResultFaces");
    if (listed == nullptr) return {};
    return {listed->value.Ints().begin(), listed->value.Ints().end()};
  }
  // A hole of the design model has the faces of its own scope only, whatever its result holds.
  if (kind_->family == FeatureFamily::kHole) return context_->scopeFaces(*node_);
  Visiting visiting;
  std::vector<int> faces = BuildFaces(*node_, *context_, visiting, 0);
  // A draft also lists the faces that it drafts, after those of its naming.
  if (kind_->reader == "Draft") {
    for (const CC5SpecObject* support : node_->GetObjects("SupportToDraft")) {
      if (support == nullptr || support->GetName() != "FeatureRSUR") continue;
      const CC5Face* face = CC5FaceReference(support, context_).GetFace().Or(nullptr);
      if (face != nullptr && std::ranges::find(faces, face->GetId()) == faces.end())
        faces.push_back(face->GetId());
    }
  }
  return faces;
}

Answer<CC5Shape> CC5Shape::ReaderOf(const Answer<const CC5SpecObject*>& object) const {
  if (!object.IsDone()) return Answer<CC5Shape>::Failed(object.status);
  std::optional<CC5Shape> reader = CC5FeatureFactory().Init(*object.value, context_).Create();
  if (!reader) return Answer<CC5Shape>::Failed(FeatureStatus::kNoReader);
  return Answer<CC5Shape>::Of(*reader);
}

std::optional<CC5Shape> CC5FeatureFactory::Create() const {
  if (node_ == nullptr) return std::nullopt;
  if (node_->IsOfType(kTechnoHole)) {
    const Answer<int> holeType = GetHoleType(*node_);
    const FeatureKind* kind = holeType.IsDone() ? FindTechnoHoleKind(*holeType.value) : nullptr;
    if (kind == nullptr) return std::nullopt;
    return CC5Shape(node_, *kind, context_, HoleModel::kTechnoResult);
  }
  const FeatureKind* kind = FindFeatureKind(node_->GetType());
  if (kind == nullptr) return std::nullopt;
  const HoleModel model = node_->IsInCatalog(catalog::kPartDesignResult) ? HoleModel::kTechnoResult
                                                                         : HoleModel::kPartDesign;
  return CC5Shape(node_, *kind, context_, model);
}

Answer<int> CC5FeatureFactory::GetHoleType(const CC5SpecObject& node) {
  return ReadInt(&node, "HoleType");
}

const CC5SpecObject* ResolveHoleType(const CC5SpecObject& feature) {
  if (feature.GetTypeName() != "Hole") return &feature;
  const CC5SpecObject* typed = feature.GetObjectAttribute("TypeObject");
  return typed != nullptr ? typed : &feature;
}

}  // namespace quilmora::v5
