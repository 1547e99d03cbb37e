// document_rules_test.cpp: the documents that the corpus suites write, each held to the rules of
// real files, and all of them with identities of their own. (What the other tests write is held to
// them as each test ends.)
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/corpus.h"
#include "support/files.h"
#include "support/v5_rules.h"

namespace quilmora::writer {
namespace {

TEST(DocumentRules, HoldForWhatTheCorpusSuitesWrite) {
  SKIP_WITHOUT_CORPUS();
  const os::TemporaryFolder out, transmit;
  int written = 0;
  const auto keep = [&](const test::RunResult& result) {
    if (result.exitCode == 0 || result.exitCode == 3) ++written;
  };
  // The export suite's inputs, at the first release with relative links and around it.
  for (const test::CorpusCase& model : test::CorpusCases("transmit"))
    for (const int release : {19, 21, 26})
      keep(test::RunQuilmora({"export", model.path.string(), "-o",
                              (out / fmt::format("x{}_{}.CATPart", written, release)).string(),
                              "--release", std::to_string(release)}));
  // The round trip's: a real part read and written again.
  for (const test::CorpusCase& part : test::CorpusCases("part")) {
    const os::Path model = transmit / fmt::format("p{}.x_t", written);
    if (test::RunQuilmora({"import", part.path.string(), "-o", model.string()}).exitCode != 0)
      continue;
    keep(test::RunQuilmora(
        {"export", model.string(), "-o", (out / fmt::format("p{}.CATPart", written)).string()}));
  }
  EXPECT_GT(written, 400);
  test::ExpectRealFileRulesInFolder(out.GetPath());
}

}  // namespace
}  // namespace quilmora::writer
