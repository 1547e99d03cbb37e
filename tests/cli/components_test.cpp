// components_test.cpp: where a product's components are looked for once the files have moved.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../reader-v5/documents.h"
#include "support/corpus.h"
#include "support/files.h"
#include "support/fresh_user.h"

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

// Into `back`/`name`.CATProduct and back, through the transmit file or through the host.
void RoundTrip(const os::Path& product, const os::Path& work, bool throughHost) {
  const os::Path back = work / "back" / product.filename();
  if (!throughHost) {
    const os::Path transmit = work / "product.x_t";
    const test::RunResult imported = RunQuilmora({"import", product, "-o", transmit});
    ASSERT_NE(imported.exitCode, 1) << imported.err;
    const test::RunResult exported = RunQuilmora({"export", transmit, "-o", back});
    ASSERT_NE(exported.exitCode, 1) << exported.err;
    return;
  }
  const test::RunResult imported =
      RunQuilmora({"host", "import", product, "-o", work / "host", "--answer", "no"});
  ASSERT_NE(imported.exitCode, 1) << imported.err;
  const os::Path assembly = work / "host" / product.stem() / (product.stem().native() + ".sldasm");
  const test::RunResult exported =
      RunQuilmora({"host", "export", assembly, "-o", back, "--answer", "no"});
  ASSERT_NE(exported.exitCode, 1) << exported.err;
}

using Roads = test::FreshUser;

TEST_F(Roads, AProductComesBackWithItsTreeAndNamesOnBoth) {
  const os::Path pin = test::WritePart(folder_ / "Pin.CATPart", test::MakeDrilledPlate);
  // A solid and a sheet, which stay one part.
  const os::Path plate = test::WritePart(folder_ / "Plate.CATPart", [] {
    test::MakeDrilledPlate();
    test::MakeSheet();
  });
  // Nothing but its datum planes, as a part is made: CATIA shows it, so it comes back.
  const os::Path empty = test::WritePart(folder_ / "Empty.CATPart", [] {});
  const os::Path inner =
      test::WriteProduct(folder_ / "Inner.CATProduct", {{pin}, {plate}, {empty}});
  const os::Path product =
      test::WriteProduct(folder_ / "Top.CATProduct",
                         {{.file = inner, .name = "Left wing"},
                          {.file = pin, .placement = {.origin = {0, 0, 50}}, .name = "Pin@top/a"}});
  const std::string tree = TreeOf(product);
  ASSERT_EQ(tree,
            "Left wing (Inner)\n  Empty.1 (Empty)\n  Pin.1 (Pin)\n  Plate.1 (Plate)\n"
            "Pin@top/a (Pin)\n");
  for (const bool throughHost : {false, true}) {
    SCOPED_TRACE(throughHost ? "host" : "transmit file");
    const os::Path work = folder_ / (throughHost ? "host-road" : "file-road");
    RoundTrip(product, work, throughHost);
    // The host's component names take neither separator of its component paths.
    EXPECT_EQ(TreeOf(work / "back" / "Top.CATProduct"),
              throughHost ? "Left wing (Inner)\n  Empty.1 (Empty)\n  Pin.1 (Pin)\n  Plate.1 "
                            "(Plate)\nPin_top_a (Pin)\n"
                          : tree);
    const test::RunResult part = RunQuilmora({"info", work / "back" / "Plate.CATPart", "--json"});
    EXPECT_EQ(nlohmann::json::parse(part.out).value("bodies", nlohmann::json()).size(), 2u)
        << part.out;
    EXPECT_EQ(
        test::ListFolder(work / "back"),
        (throughHost ? std::vector<std::string>{"Empty.CATPart", "Inner.CATProduct", "Pin.CATPart",
                                                "Plate.CATPart", "Top.CATProduct", "Top.html"}
                     : std::vector<std::string>{"Empty.CATPart", "Inner.CATProduct", "Pin.CATPart",
                                                "Plate.CATPart", "Top.CATProduct"}));
  }
}

// Every real product, through the import and the export, keeps its tree and its names. A part
// whose bodies are all hidden comes back as an empty part, in its place.
class EveryRealProduct : public test::FreshUser, public testing::WithParamInterface<bool> {};

TEST_P(EveryRealProduct, KeepsItsTreeAndNames) {
  SKIP_WITHOUT_CORPUS();
  int number = 0;
  test::ExpectShareToPass(test::CorpusCases("product"), 1.0, [&](const test::CorpusCase& real) {
    const os::Path work = folder_ / std::to_string(++number);
    RoundTrip(real.path, work, GetParam());
    EXPECT_EQ(TreeOf(work / "back" / real.path.filename()), TreeOf(real.path));
  });
}

INSTANTIATE_TEST_SUITE_P(Roads, EveryRealProduct, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& road) {
                           return road.param ? "ThroughTheHost" : "ThroughTheTransmitFile";
                         });

}  // namespace
}  // namespace quilmora
