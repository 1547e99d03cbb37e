// annotation_reps.cpp: walking the reps of tolerancing annotations to their primitives.
#include "model-v5/cgr/annotation_reps.h"

#include <algorithm>

namespace quilmora::v5 {
namespace {

using enum CgrRepKind;

// Finds primitives, matrices, leaders and text in the rep trees of annotations and view planes by
// following fixed positions and checking the kind of each node on the way. A tree that departs
// from the expected layout yields null or a zero count. The pointers handed out lead into the
// trees, which own their nodes through unique_ptr, so they last only as long as the tree is
// neither changed nor destroyed. Annotation queries start from PlacedReps, except those for
// leaders, and view queries for the frame and axes go through ViewLeaf. CompactAnnotations alone
// changes a set, and it renumbers the views along with it.
template <class Item>
const Item* At(const std::vector<Item>& items, int index) {
  return index >= 0 && index < static_cast<int>(items.size()) ? &items[index] : nullptr;
}

const CC5BoundingSphere* SphereOfBag(const std::unique_ptr<CC5CGRReps>& root) {
  return root != nullptr && root->kind == k3DBag ? root->GetSphere() : nullptr;
}

// root, child `branch` (a 2D-to-3D rep), its 2D bag, that bag's child `leaf` (a custom rep).
const CC5CGRReps* ViewLeaf(const std::unique_ptr<CC5CGRReps>& root, int branch, int leaf,
                           int primitiveCount) {
  if (root == nullptr || root->kind != k3DBag) return nullptr;
  const CC5CGRReps* placed = root->GetChild(branch, k2DTo3D);
  const CC5CGRReps* bag = placed != nullptr ? placed->GetChild(0, k2DBag) : nullptr;
  const CC5CGRReps* custom = bag != nullptr ? bag->GetChild(leaf, k2DCustom) : nullptr;
  // The primitive count must match exactly, so a leaf with extra primitives is refused too, and
  // the callers can then use their fixed positions.
  return custom != nullptr && custom->GetPrimitiveCount() == primitiveCount ? custom : nullptr;
}

const CC5CGRGraphicPrimitive* OfKind(const CC5CGRGraphicPrimitive* primitive,
                                     CgrPrimitiveKind kind) {
  return primitive != nullptr && primitive->kind == kind ? primitive : nullptr;
}

// The 2D-to-3D reps that an annotation places its drawing with: the root's children, or the
// first child of a 3D bag among them.
std::vector<const CC5CGRReps*> PlacedReps(const std::unique_ptr<CC5CGRReps>& root) {
  std::vector<const CC5CGRReps*> placed;
  if (root == nullptr || root->kind != k3DBag) return placed;
  for (const auto& child : root->children) {
    const CC5CGRReps* node = child.get();
    // Only the first child of a nested 3D bag is looked at; if it is not a 2D-to-3D rep, node
    // becomes null and the bag adds nothing.
    if (node->kind == k3DBag) node = node->GetChild(0, k2DTo3D);
    if (node != nullptr && node->kind == k2DTo3D) placed.push_back(node);
  }
  return placed;
}

}  // namespace

CgrMatrix CgrIdentityMatrix() {
  CgrMatrix identity{};
  for (int i = 0; i < 4; ++i) identity[i][i] = 1.0f;
  return identity;
}

CgrMatrix CgrMultiply(const CgrMatrix& a, const CgrMatrix& b) {
  // The braces zero the product, which the loop needs because it adds to each element.
  CgrMatrix product{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) product[i][j] += a[i][k] * b[k][j];
  return product;
}

std::array<int, 4> CC5CGRGraphicPrimitive::GetColor() const {
  const CgrColour colour = attributes.GetRGBA();
  return {colour.red, colour.green, colour.blue, colour.transparency};
}

const CgrPoints* CC5CGRGraphicPrimitive::GetPoints() const {
  const CgrPoints* points = std::get_if<CgrPoints>(&data);
  if (points == nullptr || points->xy.empty()) return nullptr;
  // The mode bars only polygons: a polyline with a nonzero mode still returns its points, while a
  // polygon does so only with mode 0.
  return kind == CgrPrimitiveKind::kPolygon && points->mode != 0 ? nullptr : points;
}

const CC5CGRReps* CC5CGRReps::GetChild(int index) const {
  const auto* child = At(children, index);
  return child != nullptr ? child->get() : nullptr;
}

const CC5CGRReps* CC5CGRReps::GetChild(int index, CgrRepKind wanted) const {
  const CC5CGRReps* child = GetChild(index);
  return child != nullptr && child->kind == wanted ? child : nullptr;
}

const CC5CGRGraphicPrimitive* CC5CGRReps::GetPrimitive(int index) const {
  return At(primitives, index);
}

// Each child is copied with the new node as its parent, so the parent links stay inside the copy.
// The node lives on the heap, so those links hold when the returned unique_ptr is moved. The
// caller has to put the copy among the children of newParent itself.
std::unique_ptr<CC5CGRReps> CC5CGRReps::CopyUnder(const CC5CGRReps* newParent) const {
  auto copy = std::make_unique<CC5CGRReps>();
  copy->kind = kind;
  copy->bounds = bounds;
  copy->layer = layer;
  copy->displayValue = displayValue;
  copy->flag = flag;
  copy->point = point;
  copy->primitives = primitives;
  copy->parent = newParent;
  copy->children.reserve(children.size());
  for (const auto& child : children) copy->children.push_back(child->CopyUnder(copy.get()));
  return copy;
}

// Counts one for each node and one for each primitive, the same units that the scene reader adds
// as it reads. A bag with one custom rep of three primitives gives 1 + (1 + 3) = 5.
std::size_t CC5CGRReps::CountItems() const {
  std::size_t count = 1 + primitives.size();
  for (const auto& child : children) count += child->CountItems();
  return count;
}

const CC5BoundingSphere* CC5CGRViewPlane::GetBoundingSphere() const { return SphereOfBag(root); }

std::array<const CgrMatrix*, 2> CC5CGRViewPlane::GetMatrices() const {
  std::array<const CgrMatrix*, 2> matrices{};
  // Both slots are null unless the root has exactly two children. After that each slot is filled
  // on its own, so one may be null while the other is set.
  if (root == nullptr || root->kind != k3DBag || root->GetChildCount() != 2) return matrices;
  for (int i = 0; i < 2; ++i) {
    const CC5CGRReps* child = root->GetChild(i);
    if (child->kind != k2DTo3D && child->globalMatrix) matrices[i] = &*child->globalMatrix;
  }
  return matrices;
}

const CC5CGRGraphicPrimitive* CC5CGRViewPlane::GetFrame() const {
  // The frame is the first leaf of the first branch and must be that leaf's only primitive.
  const CC5CGRReps* frame = ViewLeaf(root, 0, 0, 1);
  return frame != nullptr ? OfKind(frame->GetPrimitive(0), CgrPrimitiveKind::kPolygon) : nullptr;
}

const CC5CGRGraphicPrimitive* CC5CGRViewPlane::GetAxisLine(int axis) const {
  // Axes 0 and 1 are leaves 1 and 2 of branch 0, after the frame at leaf 0; axis 2 is leaf 0 of
  // branch 1. Each leaf holds two primitives, the line first and the arrow second. GetAxisArrow
  // uses the same table, so the two must change together.
  constexpr int kLeaf[] = {1, 2, 0};
  if (axis < 0 || axis > 2) return nullptr;
  const CC5CGRReps* custom = ViewLeaf(root, axis == 2 ? 1 : 0, kLeaf[axis], 2);
  return custom != nullptr ? OfKind(custom->GetPrimitive(0), CgrPrimitiveKind::kPolyLine) : nullptr;
}

const CC5CGRGraphicPrimitive* CC5CGRViewPlane::GetAxisArrow(int axis) const {
  constexpr int kLeaf[] = {1, 2, 0};
  if (axis < 0 || axis > 2) return nullptr;
  const CC5CGRReps* custom = ViewLeaf(root, axis == 2 ? 1 : 0, kLeaf[axis], 2);
  return custom != nullptr ? OfKind(custom->GetPrimitive(1), CgrPrimitiveKind::kArrowSymbol)
                           : nullptr;
}

const CC5BoundingSphere* CC5CGRAnnotation::GetBoundingSphere() const { return SphereOfBag(root); }

const CgrMatrix* CC5CGRAnnotation::GetGlobalMatrix() const {
  // The first placed rep whose 2D bag has a matrix decides; later ones are not consulted.
  for (const CC5CGRReps* placed : PlacedReps(root)) {
    const CC5CGRReps* bag = placed->GetChild(0, k2DBag);
    if (bag != nullptr && bag->globalMatrix) return &*bag->globalMatrix;
  }
  return nullptr;
}

int CC5CGRAnnotation::GetPrimitiveCount() const {
  int count = 0;
  for (const CC5CGRReps* placed : PlacedReps(root))
    if (const CC5CGRReps* bag = placed->GetChild(0, k2DBag))
      for (const auto& child : bag->children)
        if (child->kind == k2DCustom) count += child->GetPrimitiveCount();
  return count;
}

const CC5CGRGraphicPrimitive* CC5CGRAnnotation::GetPrimitive(int index) const {
  if (index < 0) return nullptr;
  for (const CC5CGRReps* placed : PlacedReps(root)) {
    const CC5CGRReps* bag = placed->GetChild(0, k2DBag);
    if (bag == nullptr) continue;
    for (const auto& child : bag->children) {
      if (child->kind != k2DCustom) return nullptr;
      if (index < child->GetPrimitiveCount()) return child->GetPrimitive(index);
      // The index becomes relative to the next custom rep. With reps of 2 and 3 primitives, index
      // 3 passes the first, becomes 1, and picks the second primitive of the second rep.
      index -= child->GetPrimitiveCount();
    }
  }
  return nullptr;
}

int CC5CGRAnnotation::GetLeaderCount() const {
  if (root == nullptr) return 0;
  // Leaders are looked for only under the root's second child, which must itself be a 2D-to-3D
  // rep; a nested 3D bag is not opened as PlacedReps would do.
  const CC5CGRReps* placed = root->GetChild(1, k2DTo3D);
  const CC5CGRReps* bag = placed != nullptr ? placed->GetChild(0, k2DBag) : nullptr;
  return bag != nullptr ? bag->GetChildCount() : 0;
}

const CC5CGRReps* CC5CGRAnnotation::GetLeader(int index) const {
  if (root == nullptr) return nullptr;
  const CC5CGRReps* placed = root->GetChild(1, k2DTo3D);
  const CC5CGRReps* bag = placed != nullptr ? placed->GetChild(0, k2DBag) : nullptr;
  // The count covers the bag's children of every kind, but only a custom rep is returned, so a
  // caller should expect null even for an index below the count.
  return bag != nullptr ? bag->GetChild(index, k2DCustom) : nullptr;
}

std::string CC5CGRAnnotation::GetShownText() const {
  std::string shown;
  for (int i = 0; i < GetPrimitiveCount(); ++i) {
    const CC5CGRGraphicPrimitive* primitive = GetPrimitive(i);
    const CgrText* text = primitive != nullptr ? primitive->GetText() : nullptr;
    // Skipping empty texts keeps the blanks single: "A", "" and "B" give "A B".
    if (text == nullptr || text->text.empty()) continue;
    if (!shown.empty()) shown += ' ';
    shown += text->text;
  }
  return shown;
}

const CC5CGRAnnotation* CC5CGRAnnotationSet::GetAnnotation(int index) const {
  const auto* annotation = At(annotations, index);
  return annotation != nullptr ? annotation->get() : nullptr;
}

const CC5CGRViewPlane* CC5CGRAnnotationSet::GetView(int index) const {
  const auto* view = At(views, index);
  return view != nullptr ? view->get() : nullptr;
}

int CC5CGRAnnotationSet::CompactAnnotations() {
  // How many dropped annotations lie at or before each position.
  std::vector<int> droppedUpTo(annotations.size());
  int dropped = 0;
  for (std::size_t i = 0; i < annotations.size(); ++i) {
    // For kinds 1, 0, 2, 0, 3 the running counts are 0, 1, 1, 2, 2, so the annotation at position
    // 4 moves to 4 - 2 = 2.
    if (annotations[i] == nullptr || annotations[i]->kind == 0) ++dropped;
    droppedUpTo[i] = dropped;
  }
  // The views are renumbered before anything is erased, because their lists and GetAnnotation
  // still use the old positions.
  for (const auto& view : views) {
    if (view == nullptr) continue;
    std::vector<int> kept;
    for (const int index : view->annotations) {
      const CC5CGRAnnotation* annotation = GetAnnotation(index);
      // Positions that are out of range or name a dropped annotation leave the view's list. The
      // test also guards the lookup in droppedUpTo, since GetAnnotation gives null for a bad
      // index.
      if (annotation != nullptr && annotation->kind != 0)
        kept.push_back(index - droppedUpTo[static_cast<std::size_t>(index)]);
    }
    view->annotations = std::move(kept);
  }
  std::erase_if(annotations, [](const auto& annotation) {
    return annotation == nullptr || annotation->kind == 0;
  });
  return GetAnnotationCount();
}

}  // namespace quilmora::v5
