// export_run_test.cpp: host documents exported to CATIA V5 and read back.
#include "addin-v5/export/export_run.h"

#include <gtest/gtest.h>

#include "host_fixture.h"
#include "model-v5/documents/manager.h"
#include "model-v5/documents/part_document.h"
#include "model-v5/entities/group.h"
#include "model-v5/product/product.h"

namespace quilmora::corvantis {
namespace {

using examples::Corner;

PK_BODY_t Block(double size, double x = 0) {
  return examples::Prism(
      {{{x, 0}}, {{x + size, 0}}, {{x + size, size}}, {{x, size}}}, size);
}

TEST_F(HostExport, APartKeepsItsHiddenBodyAndTransparencyAndLeavesOtherFilesAlone) {
  host::ModelDoc& part = MakePart("pair.SLDPRT", {Block(10), Block(5, 20)});
  const std::vector<host::Body*> bodies = part.AsPart()->GetBodies(host::BodyKind::All);
  ASSERT_EQ(bodies.size(), 2u);
  host::MaterialValues clear{0.2, 0.4, 0.6, 1, 1, 0.5, 0.3, 0.5, 0};
  bodies[0]->SetMaterialPropertyValues(clear);
  bodies[1]->HideBody(true);
  bodies[0]->GetFaces()[0]->SetModelName("Top");
  const os::TemporaryFolder out;
  test::WriteText(out / "pair.x_t", "the user's own");
  test::WriteText(out / "other.CATPart", "kept");

  const host::RunReport report =
      Export({.inputs = {part.GetPathName()}, .output = out / "pair.CATPart"});
  ASSERT_EQ(report.result, host::S_OK) << report.error;
  EXPECT_EQ(report.translated, 1);
  EXPECT_EQ(test::ListFolder(out.GetPath()),
            (std::vector<std::string>{"other.CATPart", "pair.CATPart", "pair.x_t"}));
  EXPECT_EQ(test::ReadText(out / "pair.x_t"), "the user's own");
  EXPECT_EQ(test::ReadText(out / "other.CATPart"), "kept");
  // The tags are gone again, and the document that was open stays open.
  EXPECT_EQ(bodies[0]->GetFaces()[0]->GetModelName(), "Top");
  EXPECT_EQ(bodies[1]->GetFaces()[0]->GetModelName(), "");
  EXPECT_EQ(app_.GetDocumentCount(), 1);

  const auto written =
      v5::C5GetManager().OpenPart((out / "pair.CATPart").native(), {.readSpec = true}).document;
  ASSERT_TRUE(written);
  std::string groups;
  for (int i = 0; i < written->GetGroupCount(); ++i) {
    const auto group = written->GetGroup(i);
    groups += group->GetName() + (group->IsShown() ? " shown, " : " hidden, ");
  }
  EXPECT_EQ(groups, "xy plane shown, yz plane shown, zx plane shown, Imported1 shown, Imported2 hidden, ");

  // Through the reader, the hidden body comes back only when asked for.
  const test::RunResult shownOnly =
      test::RunQuilmora({"import", out / "pair.CATPart", "-o", out / "back.x_t"});
  ASSERT_EQ(shownOnly.exitCode, 0) << shownOnly.err;
  EXPECT_NE(test::RunQuilmora({"info", out / "back.x_t", "--json"}).out.find("\"solids\": 1"),
            std::string::npos);
  const test::RunResult all =
      test::RunQuilmora({"import", out / "pair.CATPart", "-o", out / "all.x_t", "--hidden"});
  ASSERT_EQ(all.exitCode, 0) << all.err;
  EXPECT_NE(test::RunQuilmora({"info", out / "all.x_t", "--json"}).out.find("\"solids\": 2"),
            std::string::npos);
  // The reader marks the hidden body and the clear faces in their names.
  const std::string received = test::ReadText(out / "all.x_t");
  EXPECT_NE(received.find("QNR:V0"), std::string::npos);
  EXPECT_NE(received.find("QNR:T127"), std::string::npos);
  const std::string log = test::ReadText(folder_ / "logs" / "export.html");
  EXPECT_NE(log.find("Translation Summary"), std::string::npos);
}

}  // namespace
}  // namespace quilmora::corvantis
