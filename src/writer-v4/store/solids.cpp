// solids.cpp: a solid is a box primitive that names its volume, and a shell of copied faces.
#include "writer-v4/store/attributes.h"
#include "writer-v4/store/image.h"
#include "writer-v4/store/topology.h"
#include "writer-v4/store/workspaces.h"

namespace quilmora::v4 {
namespace {

using enum BlockKind;

Box3 V4_CurveBounds(const Model& model, Element element) {
  constexpr int kMostSteps = 1001;
  const Boundary boundary = BoundaryOf(model, element);
  Box3 box;
  for (int span = 0; const int points : model[element].Get<StoredBoundary>().displayPoints) {
    const int steps = std::min(points, kMostSteps);
    // Both ends of the span are sampled. Five points make five steps and six samples: in span 2
    // they lie at 2.0, 2.2 and so on up to 3.0. The factor 1.0 keeps the division from being done
    // in integers.
    for (int i = 0; i <= steps; ++i)
      box.Add(V4_EvalBoundaryCurve(boundary, span + 1.0 * i / steps)[0]);
    ++span;
  }
  return box;
}

// The box encloses the sampled boundary curves and takes no account of the surface between them.
// The checks also serve the copying that follows: CopyOfCurve reaches the curve through the
// boundary's edge ring, which must lead to one.
Box3 V4_FaceBounds(const Model& model, Element face) {
  Require(!model[face].state.sharesSurface, Code::kFaceSharesSurface);
  Box3 box;
  for (const Link& boundary : model[face].links) {
    Require(model[boundary.target].state.hasEdgeCurve, Code::kEdgeWithoutCurve);
    box.Add(V4_CurveBounds(model, boundary.target));
  }
  return box;
}

// Copies faces into a solid set, each curve only once.
class SolidSetCopier {
 public:
  explicit SolidSetCopier(Model& model) : model_(model), set_(V4_GetSolidSet(model)) {}

  Element Set() const { return set_; }

  Element V4_CopyToSolidSet(Element face) {
    const std::vector<Element> boundaries = model_[face].V4_GetLinks(LinkKind::kPlain);
    // One copy of the support serves all the boundaries, so they must lie on the same one. The
    // face needs at least one boundary, as the first is read untested.
    const Link support = SupportOf(model_, boundaries.front());
    const Element supportCopy = Copy(support.target, kAreaFlags);
    std::vector<Element> copies;
    for (const Element boundary : boundaries) {
      // CopyOfCurve adds the curve and its companion one after the other, which is why adding 1
      // gives the companion.
      const Element companion = CopyOfCurve(boundary) + 1;
      copies.push_back(Copy(boundary, 0));
      // When a second face uses the same curve, its boundary joins the ring that the first one's
      // copy is already in. This is how the copied faces are joined along their common edge.
      model_.V4_LinkRing(companion, copies.back(), LinkKind::kEdge);
      // The link keeps its kind, so a boundary on a plane still says so in the copy.
      model_.V4_AddLinkWord(copies.back(), supportCopy, support.kind);
    }
    const Element copy = Copy(face, kAreaFlags);
    for (const Element boundary : copies) model_.V4_AddLinkWord(copy, boundary, LinkKind::kPlain);
    return copy;
  }

 private:
  static constexpr std::uint32_t kCurveFlags = 0x087D0000, kAreaFlags = 0x08000000;

  Element Copy(Element element, std::uint32_t copyFlags) {
    const V4ElementRow& source = model_[element];
    // The links are not taken over, as they lead to elements outside the solid set; the callers
    // link the copies anew. AddRow is used directly, so copies get no sequence number and do not
    // raise the header's counters.
    V4ElementRow row{source.type, source.blocks, copyFlags, source.geometry};
    // Names are unique in a model, so a copy must not carry its source's.
    std::erase_if(row.blocks, [](const Block& block) { return block.kind == kName; });
    return model_.AddRow(std::move(row), set_);
  }

  Element CopyOfCurve(Element boundary) {
    const std::vector<Element> ring = model_[boundary].V4_GetLinks(LinkKind::kEdge);
    // The ring holds the companion and the boundaries on the curve. If the next element is another
    // boundary, the companion is taken to be the previous one, which holds while at most two
    // boundaries share the curve.
    const Element companion = model_.Is(ring[0], Type::kBoundary) ? ring[1] : ring[0];
    const Element curve = model_[companion].FirstLink(LinkKind::kFamily);
    // A reference into the curve's own row, where the copy is remembered for the next face that
    // asks. It outlives the rows added below, because the table never moves them.
    Element& copy = model_[curve].state.inSolidSet;
    if (copy) return copy;

    const Element plane = model_[companion].FirstLink(LinkKind::kPlane);
    // Copied before the curve: a plane added between the curve and its companion would break the
    // step of 1 by which the companion is found.
    const Element planeCopy = plane ? Copy(plane, kAreaFlags) : 0;
    copy = Copy(curve, kCurveFlags);
    const Element companionCopy = Copy(companion, kCurveFlags);
    model_.V4_LinkRing(copy, companionCopy, LinkKind::kFamily);
    if (plane) model_.V4_AddLinkWord(companionCopy, planeCopy, LinkKind::kPlane);
    return copy;
  }

  Model& model_;
  Element set_;
};

V4ElementRow V4_MakeSolidBox(std::size_t faceCount, const Box3& box, double unit) {
  const Bytes identity = Image().Reals(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0).Release();
  const Vec3 size = box.high - box.low;
  Image primitive, extent;
  primitive.Ints(0x00010006, 0x41, 0, 0x41, 0x00050001, 0).Shorts(1, faceCount, 0, 0);
  extent.Ints(0x00010001, 0x00030001).Floats(box.low.x, box.low.y, box.low.z);
  // The box's size is the diagonal of a 3 by 3 matrix. From (1, 2, 3) to (4, 6, 8) the low corner
  // is followed by 3, 4 and 5 on the diagonal.
  extent.Floats(size.x, 0, 0, 0, size.y, 0, 0, 0, size.z);
  return {Type::kSolidBox,
          {{kMain, identity},
           primitive.As(kPrimitive),
           {kBoxPlacement, identity},
           extent.As(kRange),
           Image().Ints(0x01030001, 0x00070000).Floats(30 / unit, 1000 / unit).As(kBoxDisplay)}};
}

V4ElementRow V4_MakeShellRow(const Model& model, Element volume, const Box3& box,
                             bool withColours) {
  const std::vector<Link>& faces = model[volume].links;
  Image image;
  image.Shorts(0, faces.size()).Ints(0x00010000, 0).Shorts(6, 0).Box(box);
  for (std::size_t i = 0; i < faces.size(); ++i) {
    // The colour comes from the volume's own face, since a copy is given fixed flags in place of
    // its source's.
    const std::uint32_t colour =
        flags::kHasColour | (model[faces[i].target].flags & flags::kColour);
    // Records follow the order of the volume's links, and CreateSolid links the copies to the
    // shell in that order too. The first face gets 3 and 1, the second 4 and 2.
    image.Ints(0x00010003, 0x41 | (withColours ? colour : 0)).Shorts(1, i + 3);
    image.Ints(0x00010001, i + 1, 0);
  }
  return {Type::kShell,
          {image.As(kMain), {kShellDescription, model[volume].V4_FindBlock(kMain)->bytes}},
          0};
}

V4ElementRow SolidRow(Model& model, std::string_view name) {
  // The solid is dated with the model's time of creation, not with the clock's.
  const DateTimeText now = V4_DateTimeText(model.created);
  return {Type::kSolid,
          {model.NameBlock(name, Type::kSolid), Image().Ints(0x00010002, 0, 6, 0).As(kSolidHistory),
           Image().Ints(0x00060000, 0x3C000001).Text(now.fullDate).Text(now.time).As(kMain),
           DisplayParameters(model, kBodySag, 0)}};
}

Element CreateSolid(Model& model, std::string_view name, Element volume, bool withColours) {
  Require(model.Is(volume, Type::kVolume), Code::kNotAVolume);
  const std::vector<Element> faces = model[volume].V4_GetLinks(LinkKind::kPlain);
  Require(!faces.empty(), Code::kVolumeEmpty);
  Box3 box;
  for (const Element face : faces) box.Add(V4_FaceBounds(model, face));
  // What can be refused comes first, so that a refusal leaves no copies behind.
  V4ElementRow shellRow = V4_MakeShellRow(model, volume, box, withColours);
  // Last of the steps that can refuse, because it registers the name: a face refused above leaves
  // the name free.
  V4ElementRow solidRow = SolidRow(model, name);

  SolidSetCopier copier(model);
  const Element primitive =
      model.V4_AddElement(V4_MakeSolidBox(faces.size(), box, model.header.unit));
  model.V4_AddLinkWord(primitive, volume, LinkKind::kPlain);
  std::vector<Element> copies;
  for (const Element face : faces) copies.push_back(copier.V4_CopyToSolidSet(face));
  // The shell joins the ring of the solid set with the copies, whereas the primitive and the solid
  // go to the current set.
  const Element shell = model.AddRow(std::move(shellRow), copier.Set());
  model.V4_LinkRing(shell, shell, LinkKind::kFamily);
  for (const Element copy : copies) model.V4_AddLinkWord(shell, copy, LinkKind::kPlain);

  const Element solid = model.V4_AddElement(std::move(solidRow), {Type::kSolidCompanion});
  // The shell hangs on the companion, the element after the solid, and the box primitive on the
  // solid itself.
  model.V4_AddLinkWord(solid + 1, shell, LinkKind::kShell);
  model.V4_AddLinkWord(solid, primitive, LinkKind::kSolidBox);
  return solid;
}

}  // namespace

Element V4_CreateSolid(Model& model, std::string_view name, Element volume) {
  return CreateSolid(model, name, volume, false);
}

Element V4_CreateSolidWithFaceAttributes(Model& model, std::string_view name, Element volume) {
  return CreateSolid(model, name, volume, true);
}

}  // namespace quilmora::v4
