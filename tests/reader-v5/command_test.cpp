// command_test.cpp: `quilmora import`: what it writes, what it says, and how it exits.
#include <gtest/gtest.h>

#include <filesystem>

#include "documents.h"
#include "support/files.h"
#include "support/v5_rules.h"

namespace quilmora::test {
namespace {

// Runs `quilmora import` once per table row and compares its exit status, error text and output
// folder with the row. The inputs are written once into a shared folder, while each row gets its
// own output folder. In the table, 0 means nothing was lost, 3 that a file was written with
// something to report, 1 that an input gave no result, and 2 that the arguments were refused with
// nothing written.
TEST(ImportCommand, ItsExitStatusTellsWhatWasWritten) {
  const os::TemporaryFolder in;
  const os::Path plate = WritePart(in / "Plate.CATPart", MakeDrilledPlate);
  const os::Path torn = WritePart(in / "Torn.CATPart", MakeTornBox);
  const os::Path wires = WritePart(in / "Wires.CATPart", MakeWireframe);
  const os::Path product = WriteProduct(in / "Set.CATProduct", {{plate}, {torn}});
  // Must exist while Lacking.CATProduct is written; removing it afterwards leaves that product
  // with a reference to nothing.
  const os::Path gone = WritePart(in / "Gone.CATPart", MakeDrilledPlate);
  const os::Path lacking = WriteProduct(in / "Lacking.CATProduct", {{plate}, {gone}});
  std::filesystem::remove(gone);
  // Written empty first so that Other.CATProduct has a file to refer to; the second write closes
  // the loop from Self to Other and back.
  const os::Path self = WriteProduct(in / "Self.CATProduct", {});
  WriteProduct(self, {{plate}, {WriteProduct(in / "Other.CATProduct", {{self}})}}, true);
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    const char* output;
    int exitCode;
    const char* said;
    std::vector<std::string> written;
  } cases[] = {
      {"binary", {plate}, "A b.x_b", 0, "", {"A b.x_b"}},
      {"a loss", {torn}, "", 3, "written as sheets", {"Torn.x_t"}},
      {"a loss in a component",
       {product},
       "",
       3,
       "Torn.CATPart: body \"Solid.1\" (5 faces in \"Torn_SHEETS\"): A face",
       {"Set.x_t"}},
      {"a product in itself", {self}, "", 3, "contains itself", {"Self.x_t"}},
      {"a missing component", {lacking}, "", 3, "Gone.CATPart\" is missing", {"Lacking.x_t"}},
      {"only curves", {wires}, "", 1, "--curves", {}},
      {"curves asked for", {"--curves", wires}, "", 0, "", {"Wires.x_t"}},
      {"other layers", {"--layers", "1,2", plate}, "", 1, "no solid", {}},
      {"one bad input", {in / "Absent.CATPart", plate}, "", 1, "Absent.CATPart", {"Plate.x_t"}},
      {"one name twice", {plate, plate}, "", 1, "already written", {"Plate.x_t"}},
      {"several into a file", {plate, torn}, "a.x_t", 2, "folder", {}},
      {"unknown format", {plate}, "a.step", 2, ".x_t or .x_b", {}},
  };
  // Copied, not referenced, because the arguments are extended below and the table is const.
  for (auto row : cases) {
    SCOPED_TRACE(row.name);
    const os::TemporaryFolder out;
    row.arguments.insert(row.arguments.begin(), {"import", "-o", out / row.output});
    const RunResult result = RunQuilmora(row.arguments);
    EXPECT_EQ(result.exitCode, row.exitCode);
    // Holds both ways: a run that writes its file but exits with 3 must still say why.
    EXPECT_EQ(result.err.empty(), row.exitCode == 0);
    EXPECT_NE(result.err.find(row.said), std::string::npos) << result.err;
    // The whole listing is compared, so a stray file fails too. After a bad input, the good one
    // must still be there.
    EXPECT_EQ(ListFolder(out.GetPath()), row.written);
  }
  ExpectRealFileRulesInFolder(in.GetPath());
}

}  // namespace
}  // namespace quilmora::test
