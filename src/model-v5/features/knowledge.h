// knowledge.h: the bodies of a part, their features and parameters, and the part's relations.
#pragma once
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "model-v5/features/feature_reader.h"

namespace quilmora::v5 {

class CC5Iterator;
class CC5SpecBlock;

namespace knowledge_type {
inline constexpr SpecType kParameterSet{catalog::kLiterals, 177};
inline constexpr SpecType kListType{catalog::kLiterals, 232};
inline constexpr SpecType kInteger{catalog::kLiterals, 4};
inline constexpr SpecType kBoolean{catalog::kLiterals, 44};
inline constexpr SpecType kRelationSet{catalog::kLiterals, 43};
}  // namespace knowledge_type

enum class ParameterKind { kInteger = 0, kReal = 1, kText = 2, kBoolean = 3 };

using ParameterValue = std::variant<int, double, std::string>;

struct KnowledgeParameter {
  std::string name;  // With the labels of the sets that hold it: "Set\Params\Length.1".
  ParameterKind kind = ParameterKind::kReal;
  std::string_view typeName;  // As the catalogue names it: "LENGTH", "String" ...
  // Its own value first, then those that it may take.
  std::vector<ParameterValue> values;
  std::optional<std::pair<double, double>> tolerance;
  // In a hole's or thread's list, kAbsent for a literal without a value: it keeps its place,
  // named alone.
  FeatureStatus status = FeatureStatus::kDone;
};

// A knowledge parameter of a literal; a boolean is read, but answers kAbsent as it always has.
Answer<KnowledgeParameter> ReadKnowledgeParameter(const CC5SpecObject& literal);

// The literals of a feature list, with parameter sets and lists opened depth first.
std::vector<const CC5SpecObject*> CollectParameterNodes(const CC5SpecObject& holder);

// The technological results of one body: its holes and threads as results, kept in a container
// of their own.
class CC5TechnologicalResultsBody {
 public:
  CC5TechnologicalResultsBody(const CC5Shape& body, const CC5SpecObject* results)
      : body_(body), results_(results) {}

  // What the body's output calls them, else "Technological Results".
  Answer<std::string> GetDisplayName() const;
  Answer<int> GetResultCount() const;
  Answer<CC5Shape> GetResult(std::size_t index) const;

 private:
  CC5Shape body_;
  const CC5SpecObject* results_;
};

// A solid body or a geometrical set.
class CC5BodyReader {
 public:
  explicit CC5BodyReader(const CC5Shape& shape) : shape_(shape), node_(shape.GetNode()) {}

  // Its features in list order, without its literals, materials and B-rep references. A null
  // entry stands for an object that the list names but the tree lacks.
  Answer<std::vector<const CC5SpecObject*>> GetFeatures() const;
  // A "Hole" of a solid body comes back as the reader of its type object.
  Answer<CC5Shape> GetFeature(int index) const;
  struct FeatureState {
    int active = 0;
    int shown = 0;  // Only told of an active feature.
  };
  Answer<FeatureState> GetFeatureState(int index) const;
  Answer<int> GetFeatureVisibility(int index) const;
  Answer<int> GetFeatureActivity(int index) const;
  // An iterator that holds the reader of the body's first feature when that is of the kind
  // asked for; null without a node.
  std::unique_ptr<CC5Iterator> GetFeatureIterator(int shapeKind) const;
  Answer<std::vector<KnowledgeParameter>> GetParameters() const;
  // Whether the part shows the body, by its own rules of visibility.
  Answer<int> GetShowState() const;
  // The transparency that the body has or inherits; kAbsent when none is set.
  Answer<int> GetTransparency() const;
  // 1 when any listed feature is active, or none is listed; a geometrical set's features may all
  // be deactivated.
  Answer<int> IsAnyFeatureActive() const;
  // The holes and threads that the part's technological results keep for the body.
  Answer<CC5TechnologicalResultsBody> GetTechnologicalResults() const;
  // 1 for a body of the part itself, 0 for one inserted into another body.
  Answer<int> IsRootBody() const;
  // The show state, and 0 when the body is deactivated or lies in a deactivated one.
  Answer<int> GetActiveShowState() const;
  // 1 when the feature at the index, or what holds it, sets a transparency; sketches and
  // wireframe are never seen through.
  Answer<int> GetFeatureTransparency(int index) const;
  // The object whose geometry is the body's current result, and the part's entity of it.
  Answer<const CC5SpecObject*> GetResultObject() const;
  Answer<CC5Entity*> GetResultEntity() const;

 private:
  // The listed feature at the index: kOutOfRange past the list, kNoNode for a null entry.
  Answer<const CC5SpecObject*> FeatureAt(int index) const;
  // The same, but kNotMapped for a null entry of a solid body.
  Answer<const CC5SpecObject*> MappedFeatureAt(int index) const;

  CC5Shape shape_;
  const CC5SpecObject* node_;
};

// One formula, rule, check or other relation.
struct Relation {
  std::string name;
  std::string text;  // As written, with the parameters by name.
  std::string_view typeName;
};

std::vector<Relation> CollectRelations(const CC5SpecBlock& tree);

// One feature of the tree, in tree order; no reader for a kind that none reads.
struct TreeFeature {
  const CC5SpecObject* node;
  std::optional<CC5Shape> reader;
  int depth;  // 0 for a body of the part, 1 for a feature in it, and so on.
};

// What a feature is called by kind: its catalogue type, else the class name that its type stores,
// else its own stored name.
std::string_view FeatureTypeName(const CC5SpecObject& feature);

// The part's features, each body followed by what it holds.
std::vector<TreeFeature> WalkPartFeatures(const CC5SpecBlock& tree, const FeatureContext* context);

// The parameters of the part itself and of each of its bodies, in tree order.
std::vector<KnowledgeParameter> CollectPartParameters(const CC5SpecBlock& tree,
                                                      const FeatureContext* context);

}  // namespace quilmora::v5
