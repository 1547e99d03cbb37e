// read_back_test.cpp: an import that says it succeeded wrote what our own reader reads.
#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "../reader-v5/documents.h"
#include "os/files.h"
#include "support/corpus.h"
#include "support/files.h"

namespace quilmora {
namespace {

using test::RunQuilmora;

// The written file as `info` and the independent checker find it, if the import said it was
// written.
void ExpectReadable(const os::Path& input, const os::Path& output,
                    const std::vector<std::string>& options = {}) {
  std::vector<std::string> words{"import", input, "-o", output, "--overwrite"};
  words.insert(words.end(), options.begin(), options.end());
  const test::RunResult import = RunQuilmora(words);
  SCOPED_TRACE(input.filename().native() + " " + fmt::format("{}", fmt::join(options, " ")) + ": " +
               import.err);
  if (import.exitCode != 0 && import.exitCode != 3) return;
  const test::RunResult info = RunQuilmora({"info", output});
  EXPECT_EQ(info.exitCode, 0) << info.err;
  const os::Path checker = test::CheckerFolder() / "check-transmit";
  if (!std::filesystem::exists(checker)) return;
  const test::RunResult checked = test::Run({checker, output});
  EXPECT_EQ(checked.exitCode, 0) << checked.out << checked.err;
}

// A damaged coordinate that lifts a face off its edges, from a few microns, which sewing
// closes, to a metre, which it must not: whatever the import makes of it reads back.
TEST(ReadBack, AFaceLiftedOffItsEdgesImportsAsAFileThatReadsBack) {
  const os::TemporaryFolder folder;
  for (const double lift : {0.002, 0.5, 1.35, 700.0}) {
    const os::Path part = test::WritePart(folder / fmt::format("Lifted{}.CATPart", lift),
                                          [lift] { test::MakeLidLiftedBy(lift); });
    for (const auto& options : {std::vector<std::string>{}, {"--no-sewing"}})
      ExpectReadable(part, folder / "lifted.x_t", options);
    const os::Path product =
        test::WriteProduct(folder / fmt::format("Lifted{}.CATProduct", lift), {{part}, {part}});
    ExpectReadable(product, folder / "product.x_t");
  }
}

// Placements whose parts hold nothing shown would be a file that no export can use.
TEST(ReadBack, AProductOfPartsThatShowNothingIsNoSuccess) {
  const os::TemporaryFolder folder;
  const os::Path hidden = test::WritePart(folder / "Hidden.CATPart", test::MakeHiddenHollowCube);
  const os::Path empty = test::WritePart(folder / "Empty.CATPart", [] {});
  const os::Path product =
      test::WriteProduct(folder / "Nothing.CATProduct", {{hidden}, {empty}, {hidden}});
  const test::RunResult import = RunQuilmora({"import", product, "-o", folder / "nothing.x_t"});
  EXPECT_EQ(import.exitCode, 1) << import.err;
  EXPECT_NE(import.err.find("shows no solid or surface"), std::string::npos) << import.err;
  EXPECT_FALSE(std::filesystem::exists(folder / "nothing.x_t"));
  // What shows once asked for is written.
  const test::RunResult shown =
      RunQuilmora({"import", product, "-o", folder / "shown.x_t", "--hidden"});
  EXPECT_EQ(shown.exitCode, 0) << shown.err;
  const test::RunResult info = RunQuilmora({"info", folder / "shown.x_t", "--json"});
  ASSERT_EQ(info.exitCode, 0) << info.err;
  EXPECT_EQ(nlohmann::json::parse(info.out)["solids"], 2);
}

}  // namespace
}  // namespace quilmora
