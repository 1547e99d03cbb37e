// node_tree.cpp: places a part's objects in its node tree. The first placement of each holds.
#include "model-v5/documents/node_tree.h"

#include <utility>

#include "common/lookup.h"
#include "model-v5/documents/absorption.h"
#include "model-v5/entities/entity_types.h"
#include "model-v5/records/geom_context.h"

namespace quilmora::v5 {
namespace {

using Node = PartNodeTree::Node;

bool IsWireframeOf(const CC5SpecObject& object, std::initializer_list<int> types) {
  return object.IsInCatalog(catalog::kHybridShape) &&
         std::ranges::count(types, object.GetTypeIndex()) != 0;
}

// An isolated curve or surface, or a line: never a solid, whatever its scopes say.
bool IsDatumOrLine(const CC5SpecObject& object) { return IsWireframeOf(object, {4, 5, 17}); }

// A sketcher object with a HoleType attribute does not count: PlaceElement puts it straight under
// the body, past the checks of PlaceSketch.
bool IsPlainSketch(const CC5SpecObject& object) {
  return object.IsInCatalog(catalog::kSketcher) && !object.HasAttribute("HoleType");
}

// A body that shows nothing of what lies after its current feature.
bool KeepsOrder(const CC5SpecObject& body) {
  return body.IsOfType(spec_type::kHybridBody) || body.IsOrderedSet();
}

Node FindOwningBodyOrSketch(const CC5SpecObject& object) {
  Node owner = object.GetParent();
  while (owner != nullptr && !owner->IsBody() && !owner->IsOfType(spec_type::kSketch))
    owner = owner->GetParent();
  return owner;
}

}  // namespace

// Fills the tree's child lists in a single run of Build. As Link keeps an object's first place,
// the order of the steps is their precedence: reference elements, results at the current feature,
// bodies with their members, elements made inside others, and last what the document lists as
// shown. Moving a step changes which parent wins.
class PartNodeTree::Builder {
 public:
  Builder(PartNodeTree& tree, FeatureResults& results, PartVisibility& visibility)
      : tree_(tree),
        part_(tree.part_),
        results_(results),
        visibility_(visibility),
        geometry_(results.GetGeometry()),
        block_(results.GetTree()),
        bodies_(block_.GetBodyTree()),
        absorption_(results),
        current_(results.GetCurrentFeature()),
        currentBody_(current_ != nullptr ? current_->GetResultBody() : nullptr) {}

  void Build() {
    depths_[part_] = 0;
    for (const Node member : part_->GetFeatureList()) PlaceReferenceElement(*member);

    // While the current body is or lies in a mechanical tool, bodies are not compared with the
    // current feature; only a kHybridBody inside such a tool still enters afterCurrent_.
    const bool inTool =
        currentBody_ != nullptr && (currentBody_->IsOfType(spec_type::kMechanicalTool) ||
                                    results_.IsInsideMechanicalTool(*currentBody_));
    std::unordered_set<Node> collected;
    for (const auto& [body, result] : results_.CollectCurrentFeatureResults(inTool)) {
      collected.insert(body);
      Place(result, body);
    }
    for (const Node body : bodies_.GetBodies()) {
      const Node enclosing = bodies_.GetEnclosingBody(*body);
      Place(body, enclosing != nullptr ? enclosing : part_);
      // A body in `collected` was given its result as of the current feature, and PlaceResult must
      // not add another.
      if (!collected.contains(body)) PlaceResult(*body);
      if ((!inTool && LiesAfterCurrent(*body)) ||
          (body->IsOfType(spec_type::kHybridBody) && results_.IsInsideMechanicalTool(*body)))
        afterCurrent_.insert(body);
      // IsCutOff reads afterCurrent_, so the insertion above has to come first. A cut-off body
      // keeps its own node but gets no members.
      if (!IsCutOff(*body)) PlaceMembers(*body);
    }
    for (const Node object : block_.GetObjects()) PlaceSubElement(*object);
    PlaceListedBodies();
  }

 private:
  // Walks of the finished tree recurse.
  static constexpr int kMaxDepth = 1000;

  bool IsPlaced(Node node) const { return depths_.contains(node); }

  // The try_emplace both tests and records, so a child that has a parent keeps it and is listed
  // once. At depth 1000 a child is still linked; at 1001 it is dropped without an entry in
  // depths_, which leaves a later rule free to place it higher up.
  void Link(Node child, Node parent) {
    const int depth = Lookup(depths_, parent) + 1;
    if (depth <= kMaxDepth && depths_.try_emplace(child, depth).second)
      tree_.children_[parent].push_back(child);
  }

  // Takes the null that many lookups give, and refuses a node as its own parent, which would make
  // a walk of the tree endless.
  void Place(Node child, Node parent) {
    if (child != nullptr && child != parent) Link(child, parent);
  }

  void PlaceIfGeometric(Node child, Node parent) {
    if (child != nullptr && geometry_.HasGeometry(*child)) Place(child, parent);
  }

  bool IsWire(Node object) const {
    return object != nullptr && geometry_.HasGeometry(*object) &&
           !geometry_.HasSolidResult(*object);
  }

  void PlaceReferenceElement(const CC5SpecObject& element) {
    const bool plane = element.IsAnyOf({spec_type::kGsmPlane, spec_type::kPlane3d});
    const SpecObjects standard = part_->GetObjects("_ReferencePlanes");
    if (element.IsInCatalog(catalog::kAxisSystem) ||
        (plane && (standard.empty() ||
                   (std::ranges::count(standard, &element) != 0 && element.GetParent() == part_))))
      return Place(&element, part_);
    // A plane that gets here skips this test, so it is grouped whatever its kind. Other elements
    // need a kind that is known and not a solid group.
    const int kind = geometry_.GetGroupKind(element);
    if (!plane && (kind == kNoValue || kind == entity_type::kSolidGroup || !IsNodeKind(element)))
      return;
    // Link rather than Place, because the node for "Reference Elements" is a null pointer, which
    // Place turns away. Repeated calls add it once, and a part without such elements does not get
    // the node.
    Link(kReferenceElements, part_);
    Place(&element, kReferenceElements);
  }

  // A body that an operation has consumed has a result only while it stands on its own.
  void PlaceResult(const CC5SpecObject& body) {
    const Node operation = bodies_.FindConsumingOperation(body);
    if (operation != nullptr && !bodies_.GetPath(body).empty()) {
      if (block_.Traits().releasesOperands && !operation->IsActive())
        Place(results_.FindLastResult(body), &body);
      const bool standsAlone = body.IsOfType(spec_type::kMechanicalTool) ||
                               (!body.HasExtension("OwnerName") && body.GetParent() != nullptr &&
                                body.GetParent() != operation);
      // A consumed body goes on to its result only if VisuOnOff is not 0 and it stands alone: a
      // mechanical tool, or a body without OwnerName whose parent is not the operation.
      if (body.GetIntAttribute("VisuOnOff") == 0 || !standsAlone) return;
    }
    if (body.IsSolidBody() || !bodies_.GetPath(body).empty())
      Place(results_.FindResult(body), &body);
  }

  // The position in the current body up to which its features are shown.
  int CurrentPosition() const {
    // When the body itself is current, its whole list counts: five features give 4 and an empty
    // list gives -1. The callers make sure that currentBody_ is not null.
    return current_ == currentBody_ ? static_cast<int>(currentBody_->GetFeatureList().size()) - 1
                                    : IndexInFeatureList(*currentBody_, *current_);
  }

  // The position in `outer` of the feature through which `body` lies in it; -1 if it does not.
  int PositionWithin(const CC5SpecObject& body, Node outer) const {
    const SpecObjects path = bodies_.GetPath(body);
    const auto found = std::ranges::find(path, outer);
    if (found == path.end()) return -1;
    // The path runs from the outermost body inwards and leaves out `body` itself. For a path of A,
    // B the position in A is that of B's proxy, and the position in B is that of the body's own.
    return IndexInFeatureList(*outer,
                              results_.GetProxy(found + 1 == path.end() ? body : *found[1]));
  }

  bool LiesAfterCurrent(const CC5SpecObject& body) const {
    return currentBody_ != nullptr && std::ranges::any_of(bodies_.GetPath(body), [&](Node outer) {
             const int limit =
                 outer == currentBody_ ? CurrentPosition() : PositionWithin(*currentBody_, outer);
             // Each enclosing body can decide. If one holds the current body at 2 and this one at
             // 4, then 4 > 2 and this one comes later. A limit of -1 means that `outer` does not
             // hold the current body and decides nothing, except in the current body itself, where
             // it comes from an empty list.
             return (outer == currentBody_ || limit >= 0) && PositionWithin(body, outer) > limit;
           });
  }

  bool IsCutOff(const CC5SpecObject& body) const {
    return afterCurrent_.contains(&body) && (body.IsSolidBody() || body.IsOrderedSet());
  }

  // Whether the element, or the feature that holds it, comes after the current feature.
  bool FollowsCurrentFeature(const CC5SpecObject& element) const {
    if (currentBody_ == nullptr || !KeepsOrder(*currentBody_)) return false;
    // Positions exist only for direct members of the current body, so the walk climbs to the one
    // that holds the element. Without such an ancestor the element does not follow.
    Node member = &element;
    while (member != nullptr && member->GetParent() != currentBody_) member = member->GetParent();
    return member != nullptr && IndexInFeatureList(*currentBody_, *member) > CurrentPosition();
  }

  void PlaceMembers(const CC5SpecObject& body) {
    SpecObjects members = body.GetFeatureList();
    if (&body == currentBody_ && KeepsOrder(body))
      members = members.first(static_cast<std::size_t>(CurrentPosition() + 1));
    absorption_.Settle(members);

    std::unordered_set<Node> used;
    // Inputs matter only in an ordered set; elsewhere `used` stays empty. A member that refers to
    // itself is left out, or it would count as replaced by itself.
    for (const Node member : body.IsOrderedSet() ? body.GetFeatureList() : SpecObjects())
      for (const CC5SpecAttribute& attribute : member->GetAttributes())
        for (const Node input : attribute.value.Objects())
          if (input != member) used.insert(input);

    for (const Node member : members) {
      if (member->IsInCatalog(catalog::kUnfound)) continue;
      // Comes before the test for activity, so an inactive feature without geometry still has its
      // sketches placed.
      AttachSketches(*member, body);
      if (!member->IsActive() && !geometry_.HasGeometry(*member)) continue;
      if (!body.IsSolidBody() && !PlaceVolume(*member, body, used.contains(member))) continue;
      PlaceElement(*member, body);
      PlaceOutputs(*member, body);
    }
  }

  // Places a solid that lies in a set. False when a later feature has replaced it.
  bool PlaceVolume(const CC5SpecObject& member, const CC5SpecObject& set, bool used) {
    const bool ordered = set.IsOrderedSet();
    if (IsPlaced(&member) || (ordered ? member.IsBody() : member.IsOfType(spec_type::kOpenBody)))
      return true;
    const Node result = results_.FindResult(member);
    const bool solid = !IsDatumOrLine(member) && geometry_.HasSolidResult(member);
    const bool hasResult = result != nullptr && geometry_.HasGeometry(*result);
    // True here means that there is no solid to deal with, and the member goes on to PlaceElement.
    if (!solid && !hasResult) return true;
    if (used) return false;
    // An ordered set prefers the result object, another set the member itself if it is solid. In
    // an ordered set whose member's result is already placed, a solid member is placed itself and
    // one that is not solid adds nothing.
    const bool byResult = ordered ? result != nullptr && !IsPlaced(result) : !solid;
    if (byResult || solid) Place(byResult ? result : &member, &set);
    return true;
  }

  void PlaceElement(const CC5SpecObject& element, const CC5SpecObject& body) {
    const bool drawn =
        element.IsInCatalog(catalog::kHybridShape) || element.IsInCatalog(catalog::kAxisSystem) ||
        element.IsInCatalog(catalog::kSketcher) || element.IsInCatalog(catalog::kCloud);
    if (!drawn || element.IsOfType(spec_type::kGsmMultiSel) ||
        (!IsDatumOrLine(element) && geometry_.HasSolidResult(element)))
      return;
    if (IsPlainSketch(element)) return PlaceSketch(element, body);
    Place(&element, &body);
    for (const Node input : GetSecondaryInputs(element))
      if (input->GetParent() == &element && absorption_.IsSettled(*input)) Place(input, &element);
  }

  // Of the features that have several results, or theirs under another object.
  void PlaceOutputs(const CC5SpecObject& feature, const CC5SpecObject& body) {
    if (catalog::IsKindless(feature.GetCatalogIndex())) PlaceIfGeometric(&feature, &body);
    if (feature.IsOfType(spec_type::kGsmMultiSel))
      for (const Node output : feature.GetFeatureList())
        if (IsWire(output)) Place(output, &body);
    if (const Node result = feature.GetObjectAttribute("ResultOUT");
        feature.IsInCatalog(catalog::kPartDesign) && IsWire(result))
      Place(result, &body);
    if (!feature.IsOfType(spec_type::kUdfFeature)) return;

    PlaceIfGeometric(&feature, &body);
    // A user feature without a node of its own has its outputs placed right under the body.
    const Node holder = IsPlaced(&feature) ? &feature : &body;
    for (const Node set : OpensUserFeatures() ? feature.GetFeatureList() : SpecObjects())
      if (const Node plane = set->GetObjectAttribute("_FtrList");
          set->IsOfType(spec_type::kOpenBody) && plane && plane->IsOfType(spec_type::kGsmPlane))
        PlaceIfGeometric(plane, holder);
    for (const Node output : feature.GetObjects("UdfOutputsElts")) PlaceIfGeometric(output, holder);
  }

  bool OpensUserFeatures() const { return block_.Traits().opensUserFeatures; }

  void PlaceSketch(const CC5SpecObject& sketch, const CC5SpecObject& body) {
    // A sketch in edition is kept out when it is the current feature or there is none. With
    // another feature current, InEdition has no effect.
    const bool inEdition =
        sketch.GetIntAttribute("InEdition") != 0 && (current_ == nullptr || current_ == &sketch);
    if (inEdition || IsPlaced(&sketch)) return;
    Place(&sketch, &body);
    if (const Node manager = sketch.GetObjectAttribute("OutputManager"))
      for (const Node output : manager->GetObjects("Outputs")) PlaceIfGeometric(output, &sketch);
  }

  void AttachSketches(const CC5SpecObject& feature, const CC5SpecObject& body) {
    for (const CC5MfBrpScope* scope : geometry_.GetScopes(feature))
      for (const CC5MfBrpNode* node : scope->nodes)
        if (node != nullptr && scope->FirstId() != 0)
          for (const CC5MfBrpNode* child : node->children)
            AttachSketch(child != nullptr ? child->GetSpecObject() : nullptr, body);

    const bool udf = feature.IsOfType(spec_type::kUdfFeature);
    SpecObjects sketches =
        feature.GetObjects(feature.HasAttribute("Sketch") ? "Sketch" : "ListSpec");
    if (sketches.empty() && (udf || !feature.IsActive())) sketches = feature.GetFeatureList();
    for (const Node sketch : sketches) {
      // Internal sketches are held back only in a mechanical tool. The list may hold other objects
      // too, which AttachSketch turns away.
      const bool internal = (udf && !OpensUserFeatures()) ||
                            (feature.IsOfType(spec_type::kHole) &&
                             IsInternalHoleSketch(sketch->GetIntAttribute("Version")));
      if (!internal || !body.IsOfType(spec_type::kMechanicalTool)) AttachSketch(sketch, body);
    }
  }

  void AttachSketch(Node sketch, const CC5SpecObject& body) {
    if (sketch == nullptr || IsPlaced(sketch) || !sketch->IsOfType(spec_type::kSketch) ||
        !IsPlainSketch(*sketch))
      return;
    // Without a current feature, the body that uses the sketch gets it. Otherwise the sketch must
    // belong to that body and not follow the current feature; failing that, one with a kindless
    // parent goes under the part.
    if (currentBody_ == nullptr ||
        (sketch->GetResultBody() == &body && !FollowsCurrentFeature(*sketch)))
      PlaceSketch(*sketch, body);
    else if (sketch->GetParent() != nullptr &&
             catalog::IsKindless(sketch->GetParent()->GetCatalogIndex()))
      Place(sketch, part_);
  }

  // An element that was made inside another feature.
  void PlaceSubElement(const CC5SpecObject& element) {
    // These only describe how their parent is made.
    const bool internal = IsWireframeOf(element, {9, 11, 22, 38, 39, 48, 49});
    if (!element.IsInCatalog(catalog::kHybridShape) || internal || IsPlaced(&element) ||
        !geometry_.HasGeometry(element) || absorption_.IsAbsorbed(element))
      return;
    for (Node up = element.GetParent(); up && up->IsInCatalog(catalog::kHybridShape);
         up = up->GetParent()) {
      if (!geometry_.HasGeometry(*up) || up->IsOfType(spec_type::kGsmDirection)) continue;
      // The nearest ancestor with geometry, directions aside, ends the climb even when it is a
      // solid group, under which nothing is placed.
      if (geometry_.GetGroupKind(*up) != entity_type::kSolidGroup) Place(&element, up);
      break;
    }
    const Node body = element.GetResultBody();
    if (element.GetIntAttribute("FeatureType") != 1 || current_ == nullptr ||
        (body != nullptr && IsCutOff(*body)) || FollowsCurrentFeature(element))
      return;
    Node up = element.GetParent();
    while (up != nullptr && !IsPlaced(up)) up = up->GetParent();
    // If the climb above has placed the element, Link makes this a repeat without effect.
    if (up != nullptr) Place(&element, up);
  }

  // Whatever the document lists as shown is in the tree, though no rule above has placed it.
  void PlaceListedBodies() {
    const auto place = [this](int id, bool checkSolids) {
      const Node feature = geometry_.FindFeature(id);
      if (feature == nullptr ||
          (checkSolids && geometry_.HasSolidResult(*feature) && !visibility_.IsShownSpec(*feature)))
        return;
      for (Node node = feature; node != nullptr && !IsPlaced(node);) {
        const Node owner = FindOwningBodyOrSketch(*node);
        // Hangs the feature under its owner, then that owner under its own, until a node is met
        // that is in the tree. The exchange returns the old node as the child while `node` moves
        // up; the parent is read from `owner`, so the order in which the arguments are evaluated
        // does not matter.
        Place(std::exchange(node, owner), owner != nullptr ? owner : part_);
      }
    };
    const C5GeomContext& context = geometry_.GetContext();
    // With `checkSolids` set, a solid that is not shown is skipped. The trait decides this for the
    // first list, while the fourth list has it set throughout.
    for (const int id : context.GetSeeBodies()) place(id, block_.Traits().listsHiddenSolids);
    for (const int id : context.GetFourthSeeList())
      if (visibility_.IsShownInFourthList(id)) place(id, true);
  }

  PartNodeTree& tree_;
  Node part_;
  FeatureResults& results_;
  PartVisibility& visibility_;
  const FeatureGeometry& geometry_;
  const CC5SpecBlock& block_;
  const BodyTree& bodies_;
  Absorption absorption_;
  // Both are null when nothing is current. currentBody_ is initialised from current_, so it must
  // stay declared after it.
  Node current_, currentBody_;
  std::unordered_map<Node, int> depths_;
  std::unordered_set<Node> afterCurrent_;
};

PartNodeTree::PartNodeTree(FeatureResults& results, PartVisibility& visibility)
    : part_(results.GetTree().GetMainObject()) {
  // Without a main object nothing is built, and GetChildren finds no children for any node.
  if (part_ != nullptr) Builder(*this, results, visibility).Build();
}

SpecObjects PartNodeTree::GetChildren(Node node) const {
  const std::vector<Node>* children = FindValue(children_, node);
  return children != nullptr ? SpecObjects(*children) : SpecObjects();
}

}  // namespace quilmora::v5
