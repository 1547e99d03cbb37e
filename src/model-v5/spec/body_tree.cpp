// body_tree.cpp: derives the body structure of a part from the feature lists of its objects.
#include "model-v5/spec/body_tree.h"

#include "common/lookup.h"

namespace quilmora::v5 {
namespace {

using Object = const CC5SpecObject*;

// The body that an operation consumes.
Object OperandOf(const CC5SpecObject& operation) {
  // An empty ToolList counts as a missing one. A ToolList that holds objects of neither type gives
  // null, and SecondOperand is not tried.
  const CC5SpecAttribute* operands = operation.FindAttribute("ToolList");
  if (operands == nullptr || operands->value.Objects().empty())
    operands = operation.FindAttribute("SecondOperand");
  if (operands == nullptr) return nullptr;
  const Object tool = operands->FindObjectOfType(spec_type::kMechanicalTool);
  return tool != nullptr ? tool : operands->FindObjectOfType(spec_type::kHybridBody);
}

}  // namespace

CC5SpecFtrList::CC5SpecFtrList(const CC5SpecObject& object) : spec(&object), owner(&object) {
  const Object parent = object.GetParent();
  // A Solid that is not directly under a mechanical tool stands for its parent's result, so the
  // parent becomes the owner. Any other object is its own owner, and its "ResultOUT" counts only
  // if that is a Solid.
  if (object.IsOfType(spec_type::kSolid) &&
      (parent == nullptr || !parent->IsOfType(spec_type::kMechanicalTool))) {
    owner = parent;
    resultOut = &object;
  } else if (const Object result = object.GetObjectAttribute("ResultOUT");
             result != nullptr && result->IsOfType(spec_type::kSolid)) {
    resultOut = result;
  }
  if (owner == nullptr) return;
  if (resultOut != nullptr) resultIn = owner->GetObjectAttribute("ResultIN");
  inactive = owner->GetObjectAttribute("_MechModInactiveResultOUT") != nullptr;
}

class BodyTree::Walk {
 public:
  Walk(BodyTree& tree, Object partBody) : tree_(tree), partBody_(partBody) {}

  void WalkPart(const CC5SpecObject& part) {
    for (const Object member : part.GetFeatureList())
      if (member->IsBody() && !order_.contains(member)) Enter(member);

    // The order of a hash map is arbitrary, hence the sort by position. If the part lists B and
    // then A, and A consumes B, then B gets 0, A gets 1 and B is moved to 2, so A comes before B.
    for (const auto& [body, position] : order_) tree_.bodies_.push_back(body);
    std::ranges::sort(tree_.bodies_, {}, [this](Object body) { return order_[body]; });
  }

 private:
  // A body that is met again is walked again, so that it ends up under the last body to use it.
  // A sound tree needs few such repeats; the limits stop cycles and deliberate blow-ups.
  static constexpr std::size_t kMaxDepth = 256;
  static constexpr int kMaxVisits = 64;

  void Enter(Object body) {
    // The path check ends cycles. Visits are counted only for entries that pass the first two
    // tests, and the 65th is refused.
    if (path_.size() >= kMaxDepth || std::ranges::find(path_, body) != path_.end() ||
        ++visits_[body] > kMaxVisits)
      return;
    // A repeat overwrites the position but makes no second tool. Pointers into tools_ stay valid
    // because a deque does not move its elements when it grows at the end.
    const bool isNew = order_.insert_or_assign(body, nextPosition_++).second;
    if (isNew && body->IsSolidBody())
      tree_.toolIndex_[body] = &tree_.tools_.emplace_back(CC5SpecMechanicalTool{body});
    // Copied before the body itself is pushed, so a path holds only the enclosing bodies.
    if (!path_.empty()) tree_.paths_[body] = path_;

    path_.push_back(body);
    for (const Object member : body->GetFeatureList())
      if (!WalkMember(body, member)) break;
    path_.pop_back();
  }

  // False when the rest of the body is not to be walked.
  bool WalkMember(Object body, Object member) {
    const bool inSet = !body->IsSolidBody();
    // A solid body that already has a place is not entered again just because a set lists it; that
    // would take it away from the operation that consumes it.
    if (member->IsOfType(spec_type::kOpenBody) ||
        (inSet && member->IsSolidBody() && !order_.contains(member))) {
      Enter(member);
      return true;
    }
    const Object operand = OperandOf(*member);
    if (operand == nullptr) return true;
    // Recorded before the nesting is decided, so the operation and its operand find each other
    // even when the operand is not entered here. The last operation to name an operand wins.
    tree_.operandBodies_[member] = operand;
    tree_.bodyOperations_[operand] = member;

    // A hybrid body may stay where it was made; it is nested only where the operation holds it.
    if (!inSet && operand->IsOfType(spec_type::kHybridBody) &&
        (body != partBody_ || body->IsOfType(spec_type::kHybridBody))) {
      // This ends the walk of the whole body, not just of this member.
      if (!member->GetValue("_FtrList").Holds<CC5SpecValSpecObject>()) return false;
      const SpecObjects held = member->GetFeatureList();
      const Object parent = operand->GetParent();
      const bool nested = std::ranges::find(held, operand) != held.end() ||
                          (parent != nullptr && parent->IsOfType(spec_type::kMechanicalTool));
      const bool consumed =
          operand->HasAttribute("VisuOnOff") && operand->GetIntAttribute("VisuOnOff", 0) == 0;
      if (!nested && !consumed) return true;
    }
    Enter(operand);
    return true;
  }

  BodyTree& tree_;
  Object partBody_;
  std::vector<Object> path_;
  std::unordered_map<Object, int> order_, visits_;
  int nextPosition_ = 0;
};

void BodyTree::Build(const CC5SpecObject& part, Object partBody) {
  Walk(*this, partBody).WalkPart(part);
  for (CC5SpecMechanicalTool& tool : tools_) {
    for (const Object member : tool.spec->GetFeatureList()) {
      // A feature that already has a list is skipped, so it stays with the first tool that reached
      // it.
      if (LookupById(member->GetId()) != nullptr) continue;
      const CC5SpecFtrList& list = AddFtrList(*member);
      // The key is the owner's id, while ftrLists_ uses the member's own. A Solid 12 whose owner
      // is 10 is found under 12 there and under 10 here.
      tool.ftrLists[list.owner != nullptr ? list.owner->GetId() : -1] = &list;
    }
  }
}

SpecObjects BodyTree::GetPath(const CC5SpecObject& body) const {
  const std::vector<Object>* path = FindValue(paths_, &body);
  return path != nullptr ? SpecObjects(*path) : SpecObjects();
}

Object BodyTree::GetEnclosingBody(const CC5SpecObject& body) const {
  const SpecObjects path = GetPath(body);
  return path.empty() ? nullptr : path.back();
}

Object BodyTree::FindShownPathBody(const CC5SpecObject& body) const {
  for (const Object outer : GetPath(body))
    if (!outer->HasAttribute("VisuOnOff") || !outer->GetValue("VisuOnOff").Ints().empty())
      return outer;
  return nullptr;
}

Object BodyTree::FindOperandBody(const CC5SpecObject& operation) const {
  return Lookup(operandBodies_, &operation);
}

Object BodyTree::FindConsumingOperation(const CC5SpecObject& body) const {
  return Lookup(bodyOperations_, &body);
}

CC5SpecMechanicalTool* BodyTree::FindTool(Object body) const { return Lookup(toolIndex_, body); }

const CC5SpecMechanicalTool* BodyTree::FindBodyEntry(const CC5SpecObject& object) const {
  return FindTool(object.GetResultBody());
}

const CC5SpecObject& BodyTree::FindOwningToolObject(const CC5SpecObject& body) const {
  return *Lookup(owningTools_, &body, &body);
}

const CC5SpecFtrList* BodyTree::LookupById(int id) const { return FindValue(ftrLists_, id); }

// An id that is already present keeps its list. The reference outlives later insertions, since
// rehashing an unordered_map leaves its elements in place.
const CC5SpecFtrList& BodyTree::AddFtrList(const CC5SpecObject& object) {
  return ftrLists_.try_emplace(object.GetId(), object).first->second;
}

void BodyTree::AddFtrListFor(const CC5SpecObject& object) {
  using namespace catalog;
  constexpr int kWithoutResults[] = {kUserFeature, kWireframe3d, kRuleBase,   kLiterals,
                                     kMaterial,    kSketcher,    kWireframe2d};
  CC5SpecMechanicalTool* tool = FindTool(object.GetResultBody());
  if (tool == nullptr || LookupById(object.GetId()) != nullptr ||
      std::ranges::count(kWithoutResults, object.GetCatalogIndex()) != 0)
    return;
  // Unlike in Build, the key is the object's own id, and an entry already under that key is kept.
  tool->ftrLists.try_emplace(object.GetId(), &AddFtrList(object));
}

// Runs after the last AddFtrListFor, as features added later would not be linked. A second run
// would append the same sub-tools again.
void BodyTree::LinkSubTools() {
  for (CC5SpecMechanicalTool& tool : tools_) {
    for (const auto& [id, list] : tool.ftrLists) {
      const Object operand =
          list->IsBoolean() ? list->owner->GetObjectAttribute("SecondOperand") : nullptr;
      const CC5SpecMechanicalTool* sub = operand != nullptr ? FindBodyEntry(*operand) : nullptr;
      if (sub == nullptr || sub == &tool) continue;
      tool.subTools.push_back(sub);
      // The first tool to claim a sub-tool stays its owner, though later ones list it too.
      owningTools_.emplace(sub->spec, tool.spec);
    }
  }
}

}  // namespace quilmora::v5
