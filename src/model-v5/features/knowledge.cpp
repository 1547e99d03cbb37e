// knowledge.cpp: bodies, knowledge parameters and relations.
#include "model-v5/features/knowledge.h"

#include <fmt/core.h>

#include <unordered_set>

#include "model-v5/documents/feature_iterator.h"
#include "model-v5/documents/feature_names.h"
#include "model-v5/documents/part_data.h"
#include "model-v5/features/feature_paths.h"
#include "model-v5/spec/spec_block.h"

namespace quilmora::v5 {
namespace {

using namespace knowledge_type;
using Visited = std::unordered_set<const CC5SpecObject*>;

// Sets of parameters nest through file links.
constexpr int kMaxSetDepth = 32;
// Bounds two walks: up through the owners of a parameter in `PathName`, and down through nested
// bodies in `Walk`.
constexpr int kMaxTreeDepth = 64;

bool IsParameterSet(const CC5SpecObject& object) {
  return object.IsAnyOf({kParameterSet, kListType});
}

// Literals and materials are left out, and so are the mechanical types 18 to 26, both ends
// included. Mechanical types 17 and 27 are therefore listed, and an index from 18 to 26 in another
// catalogue is listed too.
bool IsListedFeature(const CC5SpecObject& object) {
  constexpr int kFirstBrepReference = 18, kLastBrepReference = 26;
  const int family = object.GetCatalogIndex();
  if (family == catalog::kLiterals || family == catalog::kMaterial) return false;
  return family != catalog::kMechanical || object.GetTypeIndex() < kFirstBrepReference ||
         object.GetTypeIndex() > kLastBrepReference;
}

// Goes depth first, so the members of a nested set take the place of the set itself in the result.
// `visited` is shared by the whole descent: a set that links back to one of its holders is met a
// second time and skipped, which ends the loop before the depth limit has to.
void CollectFrom(const CC5SpecObject& holder, std::string_view attribute, Visited& visited,
                 int depth, std::vector<const CC5SpecObject*>& into) {
  if (depth > kMaxSetDepth) return;
  for (const CC5SpecObject* member : holder.GetObjects(attribute)) {
    // The catalogue is tested before the insertion, so only literals are ever marked as visited.
    if (!member->IsInCatalog(catalog::kLiterals) || !visited.insert(member).second) continue;
    if (!IsParameterSet(*member)) {
      into.push_back(member);
    } else if (member->HasAttribute("Components")) {
      CollectFrom(*member, "Components", visited, depth + 1, into);
    } else if (const CC5SpecObject* size = member->GetObjectAttribute("Size")) {
      // A set without components is represented by its size parameter. The size is marked as well,
      // or it would be listed twice when it is also reachable as a member.
      if (visited.insert(size).second) into.push_back(size);
    }
  }
}

// Instance 0 stands for no number here: "Length" with instance 0 stays "Length", and with instance
// 2 becomes "Length.2".
std::string WithInstance(const CC5SpecObject& object) {
  if (object.GetInstanceNumber() == 0) return std::string(object.GetName());
  return fmt::format("{}.{}", object.GetName(), object.GetInstanceNumber());
}

// The label is chosen by precedence. "CkeAliasName" wins by being present, even over the block's
// traits; without it, a tree whose traits do not label sets gets the bare name, and the others get
// a list's "Alias" or else the name with its instance.
std::string SetLabel(const CC5SpecObject& set) {
  if (set.HasAttribute("CkeAliasName")) return std::string(set.GetStringAttribute("CkeAliasName"));
  if (!set.GetBlock().Traits().labelsParameterSets) return std::string(set.GetName());
  if (set.IsOfType(kListType) && set.HasAttribute("Alias"))
    return std::string(set.GetStringAttribute("Alias"));
  return WithInstance(set);
}

// Puts the labels of the enclosing sets before the parameter's own name, innermost first, so
// "Length" in set "Inner" of set "Outer" becomes "Outer\Inner\Length". The climb ends at the first
// parent that is not a set, unlike in `PathName`, which goes on through features and bodies.
std::string ParameterName(const CC5SpecObject& literal) {
  std::string name;
  if (!literal.GetValue("name").Strings().empty())
    name = literal.GetValue("name").Strings().front();
  else if (literal.GetBlock().Traits().namesParametersWithInstance)
    name = WithInstance(literal);
  else
    name = literal.GetName();
  // The type name has to be filled in before the sets are added, because afterwards the name is no
  // longer empty and the gap would go unnoticed.
  if (name.empty()) name = literal.GetTypeName();
  int depth = 0;
  for (const CC5SpecObject* set = literal.GetParent();
       set != nullptr && IsParameterSet(*set) && depth < kMaxSetDepth;
       set = set->GetParent(), ++depth)
    name = SetLabel(*set) + "\\" + name;
  return name;
}

template <class From>
void AppendChoices(std::vector<ParameterValue>& values, std::span<const From> choices) {
  for (const From choice : choices) values.emplace_back(choice);
}

// A parameter as the user sees it in a relation: the path of the features that hold it.
std::string PathName(const CC5SpecObject& literal) {
  std::string name = literal.GetValue("name").Strings().empty()
                         ? std::string(literal.GetName())
                         : std::string(literal.GetValue("name").Strings().front());
  int depth = 0;
  // The main object is left out of the path, as it would start every name in the part.
  for (const CC5SpecObject* owner = literal.GetParent();
       owner != nullptr && owner != literal.GetBlock().GetMainObject() && depth < kMaxTreeDepth;
       owner = owner->GetParent(), ++depth) {
    const std::optional<std::string> label =
        IsParameterSet(*owner) ? SetLabel(*owner)
                               : GetFeatureName(*owner, {.mode = NameMode::kObject});
    // An owner without a label adds nothing to the path, not even a separator, and the climb goes
    // on above it.
    if (label && !label->empty()) name = *label + "\\" + name;
  }
  return name;
}

// "#1_" names the first parameter that the relation reads.
std::string ExpandBody(std::string_view body, SpecObjects inputs) {
  std::string text;
  for (std::size_t at = 0; at < body.size();) {
    // `end` stops at the first character after `at` that is not a digit, or at the end of the
    // text.
    std::size_t end = at + 1;
    while (end < body.size() && body[end] >= '0' && body[end] <= '9') ++end;
    // A reference needs at least one digit and the closing underscore. With inputs Length and
    // Width, "#2_*3" becomes "Width*3", while "#_" and "#2" are copied as they stand.
    if (body[at] == '#' && end > at + 1 && end < body.size() && body[end] == '_') {
      const std::size_t index = std::stoul(std::string(body.substr(at + 1, end - at - 1)));
      // References count from 1, so 0 and numbers past the last input match nothing. Such a
      // reference falls through to the copy below and stays readable in the text.
      if (index >= 1 && index <= inputs.size()) {
        text += PathName(*inputs[index - 1]);
        at = end + 1;
        continue;
      }
    }
    // Just one character is copied, so the search for a reference starts again at the very next
    // one.
    text += body[at++];
  }
  return text;
}

// A relation without an expression, such as a set of equivalent dimensions, is told by the
// parameters that it ties together.
Relation ReadParameterRelation(const CC5SpecObject& relation) {
  Relation read{.name = WithInstance(relation), .typeName = relation.GetTypeName()};
  // An empty alias counts as none and leaves the name with its instance in place.
  if (const std::string_view alias = relation.GetStringAttribute("MMAlias"); !alias.empty())
    read.name = alias;
  // The separator is put before each input but the first, so two inputs read "Length, Width" and
  // no inputs leave the text empty.
  for (const CC5SpecObject* input : relation.GetObjects("paramin"))
    read.text += (read.text.empty() ? "" : ", ") + PathName(*input);
  return read;
}

// Nothing is returned without an expression object, and `CollectRelations` takes that as the cue
// to try the parameter form. The name and type come from the expression, but the alias is looked
// up on the relation that holds it.
std::optional<Relation> ReadRelation(const CC5SpecObject& relation) {
  const CC5SpecObject* expression = relation.GetObjectAttribute("expression");
  if (expression == nullptr) return std::nullopt;
  Relation read{.name = WithInstance(*expression), .typeName = expression->GetTypeName()};
  if (const std::string_view alias = relation.GetStringAttribute("MMAlias"); !alias.empty())
    read.name = alias;
  read.text = ExpandBody(expression->GetStringAttribute("body"), relation.GetObjects("paramin"));
  // The output is added last, in front of the expanded body: "#1_*2" with input Length and output
  // Width reads "Width = Length*2". A relation with no output, such as a check, keeps the body
  // alone.
  if (const CC5SpecObject* out = relation.GetObjectAttribute("paramout"))
    read.text = PathName(*out) + " = " + read.text;
  return read;
}

// Lists a body before its contents, with a depth one less than theirs, so the flat list can be
// turned back into a tree. The order is that of each holder's feature list.
void Walk(const CC5SpecObject& holder, const FeatureContext* context, int depth, Visited& visited,
          std::vector<TreeFeature>& into) {
  if (depth > kMaxTreeDepth) return;
  for (const CC5SpecObject* member : holder.GetFeatureList()) {
    // The mark is set on the member, not on the hole that it may stand for. A body that can be
    // reached through two holders is listed and entered at the first one only.
    if (!IsListedFeature(*member) || !visited.insert(member).second) continue;
    const CC5SpecObject* node = holder.IsSolidBody() ? ResolveHoleType(*member) : member;
    // The entry keeps the listed member even when its reader was made from the type object of a
    // "Hole". A member for which the factory makes no reader is still listed, with an empty
    // reader.
    into.push_back({member, CC5FeatureFactory().Init(node, context).Create(), depth});
    if (member->IsBody()) Walk(*member, context, depth + 1, visited, into);
  }
}

}  // namespace

// The current value comes first in `values`, followed by the allowed choices, if any. A text "A"
// with choices "A" and "B" gives "A", "A", "B", so a reader of the choices has to skip the first
// entry.
Answer<KnowledgeParameter> ReadKnowledgeParameter(const CC5SpecObject& literal) {
  using A = Answer<KnowledgeParameter>;
  KnowledgeParameter parameter{.name = ParameterName(literal), .typeName = literal.GetTypeName()};
  // Both bounds are needed; a tolerance with fewer than two numbers leaves the field as it was
  // initialised.
  if (const std::span<const double> tolerance = literal.GetValue("Tolerance").Doubles();
      tolerance.size() >= 2)
    parameter.tolerance = {tolerance[0], tolerance[1]};

  const CC5SpecVal& value = literal.GetLiteralValue();
  const CC5SpecVal& choices = literal.GetValue("ListOfValues");
  if (value.GetCount() == 0) return A::Failed(FeatureStatus::kAbsent);
  // Each branch asks for the type and for a value of the matching kind. A literal whose value is
  // of another kind falls through, so an integer parameter that stores a double is read as a real.
  if (literal.IsOfType(spec_type::kString) && !value.Strings().empty()) {
    parameter.kind = ParameterKind::kText;
    parameter.values.emplace_back(std::string(value.Strings().front()));
    for (const std::string_view choice : choices.Strings())
      parameter.values.emplace_back(std::string(choice));
  } else if (literal.IsOfType(kBoolean) && !value.Ints().empty()) {
    // A V5 boolean is 1 for false and 2 for true; hosts have always been told it with status 0.
    const int stored = value.Ints().front();
    parameter.kind = ParameterKind::kBoolean;
    // Stored 1 becomes 0 and stored 2 becomes 1, while a negative number becomes -1.
    parameter.values.emplace_back(stored == 1 ? 0 : stored < 0 ? -1 : 1);
    // The answer carries a value although its status is not done, so `IsDone()` is false for a
    // boolean. Callers have to test `value` instead, or they lose these parameters.
    return {FeatureStatus::kAbsent, std::move(parameter)};
  } else if (literal.IsOfType(kInteger) && !value.Ints().empty()) {
    parameter.kind = ParameterKind::kInteger;
    parameter.values.emplace_back(value.Ints().front());
    // The choices of an integer are stored as doubles, and the cast drops any fraction.
    for (const double choice : choices.Doubles())
      parameter.values.emplace_back(static_cast<int>(choice));
  } else if (!value.Doubles().empty()) {
    parameter.kind = ParameterKind::kReal;
    parameter.values.emplace_back(value.Doubles().front());
    AppendChoices(parameter.values, choices.Doubles());
  } else {
    return A::Failed(FeatureStatus::kAbsent);
  }
  return A::Of(std::move(parameter));
}

// `visited` is new for each call, so a literal appears once per holder however many sets name it.
std::vector<const CC5SpecObject*> CollectParameterNodes(const CC5SpecObject& holder) {
  std::vector<const CC5SpecObject*> nodes;
  Visited visited;
  CollectFrom(holder, "_FtrList", visited, 0, nodes);
  return nodes;
}

Answer<std::vector<const CC5SpecObject*>> CC5BodyReader::GetFeatures() const {
  using A = Answer<std::vector<const CC5SpecObject*>>;
  if (node_ == nullptr) return A::Failed(FeatureStatus::kNoNode);
  const CC5SpecAttribute* list = node_->FindAttribute("_FtrList");
  if (list == nullptr) return A::Failed(FeatureStatus::kMissing);
  if (!list->value.HasValue()) return A::Failed(FeatureStatus::kNoValue);
  // An object that the list names but the tree lacks keeps its place, as a null entry.
  const SpecObjects members = list->value.Objects();
  // Positions in this list are the indices that the other methods of the reader take. Types that
  // are not listed are dropped and shift the later ones down, but a null entry uses up an index.
  std::vector<const CC5SpecObject*> features;
  std::size_t unresolved = 0;
  // The loop runs one step past the last member so that gaps at the end are placed too. With
  // members A and B and gaps at 1 and 2, the result is A, null, B, null. The gap positions have to
  // be in ascending order, as `unresolved` only moves forward.
  for (std::size_t i = 0; i <= members.size(); ++i) {
    for (; unresolved < list->unresolvedAt.size() && list->unresolvedAt[unresolved] == i;
         ++unresolved)
      features.push_back(nullptr);
    if (i < members.size() && IsListedFeature(*members[i])) features.push_back(members[i]);
  }
  return A::Of(std::move(features));
}

Answer<const CC5SpecObject*> CC5BodyReader::FeatureAt(int index) const {
  using A = Answer<const CC5SpecObject*>;
  // A list that cannot be read gives the same code as a bad index, so the reason that
  // `GetFeatures` gave is not passed on.
  const auto features = GetFeatures();
  if (!features.IsDone() || index < 0 || static_cast<std::size_t>(index) >= features.value->size())
    return A::Failed(FeatureStatus::kOutOfRange);
  const CC5SpecObject* feature = (*features.value)[static_cast<std::size_t>(index)];
  return feature != nullptr ? A::Of(feature) : A::Failed(FeatureStatus::kNoNode);
}

Answer<const CC5SpecObject*> CC5BodyReader::MappedFeatureAt(int index) const {
  // `FeatureAt` answers `kNoNode` only for a null entry of a list that was read, so `node_` is set
  // when the next test uses it. A reader without a node has already answered `kOutOfRange`.
  Answer<const CC5SpecObject*> feature = FeatureAt(index);
  // A solid body finds its features through a map of the objects that it lists.
  if (feature.status == FeatureStatus::kNoNode && node_->IsSolidBody())
    feature.status = FeatureStatus::kNotMapped;
  return feature;
}

// Within a solid body, a "Hole" is replaced by its type object before the reader is made, just as
// `Walk` does, so both give a reader of the same node.
Answer<CC5Shape> CC5BodyReader::GetFeature(int index) const {
  const Answer<const CC5SpecObject*> feature = MappedFeatureAt(index);
  if (!feature.IsDone()) return Answer<CC5Shape>::Failed(feature.status);
  return shape_.ReaderOf(Answer<const CC5SpecObject*>::Of(
      node_->IsSolidBody() ? ResolveHoleType(**feature.value) : *feature.value));
}

Answer<CC5BodyReader::FeatureState> CC5BodyReader::GetFeatureState(int index) const {
  using A = Answer<FeatureState>;
  const Answer<const CC5SpecObject*> feature = MappedFeatureAt(index);
  if (!feature.IsDone()) return A::Failed(feature.status);
  FeatureState state{.active = (*feature.value)->IsActive() ? 1 : 0};
  const FeatureContext* context = shape_.GetContext();
  // Visibility is looked up only for an active feature and only when there is part data; otherwise
  // `shown` keeps its default.
  if (state.active != 0 && context != nullptr && context->partData != nullptr)
    state.shown = context->partData->GetVisibility().IsFeatureShown(**feature.value) ? 1 : 0;
  return A::Of(state);
}

// Reads the node's own flag, where `GetFeatureState` asks the part's visibility, so the two can
// differ. It also goes through `FeatureAt`, so a null entry of a solid body answers `kNoNode` here
// and `kNotMapped` there.
Answer<int> CC5BodyReader::GetFeatureVisibility(int index) const {
  const Answer<const CC5SpecObject*> feature = FeatureAt(index);
  if (!feature.IsDone()) return Answer<int>::Failed(feature.status);
  return Answer<int>::Of((*feature.value)->IsVisible() ? 1 : 0);
}

Answer<int> CC5BodyReader::GetFeatureActivity(int index) const {
  const Answer<const CC5SpecObject*> feature = FeatureAt(index);
  if (!feature.IsDone()) return Answer<int>::Failed(feature.status);
  return Answer<int>::Of((*feature.value)->IsActive() ? 1 : 0);
}

std::unique_ptr<CC5Iterator> CC5BodyReader::GetFeatureIterator(int shapeKind) const {
  if (node_ == nullptr) return nullptr;
  return CC5Iterator::OverFeature(shapeKind, *node_, shape_.GetContext());
}

Answer<std::vector<KnowledgeParameter>> CC5BodyReader::GetParameters() const {
  using A = Answer<std::vector<KnowledgeParameter>>;
  // A body whose list is missing or has no value is a failure, whereas a list that holds no
  // parameters is done with an empty result. `CollectParameterNodes` alone could not tell these
  // apart.
  if (node_ == nullptr) return A::Failed(FeatureStatus::kNoNode);
  const CC5SpecAttribute* list = node_->FindAttribute("_FtrList");
  if (list == nullptr) return A::Failed(FeatureStatus::kMissing);
  if (!list->value.HasValue()) return A::Failed(FeatureStatus::kNoValue);
  std::vector<KnowledgeParameter> parameters;
  // Testing `value` and not `IsDone()` keeps the booleans, which come with status 0.
  for (const CC5SpecObject* literal : CollectParameterNodes(*node_))
    if (Answer<KnowledgeParameter> read = ReadKnowledgeParameter(*literal); read.value)
      parameters.push_back(std::move(*read.value));
  return A::Of(std::move(parameters));
}

Answer<int> CC5BodyReader::GetShowState() const { return ShownStateOf(shape_); }

Answer<int> CC5BodyReader::GetTransparency() const {
  if (node_ == nullptr) return Answer<int>::Failed(FeatureStatus::kNoNode);
  const std::optional<int> found = node_->FindInheritedTransparency();
  return found ? Answer<int>::Of(*found) : Answer<int>::Failed(FeatureStatus::kAbsent);
}

// An empty body counts as active. Null entries count as inactive, so a list of nothing but
// unresolved objects answers 0.
Answer<int> CC5BodyReader::IsAnyFeatureActive() const {
  const auto features = GetFeatures();
  if (!features.IsDone()) return Answer<int>::Failed(features.status);
  if (features.value->empty()) return Answer<int>::Of(1);
  return Answer<int>::Of(std::ranges::any_of(*features.value,
                                             [](const CC5SpecObject* feature) {
                                               return feature != nullptr && feature->IsActive();
                                             })
                             ? 1
                             : 0);
}

Answer<CC5TechnologicalResultsBody> CC5BodyReader::GetTechnologicalResults() const {
  using A = Answer<CC5TechnologicalResultsBody>;
  if (node_ == nullptr) return A::Failed(FeatureStatus::kNoNode);
  // The second attribute is consulted only when the first names no objects. The count serves just
  // to tell whether there is any output.
  const std::size_t outputs = !node_->GetObjects("CATTechnoResultOutput").empty()
                                  ? node_->GetObjects("CATTechnoResultOutput").size()
                                  : node_->GetObjects("CATTechnoResultOutput2").size();
  const FeatureContext* context = shape_.GetContext();
  const CC5SpecBlock* block = context != nullptr ? context->technoResults : nullptr;
  // Lack of a results container, or of an entry for this body, answers absent whether or not the
  // body has outputs. Only once an entry is found do missing outputs or a missing results object
  // become `kNoNode`.
  if (block == nullptr) return A::Failed(FeatureStatus::kAbsent);
  const int entry = block->FindTechnoResultBody(node_->GetId());
  if (entry == 0) return A::Failed(FeatureStatus::kAbsent);
  const CC5SpecObject* results = block->FindObjectById(entry);
  if (results == nullptr || outputs == 0) return A::Failed(FeatureStatus::kNoNode);
  return A::Of(CC5TechnologicalResultsBody(shape_, results));
}

Answer<int> CC5BodyReader::IsRootBody() const {
  if (node_ == nullptr) return Answer<int>::Failed(FeatureStatus::kNoNode);
  // The path holds the bodies above this one, so an empty path marks a root.
  return Answer<int>::Of(node_->GetBlock().GetBodyTree().GetPath(*node_).empty() ? 1 : 0);
}

Answer<int> CC5BodyReader::GetActiveShowState() const {
  const Answer<int> shown = GetShowState();
  // Failures and a hidden state are passed on unchanged; only a shown body is asked whether it is
  // active.
  if (!shown.IsDone() || *shown.value == 0) return shown;
  return Answer<int>::Of(
      shape_.GetContext()->partData->GetVisibility().IsFeatureActive(*node_) ? 1 : 0);
}

// Tells whether the feature is seen through, as 0 or 1, and not the degree that the body's own
// `GetTransparency` answers. The opaque kinds are settled first, then Booleans, then whatever the
// feature inherits.
Answer<int> CC5BodyReader::GetFeatureTransparency(int index) const {
  const auto features = GetFeatures();
  if (!features.IsDone() || index < 0 || static_cast<std::size_t>(index) >= features.value->size())
    return Answer<int>::Failed(FeatureStatus::kOutOfRange);
  const CC5SpecObject* feature = (*features.value)[static_cast<std::size_t>(index)];
  if (feature == nullptr) return Answer<int>::Failed(FeatureStatus::kNoNode);
  // Sketches, points, lines, planes and the other wireframe are drawn opaque.
  constexpr std::pair<int, int> kOpaqueWireframe[] = {{10, 51}, {81, 187}};
  // Both ends of each range count: hybrid-shape types 51 and 81 are opaque, while 52 and 80 go on
  // to the tests below. Sketcher features are opaque whatever their type.
  const bool opaque =
      feature->IsInCatalog(catalog::kSketcher) ||
      (feature->IsInCatalog(catalog::kHybridShape) &&
       std::ranges::any_of(kOpaqueWireframe, [type = feature->GetTypeIndex()](const auto& range) {
         return type >= range.first && type <= range.second;
       }));
  if (opaque) return Answer<int>::Of(0);
  // A Boolean of a solid body is seen through where the body that it adds is.
  if (node_->IsSolidBody() && feature->IsBooleanFeature())
    if (const CC5SpecObject* tool = feature->GetObjectAttribute("ToolList");
        tool != nullptr && tool->FindInheritedTransparency())
      return Answer<int>::Of(1);
  // A Boolean whose tool inherits no transparency also ends here and is judged by its own.
  return Answer<int>::Of(feature->FindInheritedTransparency() ? 1 : 0);
}

Answer<const CC5SpecObject*> CC5BodyReader::GetResultObject() const {
  using A = Answer<const CC5SpecObject*>;
  if (node_ == nullptr) return A::Failed(FeatureStatus::kNoNode);
  const FeatureContext* context = shape_.GetContext();
  if (context == nullptr || context->partData == nullptr) return A::Failed(FeatureStatus::kAbsent);
  const CC5SpecObject* result = context->partData->GetResults().FindLastResult(*node_);
  return result != nullptr ? A::Of(result) : A::Failed(FeatureStatus::kAbsent);
}

Answer<CC5Entity*> CC5BodyReader::GetResultEntity() const {
  const Answer<const CC5SpecObject*> result = GetResultObject();
  if (!result.IsDone()) return Answer<CC5Entity*>::Failed(result.status);
  // Context and part data need no test here, because `GetResultObject` succeeds only when both
  // exist.
  CC5Entity* entity = shape_.GetContext()->partData->FindEntityForSpec(**result.value);
  return entity != nullptr ? Answer<CC5Entity*>::Of(entity)
                           : Answer<CC5Entity*>::Failed(FeatureStatus::kNoScope);
}

Answer<std::string> CC5TechnologicalResultsBody::GetDisplayName() const {
  const CC5SpecObject* output = body_.GetNode()->GetObjectAttribute("CATTechnoResultOutput");
  if (output == nullptr) return Answer<std::string>::Failed(FeatureStatus::kNoNode);
  // A missing alias gets the default label, but an alias that is present without a readable string
  // is reported as a failure.
  if (!output->HasAttribute("MMAlias")) return Answer<std::string>::Of("Technological Results");
  const Answer<std::string_view> alias = ReadString(output, "MMAlias");
  if (!alias.IsDone()) return Answer<std::string>::Failed(alias.status);
  return Answer<std::string>::Of(std::string(*alias.value));
}

Answer<int> CC5TechnologicalResultsBody::GetResultCount() const {
  const CC5SpecAttribute* list = results_->FindAttribute("TechnoResultListTR");
  // No list means no results, which is a valid count of 0; a list without a value is a failure.
  if (list == nullptr) return Answer<int>::Of(0);
  if (!list->value.HasValue()) return Answer<int>::Failed(FeatureStatus::kNoValue);
  return Answer<int>::Of(static_cast<int>(list->value.Objects().size()));
}

Answer<CC5Shape> CC5TechnologicalResultsBody::GetResult(std::size_t index) const {
  const auto result = Follow(results_, {{"TechnoResultListTR", index}});
  if (!result.IsDone()) return Answer<CC5Shape>::Failed(result.status);
  const Answer<CC5Shape> reader = body_.ReaderOf(result);
  // Any failure to make the reader is told as `kNoFactoryReader`, while a failure to reach the
  // result keeps the code from `Follow`, such as `kNoNode` for an index past the end of a filled
  // list.
  return reader.IsDone() ? reader : Answer<CC5Shape>::Failed(FeatureStatus::kNoFactoryReader);
}

std::vector<Relation> CollectRelations(const CC5SpecBlock& tree) {
  // What the user made lies in the part's relation sets; a relation elsewhere, such as the
  // symmetry of a pad's limits, belongs to its feature.
  std::unordered_set<const CC5SpecObject*> listed;
  // This pass has to finish before the next one starts, since a relation may come earlier among
  // the entries than the set that lists it.
  for (const CC5SpecObject& object : tree.GetEntries())
    if (object.IsOfType(kRelationSet))
      for (const CC5SpecObject* component : object.GetObjects("Components"))
        listed.insert(component);
  std::vector<Relation> relations;
  for (const CC5SpecObject& object : tree.GetEntries()) {
    if (!object.IsInCatalog(catalog::kLiterals)) continue;
    // A relation with an expression is taken wherever it lies. Membership of a set decides only
    // for those without one, which also need a "paramin" to be told by.
    if (std::optional<Relation> relation = ReadRelation(object))
      relations.push_back(std::move(*relation));
    else if (listed.contains(&object) && object.HasAttribute("paramin"))
      relations.push_back(ReadParameterRelation(object));
  }
  return relations;
}

std::string_view FeatureTypeName(const CC5SpecObject& feature) {
  // The catalogue's type name comes first, then the name stored with the feature, and its own name
  // as the last resort.
  if (const std::string_view listed = feature.GetTypeName(); !listed.empty()) return listed;
  const std::string_view stored = feature.GetStoredTypeName();
  return stored.empty() ? feature.GetName() : stored;
}

std::vector<TreeFeature> WalkPartFeatures(const CC5SpecBlock& tree, const FeatureContext* context) {
  std::vector<TreeFeature> features;
  Visited visited;
  // The part itself is not listed; its direct members have depth 0. A tree without a main object
  // gives an empty list.
  if (const CC5SpecObject* part = tree.GetMainObject()) Walk(*part, context, 0, visited, features);
  return features;
}

std::vector<KnowledgeParameter> CollectPartParameters(const CC5SpecBlock& tree,
                                                      const FeatureContext* context) {
  std::vector<KnowledgeParameter> parameters;
  const CC5SpecObject* part = tree.GetMainObject();
  if (part == nullptr) return parameters;
  // The part's own parameters come first, then those of each body in the order of the walk.
  // `CollectFrom` enters parameter sets but not bodies, so every body has to be added as a holder
  // of its own.
  std::vector<const CC5SpecObject*> holders{part};
  for (const TreeFeature& feature : WalkPartFeatures(tree, context))
    if (feature.node->IsBody()) holders.push_back(feature.node);
  for (const CC5SpecObject* holder : holders)
    for (const CC5SpecObject* literal : CollectParameterNodes(*holder))
      if (Answer<KnowledgeParameter> read = ReadKnowledgeParameter(*literal); read.value)
        parameters.push_back(std::move(*read.value));
  return parameters;
}

}  // namespace quilmora::v5
