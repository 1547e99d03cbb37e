// product_writer_test.cpp: the products of an assembly, each level written once and read back.
#include "addin-v5/export/product_writer.h"

#include <gtest/gtest.h>

#include "model-v5/product/product.h"
#include "support/files.h"
#include "writer-v5/api/module.h"
#include "writer-v5/api/session.h"

namespace quilmora::addin_v5::exporting {
namespace {

// Checks how CCreateCatProduct turns a table of assembly levels into product files. Each test
// fills a table, hands it over with SetTable and calls WriteAll, which writes the files and
// returns one message for each problem. The first test then reads the top product back with
// CC5Product and follows the nested children to compare paths, colours and placements.
constexpr int kRelease = 9;
// A placement is the images of the x, y and z axes followed by the shift. kTurned sends x to y and
// y to minus x, a quarter turn about z, and then moves 5 along y. The two differ in turn and
// shift, so a mix-up between levels shows.
const Transform kShifted{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {10, 0, 0}};
const Transform kTurned{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 5, 0}};

class ProductWriter : public testing::Test {
 protected:
  // Makes a real part file with nothing in it, because the product writer leaves out children that
  // don't exist. The session has to be opened before the module is used and is closed again before
  // the path is returned.
  std::string WritePart(std::string_view name) {
    writer::CCatiaV5Session::InitializeV5Session();
    EXPECT_EQ(writer::CCatV5Module::InitializeCATPart({}, kRelease), 0);
    EXPECT_GT(writer::CCatV5Module::CreateV5File((folder_ / name).string()), 0);
    writer::CCatiaV5Session::TerminateV5Session();
    return (folder_ / name).string();
  }

  os::TemporaryFolder folder_;
};

// top holds the part, and the sub-assembly "middle" twice; middle holds "bottom", which holds the
// part and one that was never written.
TEST_F(ProductWriter, WritesEachLevelOnceDeepestFirstAndLeavesOutWhatIsMissing) {
  const std::string pin = WritePart("pin.CATPart");
  const std::string lost = (folder_ / "lost.CATPart").string();
  // A part is named by its full path and a sub-assembly by its bare file name, which matches the
  // name of another table entry. The last string of a child repeats the level it belongs to.
  std::vector<ProductEntry> table;
  table.push_back(
      {"bottom",
       true,
       {{pin, std::array{255, 0, 0}, kShifted, "bottom"}, {lost, std::nullopt, {}, "bottom"}}});
  table.push_back({"middle", true, {{"bottom.CATProduct", std::nullopt, kTurned, "middle"}}});
  table.push_back({"top",
                   false,
                   {{pin, std::nullopt, {}, "top"},
                    {"middle.CATProduct", std::nullopt, kShifted, "top"},
                    {"middle.CATProduct", std::nullopt, kTurned, "top"}}});
  // A file left from an earlier run must be replaced. If its presence were taken to mean that the
  // level was already written, the stale text would remain and middle could not be read.
  quilmora::test::WriteText(folder_ / "middle.CATProduct", "stale");
  CCreateCatProduct products(folder_.GetPath(), kRelease);
  products.SetTable(std::move(table));
  const std::vector<std::string> problems = products.WriteAll();
  // Middle is used twice and both uses lead to bottom, yet the lost part is reported once, because
  // bottom is written once.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("lost.CATPart"), std::string::npos);

  const v5::CC5Product top(folder_ / "top.CATProduct");
  ASSERT_NE(top.GetRoot(), nullptr) << top.GetError();
  const auto& children = top.GetRoot()->children;
  ASSERT_EQ(children.size(), 3u);
  EXPECT_EQ(children[0].path, pin);
  EXPECT_EQ(children[1].kind, v5::NodeKind::kProduct);
  EXPECT_EQ(children[1].GetTransform(), kShifted);
  EXPECT_EQ(children[2].GetTransform(), kTurned);
  // Both uses of middle must show the same content, with the placements and the colour stored in
  // the lower levels.
  for (const auto* middle : {&children[1], &children[2]}) {
    ASSERT_EQ(middle->children.size(), 1u);
    const auto& bottom = middle->children[0];
    EXPECT_EQ(bottom.GetTransform(), kTurned);
    ASSERT_EQ(bottom.children.size(), 1u);
    EXPECT_EQ(bottom.children[0].path, pin);
    EXPECT_EQ(bottom.children[0].GetColor(), (Rgb{255, 0, 0}));
    EXPECT_EQ(bottom.children[0].GetTransform(), kShifted);
  }
}

TEST_F(ProductWriter, AProductWithNothingInItIsRemoved) {
  std::vector<ProductEntry> table;
  table.push_back({"top", false, {{(folder_ / "none.CATPart").string(), std::nullopt, {}, "top"}}});
  CCreateCatProduct products(folder_.GetPath(), kRelease);
  products.SetTable(std::move(table));
  // The one child is missing, which gives one problem and leaves top without children, so not even
  // an empty product file may remain.
  EXPECT_EQ(products.WriteAll().size(), 1u);
  EXPECT_TRUE(quilmora::test::ListFolder(folder_.GetPath()).empty());
}

TEST_F(ProductWriter, ALevelThatHoldsItselfIsWrittenOnce) {
  const std::string pin = WritePart("pin.CATPart");
  std::vector<ProductEntry> table;
  table.push_back(
      {"loop",
       true,
       {{pin, std::nullopt, {}, "loop"}, {"loop.CATProduct", std::nullopt, {}, "loop"}}});
  table.push_back({"top", false, {{"loop.CATProduct", std::nullopt, {}, "top"}}});
  CCreateCatProduct products(folder_.GetPath(), kRelease);
  products.SetTable(std::move(table));
  // Loop is its own child, so a walk that did not remember the levels it had visited would never
  // return. The messages are not checked, as the point is that both files get written.
  products.WriteAll();
  EXPECT_TRUE(std::filesystem::exists(folder_ / "top.CATProduct"));
  EXPECT_TRUE(std::filesystem::exists(folder_ / "loop.CATProduct"));
}

}  // namespace
}  // namespace quilmora::addin_v5::exporting
