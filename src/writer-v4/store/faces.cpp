// faces.cpp: faces, edges, skins and volumes.
#include <vector>

#include "writer-v4/store/attributes.h"
#include "writer-v4/store/image.h"
#include "writer-v4/store/topology.h"
#include "writer-v4/store/wireframe.h"

namespace quilmora::v4 {
namespace {

using enum BlockKind;

// How many groups there are, and the size of each.
template <class Groups>
Image Description(const Groups& groups) {
  Image image;
  // Loops of four and three boundaries give 2, 4, 3. The links hold the members as one flat list,
  // so these sizes are what divides it into groups again.
  image.Shorts(groups.size());
  for (const auto& group : groups) image.Shorts(group.size());
  image.FillWord();
  return image;
}

// The anchor is written as a single text without characters; a label without an anchor adds no
// block.
void AddAnchor(std::vector<Block>& blocks, const Label& label) {
  if (label.anchor) blocks.push_back(TextsBlock({{{.position = *label.anchor}}}));
}

// The row is added first because the links start from its number. They follow the order of
// `members`, which has to agree with the group sizes or senses already written in the row's
// blocks.
Element AddLinked(Model& model, V4ElementRow row, std::span<const Element> members) {
  const Element element = model.V4_AddElement(std::move(row));
  for (const Element member : members) model.V4_AddLinkWord(element, member, LinkKind::kPlain);
  return element;
}

std::vector<Element> Joined(const Loops& loops) {
  std::vector<Element> all;
  for (const std::vector<Element>& loop : loops) all.insert(all.end(), loop.begin(), loop.end());
  return all;
}

Element V4_MakeFaceRow(Model& model, Type type, const Label& label, const Loops& loops) {
  std::vector<Block> blocks{model.NameBlock(label.name, type), Description(loops).As(kMain),
                            Image().Ints(0, flags::kDefault).As(kFaceDisplay)};
  AddAnchor(blocks, label);
  if (model.kind == 4) blocks.push_back(DisplayParameters(model, kFaceSag));
  return AddLinked(model, {type, std::move(blocks)}, Joined(loops));
}

template <class Curve, class View>
void CheckClosure(const Model& model, const std::vector<std::vector<Curve>>& loops, View view,
                  Code open) {
  // Each loop must close by itself, within the model's gap tolerance. What `view` returns may
  // point at the caller's curves and frame, so it is used only while those are alive.
  for (const std::vector<Curve>& loop : loops) {
    std::vector<Boundary> curves;
    for (const Curve& curve : loop) curves.push_back(view(curve));
    Require(V4_OrientLoop(curves, model.header.tolerances.gap).closure == Closure::kClosed, open);
  }
}

// The two kinds of support are checked alike, but answer differently.
struct LoopRules {
  // The kind of link from a boundary to its support, which tells a boundary on a surface from one
  // on a plane.
  LinkKind link;
  Code empty, notABoundary, otherSupport, open;
};

void CheckLoops(const Model& model, Element support, const Loops& loops, const LoopRules& rules) {
  const std::vector<Element> boundaries = Joined(loops);
  Require(!boundaries.empty(), rules.empty);
  for (const Element boundary : boundaries) {
    // The type is tested first, so SupportOf is asked only about boundary rows. The closure check
    // below likewise relies on every element having passed here.
    Require(model.Is(boundary, Type::kBoundary) && SupportOf(model, boundary).kind == rules.link,
            rules.notABoundary);
    Require(SupportOf(model, boundary).target == support, rules.otherSupport);
  }
  CheckClosure(
      model, loops, [&](Element boundary) { return BoundaryOf(model, boundary); }, rules.open);
}

bool AreFaces(const Model& model, std::span<const Element> faces) {
  return std::ranges::all_of(
      faces, [&](Element face) { return model.Has(face) && IsFace(model[face].type); });
}

// A curve absorbed by a composite is no longer used and cannot carry an edge.
bool IsEdgeCurve(const Model& model, Element curve) {
  return model.Has(curve) && IsCurve(model[curve].type) && model[curve].isUsed;
}

// Either `curve` or `second` may be 0, but not both, or no ring is made. The ring takes the
// curve's companion, found through its family link, not the curve's own row.
void MakeEdgeRing(Model& model, Element curve, Element first, Element second) {
  if (curve) model.V4_LinkRing(first, model[curve].FirstLink(LinkKind::kFamily), LinkKind::kEdge);
  if (second) model.V4_LinkRing(first, second, LinkKind::kEdge);
}

Code JoinResult(Match match) {
  // Indexed by the value of Match, so the entries must keep the order of its enumerators, and a
  // new enumerator needs an entry here.
  constexpr Code kResults[] = {Code::kOk, Code::kOppositeDirections, Code::kOneEndApart,
                               Code::kBothEndsApart, Code::kMiddlesApart};
  return kResults[static_cast<int>(match)];
}

}  // namespace

Element V4_CreateFaceOnSurface(Model& model, const Label& label, Element surface,
                               const Loops& loops) {
  Require(model.Is(surface, Type::kSurface), Code::kNotASurface);
  CheckLoops(model, surface, loops,
             {LinkKind::kPlain, Code::kSurfaceFaceEmpty, Code::kNotASurfaceBoundary,
              Code::kBoundaryOfOtherSurface, Code::kSurfaceFaceOpen});
  const Element face = V4_MakeFaceRow(model, Type::kFaceOnSurface, label, loops);
  // The exchange marks the surface and returns its earlier mark: the first face on a surface gets
  // false, a second one true, which bars that second face from a solid.
  model[face].state.sharesSurface = std::exchange(model[surface].state.carriesFace, true);
  return face;
}

Element V4_CreateFaceOnPlane(Model& model, const Label& label, Element plane, const Loops& loops) {
  Require(model.Is(plane, Type::kPlane), Code::kNotAPlane);
  CheckLoops(model, plane, loops,
             {LinkKind::kPlane, Code::kFaceOnPlaneEmpty, Code::kNotAPlaneBoundary,
              Code::kBoundaryOfOtherPlane, Code::kFaceOnPlaneOpen});
  // The face gets a plane of its own, and its boundaries move from the given plane to this copy.
  const Element copy = V4_MakePlane(model, model[plane].Get<PlaneFrame>());
  for (const Element boundary : Joined(loops)) {
    // The support has to be the boundary's last link, as that is the one removed. The old plane's
    // count of references is lowered by hand to match.
    model[boundary].links.pop_back();
    --model[plane].references;
    model.V4_AddLinkWord(boundary, copy, LinkKind::kPlane);
  }
  return V4_MakeFaceRow(model, Type::kFaceOnPlane, label, loops);
}

Element V4_CreatePlaneFace(Model& model, const Label& label, const PlaneFrame& frame,
                           const std::vector<std::vector<V4PatchCurve>>& loops) {
  Require(!loops.empty(), Code::kPlaneFaceEmpty);
  // Closure is checked through this view, so each curve's segments are checked on the way, before
  // the plane or any boundary is created.
  const auto onPlane = [&](const V4PatchCurve& curve) {
    V4_CheckPlaneCurveSegments(model, curve);
    return Boundary{&curve, &frame};
  };
  CheckClosure(model, loops, onPlane, Code::kPlaneFaceOpen);

  // One new plane serves all the loops, so no copy is needed as in V4_CreateFaceOnPlane.
  const Element plane = V4_MakePlane(model, frame);
  Loops boundaries;
  for (const std::vector<V4PatchCurve>& loop : loops) {
    boundaries.emplace_back();
    for (const V4PatchCurve& curve : loop)
      boundaries.back().push_back(V4_CreateBoundaryCurve(model, curve, plane));
  }
  return V4_MakeFaceRow(model, Type::kFaceOnPlane, label, boundaries);
}

Code V4_JoinEdge(Model& model, Element curve, Element first, Element second, double tolerance) {
  const auto isFree = [&](Element boundary) {
    return model.Is(boundary, Type::kBoundary) && !model[boundary].state.hasEdgeCurve;
  };
  if (std::max({curve, first, second}) > model.LastElement()) return Code::kJoinElement;
  // Without a curve, two boundaries are needed to make an edge; with one, `second` may be 0.
  if (curve ? !IsEdgeCurve(model, curve) : !second) return Code::kJoinCurve;
  if (!isFree(first)) return Code::kJoinFirst;
  if (second) {
    if (!isFree(second) || second == first) return Code::kJoinSecond;
    // The caller can widen the tolerance but not go below the model's gap: 0 with a gap of 0.001
    // compares at 0.001.
    const Match match = V4_MatchEdgeCurves(BoundaryOf(model, first), BoundaryOf(model, second),
                                           std::max(tolerance, model.header.tolerances.gap));
    if (match != Match::kSame) return JoinResult(match);
    model[second].state.hasEdgeCurve = curve != 0;
  }
  // The marks are set only once both boundaries have passed. A join without a curve leaves them
  // false, so isFree still accepts those boundaries.
  model[first].state.hasEdgeCurve = curve != 0;
  MakeEdgeRing(model, curve, first, second);
  return Code::kOk;
}

// Compares no geometry, and neither reads nor sets the hasEdgeCurve marks; only the kinds of the
// elements are tested.
Code V4_JoinEdgeUnchecked(Model& model, Element curve, Element first, Element second) {
  if (curve ? !IsEdgeCurve(model, curve) : !second) return Code::kUncheckedCurve;
  if (!model.Is(first, Type::kBoundary)) return Code::kUncheckedFirst;
  if (second && !model.Is(second, Type::kBoundary)) return Code::kUncheckedSecond;
  MakeEdgeRing(model, curve, first, second);
  return Code::kOk;
}

Code V4_CheckShellClosure(const Model& model, std::span<const Element> faces) {
  // By element, numbered from 1: whether it is listed, and the face that a boundary bounds.
  // Arrays rather than maps, as a volume of many faces looks up every boundary several times.
  const std::size_t count = static_cast<std::size_t>(model.LastElement()) + 1;
  std::vector<bool> listed(count);
  // `at` throws for a number outside the table, so callers should pass existing faces, as
  // V4_CreateVolume does.
  for (const Element face : faces) {
    if (listed.at(face)) return Code::kFaceListedTwice;
    listed.at(face) = true;
  }
  std::vector<Element> faceOf(count, 0);
  for (const Element face : faces) {
    for (const Link& boundary : model[face].links) {
      // 0 means that no listed face has claimed the boundary yet. Every link of a face is taken to
      // lead to a boundary.
      Element& bounded = faceOf.at(boundary.target);
      if (bounded) return Code::kBoundaryShared;
      bounded = face;
    }
  }

  // Finds the boundary across the edge. The curve's companion and boundaries of unlisted faces
  // have no entry in `faceOf` and are passed over. With no partner, the boundary itself is
  // returned.
  const auto partnerOf = [&](Element boundary) {
    for (const Link& link : model[boundary].links)
      if (link.kind == LinkKind::kEdge && faceOf.at(link.target)) return link.target;
    return boundary;
  };
  for (const Element face : faces) {
    for (const Link& boundary : model[face].links) {
      const Element partner = partnerOf(boundary.target);
      // This catches a boundary without a partner, which is its own, and also one whose partner
      // lies on the same face.
      if (faceOf.at(partner) == face) return Code::kShellOpen;
      // Partners must be mutual. In a ring of boundaries A, B, C on three listed faces, A leads to
      // B but B leads on to C, so more than two faces meet at the edge.
      if (partnerOf(partner) != boundary.target) return Code::kShellBranches;
    }
  }
  return Code::kOk;
}

Element V4_CreateSkin(Model& model, const Label& label, std::span<const Element> faces) {
  Require(AreFaces(model, faces), Code::kSkinNotOfFaces);
  std::vector<Block> blocks{model.NameBlock(label.name, Type::kSkin)};
  AddAnchor(blocks, label);
  Image senses;
  senses.Fill(kWordSize);
  // One sense per face, made up to an even number because two floats fill a word: three faces give
  // four values.
  for (std::size_t i = 0; i < faces.size() + faces.size() % 2; ++i) senses.Floats(1);
  blocks.push_back(senses.As(kFaceSenses));
  return AddLinked(model, {Type::kSkin, std::move(blocks)}, faces);
}

Element V4_CreateVolume(Model& model, const Label& label, std::span<const Shell> shells) {
  Image description = Description(shells);
  std::vector<Element> faces;
  for (const Shell& shell : shells) {
    // Faces of all shells go into one list, in the same order as their senses, so a face used in
    // two shells is refused as listed twice.
    for (const auto& [face, reversed] : shell) {
      faces.push_back(face);
      description.Fill(1, reversed);
    }
  }
  // Has to come before the closure check, which indexes the rows and tables by these numbers.
  Require(AreFaces(model, faces), Code::kVolumeNotOfFaces);
  const Code closure = V4_CheckShellClosure(model, faces);
  Require(closure == Code::kOk, closure);

  std::vector<Block> blocks{model.NameBlock(label.name, Type::kVolume), description.As(kMain)};
  AddAnchor(blocks, label);
  return AddLinked(model, {Type::kVolume, std::move(blocks)}, faces);
}

}  // namespace quilmora::v4
