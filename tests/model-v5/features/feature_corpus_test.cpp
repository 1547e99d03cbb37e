// feature_corpus_test.cpp: the feature tree of every real part is read through its readers.
#include "support/corpus.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "model-v5/container/file.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_data.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/features/boolean_readers.h"
#include "model-v5/features/dressup_readers.h"
#include "model-v5/features/knowledge.h"
#include "model-v5/features/part_context.h"
#include "model-v5/features/pattern_axes.h"
#include "model-v5/features/solid_readers.h"
#include "model-v5/features/surface_op_readers.h"
#include "model-v5/features/transformation_readers.h"
#include "model-v5/features/udf_reader.h"
#include "model-v5/features/wireframe_readers.h"
#include "model-v5/product/product.h"

namespace quilmora::v5 {
namespace {

bool Holds(ByteView bytes, std::string_view text) {
  return std::ranges::search(bytes, text, {}, {}, [](char c) { return std::uint8_t(c); }).begin() !=
         bytes.end();
}

// Of each reader, how many real features it read and how many of them gave their main value.
using Valued = std::map<std::string, std::pair<int, int>, std::less<>>;

template <class T>
FeatureStatus StatusOf(const Answer<T>& answer) {
  if (answer.IsDone()) return FeatureStatus::kDone;
  return answer.status == FeatureStatus::kDone ? FeatureStatus::kAbsent : answer.status;
}

// How the main value of an operation's reader was answered; nothing for other families.
std::optional<FeatureStatus> ReadOperationValue(const CC5Shape& reader) {
  const std::string_view name = reader.GetReaderName();
  switch (reader.GetFamily()) {
    case FeatureFamily::kTransformation:
      if (name == "GSMTranslate") return StatusOf(CC5Translate(reader).GetTranslationType());
      if (name == "GSMRotate") return StatusOf(CC5Rotate(reader).GetAngle());
      if (name == "GSMScaling") return StatusOf(CC5Scaling(reader).GetRatio());
      if (name == "GSMSymmetry") return StatusOf(CC5Symmetry(reader).GetReference());
      if (name == "GSMAffinity") return StatusOf(CC5Affinity(reader).GetRatios());
      return StatusOf(CC5AxisToAxis(reader).GetAxis());
    case FeatureFamily::kDressUp:
      if (name == "Chamfer") return StatusOf(CC5Chamfer(reader).GetFirstLength());
      if (name == "EdgeFillet") return StatusOf(CC5EdgeFillet(reader).GetRadius());
      if (name == "FaceFillet") return StatusOf(CC5FaceFillet(reader).GetRadius());
      if (name == "TritangentFillet") return StatusOf(CC5TritangentFillet(reader).GetFace1());
      if (name == "Shell") return StatusOf(CC5Shell(reader).GetFaceCount());
      if (name == "Thickness") return StatusOf(CC5Thickness(reader).GetThickness());
      return StatusOf(CC5Draft(reader).GetAngle(1));
    case FeatureFamily::kSurfaceOperation:
      if (name == "CloseSurface") return StatusOf(CC5CloseSurface(reader).GetCloseElement());
      if (name == "ThickSurface") {
        // A zero offset is a value, though it answers as absent.
        const Answer<double> top = CC5ThickSurface(reader).GetTopOffset();
        return top.value ? FeatureStatus::kDone : top.status;
      }
      return StatusOf(CC5SuSplit(reader).GetSplitElement());
    case FeatureFamily::kBoolean:
      if (name == "SolidCombine")
        return StatusOf(CC5SolidCombine(reader).GetFirstComponentProfile());
      return StatusOf(CC5BooleanOperation(reader).GetOperandBody());
    case FeatureFamily::kUserFeature:
      return StatusOf(CC5UdfFeature(reader).GetComponentCount());
    default:
      return std::nullopt;
  }
}

// What the readers of each family answer for a real feature; a read that fails says why.
void ReadThroughFamily(const CC5Shape& reader, Valued& valued) {
  if (reader.GetFamily() == FeatureFamily::kTransformation) {
    // What the naming says of the result agrees with the part's own account of its solids.
    const Answer<int> solid = CC5Transformation(reader).IsSolidResult();
    auto& [read, solids] = valued["solid results of transformations"];
    ++read;
    solids += solid.Or(0);
    const CC5PartData& data = *reader.GetContext()->partData;
    if (solid.IsDone()) {
      EXPECT_EQ(*solid.value == 1, data.GetGeometry().HasSolidResult(*reader.GetNode()));
    }
    if (reader.GetReaderName() == "GSMSymmetry") {
      auto& [symmetries, resolved] = valued["symmetry references in the geometry"];
      ++symmetries;
      resolved += CC5Symmetry(reader).GetReferenceMember().IsDone();
    }
    if (reader.GetReaderName() == "GSMRotate") {
      const Answer<RotationAxis> axis = CC5Rotate(reader).GetAxis();
      auto& [rotations, located] = valued["rotation axes located"];
      ++rotations;
      located += axis.IsDone();
      if (axis.IsDone()) {
        const auto& [x, y, z] = axis.value->direction;
        EXPECT_TRUE(std::isfinite(x * x + y * y + z * z) && x * x + y * y + z * z > 0.0);
      }
    }
    if (reader.GetReaderName() == "GSMTranslate" &&
        CC5Translate(reader).GetTranslationType().Or(-1) == 1) {
      const CC5Translate translation(reader);
      auto& [byPoints, located] = valued["translations by two points located"];
      ++byPoints;
      located += translation.GetFirstPoint().IsDone() && translation.GetSecondPoint().IsDone();
    }
  }
  if (const std::optional<FeatureStatus> status = ReadOperationValue(reader)) {
    auto& [read, withValue] = valued[std::string(reader.GetReaderName())];
    ++read;
    withValue += *status == FeatureStatus::kDone ? 1 : 0;
    // A real feature holds what its reader reads; at most it names an element of a type that no
    // reader reads.
    EXPECT_TRUE(*status == FeatureStatus::kDone || *status == FeatureStatus::kNoReader ||
                *status == FeatureStatus::kNoFactoryReader)
        << reader.GetReaderName() << " " << static_cast<int>(*status);
  }
  const std::string name = reader.GetDisplayName().Or("");
  EXPECT_FALSE(name.empty()) << reader.GetReaderName();
  switch (reader.GetFamily()) {
    case FeatureFamily::kPrism: {
      const CC5Prism prism(reader);
      EXPECT_TRUE(prism.GetEndLimit().IsDone()) << name;
      prism.GetSketch(), prism.GetDirectionElement(), prism.GetStartLimit();
      break;
    }
    case FeatureFamily::kHole: {
      const CC5Hole hole(reader);
      EXPECT_TRUE(hole.GetDiameter().IsDone()) << name;
      hole.GetDepth(), hole.GetCounterDiameter(), hole.GetCounterDepth();
      break;
    }
    case FeatureFamily::kPattern:
      if (reader.GetReaderName() != "UserPatt") {
        const auto kept = CC5Pattern(reader).GetKeptInstances();
        EXPECT_NE(kept.status, FeatureStatus::kWrongKind) << name;
      }
      break;
    case FeatureFamily::kBody: {
      // An empty set's list has no value.
      const CC5BodyReader body(reader);
      for (const FeatureStatus status : {body.GetFeatures().status, body.GetParameters().status})
        EXPECT_TRUE(status == FeatureStatus::kDone || status == FeatureStatus::kNoValue) << name;
      break;
    }
    default:
      break;
  }
}

// A formula, rule, check or program, as a user makes them; not the symmetry of a feature's limits.
bool IsRelationOfUser(const CC5SpecObject& object) {
  constexpr std::array kTypes{33, 34, 35, 38, 39, 41};  // Check, Program, Formula, relations.
  if (!object.IsInCatalog(catalog::kLiterals)) return false;
  return object.HasAttribute("expression") ||
         std::ranges::find(kTypes, object.GetTypeIndex()) != kTypes.end();
}

// How the main value of a reader of sketches, wireframe, references or pattern axes was read.
std::optional<FeatureStatus> ReadMainValue(const CC5Shape& reader) {
  const std::string_view name = reader.GetReaderName();
  switch (reader.GetFamily()) {
    case FeatureFamily::kSketch:
      return StatusOf(CC5Sketch(reader).GetAbsoluteAxis());
    case FeatureFamily::kSketchElement:
      if (name == "2DLine") return StatusOf(CC52DLine(reader).GetLineData());
      if (name == "2DCircle") return StatusOf(CC52DCircle(reader).GetCenter());
      if (name == "2DEllipse") return StatusOf(CC52DEllipse(reader).GetAxes());
      if (name == "2DParabola" || name == "2DHyperbola")
        return StatusOf(CC52DConic(reader).GetParameters());
      if (name == "2DSpline") return StatusOf(CC52DSpline(reader).GetControlPoints());
      if (name == "2DImportCurve") return StatusOf(CC52DSpline(reader).GetBlockValues());
      if (name == "2DConnectCurve") return StatusOf(CC52DConnectCurve(reader).GetEndPoint(0));
      if (name == "2DConicCurve")
        return StatusOf(CC52DConicCurve(reader).GetConicPoint("StartPoint"));
      if (name == "2DImportedGeometry")
        return StatusOf(CC52DImportedGeometry(reader).GetElementCount());
      return StatusOf(CC52DElement(reader).GetBlock(2));
    case FeatureFamily::kAxisSystem:
      return StatusOf(CC5AxisSystemReader(reader).GetOrigin());
    case FeatureFamily::kWireframe:
      if (name == "GSMPoint") return StatusOf(CC5GSMPoint(reader).GetCoordinates());
      if (name == "GSMLine") return StatusOf(CC5GSMLine(reader).GetStartPoint());
      if (name == "GSMCircle") return StatusOf(CC5GSMCircle(reader).GetCenter());
      if (name == "GSMDirection") return StatusOf(CC5GSMDirection(reader).GetVector());
      if (name == "GSMPlane") return StatusOf(CC5GSMPlane(reader).GetPlaneAxes());
      if (name == "GSMExtrude") return StatusOf(CC5GSMExtrude(reader).GetLength1());
      if (name == "GSMZeroDim") return StatusOf(CC5GSMZeroDim(reader).GetPoint());
      if (name == "GSMMultiSel") return StatusOf(CC5GSMMultiSel(reader).GetItemCount());
      if (name == "GSMLoft") return StatusOf(CC5GSMLoft(reader).GetSectionCount());
      if (name == "GSMExplicitAxis") return StatusOf(CC5GSMAxis(reader).GetDirectionAndPoint());
      return std::nullopt;
    case FeatureFamily::kBrepReference:
      if (name == "MfFsur" || name == "MfRsur")
        return StatusOf(CC5FaceReference(reader).GetSupportFace());
      if (name == "MfFedge" || name == "MfRedge")
        return StatusOf(CC5EdgeReference(reader).GetEdge());
      if (name == "MfWireRedge") return StatusOf(CC5EdgeReference(reader).GetCurveSegment());
      if (name == "MfwBore") return StatusOf(CC5Bore(reader).GetParameterCount());
      return StatusOf(CC5VertexReference(reader).GetPoint());
    case FeatureFamily::kPattern:
      if (name == "CircPatt") return StatusOf(CC5PatternAxes(reader).GetRotationAxis());
      if (name == "RectPattern") return StatusOf(CC5PatternAxes(reader).GetFirstDirection());
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

struct Walked {
  int features = 0, unread = 0, relations = 0;
  Valued valued;
  int withRelations = 0, emptyRelationSets = 0;  // Of the parts that name relations.
};

void WalkPart(const os::Path& path, Walked& total) {
  SCOPED_TRACE(path);
  C5File file;
  ASSERT_GE(file.Open(path), 0);
  const Bytes tree = file.ReadContainer("CATPrtCont");
  const auto part = C5GetManager().OpenPart(path.string(), {.readSpec = true}).document;
  ASSERT_NE(part, nullptr);
  ASSERT_NE(part->GetFeatureTree(), nullptr);
  const PartFeatureContext partContext(*part);
  const FeatureContext& context = *partContext.Get();
  for (const TreeFeature& feature : WalkPartFeatures(*part->GetFeatureTree(), &context)) {
    ++total.features;
    const std::string_view type = FeatureTypeName(*feature.node);
    EXPECT_FALSE(type.empty());
    // Nothing is reported that the part does not hold.
    EXPECT_TRUE(Holds(tree, type) || Holds(file.GetBytes(), type)) << type;
    if (feature.reader)
      ReadThroughFamily(*feature.reader, total.valued);
    else
      ++total.unread;
  }
  // Sketch members and references are no features of a body: every node of their kinds is read.
  for (const CC5SpecObject& object : part->GetFeatureTree()->GetEntries()) {
    const std::optional<CC5Shape> reader = CC5FeatureFactory().Init(&object, &context).Create();
    const std::optional<FeatureStatus> read = reader ? ReadMainValue(*reader) : std::nullopt;
    if (!read) continue;
    auto& [tried, withValue] = total.valued[std::string(reader->GetReaderName())];
    ++tried;
    withValue += *read == FeatureStatus::kDone ? 1 : 0;
  }
  CollectPartParameters(*part->GetFeatureTree(), &context);
  const std::size_t relations = CollectRelations(*part->GetFeatureTree()).size();
  total.relations += static_cast<int>(relations);
  // CATIA keeps the set of relations once one has been made, also when all are deleted again;
  // "Formula" is also the name of an attribute of extrusions and lines, which holds the symmetry
  // that the feature keeps for its own limits.
  std::size_t stored = 0;
  for (const CC5SpecObject& object : part->GetFeatureTree()->GetEntries())
    if (object.IsOfType(knowledge_type::kRelationSet))
      stored += object.GetObjects("Components").size();
    else if (IsRelationOfUser(object))
      ++stored;
  if (Holds(file.GetBytes(), "Formula") || Holds(file.GetBytes(), "RelationSet") ||
      Holds(tree, "Formula") || Holds(tree, "RelationSet")) {
    EXPECT_TRUE(relations > 0 || stored == 0);
    ++(relations > 0 ? total.withRelations : total.emptyRelationSets);
  }
}

void CollectParts(const CC5ProdAsm& node, std::vector<os::Path>& into) {
  if (node.kind == NodeKind::kPart && node.linkState == LinkState::kFound)
    into.emplace_back(node.path);
  for (const CC5ProdAsm& child : node.children) CollectParts(child, into);
}

TEST(FeatureCorpus, EveryPartsTreeIsWalkedThroughItsReaders) {
  SKIP_WITHOUT_CORPUS();
  Walked total;
  for (const test::CorpusCase& row : test::CorpusCases("part")) WalkPart(row.path, total);
  for (const test::CorpusCase& row : test::CorpusCases("product")) {
    const CC5Product product(row.path);
    ASSERT_NE(product.GetRoot(), nullptr) << row.path;
    std::vector<os::Path> parts;
    CollectParts(*product.GetRoot(), parts);
    for (const os::Path& part : parts) WalkPart(part, total);
  }
  EXPECT_GT(total.features, 0);
  EXPECT_GT(total.relations, 0);
  RecordProperty("features", total.features);
  RecordProperty("unread", total.unread);
  RecordProperty("withRelations", total.withRelations);
  RecordProperty("emptyRelationSets", total.emptyRelationSets);
  for (const auto& [reader, counts] : total.valued) {
    RecordProperty(reader, fmt::format("{} of {}", counts.second, counts.first));
    fmt::print("{:<36} {:>6} of {:>6}\n", reader, counts.second, counts.first);
  }
  // Real sketches and their elements hold their values in the tree itself.
  for (const std::string_view kind : {"Sketch", "2DLine", "2DCircle", "AxisSystem"}) {
    const auto found = total.valued.find(kind);
    EXPECT_TRUE(found != total.valued.end() && found->second.second > 0) << kind;
  }
}

// Real pads show how a flag is stored: mirrored, a pad's second limit follows its first, while
// most other pads have two different limits. So a flag stored as 2 must read as true and 1 as
// false; the other way round, the mirrored pads would be those with different limits.
TEST(FeatureCorpus, AMirroredPadsLimitsAreEqual) {
  SKIP_WITHOUT_CORPUS();
  int mirrored = 0, pads = 0, unequal = 0;
  for (const test::CorpusCase& row : test::CorpusCases("part")) {
    SCOPED_TRACE(row.path);
    const auto part = C5GetManager().OpenPart(row.path.string(), {.readSpec = true}).document;
    if (part == nullptr || part->GetFeatureTree() == nullptr) continue;
    const PartFeatureContext partContext(*part);
    for (const CC5SpecObject& object : part->GetFeatureTree()->GetEntries()) {
      if (!object.IsOfType(spec_type::kPad)) continue;
      const std::optional<CC5Shape> reader =
          CC5FeatureFactory().Init(&object, partContext.Get()).Create();
      ASSERT_TRUE(reader);
      const CC5Prism pad(*reader);
      const Answer<int> symmetric = pad.GetSymmetricFlag();
      const Answer<PrismLimit> end = pad.GetEndLimit(), start = pad.GetStartLimit();
      if (!symmetric.IsDone() || !end.value || !end.value->length || !start.value ||
          !start.value->length)
        continue;
      const bool isMirrored = *symmetric.value == 1;
      const bool isEqual = *end.value->length == *start.value->length;
      ++pads;
      mirrored += isMirrored ? 1 : 0;
      unequal += !isMirrored && !isEqual ? 1 : 0;
      if (isMirrored) {
        EXPECT_TRUE(isEqual) << "pad " << object.GetId();
      }
    }
  }
  RecordProperty("pads", pads);
  RecordProperty("mirrored", mirrored);
  EXPECT_GT(mirrored, 0);
  // An author may give a pad two equal limits without mirroring it, but not most pads.
  EXPECT_GT(2 * unequal, pads - mirrored);
}

}  // namespace
}  // namespace quilmora::v5
