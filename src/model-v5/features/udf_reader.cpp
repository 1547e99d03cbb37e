// udf_reader.cpp: user-defined features.
#include "model-v5/features/udf_reader.h"

#include <fmt/core.h>

#include "model-v5/entities/curve.h"
#include "model-v5/entities/face.h"
#include "model-v5/entities/point.h"
#include "model-v5/entities/segment.h"
#include "model-v5/entities/surface.h"
#include "model-v5/features/brep_references.h"
#include "model-v5/features/feature_paths.h"
#include "model-v5/features/pattern_axes.h"
#include "model-v5/features/wireframe_readers.h"
#include "model-v5/spec/spec_block.h"

namespace quilmora::v5 {
namespace {

using A = Answer<CC5Shape>;

// Makes Follow answer kNoNode when an attribute holds something other than objects. Components,
// outputs and the insertion sketch with its absolute axis are all followed under this rule.
constexpr StatusMap kObjectsRequired{.wrongKind = FeatureStatus::kNoNode};

constexpr SpecType k2DOutput{catalog::kWireframe2d, 51};

// The unit normal of a face's surface at (1, 1), turned with the face in its skin.
std::optional<Vec3> FaceNormal(CC5Face* face) {
  // A missing face, a missing surface and a failed evaluation all end in the one test of `at`
  // below. Past that test the face is known not to be null.
  CC5Surface* surface = face != nullptr ? face->GetSurface() : nullptr;
  const std::optional<SurfacePoint> at =
      surface != nullptr ? surface->Evaluate({1.0, 1.0}, 1) : std::nullopt;
  if (!at) return std::nullopt;
  const Vec3 normal = Cross(at->du, at->dv);
  const double length = Length(normal);
  // Written as a negation so that a NaN length is refused along with zero, which parallel
  // derivatives give. The divisions below then have a positive divisor.
  if (!(length > 0.0)) return std::nullopt;
  // A face that cannot tell its orientation in the skin counts as not reversed.
  return face->IsReversedInSkin().value_or(false) ? -normal / length : normal / length;
}

// The tangent of an edge's curve at its start, along the edge.
std::optional<Vec3> EdgeTangent(CC5CurveSegment* edge) {
  // Unlike FaceNormal, the result keeps the length of the curve's derivative: a reversed edge with
  // {2, 0, 0} gives {-2, 0, 0}, not a unit vector.
  CC5Curve* curve = edge != nullptr ? edge->GetBasisCurve() : nullptr;
  const std::optional<double> start = curve != nullptr ? edge->ComputeStartParam() : std::nullopt;
  const std::optional<CurvePoint> at = start ? curve->Evaluate(*start, 1) : std::nullopt;
  if (!at) return std::nullopt;
  return edge->IsReversed() ? -at->d1 : at->d1;
}

// The first two values of the "DataBloc" of the first object under `attribute`.
std::optional<Vec2> PointOf(const CC5SpecObject& holder, std::string_view attribute) {
  // Only a missing object gives nothing. An object whose block has fewer than two values reads as
  // (0, 0), so the caller goes on with the sketch's origin.
  const CC5SpecObject* point = holder.GetObjectAttribute(attribute);
  if (point == nullptr) return std::nullopt;
  const std::span<const double> values = point->GetValue("DataBloc").Doubles();
  return values.size() >= 2 ? Vec2{values[0], values[1]} : Vec2{};
}

// A 2D output of a sketch: the unit direction from its start to its end, in space.
std::optional<Vec3> OutputDirection(const CC5SpecObject& output) {
  const CC5SpecObject* geometry = output.GetObjectAttribute("OutputGeometry");
  const CC5SpecObject* support = output.GetObjectAttribute("OutputSupport");
  if (geometry == nullptr || support == nullptr) return std::nullopt;
  const std::optional<Vec2> start = PointOf(*geometry, "StartPoint");
  const std::optional<Vec2> end = PointOf(*geometry, "EndPoint");
  if (!start || !end) return std::nullopt;
  std::array<double, 9> frame{};
  const std::span<const double> block = support->GetValue("DataBloc").Doubles();
  // A block of fewer than nine values leaves the whole frame zero. Both ends then fall on the same
  // point, and the distance test below answers nothing.
  if (block.size() >= frame.size()) std::copy_n(block.begin(), frame.size(), frame.begin());
  const Vec3 h{frame[0], frame[1], frame[2]}, v{frame[3], frame[4], frame[5]},
      origin{frame[6], frame[7], frame[8]};
  // Maps the two sketch points into space. With h {1,0,0}, v {0,0,1} and origin {0,5,0}, the
  // points (0,0) and (0,2) become {0,5,0} and {0,5,2}, and the direction is {0,0,1}.
  const Vec3 from = origin + h * start->x + v * start->y, to = origin + h * end->x + v * end->y;
  const double distance = Distance(from, to);
  if (!(distance > 0.0)) return std::nullopt;
  return (to - from) / distance;
}

// A sketch output's direction, and what only the part's geometry gives of a face: its normal.
std::optional<Vec3> GeometryDirection(const CC5Shape& feature, const CC5SpecObject& toward) {
  const std::string_view name = toward.GetName();
  // A 2D output is settled by its type before any reader is sought, as its direction comes from
  // the sketch's own numbers.
  if (toward.IsOfType(k2DOutput)) return OutputDirection(toward);
  const Answer<CC5Shape> reader = feature.ReaderOf(Answer<const CC5SpecObject*>::Of(&toward));
  const FeatureContext* context = feature.GetContext();
  // Stands before the test of the reader, so a plane gets its normal from its named faces even
  // when no reader is made for it.
  if (name == "GSMPlane" && context != nullptr && context->namedFaces && context->entities) {
    // The first face that exists decides. If its normal cannot be found the answer is empty, and
    // later faces are not tried.
    for (const int id : context->namedFaces(toward))
      if (CC5Face* face = context->entities->FindFace(id)) return FaceNormal(face);
    return std::nullopt;
  }
  if (!reader.IsDone()) return std::nullopt;
  // A reference whose support face is not found passes null to FaceNormal, which answers nothing
  // for it.
  if (name == "FeatureFSUR" || name == "FeatureRSUR")
    return FaceNormal(CC5FaceReference(*reader.value).GetSupportFace().Or(nullptr));
  return std::nullopt;
}

// The first point that a vertex of the group's vertex domains holds, as the records order them.
std::optional<Vec3> FirstVertexPoint(CC5Group& group) {
  // Walks two levels of links, from the group's record to its vertex domains and from those to
  // their vertices. Records of other types are skipped at both levels.
  const C5GeomContext& geometry = group.GetGeometry();
  for (const int domain : geometry.GetLinks(group.GetRecord())) {
    if (geometry.GetType(domain) != record_type::kVertexDomain) continue;
    for (const int vertex : geometry.GetLinks(domain)) {
      if (geometry.GetType(vertex) != record_type::kVertex) continue;
      // A vertex from which no point can be made is passed over, but the first point made ends the
      // search, even when it has no coordinates.
      if (const std::unique_ptr<CC5Point> point =
              C5CreateVertexPoint(group.GetPart(), vertex, &group))
        return point->GetCoordinates();
    }
  }
  return std::nullopt;
}

// The value of an attribute that must hold a list of one kind.
Answer<const CC5SpecVal*> ListOf(const CC5SpecObject* node, std::string_view attribute) {
  using L = Answer<const CC5SpecVal*>;
  // Three failures are kept apart: no node, no attribute, and an attribute without a value. The
  // kind of the elements is not tested here; callers find out when they ask for objects or
  // strings. The pointer answered refers to the attribute's own value and is good only as long as
  // that is.
  if (node == nullptr) return L::Failed(FeatureStatus::kNoNode);
  const CC5SpecAttribute* found = node->FindAttribute(attribute);
  if (found == nullptr) return L::Failed(FeatureStatus::kMissing);
  if (!found->value.HasValue()) return L::Failed(FeatureStatus::kNoValue);
  return L::Of(&found->value);
}

// A list that gives no objects counts as 0 and is done, where FindOutputByName and GetParameter
// answer kWrongKind for it.
Answer<int> ObjectCount(const CC5SpecObject* node, std::string_view attribute) {
  const auto list = ListOf(node, attribute);
  if (!list.IsDone()) return Answer<int>::Failed(list.status);
  return Answer<int>::Of(static_cast<int>((*list.value)->Objects().size()));
}

Answer<std::string> StringAt(const CC5SpecObject* node, std::string_view attribute,
                             std::size_t index) {
  const auto list = ListOf(node, attribute);
  if (!list.IsDone()) return Answer<std::string>::Failed(list.status);
  const std::span<const std::string_view> strings = (*list.value)->Strings();
  // Values that are not strings answer kWrongKind, while an empty list passes on to the index test
  // and answers kAbsent. With two strings, index 2 is kAbsent too.
  if (strings.empty() && (*list.value)->GetCount() > 0)
    return Answer<std::string>::Failed(FeatureStatus::kWrongKind);
  if (index >= strings.size()) return Answer<std::string>::Failed(FeatureStatus::kAbsent);
  return Answer<std::string>::Of(std::string(strings[index]));
}

// A missing attribute and a stored empty string give the same empty view, and callers take both to
// mean that there is no alias.
std::string_view FirstString(const CC5SpecObject& object, std::string_view attribute) {
  const std::span<const std::string_view> strings = object.GetValue(attribute).Strings();
  return strings.empty() ? std::string_view() : strings.front();
}

// The first of the three names that exists decides alone. An element with the alias "Base" is not
// found as "Pad.1", even if its name is Pad and its instance number 1; without either alias it is.
bool IsCalled(const CC5SpecObject& element, std::string_view name) {
  if (const std::string_view alias = FirstString(element, "MMAlias"); !alias.empty())
    return alias == name;
  if (const std::string_view copy = FirstString(element, "_MMCopyAlias"); !copy.empty())
    return copy == name;
  return fmt::format("{}.{}", element.GetName(), element.GetInstanceNumber()) == name;
}

// The comparison is exact, case included. A type name that fits none of these, nor the text and
// boolean tests in ReadValue, is read as an integer.
bool IsReal(std::string_view type) { return type == "LENGTH" || type == "ANGLE" || type == "Real"; }

// How a published parameter differs from one of the instance's own.
enum class Reading { kOwn, kPublished };

// The value of a parameter, its choices and its tolerances.
Answer<KnowledgeParameter> ReadValue(const CC5SpecObject& parameter, KnowledgeParameter read,
                                     Reading reading) {
  using P = Answer<KnowledgeParameter>;
  // The caller hands in `read` with the name filled in; the type, tolerances, kind and values are
  // added here, so that an early return still carries what was known by then.
  read.typeName = parameter.GetTypeName();
  if (const CC5SpecAttribute* tolerance = parameter.FindAttribute("Tolerance")) {
    const std::span<const double> pair = tolerance->value.Doubles();
    // A published parameter with an unusable tolerance fails before its value is looked at; one of
    // the instance's own just goes without tolerances. A single number fails neither and sets
    // nothing, as both limits are needed.
    if (reading == Reading::kPublished && !tolerance->value.HasValue())
      return P::Failed(FeatureStatus::kNoValue);
    if (reading == Reading::kPublished && pair.empty()) return P::Failed(FeatureStatus::kWrongKind);
    if (pair.size() >= 2) read.tolerance = {pair[0], pair[1]};
  }
  if (parameter.GetKind() != SpecObjectKind::kLiteral || !parameter.GetLiteralValue().HasValue())
    return P::Failed(FeatureStatus::kNoValue);
  const CC5SpecVal& value = parameter.GetLiteralValue();
  // A literal with an empty value is a good answer that has a name and a type but no values, so
  // callers must not assume a first value.
  if (value.GetCount() == 0) return P::Of(std::move(read));

  const CC5SpecAttribute* list = parameter.FindAttribute("ListOfValues");
  const std::size_t choices = list != nullptr ? list->value.GetCount() : 0;
  // A published parameter with an empty list of choices gives no values at all.
  if (reading == Reading::kPublished && list != nullptr && choices == 0)
    return P::Of(std::move(read));
  const std::string_view type = read.typeName;
  if (IsReal(type)) {
    read.kind = ParameterKind::kReal;
    if (value.Doubles().empty()) return P::Failed(FeatureStatus::kWrongKind);
    // The current value goes in first and the choices follow it: a value of 10 with the choices 5,
    // 10 and 20 gives 10, 5, 10, 20. Callers find the value at index 0 and the choices from index
    // 1.
    read.values.emplace_back(value.Doubles().front());
    if (choices > 0)
      for (const double choice : list->value.Doubles()) read.values.emplace_back(choice);
  } else if (type == "String") {
    read.kind = ParameterKind::kText;
    if (value.Strings().empty()) return P::Failed(FeatureStatus::kWrongKind);
    // An empty text returns with its kind set and no values, and its choices are left out as well.
    if (value.Strings().front().empty()) return P::Of(std::move(read));
    read.values.emplace_back(std::string(value.Strings().front()));
    if (choices > 0)
      for (const std::string_view choice : list->value.Strings())
        read.values.emplace_back(std::string(choice));
  } else if (type == "Boolean" && reading == Reading::kOwn) {
    // Only the instance's own booleans are translated, so a stored 2 reads 1. A published one goes
    // through the integer branch and keeps its stored 2.
    read.kind = ParameterKind::kBoolean;
    if (value.Ints().empty()) return P::Failed(FeatureStatus::kWrongKind);
    // A V5 boolean is 1 for false and 2 for true; a negative one is unset, and hosts have been
    // told it with 0.
    const int stored = value.Ints().front();
    read.values.emplace_back(stored == 1 ? 0 : stored < 0 ? -1 : 1);
    if (stored < 0) return {FeatureStatus::kAbsent, std::move(read)};
  } else {
    read.kind = ParameterKind::kInteger;
    if (value.Ints().empty()) return P::Failed(FeatureStatus::kWrongKind);
    read.values.emplace_back(value.Ints().front());
    // The choices are taken from real numbers and cut towards zero, so 2.9 is listed as 2.
    if (choices > 0)
      for (const double choice : list->value.Doubles())
        read.values.emplace_back(static_cast<int>(choice));
  }
  return P::Of(std::move(read));
}

}  // namespace

Answer<int> CC5UdfFeature::GetComponentCount() const { return ObjectCount(node_, "UdfComponents"); }

Answer<CC5Shape> CC5UdfFeature::GetComponent(std::size_t index) const {
  return ReaderAt(shape_, Follow(node_, {{"UdfComponents", index}}, kObjectsRequired));
}

Answer<int> CC5UdfFeature::GetOutputCount() const { return CountOf(node_, "UdfOutputs"); }

Answer<CC5Shape> CC5UdfFeature::GetOutput(std::size_t index) const {
  return ReaderAt(shape_, Follow(node_, {{"UdfOutputs", index}}, kObjectsRequired),
                  FeatureStatus::kNoFactoryReader);
}

// Two attributes take part: the feature lists its elements under "UdfOutputsElts", and the element
// that matches names the real output under "UdfOutputs". The reader is made for that output, not
// for the element.
Answer<CC5Shape> CC5UdfFeature::FindOutputByName(std::string_view name) const {
  const auto list = ListOf(node_, "UdfOutputsElts");
  if (!list.IsDone()) return A::Failed(list.status);
  if ((*list.value)->Objects().empty()) return A::Failed(FeatureStatus::kWrongKind);
  for (const CC5SpecObject* element : (*list.value)->Objects()) {
    if (!IsCalled(*element, name)) continue;
    // An element with the right name but no output does not end the search; a later one of the
    // same name may still answer.
    if (const CC5SpecObject* output = element->GetObjectAttribute("UdfOutputs"))
      return ReaderAt(shape_, Answer<const CC5SpecObject*>::Of(output),
                      FeatureStatus::kNoFactoryReader);
  }
  return A::Failed(FeatureStatus::kAbsent);
}

Answer<int> CC5UdfFeature::GetInputCount() const {
  const auto list = ListOf(node_, "UdfInputsRole");
  if (!list.IsDone()) return Answer<int>::Failed(list.status);
  // The strings come in pairs, one pair to an input, so six strings make three inputs. The
  // division drops an odd string at the end.
  return Answer<int>::Of(static_cast<int>((*list.value)->Strings().size() / 2));
}

Answer<std::string> CC5UdfFeature::GetInputRole(std::size_t index) const {
  // The role is the second string of its pair: input 0 reads string 1 and input 2 reads string 5.
  // An index past the last pair answers kAbsent through StringAt.
  return StringAt(node_, "UdfInputsRole", 2 * index + 1);
}

Answer<CC5Shape> CC5UdfFeature::FindBodyFeatureByAlias(std::string_view alias) const {
  if (node_ == nullptr) return A::Failed(FeatureStatus::kNoNode);
  // The search starts from the main object of the block that holds this feature, so it covers the
  // bodies listed there and not only what the feature itself contains.
  const CC5SpecObject* part = node_->GetBlock().GetMainObject();
  const auto bodies = ListOf(part, "_FtrList");
  if (!bodies.IsDone()) return A::Failed(bodies.status);
  if ((*bodies.value)->Objects().empty()) return A::Failed(FeatureStatus::kWrongKind);
  for (const CC5SpecObject* body : (*bodies.value)->Objects()) {
    // Only bodies of these two types are searched; a hybrid body keeps its aliases to itself.
    if (body->GetTypeName() != "MechanicalTool" && body->GetTypeName() != "Open_body") continue;
    // A body of a searched type without a feature list ends the whole search, and the bodies after
    // it are not looked at.
    if (!body->HasAttribute("_FtrList")) return A::Failed(FeatureStatus::kMissing);
    // Only "MMAlias" is compared here; the copied alias and the name with its number, which
    // IsCalled accepts, do not count. The first match in list order is the answer.
    for (const CC5SpecObject* feature : body->GetFeatureList())
      if (const std::string_view own = FirstString(*feature, "MMAlias");
          !own.empty() && own == alias)
        return ReaderAt(shape_, Answer<const CC5SpecObject*>::Of(feature),
                        FeatureStatus::kNoFactoryReader);
  }
  // A search without a match gives the same status as a match that no reader reads, so callers
  // cannot tell the two apart.
  return A::Failed(FeatureStatus::kNoFactoryReader);
}

Answer<std::string> CC5UdfFeature::GetUdfType() const { return StringAt(node_, "UdfType", 0); }

Answer<int> CC5UdfFeature::GetParameterCount() const { return ObjectCount(node_, "UdfParameters"); }

Answer<KnowledgeParameter> CC5UdfFeature::GetParameter(std::size_t index) const {
  using P = Answer<KnowledgeParameter>;
  const Answer<std::string> role = StringAt(node_, "UdfParamRoles", index);
  // A list of roles that is too short, or that holds no strings, only leaves the parameter without
  // a name. A missing node, attribute or value still fails the whole reading.
  if (!role.IsDone() && role.status != FeatureStatus::kAbsent &&
      role.status != FeatureStatus::kWrongKind)
    return P::Failed(role.status);
  const auto list = ListOf(node_, "UdfParameters");
  if (!list.IsDone()) return P::Failed(list.status);
  const SpecObjects parameters = (*list.value)->Objects();
  if (parameters.empty()) return P::Failed(FeatureStatus::kWrongKind);
  // An index past the end answers kNoNode here, but kOutOfRange for published parameters.
  if (index >= parameters.size()) return P::Failed(FeatureStatus::kNoNode);
  return ReadValue(*parameters[index], {.name = role.Or("")}, Reading::kOwn);
}

Answer<std::vector<const CC5SpecObject*>> CC5UdfFeature::GetPublishedParameterNodes() const {
  using N = Answer<std::vector<const CC5SpecObject*>>;
  const auto own = ListOf(node_, "UdfParameters");
  if (!own.IsDone()) return N::Failed(own.status);
  const auto components = ListOf(node_, "UdfComponents");
  if (!components.IsDone()) return N::Failed(components.status);
  std::vector<const CC5SpecObject*> published;
  // What remains are the literal components that are neither the instance's own parameters nor one
  // of the two relation types. With components 10, 11 and 12, all literals, and 11 its own
  // parameter, the answer is 10 and 12, in the order of the components.
  for (const CC5SpecObject* component : (*components.value)->Objects()) {
    // The same parameter can stand in both lists, so the ids are compared.
    const bool isOwn = std::ranges::any_of((*own.value)->Objects(), [&](const auto* parameter) {
      return parameter->GetId() == component->GetId();
    });
    const std::string_view type = component->GetTypeName();
    if (!isOwn && component->IsInCatalog(catalog::kLiterals) && type != "RelationExpFct" &&
        type != "RelationExpPg")
      published.push_back(component);
  }
  return N::Of(std::move(published));
}

Answer<KnowledgeParameter> CC5UdfFeature::GetPublishedParameter(std::size_t index) const {
  using P = Answer<KnowledgeParameter>;
  // The index counts within the filtered list and not within the components. The list is built
  // anew on each call, so a caller that goes through all of them does better to take the nodes
  // once.
  const auto nodes = GetPublishedParameterNodes();
  if (!nodes.IsDone()) return P::Failed(nodes.status);
  if (index >= nodes.value->size()) return P::Failed(FeatureStatus::kOutOfRange);
  const CC5SpecObject& parameter = *(*nodes.value)[index];
  // The name comes from the parameter's own "name" attribute, where GetParameter takes it from the
  // roles of the instance.
  const Answer<std::string_view> name =
      ReadString(&parameter, "name", {.missing = FeatureStatus::kAbsent});
  if (!name.IsDone()) return P::Failed(name.status);
  if (parameter.GetTypeName().empty()) return P::Failed(FeatureStatus::kAbsent);
  return ReadValue(parameter, {.name = std::string(*name.value)}, Reading::kPublished);
}

// Asks for the first entry of the feature list as a sketch; both the insertion axis and the
// insertion point start from it.
Answer<const CC5SpecObject*> CC5UdfFeature::InsertionSketch() const {
  return Follow(node_, {{"_FtrList", 0, spec_type::kSketch}}, kObjectsRequired);
}

Answer<InsertionAxis> CC5UdfFeature::GetInsertionAxis() const {
  using I = Answer<InsertionAxis>;
  const auto sketch = InsertionSketch();
  // Follow can answer kNoNode also for an attribute of the wrong kind, so the node itself is
  // tested: only a feature without a node keeps that status, and other failures become kAbsent.
  if (!sketch.IsDone())
    return I::Failed(sketch.status == FeatureStatus::kNoNode && node_ == nullptr
                         ? FeatureStatus::kNoNode
                         : FeatureStatus::kAbsent);
  const auto absolute = Follow(*sketch.value, {{"AbsoluteAxis"}}, kObjectsRequired);
  if (!absolute.IsDone() || !(*absolute.value)->HasAttribute("DataBloc"))
    return I::Failed(FeatureStatus::kAbsent);
  InsertionAxis read;
  const std::span<const double> block = (*absolute.value)->GetValue("DataBloc").Doubles();
  // The block holds both directions; a shorter one is read as far as it goes.
  std::copy_n(block.begin(), std::min(block.size(), read.axis.size()), read.axis.begin());

  const CC5SpecObject* toward = (*sketch.value)->GetObjectAttribute("InsertionDirection");
  // From here on the axis is known, and this failure carries it along, so a caller can still use
  // the axis when only the direction is missing. Failures inside fromSupport are the exception and
  // carry nothing.
  if (toward == nullptr) return {FeatureStatus::kAbsent, read};
  const std::string_view name = toward->GetName();
  constexpr std::array<std::pair<std::string_view, std::array<double, 3>>, 3> kPlanes{{
      {"xy-plane", {0.0, 0.0, 1.0}},
      {"yz-plane", {1.0, 0.0, 0.0}},
      {"zx-plane", {0.0, 1.0, 0.0}},
  }};
  // The three planes are known by name alone, so they need neither a reader nor the part's
  // geometry.
  for (const auto& [plane, normal] : kPlanes)
    if (name == plane) {
      read.direction = normal;
      return I::Of(read);
    }

  // A support's block: its horizontal direction, then its vertical one.
  const auto fromSupport = [&](const CC5SpecObject& support, std::size_t from,
                               FeatureStatus missing) -> I {
    const CC5SpecAttribute* data = support.FindAttribute("DataBloc");
    if (data == nullptr) return I::Failed(missing);
    if (!data->value.HasValue()) return I::Failed(FeatureStatus::kNoValue);
    const std::span<const double> values = data->value.Doubles();
    // Only the direction asked for has to be there: three values are enough for the horizontal
    // one, and the vertical one needs six.
    if (values.size() < from + 3) return I::Failed(FeatureStatus::kWrongKind);
    std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(from), 3, read.direction.begin());
    return I::Of(read);
  };
  if (name == "HDirection" || name == "VDirection") {
    const CC5SpecObject* support = toward->GetParent();
    if (support == nullptr) return {FeatureStatus::kAbsent, read};
    if (support->GetTypeName().empty()) return {FeatureStatus::kNoNode, read};
    if (support->GetTypeName() != "SketchSupport") return {FeatureStatus::kAbsent, read};
    // The vertical direction starts at value 3, after the three of the horizontal one. A support
    // without a block is kMissing here, but kAbsent when the support itself is the direction.
    return fromSupport(*support, name == "VDirection" ? 3 : 0, FeatureStatus::kMissing);
  }
  // A support named as the direction stands for its horizontal one. An axis line is kept out of
  // this branch so that its tangent is taken further down.
  if (name != "GSMAxisLine" && toward->GetTypeName() == "SketchSupport")
    return fromSupport(*toward, 0, FeatureStatus::kAbsent);
  FeatureStatus unresolved = FeatureStatus::kNoReader;
  if (toward->GetTypeName() == "Sketch") {
    // The sketch's normal, H x V, stands when nothing better is found.
    const auto& a = read.axis;
    // With H {1,0,0} and V {0,1,0} this gives {0,0,1}. It is only provisional: a direction found
    // below replaces it.
    read.direction = {a[1] * a[5] - a[2] * a[4], a[2] * a[3] - a[0] * a[5],
                      a[0] * a[4] - a[1] * a[3]};
    // The sketch's normal goes out under kAbsent, not as done, so a host that wants it has to read
    // the value despite the status. For other elements kNoReader comes with a zero direction.
    unresolved = FeatureStatus::kAbsent;
  }
  std::optional<Vec3> found = GeometryDirection(shape_, *toward);
  // An edge, a line or an axis: the tangent of its segment at its start.
  if (!found) found = EdgeTangent(FindSegmentOf(*toward, shape_.GetContext()));
  if (!found) return {unresolved, read};
  // The length depends on the source: a normal or an output's direction is a unit vector, whereas
  // a tangent keeps the length of its derivative. Callers that need a unit vector must normalise
  // it.
  read.direction = {found->x, found->y, found->z};
  return I::Of(read);
}

Answer<Vec3> CC5UdfFeature::GetInsertionPoint() const {
  const auto sketch = InsertionSketch();
  // Every failure to find the sketch is kAbsent here, a missing node included, where
  // GetInsertionAxis keeps kNoNode apart.
  if (!sketch.IsDone()) return Answer<Vec3>::Failed(FeatureStatus::kAbsent);
  const CC5SpecObject* point = (*sketch.value)->GetObjectAttribute("InsertionPoint");
  const FeatureContext* context = shape_.GetContext();
  FeatureEntities* entities = context != nullptr ? context->entities : nullptr;
  if (point == nullptr || entities == nullptr) return Answer<Vec3>::Failed(FeatureStatus::kAbsent);
  // The point is read from the geometry of its result: the object gives a scope id, the id a
  // group, and the group its first vertex. Without a group the answer is kNoScope; a group without
  // a usable vertex answers kAbsent.
  CC5Group* group = entities->FindGroup(entities->FindScopeIdInGeometry(*point));
  if (group == nullptr) return Answer<Vec3>::Failed(FeatureStatus::kNoScope);
  const std::optional<Vec3> found = FirstVertexPoint(*group);
  return found ? Answer<Vec3>::Of(*found) : Answer<Vec3>::Failed(FeatureStatus::kAbsent);
}

Answer<int> CC5UdfFeature::GetActivity() const { return ActivityOf(node_); }

Answer<int> CC5UdfFeature::IsShown() const { return ShownStateOf(shape_); }

}  // namespace quilmora::v5
