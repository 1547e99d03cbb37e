// cgr_file.cpp: the bodies of a .cgr document.
#include "writer-v5/cgr/cgr_file.h"

#include <algorithm>
#include <functional>
#include <set>

#include "writer-v5/support/status.h"
#include "writer-v5/support/trace.h"

namespace quilmora::writer {

// A faulty body is turned away before anything changes. An accepted one also asks for the second
// stream, which the container writer still leaves out before release index 4.
int CCatV5CGR::AddBody(const BodyVisualData& body) {
  if (!bodyList_) return status::kRepCollectionMode;
  if (const int fault = CheckVisualData(body); fault != status::kOk) return fault;
  document_.bodies.push_back(body);
  document_.surfacicReps = true;
  return status::kOk;
}

// Every body is checked as AddBody checks it, and every instance against the reps before it.
int CCatV5CGR::SetScene(CgrRepCollection root) {
  if (bodyList_ || document_.scene) return status::kRefused;
  constexpr int kDeepestScene = 200;
  // Shared keys met so far. The walk goes depth first with children in order, so an instance
  // passes just when its key has been met already. Collections, bodies and wires share this one
  // set, and a key may not repeat in it.
  std::set<int> written;
  int depth = 0;
  std::function<int(const CgrRepCollection&)> check = [&](const CgrRepCollection& collection) {
    // The root is level 1, so 200 nested collections pass and a 201st fails. Failing returns skip
    // the decrement below, which does no harm, since the first fault ends the whole walk.
    if (++depth > kDeepestScene) return status::kBadTessellation;
    if (collection.sharedKey && !written.insert(*collection.sharedKey).second)
      return status::kBadTessellation;
    if (collection.matrix && !AllFinite(*collection.matrix)) return status::kBadTessellation;
    if (!IsByte(collection.transparency)) return status::kBadTransparency;
    if (collection.material && collection.material->texture &&
        TextureComponents(*collection.material->texture) == 0)
      return status::kBadTessellation;
    for (const CgrRep& child : collection.children) {
      int fault = status::kOk;
      if (const auto* inner = std::get_if<CgrRepCollection>(&child.node)) {
        fault = check(*inner);
      } else if (const auto* body = std::get_if<CgrBodyRep>(&child.node)) {
        fault = CheckVisualData(body->body);
        if (fault == status::kOk && body->sharedKey && !written.insert(*body->sharedKey).second)
          fault = status::kBadTessellation;
      } else if (const auto* wire = std::get_if<CgrWireRep>(&child.node)) {
        // Coordinates come in threes: 7 values leave a remainder of 1 and are refused, while an
        // empty list passes.
        const auto whole = [](const std::vector<float>& values) {
          return values.size() % 3 == 0 && AllFinite(values);
        };
        // A wire needs a polyline or a point, and its points stop at 255, which is 765 values.
        // Since `whole` lets an empty list through, a polyline is tested for emptiness separately.
        const bool fits = !(wire->polylines.empty() && wire->points.empty()) &&
                          wire->polylines.size() <= kMostWireItems &&
                          wire->points.size() <= 3 * kMostWireItems && whole(wire->points) &&
                          std::ranges::all_of(wire->polylines, [&](const CgrPolyline& line) {
                            return !line.points.empty() && whole(line.points);
                          });
        if (!fits || (wire->sharedKey && !written.insert(*wire->sharedKey).second))
          fault = status::kBadTessellation;
      } else if (!written.contains(std::get<CgrInstance>(child.node).sharedKey)) {
        fault = status::kBadTessellation;
      }
      if (fault != status::kOk) return fault;
    }
    --depth;
    return status::kOk;
  };
  // Nothing is stored until the whole tree has passed, so after a fault the caller can still set
  // another scene.
  if (const int fault = check(root); fault != status::kOk) return fault;
  document_.scene = std::move(root);
  document_.surfacicReps = true;
  return status::kOk;
}

int CCatV5CGR::SetTolerancing(CgrTolerancingData data) {
  if (!CgrRelease{document_.release}.HasTolerancing()) return status::kNotSupported;
  // Annotations count views from 1: with two views, 0 and 3 are refused.
  const auto views = static_cast<int>(data.views.size());
  for (const CgrAnnotationRecord& annotation : data.annotations)
    if (annotation.view < 1 || annotation.view > views) return status::kRefused;
  document_.tolerancing = std::move(data);
  return status::kOk;
}

// Made on the first call and kept, so later calls reach the same tree and SaveDocument can count
// what it leaves out.
AxisSystemHome CCatV5CGR::AxisSystems() {
  if (!axisSystems_)
    axisSystems_ =
        std::make_unique<KeptAside>(PartTree(Release(), std::nullopt), EntityStore(ReleaseIndex()));
  return {axisSystems_->tree, axisSystems_->entities};
}

// Spends document_, so that a list's bodies can go while the pieces are built; nothing after the
// loop may read it.
void CCatV5CGR::SaveDocument(ByteSink& out) {
  for (const Bytes& piece : WriteCgrPieces(std::move(document_), GivenBoundingSphere()))
    out.Append(piece);
  if (!axisSystems_) return;
  const auto lost =
      std::ranges::count_if(axisSystems_->entities.Results(), &EntityResult::isAxisSystem);
  if (lost > 0)
    CallTrace("CCatV5CGR", "Save").Argument("AxisSystemsNotSaved", static_cast<std::size_t>(lost));
}

}  // namespace quilmora::writer
