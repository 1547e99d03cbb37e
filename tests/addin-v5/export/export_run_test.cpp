// export_run_test.cpp: host documents exported to CATIA V5 and read back.
#include "addin-v5/export/export_run.h"

#include <gtest/gtest.h>

#include <quilmora/fennick.h>
#include "addin-v5/export/batch_list.h"
#include "host_fixture.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/documents/part_product_info.h"
#include "model-v5/entities/group.h"
#include "model-v5/product/product.h"
#include "os/library.h"
#include "translation/tree/geometry.h"
#include "translation/tree/tree.h"
#include "writer-v5/cgr/cgr_document.h"

namespace quilmora::addin_v5::exporting {
namespace {

using examples::Corner;

// Gives a cube of side `size` whose base has one corner at (x, 0) and the opposite one at (x +
// size, size), in millimetres. A different `x` keeps two blocks of one part apart: `Block(10)`
// covers 0 to 10 along x and `Block(5, 20)` covers 20 to 25.
PK_BODY_t Block(double size, double x = 0) {
  return examples::Prism({{{x, 0}}, {{x + size, 0}}, {{x + size, size}}, {{x, size}}}, size);
}

TEST_F(HostExport, APartKeepsItsHiddenBodyAndTransparencyAndLeavesOtherFilesAlone) {
  host::ModelDoc& part = MakePart("pair.SLDPRT", {Block(10), Block(5, 20)});
  const std::vector<host::Body*> bodies = part.AsPart()->GetBodies(host::BodyKind::All);
  ASSERT_EQ(bodies.size(), 2u);
  // The 0.5 in the eighth place is the transparency. It is given to the first body alone, so the
  // clear mark found after the round trip comes from that body.
  host::MaterialValues clear{0.2, 0.4, 0.6, 1, 1, 0.5, 0.3, 0.5, 0};
  bodies[0]->SetMaterialPropertyValues(clear);
  bodies[1]->HideBody(true);
  // One face has a name of the user's and the second body's faces have none. The checks after the
  // run need both: a name must come back as it was, and an unnamed face must end up unnamed again.
  bodies[0]->GetFaces()[0]->SetModelName("Top");
  const os::TemporaryFolder out;
  // This file shares the output's stem. A run that put a Parasolid file of its own beside the
  // output under that stem would overwrite it.
  quilmora::test::WriteText(out / "pair.x_t", "the user's own");
  quilmora::test::WriteText(out / "other.CATPart", "kept");

  const host::RunReport report =
      Export({.inputs = {part.GetPathName()}, .output = out / "pair.CATPart"});
  ASSERT_EQ(report.result, host::S_OK) << report.error;
  EXPECT_EQ(report.translated, 1);
  // The whole listing is compared, so a leftover working file fails the test just as a missing
  // output does.
  EXPECT_EQ(quilmora::test::ListFolder(out.GetPath()),
            (std::vector<std::string>{"other.CATPart", "pair.CATPart", "pair.x_t"}));
  EXPECT_EQ(quilmora::test::ReadText(out / "pair.x_t"), "the user's own");
  EXPECT_EQ(quilmora::test::ReadText(out / "other.CATPart"), "kept");
  // The tags are gone again, and the document that was open stays open.
  EXPECT_EQ(bodies[0]->GetFaces()[0]->GetModelName(), "Top");
  EXPECT_EQ(bodies[1]->GetFaces()[0]->GetModelName(), "");
  // `MakePart` leaves its document open. The count shows both that the run did not close it and
  // that it left no second one behind.
  EXPECT_EQ(app_.GetDocumentCount(), 1);

  // The written part is opened through the V5 model first, apart from the import command used
  // further down, so a fault in the writer can be told from one in the import.
  const auto written =
      v5::C5GetManager().OpenPart((out / "pair.CATPart").native(), {.readSpec = true}).document;
  ASSERT_TRUE(written);
  // Name, order and visibility are gathered into one string, so that a single comparison covers
  // all three and a failure prints the full list of groups.
  std::string groups;
  for (int i = 0; i < written->GetGroupCount(); ++i) {
    const auto group = written->GetGroup(i);
    groups += group->GetName() + (group->IsShown() ? " shown, " : " hidden, ");
  }
  // The bodies follow the three planes in the order of the host's list. The hidden body is written
  // as a hidden group, not dropped.
  EXPECT_EQ(groups,
            "xy plane shown, yz plane shown, zx plane shown, Imported1 shown, Imported2 hidden, ");

  // Through the reader, the hidden body comes back only when asked for.
  const quilmora::test::RunResult shownOnly =
      quilmora::test::RunQuilmora({"import", out / "pair.CATPart", "-o", out / "back.x_t"});
  ASSERT_EQ(shownOnly.exitCode, 0) << shownOnly.err;
  EXPECT_NE(
      quilmora::test::RunQuilmora({"info", out / "back.x_t", "--json"}).out.find("\"solids\": 1"),
      std::string::npos);
  const quilmora::test::RunResult all = quilmora::test::RunQuilmora(
      {"import", out / "pair.CATPart", "-o", out / "all.x_t", "--hidden"});
  ASSERT_EQ(all.exitCode, 0) << all.err;
  EXPECT_NE(
      quilmora::test::RunQuilmora({"info", out / "all.x_t", "--json"}).out.find("\"solids\": 2"),
      std::string::npos);
  // The reader marks the hidden body and the clear faces in their names.
  const std::string received = quilmora::test::ReadText(out / "all.x_t");
  EXPECT_NE(received.find("QNR:V0"), std::string::npos);
  // The 127 goes back to the transparency of 0.5 set above: 0.5 x 255 = 127.5, cut to 127.
  EXPECT_NE(received.find("QNR:T127"), std::string::npos);
  const std::string log = quilmora::test::ReadText(folder_ / "logs" / "export.html");
  EXPECT_NE(log.find("Translation Summary"), std::string::npos);
}

// The title that the user gives a single V4 model is the one written.
TEST_F(HostExport, AV4ModelTakesTheTitleTyped) {
  const std::string a = MakePart("a.SLDPRT", {Block(10)}).GetPathName();
  const os::TemporaryFolder out;
  // The title is read back through the Fennick library, loaded at run time. The assertion after it
  // must come before the lookup in the loop, which needs a loaded library.
  const os::Library fennick(os::LibraryPath("Fennick"));
  ASSERT_TRUE(fennick) << fennick.GetError();
  // The empty title is the edge case: the model is then expected to carry "UNTITLED".
  for (const std::string title : {"BRACKET FRONT", ""}) {
    SCOPED_TRACE(title);
    // Each round has an output name of its own, so the second does not meet the file of the first.
    const os::Path output = out / (title.empty() ? "untitled.model" : "titled.model");
    const host::RunReport report = Export({.inputs = {a},
                                           .output = output,
                                           .target = host::ExportTarget::V4Model,
                                           .modelTitle = title,
                                           .modelComment = "from the front"});
    ASSERT_EQ(report.result, host::S_OK) << report.error;
    // One zeroed row of `WRZ_TITLE_SIZE` bytes. The 1 passed with it in the call below is the
    // number of rows, so the two must be changed together.
    char titles[1][WRZ_TITLE_SIZE] = {};
    ASSERT_EQ(QUILMORA_FIND(fennick, WRZ_GetModelTitles)(output.c_str(), titles, 1), 1);
    EXPECT_EQ(std::string(titles[0]), title.empty() ? "UNTITLED" : title);
  }
}

}  // namespace
}  // namespace quilmora::addin_v5::exporting

namespace quilmora::addin_v5::exporting {
namespace {

const os::Path kAssemblyOut = "assembly";

// top: middle, block twice, and a suppressed pin; middle: bottom and the block; bottom: the pin.
// Each part's translator names its own schema folder; the host's is back after the run.
TEST_F(HostExport, AnAssemblyExportGivesTheHostItsSchemaFolderBack) {
  MakePart("block.SLDPRT", {Block(10)});
  MakePart("pin.SLDPRT", {examples::Cylinder(2, 20)});
  // The last list holds each component's offset along x in millimetres, in the order of the names:
  // the block at 0 and the pin at 30.
  host::ModelDoc& top = MakeAssembly("pair.SLDASM", {"block.SLDPRT", "pin.SLDPRT"}, {0, 30});
  const os::TemporaryFolder out;
  // The folder need not exist, since the test compares the text alone. The final 1 replaces a
  // value inherited from the environment.
  setenv("P_SCHEMA", "/the/host/schema", 1);
  const host::RunReport report =
      Export({.inputs = {top.GetPathName()}, .output = out / "pair.CATProduct"});
  // `getenv` gives null for an unset variable, and a `std::string` must not be built from null,
  // hence the substitute text in the next check. The pointer is used before `unsetenv`, which may
  // invalidate it.
  const char* after = std::getenv("P_SCHEMA");
  // This has to be an EXPECT. An ASSERT that failed would leave the function before `unsetenv`,
  // and the variable would still be set for the tests that follow in this process.
  EXPECT_EQ(std::string(after ? after : "(unset)"), "/the/host/schema");
  unsetenv("P_SCHEMA");
  EXPECT_EQ(report.result, host::S_OK) << report.error;
}

// A part that only shows a display mesh has nothing for a V5 part: its place is kept, and the
// mesh that it leaves behind is said.
TEST_F(HostExport, AnAssemblyOfADisplayMeshPartSaysTheMeshIsNotWritten) {
  // A flat 2 by 3 rectangle at z = 5, made of two triangles that share the diagonal from vertex 0
  // to vertex 2. The sphere is the radius, then the centre: (1, 1.5, 5) is the middle of the
  // rectangle, and the corners lie about 1.8 from it, within the radius of 2.
  writer::BodyVisualData square;
  square.vertices = {0, 0, 5, 2, 0, 5, 2, 3, 5, 0, 3, 5};
  square.faces = {{.triangles = {0, 1, 2, 0, 2, 3}}};
  square.sphere = {2, 1, 1.5f, 5};
  // `WriteFile` returns an error that tests false on success, hence ASSERT_FALSE.
  ASSERT_FALSE(os::WriteFile(folder_ / "cover.cgr",
                             writer::WriteCgr({.release = 9,
                                               .surfacicReps = true,
                                               .bodies = {square},
                                               .rootName = ".0123456789abcdef0123456789ab"})));
  int errors = 0;
  const std::shared_ptr<host::ModelDoc> cover = app_.LoadFile(folder_ / "cover.cgr", errors);
  ASSERT_TRUE(cover) << errors;
  // The mesh document is saved as a host part so that the assembly below can place it by the name
  // cover.SLDPRT.
  ASSERT_TRUE(cover->SaveAs(folder_ / "cover.SLDPRT", 0).saved);
  MakePart("block.SLDPRT", {Block(10)});
  host::ModelDoc& top = MakeAssembly("lid.SLDASM", {"block.SLDPRT", "cover.SLDPRT"}, {0, 30});
  const os::TemporaryFolder out;
  const host::RunReport report =
      Export({.inputs = {top.GetPathName()}, .output = out / "lid.CATProduct"});
  ASSERT_EQ(report.result, host::S_OK) << report.error;
  // Exactly one loss is expected: the solid block in the same assembly must not report any.
  ASSERT_EQ(report.losses.size(), 1u);
  EXPECT_NE(report.losses[0].text.find("cover: its 1 display mesh bodies are not written"),
            std::string::npos)
      << report.losses[0].text;
  EXPECT_TRUE(std::filesystem::exists(out / "cover.CATPart"));
}

// Offsets along x: in top, middle is at 0, the blocks at 30 and 60 and the pin at 90; in middle,
// bottom is at 100 and a block at 0; in bottom, a pin is at 5. Suppressing top's own pin leaves
// three blocks and one pin, whose axis is at 0 + 100 + 5 = 105.
TEST_F(HostExport, AThreeLevelAssemblyBecomesProductsThatReadBack) {
  MakePart("block.SLDPRT", {Block(10)});
  MakePart("pin.SLDPRT", {examples::Cylinder(2, 20)});
  MakeAssembly("bottom.SLDASM", {"pin.SLDPRT"}, {5});
  MakeAssembly("middle.SLDASM", {"bottom.SLDASM", "block.SLDPRT"}, {100, 0});
  host::ModelDoc& top =
      MakeAssembly("top.SLDASM", {"middle.SLDASM", "block.SLDPRT", "block.SLDPRT", "pin.SLDPRT"},
                   {0, 30, 60, 90});
  host::Component* root = top.GetActiveConfiguration().GetRootComponent();
  ASSERT_NE(root, nullptr);
  // Index 3 is the fourth name given to `MakeAssembly`, top's own pin. The pin inside bottom
  // stays, so pin.CATPart is still expected among the outputs.
  root->GetChildren().at(3)->SetSuppression(host::SuppressionState::Suppressed);
  // Saved so that the file named in the request holds the suppression as well as the open
  // document.
  ASSERT_TRUE(top.SaveAs(std::string(top.GetPathName()), 0).saved);
  const os::TemporaryFolder out;
  // The clash is with the file of a component, not with the output named in the request, so the
  // run has to look at the names of the parts too.
  quilmora::test::WriteText(out / "block.CATPart", "the user's own");

  const host::ExportRequest request{.inputs = {top.GetPathName()},
                                    .output = out / "top.CATProduct",
                                    .target = host::ExportTarget::V5Product,
                                    .refuseExisting = true};
  // A part's file of that name is not replaced unless the run may overwrite, and nothing is
  // written beside it.
  const host::RunReport refused = Export(request);
  EXPECT_NE(refused.result, host::S_OK);
  EXPECT_NE(refused.error.find("block.CATPart exists already"), std::string::npos) << refused.error;
  EXPECT_EQ(quilmora::test::ListFolder(out.GetPath()), std::vector<std::string>{"block.CATPart"});
  EXPECT_EQ(quilmora::test::ReadText(out / "block.CATPart"), "the user's own");

  // The copy still has `refuseExisting` set, so this also shows that `overwrite` prevails when
  // both are given.
  host::ExportRequest overwriting = request;
  overwriting.overwrite = true;
  const host::RunReport report = Export(overwriting);
  ASSERT_EQ(report.result, host::S_OK) << report.error;
  // The block is written once; the suppressed pin is not.
  EXPECT_EQ(quilmora::test::ListFolder(out.GetPath()),
            (std::vector<std::string>{"block.CATPart", "bottom.CATProduct", "middle.CATProduct",
                                      "pin.CATPart", "top.CATProduct"}));

  const v5::CC5Product product(out / "top.CATProduct");
  ASSERT_NE(product.GetRoot(), nullptr) << product.GetError();
  const auto& children = product.GetRoot()->children;
  // Three children, not four: the suppressed pin leaves no node in the product.
  ASSERT_EQ(children.size(), 3u);
  EXPECT_EQ(children[0].kind, v5::NodeKind::kProduct);
  EXPECT_EQ(children[1].path, out / "block.CATPart");
  // Both instances point to the same file and differ in their transforms alone.
  EXPECT_EQ(children[2].path, out / "block.CATPart");
  EXPECT_EQ(children[2].GetTransform().origin, (Vec3{60, 0, 0}));
  const auto& middle = children[0].children;
  ASSERT_EQ(middle.size(), 2u);
  EXPECT_EQ(middle[0].kind, v5::NodeKind::kProduct);
  EXPECT_EQ(middle[0].GetTransform().origin, (Vec3{100, 0, 0}));
  ASSERT_EQ(middle[0].children.size(), 1u);
  EXPECT_EQ(middle[0].children[0].path, out / "pin.CATPart");
  // Transforms are relative to the parent: the pin reads 5 here, not the 105 that it has in top.
  // The size check above must stop the test first if there is no child to index.
  EXPECT_LT(Distance(middle[0].children[0].GetTransform().origin, {5, 0, 0}), 1e-9);

  // The reader places every instance: three blocks, and the pin from 103 to 107 mm.
  const quilmora::test::RunResult back =
      quilmora::test::RunQuilmora({"import", out / "top.CATProduct", "-o", out / "back.x_t"});
  ASSERT_EQ(back.exitCode, 0) << back.err;
  const std::string info = quilmora::test::RunQuilmora({"info", out / "back.x_t", "--json"}).out;
  // Three blocks and one pin make four solids.
  EXPECT_NE(info.find("\"solids\": 4"), std::string::npos) << info;
  // Three cubes of 10 mm give 3000, and the pin of radius 2 and length 20 gives pi x 4 x 20 =
  // 251.3. The sum would also be wrong if the text placed in block.CATPart had not been replaced.
  EXPECT_NE(info.find("\"volume\": 3251.3"), std::string::npos) << info;
  // The far side of the pin: 100 + 5 for its axis plus its radius of 2. The number is right only
  // if the offsets of both nested levels were added.
  EXPECT_NE(info.find("107.0000"), std::string::npos) << info;
}

}  // namespace
}  // namespace quilmora::addin_v5::exporting

namespace quilmora::addin_v5::exporting {
namespace {

TEST_F(HostExport, ABatchCountsWhatItTranslatedAndWritesNoFileOverAnother) {
  const std::string a = MakePart("a.SLDPRT", {Block(10)}).GetPathName();
  const std::string b = MakePart("b.SLDPRT", {Block(5)}).GetPathName();
  quilmora::test::WriteText(folder_ / "corrupt.SLDPRT", "not a document");
  // Closing `a` makes the run open that document itself, while `b` stays open from `MakePart`. The
  // two checks near the end need one of each.
  app_.CloseDoc(a);
  const os::TemporaryFolder out;
  // A folder named `a` is already there, which forces the first row to take `a1`.
  quilmora::test::WriteText(out / "a" / "a.CATPart", "the user's own");
  const host::RunReport report =
      Export({.inputs = {a, folder_ / "corrupt.SLDPRT", b}, .output = out.GetPath()});
  EXPECT_EQ(report.taken, 3);
  EXPECT_EQ(report.translated, 2);
  // One bad row makes the result of the whole batch a failure, even though the rows before and
  // after it were translated.
  EXPECT_EQ(report.result, host::E_FAIL);
  // Each document has a folder inside the one named; one that exists gets a numbered sibling
  // there, and the corrupt row takes none.
  EXPECT_EQ(report.outputs,
            (std::vector<os::Path>{out / "a1" / "a.CATPart", out / "b" / "b.CATPart"}));
  EXPECT_EQ(quilmora::test::ListFolder(out.GetPath()), (std::vector<std::string>{"a", "a1", "b"}));
  EXPECT_EQ(quilmora::test::ReadText(out / "a" / "a.CATPart"), "the user's own");
  // The document that was open stays open, and the one that the run opened is closed.
  EXPECT_TRUE(std::ranges::any_of(app_.GetDocuments(),
                                  [&](host::ModelDoc* d) { return d->GetPathName() == b; }));
  EXPECT_FALSE(std::ranges::any_of(app_.GetDocuments(),
                                   [&](host::ModelDoc* d) { return d->GetPathName() == a; }));
  const std::string log = quilmora::test::ReadText(folder_ / "logs" / "export.html");
  // The corrupt row leaves its reason in the log, which the run writes even when its result is a
  // failure.
  EXPECT_NE(log.find("Error in reading input SOLIDWORKS file"), std::string::npos);
}

TEST_F(HostExport, AV4BatchGivesModelsThatTheV4ReaderAccepts) {
  const std::string a = MakePart("a.SLDPRT", {Block(10)}).GetPathName();
  const std::string b = MakePart("b.SLDPRT", {examples::Cylinder(3, 8)}).GetPathName();
  const os::TemporaryFolder out;
  const host::RunReport report =
      Export({.inputs = {a, b}, .output = out.GetPath(), .target = host::ExportTarget::V4Model});
  ASSERT_EQ(report.result, host::S_OK) << report.error;
  EXPECT_EQ(report.translated, 2);
  const os::Library fennick(os::LibraryPath("Fennick"));
  ASSERT_TRUE(fennick) << fennick.GetError();
  // Without this check an empty list of outputs would skip the loop and the test would pass
  // without having looked at a model.
  ASSERT_EQ(report.outputs.size(), 2u);
  for (const os::Path& output : report.outputs)
    EXPECT_EQ(QUILMORA_FIND(fennick, V4_CheckModelFile)(output.c_str()), 0) << output;
  // Models go straight into the folder named, unlike the V5 batch above, where each document has a
  // folder of its own.
  EXPECT_EQ(quilmora::test::ListFolder(out.GetPath()),
            (std::vector<std::string>{"a.model", "b.model"}));
}

}  // namespace
}  // namespace quilmora::addin_v5::exporting

namespace quilmora::addin_v5::exporting {
namespace {

TEST_F(HostExport, SketchPointsAndPropertiesReachThePart) {
  host::ModelDoc& part = MakePart("marked.SLDPRT", {Block(10)});
  // The sketch's space lies 10 mm along x and 20 mm along y of the model's.
  std::array<double, 13> toSketch{1, 0, 0, 0, 1, 0, 0, 0, 1, -0.01, -0.02, 0, 1};
  host::Sketch* sketch = part.AsPart()->InsertSketch("Marks", toSketch);
  ASSERT_NE(sketch, nullptr);
  // One millimetre along the sketch's x. In the model this is 0.01 + 0.001 = 0.011 m along x and
  // 0.02 m along y, the (11, 20, 0) mm expected at the end.
  sketch->AddPoint({0.001, 0, 0});
  part.CustomProperties().Add({"Supplier", host::PropertyType::Text, "Acme"});
  // The host is given the number as text. It must reach the part as a real number, which the
  // `std::get<double>` below checks, as it throws if the value has another type.
  part.CustomProperties().Add({"Mass", host::PropertyType::Double, "2.5"});
  ASSERT_TRUE(part.SaveAs(std::string(part.GetPathName()), 0).saved);
  const os::TemporaryFolder out;
  // The properties are asked for through a setting on the request itself.
  const host::RunReport report = Export({.inputs = {part.GetPathName()},
                                         .output = out / "marked.CATPart",
                                         .settings = {{"SWFileProperty", "1"}}});
  ASSERT_EQ(report.result, host::S_OK) << report.error;

  const auto written =
      v5::C5GetManager().OpenPart((out / "marked.CATPart").native(), {.readSpec = true}).document;
  ASSERT_TRUE(written);
  const std::vector<v5::UserProperty> properties =
      written->CreatePartProductInfo().value().GetComponents();
  ASSERT_EQ(properties.size(), 2u);
  EXPECT_EQ(std::get<std::string_view>(properties[0].value), "Acme");
  EXPECT_EQ(std::get<double>(properties[1].value), 2.5);

  // `--points` has the import bring the points along with the solid.
  const quilmora::test::RunResult back = quilmora::test::RunQuilmora(
      {"import", out / "marked.CATPart", "-o", out / "back.x_t", "--points"});
  ASSERT_EQ(back.exitCode, 0) << back.err;
  translation::EntityTree tree(translation::TreeOptions{});
  const auto parts = tree.Receive(out / "back.x_t");
  ASSERT_TRUE(parts);
  // The points are read from the tree's root after the scan of the received parts, so the scan
  // must come first. The count is then asserted before the first point is used.
  tree.ScanParts(*parts);
  ASSERT_EQ(tree.Root().points.size(), 1u);
  const std::optional<Vec3> at = translation::GetPosition(tree.Root().points[0].tag);
  ASSERT_TRUE(at);
  EXPECT_LT(Distance(*at, {11, 20, 0}), 1e-6);  // Millimetres.
}

}  // namespace
}  // namespace quilmora::addin_v5::exporting

namespace quilmora::addin_v5::exporting {
namespace {

TEST_F(HostExport, TheOutputsExtensionCountsOnlyAtItsEndAndItsNameBecomesAscii) {
  const std::string part = MakePart("cube.SLDPRT", {Block(4)}).GetPathName();
  const os::TemporaryFolder out;
  // Pairs of the name asked for and the name written. An extension in another case is put right,
  // one that is not at the end is kept as part of the name and a new one follows, and a missing
  // one is added. In the last pair each of the two non-ASCII letters takes two bytes but becomes
  // one underscore, and the space stays. Its literal is split because the letter e would otherwise
  // be read as a further digit of the hex escape.
  const std::pair<std::string, std::string> cases[] = {
      {"a.catpart", "a.CATPart"},
      {"b.CATPart.old", "b.CATPart.old.CATPart"},
      {"plain", "plain.CATPart"},
      {"Gr\xC3\xB6\xC3\x9F"
       "e 1.CATPart",
       "Gr__e 1.CATPart"},
  };
  for (const auto& [asked, written] : cases) {
    SCOPED_TRACE(asked);
    // The folder has non-ASCII letters too, and keeps them: the change to ASCII applies to the
    // file's name alone. It does not exist before the first round, so the run has to create it.
    const os::Path folder = out /
                            "Gr\xC3\xB6\xC3\x9F"
                            "e";
    const host::RunReport report = Export({.inputs = {part}, .output = folder / asked});
    ASSERT_EQ(report.result, host::S_OK) << report.error;
    EXPECT_EQ(report.outputs, std::vector<os::Path>{folder / written});
    EXPECT_TRUE(std::filesystem::exists(folder / written));
  }
}

}  // namespace
}  // namespace quilmora::addin_v5::exporting

namespace quilmora::addin_v5::exporting {
namespace {

// A prompt that cannot show its message, as a terminal that has gone away.
class BrokenPrompt final : public host::Prompt {
 public:
  // Throws instead of answering. The text matters, because the test below expects it in the
  // report's error.
  host::MessageAnswer Ask(std::string_view, std::string_view, host::MessageIcon,
                          host::MessageButtons) override {
    throw std::runtime_error("the terminal is gone");
  }
};

TEST_F(HostExport, AFailureOfThePromptEndsTheRunWithItsReason) {
  const std::string part = MakePart("p.SLDPRT", {Block(10)}).GetPathName();
  const os::TemporaryFolder out;
  // A list with a missing input has the run tell it.
  ASSERT_FALSE(
      SaveBatchList(out / "list.w2c", {{out / "gone.SLDPRT", out / "gone"}, {part, out / "p"}}));
  BrokenPrompt prompt;
  // Declared outside the macro, since the statement given to ASSERT_NO_THROW has a scope of its
  // own and the report is checked after it.
  host::RunReport report;
  // `RunExport` is called directly so that the broken prompt can be passed, which is why the
  // settings and log files are named here. The exception must end up in the report and not reach
  // the caller.
  ASSERT_NO_THROW(report = RunExport(app_,
                                     {.inputs = {out / "list.w2c"},
                                      .output = out / "batch",
                                      .settingsFile = folder_ / "settings" / "Quilmora.ini",
                                      .logFile = folder_ / "logs" / "export.html"},
                                     prompt, progress_));
  EXPECT_EQ(report.result, host::E_FAIL);
  EXPECT_EQ(report.error, "the export stopped: the terminal is gone");
}

// The menu's command answers what the run gave, a failure too.
TEST_F(HostExport, TheExportCommandAnswersTheRunsResult) {
  MakePart("p.SLDPRT", {Block(10)});
  const os::TemporaryFolder out;
  // The command takes no input path: it exports the host's active document, here the part just
  // made.
  EXPECT_EQ(ExportCatiaV5File(out / "p.CATPart", app_, prompt_, progress_), host::S_OK);
  EXPECT_TRUE(std::filesystem::exists(out / "p.CATPart"));
  // With its one document closed the host has nothing active, and the command must answer with an
  // error code of its own.
  app_.CloseDoc(app_.ActiveDoc()->GetPathName());
  EXPECT_EQ(ExportCatiaV5File(out / "q.CATPart", app_, prompt_, progress_), host::E_INVALIDARG)
      << "there is no document";
}

// A batch row's output fits until its extension is added: it is refused, and leaves no folder.
TEST_F(HostExport, ABatchRowTooLongWithItsExtensionIsRefused) {
  const std::string a = MakePart("a.SLDPRT", {Block(10)}).GetPathName();
  const std::string b = MakePart("b.SLDPRT", {Block(5)}).GetPathName();
  const os::TemporaryFolder out;
  // The length is spread over two folder names because common file systems limit a single name to
  // 255 bytes.
  const os::Path deep = out / std::string(200, 'x');
  const std::size_t length = deep.native().size() + 1;  // With its separator.
  // `length` is unsigned, so with a long temporary path the subtraction below would wrap round to
  // a huge count. The assertion stops the test before that.
  ASSERT_LT(length, 250u);
  // The folder comes to exactly 250 bytes whatever the temporary path is. A row adds 4 for its
  // folder and name, giving 254, and ".CATPart" adds 8 more, giving 262.
  const os::Path folder = deep / std::string(250 - length, 'y');  // 254 bytes with "/a/a".
  const host::RunReport report = Export({.inputs = {a, b}, .output = folder});
  EXPECT_EQ(report.taken, 2);
  EXPECT_EQ(report.translated, 0);
  // The outer folder is the one checked, as it would have to be created before anything inside it.
  EXPECT_FALSE(std::filesystem::exists(deep));
  const std::string log = quilmora::test::ReadText(folder_ / "logs" / "export.html");
  EXPECT_NE(log.find("Output file path exceeds permissible limit."), std::string::npos);
}

// The product's path fits the writer's record but a component's does not: that component fails
// by name, and no file is written under a shortened one.
TEST_F(HostExport, AComponentWhosePathIsTooLongIsRefusedNotCut) {
  // The component's output adds 1 + 150 for the folder and 1 + 120 + 8 for the name, 280 bytes on
  // top of the temporary path, so it exceeds 259 wherever that path lies. The product adds 151 +
  // 15 = 166, which leaves 93 for the temporary path.
  const std::string longName = std::string(120, 'p') + ".SLDPRT";
  MakePart(longName, {Block(10)});
  MakePart("short.SLDPRT", {Block(5)});
  host::ModelDoc& top = MakeAssembly("top.SLDASM", {longName, "short.SLDPRT"}, {0, 30});
  const os::TemporaryFolder out;
  const os::Path folder = out / std::string(150, 'f');
  std::filesystem::create_directories(folder);

  const host::RunReport report = Export({.inputs = {top.GetPathName()},
                                         .output = folder / "top.CATProduct",
                                         .target = host::ExportTarget::V5Product});
  // The other component and the product are still written. The full listing would also show a file
  // written under a cut name.
  EXPECT_EQ(quilmora::test::ListFolder(folder),
            (std::vector<std::string>{"short.CATPart", "top.CATProduct"}));
  const std::string log = quilmora::test::ReadText(folder_ / "logs" / "export.html");
  EXPECT_NE(log.find("1 component(s) could not be translated"), std::string::npos);
  EXPECT_NE(log.find("is longer than 259 bytes"), std::string::npos);
  // The folder made above is the single entry, so nothing was written one level up either.
  EXPECT_EQ(quilmora::test::ListFolder(out.GetPath()).size(), 1u);
  // The report lists the product alone, although short.CATPart was written with it.
  EXPECT_EQ(report.outputs, std::vector<os::Path>{folder / "top.CATProduct"});
}

}  // namespace
}  // namespace quilmora::addin_v5::exporting
