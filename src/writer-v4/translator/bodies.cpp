// bodies.cpp: faces, then the edges between them, then what they make up.
#include "writer-v4/translator/bodies.h"

#include "translation/kernel_calls.h"
#include "translation/message_ids.h"
#include "writer-v4/store/topology.h"
#include "writer-v4/store/wireframe.h"
#include "writer-v4/translator/approximation.h"
#include "writer-v4/translator/shapes.h"

namespace quilmora::v4 {
namespace {

using namespace translation;

// Turns one body into V4 elements in three passes: faces, then the edges between them, then a
// skin, volume or solid for each lump. WriteFace fills faces_ in the order of body_.surfaces, and
// both later passes look faces up there by that index, so the order of the passes is fixed.
// Something that cannot be written is logged through Lose, which clears isWhole_, and the work
// goes on with what is left.
class BodyWriter {
 public:
  BodyWriter(Context& context, const CPsBrep& body)
      : context_(context),
        model_(context.model),
        body_(body),
        isWhole_(body.problemFaces.empty()) {}

  bool Write(bool makeSolids) {
    // A face that failed still takes its place here, with element 0, or the indices in fins and
    // shells would point at the wrong faces.
    for (const CPsSurface& face : body_.surfaces) faces_.push_back(WriteFace(face));
    for (const CPsEdge& edge : body_.edges) JoinFins(edge);
    for (const CPsLump& lump : body_.lumps) {
      const Element volume = body_.type == TypeCode::kSolid ? WriteVolume(lump, makeSolids) : 0;
      // A sheet's lump, and a solid's lump that did not close, both arrive with volume 0 and
      // become a skin.
      if (!volume) WriteSkin(lump);
      if (volume && makeSolids) WriteSolid(volume);
    }
    return isWhole_;
  }

 private:
  struct WrittenFace {
    Element element = 0;
    // One entry more than there are loops: loops of 4 and 3 edges give {0, 4, 7}.
    std::vector<std::size_t> firstFins;  // Where each loop starts among the face's links.
  };

  void Lose(int entity, int id, std::string_view reason = {}) {
    context_.messenger.Log(entity, id, reason);
    isWhole_ = false;
  }

  WrittenFace WriteFace(const CPsSurface& face) try {
    WrittenFace written{CreateFace(context_, face), {0}};
    for (const CPsContour& contour : face.contours)
      written.firstFins.push_back(written.firstFins.back() + contour.edges.size());
    VisualAttributes looks = face.attributes;
    // The face's own colour and layer win and the body's fill the gaps, but whether it is shown is
    // always the body's choice.
    if (!looks.colour) looks.colour = body_.attributes.colour;
    if (!looks.layer) looks.layer = body_.attributes.layer;
    looks.shown = body_.attributes.shown;
    context_.SetLooks(written.element, looks);
    return written;
  } catch (const std::runtime_error& error) {
    Lose(face.tag, message::kNoFace, error.what());
    return {};
  }

  // Its boundary curves and its own curve all end up running with the edge.
  void JoinFins(const CPsEdge& edge) {
    std::vector<std::pair<Element, bool>> sides;  // Each boundary, and whether its fin is positive.
    for (const FinPlace fin : edge.fins) {
      const auto& [face, firstFins] = faces_[fin.surface];
      // A lost face has no boundary to join, so its neighbour may be left as the only side.
      if (!face) continue;
      // The face's links must follow its loops and their edges in order: edge 2 of loop 1, after a
      // loop of 4, is link 4 + 2 = 6.
      sides.emplace_back(model_[face].links[firstFins[fin.contour] + fin.edge].target,
                         body_.Fin(fin).positive);
    }
    if (sides.size() > 2) Lose(edge.tag, message::kEdgeBranches);
    // The positive fins come first.
    for (std::size_t i = 0; 2 * i < sides.size(); ++i) {
      // Sides pair from both ends inwards: of four, 0 goes with 3 and 1 with 2. A lone side, or
      // the middle one of three, is paired with itself.
      const auto [leader, isPositive] = sides[i];
      if (!isPositive) V4_ReverseBoundaryCurve(model_, leader);
      Join(edge, leader, sides[sides.size() - 1 - i].first);
    }
  }

  void Join(const CPsEdge& edge, Element leader, Element other) {
    const Element curve = WriteEdgeCurve(edge, leader);
    // A side paired with itself is joined alone, with 0 for the second.
    const Element second = other == leader ? 0 : leader;
    const double tolerance = ToleranceOf(edge);
    Code code = V4_JoinEdge(model_, curve, other, second, tolerance);
    // The leader already runs with the edge, so the other boundary is the one to turn before the
    // second try.
    if (code == Code::kOppositeDirections) {
      V4_ReverseBoundaryCurve(model_, other);
      code = V4_JoinEdge(model_, curve, other, second, tolerance);
    }
    if (code == Code::kOk || !second) return;
    Lose(edge.tag, message::kEdgeApart, DescribeCode(code));
    // They are neighbours all the same.
    code = V4_JoinEdgeUnchecked(model_, curve, other, second);
    Require(code == Code::kOk, code);
  }

  // A tolerant edge's faces may part by up to its precision on either side of its curve, and its
  // solid is sound all the same.
  static double ToleranceOf(const CPsEdge& edge) {
    double precision = 0;
    if (PK_EDGE_ask_precision(edge.tag, &precision) != PK_ERROR_no_errors) return 0;
    // The kernel works in metres and V4 in millimetres: a precision of 0.00001 m gives 2 * 1000 *
    // 0.00001 = 0.02 mm.
    return 2 * kMillimetresPerMetre * precision;
  }

  // Where the edge's own curve is of no use, that of a fin serves.
  Element WriteEdgeCurve(const CPsEdge& edge, Element boundary) {
    const auto fromFin = [&] {
      const Boundary fin = BoundaryOf(model_, boundary);
      std::vector<double> breaks;
      // The spans meet at whole parameters, so a curve of 3 spans is fitted between the breaks 0,
      // 1, 2 and 3.
      for (int i = 0; i <= fin.curve->SpanCount(); ++i) breaks.push_back(i);
      const auto pointAt = [&](double t) { return V4_EvalBoundaryCurve(fin, t)[0]; };
      return V4_CreateCurve(model_, {}, FitCurve(pointAt, breaks, context_.FitTolerance()));
    };
    // A failure of the edge's own curve is not logged, as the fin may still serve; only the second
    // failure is a loss, and 0 is returned.
    for (const bool useFin : {false, true}) {
      try {
        const Element curve = useFin ? fromFin() : CreateEdgeCurve(context_, edge.tag);
        V4_SetElementShow(model_, curve, false);
        return curve;
      } catch (const std::runtime_error&) {
        if (useFin) Lose(edge.tag, message::kNoEdgeCurve);
      }
    }
    return 0;
  }

  // Faces that were not written are left out, so the result may be shorter than the shells, or
  // empty.
  std::vector<Element> FacesOf(std::span<const CPsShell> shells) const {
    std::vector<Element> faces;
    for (const CPsShell& shell : shells)
      for (const std::size_t face : shell)
        if (faces_[face].element) faces.push_back(faces_[face].element);
    return faces;
  }

  // The label goes on a corner.
  Vec3 AnchorOf(Element face) const {
    return V4_BoundaryCurveEnds(BoundaryOf(model_, model_[face].links.front().target))[0];
  }

  std::string Name() { return context_.UniqueName(body_.attributes.name); }

  Element Complete(Element skinOrVolume) {
    V4_SetDisplayBlocks(model_, skinOrVolume);
    context_.SetLooks(skinOrVolume, body_.attributes);
    return skinOrVolume;
  }

  void WriteSkin(const CPsLump& lump) {
    const std::vector<Element> faces = FacesOf(lump);
    if (faces.empty()) return Lose(body_.tag, message::kNoSheet);
    Complete(V4_CreateSkin(model_, {Name(), AnchorOf(faces.front())}, faces));
  }

  // 0 if the lump is not closed. A volume under a solid leaves the name to the solid.
  Element WriteVolume(const CPsLump& lump, bool isUnderSolid) {
    std::vector<Shell> shells;
    for (const CPsShell& faces : lump) {
      shells.emplace_back();
      for (const Element face : FacesOf({&faces, 1})) shells.back().push_back({face});
    }
    // The closure check sees only the faces that were written. A shell that lost them all would
    // leave no gap for it to find, so empty shells are looked for first.
    if (std::ranges::any_of(shells, &Shell::empty) ||
        V4_CheckShellClosure(model_, FacesOf(lump)) != Code::kOk) {
      Lose(body_.tag, message::kLeftAsSheet);
      return 0;
    }
    const std::string name = isUnderSolid ? "" : Name();
    return Complete(V4_CreateVolume(model_, {name, AnchorOf(shells[0][0].face)}, shells));
  }

  void WriteSolid(Element volume) try {
    const std::vector<Element> faces = model_[volume].V4_GetLinks(LinkKind::kPlain);
    const bool hasColours = std::ranges::any_of(
        faces, [&](Element face) { return model_[face].flags & flags::kHasColour; });
    const auto create = hasColours ? V4_CreateSolidWithFaceAttributes : V4_CreateSolid;
    context_.SetLooks(create(model_, Name(), volume), body_.attributes);
    // Hidden only once the solid exists: if its creation throws, the volume and its faces stay as
    // they were.
    V4_SetElementShow(model_, volume, false);
    for (const Element face : faces) V4_SetElementShow(model_, face, false);
  } catch (const Error& error) {
    Lose(body_.tag, message::kLeftAsVolume, error.what());
  }

  Context& context_;
  Model& model_;
  const CPsBrep& body_;
  std::vector<WrittenFace> faces_;
  bool isWhole_;
};

}  // namespace

bool WriteBody(Context& context, const CPsBrep& body, bool makeSolids) {
  return BodyWriter(context, body).Write(makeSolids);
}

}  // namespace quilmora::v4
