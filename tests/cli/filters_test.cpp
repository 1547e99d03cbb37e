// filters_test.cpp: what the options leave out on purpose is said, and is no loss.
#include <gtest/gtest.h>

#include "../reader-v5/documents.h"
#include "support/files.h"
#include "support/v5_rules.h"

namespace quilmora {
namespace {

TEST(Filters, WhatAFilterLeftOutIsCountedAndTheExitStays) {
  const os::TemporaryFolder in;
  const os::Path plate = test::WritePart(in / "Plate.CATPart", test::MakeDrilledPlate);
  const os::Path hidden = test::WritePart(in / "Hidden.CATPart", test::MakeHiddenHollowCube);
  const os::Path product = test::WriteProduct(in / "Set.CATProduct", {{plate}, {hidden}});
  const os::Path line = test::WritePart(in / "Line.CATPart", test::MakePlateWithHiddenLine);
  // The export hides the three datum planes that every part has: they are no sheets of the user's.
  ASSERT_EQ(test::RunQuilmora({"import", plate, "-o", in / "Plate.x_t"}).exitCode, 0);
  const os::Path torn = test::WritePart(in / "Torn.CATPart", test::MakeTornBox);
  const os::Path written = in / "Written.CATPart";
  ASSERT_EQ(test::RunQuilmora({"export", in / "Plate.x_t", "-o", written}).exitCode, 0);
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
    const char* said;  // Empty for nothing on standard error.
  } cases[] = {
      {"a hidden component's body", {product}, 0, "Hidden.CATPart: Left out as hidden: 1 solid"},
      {"a part that the export wrote", {written}, 0, ""},
      {"only a hidden body", {hidden}, 1, "Left out as hidden: 1 solid"},
      {"hidden bodies asked for", {"--hidden", hidden}, 0, ""},
      {"a body on another layer",
       {"--layers", "1,2", plate},
       1,
       "Left out on layers not chosen: 1 solid"},
      {"its own layer", {"--layers", "7", plate}, 0, ""},
      // Curves are not taken by default, hidden or shown.
      {"a hidden curve, curves not asked for", {line}, 0, ""},
      {"a hidden curve, curves asked for", {"--curves", line}, 0, "Left out as hidden: 1 curve"},
      {"quiet", {"--quiet", "--curves", line}, 0, ""},
      {"quiet, a loss still said", {"-q", torn}, 3, "Faces of a solid are missing"},
  };
  for (auto row : cases) {
    SCOPED_TRACE(row.name);
    const os::TemporaryFolder out;
    row.arguments.insert(row.arguments.begin(), {"import", "-o", out.GetPath()});
    const test::RunResult result = test::RunQuilmora(row.arguments);
    EXPECT_EQ(result.exitCode, row.exitCode) << result.err;
    if (*row.said == '\0')
      EXPECT_EQ(result.err, "");
    else
      EXPECT_NE(result.err.find(row.said), std::string::npos) << result.err;
  }
  test::ExpectRealFileRulesInFolder(in.GetPath());
}

// A user cannot look up an entity's number, so a loss names what it lost.
TEST(Losses, NameTheBodyAndWhatOfItWasLost) {
  const os::TemporaryFolder folder;
  const os::Path torn = test::WritePart(folder / "Torn.CATPart", test::MakeTornBox);
  const test::RunResult result = test::RunQuilmora({"import", torn, "-o", folder / "Torn.x_t"});
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_NE(result.err.find("Torn.CATPart: body \"Solid.1\" (5 faces in \"Torn_SHEETS\"): A face"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(result.err.find("entity"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace quilmora
