// feature_attributes_corpus_test.cpp: what info shows of each real feature is whole and sane.
#include <fmt/core.h>

#include <cmath>
#include <map>
#include <set>

#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/features/feature_attributes.h"
#include "model-v5/features/knowledge.h"
#include "model-v5/features/part_context.h"
#include "model-v5/features/solid_readers.h"
#include "model-v5/product/product.h"
#include "model-v5/spec/spec_block.h"
#include "support/corpus.h"

namespace quilmora::v5 {
namespace {

// The kinds whose every feature must show values.
const std::set<std::string_view> kValued = {"Pad",
                                            "Pocket",
                                            "Shaft",
                                            "Groove",
                                            "SimpleHole",
                                            "TaperedHole",
                                            "CounterSunkHole",
                                            "CounterBoredHole",
                                            "CounterDrilledHole",
                                            "Thread",
                                            "Rib",
                                            "Slot",
                                            "Stiffener",
                                            "MultiPad",
                                            "MultiPocket",
                                            "Shell",
                                            "Thickness",
                                            "EdgeFillet",
                                            "Chamfer",
                                            "Draft",
                                            "RectPattern",
                                            "CircPatt",
                                            "UserPatt",
                                            "Mirror"};

// An int attribute under one of these names must be at least 1 in CheckFeature. Ints under other
// names, such as flags for which 0 is a valid answer, pass there without a range check.
const std::set<std::string_view> kCounts = {"FirstCount", "SecondCount", "AngularCount",
                                            "RadialCount", "CopyCount"};

// One instance is passed by reference through the whole test, so the totals span the parts listed
// on their own and those reached through products. A part placed several times in a product is
// opened and counted once for each placement.
struct Figures {
  // `features` counts only readers whose kind is in kValued. `parameters` is raised from two
  // places, CheckLimitParameter and CheckParameters, once for each stored value that is compared.
  int features = 0, valued = 0, lengths = 0, counts = 0, limits = 0, parameters = 0;
  // The two unknown counts never overlap: a node of an unknown catalogue leaves CheckType before
  // its type index is looked at. `nodes` includes both.
  int unknownTypes = 0, unknownCatalogues = 0, nodes = 0;
  int prisms = 0, prismsWithFaces = 0;  // Pads and pockets, and those whose result faces are found.
  int patterns = 0, patternsWithItems = 0;  // Patterns that store an item, and those that show it.
  std::map<std::string, int, std::less<>> byKind;
};

// A limit fails if its type is empty or the word "Unknown". Its length is optional, so callers
// check that separately, and only when it is there.
void CheckLimit(const LimitAttribute& limit, const std::string& where, Figures& figures) {
  ++figures.limits;
  EXPECT_FALSE(limit.type.empty() || limit.type == "Unknown") << where;
}

// A bound of 0 means that no size is known, and then the length need only be finite. The sign is
// ignored: with a bound of 500, a length of -480 passes and 501 fails.
void CheckLength(double length, double bound, const std::string& where, Figures& figures) {
  ++figures.lengths;
  EXPECT_TRUE(std::isfinite(length)) << where;
  if (bound > 0.0) {
    EXPECT_LE(std::abs(length), bound) << where << " " << length;
  }
}

// The literal that holds a limit's length answers as a knowledge parameter with the same value.
// The holder is a pad or pocket, or a domain of a multi-pad or multi-pocket.
void CheckLimitParameter(const CC5SpecObject* holder, std::string_view which,
                         const LimitAttribute& shown, const std::string& where, Figures& figures) {
  using namespace feature_type;
  // The attribute's own name serves as the first step of the path, so the limit must be shown
  // under the name by which the holder refers to it. The second step goes from that limit to its
  // length literal.
  const auto literal = Follow(holder, {{which, 0, kLimit}, {"Length", 0, kLength}});
  // A limit without a stored literal or without a shown length has nothing to compare. It returns
  // before the count is raised, so `parameters` tells how many comparisons were really tried.
  if (!literal.IsDone() || !shown.length) return;
  const Answer<KnowledgeParameter> parameter = ReadKnowledgeParameter(**literal.value);
  if (!parameter.IsDone() || parameter.value->values.empty()) return;
  ++figures.parameters;
  // Only the first value is compared, and it must be held as a double. An int or a string there
  // fails the assertion, which leaves this function alone; the caller goes on to the next
  // attribute.
  const double* value = std::get_if<double>(&parameter.value->values.front());
  ASSERT_NE(value, nullptr) << where;
  EXPECT_NEAR(*value, *shown.length, 1e-9 * std::max(1.0, std::abs(*value))) << where;
}

// The literals that hold a feature's values, by the names that the part gives them, and the
// attribute that shows each value. A rectangular pattern's counts are left out: without a
// direction its count is 1 whatever its literal holds.
constexpr std::pair<std::string_view, std::string_view> kSameValue[] = {
    {"FirstAngle", "EndAngle"},
    {"SecondAngle", "StartAngle"},
    {"ThickThin1", "ThinThickness1"},
    {"ThickThin2", "ThinThickness2"},
    {"AngularNumber", "AngularCount"},
    {"RadialNumber", "RadialCount"},
    {"AngularStep", "AngularStep"},
    {"RadialStep", "RadialStep"},
    {"AngularPosition", "AngularPosition"},
    {"RadialPosition", "RadialPosition"},
    {"AngleXY", "AngleXY"},
    {"Step1", "FirstStep"},
    {"Step2", "SecondStep"},
    {"Nu", "FirstPosition"},
    {"Nv", "SecondPosition"},
    {"Angle", "Angle"},
    {"Radius", "Radius"},
    {"IntOffset", "InnerOffset"},
    {"ExtOffset", "OuterOffset"},
    {"ThicknessParm", "Thickness"},
    {"ThicknessTop", "ThicknessTop"},
    {"Thickness", "Thickness"},
    {"Diameter", "Diameter"},
    {"Pas", "ThreadPitch"},
    {"DiameterThread", "ThreadDiameter"},
    {"ThreadingDepth", "ThreadDepth"},
    {"Depth", "Depth"},
    {"Pitch", "Pitch"},
    {"SupportDiameter", "SupportDiameter"},
    {"SupportDepth", "SupportDepth"},
    {"ThreadDescription", "ThreadDescription"},
};

// What a feature's own literals hold, read as knowledge parameters: those that its reader lists,
// else those of its feature list.
std::vector<std::pair<std::string, ParameterValue>> LiteralValues(const CC5Shape& reader,
                                                                  const FeatureAttributes& read) {
  std::vector<std::pair<std::string, ParameterValue>> values;
  // Takes the first value of a parameter and drops a parameter that has none, so each pair in the
  // result holds a value. The name is copied, since the view passed in may point into a longer
  // string.
  const auto add = [&values](std::string_view name, const KnowledgeParameter& parameter) {
    if (!parameter.values.empty()) values.emplace_back(std::string(name), parameter.values[0]);
  };
  // The reader's own list takes precedence. Once it exists the function returns from this branch,
  // even with an empty result, so the two sources are never mixed.
  if (const FeatureAttribute* listed = read.Find("Parameters")) {
    for (const KnowledgeParameter& parameter :
         std::get<std::vector<KnowledgeParameter>>(listed->value)) {
      // Keeps the text between the last backslash and the first dot after it:
      // `Body\Hole.1\Diameter.3` becomes `Diameter.3`, then `Diameter`. The backslash must be cut
      // first, or the dot in `Hole.1` would end the name. A name with neither character stays
      // whole.
      std::string_view name = parameter.name;
      name = name.substr(name.rfind('\\') == std::string_view::npos ? 0 : name.rfind('\\') + 1);
      add(name.substr(0, name.find('.')), parameter);
    }
    return values;
  }
  if (reader.GetNode() == nullptr) return values;
  for (const CC5SpecObject* literal : reader.GetNode()->CollectParameters())
    if (const Answer<KnowledgeParameter> parameter = ReadKnowledgeParameter(*literal);
        parameter.value)
      add(literal->GetName(), *parameter.value);
  return values;
}

// Where the part keeps a value as a knowledge parameter, the reader shows the same value.
void CheckParameters(const CC5Shape& reader, const FeatureAttributes& read,
                     const std::string& where, Figures& figures) {
  // Literals may repeat a name, and each one is then compared with the same attribute. Two table
  // rows may also lead to one attribute, as ThicknessParm and Thickness do.
  for (const auto& [name, stored] : LiteralValues(reader, read))
    for (const auto& [literal, shown] : kSameValue) {
      const FeatureAttribute* value = read.Find(shown);
      // A literal whose attribute is not shown is passed over, not failed. This check covers only
      // agreement between values that exist on both sides.
      if (name != literal || value == nullptr) continue;
      ++figures.parameters;
      const std::string at = where + " " + name;
      // Text must match exactly and has no tolerance, so it leaves the loop step before the
      // numeric comparison. If the attribute is not a string, std::get throws and the test fails.
      if (const auto* text = std::get_if<std::string>(&stored)) {
        EXPECT_EQ(std::get<std::string>(value->value), *text) << at;
        continue;
      }
      // Either side may hold an int or a double, independently of the other. Both are widened to
      // double, so a stored 3 agrees with a shown 3.0.
      const double expected =
          std::holds_alternative<int>(stored) ? std::get<int>(stored) : std::get<double>(stored);
      const double actual = std::holds_alternative<int>(value->value)
                                ? std::get<int>(value->value)
                                : std::get<double>(value->value);
      // The tolerance is absolute up to a magnitude of 1 and relative above it: 1e-9 for a value
      // of 0.5, but 2e-6 for 2000.
      EXPECT_NEAR(actual, expected, 1e-9 * std::max(1.0, std::abs(expected))) << at;
    }
}

// Checks one feature's attributes against its stored literals, then by the type each value holds.
// A kind outside kValued returns at once and leaves the figures untouched.
void CheckFeature(const CC5Shape& reader, double bound, Figures& figures) {
  const std::string_view kind = reader.GetReaderName();
  if (!kValued.contains(kind)) return;
  const std::string where = fmt::format("{} {}", kind, reader.GetDisplayName().Or(""));
  ++figures.features;
  ++figures.byKind[std::string(kind)];
  const FeatureAttributes read = ReadFeatureAttributes(reader);
  EXPECT_FALSE(read.values.empty()) << where;
  figures.valued += read.values.empty() ? 0 : 1;
  // The message is evaluated only when the expectation fails, which means the list has an entry,
  // so front() is never called on an empty list.
  EXPECT_TRUE(read.problems.empty()) << read.problems.front();
  CheckParameters(reader, read, where, figures);
  // A real thread lies on a cylinder and ends on a plane, which give its axis.
  if (reader.GetFamily() == FeatureFamily::kThread) {
    // A thread without a direction ends the check of this feature here, so its attributes are not
    // examined further. The length is that of the whole vector: (0.6, 0, 0.8) gives 1.
    const FeatureAttribute* direction = read.Find("Direction");
    ASSERT_NE(direction, nullptr) << where;
    const auto& xyz = std::get<std::vector<double>>(direction->value);
    EXPECT_NEAR(std::hypot(xyz[0], xyz[1], xyz[2]), 1.0, 1e-9) << where;
  }
  // A pattern that stores what it repeats shows it.
  if (kind == "RectPattern" || kind == "CircPatt") {
    const CC5SpecObject& node = *reader.GetNode();
    if (!node.GetObjects("Item").empty() || !node.GetObjects("ListSpec").empty()) {
      ++figures.patterns;
      const bool shown = read.Find("Item") != nullptr;
      figures.patternsWithItems += shown ? 1 : 0;
      EXPECT_TRUE(shown) << where;
    }
  }
  if (reader.GetFamily() == FeatureFamily::kPrism) {
    // A prism without result faces does not fail here. It only lowers the share that the end of
    // the test compares with nine tenths.
    ++figures.prisms;
    figures.prismsWithFaces += read.Find("ResultFaceCount") != nullptr ? 1 : 0;
  }
  // Each value takes the first branch that fits its type and unit. A list of doubles that is not
  // in millimetres, such as a unit direction, matches no branch and is not held to the length
  // bound.
  for (const FeatureAttribute& attribute : read.values) {
    const std::string at = where + " " + attribute.name;
    if (const auto* limit = std::get_if<LimitAttribute>(&attribute.value)) {
      CheckLimit(*limit, at, figures);
      if (limit->length) CheckLength(*limit->length, bound, at, figures);
      if (reader.GetFamily() == FeatureFamily::kPrism)
        CheckLimitParameter(reader.GetNode(), attribute.name, *limit, at, figures);
    } else if (const auto* limits = std::get_if<std::vector<LimitAttribute>>(&attribute.value)) {
      // Each domain's limit, when every domain gave one.
      const SpecObjects domains = reader.GetNode()->GetObjects("DomainList");
      // Limits and domains are paired by index, which holds only when the counts agree. With three
      // domains and two limits, the second limit could belong to the third domain, so the
      // comparison with literals is left out while the other checks still run.
      for (std::size_t i = 0; i < limits->size(); ++i) {
        const LimitAttribute& each = (*limits)[i];
        CheckLimit(each, at, figures);
        if (each.length) CheckLength(*each.length, bound, at, figures);
        if (limits->size() == domains.size())
          CheckLimitParameter(domains[i], attribute.name, each, at, figures);
      }
    } else if (const auto* numbers = std::get_if<std::vector<double>>(&attribute.value);
               numbers != nullptr && attribute.unit == AttributeUnit::kMillimetre) {
      for (const double each : *numbers) CheckLength(each, bound, at, figures);
    } else if (const auto* number = std::get_if<double>(&attribute.value)) {
      // CheckLength already tests a millimetre value for being finite. The line after it extends
      // that to numbers in other units, for which the bound has no meaning.
      if (attribute.unit == AttributeUnit::kMillimetre) CheckLength(*number, bound, at, figures);
      EXPECT_TRUE(std::isfinite(*number)) << at;
    } else if (const auto* count = std::get_if<int>(&attribute.value);
               count != nullptr && kCounts.contains(attribute.name)) {
      ++figures.counts;
      EXPECT_GE(*count, 1) << at;
    }
  }
}

// A type of a known catalogue is in the table; a catalogue outside it is counted apart.
void CheckType(const CC5SpecObject& node, Figures& figures) {
  ++figures.nodes;
  if (node.IsInCatalog(catalog::kUnknown)) {
    ++figures.unknownCatalogues;
    return;
  }
  // A negative index means that the type was not found. It is counted for the printed summary and
  // also fails the test, with the type's name in the message.
  figures.unknownTypes += node.GetTypeIndex() < 0 ? 1 : 0;
  EXPECT_GE(node.GetTypeIndex(), 0) << FeatureTypeName(node);
}

// The assertions here return from this function only, so a part that cannot be opened or has no
// feature tree is reported and the test moves on to the next. Every node of the walk has its type
// checked, but only nodes with a reader go on to CheckFeature.
void CheckPart(const os::Path& path, double bound, Figures& figures) {
  SCOPED_TRACE(path);
  const auto part = C5GetManager().OpenPart(path.string(), {.readSpec = true}).document;
  ASSERT_NE(part, nullptr);
  const CC5SpecBlock* tree = part->GetFeatureTree();
  ASSERT_NE(tree, nullptr);
  const PartFeatureContext partContext(*part);
  for (const TreeFeature& feature : WalkPartFeatures(*tree, partContext.Get())) {
    CheckType(*feature.node, figures);
    if (feature.reader) CheckFeature(*feature.reader, bound, figures);
  }
}

// Walks the product tree depth first, a node before its children. Paths are gathered only for
// parts whose link was found, and repeats are kept; the type check applies to any node that has a
// spec object.
void CollectParts(const CC5ProdAsm& node, std::vector<os::Path>& into, Figures& figures) {
  if (node.specObject != nullptr) CheckType(*node.specObject, figures);
  if (node.kind == NodeKind::kPart && node.linkState == LinkState::kFound)
    into.emplace_back(node.path);
  for (const CC5ProdAsm& child : node.children) CollectParts(child, into, figures);
}

TEST(FeatureAttributesCorpus, EveryRealFeatureShowsWholeAndSaneValues) {
  SKIP_WITHOUT_CORPUS();
  Figures figures;
  for (const test::CorpusCase& row : test::CorpusCases("part")) {
    // A length of a feature may reach past the solid, but not by ten times its size.
    const double bound = row.box ? 10.0 * row.box->Diagonal() : 0.0;
    // A box with a diagonal of 120 gives a bound of 1200. A row without a box passes 0, which
    // turns the bound off.
    CheckPart(row.path, bound, figures);
  }
  for (const test::CorpusCase& row : test::CorpusCases("product")) {
    const CC5Product product(row.path);
    // This assertion stands in the test body, so a product without a root ends the whole test
    // before the totals are printed, unlike a failure inside CheckPart.
    ASSERT_NE(product.GetRoot(), nullptr) << row.path;
    std::vector<os::Path> parts;
    CollectParts(*product.GetRoot(), parts, figures);
    // No box is at hand for a part reached through a product, so its lengths are checked only for
    // being finite.
    for (const os::Path& part : parts) CheckPart(part, 0.0, figures);
  }
  // The totals are printed before the final expectations, so they can be read even when those
  // fail.
  fmt::print("features {}, with values {}, lengths {}, counts {}, limits {}, parameters {}\n",
             figures.features, figures.valued, figures.lengths, figures.counts, figures.limits,
             figures.parameters);
  fmt::print("tree nodes {}, of an unknown type {}, of a catalogue outside the table {}\n",
             figures.nodes, figures.unknownTypes, figures.unknownCatalogues);
  for (const auto& [kind, count] : figures.byKind) fmt::print("  {:<20} {}\n", kind, count);
  fmt::print("pads and pockets {}, with their result faces {}\n", figures.prisms,
             figures.prismsWithFaces);
  fmt::print("patterns that store an item {}, showing it {}\n", figures.patterns,
             figures.patternsWithItems);
  // Guards against a run that examined nothing: with no features at all, the share below would
  // compare 0 with 0 and pass. That share uses integer division, so 25 prisms need 22 with faces.
  EXPECT_GT(figures.features, 0);
  // The naming names the faces of nearly every real pad and pocket.
  EXPECT_GE(figures.prismsWithFaces, figures.prisms * 9 / 10);
}

}  // namespace
}  // namespace quilmora::v5
