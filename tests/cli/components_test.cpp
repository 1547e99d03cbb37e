// components_test.cpp: where a product's components are looked for once the files have moved.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../reader-v5/documents.h"
#include "support/corpus.h"
#include "support/files.h"

namespace quilmora {
namespace {

using test::RunQuilmora;

TEST(Components, AreFoundByTheirRecordedFoldersNearAMovedProduct) {
  const os::TemporaryFolder folder;
  std::filesystem::create_directories(folder / "made" / "Assembly");
  std::filesystem::create_directories(folder / "made" / "Parts");
  const os::Path plate =
      test::WritePart(folder / "made" / "Parts" / "Plate.CATPart", test::MakeDrilledPlate);
  const os::Path pin =
      test::WritePart(folder / "made" / "Assembly" / "Pin.CATPart", test::MakeSheet);
  test::WriteProduct(folder / "made" / "Assembly" / "Set.CATProduct", {{plate}, {pin}});
  // As when a project is copied to another machine: the recorded paths lead nowhere.
  std::filesystem::rename(folder / "made", folder / "copied");

  const os::Path product = folder / "copied" / "Assembly" / "Set.CATProduct";
  const test::RunResult info = RunQuilmora({"info", product});
  EXPECT_NE(info.out.find("Plate.1  (Plate.CATPart)  found in ../Parts by its recorded folders"),
            std::string::npos)
      << info.out;
  EXPECT_NE(info.out.find("(Pin.CATPart)  found beside the product"), std::string::npos)
      << info.out;
  const test::RunResult imported = RunQuilmora({"import", product, "-o", folder / "Set.x_t"});
  EXPECT_EQ(imported.exitCode, 0) << imported.err;
}

// A product's components as `info` lists them: each instance's name and its document's, and
// below it the same of a sub-product; siblings sorted, since their order is no part of the tree.
// Components that cannot come through, being missing or hidden, are left out.
std::string Tree(const nlohmann::json& parent, int indent = 0) {
  std::vector<std::string> lines;
  for (const nlohmann::json& component : parent.value("components", nlohmann::json::array())) {
    if (component.contains("problem") || !component.value("shown", true)) continue;
    const os::Path file = os::StoredFileName(component.value("file", ""));
    lines.push_back(std::string(indent, ' ') + component.value("name", "") + " (" +
                    file.stem().native() + ")\n" + Tree(component, indent + 2));
  }
  std::ranges::sort(lines);
  std::string tree;
  for (const std::string& line : lines) tree += line;
  return tree;
}

std::string TreeOf(const os::Path& product) {
  const test::RunResult info = RunQuilmora({"info", product, "--json"});
  EXPECT_EQ(info.exitCode, 0) << info.err;
  return info.exitCode == 0 ? Tree(nlohmann::json::parse(info.out)) : "";
}

TEST(Components, AProductComesBackWithItsTreeAndNames) {
  const os::TemporaryFolder folder;
  const os::Path pin = test::WritePart(folder / "Pin.CATPart", test::MakeDrilledPlate);
  const os::Path plate = test::WritePart(folder / "Plate.CATPart", test::MakeSheet);
  const os::Path inner = test::WriteProduct(folder / "Inner.CATProduct", {{pin}, {plate}});
  const os::Path product =
      test::WriteProduct(folder / "Top.CATProduct", {{inner}, {pin, {.origin = {0, 0, 50}}}});
  ASSERT_EQ(RunQuilmora({"import", product, "-o", folder / "Top.x_t"}).exitCode, 0);
  const test::RunResult exported =
      RunQuilmora({"export", folder / "Top.x_t", "-o", folder / "back" / "Top.CATProduct"});
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  const std::string tree = TreeOf(product);
  EXPECT_EQ(tree, "Inner.1 (Inner)\n  Pin.1 (Pin)\n  Plate.1 (Plate)\nPin.1 (Pin)\n");
  EXPECT_EQ(TreeOf(folder / "back" / "Top.CATProduct"), tree);
  EXPECT_EQ(test::ListFolder(folder / "back"),
            (std::vector<std::string>{"Inner.CATProduct", "Pin.CATPart", "Plate.CATPart",
                                      "Top.CATProduct"}));
}

// Every real product, through the import and the export, keeps its tree and its names.
TEST(Components, EveryRealProductKeepsItsTreeThroughTheTransmitFile) {
  SKIP_WITHOUT_CORPUS();
  const os::TemporaryFolder folder;
  int number = 0;
  // A part whose bodies are all hidden comes back as an empty part, in its place.
  test::ExpectShareToPass(test::CorpusCases("product"), 1.0, [&](const test::CorpusCase& real) {
    const os::Path transmit = folder / (std::to_string(++number) + ".x_t");
    const os::Path back = folder / std::to_string(number) / real.path.filename();
    const test::RunResult imported = RunQuilmora({"import", real.path, "-o", transmit});
    ASSERT_NE(imported.exitCode, 1) << imported.err;
    const test::RunResult exported = RunQuilmora({"export", transmit, "-o", back});
    ASSERT_NE(exported.exitCode, 1) << exported.err;
    EXPECT_EQ(TreeOf(back), TreeOf(real.path));
  });
}

}  // namespace
}  // namespace quilmora
