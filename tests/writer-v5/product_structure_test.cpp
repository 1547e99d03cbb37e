// product_structure_test.cpp: where a product keeps its user parameters, and how it nests its
// components, counted over the corpus's real products first, so that only what they show is a
// layout to follow, and then over the products that we write at three releases.
#include <fmt/format.h>

#include <filesystem>
#include <iostream>

#include "common/text.h"
#include "model-v5/features/knowledge.h"
#include "model-v5/product/product.h"
#include "model-v5/spec/spec_block.h"
#include "session_test.h"
#include "support/corpus.h"
#include "writer-v5/document/magnitudes.h"

namespace quilmora::writer {
namespace {

using v5::CC5SpecObject;

constexpr std::string_view kParameterSet = "ParameterSet";

bool IsBomProperty(const CC5SpecObject& literal) {
  return literal.GetParent() != nullptr && literal.GetParent()->GetTypeName() == "BOMManager";
}

// What is wrong with where a user parameter of a product lies: a set that the root product owns
// and lists among its literals, the literal named by its class with an instance, and the user's
// name in its "name" attribute. Empty when it is right.
std::string ParameterFault(const CC5SpecObject& root, const CC5SpecObject& literal) {
  const CC5SpecObject* set = literal.GetParent();
  if (set == nullptr || set->GetTypeName() != kParameterSet)
    return fmt::format("'{}' lies outside a parameter set", literal.GetName());
  if (set->GetParent() != &root) return "the set is not the root product's";
  const v5::SpecObjects listed = root.GetObjects("_AttrForLiterals");
  if (std::ranges::find(listed, set) == listed.end()) return "the root does not list the set";
  if (literal.GetName() != literal.GetTypeName() || literal.GetInstanceNumber() < 1)
    return fmt::format("'{}.{}' is not named by its class", literal.GetName(),
                       literal.GetInstanceNumber());
  if (literal.GetValue("name").Strings().empty()) return "no \"name\" attribute";
  return {};
}

// The user parameters that the root product lists, as our reader reads them.
std::vector<v5::KnowledgeParameter> ProductParameters(const CC5SpecObject& root) {
  std::vector<v5::KnowledgeParameter> parameters;
  for (const CC5SpecObject* set : root.GetObjects("_AttrForLiterals")) {
    if (set->GetTypeName() != kParameterSet) continue;
    for (const CC5SpecObject* literal : set->GetObjects("Components"))
      if (auto read = v5::ReadKnowledgeParameter(*literal); read.value)
        parameters.push_back(std::move(*read.value));
  }
  return parameters;
}

struct ProductCount {
  int products = 0;
  int nesting = 0;             // Products with components below their top.
  int withoutOwnDocument = 0;  // Components, anywhere below, that have no document of their own.
  int withParameters = 0, parameters = 0, inKnowledgeContainer = 0;
  std::vector<std::string> faults;
  std::vector<v5::KnowledgeParameter> read;
};

void CountNodes(const v5::CC5ProdAsm& node, ProductCount& count) {
  for (const v5::CC5ProdAsm& child : node.children) {
    if (child.kind == v5::NodeKind::kComponent) ++count.withoutOwnDocument;
    CountNodes(child, count);
  }
}

void CountProduct(const os::Path& path, ProductCount& count) {
  const v5::CC5ProdApp reader(path, {}, true);
  const CC5SpecObject* root = reader.GetRoot();
  if (root == nullptr || reader.GetKind() != v5::NodeKind::kProduct) return;
  ++count.products;

  const v5::CC5Product product(path);
  if (const v5::CC5ProdAsm* top = product.GetRoot()) {
    if (std::ranges::any_of(top->children,
                            [](const auto& child) { return !child.children.empty(); }))
      ++count.nesting;
    CountNodes(*top, count);
  }

  int held = 0;
  for (const CC5SpecObject& entry : root->GetBlock().GetEntries()) {
    if (entry.GetKind() != v5::SpecObjectKind::kLiteral || !entry.IsUserParameter() ||
        IsBomProperty(entry))
      continue;
    ++held;
    if (std::string fault = ParameterFault(*root, entry); !fault.empty())
      count.faults.push_back(fmt::format("{}: {}", path.filename().string(), fault));
  }
  if (held > 0) ++count.withParameters;
  count.parameters += held;
  for (const auto& read : ProductParameters(*root)) count.read.push_back(read);

  if (const v5::CC5SpecBlock* knowledge =
          reader.GetSideContainer(v5::SpecContainer::kKnowledgeProxy))
    for (const CC5SpecObject& entry : knowledge->GetEntries())
      if (entry.GetKind() == v5::SpecObjectKind::kLiteral && entry.IsUserParameter())
        ++count.inKnowledgeContainer;
}

ProductCount CountFolder(const os::Path& folder) {
  ProductCount count;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file() && ToLower(entry.path().extension().string()) == ".catproduct")
      CountProduct(entry.path(), count);
  return count;
}

// The kind of the magnitude that the reader names `typeName`.
std::optional<int> KindOf(std::string_view typeName) {
  for (int kind = 0; kind <= 246; ++kind)
    if (const auto magnitude = ParameterMagnitudes(kind); magnitude && magnitude->name == typeName)
      return kind;
  return std::nullopt;
}

// A parameter as the write API takes it, from what our reader read of a real one.
std::optional<ParameterItem> AsItem(const v5::KnowledgeParameter& read) {
  const std::optional<int> kind = KindOf(read.typeName);
  if (!kind || read.values.empty()) return std::nullopt;
  std::string name = read.name.substr(read.name.rfind('\\') + 1);
  ParameterItem item{std::move(name), *kind, {}};
  for (const v5::ParameterValue& value : read.values) {
    ParameterValue& given = item.values.emplace_back();
    if (const auto* number = std::get_if<double>(&value)) given.real = *number;
    if (const auto* number = std::get_if<int>(&value)) given.integer = *number;
    if (const auto* text = std::get_if<std::string>(&value)) given.text = *text;
  }
  return item;
}

// All that the reader tells of a parameter, to compare and to show.
std::string Described(const v5::KnowledgeParameter& parameter) {
  std::string text =
      fmt::format("{} {} {}", parameter.name, static_cast<int>(parameter.kind), parameter.typeName);
  for (const v5::ParameterValue& value : parameter.values)
    text += std::visit([](const auto& v) { return fmt::format(" {}", v); }, value);
  if (parameter.tolerance)
    text += fmt::format(" [{}, {}]", parameter.tolerance->first, parameter.tolerance->second);
  return text;
}

// The corpus is counted once for all the tests.
const ProductCount& RealCount() {
  static const ProductCount count = CountFolder(test::CorpusFolder());
  return count;
}

class ProductStructure : public WriterAtRelease {};

INSTANTIATE_TEST_SUITE_P(Writer, ProductStructure, testing::Values(9, 11, 16), ReleaseName);

TEST_P(ProductStructure, ParametersLieWhereRealProductsKeepThemAndReadBackAsTheirs) {
  SKIP_WITHOUT_CORPUS();
  const ProductCount& real = RealCount();
  std::cout << fmt::format(
      "real: {} products, {} nesting below the top, {} components without a document of their "
      "own; {} with {} parameters of their own, {} in a knowledge container\n",
      real.products, real.nesting, real.withoutOwnDocument, real.withParameters, real.parameters,
      real.inKnowledgeContainer);
  ASSERT_GT(real.withParameters, 0) << "no real product shows where its parameters lie";
  EXPECT_EQ(real.faults, std::vector<std::string>{});

  // The real ones, and parameters of the other kinds.
  std::vector<ParameterItem> items;
  for (const v5::KnowledgeParameter& read : real.read)
    if (std::optional<ParameterItem> item = AsItem(read)) items.push_back(std::move(*item));
  ASSERT_FALSE(items.empty());
  const std::size_t fromReal = items.size();
  namespace kind = parameter_kind;
  items.push_back({"Teeth", kind::kInteger, {{.integer = 12}, {.integer = 18}}, 2});
  items.push_back({"Finish", kind::kString, {{.text = "raw"}}});
  items.push_back({"Gap", kind::kLength, {{.real = 0.5}}, 1, Interval{0.1, 2}});
  items.push_back({"Gap", kind::kLength, {{.real = 1.5}}});

  const std::string part = CreatePart("part.CATPart", GetParam());
  Close();
  CreateProduct("top.CATProduct", GetParam());
  ASSERT_EQ(Module::AddExistingComponent(part), 1);
  ASSERT_EQ(Module::SetParameterDetails(items), status::kOk);
  EXPECT_EQ(Module::SetParameterDetails(items), status::kBadParameters);
  Close();

  const ProductCount ours = CountFolder(folder_.GetPath());
  ASSERT_EQ(ours.products, 1);
  EXPECT_EQ(ours.faults, std::vector<std::string>{});
  EXPECT_EQ(ours.parameters, static_cast<int>(items.size()));
  ASSERT_EQ(ours.read.size(), items.size());
  for (std::size_t i = 0; i < fromReal; ++i)
    EXPECT_EQ(Described(ours.read[i]), Described(real.read[i]));
  // Its value first, then those that it may take.
  EXPECT_EQ(Described(ours.read[fromReal]), "ParameterSet.1\\Teeth 0 Integer 18 12 18");
  EXPECT_EQ(Described(ours.read[fromReal + 1]), "ParameterSet.1\\Finish 2 String raw");
  EXPECT_EQ(Described(ours.read[fromReal + 2]), "ParameterSet.1\\Gap 1 LENGTH 0.5");
  EXPECT_EQ(Described(ours.read[fromReal + 3]), "ParameterSet.1\\Gap 1 LENGTH 1.5");
}

// No real product nests a component without a document of its own, which alone could take a
// component beneath it: below the top lie only sub-products, whose components are in their files.
TEST(RealProducts, NestOnlyThroughDocumentsOfTheirOwn) {
  SKIP_WITHOUT_CORPUS();
  const ProductCount& real = RealCount();
  EXPECT_GT(real.nesting, 0);
  EXPECT_EQ(real.withoutOwnDocument, 0);
}

}  // namespace
}  // namespace quilmora::writer
