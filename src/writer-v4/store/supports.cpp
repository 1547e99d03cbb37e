// supports.cpp: stores patches and parameter curves with the data that draws them.
#include "writer-v4/store/supports.h"

#include "writer-v4/store/attributes.h"
#include "writer-v4/store/image.h"
#include "writer-v4/store/wireframe.h"

namespace quilmora::v4 {
namespace {

using enum BlockKind;
using poly::C5PolyEval;

// The order is the number of coefficients along a parameter, one more than the degree, so a cubic
// has order 4. The wide type takes container sizes without narrowing them before the test.
bool IsUsableOrder(std::int64_t order) { return order >= 1 && order <= kMaxOrder; }

void V4_CheckSurfacePatches(const V4PolySurface& surface) {
  // The product is formed in 64 bits, so large counts cannot overflow and match the number of
  // patches by accident.
  Require(surface.countU > 0 && surface.countV > 0 &&
              std::ssize(surface.patches) == std::int64_t{surface.countU} * surface.countV,
          Code::kSurfaceEmpty);
  for (const poly::Patch& patch : surface.patches) {
    Require(IsUsableOrder(patch.orderU) && IsUsableOrder(patch.orderV), Code::kPatchOrder);
    // The orders are known to be in range by now, which bounds their product. A patch of order 4
    // by 6 needs 24 coefficients.
    Require(std::ssize(patch.coefficients) == patch.orderU * patch.orderV, Code::kPatchLength);
  }
}

Block PatchesBlock(const V4PolySurface& surface, std::span<const PatchMeasures> measures) {
  // The box of the whole surface stands before the patches, so it takes a pass of its own over the
  // measures.
  Box3 box;
  for (const PatchMeasures& patch : measures) box.Add(patch.box);
  Image image;
  image.Shorts(surface.countU, surface.countV, 0, 0).Box(box);
  for (std::size_t i = 0; i < measures.size(); ++i) {
    const poly::Patch& patch = surface.patches[i];
    const auto [alongU, alongV] = measures[i].displayPoints;
    // The first field is the length of the patch's record in units of eight bytes. Eight shorts
    // and a box of six floats make 5, and each coefficient adds three reals: 16 coefficients give
    // 53, or 424 bytes. Shorts refuses a patch whose length does not fit 16 bits.
    image.Shorts(3 * patch.coefficients.size() + 5, patch.orderU, patch.orderV, alongU);
    image.Shorts(alongV, 0, 0, 0).Box(measures[i].box).ByAxis(patch.coefficients);
  }
  return image.As(kMain);
}

Block V4_MakeSurfaceDisplayHeader(const V4PolySurface& surface) {
  Image image;
  image.Ints(flags::kUnpickable, 0).Shorts(0, surface.countU).Floats(1);
  image.Shorts(1, surface.countV).Floats(1).Ints(0x00010000, 0, 0x00010001, 0);
  return image.As(kSurfaceDisplay);
}

// One line through the middle in each direction.
Block V4_MakeIsoLines(const V4PolySurface& surface) {
  Image image;
  image.Ints(flags::kDefault | flags::kDashed, 0);
  // The patch is counted from 1, followed by the place within it. Five patches give patch 3 at
  // 0.5, its middle. Four give patch 3 at 0, the joint between the second and the third.
  for (int direction = 0; const int patches : {surface.countU, surface.countV})
    image.Shorts(direction++, patches / 2 + 1).Floats(patches % 2 * 0.5);
  return image.As(kIsoLines);
}

Block ContinuityBlock(std::span<const PatchMeasures> measures) {
  Image image;
  for (const PatchMeasures& patch : measures) {
    for (const PatchJoint& joint : patch.joints)
      image.Floats(joint.gap, joint.gap, joint.normalAngle, joint.tangentAngle);
    for (const double length : patch.sideLengths) image.Reals(length);
  }
  return image.As(kMeasures);
}

Element AddSurface(Model& model, std::string_view name, V4PolySurface surface,
                   std::optional<Block> last) {
  // Comes before the measuring and before NameBlock, so that a malformed surface is refused
  // without using up its name.
  V4_CheckSurfacePatches(surface);
  const std::vector<PatchMeasures> measures =
      V4_MeasureSurface(surface, model.header.tolerances.fineness);
  V4ElementRow row{.type = Type::kSurface,
                   .blocks = {model.NameBlock(name, Type::kSurface),
                              PatchesBlock(surface, measures), V4_MakeSurfaceDisplayHeader(surface),
                              V4_MakeIsoLines(surface), ContinuityBlock(measures)},
                   .hasClosingMark = true};
  if (last) row.blocks.push_back(std::move(*last));

  // The surface is moved only here, after the blocks above have been built from it.
  StoredSurface stored{std::move(surface)};
  // Keeps the smaller of a patch's two display counts, so 8 and 5 leave 5. The order is that of
  // the patches, because V4_SetSurfaceCurveSteps looks the value up by a patch's position.
  for (const PatchMeasures& patch : measures)
    stored.fewestSteps.push_back(std::ranges::min(patch.displayPoints));
  row.geometry = Keep(std::move(stored));
  return model.V4_AddElement(std::move(row));
}

void CheckOrders(const V4PatchCurve& curve) {
  // V4_CheckPlaneCurveSegments reads the first span right after this check and depends on there
  // being one.
  Require(!curve.spans.empty(), Code::kBoundaryEmpty);
  for (const poly::EdgeSpan& span : curve.spans)
    Require(IsUsableOrder(std::ssize(span.coefficients)), Code::kBoundaryOrder);
}

void V4_CheckSurfaceCurveSegments(const V4PolySurface& surface, const V4PatchCurve& curve) {
  CheckOrders(curve);
  for (const poly::EdgeSpan& span : curve.spans) {
    // Patch numbers start at 1. They are tested here because V4_SetSurfaceCurveSteps later uses
    // them to fetch the patch.
    Require(span.patchU >= 1 && span.patchU <= surface.countU && span.patchV >= 1 &&
                span.patchV <= surface.countV,
            Code::kBoundaryOutsidePatch);
    // The first coefficient is the span's value at 0. The two ends must lie in the patch's unit
    // square, give or take kNegligible; points between them are not tested.
    for (const Vec2 end : {span.coefficients[0], C5PolyEval(span.coefficients, 1)})
      Require(poly::kUnit.Contains(end.x, kNegligible) && poly::kUnit.Contains(end.y, kNegligible),
              Code::kBoundaryOutsidePatch);
  }
}

std::vector<int> V4_SetSurfaceCurveSteps(const StoredSurface& surface, const V4PatchCurve& curve,
                                         double sag) {
  std::vector<int> points;
  for (const poly::EdgeSpan& span : curve.spans) {
    const poly::Patch& patch = surface.patches.At(span.patchU, span.patchV);
    // The span gives a place in the patch's parameters and the patch turns that into a point in
    // space, so the sag is judged on the real curve.
    const auto pointAt = [&](double t) { return patch.Evaluate(C5PolyEval(span.coefficients, t)); };
    // The address difference is the patch's index in the surface's array, which is also its index
    // in `fewestSteps`.
    const int fewest = surface.fewestSteps[&patch - surface.patches.patches.data()];
    // Steps become points: 8 steps have 9 points.
    points.push_back(V4_RefineStepCount(pointAt, fewest, sag) + 1);
  }
  return points;
}

std::vector<int> V4_SetPlaneCurveSteps(const V4PatchCurve& curve, Fineness fineness) {
  constexpr double kFiner = 10;
  std::vector<int> points;
  // Plane curves are sampled at a tenth of the model's fineness. At the standard size in
  // millimetres a sag of 0.03 becomes 0.003 and a step of 20 becomes 2.
  for (const SpanMeasures& span : V4_SampleCurve(C5EdgeBlockToGlobalUV(curve),
                                                 {fineness.sag / kFiner, fineness.step / kFiner}))
    points.push_back(span.displayPoints);
  return points;
}

void StoreBoundary(V4ElementRow& row, StoredBoundary stored) {
  constexpr int kListKind = 11;
  Image spans;
  spans.Shorts(stored.curve.SpanCount(), kListKind, 0, 0);
  for (std::size_t i = 0; const auto& [coefficients, patchU, patchV] : stored.curve.spans) {
    // The length is again in units of eight bytes: two for the eight shorts and two for each
    // coefficient pair. A span of order 4 gives 10, or 80 bytes.
    spans.Shorts(2 * coefficients.size() + 2, coefficients.size(), stored.displayPoints[i++], 0);
    spans.Shorts(patchU, patchV, 0, 0).ByAxis(coefficients);
  }
  // Replacing blocks lets the same code fill a new row and rewrite a reversed one. The blocks and
  // the geometry are set together so that they describe the same curve, and the geometry comes
  // last because it takes `stored` over.
  row.V4_ReplaceBlock(WholeRange(stored.curve.SpanCount()));
  row.V4_ReplaceBlock(spans.As(kMain));
  row.geometry = Keep(std::move(stored));
}

}  // namespace

Element V4_CreateSurface(Model& model, std::string_view name, V4PolySurface surface) {
  return AddSurface(
      model, name, std::move(surface),
      model.kind == 4 ? std::optional(DisplayParameters(model, kFaceSag)) : std::nullopt);
}

Element V4_CreateSurfaceWithDefinition(Model& model, std::string_view name, V4PolySurface surface,
                                       const SurfaceDefinition& definition) {
  const auto& [kind, reals] = definition;
  // Kinds 5 and 11 come with 15 reals, kinds 7 and 9 with 13. Any other pairing is refused before
  // anything is stored.
  Require(((kind == 5 || kind == 11) && reals.size() == 15) ||
              ((kind == 7 || kind == 9) && reals.size() == 13),
          Code::kDefinitionKind);
  Image image;
  image.Shorts(kind, 0, 0, 0);
  for (const double real : reals) image.Reals(real);
  // The definition takes the place of the display parameters, so a surface made this way has no
  // such block, whatever the model's kind.
  return AddSurface(model, name, std::move(surface), image.As(kDefinition));
}

void V4_CheckPlaneCurveSegments(const Model& model, const V4PatchCurve& curve) {
  CheckOrders(curve);
  // Starting from the first span's own start makes its distance zero. From then on the end of one
  // span is compared with the start of the next, and whether the curve closes is not tested.
  Vec2 reached = curve.spans[0].coefficients[0];
  for (const poly::EdgeSpan& span : curve.spans) {
    Require(span.patchU == 1 || span.patchV == 1, Code::kBoundaryOutsidePlane);
    Require(Distance(reached, span.coefficients[0]) <= model.header.tolerances.memberGap,
            Code::kBoundaryBroken);
    reached = C5PolyEval(span.coefficients, 1);
  }
}

Element V4_CreateBoundaryCurve(Model& model, V4PatchCurve curve, Element support) {
  const V4ElementRow& carrier = model.At(support, Code::kNoSuchSupport);
  const Fineness fineness = model.header.tolerances.fineness;
  const bool onPlane = carrier.type == Type::kPlane;
  std::vector<int> points;
  if (onPlane) {
    // The checks come before the step counts, which evaluate the spans and rely on their being
    // well formed. No row has been added yet, so a refusal leaves the model unchanged.
    V4_CheckPlaneCurveSegments(model, curve);
    points = V4_SetPlaneCurveSteps(curve, fineness);
  } else {
    Require(carrier.type == Type::kSurface, Code::kNotASupport);
    V4_CheckSurfaceCurveSegments(carrier.Get<StoredSurface>().patches, curve);
    points = V4_SetSurfaceCurveSteps(carrier.Get<StoredSurface>(), curve, fineness.sag);
  }

  V4ElementRow row{Type::kBoundary};
  StoreBoundary(row, {std::move(curve), std::move(points)});
  const Element boundary = model.V4_AddElement(std::move(row));
  // The boundary starts as an edge ring of itself, which a curve's companion can be linked with
  // later.
  model.V4_LinkRing(boundary, boundary, LinkKind::kEdge);
  // Must remain the boundary's last link, as SupportOf takes whatever stands there.
  model.V4_AddLinkWord(boundary, support, onPlane ? LinkKind::kPlane : LinkKind::kPlain);
  return boundary;
}

void V4_ReverseBoundaryCurve(Model& model, Element boundary) {
  Require(model.Is(boundary, Type::kBoundary), Code::kNotABoundary);
  // Worked on as a copy, since the copies in a solid set are given the geometry of their source.
  // StoreBoundary then gives this row a new one.
  StoredBoundary stored = model[boundary].Get<StoredBoundary>();
  stored.curve = C5PolyBlockReverse(std::move(stored.curve));
  // The spans now run the other way, so their counts must too: 5, 9, 3 becomes 3, 9, 5. The shape
  // is the same, so nothing is measured again.
  std::ranges::reverse(stored.displayPoints);
  StoreBoundary(model[boundary], std::move(stored));
}

Link SupportOf(const Model& model, Element boundary) { return model[boundary].links.back(); }

// The result points into the geometry of the two rows and owns nothing. It must not be used after
// V4_ReverseBoundaryCurve has replaced the boundary's geometry.
Boundary BoundaryOf(const Model& model, Element boundary) {
  const V4PatchCurve* curve = &model[boundary].Get<StoredBoundary>().curve;
  const V4ElementRow& support = model[SupportOf(model, boundary).target];
  if (support.type == Type::kPlane) return {curve, &support.Get<PlaneFrame>()};
  return {curve, &support.Get<StoredSurface>().patches};
}

}  // namespace quilmora::v4
