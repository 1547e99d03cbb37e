// directory_rules_test.cpp: the rules of a document's directory, its time stamp and its preview,
// counted over the corpus's real documents first, so that only what they all obey (but for one or
// two odd files) is a rule, and then over what we write from the corpus's assemblies at three
// releases: parts and products alike.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>

#include "common/text.h"
#include "model-v5/container/file.h"
#include "model-v5/documents/probe.h"
#include "model-v5/product/product.h"
#include "os/files.h"
#include "support/corpus.h"
#include "support/files.h"
#include "support/v5_directory_rules.h"

namespace quilmora::test {
namespace {

using Rule = std::function<std::string(const std::vector<RawDirectoryRow>&)>;

const std::map<std::string, Rule>& Rules() {
  static const std::map<std::string, Rule> rules{
      {"directory times", DirectoryTimesFault},   {"container names", ContainerNamesFault},
      {"last field of a row", LastFieldFault},    {"time stamp", TimeStampFault},
      {"preview encoding", PreviewEncodingFault},
  };
  return rules;
}

// Where our documents state what their template fixes, whatever real files hold: its times, its
// stamp, and the two containers of the specification tree named by hosts of their own.
bool IsFixedByTemplate(const std::string& rule) {
  return rule == "directory times" || rule == "container names" || rule == "time stamp";
}

bool IsDocument(const os::Path& path) {
  const std::string extension = ToLower(path.extension().string());
  return extension == ".catpart" || extension == ".catproduct";
}

struct Count {
  int documents = 0, products = 0, blankProducts = 0;
  std::map<std::string, int> breaking;  // By rule.
};

Count CountRules(const os::Path& folder) {
  Count count;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file() || !IsDocument(entry.path())) continue;
    // Only releases that we write are held to their rules: later ones encode previews otherwise.
    v5::C5File file;
    const v5::C5ProbeResult probe = v5::C5ProbeV5File(entry.path().string(), file);
    if (probe.type != v5::DocumentType::kPart && probe.type != v5::DocumentType::kProduct) continue;
    const std::vector<RawDirectoryRow> rows = ReadRawDirectory(file.GetBytes());
    if (rows.empty()) continue;
    ++count.documents;
    for (const auto& [name, rule] : Rules()) {
      const std::string fault = rule(rows);
      if (fault.empty()) continue;
      if (++count.breaking[name] <= 3)
        std::cout << name << ": " << entry.path().filename().string() << ": " << fault << "\n";
    }
    if (ToLower(entry.path().extension().string()) == ".catproduct") {
      ++count.products;
      if (!PreviewShowsSomething(rows)) {
        ++count.blankProducts;
        std::cout << "blank preview: " << entry.path().filename().string() << "\n";
      }
    }
  }
  return count;
}

// A name without the "_2" that tells apart two parts of one name.
std::string WithoutNamesakeSuffix(std::string name) {
  const std::size_t underscore = name.rfind('_');
  if (underscore != std::string::npos && underscore + 1 < name.size() &&
      std::all_of(name.begin() + static_cast<std::ptrdiff_t>(underscore) + 1, name.end(),
                  [](char c) { return c >= '0' && c <= '9'; }))
    name.resize(underscore);
  return name;
}

// The names of the documents that a product places, in its order, each once.
std::vector<std::string> ComponentOrder(const os::Path& product) {
  std::vector<std::string> order;
  const v5::CC5Product read(product);
  if (const v5::CC5ProdAsm* root = read.GetRoot())
    for (const v5::CC5ProdAsm& child : root->children)
      if (const std::string stem = WithoutNamesakeSuffix(os::Path(child.path).stem().string());
          std::ranges::find(order, stem) == order.end())
        order.push_back(stem);
  return order;
}

// The names of the parts that a transmit file's top assembly places, in its order, each once, as
// `info` lists them.
std::vector<std::string> PlacementOrder(const os::Path& model) {
  std::vector<std::string> order;
  const RunResult info = RunQuilmora({"info", model.string()});
  std::string top;
  std::istringstream lines(info.out);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t places = line.find(" places "), in = line.rfind(" in ");
    if (places == std::string::npos || in == std::string::npos || in < places) continue;
    const std::string part = WithoutNamesakeSuffix(line.substr(places + 8, in - places - 8));
    const std::string assembly = line.substr(in + 4, line.find("  at ") - in - 4);
    if (top.empty()) top = assembly;
    if (assembly == top && std::ranges::find(order, part) == order.end()) order.push_back(part);
  }
  return order;
}

TEST(DirectoryRules, HoldInRealDocumentsAndInOurs) {
  SKIP_WITHOUT_CORPUS();
  // What more than two real documents break is no rule.
  constexpr int kOddRealFiles = 2;
  Count real = CountRules(CorpusFolder());
  ASSERT_GT(real.documents, 400);
  for (const auto& [name, rule] : Rules())
    EXPECT_LE(real.breaking[name], kOddRealFiles) << name << ", of " << real.documents;
  // Every real product's preview shows its assembly.
  EXPECT_LE(real.blankProducts, kOddRealFiles) << "of " << real.products;

  // The corpus's assemblies, each a product and its parts, at the first release with relative
  // links and around it.
  const os::TemporaryFolder out;
  int products = 0;
  for (const CorpusCase& model : CorpusCases("transmit")) {
    if (!model.solids || *model.solids < 2 || *model.solids > 40) continue;
    const std::vector<std::string> placed = PlacementOrder(model.path);
    if (placed.size() < 2) continue;
    for (const int release : {19, 21, 26}) {
      const os::Path folder = out / fmt::format("{}_{}", products, release);
      const os::Path product = folder / "top.CATProduct";
      std::filesystem::create_directories(folder);
      const RunResult result = RunQuilmora({"export", model.path.string(), "-o", product.string(),
                                            "--release", std::to_string(release)});
      if (result.exitCode != 0 && result.exitCode != 3) continue;
      // A product keeps the order of the transmit file, which is its source's.
      std::vector<std::string> components = ComponentOrder(product);
      std::erase_if(components, [](const std::string& name) {
        return name.ends_with("_BODIES") || name.ends_with("_SHEETS_WIRES");
      });
      EXPECT_EQ(components, placed) << model.path.filename().string();
    }
    ++products;
  }
  ASSERT_GE(products, 5);
  Count ours = CountRules(out.GetPath());
  EXPECT_GE(ours.products, 3 * products);
  for (const auto& [name, rule] : Rules())
    if (!IsFixedByTemplate(name)) {
      EXPECT_EQ(ours.breaking[name], 0) << name << ", of " << ours.documents;
    }
  EXPECT_EQ(ours.blankProducts, 0) << "of " << ours.products;
  std::cout << "real: " << real.documents << " documents, ours: " << ours.documents << "\n";
}

}  // namespace
}  // namespace quilmora::test
