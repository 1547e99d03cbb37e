// server_test.cpp: the export server's guards, and the walks' treatment of names and hidden
// components.
#include "addin-v5/export/export_server.h"

#include <gtest/gtest.h>

#include "addin-v5/export/part_data.h"
#include "addin-v5/shell/sorvel_app.h"
#include "host_fixture.h"
#include "model-v5/product/product.h"

namespace quilmora::addin_v5::exporting {
namespace {

// Checks the export server at three depths: its guards without a writer, whole exports called
// directly or through the interface of a loaded add-in, and the walks over assemblies. A typical
// export converts a document to a transmit file, sets the log, paths and options, translates, and
// ends with the log's footer. Much of this goes through GetExportState, which outlives a server,
// so tests put back what they change there. Cube makes the solids for the parts, as a square
// pushed out by its own side.
PK_BODY_t Cube(double size) {
  return examples::Prism({{{0, 0}}, {{size, 0}}, {{size, size}}, {{0, size}}}, size);
}

TEST(ExportServer, WithoutTheWriterNothingIsTranslatedAndALongPathIsRefused) {
  CSWToCatserver server;
  long result = 0;
  EXPECT_EQ(server.SetLPQTranslate(result), host::S_OK);
  // No writer is loaded yet, so the call itself succeeds and the refusal is in the result. Freeing
  // a writer that was never loaded is accepted too.
  EXPECT_EQ(result, -1);
  EXPECT_EQ(server.FreeOstrelloDll(), host::S_OK);
  // A failed load is told twice, by S_FALSE and by -1 in the result.
  EXPECT_EQ(server.LoadOstrelloDll("/no/such/folder", result), host::S_FALSE);
  EXPECT_EQ(result, -1);
  // A name of 300 letters is too long for either path and is refused as an invalid argument, while
  // the short output path below is accepted.
  EXPECT_EQ(server.SetLPQInputOptions("/" + std::string(300, 'a') + ".x_t"), host::E_INVALIDARG);
  EXPECT_EQ(server.SetLPQOutputOptions("/" + std::string(300, 'a') + ".CATPart", 9),
            host::E_INVALIDARG);
  EXPECT_EQ(server.SetLPQOutputOptions("/out/a.CATPart", 9), host::S_OK);
  server.SetLPQTransOptions("1x1");
  EXPECT_EQ(server.Switches(), (ExportSwitches{true, false, true, false, false, false}));
}

TEST(ExportServer, TheLogListsItsOptionsAndTheFlattenRowOnlyInABatch) {
  const os::TemporaryFolder folder;
  for (const bool batch : {false, true}) {
    SCOPED_TRACE(batch);
    // Set before the header is written, since the header decides by it whether to list the flatten
    // row.
    GetExportState().batchMode = batch;
    CSWToCatserver server;
    server.SetLogFilePath(folder / "run.log");
    server.SetLPQOutputOptions("/out/a.CATPart", 16);
    ASSERT_EQ(server.Customize_RVQLogHeader(), host::S_OK);
    // The log is closed before its file is read, and then released so that the next round starts
    // without one.
    GetExportState().log->Close();
    GetExportState().log.reset();
    const std::string log = quilmora::test::ReadText(folder / "run.log");
    EXPECT_NE(log.find("Version5 Release26"), std::string::npos);
    EXPECT_EQ(log.find("Flatten Assembly") != std::string::npos, batch);
  }
  // The mode is shared by later tests in this process, so it has to go back to its normal value.
  GetExportState().batchMode = false;
}

TEST_F(HostExport, AutomationSavesADocumentAndExportsAnAssembly) {
  const std::string part = MakePart("cube.SLDPRT", {Cube(5)}).GetPathName();
  host::ModelDoc& assembly = MakeAssembly("pair.SLDASM", {"cube.SLDPRT", "cube.SLDPRT"}, {0, 10});
  // The part is closed first, so the conversion has to open it by itself. The check after it makes
  // sure that it was closed again and not left in the application.
  app_.CloseDoc(part);
  // The server is made directly and no add-in is loaded in this test, so the test sets the
  // installation folder itself.
  GetExportState().installationFolder = os::InstallationFolder();
  CSWToCatserver server;
  long created = 0;
  ASSERT_EQ(server.ConvertSldToPs(app_, part, host::DocumentType::Part, created), host::S_OK);
  EXPECT_EQ(created, 0);
  EXPECT_TRUE(std::filesystem::exists(server.TransmitPath()));
  EXPECT_FALSE(std::ranges::any_of(app_.GetDocuments(),
                                   [&](host::ModelDoc* d) { return d->GetPathName() == part; }));
  // The conversion's flag stays in the shared state, so it is cleared before the assembly export.
  GetExportState().automationFlow = false;

  app_.ActivateDoc(assembly.GetPathName());
  const os::TemporaryFolder out;
  // Starts at 1 so that the 0 expected below must have been written by the call.
  long error = 1;
  ASSERT_EQ(
      server.SldASMToCATProduct(app_, out / "pair.html", out / "pair.CATProduct", {1, 1, 0}, error),
      host::S_OK);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(GetExportState().exportResult, 0);
  // The log is written whole, once it has its footer.
  EXPECT_EQ(quilmora::test::ListFolder(out.GetPath()),
            (std::vector<std::string>{"cube.CATPart", "pair.CATProduct"}));
  // The footer ends the log: the file appears, and the shared state lets go of it.
  server.ActxCreateLogFooter(out / "pair.CATProduct");
  EXPECT_EQ(GetExportState().log, nullptr);
  EXPECT_TRUE(std::filesystem::exists(out / "pair.html"));
  const v5::CC5Product product(out / "pair.CATProduct");
  ASSERT_NE(product.GetRoot(), nullptr) << product.GetError();
  // Both components are the same part, so there is one CATPart in the folder but two children in
  // the product.
  EXPECT_EQ(product.GetRoot()->children.size(), 2u);
  // The state still points to this fixture's application, which is about to be destroyed.
  GetExportState().sw = nullptr;
}

// A client in another module has the host make the server and drives it through its interface:
// each call runs in the add-in's library.
// With no assembly open there is nothing to walk, and the client is told that nothing was written.
TEST_F(HostExport, AnAssemblyExportWithNothingToWalkReportsItsFailure) {
  CSWToCatserver server;
  const os::TemporaryFolder out;
  long error = 0;
  ASSERT_EQ(
      server.SldASMToCATProduct(app_, out / "none.html", out / "none.CATProduct", {1, 1, 0}, error),
      host::S_OK);
  // The call returned S_OK all the same, so a client has to look at the error value to learn that
  // nothing was written.
  EXPECT_EQ(error, -1);
  EXPECT_EQ(GetExportState().exportResult, -1);
  EXPECT_FALSE(std::filesystem::exists(out / "none.CATProduct"));
  // No footer is made after the failure, so the test drops the open log itself.
  GetExportState().log.reset();
  GetExportState().sw = nullptr;
}

TEST_F(HostExport, AClientDrivesTheServerThatTheHostMade) {
  // Sends the settings into the temporary folder, so that the add-in neither reads nor changes
  // those of the user who runs the test. It has to be set before the add-in is loaded.
  setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
  std::string error;
  host::LoadedAddin* addin = app_.LoadAddin(
      {.classId = kAddinClassId, .title = "Quilmora", .library = os::LibraryPath("Corvantis")},
      error);
  ASSERT_TRUE(addin) << error;
  const std::string part = MakePart("cube.SLDPRT", {Cube(5)}).GetPathName();
  const os::Path writerFolder = os::LibraryPath("Ostrello").parent_path();
  // Each case stops at a different step: the first runs to the end, the second has no document to
  // convert, and the third converts but finds no writer in an empty place. The loaded value of the
  // second is never compared.
  const struct {
    const char* name;
    os::Path document, writerFolder;
    long created, loaded;  // ConvertSldToPs's and LoadOstrelloDll's results.
  } cases[] = {
      {"a part", part, writerFolder, 0, 0},
      {"a missing document", folder_ / "gone.SLDPRT", writerFolder, -1, 0},
      {"no writer", part, folder_.GetPath(), 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host::ServerPointer made = app_.CreateServer(kExportServerClassId, error);
    ASSERT_TRUE(made) << error;
    // QueryInterface gives an untyped pointer, so the cast is right only while the interface id
    // and the type belong together. The server stays owned by made.
    auto* server = static_cast<ISWToCatserver*>(made->QueryInterface(kExportServerInterfaceId));
    ASSERT_NE(server, nullptr);
    long created = 0, result = 1;
    // Even a missing document returns S_OK; created carries the -1.
    EXPECT_EQ(server->ConvertSldToPs(app_, c.document, host::DocumentType::Part, created),
              host::S_OK);
    EXPECT_EQ(created, c.created);
    if (created != 0) continue;
    EXPECT_EQ(server->LoadOstrelloDll(c.writerFolder, result),
              c.loaded ? host::S_FALSE : host::S_OK);
    EXPECT_EQ(result, c.loaded);
    if (result != 0) continue;
    // The client has to ask where the transmit file was put, as that is the input of the
    // translation that follows.
    os::Path transmit;
    server->GetTransmitPath(transmit);
    const os::Path out = folder_ / c.name;
    std::filesystem::create_directories(out);
    server->SetLogFilePath(out / "cube.html");
    EXPECT_EQ(server->SetLPQInputOptions(transmit), host::S_OK);
    EXPECT_EQ(server->SetLPQOutputOptions(out / "cube.CATPart", 16), host::S_OK);
    server->SetLPQTransOptions("111010");
    // Paths, release and options are all set by now, and this is the last call before the
    // translation.
    server->SetLPQFunctionPtrs();
    EXPECT_EQ(server->SetLPQTranslate(result), host::S_OK);
    EXPECT_EQ(result, 0);
    server->CheckYoltaneActiveXTranslationError(result, out / "cube.CATPart");
    server->ActxCreateLogFooter(out / "cube.CATPart");
    EXPECT_TRUE(std::filesystem::exists(out / "cube.CATPart"));
    EXPECT_TRUE(std::filesystem::exists(out / "cube.html"));
  }
  // The server of each round was released at the end of its round. One that was still alive here
  // would have its code unloaded from under it.
  app_.UnloadAddin(*addin);
  unsetenv("XDG_CONFIG_HOME");
}

TEST_F(HostExport, AHiddenComponentGivesNoPointsButTheOthersStillDo) {
  for (const char* name : {"a.SLDPRT", "b.SLDPRT"}) {
    host::ModelDoc& part = MakePart(name, {Cube(5)});
    // Nine numbers of an identity turn, three of no shift and a scale of 1, so the sketch point
    // keeps its coordinates in the part.
    part.AsPart()
        ->InsertSketch("Marks", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1})
        ->AddPoint({0.001, 0.002, 0.003});
    // MakePart saved the part before it had the sketch, and the assembly takes its components by
    // path, so it is saved again.
    ASSERT_TRUE(part.SaveAs(std::string(part.GetPathName()), 0).saved);
  }
  host::ModelDoc& assembly = MakeAssembly("pair.SLDASM", {"a.SLDPRT", "b.SLDPRT"}, {0, 100});
  // Hides a, the first component. The walk has to skip it and still go on to b.
  assembly.GetActiveConfiguration().GetRootComponent()->GetChildren()[0]->SetVisibility(false);
  app_.ActivateDoc(assembly.GetPathName());
  CWireFrame wires;
  ASSERT_EQ(wires.Collect(app_, nullptr), 0);
  ASSERT_EQ(wires.Count(), 1);
  const WireRecord& point = *wires.Records()[0];
  // The point's 0.001 m plus the component's shift of 100 mm gives 0.101, which also shows that
  // the point came from b.
  EXPECT_NEAR(point.x, 0.101, 1e-12);  // Metres, moved with its component.
  EXPECT_NEAR(point.y, 0.002, 1e-12);
  EXPECT_NEAR(point.z, 0.003, 1e-12);
}

TEST_F(HostExport, TwoSubAssembliesOfOneNameStayTwo) {
  std::filesystem::create_directories(folder_ / "left");
  std::filesystem::create_directories(folder_ / "right");
  // The two cubes share a file name but differ in folder and size, and the same holds for the
  // folders of the two units below.
  MakePart("left/cube.SLDPRT", {Cube(5)});
  MakePart("right/cube.SLDPRT", {Cube(8)});
  MakeAssembly("left/unit.SLDASM", {"left/cube.SLDPRT"}, {0});
  MakeAssembly("right/unit.SLDASM", {"right/cube.SLDPRT"}, {0});
  host::ModelDoc& top =
      MakeAssembly("top.SLDASM", {"left/unit.SLDASM", "right/unit.SLDASM"}, {0, 50});
  const os::TemporaryFolder out;
  const host::RunReport report =
      Export({.inputs = {top.GetPathName()}, .output = out / "top.CATProduct"});
  ASSERT_EQ(report.result, host::S_OK) << report.error;
  // The outputs go into one folder, so the second part and the second sub-assembly of a name get
  // _1.
  EXPECT_EQ(quilmora::test::ListFolder(out.GetPath()),
            (std::vector<std::string>{"cube.CATPart", "cube_1.CATPart", "top.CATProduct",
                                      "unit.CATProduct", "unit_1.CATProduct"}));
  const v5::CC5Product product(out / "top.CATProduct");
  ASSERT_NE(product.GetRoot(), nullptr) << product.GetError();
  ASSERT_EQ(product.GetRoot()->children.size(), 2u);
  // The left unit must point to cube and the right one to cube_1. If levels were told apart by
  // name alone, both would show the same part.
  EXPECT_EQ(product.GetRoot()->children[0].children.at(0).path, out / "cube.CATPart");
  EXPECT_EQ(product.GetRoot()->children[1].children.at(0).path, out / "cube_1.CATPart");
}

}  // namespace
}  // namespace quilmora::addin_v5::exporting
